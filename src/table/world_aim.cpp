// Touch aiming, the fine-adjust wheel, the power bar and the cue picture.

#include "table/world_layer.h"

void CGuiWorldLayer::onTouchesBegan(const std::vector<eng::Touch*>& /*touches*/) {}
void CGuiWorldLayer::onTouchesMoved(const std::vector<eng::Touch*>& /*touches*/) {}
void CGuiWorldLayer::onTouchesEnded(const std::vector<eng::Touch*>& /*touches*/) {}
void CGuiWorldLayer::CueFaceTo(eng::Vec2 /*target*/) {}
void CGuiWorldLayer::AdjustLeft() {}
void CGuiWorldLayer::AdjustRight() {}
void CGuiWorldLayer::CallbackCuePoint(eng::Ref* /*sender*/) {}
void CGuiWorldLayer::UpdatePowerBar() {}
