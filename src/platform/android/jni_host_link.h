#pragma once
// The host link of a game that runs inside a Java VM: every host operation
// is a static method of one of the host's classes, called through JNI on the
// caller's thread (attached to the VM if it is not yet).
//
// The class (through the host's class loader when one is held, then
// FindClass) and the static method by name and signature are looked up on
// the first call only: the class is kept as a global reference and the
// method id beside it, for every thread, until ForgetLookups or
// ReleaseReferences (JNI_OnUnload). A method the host lacks is remembered as
// missing too; so is a class, when the host's loader said so. Per call, text
// arguments become new Java strings, deleted after the call, and a string
// result is copied out; every local reference is deleted before the call
// returns. A missing class or method, and an exception thrown by the lookup
// or by the host's method, are cleared and answered with nothing, so the
// bridge takes the operation's default.

#include <jni.h>

#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/host_link.h"

class CJniHostLink : public HostLink {
 public:
  // `classLoader`: a java.lang.ClassLoader that sees the host's classes, or
  // null. Threads that the engine attached itself find only the system
  // classes through FindClass on a phone; the loader finds the app's.
  explicit CJniHostLink(jobject classLoader = nullptr);
  ~CJniHostLink() override;
  CJniHostLink(const CJniHostLink&) = delete;
  CJniHostLink& operator=(const CJniHostLink&) = delete;

  std::optional<HostResult> CallStatic(const char* className, const char* method,
                                       const char* signature,
                                       std::span<const HostArg> args) override;

  // Drops every class and method looked up so far (the classes' global
  // references are deleted); the next calls look them up again. Not while
  // another thread is inside a call of this link.
  void ForgetLookups();
  // ForgetLookups, and the host's class loader is let go as well: what is
  // left finds classes through FindClass only. For the library's unloading.
  void ReleaseReferences();
  // Class and method lookups made so far (each one the VM was asked for).
  int GetLookupCount() const;

 private:
  struct Method {
    jclass hostClass = nullptr;  // global reference owned by m_classes; null: missing
    jmethodID id = nullptr;      // null: missing
  };

  // A new local reference to the class, or null with no exception pending.
  jclass FindHostClass(JNIEnv* env, const char* className);
  // The class and method, from the cache or looked up now.
  Method Resolve(JNIEnv* env, const char* className, const char* method, const char* signature);
  void ForgetLookups(JNIEnv* env);

  jobject m_classLoader = nullptr;  // global reference
  jmethodID m_loadClass = nullptr;

  // Guards the two caches; no JNI call is made while it is held.
  mutable std::mutex m_lock;
  std::unordered_map<std::string, jclass> m_classes;  // global references; null: missing
  std::map<std::tuple<std::string, std::string, std::string>, jmethodID> m_methods;  // null: missing
  int m_nLookups = 0;
};

// Records the VM and makes the process's host link: a CJniHostLink with the
// calling thread's context class loader, set as the process host link so
// that the application's bridge starts with it. JNI_OnLoad calls it; a
// program that creates its own VM calls it once after. Later calls return
// the same link.
HostLink* InstallJniHostLink(JavaVM* vm);

// True while the calling thread is inside a host call of a JNI link: a
// native callback arriving now is nested inside the game's own call on the
// engine's thread.
bool IsInsideJniHostCall();
