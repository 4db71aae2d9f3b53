/*
 * Runs a frame's work in two passes, node updates and then keyed callbacks, over lists that stay
 * fixed while Tick walks them. Scheduling during a tick fills the pending lists, and removal only
 * sets a dead flag; Compact later merges the pending entries and erases the dead ones. The update
 * index follows each change at once, so queries are right even in mid-tick. An entry's node is a
 * plain pointer, so a node must be unscheduled before it is destroyed.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace eng {
namespace {

// Frame deltas are summed in double; this absorbs the rounding of float dt
// so that 60 frames of 1/60 s reach a one-second interval on frame 60.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::InsertUpdate(UpdateEntry* entry) {
  // Order numbers are unique, so the place is exact. With (0, #1), (0, #4), (5, #2) in the list,
  // an entry (0, #6) lands just before (5, #2).
  auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), entry,
                              [](const UpdateEntry* a, const std::unique_ptr<UpdateEntry>& b) {
                                if (a->priority != b->priority) return a->priority < b->priority;
                                return a->order < b->order;
                              });
  m_updates.insert(pos, std::unique_ptr<UpdateEntry>(entry));
}

void Scheduler::ScheduleUpdate(Node* node, int priority) {
  ENG_ASSERT(node && "scheduling the update of a null node");
  auto it = m_updateIndex.find(node);
  if (it != m_updateIndex.end()) {
    if (it->second->priority == priority) return;
    // The old entry cannot be erased here, because Tick may be walking the list. It stays behind
    // as dead while the index moves on to its replacement.
    it->second->dead = true;
    m_needsCompact = true;
    m_updateIndex.erase(it);
  }
  // The order number is taken now, even if the entry has to wait in the pending list, so the later
  // merge still sorts it by the time of scheduling. The list that receives the raw pointer owns
  // it.
  auto* entry = new UpdateEntry{node, priority, m_nextOrder++, false};
  m_updateIndex[node] = entry;
  if (m_ticking) {
    m_pendingUpdates.emplace_back(entry);
  } else {
    InsertUpdate(entry);
  }
}

void Scheduler::UnscheduleUpdate(Node* node) {
  auto it = m_updateIndex.find(node);
  if (it == m_updateIndex.end()) return;
  it->second->dead = true;
  m_needsCompact = true;
  m_updateIndex.erase(it);
}

bool Scheduler::IsUpdateScheduled(const Node* node) const { return m_updateIndex.count(node) != 0; }

void Scheduler::Schedule(Callback callback, const void* owner, const std::string& key, float interval,
                         int repeat, float delay, Node* node) {
  ENG_ASSERT(callback && "scheduling an empty callback");
  ENG_ASSERT(interval >= 0.f && delay >= 0.f && "intervals and delays are not negative");
  // A callback may replace itself while it runs: its old entry is only marked dead, so the
  // function being executed is not destroyed under it.
  Unschedule(owner, key);
  auto entry = std::make_unique<CallbackEntry>();
  entry->callback = std::move(callback);
  entry->owner = owner;
  entry->key = key;
  entry->node = node;
  entry->interval = interval;
  entry->repeatsLeft = repeat < 0 ? -1 : repeat;
  entry->delay = delay;
  entry->elapsed = 0.0;
  entry->sinceCall = 0.0;
  entry->delayed = delay > 0.f;
  entry->dead = false;
  if (m_ticking) {
    m_pendingCallbacks.push_back(std::move(entry));
  } else {
    m_callbacks.push_back(std::move(entry));
  }
}

void Scheduler::Unschedule(const void* owner, const std::string& key) {
  for (auto* list : {&m_callbacks, &m_pendingCallbacks}) {
    for (auto& c : *list) {
      if (!c->dead && c->owner == owner && c->key == key) {
        c->dead = true;
        m_needsCompact = true;
      }
    }
  }
}

bool Scheduler::IsScheduled(const void* owner, const std::string& key) const {
  for (auto* list : {&m_callbacks, &m_pendingCallbacks}) {
    for (auto& c : *list) {
      if (!c->dead && c->owner == owner && c->key == key) return true;
    }
  }
  return false;
}

void Scheduler::UnscheduleAllCallbacks(const void* owner) {
  for (auto* list : {&m_callbacks, &m_pendingCallbacks}) {
    for (auto& c : *list) {
      if (!c->dead && c->owner == owner) {
        c->dead = true;
        m_needsCompact = true;
      }
    }
  }
}

void Scheduler::UnscheduleAllForNode(Node* node) {
  UnscheduleUpdate(node);
  for (auto* list : {&m_callbacks, &m_pendingCallbacks}) {
    for (auto& c : *list) {
      // Matches both ways a callback can refer to the node, as the node it is tied to or as its
      // owner; one left behind could reach a destroyed node.
      if (!c->dead && (c->node == node || c->owner == node)) {
        c->dead = true;
        m_needsCompact = true;
      }
    }
  }
}

void Scheduler::UnscheduleAll() {
  for (auto* list : {&m_updates, &m_pendingUpdates}) {
    for (auto& u : *list) u->dead = true;
  }
  for (auto* list : {&m_callbacks, &m_pendingCallbacks}) {
    for (auto& c : *list) c->dead = true;
  }
  m_updateIndex.clear();
  m_needsCompact = true;
  // During a tick the entries must survive until Tick's own Compact, since its loops still index
  // them.
  if (!m_ticking) Compact();
}

size_t Scheduler::GetCallbackCount() const {
  size_t n = 0;
  for (auto* list : {&m_callbacks, &m_pendingCallbacks}) {
    for (auto& c : *list) n += c->dead ? 0 : 1;
  }
  return n;
}

void Scheduler::Compact() {
  // Pending work joins first so that its order stays the order of scheduling.
  for (auto& u : m_pendingUpdates) {
    if (!u->dead) InsertUpdate(u.release());
  }
  m_pendingUpdates.clear();
  // Dead callbacks are moved over too; the flag set when they died makes the erase below remove
  // them.
  for (auto& c : m_pendingCallbacks) m_callbacks.push_back(std::move(c));
  m_pendingCallbacks.clear();
  if (!m_needsCompact) return;
  std::erase_if(m_updates, [](const std::unique_ptr<UpdateEntry>& u) { return u->dead; });
  std::erase_if(m_callbacks, [](const std::unique_ptr<CallbackEntry>& c) { return c->dead; });
  m_needsCompact = false;
}

void Scheduler::Tick(float rawDt) {
  ENG_ASSERT(rawDt >= 0.f && "frame delta must not be negative");
  ENG_ASSERT(!m_ticking && "Scheduler::Tick is not reentrant");
  // A scale of 0 stops timed callbacks, but updates and callbacks with neither interval nor delay
  // still run, with a dt of 0.
  const float dt = rawDt * m_timeScale;
  Compact();
  m_ticking = true;

  // The vectors are not resized while ticking (new work waits in the
  // pending lists), so indices and entries stay valid; a removed entry is
  // only marked dead.
  for (size_t i = 0; i < m_updates.size(); ++i) {
    UpdateEntry* entry = m_updates[i].get();
    // The dead flag is tested first because a dead entry's node may already be freed.
    if (entry->dead || !entry->node->IsRunning()) continue;
    Node* node = entry->node;
    node->Retain();  // released below; the update may remove the node
    node->Update(dt);
    node->Release();
  }

  for (size_t i = 0; i < m_callbacks.size(); ++i) {
    CallbackEntry* c = m_callbacks[i].get();
    if (c->dead) continue;
    // Skipping here also freezes the callback's clock: time spent out of the running scene counts
    // towards neither delay nor interval.
    if (c->node && !c->node->IsRunning()) continue;
    c->elapsed += dt;
    c->sinceCall += dt;
    Node* node = c->node;
    if (node) node->Retain();  // released below; the callback may remove the node
    // Several calls in one tick only when the frame spans several intervals.
    for (int guard = 0; guard < 64 && !c->dead; ++guard) {
      // Without a delay the first call waits one full interval. With interval 0.1 and dt 0.25 the
      // loop calls twice, passing 0.25 and then 0, and keeps 0.05 for the next tick. After 64
      // calls it stops, and the time left over carries on.
      double threshold = c->delayed ? c->delay : c->interval;
      if (c->elapsed + kTimeEpsilon < threshold) break;
      c->elapsed = threshold > 0.0 ? c->elapsed - threshold : 0.0;
      // The epsilon can let a call through slightly early, which would leave a tiny negative
      // remainder.
      if (c->elapsed < 0.0) c->elapsed = 0.0;
      c->delayed = false;
      float arg = static_cast<float>(c->sinceCall);
      c->sinceCall = 0.0;
      // This is the last call: repeat = 2 counts 2, 1, 0 and so gives three calls. The entry dies
      // before the callback runs, so the callback sees its key as free and can schedule it again.
      if (c->repeatsLeft == 0) {
        c->dead = true;
        m_needsCompact = true;
      } else if (c->repeatsLeft > 0) {
        --c->repeatsLeft;
      }
      c->callback(arg);
      // Per-frame callbacks run once a tick, also in the tick their delay
      // ends.
      if (c->interval <= 0.f) break;
    }
    if (node) node->Release();
  }

  m_ticking = false;
  Compact();
}

}  // namespace eng
