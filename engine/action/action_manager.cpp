/*
 * Keeps the running actions in one list and steps them in order, while actions added during a pass
 * wait in a second list. A removal only nulls the record's action pointer, so indexes stay valid
 * during the pass; Compact later erases such records and appends the waiting ones. The count per
 * target changes with every add and removal, and covers the live records of both lists.
 */
#include "engine/action/action_manager.h"

#include <algorithm>

#include "engine/action/action.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace eng {

ActionManager::~ActionManager() { RemoveAllActions(); }

void ActionManager::AddAction(Action* action, Node* target) {
  ENG_ASSERT(action && target && "AddAction needs an action and a target");
  ENG_ASSERT(!action->GetTarget() && "the action is already running");
  if (!action || !target) return;
  action->Retain();  // released when it ends or is removed
  action->StartWithTarget(target);
  (m_updating ? m_pending : m_records).push_back({action, target});
  ++m_countByTarget[target];
}

void ActionManager::RemoveAt(std::vector<Record>& list, size_t index) {
  Record& record = list[index];
  Action* action = record.action;
  if (!action) return;
  auto it = m_countByTarget.find(record.target);
  // An entry goes away at zero, so a target without actions has no key left and
  // RemoveAllActionsFromTarget can skip it.
  if (it != m_countByTarget.end() && --it->second == 0) m_countByTarget.erase(it);
  // The record is finished with before Stop and Release. Code run from them may search the lists
  // again, where this slot no longer matches, or add an action and move the list's storage.
  record.action = nullptr;
  m_needsCompact = true;
  if (action->GetTarget()) action->Stop();
  action->Release();
}

void ActionManager::RemoveAction(Action* action) {
  if (!action) return;
  for (auto* list : {&m_records, &m_pending}) {
    for (size_t i = 0; i < list->size(); ++i) {
      if ((*list)[i].action == action) {
        RemoveAt(*list, i);
        // During Update the record stays as an empty slot, since erasing it would shift the
        // indexes the loop is using.
        if (!m_updating) Compact();
        return;
      }
    }
  }
}

void ActionManager::RemoveActionByTag(int tag, Node* target) {
  for (auto* list : {&m_records, &m_pending}) {
    for (size_t i = 0; i < list->size(); ++i) {
      const Record& r = (*list)[i];
      if (r.action && r.target == target && r.action->GetTag() == tag) {
        RemoveAt(*list, i);
        if (!m_updating) Compact();
        return;
      }
    }
  }
}

void ActionManager::RemoveAllActionsByTag(int tag, Node* target) {
  for (auto* list : {&m_records, &m_pending}) {
    for (size_t i = 0; i < list->size(); ++i) {
      const Record& r = (*list)[i];
      if (r.action && r.target == target && r.action->GetTag() == tag) RemoveAt(*list, i);
    }
  }
  if (!m_updating) Compact();
}

void ActionManager::RemoveAllActionsFromTarget(Node* target) {
  // Saves scanning both lists for a node that has no actions.
  if (!m_countByTarget.count(target)) return;
  for (auto* list : {&m_records, &m_pending}) {
    for (size_t i = 0; i < list->size(); ++i) {
      if ((*list)[i].action && (*list)[i].target == target) RemoveAt(*list, i);
    }
  }
  if (!m_updating) Compact();
}

void ActionManager::RemoveAllActions() {
  for (auto* list : {&m_records, &m_pending}) {
    for (size_t i = 0; i < list->size(); ++i) RemoveAt(*list, i);
  }
  if (!m_updating) Compact();
}

Action* ActionManager::GetActionByTag(int tag, const Node* target) const {
  for (auto* list : {&m_records, &m_pending}) {
    for (const Record& r : *list) {
      if (r.action && r.target == target && r.action->GetTag() == tag) return r.action;
    }
  }
  return nullptr;
}

// Includes actions still waiting in m_pending and those held back because the target is not
// running.
size_t ActionManager::GetNumberOfRunningActionsInTarget(const Node* target) const {
  auto it = m_countByTarget.find(target);
  return it == m_countByTarget.end() ? 0 : it->second;
}

size_t ActionManager::GetNumberOfRunningActions() const {
  size_t n = 0;
  for (const auto& [target, count] : m_countByTarget) n += count;
  return n;
}

// Must not run inside the Update loop. Erasing keeps the relative order and the waiting records go
// to the end, so actions still step in the order they were added.
void ActionManager::Compact() {
  if (m_needsCompact) {
    std::erase_if(m_records, [](const Record& r) { return r.action == nullptr; });
    std::erase_if(m_pending, [](const Record& r) { return r.action == nullptr; });
    m_needsCompact = false;
  }
  m_records.insert(m_records.end(), m_pending.begin(), m_pending.end());
  m_pending.clear();
}

void ActionManager::Update(float dt) {
  ENG_ASSERT(!m_updating && "ActionManager::Update is not reentrant");
  Compact();
  m_updating = true;
  // m_records keeps its size during the loop (new actions wait in
  // m_pending); removed records only lose their action pointer.
  for (size_t i = 0; i < m_records.size(); ++i) {
    Action* action = m_records[i].action;
    Node* target = m_records[i].target;
    // The action is tested first because the target of a removed record may already be destroyed.
    // An action whose target is not running keeps its record and its progress.
    if (!action || !target->IsRunning()) continue;
    action->Retain();  // both released below; the step may remove either
    target->Retain();
    action->Step(dt);
    if (m_records[i].action == action && action->IsDone()) RemoveAt(m_records, i);
    target->Release();
    action->Release();
  }
  m_updating = false;
  Compact();
}

}  // namespace eng
