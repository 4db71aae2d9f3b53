#pragma once
// Intrusive reference counting for every engine object.
//
// A new object starts with a count of 1, owned by whoever called `new` (or
// by the autorelease pool when it came from a `Create` function, which calls
// Autorelease() before returning). Retain() adds an owner, Release() removes
// one and deletes the object at zero. Autorelease() hands one reference to the
// pool, which the director drains once per frame after actions have run, so
// an object created during a frame and not retained by then is freed.
//
// Objects are used from the engine's thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  void Retain();
  void Release();
  // Adds the object to the current autorelease pool; returns this.
  Ref* Autorelease();
  uint32_t GetReferenceCount() const { return m_refCount; }

  // Live engine objects; tests use it to find leaks.
  static int64_t LiveCount();

 protected:
  Ref();
  // Objects die through Release(), never by delete or on the stack.
  virtual ~Ref();

 private:
  uint32_t m_refCount = 1;
};

// Holds autoreleased objects until Drain(); one pool per process, never
// destroyed (objects still in it at exit stay there).
class AutoreleasePool {
 public:
  static AutoreleasePool& Instance();
  void Add(Ref* object);
  // Releases every object added since the last drain, in order of addition.
  void Drain();
  size_t Size() const { return m_objects.size(); }

 private:
  std::vector<Ref*> m_objects;
};

// Creates T with `new`, runs Init(args...) and autoreleases it; null (and the
// object freed) when Init returns false.
template <class T, class... Args>
T* CreateAutoreleased(Args&&... args) {
  T* object = new T();
  if (!object->Init(static_cast<Args&&>(args)...)) {
    object->Release();
    return nullptr;
  }
  object->Autorelease();
  return object;
}

// Retain/release helpers that accept null.
inline void SafeRetain(Ref* r) { if (r) r->Retain(); }
inline void SafeRelease(Ref* r) { if (r) r->Release(); }

}  // namespace eng
