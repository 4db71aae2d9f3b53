#pragma once
// Menu items: the buttons a Menu presses.
//
// A Menu selects an item while a finger is down on it, unselects it when the
// finger leaves (and selects it again when it comes back) and activates it
// when the finger is lifted over it. Selected, Unselected and Activate are
// virtual so that buttons can animate; an override calls the base first.
//
// Hit testing happens in the item's own space against its content size, so
// scale and rotation are honoured. An item's anchor is its centre: its
// position is where the middle of the button goes.

#include <functional>
#include <string>

#include "engine/scene/node.h"

namespace eng {

class MenuItem : public Node {
 public:
  // `sender` is the item itself.
  using Callback = std::function<void(Ref* sender)>;

  static MenuItem* Create(Callback callback = nullptr);
  bool Init(Callback callback);
  using Node::Init;

  void SetCallback(Callback callback) { m_callback = std::move(callback); }
  // A disabled item takes no touches; disabling a pressed item unselects it.
  virtual void SetEnabled(bool enabled);
  bool IsEnabled() const { return m_enabled; }
  bool IsSelected() const { return m_selected; }

  // The finger is down on the item.
  virtual void Selected();
  // The finger left, or was lifted, or the press was cancelled.
  virtual void Unselected();
  // Runs the callback, when enabled. The item stays alive for the call even
  // if the callback removes it.
  virtual void Activate();

  // `worldPoint` in scene space lies on the item (its content rectangle).
  bool HitTest(Vec2 worldPoint) const;

  const char* GetTypeName() const override { return "MenuItem"; }

  MenuItem();

 protected:
  ~MenuItem() override;

 private:
  Callback m_callback;
  bool m_enabled = true;
  bool m_selected = false;
};

// A button drawn by nodes (usually sprites): the normal image, the image
// shown while pressed, and the image shown while disabled. Missing selected
// or disabled images fall back to the normal one. The images become
// children placed over the item's content rectangle; the item's content size
// follows the normal image. Colour and opacity set on the item cascade to
// the images.
class MenuItemImage : public MenuItem {
 public:
  // Any image may be null.
  static MenuItemImage* Create(Node* normal, Node* selected, Node* disabled,
                               Callback callback = nullptr);
  bool Init(Node* normal, Node* selected, Node* disabled, Callback callback);
  using MenuItem::Init;

  // Each replaces (and releases) the previous image of its kind.
  void SetNormalImage(Node* image);
  void SetSelectedImage(Node* image);
  void SetDisabledImage(Node* image);
  Node* GetNormalImage() const { return m_normal; }
  Node* GetSelectedImage() const { return m_selectedImage; }
  Node* GetDisabledImage() const { return m_disabled; }
  // The image on show now (null when there is none).
  Node* GetShownImage() const;

  void SetEnabled(bool enabled) override;
  void Selected() override;
  void Unselected() override;

  const char* GetTypeName() const override { return "MenuItemImage"; }
  // The normal image's description (its frame name), so dumps name the button.
  std::string GetDescription() const override;

 private:
  void ReplaceImage(Node*& slot, Node* image);
  void UpdateShownImage();

  Node* m_normal = nullptr;         // children; the parent's reference keeps them
  Node* m_selectedImage = nullptr;
  Node* m_disabled = nullptr;
};

}  // namespace eng
