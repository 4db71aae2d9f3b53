// The predicted path of the white ball and of the first ball it hits.

#include "table/world_layer.h"

void CGuiWorldLayer::Draw(eng::Renderer& renderer, const eng::DrawContext& context) {
  OrraLayer::Draw(renderer, context);
}
void CGuiWorldLayer::drawDirect() {}
void CGuiWorldLayer::CalculateCue(bool /*draw*/, int& /*kind*/) {}
