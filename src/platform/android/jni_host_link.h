#pragma once
// The host link of a game that runs inside a Java VM: every host operation
// is a static method of one of the host's classes, called through JNI on the
// caller's thread (attached to the VM if it is not yet).
//
// Per call: the class is looked up (through the host's class loader when one
// is held, then FindClass), then the static method by name and signature;
// text arguments become new Java strings, deleted after the call; a string
// result is copied out. Every local reference is deleted before the call
// returns. A missing class or method, and an exception thrown by the lookup
// or by the host's method, are cleared and answered with nothing, so the
// bridge takes the operation's default.

#include <jni.h>

#include <optional>
#include <span>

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

 private:
  // A new local reference to the class, or null with no exception pending.
  jclass FindHostClass(JNIEnv* env, const char* className);

  jobject m_classLoader = nullptr;  // global reference
  jmethodID m_loadClass = nullptr;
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
