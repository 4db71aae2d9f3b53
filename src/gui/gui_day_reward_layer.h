#pragma once
// CGuiDayRewardLayer: the once-a-day gift over the stage select. A board of
// seven days, lives or coins each, with a tick on every day collected and
// one button that collects today's. It has no close button: it closes
// itself once the tick of the day collected has popped in.

#include <cstdint>

#include "gui/orra_layer.h"

namespace eng {
class Action;
class LabelBMFont;
class Menu;
class Ref;
class Sprite;
}  // namespace eng

class CGuiDayRewardLayer : public OrraLayer {
 public:
  static constexpr int kDays = 7;
  // Below this a day's amount is lives, from it on coins.
  static constexpr uint32_t kCoinThreshold = 100;

  static CGuiDayRewardLayer* Create();
  bool Init() override;

  void Initialize();
  // Closes the dialog once the collect animation has finished.
  void Update(float dt) override;
  // Shown: the board drops in from above and the dim fades in after it.
  void SetVisible(bool visible) override;

  // Collects today's reward; a press while collecting is ignored.
  void CallbackGet(eng::Ref* sender);

  eng::Sprite* GetTick(int day) const { return m_apTick[day]; }
  eng::LabelBMFont* GetAmountLabel(int day) const { return m_apAmount[day]; }
  eng::Sprite* GetDim() const { return m_pDim; }
  CMenuAnimItem* GetCollectButton() const { return m_pGetBtn; }
  bool IsCollecting() const { return m_pCollectAction != nullptr; }

  CGuiDayRewardLayer() = default;

 protected:
  ~CGuiDayRewardLayer() override;

 private:
  eng::Sprite* m_pDim = nullptr;
  eng::Sprite* m_apTick[kDays] = {};
  eng::LabelBMFont* m_apAmount[kDays] = {};
  CMenuAnimItem* m_pGetBtn = nullptr;
  eng::Menu* m_pMenu = nullptr;
  // The tick's pop-in, retained from the press until Update sees it end.
  eng::Action* m_pCollectAction = nullptr;
};
