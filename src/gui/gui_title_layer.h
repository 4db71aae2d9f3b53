#pragma once
// CGuiTitleLayer: the strip across the top of the stage select, the cue and
// upgrade screen and the share reward screen: lives in five slots (extra
// lives as "+N"), the countdown to the next life, the coins, and the back,
// video and upgrade buttons.
//
// It also runs the start of a level: one life leaves its slot, the life is
// spent and saved at once, and only when that animation ends does the
// screen manager open the table.

#include <cstdint>
#include <string>

#include "gui/orra_layer.h"

namespace eng {
class Action;
class LabelBMFont;
class Menu;
class Node;
class Ref;
class Sprite;
}  // namespace eng

class CGuiTitleLayer : public OrraLayer {
 public:
  static constexpr int kLifeSlots = 5;

  static CGuiTitleLayer* Create();
  bool Init() override;

  void Initialize();
  void Update(float dt) override;
  // Shown: the bar slides in from above and the video button is offered
  // when a video is ready and the last one lies more than an hour back.
  void SetVisible(bool visible) override;

  // Spends a life with the flying-life animation, then starts `level`.
  // Ignored while a start is running or with no lives.
  void StartGame(uint32_t level);

  void CallbackBackMenu(eng::Ref* sender);
  void CallbackVideo(eng::Ref* sender);
  void CallbackUpgrade(eng::Ref* sender);

  // The countdown text: "+N" beyond five lives, else the seconds to the
  // next life as "mm:ss", or "h:mm" from an hour on.
  static std::string FormatCountdown(uint32_t lives, uint32_t seconds);

  eng::Node* GetContainer() const { return m_pContainer; }
  eng::LabelBMFont* GetCountdownLabel() const { return m_pLifeTimeLabel; }
  eng::LabelBMFont* GetCoinLabel() const { return m_pCoinLabel; }
  eng::Sprite* GetFullLife(int slot) const { return m_apFullLife[slot]; }
  eng::Sprite* GetFlyingLife() const { return m_pFlyingLife; }
  CMenuAnimItem* GetVideoButton() const { return m_pVideoBtn; }
  bool IsStarting() const { return m_pStartAction != nullptr; }

  CGuiTitleLayer() = default;

 protected:
  ~CGuiTitleLayer() override;

 private:
  // Where the container rests; it slides in from 300 above.
  void SlideIn();

  eng::Node* m_pContainer = nullptr;
  eng::LabelBMFont* m_pLifeTimeLabel = nullptr;
  eng::LabelBMFont* m_pCoinLabel = nullptr;
  eng::Sprite* m_apEmptyLife[kLifeSlots] = {};
  eng::Sprite* m_apFullLife[kLifeSlots] = {};
  eng::Sprite* m_pFlyingLife = nullptr;
  CMenuAnimItem* m_pBackBtn = nullptr;
  CMenuAnimItem* m_pVideoBtn = nullptr;
  CMenuAnimItem* m_pUpgradeBtn = nullptr;
  eng::Menu* m_pMenu = nullptr;
  uint32_t m_nWaitLevel = 0;
  // The flying life's sequence, retained from StartGame until Update sees
  // it finished and releases it.
  eng::Action* m_pStartAction = nullptr;
};
