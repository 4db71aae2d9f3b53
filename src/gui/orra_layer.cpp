/*
 * Shared helpers with which the screens create pictures, buttons, bars and labels. Each makes the
 * node, multiplies the given scale by gViewRate, sets the position exactly as passed, and returns
 * null if creation fails. Positions must therefore already be in the parent's space and scaled by
 * the caller. Apart from AddMenuItem, they also attach the node to the parent when one is given.
 */
#include "gui/orra_layer.h"

#include "core/game_kernel.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/progress_timer.h"
#include "engine/draw/scale9_sprite.h"
#include "engine/draw/sprite.h"
#include "gui/menu_anim_item.h"
#include "platform/http_img.h"

eng::Sprite* OrraLayer::AddImg(eng::Node* parent, const char* frame, eng::Vec2 position,
                               float scaleX, float scaleY, uint8_t opacity) {
  eng::Sprite* sprite = eng::Sprite::CreateWithSpriteFrameName(frame);
  if (!sprite) return nullptr;
  sprite->SetPosition(position);
  sprite->SetScaleX(scaleX * gViewRate);
  sprite->SetScaleY(scaleY * gViewRate);
  sprite->SetOpacity(opacity);
  // With a null parent the sprite is returned unattached, and the caller must add or retain it
  // before the autorelease pool is drained.
  if (parent) parent->AddChild(sprite);
  return sprite;
}

eng::Scale9Sprite* OrraLayer::AddImg9(eng::Node* parent, const char* frame, eng::Vec2 position,
                                      const eng::Rect& capInsets, eng::Size size, float scaleX,
                                      float scaleY, uint8_t opacity) {
  eng::Scale9Sprite* sprite = eng::Scale9Sprite::Create(frame, capInsets);
  if (!sprite) return nullptr;
  // The preferred size is set before scaling and is not multiplied here: 440 wide at gViewRate 0.5
  // covers 220 on screen. Callers that scale the size themselves would shrink the sprite twice.
  sprite->SetPreferredSize(size);
  sprite->SetScaleX(scaleX * gViewRate);
  sprite->SetScaleY(scaleY * gViewRate);
  sprite->SetPosition(position);
  sprite->SetOpacity(opacity);
  if (parent) parent->AddChild(sprite);
  return sprite;
}

// The item is not attached to anything. The caller has to put it into a Menu, which passes touches
// on to it, and must check for null first.
CMenuAnimItem* OrraLayer::AddMenuItem(const char* normal, const char* selected, const char* disabled,
                                      eng::MenuItem::Callback callback, eng::Vec2 position,
                                      _eMenuAnimItemEffectType effect, float scale) {
  // A null name means no disabled picture, and the item is then created with a null disabled
  // image.
  eng::Node* disabledImage = disabled ? eng::Sprite::CreateWithSpriteFrameName(disabled) : nullptr;
  CMenuAnimItem* item = CMenuAnimItem::create(eng::Sprite::CreateWithSpriteFrameName(normal),
                                              eng::Sprite::CreateWithSpriteFrameName(selected),
                                              disabledImage, std::move(callback));
  if (!item) return nullptr;
  item->setAnimEffect(effect);
  item->SetScale(scale * gViewRate);
  item->SetPosition(position);
  return item;
}

eng::ProgressTimer* OrraLayer::AddProgressTimer(eng::Node* parent, const char* frame,
                                                eng::Vec2 position, float scaleX, float scaleY,
                                                float percent) {
  eng::ProgressTimer* bar = eng::ProgressTimer::Create(eng::Sprite::CreateWithSpriteFrameName(frame));
  if (!bar) return nullptr;
  if (parent) parent->AddChild(bar);
  bar->SetPosition(position);
  bar->SetScaleX(scaleX * gViewRate);
  bar->SetScaleY(scaleY * gViewRate);
  bar->SetType(eng::ProgressTimer::Type::Bar);
  // The midpoint at the left and a change rate along x only make the bar fill from left to right
  // at full height; 25 percent shows the left quarter.
  bar->SetMidpoint({0.f, 0.f});
  bar->SetBarChangeRate({1.f, 0.f});
  bar->SetPercentage(percent);
  return bar;
}

CHttpImg* OrraLayer::AddHttpImg(eng::Node* parent, const char* frame, const char* url,
                               eng::Vec2 position, float scaleX, float scaleY, uint8_t) {
  CHttpImg* image = CHttpImg::createWithUrl(frame, url);
  if (!image) return nullptr;
  image->SetPosition(position);
  image->SetScaleX(scaleX * gViewRate);
  image->SetScaleY(scaleY * gViewRate);
  if (parent) parent->AddChild(image);
  return image;
}

eng::LabelBMFont* OrraLayer::AddLabel(eng::Node* parent, const char* font, const std::string& text,
                                      eng::Vec2 position, float scale) {
  eng::LabelBMFont* label = eng::LabelBMFont::Create(text, font, eng::TextAlignment::Left);
  if (!label) return nullptr;
  if (parent) parent->AddChild(label, 0);
  // Labels start white and centred on the position. A caller that wants text to grow to the right
  // sets the anchor to {0, 0.5} afterwards; the same position then means the left edge, with no
  // need to move the label.
  label->SetColor(eng::Color3B::kWhite);
  label->SetAnchorPoint({0.5f, 0.5f});
  label->SetScale(scale * gViewRate);
  label->SetPosition(position);
  return label;
}
