/*
 * Keeps the retained tree of nodes and derives transforms, displayed colours and drawing order
 * from it on demand. AddChild and RemoveChild link and unlink nodes and set off OnEnter, OnExit
 * and Cleanup, which pass down the subtree. A new child or z value only marks the list dirty; it
 * is sorted when next read in order. Timers and actions are not stored here but forwarded to the
 * director's scheduler and action manager with the node as target. Visit carries transform and
 * colour downwards while drawing, whereas the getters climb the parent chain.
 */
#include "engine/scene/node.h"

#include <algorithm>

#include "engine/action/action.h"
#include "engine/action/action_manager.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"

namespace eng {
namespace {

// One counter for all nodes, incremented before use, so numbers start at 1 and a later one is
// always larger.
uint64_t g_nextArrival = 0;

// Treats 255 as one and adds 127 to round to the nearest value: 200 with 128 gives (25600 + 127) /
// 255 = 100, and 200 with 255 stays 200. The product is formed as int, so it cannot wrap at 8
// bits.
uint8_t MultiplyByte(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// A snapshot of the children, retained, for walks whose callbacks may
// change the child list.
class ChildSnapshot {
 public:
  explicit ChildSnapshot(const std::vector<Node*>& children) : m_nodes(children) {
    for (Node* n : m_nodes) n->Retain();  // released in the destructor
  }
  ~ChildSnapshot() {
    for (Node* n : m_nodes) n->Release();
  }
  // A copy would release the nodes a second time without having retained them.
  ChildSnapshot(const ChildSnapshot&) = delete;
  ChildSnapshot& operator=(const ChildSnapshot&) = delete;
  const std::vector<Node*>& Nodes() const { return m_nodes; }

 private:
  std::vector<Node*> m_nodes;
};

}  // namespace

const BlendFunc BlendFunc::kAlphaNonPremultiplied{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
const BlendFunc BlendFunc::kAlphaPremultiplied{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
const BlendFunc BlendFunc::kAdditive{BlendFactor::SrcAlpha, BlendFactor::One};
const BlendFunc BlendFunc::kDisable{BlendFactor::One, BlendFactor::Zero};

Node* Node::Create() { return CreateAutoreleased<Node>(); }

Node::Node() : m_orderOfArrival(++g_nextArrival) {}

Node::~Node() {
  Director& director = Director::Instance();
  // These services know the node by its address, so any entry left behind would refer to a dead
  // node.
  director.GetScheduler().UnscheduleAllForNode(this);
  director.GetActionManager().RemoveAllActionsFromTarget(this);
  director.GetEventDispatcher().ForgetNode(this);
  for (Node* child : m_children) {
    // A child that someone else retains outlives this node, so its parent pointer is cleared
    // before the reference is given up.
    child->m_parent = nullptr;
    child->Release();
  }
  m_children.clear();
}

// --- hierarchy -----------------------------------------------------------

void Node::AddChild(Node* child, int localZ, int tag) {
  ENG_ASSERT(child && "adding a null child");
  ENG_ASSERT(child != this && "a node cannot be its own child");
  ENG_ASSERT((!child || !child->m_parent) && "the child already has a parent");
  // Repeats the asserted conditions as a plain return, so misuse leaves the tree unchanged even
  // where an assert does not stop the program.
  if (!child || child == this || child->m_parent) return;
  child->Retain();  // released by RemoveChild or this node's destructor
  child->m_parent = this;
  child->m_localZ = localZ;
  // A fresh number places a child that is added again after its siblings of equal z, whatever its
  // place was before.
  child->m_orderOfArrival = ++g_nextArrival;
  // -1 stands for no tag given, so a tag set on the child earlier survives.
  if (tag != -1) child->m_tag = tag;
  m_children.push_back(child);
  m_childrenDirty = true;
  // Comes last, when the child is linked, so an OnEnter override can already reach its parent. If
  // this node is not running yet, its own OnEnter brings the child in later.
  if (m_running) child->OnEnter();
}

void Node::AddChild(Node* child, int localZ, const std::string& name) {
  if (child) child->SetName(name);
  // Goes through the virtual overload, so a subclass that overrides it sees named children too.
  AddChild(child, localZ, -1);
}

void Node::RemoveChild(Node* child, bool cleanup) {
  if (!child || child->m_parent != this) return;
  auto it = std::find(m_children.begin(), m_children.end(), child);
  if (it == m_children.end()) return;
  // The child leaves and cleans up while still linked, so its overrides can reach the parent.
  // These calls may also change the child list and make the iterator stale, hence the second
  // search.
  if (child->m_running) child->OnExit();
  if (cleanup) child->Cleanup();
  // OnExit may have removed it already.
  it = std::find(m_children.begin(), m_children.end(), child);
  if (it == m_children.end() || child->m_parent != this) return;
  m_children.erase(it);
  child->m_parent = nullptr;
  // Last, because it may destroy the child.
  child->Release();
}

// The parent may hold the last reference, so the node can be gone when this returns unless the
// caller retains it.
void Node::RemoveFromParent(bool cleanup) {
  if (m_parent) m_parent->RemoveChild(this, cleanup);
}

void Node::RemoveAllChildren(bool cleanup) {
  ChildSnapshot snapshot(m_children);
  // A child that a callback has already taken out no longer has this node as parent, and
  // RemoveChild ignores it.
  for (Node* child : snapshot.Nodes()) RemoveChild(child, cleanup);
}

void Node::RemoveChildByTag(int tag, bool cleanup) {
  if (Node* child = GetChildByTag(tag)) RemoveChild(child, cleanup);
}

Node* Node::GetChildByTag(int tag) const {
  // Sorting first settles duplicates: of several direct children with the same tag, the first in
  // drawing order is returned.
  SortChildrenIfNeeded();
  for (Node* child : m_children) {
    if (child->m_tag == tag) return child;
  }
  return nullptr;
}

Node* Node::GetChildByName(const std::string& name) const {
  SortChildrenIfNeeded();
  for (Node* child : m_children) {
    if (child->m_name == name) return child;
  }
  return nullptr;
}

// The reference is to the live list, so adding or removing children while looping over it breaks
// the loop; walks that run callbacks take a ChildSnapshot instead.
const std::vector<Node*>& Node::GetChildren() const {
  SortChildrenIfNeeded();
  return m_children;
}

void Node::ReorderChild(Node* child, int localZ) {
  if (!child || child->m_parent != this) return;
  child->m_localZ = localZ;
  // Moves the child behind its siblings of equal z even if localZ is unchanged. SetLocalZOrder
  // returns early in that case and so keeps the place.
  child->m_orderOfArrival = ++g_nextArrival;
  m_childrenDirty = true;
}

void Node::SetLocalZOrder(int z) {
  if (z == m_localZ) return;
  if (m_parent) {
    m_parent->ReorderChild(this, z);
  } else {
    // With no parent there is nothing to sort. The value lasts only until AddChild, which
    // overwrites it with its own argument.
    m_localZ = z;
  }
}

void Node::SortChildrenIfNeeded() const {
  // Sorting waits for the next ordered read, so a run of additions costs one sort. The list and
  // flag are mutable to let const readers do this.
  if (!m_childrenDirty) return;
  std::stable_sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
    if (a->m_localZ != b->m_localZ) return a->m_localZ < b->m_localZ;
    return a->m_orderOfArrival < b->m_orderOfArrival;
  });
  m_childrenDirty = false;
}

// --- geometry --------------------------------------------------------------

void Node::SetPosition(Vec2 position) { m_position = position; }
void Node::SetAnchorPoint(Vec2 anchor) { m_anchor = anchor; }
void Node::SetContentSize(Size size) { m_contentSize = size; }
void Node::SetScale(float scale) {
  m_scaleX = scale;
  m_scaleY = scale;
}
void Node::SetScaleX(float sx) { m_scaleX = sx; }
void Node::SetScaleY(float sy) { m_scaleY = sy; }
void Node::SetRotation(float degrees) { m_rotation = degrees; }

Affine Node::GetNodeToParentTransform() const {
  // translate(position) * rotate(clockwise) * scale * translate(-anchor).
  float c = 1.f, s = 0.f;
  if (m_rotation != 0.f) {
    float r = DegToRad(m_rotation);
    c = std::cos(r);
    s = std::sin(r);
  }
  Affine m;
  // (a, b) is where the node's x axis goes and (c, d) its y axis. At 90 degrees and scale 1, c is
  // 0 and s is 1, so x points down and y points right: clockwise with y up.
  m.a = c * m_scaleX;
  m.b = -s * m_scaleX;
  m.c = s * m_scaleY;
  m.d = c * m_scaleY;
  Vec2 anchorPx{m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height};
  Vec2 pivot = m.ApplyVector(anchorPx);
  // Shifts the node so that its anchor lands on the position. A 100 x 50 node with anchor (0.5,
  // 0.5) at (200, 100), unrotated and unscaled, has pivot (50, 25) and so a translation of (150,
  // 75).
  m.tx = m_position.x - pivot.x;
  m.ty = m_position.y - pivot.y;
  return m;
}

Affine Node::GetNodeToWorldTransform() const {
  Affine t = GetNodeToParentTransform();
  // Each ancestor is multiplied on the left, so points pass through the nearest parent first.
  // Nothing is cached; the cost grows with depth.
  for (const Node* p = m_parent; p; p = p->m_parent) t = p->GetNodeToParentTransform() * t;
  return t;
}

// A true inverse needs non-zero x and y scales on this node and all its ancestors.
Affine Node::GetWorldToNodeTransform() const { return GetNodeToWorldTransform().Inverted(); }

Vec2 Node::ConvertToWorldSpace(Vec2 nodePoint) const { return GetNodeToWorldTransform().Apply(nodePoint); }

Vec2 Node::ConvertToNodeSpace(Vec2 worldPoint) const { return GetWorldToNodeTransform().Apply(worldPoint); }

Rect Node::GetBoundingBox() const {
  return GetNodeToParentTransform().ApplyRect(Rect(0.f, 0.f, m_contentSize.width, m_contentSize.height));
}

Rect Node::GetWorldBoundingBox() const {
  return GetNodeToWorldTransform().ApplyRect(Rect(0.f, 0.f, m_contentSize.width, m_contentSize.height));
}

// --- appearance ------------------------------------------------------------

void Node::SetVisible(bool visible) { m_visible = visible; }

bool Node::IsEffectivelyVisible() const {
  for (const Node* n = this; n; n = n->m_parent) {
    if (!n->m_visible) return false;
  }
  return true;
}

void Node::SetOpacity(uint8_t opacity) { m_opacity = opacity; }
void Node::SetColor(Color3B color) { m_color = color; }

uint8_t Node::GetDisplayedOpacity() const {
  // The climb ends at the first parent without the flag, so a faded node above that one has no
  // effect here. Opacity 128 under a cascading parent displayed at 128 gives 64.
  if (m_parent && m_parent->m_cascadeOpacity) return MultiplyByte(m_opacity, m_parent->GetDisplayedOpacity());
  return m_opacity;
}

Color3B Node::GetDisplayedColor() const {
  if (m_parent && m_parent->m_cascadeColor) {
    Color3B p = m_parent->GetDisplayedColor();
    return {MultiplyByte(m_color.r, p.r), MultiplyByte(m_color.g, p.g), MultiplyByte(m_color.b, p.b)};
  }
  return m_color;
}

// --- life in the scene -------------------------------------------------------

void Node::OnEnter() {
  // Set before the walk, so a child that a callback adds meanwhile is entered by AddChild. The
  // checks below skip children removed since the snapshot, or already entered.
  m_running = true;
  ChildSnapshot snapshot(GetChildren());
  for (Node* child : snapshot.Nodes()) {
    if (child->m_parent == this && !child->m_running) child->OnEnter();
  }
}

void Node::OnExit() {
  // Cleared before the walk, so a child added by a callback during it is not entered.
  m_running = false;
  ChildSnapshot snapshot(GetChildren());
  for (Node* child : snapshot.Nodes()) {
    if (child->m_parent == this && child->m_running) child->OnExit();
  }
}

void Node::Cleanup() {
  StopAllActions();
  UnscheduleAllCallbacks();
  UnscheduleUpdate();
  // Runs on every child in the snapshot, even one that loses its parent on the way. Input handlers
  // and the tree itself are left alone.
  ChildSnapshot snapshot(m_children);
  for (Node* child : snapshot.Nodes()) child->Cleanup();
}

// --- time ------------------------------------------------------------------

void Node::ScheduleUpdate(int priority) { Director::Instance().GetScheduler().ScheduleUpdate(this, priority); }

void Node::UnscheduleUpdate() { Director::Instance().GetScheduler().UnscheduleUpdate(this); }

void Node::Update(float) {}

void Node::Schedule(std::function<void(float)> callback, const std::string& key, float interval, int repeat,
                    float delay) {
  // Entries are filed under this node together with the key, so different nodes can use the same
  // key.
  Director::Instance().GetScheduler().Schedule(std::move(callback), this, key, interval, repeat, delay, this);
}

void Node::ScheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
  // Repeat 0 means no run beyond the first, so the wait comes from the delay alone.
  Schedule(std::move(callback), key, 0.f, 0, delay);
}

void Node::Unschedule(const std::string& key) { Director::Instance().GetScheduler().Unschedule(this, key); }

bool Node::IsScheduled(const std::string& key) const {
  return Director::Instance().GetScheduler().IsScheduled(this, key);
}

void Node::UnscheduleAllCallbacks() { Director::Instance().GetScheduler().UnscheduleAllCallbacks(this); }

Action* Node::RunAction(Action* action) {
  ENG_ASSERT(action && "running a null action");
  if (!action) return nullptr;
  Director::Instance().GetActionManager().AddAction(action, this);
  return action;
}

void Node::StopAction(Action* action) { Director::Instance().GetActionManager().RemoveAction(action); }

void Node::StopActionByTag(int tag) { Director::Instance().GetActionManager().RemoveActionByTag(tag, this); }

void Node::StopAllActions() { Director::Instance().GetActionManager().RemoveAllActionsFromTarget(this); }

Action* Node::GetActionByTag(int tag) const {
  return Director::Instance().GetActionManager().GetActionByTag(tag, this);
}

size_t Node::GetNumberOfRunningActions() const {
  return Director::Instance().GetActionManager().GetNumberOfRunningActionsInTarget(this);
}

// --- input -----------------------------------------------------------------

void Node::SetTouchOneByOne(TouchOneByOneHandlers handlers) {
  m_touchOne = std::make_unique<TouchOneByOneHandlers>(std::move(handlers));
}

void Node::SetTouchAllAtOnce(TouchAllAtOnceHandlers handlers) {
  m_touchAll = std::make_unique<TouchAllAtOnceHandlers>(std::move(handlers));
}

void Node::SetKeyReleased(std::function<void(KeyCode)> handler) {
  m_keyReleased = std::make_unique<std::function<void(KeyCode)>>(std::move(handler));
}

// Destroys the stored handlers at once; pointers obtained earlier from the getters must not be
// used afterwards.
void Node::ClearInputHandlers() {
  m_touchOne.reset();
  m_touchAll.reset();
  m_keyReleased.reset();
}

// --- drawing ---------------------------------------------------------------

void Node::Visit(Renderer& renderer, const Affine& parentWorld, Color4B parentDisplayed,
                 bool parentCascadesOpacity, bool parentCascadesColor) {
  if (!m_visible) return;
  DrawContext context;
  // Taking the parent's world transform as an argument spares each node the climb that
  // GetNodeToWorldTransform makes.
  context.world = parentWorld * GetNodeToParentTransform();
  context.color = Color4B(m_color, m_opacity);
  if (parentCascadesOpacity) context.color.a = MultiplyByte(m_opacity, parentDisplayed.a);
  if (parentCascadesColor) {
    context.color.r = MultiplyByte(m_color.r, parentDisplayed.r);
    context.color.g = MultiplyByte(m_color.g, parentDisplayed.g);
    context.color.b = MultiplyByte(m_color.b, parentDisplayed.b);
  }
  // This is the live list, not a snapshot, so Draw and Visit overrides must not add, remove or
  // reorder this node's children during the walk.
  const std::vector<Node*>& children = GetChildren();
  size_t i = 0;
  // Stops at the first child with z of 0 or more, and the second loop goes on from there. With
  // children at -2, 0 and 3, the order is -2, this node, 0, 3.
  for (; i < children.size() && children[i]->m_localZ < 0; ++i) {
    children[i]->Visit(renderer, context.world, context.color, m_cascadeOpacity, m_cascadeColor);
  }
  Draw(renderer, context);
  for (; i < children.size(); ++i) {
    // Children get the colour already combined with the ancestors', plus this node's own cascade
    // flags, which decide whether they multiply by it.
    children[i]->Visit(renderer, context.world, context.color, m_cascadeOpacity, m_cascadeColor);
  }
}

void Node::Draw(Renderer&, const DrawContext&) {}

}  // namespace eng
