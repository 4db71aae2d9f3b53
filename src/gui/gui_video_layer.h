#pragma once
// CGuiVideoLayer: the small dialog that tells the player their lives have
// run out and offers two lives for watching a rewarded video. The lives
// arrive only when the host reports the video watched (OnVideoADCompleted).

#include "gui/orra_layer.h"

namespace eng {
class LabelBMFont;
class Menu;
class Ref;
class Sprite;
}  // namespace eng

class CGuiVideoLayer : public OrraLayer {
 public:
  static CGuiVideoLayer* Create();
  bool Init() override;

  void Initialize();
  void Update(float dt) override;
  // Shown: the banner advert goes, the panel drops in and the dim fades in.
  void SetVisible(bool visible) override;

  // Yes: the next video pays lives; the video is asked for and the dialog
  // goes at once.
  void CallbackLook(eng::Ref* sender);
  void CallbackExit(eng::Ref* sender);

  eng::Sprite* GetDim() const { return m_pDim; }

  CGuiVideoLayer() = default;

 protected:
  ~CGuiVideoLayer() override = default;

 private:
  eng::Sprite* m_pDim = nullptr;
  eng::Menu* m_pMenu = nullptr;
};
