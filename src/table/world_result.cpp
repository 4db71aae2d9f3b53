// The result panel and its buttons.

#include "table/world_layer.h"

void CGuiWorldLayer::CreateResultUI() {}
void CGuiWorldLayer::ShowResult(bool /*show*/, bool /*win*/, uint32_t /*stars*/) {}
void CGuiWorldLayer::UpdateResultReveal(float /*dt*/) {}
void CGuiWorldLayer::CallbackPlayNextLevel(eng::Ref* /*sender*/) {}
void CGuiWorldLayer::CallbackRestartLevel(eng::Ref* /*sender*/) {}
void CGuiWorldLayer::CallbackMenu(eng::Ref* /*sender*/) {}
void CGuiWorldLayer::CallbackFollowUs(eng::Ref* /*sender*/) {}
void CGuiWorldLayer::CallbackVideo(eng::Ref* /*sender*/) {}
void CGuiWorldLayer::CallbackResultUpgrade(eng::Ref* /*sender*/) {}
