#pragma once
// CGuiMenu: the main menu, the first screen after loading and the one the
// back button returns to from the stage select. Play, Facebook login (with
// its login reward on the button), sharing, more games, and the music and
// sound switches, which live in the player profile.

#include <cstdint>

#include "gui/orra_layer.h"

namespace eng {
class Menu;
class Ref;
class Sprite;
}  // namespace eng

class CGuiMenu : public OrraLayer {
 public:
  static CGuiMenu* Create();
  bool Init() override;

  // Builds the screen once.
  void Initialize();
  // Which button of each pair shows, and the login button; every frame.
  // The login state is the host's answer as last asked (see Update).
  void UpdateUIInfo();
  // Asks the host whether the player is logged in only when that may have
  // changed: when the menu is shown, when the host did something (a
  // callback, a return to the foreground), and every frame for a while
  // after the player asked to log in. An idle menu makes no host call.
  void Update(float dt) override;
  void SetVisible(bool visible) override;

  void CallbackPlay(eng::Ref* sender);
  void CallbackFacebook(eng::Ref* sender);
  void CallbackShared(eng::Ref* sender);
  void CallbackMoreGame(eng::Ref* sender);
  // The "on" button shows while the thing is on; pressing it turns it off.
  void CallbackMusicOn(eng::Ref* sender);
  void CallbackMusicOff(eng::Ref* sender);
  void CallbackSoundOn(eng::Ref* sender);
  void CallbackSoundOff(eng::Ref* sender);

  CMenuAnimItem* GetPlayButton() const { return m_pPlayBtn; }
  CMenuAnimItem* GetFacebookButton() const { return m_pFacebookBtn; }

  CGuiMenu() = default;

 protected:
  ~CGuiMenu() override = default;

 private:
  // True while a dialog covers the menu (the press then does nothing more).
  bool IsBlockedByDialog() const;
  void AskLoginState();

  CMenuAnimItem* m_pFacebookBtn = nullptr;
  CMenuAnimItem* m_pPlayBtn = nullptr;
  CMenuAnimItem* m_pShareBtn = nullptr;
  CMenuAnimItem* m_pMoreGameBtn = nullptr;
  CMenuAnimItem* m_pMusicOnBtn = nullptr;
  CMenuAnimItem* m_pMusicOffBtn = nullptr;
  CMenuAnimItem* m_pSoundOnBtn = nullptr;
  CMenuAnimItem* m_pSoundOffBtn = nullptr;
  eng::Sprite* m_pLogo = nullptr;
  eng::Menu* m_pMenu = nullptr;
  bool m_bLoggedIn = false;          // the host's last answer
  uint32_t m_nHostEventsSeen = 0;    // the bridge's host event count at that answer
  float m_fLoginWatch = 0.f;         // seconds left of asking every frame after a login request
};
