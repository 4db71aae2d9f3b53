#pragma once
// CGuiRewardLayer: the free-coins page. Five cards, each paying coins for
// one social action: following the game's Facebook, Google+ or Twitter
// page and reviewing it pay 500 once, at the press; the video card pays 500
// whenever a video is watched to the end. Shown with the title bar, whose
// back button leaves it.

#include "gui/orra_layer.h"

namespace eng {
class Menu;
class Ref;
class Sprite;
}  // namespace eng

class CGuiRewardLayer : public OrraLayer {
 public:
  static constexpr int kCards = 5;
  static constexpr int kVideoCard = 3;
  static constexpr int32_t kCardCoins = 500;

  static CGuiRewardLayer* Create();
  bool Init() override;

  void Initialize();
  void Update(float dt) override;
  // Shown: the board drops in; the video card is offered again when a
  // video is ready.
  void SetVisible(bool visible) override;

  // Each once-only card shows its button until taken, its tick after.
  void UpdateUIInfo();
  // The handler of all five card buttons.
  void CallbackGet(eng::Ref* sender);

  CMenuAnimItem* GetCardButton(int card) const { return m_apButton[card]; }
  eng::Sprite* GetCardTick(int card) const { return m_apTick[card]; }

  CGuiRewardLayer() = default;

 protected:
  ~CGuiRewardLayer() override = default;

 private:
  CMenuAnimItem* m_apButton[kCards] = {};
  eng::Sprite* m_apTick[kCards] = {};
  eng::Menu* m_pMenu = nullptr;
};
