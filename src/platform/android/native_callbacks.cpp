// The host application's calls into the game. They may arrive on any host
// thread, so each one only queues its work for the engine's next frame
// (host_callbacks.h).

#include <jni.h>

#include "platform/host_callbacks.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_engine_EngineActive_nativeFBFetchSuccess(JNIEnv*, jclass) {
  QueueFacebookFetchSuccess();
}

JNIEXPORT void JNICALL Java_com_engine_EngineActive_nativeFBInviteSuccess(JNIEnv*, jclass,
                                                                          jint count) {
  QueueFacebookInviteSuccess(static_cast<int>(count));
}

JNIEXPORT void JNICALL Java_com_engine_EngineActive_nativeFBShareSuccess(JNIEnv*, jclass) {
  QueueFacebookSharedSuccess();
}

JNIEXPORT void JNICALL Java_com_engine_EngineActive_nativeOnVideoAdCompleted(JNIEnv*, jclass,
                                                                             jint result) {
  QueueVideoAdCompleted(static_cast<int>(result));
}

}  // extern "C"
