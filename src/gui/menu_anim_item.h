#pragma once
// CMenuAnimItem: the game's image button, which gives a short scale
// animation when pressed and released.
//
// The animation targets are absolute (gViewRate), so a button built at
// another scale returns to gViewRate after its first press.

#include "engine/ui/menu_item.h"
#include "gui/orra_layer.h"

class CMenuAnimItem : public eng::MenuItemImage {
 public:
  // The item's content size follows the normal image; colour and opacity
  // cascade to the images. `disabled` may be null.
  static CMenuAnimItem* create(eng::Node* normal, eng::Node* selected, eng::Node* disabled,
                               Callback callback);
  // Sprites of the two frames; the disabled image is a second sprite of the
  // selected frame.
  static CMenuAnimItem* create(const char* normal, const char* selected, Callback callback);
  CMenuAnimItem* setAnimEffect(_eMenuAnimItemEffectType effect);
  _eMenuAnimItemEffectType getAnimEffect() const { return m_eEffect; }

  void Selected() override;
  void Unselected() override;

  const char* GetTypeName() const override { return "Button"; }

  CMenuAnimItem() = default;

 protected:
  ~CMenuAnimItem() override = default;

 private:
  _eMenuAnimItemEffectType m_eEffect = MENU_ANIM_EFFECT_NONE;
};
