#pragma once
// The Java VM the game library runs in, and the JNI environment of the
// calling thread.
//
// The VM is recorded once (JNI_OnLoad on a phone, the test harness on a
// desktop JVM). A thread the VM does not know yet (the engine's own threads)
// is attached on its first JNI use and detached when it ends; threads that
// came from Java are left as they are.
//
// Text crosses the boundary as UTF-16 (NewString / GetStringRegion), never
// as the VM's modified UTF-8, so that characters outside the BMP and
// invalid bytes from the game cannot upset the VM's checks.

#include <jni.h>

#include <string>
#include <string_view>

void SetJavaVM(JavaVM* vm);
JavaVM* GetJavaVM();

// The calling thread's environment, attaching the thread when needed; null
// without a VM or when attaching fails.
JNIEnv* GetJniEnv();

// A new local java.lang.String of UTF-8 text; bytes that are not UTF-8 become
// U+FFFD. Null (with any exception cleared) when the VM cannot make it.
jstring NewJavaString(JNIEnv* env, std::string_view utf8);
// The UTF-8 text of a Java string; a null string gives empty text, unpaired
// surrogates give U+FFFD.
std::string JavaStringToUtf8(JNIEnv* env, jstring text);

// The conversions themselves, for the boundary's tests.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Clears a pending exception; true when there was one.
bool ClearJavaException(JNIEnv* env);
