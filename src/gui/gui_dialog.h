#pragma once
// What the dialogs over the pages share: the dimming picture over the whole
// view, the entrance from above, and taking the touches their buttons leave
// so that nothing under the dim reacts while they are up.

#include <algorithm>

#include "engine/action/composite_actions.h"
#include "engine/action/fade_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/draw/sprite.h"
#include "gui/gui_layout.h"
#include "gui/orra_layer.h"

inline constexpr uint8_t kGuiDimOpacity = 200;
// Design units above home where a dialog starts its entrance.
inline constexpr float kGuiDialogDrop = 640.f;
inline constexpr float kGuiDialogEnterSeconds = 0.5f;

// The 10 x 10 dimming picture stretched over the view at the dim opacity.
inline eng::Sprite* GuiAddDim(OrraLayer* layer) {
  const eng::Size view = GuiViewSize();
  const float cover = std::max(view.width, view.height) / (10.f * GuiScale());
  return layer->AddImg(layer, "Common_Image_Background.png", {view.width / 2, view.height / 2}, cover,
                       cover, kGuiDimOpacity);
}

// The room picture behind a dialog, centred and covering the whole view.
inline eng::Sprite* GuiAddRoomBackground(OrraLayer* layer) {
  const eng::Size view = GuiViewSize();
  const float cover = GuiCoverScale();
  return layer->AddImg(layer, "Level_Img_Background.png", {view.width / 2, view.height / 2}, cover, cover);
}

// The screen drops in from above; with a dim, the dim waits for it and
// then fades in.
inline void GuiDialogEnter(eng::Node* dialog, eng::Node* dim) {
  dialog->StopAllActions();
  dialog->SetPosition(0, kGuiDialogDrop * GuiScale());
  dialog->RunAction(eng::MoveTo::Create(kGuiDialogEnterSeconds, {0, 0}));
  if (!dim) return;
  dim->StopAllActions();
  dim->SetOpacity(0);
  dim->RunAction(eng::Sequence::Create(eng::DelayTime::Create(kGuiDialogEnterSeconds),
                                       eng::FadeTo::Create(kGuiDialogEnterSeconds, kGuiDimOpacity)));
}

// Every touch that reaches the dialog itself (none of its buttons took it)
// ends there while it is shown.
inline void GuiMakeModal(eng::Node* dialog) {
  eng::TouchOneByOneHandlers handlers;
  handlers.began = [](eng::Touch*) { return true; };
  handlers.swallows = true;
  dialog->SetTouchOneByOne(std::move(handlers));
}

// A rope from `bottom` (where it holds the board) up past the top of the
// view, stretched when the view is taller than the design.
inline eng::Sprite* GuiAddRope(OrraLayer* layer, eng::Vec2 bottom) {
  eng::Sprite* rope = layer->AddImg(layer, "Daily_Img_Rope.png", bottom);
  if (!rope) return nullptr;
  rope->SetAnchorPoint({0.5f, 0.f});
  const float length = rope->GetContentSize().height * rope->GetScaleY();
  const float needed = GuiViewSize().height + 10.f * GuiScale() - bottom.y;
  if (length > 0.f && needed > length) rope->SetScaleY(rope->GetScaleY() * needed / length);
  return rope;
}
