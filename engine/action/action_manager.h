#pragma once
// Runs the actions of every node; one manager per director.
//
// Actions step in the order they were started, once per director step, and
// only while their target is running (in the running scene, shown or
// hidden). An action started during a step begins stepping on the next one.
//
// Ownership: the manager retains an action from AddAction until it ends or
// is removed, then calls its Stop() and releases it. Targets are not
// retained; a node removes its actions when it dies. During its step an
// action and its target are retained, so a callback that stops actions or
// removes nodes (its own included) is safe.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
 public:
  ActionManager() = default;
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Starts `action` on `target` (StartWithTarget) and retains it. The action
  // must not be running already.
  void AddAction(Action* action, Node* target);
  void RemoveAction(Action* action);
  // The first running action of `target` with the tag.
  void RemoveActionByTag(int tag, Node* target);
  void RemoveAllActionsByTag(int tag, Node* target);
  void RemoveAllActionsFromTarget(Node* target);
  void RemoveAllActions();

  Action* GetActionByTag(int tag, const Node* target) const;
  size_t GetNumberOfRunningActionsInTarget(const Node* target) const;
  size_t GetNumberOfRunningActions() const;

  // Steps every action by `dt` seconds and removes the finished ones.
  void Update(float dt);

 private:
  struct Record {
    Action* action;  // null once removed
    Node* target;
  };

  void RemoveAt(std::vector<Record>& list, size_t index);
  void Compact();

  std::vector<Record> m_records;
  std::vector<Record> m_pending;  // added during Update
  std::unordered_map<const Node*, uint32_t> m_countByTarget;
  bool m_updating = false;
  bool m_needsCompact = false;
};

}  // namespace eng
