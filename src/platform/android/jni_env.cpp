/*
 * Gives native threads their JNI environment and carries text between the game's UTF-8 and the
 * VM's UTF-16. SetJavaVM has to run before the other calls are of use, since GetJniEnv reads the
 * one process-wide VM pointer and answers null without it. A thread attached here leaves a note in
 * its thread-local t_attachment, whose destructor undoes the attachment. The Java string functions
 * go through the two converters and leave no exception pending.
 */
#include "platform/android/jni_env.h"

#include <atomic>
#include <vector>

namespace {

std::atomic<JavaVM*> g_pJavaVM{nullptr};

// Detaches a thread that GetJniEnv attached, when the thread ends.
struct ThreadAttachment {
  // Null unless GetJniEnv attached this thread itself, so the destructor leaves threads that came
  // from Java alone.
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local ThreadAttachment t_attachment;

constexpr char32_t kReplacement = 0xFFFD;

// Picks the length by range: U+20AC is below 0x10000 and becomes E2 82 AC. Surrogates are not
// checked here; Utf16ToUtf8 has replaced them before.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

void SetJavaVM(JavaVM* vm) { g_pJavaVM.store(vm); }

JavaVM* GetJavaVM() { return g_pJavaVM.load(); }

JNIEnv* GetJniEnv() {
  JavaVM* vm = GetJavaVM();
  if (!vm) return nullptr;
  void* env = nullptr;
  jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
  if (state == JNI_OK) return static_cast<JNIEnv*>(env);
  // Any state but "detached", such as an unsupported version, cannot be cured by attaching.
  if (state != JNI_EDETACHED) return nullptr;
  JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("pocketorder-native"), nullptr};
  JNIEnv* attached = nullptr;
#ifdef __ANDROID__
  // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**.
  jint result = vm->AttachCurrentThread(&attached, &args);
#else
  jint result = vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), &args);
#endif
  if (result != JNI_OK) return nullptr;
  t_attachment.vm = vm;
  return attached;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
  out.reserve(utf8.size());
  size_t i = 0;
  const size_t n = utf8.size();
  auto byte = [&](size_t k) { return static_cast<unsigned char>(utf8[k]); };
  while (i < n) {
    unsigned char lead = byte(i);
    char32_t c = kReplacement;
    size_t length = 1;
    if (lead < 0x80) {
      c = lead;
    } else {
      size_t need = 0;
      char32_t min = 0;
      // min is the smallest value that needs this length, so an overlong form like E0 80 80 is
      // rejected below. Leads outside these ranges keep need at 0 and are replaced alone.
      if (lead >= 0xC2 && lead <= 0xDF) { need = 1; c = lead & 0x1F; min = 0x80; }
      else if (lead >= 0xE0 && lead <= 0xEF) { need = 2; c = lead & 0x0F; min = 0x800; }
      else if (lead >= 0xF0 && lead <= 0xF4) { need = 3; c = lead & 0x07; min = 0x10000; }
      size_t k = 1;
      for (; need && k <= need && i + k < n && (byte(i + k) & 0xC0) == 0x80; ++k) {
        c = (c << 6) | (byte(i + k) & 0x3F);
      }
      if (need && k == need + 1 && c >= min && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) {
        length = k;
      } else {
        // A broken sequence: one replacement for the lead and the
        // continuation bytes read with it.
        c = kReplacement;
        // For E2 82 41, k stops at 2: one U+FFFD stands for E2 82 and the next round reads 41 as
        // "A".
        length = need ? k : 1;
      }
    }
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += length;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

bool ClearJavaException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

jstring NewJavaString(JNIEnv* env, std::string_view utf8) {
  std::u16string text = Utf8ToUtf16(utf8);
  static_assert(sizeof(jchar) == sizeof(char16_t));
  // The length is passed explicitly, so zero characters inside the text survive.
  jstring made = env->NewString(reinterpret_cast<const jchar*>(text.data()),
                                static_cast<jsize>(text.size()));
  if (ClearJavaException(env)) return nullptr;
  return made;
}

std::string JavaStringToUtf8(JNIEnv* env, jstring text) {
  if (!text) return {};
  jsize length = env->GetStringLength(text);
  std::u16string units(static_cast<size_t>(length), u'\0');
  if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
  if (ClearJavaException(env)) return {};
  return Utf16ToUtf8(units);
}
