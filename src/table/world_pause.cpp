// The pause panel.

#include "table/world_layer.h"

void CGuiWorldLayer::CreatePauseUI() {}
void CGuiWorldLayer::ShowPause(bool /*show*/) {}
void CGuiWorldLayer::CallbackPauseGame(eng::Ref* /*sender*/) {}
void CGuiWorldLayer::CallbackContinueGame(eng::Ref* /*sender*/) {}
void CGuiWorldLayer::CallbackPauseRestartLevel(eng::Ref* /*sender*/) {}
void CGuiWorldLayer::CallbackPauseBackMenu(eng::Ref* /*sender*/) {}
void CGuiWorldLayer::CallbackPauseAD(eng::Ref* /*sender*/) {}
