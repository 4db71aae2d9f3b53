#pragma once
// The scene-graph node.
//
// Space: a node's position is where its anchor point sits in the parent's
// space, in pixels (origin bottom-left, y up). The local transform is
//   translate(position) * rotate(-rotation, clockwise degrees) * scale
//   * translate(-anchor * contentSize),
// so the anchor point is the pivot of rotation and scale.
//
// Ownership: a parent retains its children; RemoveFromParent() releases.
// A node is "running" while it is in the running scene (between OnEnter and
// OnExit). Per-frame updates, scheduled callbacks and actions only tick for
// running nodes, shown or hidden.
//
// Drawing order (painter's): children with negative z, the node itself, the
// rest; equal z keeps the order of insertion. A hidden node hides its whole
// subtree from drawing and from touches.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"

namespace eng {

class Action;
class Renderer;
struct Touch;

enum class BlendFactor : uint8_t {
  Zero, One, SrcColor, OneMinusSrcColor, SrcAlpha, OneMinusSrcAlpha,
  DstAlpha, OneMinusDstAlpha, DstColor, OneMinusDstColor,
};

struct BlendFunc {
  BlendFactor src = BlendFactor::SrcAlpha;
  BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
  constexpr bool operator==(const BlendFunc&) const = default;
  static const BlendFunc kAlphaNonPremultiplied;  // SrcAlpha, OneMinusSrcAlpha (the default)
  static const BlendFunc kAlphaPremultiplied;     // One, OneMinusSrcAlpha
  static const BlendFunc kAdditive;               // SrcAlpha, One
  static const BlendFunc kDisable;                // One, Zero
};

// What the draw pass hands to Node::Draw: the node's world transform and its
// displayed colour (own colour and opacity with the parents' cascade applied).
struct DrawContext {
  Affine world;
  Color4B color;
};

// One-by-one touch handling (menus, scroll views). Began returns true to
// claim the touch: the claiming listener then gets its moves and its end, and
// when `swallows` is set no other listener sees it at all.
struct TouchOneByOneHandlers {
  std::function<bool(Touch*)> began;
  std::function<void(Touch*)> moved;
  std::function<void(Touch*)> ended;
  std::function<void(Touch*)> cancelled;
  bool swallows = true;
};

// All-at-once touch handling (the table screen): one call per event with the
// touches that no one-by-one listener claimed.
struct TouchAllAtOnceHandlers {
  std::function<void(const std::vector<Touch*>&)> began;
  std::function<void(const std::vector<Touch*>&)> moved;
  std::function<void(const std::vector<Touch*>&)> ended;
  std::function<void(const std::vector<Touch*>&)> cancelled;
};

enum class KeyCode : int32_t { Back = 6, Menu = 15, Other = 0 };

class Node : public Ref {
 public:
  static Node* Create();

  // --- hierarchy -------------------------------------------------------
  // The child is retained. Adding a node that already has a parent is a
  // programmer's mistake.
  virtual void AddChild(Node* child, int localZ = 0, int tag = -1);
  void AddChild(Node* child, int localZ, const std::string& name);
  // Releases the child; `cleanup` also stops its actions and schedules.
  virtual void RemoveChild(Node* child, bool cleanup = true);
  void RemoveFromParent(bool cleanup = true);
  void RemoveAllChildren(bool cleanup = true);
  void RemoveChildByTag(int tag, bool cleanup = true);
  Node* GetChildByTag(int tag) const;
  Node* GetChildByName(const std::string& name) const;
  // Children in drawing order (sorted by z, then insertion).
  const std::vector<Node*>& GetChildren() const;
  size_t GetChildrenCount() const { return m_children.size(); }
  Node* GetParent() const { return m_parent; }
  void ReorderChild(Node* child, int localZ);
  int GetLocalZOrder() const { return m_localZ; }
  void SetLocalZOrder(int z);

  // --- geometry --------------------------------------------------------
  virtual void SetPosition(Vec2 position);
  void SetPosition(float x, float y) { SetPosition(Vec2{x, y}); }
  Vec2 GetPosition() const { return m_position; }
  void SetPositionX(float x) { SetPosition(Vec2{x, m_position.y}); }
  void SetPositionY(float y) { SetPosition(Vec2{m_position.x, y}); }
  virtual void SetAnchorPoint(Vec2 anchor);
  Vec2 GetAnchorPoint() const { return m_anchor; }
  virtual void SetContentSize(Size size);
  Size GetContentSize() const { return m_contentSize; }
  virtual void SetScale(float scale);
  virtual void SetScaleX(float sx);
  virtual void SetScaleY(float sy);
  void SetScale(float sx, float sy) { SetScaleX(sx); SetScaleY(sy); }
  float GetScale() const { return m_scaleX; }  // meaningful when x and y agree
  float GetScaleX() const { return m_scaleX; }
  float GetScaleY() const { return m_scaleY; }
  // Degrees, clockwise.
  virtual void SetRotation(float degrees);
  float GetRotation() const { return m_rotation; }

  // Parent space <- node space.
  Affine GetNodeToParentTransform() const;
  // World (scene) space <- node space.
  Affine GetNodeToWorldTransform() const;
  Affine GetWorldToNodeTransform() const;
  Vec2 ConvertToWorldSpace(Vec2 nodePoint) const;
  Vec2 ConvertToNodeSpace(Vec2 worldPoint) const;
  // (0, 0, contentSize) in the parent's space.
  Rect GetBoundingBox() const;
  // (0, 0, contentSize) in scene space.
  Rect GetWorldBoundingBox() const;

  // --- appearance ------------------------------------------------------
  // Screens override this to react to being shown or hidden.
  virtual void SetVisible(bool visible);
  bool IsVisible() const { return m_visible; }
  // Visible itself and every ancestor visible.
  bool IsEffectivelyVisible() const;
  virtual void SetOpacity(uint8_t opacity);
  uint8_t GetOpacity() const { return m_opacity; }
  virtual void SetColor(Color3B color);
  Color3B GetColor() const { return m_color; }
  // When set, children's displayed opacity/colour is multiplied by this node's.
  void SetCascadeOpacityEnabled(bool on) { m_cascadeOpacity = on; }
  void SetCascadeColorEnabled(bool on) { m_cascadeColor = on; }
  bool IsCascadeOpacityEnabled() const { return m_cascadeOpacity; }
  bool IsCascadeColorEnabled() const { return m_cascadeColor; }
  // Opacity and colour after the ancestors' cascade.
  uint8_t GetDisplayedOpacity() const;
  Color3B GetDisplayedColor() const;
  virtual void SetBlendFunc(BlendFunc blend) { m_blend = blend; }
  BlendFunc GetBlendFunc() const { return m_blend; }

  void SetTag(int tag) { m_tag = tag; }
  int GetTag() const { return m_tag; }
  void SetName(const std::string& name) { m_name = name; }
  const std::string& GetName() const { return m_name; }
  // A short type name for scene dumps ("Node", "Sprite", "Label"...).
  virtual const char* GetTypeName() const { return "Node"; }
  // Text a dump shows for the node (frame name, label text); empty for plain nodes.
  virtual std::string GetDescription() const { return {}; }
  // Game data hung on a node; not owned.
  void SetUserData(void* data) { m_userData = data; }
  void* GetUserData() const { return m_userData; }

  // --- life in the scene -------------------------------------------------
  virtual void OnEnter();
  virtual void OnExit();
  bool IsRunning() const { return m_running; }
  // Stops the actions and scheduled work of the whole subtree (done by
  // RemoveChild with cleanup, and when a scene is replaced).
  virtual void Cleanup();

  // --- time ------------------------------------------------------------
  // Per-frame Update(dt) while running. Order: by priority, then by the order
  // of scheduling. Safe to call from inside any update.
  void ScheduleUpdate(int priority = 0);
  void UnscheduleUpdate();
  virtual void Update(float dt);
  // A callback every `interval` seconds (0: every frame), `repeat` extra
  // times after the first (-1: forever), after `delay`. The key names it
  // for Unschedule; scheduling the same key again replaces it.
  void Schedule(std::function<void(float)> callback, const std::string& key,
                float interval = 0.f, int repeat = -1, float delay = 0.f);
  void ScheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
  void Unschedule(const std::string& key);
  bool IsScheduled(const std::string& key) const;
  void UnscheduleAllCallbacks();

  // The action is retained while it runs and released when it ends or is stopped.
  Action* RunAction(Action* action);
  void StopAction(Action* action);
  void StopActionByTag(int tag);
  void StopAllActions();
  Action* GetActionByTag(int tag) const;
  size_t GetNumberOfRunningActions() const;

  // --- input -----------------------------------------------------------
  // Handlers live as long as the node; setting again replaces them.
  void SetTouchOneByOne(TouchOneByOneHandlers handlers);
  void SetTouchAllAtOnce(TouchAllAtOnceHandlers handlers);
  void SetKeyReleased(std::function<void(KeyCode)> handler);
  void ClearInputHandlers();
  const TouchOneByOneHandlers* GetTouchOneByOne() const { return m_touchOne.get(); }
  const TouchAllAtOnceHandlers* GetTouchAllAtOnce() const { return m_touchAll.get(); }
  const std::function<void(KeyCode)>* GetKeyReleased() const { return m_keyReleased.get(); }

  // --- drawing ---------------------------------------------------------
  // Walks the subtree in painter's order; skips hidden nodes.
  virtual void Visit(Renderer& renderer, const Affine& parentWorld, Color4B parentDisplayed,
                     bool parentCascadesOpacity, bool parentCascadesColor);
  // Draws this node alone. Plain nodes draw nothing.
  virtual void Draw(Renderer& renderer, const DrawContext& context);

  // Order of insertion, for stable sorting; increases for every AddChild.
  uint64_t GetOrderOfArrival() const { return m_orderOfArrival; }

  // Construct through Create() (autoreleased) or `new` (caller owns one
  // reference); never on the stack.
  Node();
  virtual bool Init() { return true; }

 protected:
  ~Node() override;
  void SortChildrenIfNeeded() const;

 private:
  Node* m_parent = nullptr;
  mutable std::vector<Node*> m_children;
  mutable bool m_childrenDirty = false;
  uint64_t m_orderOfArrival = 0;
  int m_localZ = 0;

  Vec2 m_position;
  Vec2 m_anchor;
  Size m_contentSize;
  float m_scaleX = 1.f;
  float m_scaleY = 1.f;
  float m_rotation = 0.f;

  bool m_visible = true;
  bool m_running = false;
  bool m_cascadeOpacity = false;
  bool m_cascadeColor = false;
  uint8_t m_opacity = 255;
  Color3B m_color;
  BlendFunc m_blend;
  int m_tag = -1;
  std::string m_name;
  void* m_userData = nullptr;

  std::unique_ptr<TouchOneByOneHandlers> m_touchOne;
  std::unique_ptr<TouchAllAtOnceHandlers> m_touchAll;
  std::unique_ptr<std::function<void(KeyCode)>> m_keyReleased;
};

}  // namespace eng
