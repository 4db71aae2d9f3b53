#include "engine/base/ref.h"

#include <atomic>

#include "engine/base/log.h"

namespace eng {
namespace {
std::atomic<int64_t> g_liveRefs{0};
}

Ref::Ref() { ++g_liveRefs; }
Ref::~Ref() { --g_liveRefs; }

void Ref::Retain() {
  ENG_ASSERT(m_refCount > 0 && "retain of a freed object");
  ++m_refCount;
}

void Ref::Release() {
  ENG_ASSERT(m_refCount > 0 && "release of a freed object");
  if (--m_refCount == 0) delete this;
}

Ref* Ref::Autorelease() {
  AutoreleasePool::Instance().Add(this);
  return this;
}

int64_t Ref::LiveCount() { return g_liveRefs.load(); }

AutoreleasePool& AutoreleasePool::Instance() {
  // Never destroyed, like the director: the caches release what they hold
  // during static destruction, and a destructor run then may still hand an
  // object to the pool. What waits in it at exit is still the pool's.
  static AutoreleasePool* pool = new AutoreleasePool();
  return *pool;
}

void AutoreleasePool::Add(Ref* object) { m_objects.push_back(object); }

void AutoreleasePool::Drain() {
  // Releasing may free objects whose destructors autorelease others; those
  // wait for the next drain.
  std::vector<Ref*> objects;
  objects.swap(m_objects);
  for (Ref* object : objects) object->Release();
}

}  // namespace eng
