/*
 * Adds a short scale animation to the engine's image button by extending its pressed and released
 * handlers. The create methods build the item and turn on cascading; setAnimEffect then picks the
 * animation, and until it is called there is none.
 */
#include "gui/menu_anim_item.h"

#include "core/game_kernel.h"
#include "engine/action/transform_actions.h"
#include "engine/draw/sprite.h"

namespace {
constexpr float kPressSeconds = 0.15f;
}

CMenuAnimItem* CMenuAnimItem::create(eng::Node* normal, eng::Node* selected, eng::Node* disabled,
                                     Callback callback) {
  auto* item = new CMenuAnimItem();
  // On failure the new object's only reference is released, which frees it. On success it is
  // autoreleased, so the caller must add it to a menu or retain it.
  if (!item->Init(normal, selected, disabled, std::move(callback))) {
    item->Release();
    return nullptr;
  }
  item->SetCascadeColorEnabled(true);
  item->SetCascadeOpacityEnabled(true);
  item->Autorelease();
  return item;
}

CMenuAnimItem* CMenuAnimItem::create(const char* normal, const char* selected, Callback callback) {
  // The selected frame is loaded twice because a node can have only one parent and cannot serve as
  // two images.
  return create(eng::Sprite::CreateWithSpriteFrameName(normal),
                eng::Sprite::CreateWithSpriteFrameName(selected),
                eng::Sprite::CreateWithSpriteFrameName(selected), std::move(callback));
}

CMenuAnimItem* CMenuAnimItem::setAnimEffect(_eMenuAnimItemEffectType effect) {
  m_eEffect = effect;
  return this;
}

void CMenuAnimItem::Selected() {
  eng::MenuItemImage::Selected();
  switch (m_eEffect) {
    case MENU_ANIM_EFFECT_SQUASH:
      // Squash keeps the full width and lowers the height to 90%, while shrink takes both to 98%:
      // with gViewRate 0.5 that is 0.49.
      RunAction(eng::ScaleTo::Create(kPressSeconds, gViewRate, 0.9f * gViewRate));
      break;
    case MENU_ANIM_EFFECT_SHRINK:
      RunAction(eng::ScaleTo::Create(kPressSeconds, 0.98f * gViewRate));
      break;
    case MENU_ANIM_EFFECT_NONE:
      break;
  }
}

void CMenuAnimItem::Unselected() {
  eng::MenuItemImage::Unselected();
  if (m_eEffect != MENU_ANIM_EFFECT_NONE) RunAction(eng::ScaleTo::Create(kPressSeconds, gViewRate));
}
