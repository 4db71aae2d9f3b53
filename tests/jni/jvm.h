#pragma once
// One Java VM for the whole test process, created on first use with the
// test host classes on its class path (com.tulmo.Ad only through the host
// class loader) and -Xcheck:jni on. The game's JNI link is installed over it
// and the native callbacks are registered on the host classes, pointing at
// the exported functions the phone's host would call.

#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

namespace jvm {

// The VM's environment for the test's main thread (creating the VM first).
JNIEnv* Env();
JavaVM* Vm();

// A host class by its dotted name ("com.engine.EngineActive"), through the
// host class loader; a global reference kept for the run.
jclass Class(const char* name);

// Static fields of the host classes.
void SetInt(const char* cls, const char* field, int32_t value);
void SetLong(const char* cls, const char* field, int64_t value);
void SetBool(const char* cls, const char* field, bool value);
// Null text sets null.
void SetString(const char* cls, const char* field, const char* utf8);
void SetStrings(const char* cls, const char* field, const std::vector<std::string>& values);
// A null vector pointer sets null.
void SetBytes(const char* cls, const char* field, const std::vector<uint8_t>* bytes);
// Copies one static String field to another inside the VM (no conversion).
void CopyString(const char* cls, const char* from, const char* to);

// Calls a static void method of a host class; a Java exception fails the
// test and is cleared.
void CallVoid(const char* cls, const char* method, const char* signature, ...);
bool CallBool(const char* cls, const char* method, const char* signature, ...);
int32_t CallInt(const char* cls, const char* method, const char* signature, ...);

// The host calls recorded since the last Take, one per line.
std::vector<std::string> TakeLog();

// The host's fields back to their start values, the log emptied.
void ResetHost();

}  // namespace jvm
