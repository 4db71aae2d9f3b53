#pragma once
// Per-frame updates and keyed timed callbacks; one scheduler per director.
//
// Order within one Tick(dt): node updates by priority (lower first), equal
// priorities in the order they were scheduled; then keyed callbacks in the
// order they were scheduled. Work tied to a node runs only while the node is
// running (in the running scene), shown or hidden. Work scheduled during a
// tick starts with the next tick; work removed during a tick does not run
// again, not even later in the same tick.
//
// Ownership: the scheduler does not own nodes. A node unschedules itself in
// its destructor; while its update or callback runs, the node is retained so
// that a callback removing its own node is safe.
//
// Time is in seconds.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Node;

class Scheduler {
 public:
  using Callback = std::function<void(float)>;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Calls node->Update(dt) every tick while the node runs. Scheduling a
  // node that is already scheduled changes its priority (it keeps its place
  // among equal priorities only if the priority is unchanged).
  void ScheduleUpdate(Node* node, int priority = 0);
  void UnscheduleUpdate(Node* node);
  bool IsUpdateScheduled(const Node* node) const;

  // `callback(elapsed)` after `delay`, then every `interval` seconds
  // (0: every tick); `repeat` extra calls after the first, -1 forever. The
  // argument is the time since the previous call (or since scheduling).
  // A non-null `node` ties the callback to the node's running state;
  // `owner` and `key` name it: scheduling the same pair again replaces the
  // old callback (the new one goes to the end of the order).
  void Schedule(Callback callback, const void* owner, const std::string& key, float interval = 0.f,
                int repeat = -1, float delay = 0.f, Node* node = nullptr);
  void Unschedule(const void* owner, const std::string& key);
  bool IsScheduled(const void* owner, const std::string& key) const;
  // Keyed callbacks of `owner`; the node update is left alone.
  void UnscheduleAllCallbacks(const void* owner);
  // Update and keyed callbacks of `node`.
  void UnscheduleAllForNode(Node* node);
  void UnscheduleAll();

  // Runs one frame of updates and callbacks.
  void Tick(float dt);

  // Multiplies every dt handed out (1 = normal speed).
  void SetTimeScale(float scale) { m_timeScale = scale; }
  float GetTimeScale() const { return m_timeScale; }
  size_t GetUpdateCount() const { return m_updateIndex.size(); }
  size_t GetCallbackCount() const;

 private:
  struct UpdateEntry {
    Node* node;
    int priority;
    uint64_t order;
    bool dead;
  };
  struct CallbackEntry {
    Callback callback;
    const void* owner;
    std::string key;
    Node* node;
    float interval;
    int repeatsLeft;  // -1 forever
    float delay;
    double elapsed;
    double sinceCall;
    bool delayed;
    bool dead;
  };

  void InsertUpdate(UpdateEntry* entry);
  void Compact();

  std::vector<std::unique_ptr<UpdateEntry>> m_updates;       // sorted by (priority, order)
  std::vector<std::unique_ptr<UpdateEntry>> m_pendingUpdates;  // added during a tick
  std::unordered_map<const Node*, UpdateEntry*> m_updateIndex;
  std::vector<std::unique_ptr<CallbackEntry>> m_callbacks;
  std::vector<std::unique_ptr<CallbackEntry>> m_pendingCallbacks;
  uint64_t m_nextOrder = 0;
  float m_timeScale = 1.f;
  bool m_ticking = false;
  bool m_needsCompact = false;
};

}  // namespace eng
