/*
 * Carries the game's host calls into static Java methods and turns their results back into C++
 * values. InstallJniHostLink records the VM first, then builds the one link with the caller's
 * context class loader. CallStatic checks the arguments, takes class and method from Resolve,
 * converts the arguments, makes the call and clears what the host threw. Resolve fills two caches
 * shared by all threads under m_lock, but does its JNI work with the lock released. A per-thread
 * depth counter tells native callbacks whether they run inside such a call.
 */
#include "platform/android/jni_host_link.h"

#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "platform/android/jni_env.h"

namespace {

// A counter rather than a flag: a callback may call the host again, and the inner call's end must
// not hide the outer one.
thread_local int t_nHostCallDepth = 0;

struct HostCallScope {
  HostCallScope() { ++t_nHostCallDepth; }
  ~HostCallScope() { --t_nHostCallDepth; }
  HostCallScope(const HostCallScope&) = delete;
  HostCallScope& operator=(const HostCallScope&) = delete;
};

// Deletes the local references of one call, whatever way it ends.
class LocalRefs {
 public:
  explicit LocalRefs(JNIEnv* env) : m_env(env) {}
  // A thread attached by native code has no Java frame to return to, so its local references would
  // pile up until it detaches.
  ~LocalRefs() {
    for (jobject ref : m_refs) m_env->DeleteLocalRef(ref);
  }
  LocalRefs(const LocalRefs&) = delete;
  LocalRefs& operator=(const LocalRefs&) = delete;
  template <class T>
  T Keep(T ref) {
    if (ref) m_refs.push_back(ref);
    return ref;
  }

 private:
  JNIEnv* m_env;
  std::vector<jobject> m_refs;
};

// The calling thread's context class loader, as a local reference.
jobject ContextClassLoader(JNIEnv* env) {
  jclass threadClass = env->FindClass("java/lang/Thread");
  if (ClearJavaException(env) || !threadClass) return nullptr;
  jobject loader = nullptr;
  jmethodID current = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
  // Skipped when the first lookup failed, because its exception is still pending and forbids
  // another lookup.
  jmethodID getLoader =
      current ? env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;")
              : nullptr;
  // The clearing comes first in the condition so that it runs even when an id is null.
  if (!ClearJavaException(env) && current && getLoader) {
    jobject thread = env->CallStaticObjectMethod(threadClass, current);
    if (!ClearJavaException(env) && thread) {
      loader = env->CallObjectMethod(thread, getLoader);
      if (ClearJavaException(env)) loader = nullptr;
      env->DeleteLocalRef(thread);
    }
  }
  env->DeleteLocalRef(threadClass);
  return loader;
}

}  // namespace

CJniHostLink::CJniHostLink(jobject classLoader) {
  JNIEnv* env = GetJniEnv();
  if (!env || !classLoader) return;
  jclass loaderClass = env->FindClass("java/lang/ClassLoader");
  if (ClearJavaException(env) || !loaderClass) return;
  m_loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  if (ClearJavaException(env)) m_loadClass = nullptr;
  env->DeleteLocalRef(loaderClass);
  // The loader is kept only together with a valid m_loadClass; FindHostClass tests the loader
  // alone and relies on this.
  if (m_loadClass) m_classLoader = env->NewGlobalRef(classLoader);
}

CJniHostLink::~CJniHostLink() { ReleaseReferences(); }

void CJniHostLink::ForgetLookups() {
  if (JNIEnv* env = GetJniEnv()) ForgetLookups(env);
}

void CJniHostLink::ForgetLookups(JNIEnv* env) {
  std::unordered_map<std::string, jclass> classes;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // The classes are moved out under the lock and their references deleted after it, which keeps
    // JNI calls outside the lock.
    classes.swap(m_classes);
    m_methods.clear();
  }
  for (auto& entry : classes) {
    if (entry.second) env->DeleteGlobalRef(entry.second);
  }
}

void CJniHostLink::ReleaseReferences() {
  JNIEnv* env = GetJniEnv();
  // Without an environment nothing can be deleted, so the members stay as they are.
  if (!env) return;
  ForgetLookups(env);
  if (m_classLoader) env->DeleteGlobalRef(m_classLoader);
  m_classLoader = nullptr;
  m_loadClass = nullptr;
}

int CJniHostLink::GetLookupCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_nLookups;
}

CJniHostLink::Method CJniHostLink::Resolve(JNIEnv* env, const char* className, const char* method,
                                           const char* signature) {
  // The signature is part of the key because Java overloads share a name but have different method
  // ids.
  auto key = std::make_tuple(std::string(className), std::string(method), std::string(signature));
  Method found;
  // Tells a class remembered as missing (a null entry) from one that was not looked up yet.
  bool classKnown = false;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    auto cls = m_classes.find(std::get<0>(key));
    if (cls != m_classes.end()) {
      classKnown = true;
      found.hostClass = cls->second;
      auto id = m_methods.find(key);
      if (id != m_methods.end()) {
        // The id may be null here: a method known to be missing is answered without asking the VM
        // again.
        found.id = id->second;
        return found;
      }
    }
  }
  if (!classKnown) {
    // Looked up without the lock: loading a class may run the host's code.
    jclass local = FindHostClass(env, className);
    // A local reference is valid only on this thread; the cache serves every thread and needs a
    // global one.
    jclass global = local ? static_cast<jclass>(env->NewGlobalRef(local)) : nullptr;
    if (local) env->DeleteLocalRef(local);
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_nLookups;
    // When two threads look up the same class at once, emplace keeps the first entry and the later
    // thread deletes its own reference.
    auto [at, added] = m_classes.emplace(std::get<0>(key), global);
    if (!added && global) {
      env->DeleteGlobalRef(global);  // another thread was quicker
    } else if (added && !global && !m_classLoader) {
      // FindClass answers by the calling thread's loader: not the last word.
      m_classes.erase(at);
      return found;
    }
    // Read from the map, not from global, so that a thread that lost the race uses the reference
    // that stays alive.
    found.hostClass = at->second;
  }
  if (!found.hostClass) return found;
  // This may run the class's static initialiser, which is host code and can throw, so the lock is
  // not held.
  jmethodID id = env->GetStaticMethodID(found.hostClass, method, signature);
  if (ClearJavaException(env)) id = nullptr;
  std::lock_guard<std::mutex> lock(m_lock);
  ++m_nLookups;
  // The class may have been forgotten meanwhile; the id then waits for the next lookup.
  auto cls = m_classes.find(std::get<0>(key));
  // A null id is stored as well, which is how a missing method is remembered.
  if (cls != m_classes.end() && cls->second == found.hostClass) m_methods.emplace(key, id);
  found.id = id;
  return found;
}

jclass CJniHostLink::FindHostClass(JNIEnv* env, const char* className) {
  if (m_classLoader) {
    // ClassLoader.loadClass takes the binary name: dots, not slashes.
    std::string binaryName(className);
    for (char& c : binaryName) {
      // For example, "com/tulmo/Ad" becomes "com.tulmo.Ad".
      if (c == '/') c = '.';
    }
    jstring name = NewJavaString(env, binaryName);
    if (name) {
      auto found = static_cast<jclass>(env->CallObjectMethod(m_classLoader, m_loadClass, name));
      // Checked before found is used, since the returned value means nothing after an exception.
      bool failed = ClearJavaException(env);
      env->DeleteLocalRef(name);
      if (!failed && found) return found;
    }
  }
  // Reached without a loader and also when the loader failed; FindClass takes the name with
  // slashes.
  jclass found = env->FindClass(className);
  if (ClearJavaException(env)) return nullptr;
  return found;
}

std::optional<HostResult> CJniHostLink::CallStatic(const char* className, const char* method,
                                                   const char* signature,
                                                   std::span<const HostArg> args) {
  if (!className || !method || !signature) return std::nullopt;
  HostSignature parsed = ParseHostSignature(signature);
  // A jvalue is an untyped union, so an argument of the wrong kind would be misread by the VM
  // instead of being refused.
  if (!HostArgsMatch(parsed, args)) return std::nullopt;
  JNIEnv* env = GetJniEnv();
  // An exception already pending belongs to someone else's call; no JNI
  // call is allowed until they handle it.
  if (!env || env->ExceptionCheck()) return std::nullopt;

  Method resolved = Resolve(env, className, method, signature);
  if (!resolved.hostClass || !resolved.id) return std::nullopt;
  jclass hostClass = resolved.hostClass;
  jmethodID id = resolved.id;
  LocalRefs refs(env);

  std::vector<jvalue> values(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    const HostArg& arg = args[i];
    if (const bool* b = std::get_if<bool>(&arg)) {
      values[i].z = *b ? JNI_TRUE : JNI_FALSE;
    } else if (const int32_t* n = std::get_if<int32_t>(&arg)) {
      values[i].i = static_cast<jint>(*n);
    } else if (const int64_t* l = std::get_if<int64_t>(&arg)) {
      values[i].j = static_cast<jlong>(*l);
    } else if (const std::string* text = std::get_if<std::string>(&arg)) {
      values[i].l = refs.Keep(NewJavaString(env, *text));
      // Null means the VM could not make the string. The call is dropped, and refs deletes the
      // strings made for earlier arguments.
      if (!values[i].l) return std::nullopt;
    } else {
      values[i].l = nullptr;  // a null string
    }
  }

  HostResult result;
  {
    // Open only around the host's method, so a callback arriving on this thread during it, such as
    // nativeSetTulmoAd, sees IsInsideJniHostCall as true.
    HostCallScope scope;
    switch (parsed.result) {
      case 'V':
        env->CallStaticVoidMethodA(hostClass, id, values.data());
        break;
      case 'Z':
        result = env->CallStaticBooleanMethodA(hostClass, id, values.data()) != JNI_FALSE;
        break;
      case 'I':
        result = static_cast<int32_t>(env->CallStaticIntMethodA(hostClass, id, values.data()));
        break;
      case 'J':
        result = static_cast<int64_t>(env->CallStaticLongMethodA(hostClass, id, values.data()));
        break;
      case 's': {
        auto text = static_cast<jstring>(env->CallStaticObjectMethodA(hostClass, id, values.data()));
        // The exception has to go before the text is read, because reading it takes further JNI
        // calls.
        if (ClearJavaException(env)) {
          if (text) env->DeleteLocalRef(text);
          return std::nullopt;
        }
        // A null string returned by the host becomes empty text, not a missing result.
        result = JavaStringToUtf8(env, refs.Keep(text));
        break;
      }
      default:
        return std::nullopt;
    }
  }
  // Covers the void and number cases: after an exception the value already put into result is
  // discarded.
  if (ClearJavaException(env)) return std::nullopt;
  return result;
}

HostLink* InstallJniHostLink(JavaVM* vm) {
  static std::once_flag once;
  static CJniHostLink* link = nullptr;
  // The first caller's VM is the one used; simultaneous callers wait until the link is ready.
  std::call_once(once, [vm] {
    // Must precede GetJniEnv, which finds the VM through it.
    SetJavaVM(vm);
    JNIEnv* env = GetJniEnv();
    jobject loader = env ? ContextClassLoader(env) : nullptr;
    // Lives as long as the process: the bridge may call the host until exit.
    link = new CJniHostLink(loader);
    // The link holds its own global reference, so the local one can go.
    if (loader) env->DeleteLocalRef(loader);
    SetProcessHostLink(link);
  });
  return link;
}

bool IsInsideJniHostCall() { return t_nHostCallDepth > 0; }

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  InstallJniHostLink(vm);
  return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
  // The host's classes and loader may go with the library: let go of them.
  if (auto* link = dynamic_cast<CJniHostLink*>(GetProcessHostLink())) link->ReleaseReferences();
}
