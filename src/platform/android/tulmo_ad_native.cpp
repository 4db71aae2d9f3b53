// The host's delivery of one cross-promotion entry.
//
// The host is expected to deliver inside the game's own "SetJniAd" request,
// on the engine's thread, and the game reads the entry as soon as that
// request returns; such a delivery is stored at once. A delivery from any
// other thread, or outside a request, is copied and stored on the engine's
// next frame (host_callbacks.h).

#include <jni.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "platform/android/jni_env.h"
#include "platform/android/jni_host_link.h"
#include "platform/host_callbacks.h"
#include "platform/tulmo_ad.h"

namespace {

struct TulmoAdDelivery {
  int32_t id = 0;
  std::vector<uint8_t> picture;  // at most the delivered array
  int32_t declaredLength = 0;
  std::string imageKey;
  std::string package;
  std::string text;

  void Store() const {
    SetTulmoAd(id, picture, declaredLength, imageKey.c_str(), package.c_str(), text.c_str());
  }
};

// The first `declaredLength` bytes of the array, never more than it holds; a
// null array holds none.
std::vector<uint8_t> CopyPicture(JNIEnv* env, jbyteArray picture, jint declaredLength) {
  if (!picture || declaredLength <= 0) return {};
  jsize delivered = env->GetArrayLength(picture);
  jsize count = std::min<jsize>(delivered, declaredLength);
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<jsize>(count, 0)));
  if (!bytes.empty()) {
    env->GetByteArrayRegion(picture, 0, count, reinterpret_cast<jbyte*>(bytes.data()));
    if (ClearJavaException(env)) return {};
  }
  return bytes;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_tulmo_Ad_nativeSetTulmoAd(JNIEnv* env, jclass, jint id,
                                                          jbyteArray picture, jstring imageKey,
                                                          jint length, jstring package,
                                                          jstring text) {
  ENG_LOG_INFO("Native Download Cfg Finish!");
  TulmoAdDelivery delivery;
  delivery.id = static_cast<int32_t>(id);
  delivery.picture = CopyPicture(env, picture, length);
  delivery.declaredLength = static_cast<int32_t>(length);
  delivery.imageKey = JavaStringToUtf8(env, imageKey);
  delivery.package = JavaStringToUtf8(env, package);
  delivery.text = JavaStringToUtf8(env, text);

  if (IsInsideJniHostCall()) {
    delivery.Store();
    return;
  }
  QueueHostCallback([delivery = std::move(delivery)] { delivery.Store(); });
}

}  // extern "C"
