/*
 * Runs one Java VM inside the test process and gives the tests typed access to the static fields,
 * static methods and call log of the host classes in it. Env creates the VM on first use, and the
 * other helpers reach it through Env; a global test environment triggers this before the first
 * fixture is built. Class turns dotted names into cached class references, Field and Call look
 * members up by name and signature, and Check turns a Java exception into a test failure. The VM,
 * its environment pointer and the class cache are process-wide and unlocked, so the helpers belong
 * on the thread that created the VM.
 */
#include "jvm.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/android/jni_host_link.h"

extern "C" {
// Declared here only so that Create can take their addresses for RegisterNatives. C linkage makes
// the names match the exported symbols.
JNIEXPORT void JNICALL Java_com_engine_EngineActive_nativeFBFetchSuccess(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_engine_EngineActive_nativeFBInviteSuccess(JNIEnv*, jclass, jint);
JNIEXPORT void JNICALL Java_com_engine_EngineActive_nativeFBShareSuccess(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_engine_EngineActive_nativeOnVideoAdCompleted(JNIEnv*, jclass, jint);
JNIEXPORT void JNICALL Java_com_tulmo_Ad_nativeSetTulmoAd(JNIEnv*, jclass, jint, jbyteArray, jstring,
                                                          jint, jstring, jstring);
}

namespace jvm {
namespace {

// Null until the VM is created. JNI_CreateJavaVM sets it early in Create, so the Env calls made
// through Class later in Create return at once instead of starting a second creation.
JavaVM* g_vm = nullptr;
// A JNIEnv is valid only on its own thread, here the one that ran Create.
JNIEnv* g_env = nullptr;
// Global references by dotted name. They are never released, so a class stays usable across all
// tests of the run.
std::map<std::string, jclass> g_classes;

// A Java exception here is the test's own fault: report it and go on.
void Check(JNIEnv* env, const std::string& what) {
  // The exception must be cleared because few JNI functions may be called while one is pending.
  // ADD_FAILURE does not stop the caller, which is why Call and Class test for a null result
  // themselves.
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    env->ExceptionClear();
    ADD_FAILURE() << "Java exception in " << what;
  }
}

// NewStringUTF expects modified UTF-8, which equals plain ASCII for characters 1 to 127. The
// caller has to delete the returned local reference: this thread never returns to Java, so nothing
// else would free it.
jstring Ascii(JNIEnv* env, const char* text) {
  jstring s = env->NewStringUTF(text);
  Check(env, text);
  return s;
}

// The order matters: the VM first, then the host class loader, then the link, and last the native
// callbacks, whose classes are found through that loader. A failure to create the VM or to
// register the callbacks aborts the process, since no test could run.
void Create() {
  // The option below points into this string's buffer, so it has to stay alive and unchanged until
  // JNI_CreateJavaVM returns.
  std::string classPath = std::string("-Djava.class.path=") + POCKET_JNI_CLASSES;
  JavaVMOption options[] = {
      {const_cast<char*>(classPath.c_str()), nullptr},
      {const_cast<char*>("-Xcheck:jni"), nullptr},
  };
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = sizeof options / sizeof options[0];
  args.options = options;
  // An option the VM does not know makes creation fail, so a mistyped option cannot go unnoticed.
  args.ignoreUnrecognized = JNI_FALSE;
  void* env = nullptr;
  if (JNI_CreateJavaVM(&g_vm, &env, &args) != JNI_OK) {
    std::fprintf(stderr, "cannot create the Java VM\n");
    std::abort();
  }
  g_env = static_cast<JNIEnv*>(env);

  // With no Java caller on the stack, FindClass uses the system class loader, which sees the class
  // path given above. It takes slashes where Class takes dots.
  jclass log = g_env->FindClass("pocket/test/HostLog");
  Check(g_env, "FindClass HostLog");
  jmethodID use = g_env->GetStaticMethodID(log, "useHostLoader", "(Ljava/lang/String;)V");
  jstring dir = Ascii(g_env, POCKET_JNI_AD_CLASSES);
  // Has to run before the first Class call below, because HostLog.hostClass resolves names through
  // the loader set here.
  g_env->CallStaticVoidMethod(log, use, dir);
  Check(g_env, "useHostLoader");
  g_env->DeleteLocalRef(dir);
  g_env->DeleteLocalRef(log);

  // What JNI_OnLoad does when a phone loads the library.
  InstallJniHostLink(g_vm);

  // Each entry holds a method name, its signature and the function to run. The counts passed to
  // RegisterNatives, 4 here and 1 for the next table, must change along with the tables.
  JNINativeMethod engine[] = {
      {const_cast<char*>("nativeFBFetchSuccess"), const_cast<char*>("()V"),
       reinterpret_cast<void*>(&Java_com_engine_EngineActive_nativeFBFetchSuccess)},
      {const_cast<char*>("nativeFBInviteSuccess"), const_cast<char*>("(I)V"),
       reinterpret_cast<void*>(&Java_com_engine_EngineActive_nativeFBInviteSuccess)},
      {const_cast<char*>("nativeFBShareSuccess"), const_cast<char*>("()V"),
       reinterpret_cast<void*>(&Java_com_engine_EngineActive_nativeFBShareSuccess)},
      {const_cast<char*>("nativeOnVideoAdCompleted"), const_cast<char*>("(I)V"),
       reinterpret_cast<void*>(&Java_com_engine_EngineActive_nativeOnVideoAdCompleted)},
  };
  // The signature reads int, byte array, String, int, String, String, returning void. These are
  // the parameters of the C++ function after its JNIEnv and jclass.
  JNINativeMethod ad[] = {
      {const_cast<char*>("nativeSetTulmoAd"),
       const_cast<char*>("(I[BLjava/lang/String;ILjava/lang/String;Ljava/lang/String;)V"),
       reinterpret_cast<void*>(&Java_com_tulmo_Ad_nativeSetTulmoAd)},
  };
  // RegisterNatives fails unless the classes declare natives of exactly
  // these names and signatures.
  if (g_env->RegisterNatives(Class("com.engine.EngineActive"), engine, 4) != JNI_OK ||
      g_env->RegisterNatives(Class("com.tulmo.Ad"), ad, 1) != JNI_OK) {
    g_env->ExceptionDescribe();
    std::fprintf(stderr, "cannot register the native callbacks\n");
    std::abort();
  }
}

// The type is a JNI descriptor: "I" int, "J" long, "Z" boolean, "[B" byte array. It must match the
// declared Java type, or the lookup fails and Check reports the field by name.
jfieldID Field(const char* cls, const char* field, const char* type) {
  JNIEnv* env = Env();
  jfieldID id = env->GetStaticFieldID(Class(cls), field, type);
  Check(env, std::string(cls) + "." + field);
  return id;
}

// The kind must agree with the return type in the signature, because it picks both the JNI call
// and the member of the result that is filled. The caller starts and ends the argument list; it is
// read once here.
jvalue Call(char kind, const char* cls, const char* method, const char* signature, va_list args) {
  JNIEnv* env = Env();
  jvalue result{};
  jclass c = Class(cls);
  jmethodID id = env->GetStaticMethodID(c, method, signature);
  Check(env, std::string(cls) + "." + method);
  // Check has already reported the failed lookup. The zeroed result makes CallBool return false
  // and CallInt return 0.
  if (!id) return result;
  switch (kind) {
    case 'V': env->CallStaticVoidMethodV(c, id, args); break;
    case 'Z': result.z = env->CallStaticBooleanMethodV(c, id, args); break;
    case 'I': result.i = env->CallStaticIntMethodV(c, id, args); break;
  }
  Check(env, std::string(cls) + "." + method);
  return result;
}

// The VM exists before any test's fixture is made, so bridges made by
// fixtures start with the JNI link as the application does.
class VmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Env(); }
};
// Initialised before main, so the environment is registered before the tests start. GoogleTest
// owns and deletes the object; the constant exists only to make the registration happen.
const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new VmEnvironment());

}  // namespace

JNIEnv* Env() {
  if (!g_vm) Create();
  return g_env;
}

// Calls Env first so that g_vm is set even when this is the first use.
JavaVM* Vm() {
  Env();
  return g_vm;
}

// HostLog itself comes from the class path; the other classes are asked of its hostClass method. A
// class that is not found gives null and is not cached, so the next call looks again.
jclass Class(const char* name) {
  auto it = g_classes.find(name);
  if (it != g_classes.end()) return it->second;
  JNIEnv* env = Env();
  jclass log = env->FindClass("pocket/test/HostLog");
  Check(env, "FindClass HostLog");
  jmethodID find = env->GetStaticMethodID(log, "hostClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  jstring text = Ascii(env, name);
  jobject found = env->CallStaticObjectMethod(log, find, text);
  Check(env, std::string("hostClass ") + name);
  env->DeleteLocalRef(text);
  env->DeleteLocalRef(log);
  if (!found) return nullptr;
  // A local reference is tied to its thread and frame, so only a global one may go into the cache.
  auto global = static_cast<jclass>(env->NewGlobalRef(found));
  env->DeleteLocalRef(found);
  g_classes[name] = global;
  return global;
}

void SetInt(const char* cls, const char* field, int32_t value) {
  Env()->SetStaticIntField(Class(cls), Field(cls, field, "I"), value);
}

void SetLong(const char* cls, const char* field, int64_t value) {
  Env()->SetStaticLongField(Class(cls), Field(cls, field, "J"), value);
}

void SetBool(const char* cls, const char* field, bool value) {
  Env()->SetStaticBooleanField(Class(cls), Field(cls, field, "Z"), value ? JNI_TRUE : JNI_FALSE);
}

void SetString(const char* cls, const char* field, const char* utf8) {
  JNIEnv* env = Env();
  // The tests' texts here are ASCII; non-ASCII answers come from the Java
  // side's own constants (CopyString), so the game's conversion is not used
  // to check itself.
  jstring value = utf8 ? Ascii(env, utf8) : nullptr;
  env->SetStaticObjectField(Class(cls), Field(cls, field, "Ljava/lang/String;"), value);
  if (value) env->DeleteLocalRef(value);
}

// An empty vector gives a Java array of length zero, not null.
void SetStrings(const char* cls, const char* field, const std::vector<std::string>& values) {
  JNIEnv* env = Env();
  jclass stringClass = env->FindClass("java/lang/String");
  jobjectArray array = env->NewObjectArray(static_cast<jsize>(values.size()), stringClass, nullptr);
  Check(env, "NewObjectArray");
  for (size_t i = 0; i < values.size(); ++i) {
    jstring s = Ascii(env, values[i].c_str());
    env->SetObjectArrayElement(array, static_cast<jsize>(i), s);
    // The array now holds the string. Deleting the local reference inside the loop keeps their
    // number from growing with the list.
    env->DeleteLocalRef(s);
  }
  env->SetStaticObjectField(Class(cls), Field(cls, field, "[Ljava/lang/String;"), array);
  env->DeleteLocalRef(array);
  env->DeleteLocalRef(stringClass);
}

// A null pointer and an empty vector differ here: the first stores a Java null, the second an
// array of length zero.
void SetBytes(const char* cls, const char* field, const std::vector<uint8_t>* bytes) {
  JNIEnv* env = Env();
  jbyteArray array = nullptr;
  if (bytes) {
    array = env->NewByteArray(static_cast<jsize>(bytes->size()));
    Check(env, "NewByteArray");
    // Copies the bytes into the Java array. A jbyte is signed but keeps the bits, so 200 is seen
    // in Java as -56.
    env->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes->size()),
                            reinterpret_cast<const jbyte*>(bytes->data()));
  }
  env->SetStaticObjectField(Class(cls), Field(cls, field, "[B"), array);
  if (array) env->DeleteLocalRef(array);
}

void CopyString(const char* cls, const char* from, const char* to) {
  JNIEnv* env = Env();
  jobject value = env->GetStaticObjectField(Class(cls), Field(cls, from, "Ljava/lang/String;"));
  env->SetStaticObjectField(Class(cls), Field(cls, to, "Ljava/lang/String;"), value);
  if (value) env->DeleteLocalRef(value);
}

// C++ does not check the variable arguments, so their types and number must match the signature:
// "(I)V" needs exactly one int.
void CallVoid(const char* cls, const char* method, const char* signature, ...) {
  va_list args;
  va_start(args, signature);
  Call('V', cls, method, signature, args);
  va_end(args);
}

bool CallBool(const char* cls, const char* method, const char* signature, ...) {
  va_list args;
  va_start(args, signature);
  jvalue result = Call('Z', cls, method, signature, args);
  va_end(args);
  return result.z != JNI_FALSE;
}

int32_t CallInt(const char* cls, const char* method, const char* signature, ...) {
  va_list args;
  va_start(args, signature);
  jvalue result = Call('I', cls, method, signature, args);
  va_end(args);
  return result.i;
}

// HostLog.take hands over the text gathered so far, which is split at line breaks; an empty text
// gives an empty vector. The characters are copied into the stream before they are released.
std::vector<std::string> TakeLog() {
  JNIEnv* env = Env();
  jclass log = Class("pocket.test.HostLog");
  jmethodID take = env->GetStaticMethodID(log, "take", "()Ljava/lang/String;");
  auto text = static_cast<jstring>(env->CallStaticObjectMethod(log, take));
  Check(env, "HostLog.take");
  std::vector<std::string> lines;
  if (!text) return lines;
  // The log is ASCII by construction (HostLog.quote).
  const char* chars = env->GetStringUTFChars(text, nullptr);
  std::stringstream all(chars ? chars : "");
  if (chars) env->ReleaseStringUTFChars(text, chars);
  env->DeleteLocalRef(text);
  for (std::string line; std::getline(all, line);) lines.push_back(line);
  return lines;
}

// A new static field that tests write to needs a line here, or its value leaks into later tests.
// The lists become empty arrays, while the ad's picture and texts become null. TakeLog comes last
// and its result is dropped, so the next test starts with an empty log.
void ResetHost() {
  const char* ea = "com.engine.EngineActive";
  SetLong(ea, "moreGamesVersion", 0);
  SetBool(ea, "videoReady", false);
  SetBool(ea, "shareTool", false);
  SetInt(ea, "fullSceneAdShowTimes", 0);
  SetString(ea, "language", "en");
  SetString(ea, "publishPlatform", "");
  SetBool(ea, "loginGoogle", false);
  SetBool(ea, "playServices", false);
  SetString(ea, "elapsedRealtime", "0");
  SetString(ea, "networkTime", "0");
  const char* fb = "com.engine.FacebookActivity";
  SetBool(fb, "loggedIn", false);
  SetString(fb, "myName", "");
  SetString(fb, "myFaceUrl", "");
  SetString(fb, "myScore", "");
  for (const char* list : {"friendIds", "friendNames", "friendFaceUrls", "friendScores"}) {
    SetStrings(fb, list, {});
  }
  SetStrings("com.engine.TulmoKernel", "installedApps", {});
  const char* ad = "com.tulmo.Ad";
  SetBool(ad, "deliverOnRequest", false);
  SetBytes(ad, "picture", nullptr);
  SetString(ad, "imageKey", nullptr);
  SetInt(ad, "length", 0);
  SetString(ad, "packageName", nullptr);
  SetString(ad, "text", nullptr);
  SetString("pocket.test.HostLog", "throwIn", "");
  TakeLog();
}

}  // namespace jvm
