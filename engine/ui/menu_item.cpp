/*
 * Keeps the pressed and enabled state of a button, runs its callback, and in MenuItemImage picks
 * which of up to three child nodes shows that state. A state change goes through the base method
 * first and then UpdateShownImage, which leaves at most one image visible. That relies on the
 * three slots never holding the same node, a rule ReplaceImage keeps.
 */
#include "engine/ui/menu_item.h"

#include "engine/base/log.h"

namespace eng {

MenuItem::MenuItem() { SetAnchorPoint({0.5f, 0.5f}); }
MenuItem::~MenuItem() = default;

MenuItem* MenuItem::Create(Callback callback) {
  return CreateAutoreleased<MenuItem>(std::move(callback));
}

bool MenuItem::Init(Callback callback) {
  m_callback = std::move(callback);
  return true;
}

void MenuItem::SetEnabled(bool enabled) {
  // Runs while the item still counts as enabled, so a MenuItemImage first returns to its normal
  // image and then switches to the disabled one.
  if (!enabled && m_selected) Unselected();
  m_enabled = enabled;
}

void MenuItem::Selected() { m_selected = true; }
void MenuItem::Unselected() { m_selected = false; }

void MenuItem::Activate() {
  if (!m_enabled || !m_callback) return;
  Retain();  // released below: the callback may remove the item
  Callback callback = m_callback;  // the callback may replace itself
  callback(this);
  Release();
}

bool MenuItem::HitTest(Vec2 worldPoint) const {
  // For a 100 by 40 item drawn at scale 2, a point 60 to the right of its centre becomes local
  // (80, 20) and hits; one 110 to the right becomes (105, 20) and misses.
  Vec2 local = ConvertToNodeSpace(worldPoint);
  Size size = GetContentSize();
  return Rect(0.f, 0.f, size.width, size.height).Contains(local);
}

MenuItemImage* MenuItemImage::Create(Node* normal, Node* selected, Node* disabled,
                                     Callback callback) {
  return CreateAutoreleased<MenuItemImage>(normal, selected, disabled, std::move(callback));
}

bool MenuItemImage::Init(Node* normal, Node* selected, Node* disabled, Callback callback) {
  if (!MenuItem::Init(std::move(callback))) return false;
  SetCascadeColorEnabled(true);
  SetCascadeOpacityEnabled(true);
  // The order decides which slot keeps a node passed twice: with images (a, a, b) the normal slot
  // keeps a, the selected slot becomes null, and a press goes on showing a.
  SetNormalImage(normal);
  SetSelectedImage(selected);
  SetDisabledImage(disabled);
  return true;
}

void MenuItemImage::ReplaceImage(Node*& slot, Node* image) {
  if (slot == image) return;
  if (image && image->GetParent() == this) {
    // Already another slot's image: one node cannot be two children, so
    // this state falls back to the normal image.
    image = nullptr;
  }
  if (image) {
    ENG_ASSERT(!image->GetParent() && "a menu item image already has a parent");
    image->SetAnchorPoint({0.f, 0.f});
    image->SetPosition(0.f, 0.f);
    AddChild(image);
  }
  // Removal drops the reference that kept the old image, so the slot must be overwritten straight
  // after.
  if (slot) RemoveChild(slot, true);
  slot = image;
}

void MenuItemImage::SetNormalImage(Node* image) {
  ReplaceImage(m_normal, image);
  // HitTest measures against this size. Clearing the normal image leaves the last size, and so the
  // touch area, in place.
  if (m_normal) SetContentSize(m_normal->GetBoundingBox().size);
  UpdateShownImage();
}

void MenuItemImage::SetSelectedImage(Node* image) {
  ReplaceImage(m_selectedImage, image);
  UpdateShownImage();
}

void MenuItemImage::SetDisabledImage(Node* image) {
  ReplaceImage(m_disabled, image);
  UpdateShownImage();
}

Node* MenuItemImage::GetShownImage() const {
  if (!IsEnabled() && m_disabled) return m_disabled;
  if (IsEnabled() && IsSelected() && m_selectedImage) return m_selectedImage;
  return m_normal;
}

void MenuItemImage::UpdateShownImage() {
  Node* shown = GetShownImage();
  for (Node* image : {m_normal, m_selectedImage, m_disabled}) {
    if (image) image->SetVisible(image == shown);
  }
}

void MenuItemImage::SetEnabled(bool enabled) {
  MenuItem::SetEnabled(enabled);
  UpdateShownImage();
}

void MenuItemImage::Selected() {
  MenuItem::Selected();
  UpdateShownImage();
}

void MenuItemImage::Unselected() {
  MenuItem::Unselected();
  UpdateShownImage();
}

std::string MenuItemImage::GetDescription() const {
  return m_normal ? m_normal->GetDescription() : std::string();
}

}  // namespace eng
