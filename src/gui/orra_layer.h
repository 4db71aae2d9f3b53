#pragma once
// OrraLayer: the base of every screen, with the one-line building blocks
// that place an element from a sprite-sheet frame at the global UI scale.
//
// All positions are view pixels; every scale argument is multiplied by
// gViewRate before use. Elements are reference counted by the scene graph:
// a returned node is owned by its parent (or, for AddMenuItem, by the menu
// the caller puts it into).

#include <string>

#include "engine/base/math.h"
#include "engine/scene/layer.h"
#include "engine/ui/menu_item.h"

namespace eng {
class Sprite;
class Scale9Sprite;
class ProgressTimer;
class LabelBMFont;
}  // namespace eng
class CMenuAnimItem;
class CHttpImg;

// Press animation of a button.
enum _eMenuAnimItemEffectType : int32_t {
  MENU_ANIM_EFFECT_NONE = 0,
  MENU_ANIM_EFFECT_SQUASH = 1,
  MENU_ANIM_EFFECT_SHRINK = 2,
};

class OrraLayer : public eng::Layer {
 public:
  // A sprite of the cached frame, scaled (x, y) × gViewRate, added to `parent`.
  eng::Sprite* AddImg(eng::Node* parent, const char* frame, eng::Vec2 position, float scaleX = 1.f,
                      float scaleY = 1.f, uint8_t opacity = 255);
  // A nine-slice sprite with the cap insets (frame pixels) and content size.
  eng::Scale9Sprite* AddImg9(eng::Node* parent, const char* frame, eng::Vec2 position,
                             const eng::Rect& capInsets, eng::Size size, float scaleX = 1.f,
                             float scaleY = 1.f, uint8_t opacity = 255);
  // A button; not attached: the caller puts it into a menu. `disabled` may be null.
  CMenuAnimItem* AddMenuItem(const char* normal, const char* selected, const char* disabled,
                             eng::MenuItem::Callback callback, eng::Vec2 position,
                             _eMenuAnimItemEffectType effect = MENU_ANIM_EFFECT_SHRINK,
                             float scale = 1.f);
  // A bar that fills from the left over a sprite of the frame; percent 0..100.
  eng::ProgressTimer* AddProgressTimer(eng::Node* parent, const char* frame, eng::Vec2 position,
                                       float scaleX, float scaleY, float percent);
  // A web picture showing `frame` until `url` has downloaded, scaled (x, y) ×
  // gViewRate, added to `parent`. The opacity is not applied.
  CHttpImg* AddHttpImg(eng::Node* parent, const char* frame, const char* url, eng::Vec2 position,
                       float scaleX = 1.f, float scaleY = 1.f, uint8_t opacity = 255);
  // White, centred on the position, left-aligned lines, z-order 0.
  eng::LabelBMFont* AddLabel(eng::Node* parent, const char* font, const std::string& text,
                             eng::Vec2 position, float scale = 1.f);

  OrraLayer() = default;

 protected:
  ~OrraLayer() override = default;
};
