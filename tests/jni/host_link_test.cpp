// The JNI host link itself: lookups that fail, text both ways, references
// and threads.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "jvm.h"
#include "platform/android/jni_env.h"
#include "platform/android/jni_host_link.h"
#include "platform/host_link.h"
#include "platform/test_support.h"

namespace {

using Lines = std::vector<std::string>;
constexpr const char* kEngineActive = "com/engine/EngineActive";

class JniHostLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    jvm::ResetHost();
    link = GetProcessHostLink();
    ASSERT_NE(link, nullptr);
  }
  void TearDown() override { jvm::ResetHost(); }

  std::optional<HostResult> Call(const char* cls, const char* method, const char* signature,
                                 std::vector<HostArg> args = {}) {
    return link->CallStatic(cls, method, signature, args);
  }

  HostLink* link = nullptr;
};

TEST_F(JniHostLinkTest, LookupsThatFailAnswerNothingAndLeaveNoException) {
  struct Case {
    const char* what;
    const char* cls;
    const char* method;
    const char* signature;
    std::vector<HostArg> args;
  };
  const Case cases[] = {
      {"class missing", "com/engine/NoSuchActivity", "ShowAd", "()V", {}},
      {"method missing", kEngineActive, "ShowBanner", "()V", {}},
      {"same name, other signature", kEngineActive, "IsVideoADReady", "()I", {}},
      {"same name, other argument", kEngineActive, "ShowTips", "(I)V", {int32_t{1}}},
      {"an instance method", kEngineActive, "InstanceOnly", "()V", {}},
      {"arguments that do not fit the signature", kEngineActive, "ShowTips", "(Ljava/lang/String;)V",
       {int32_t{3}}},
      {"a signature the boundary does not use", kEngineActive, "ShowAd", "()[B", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Call(c.cls, c.method, c.signature, c.args).has_value());
    EXPECT_FALSE(jvm::Env()->ExceptionCheck());
    EXPECT_EQ(jvm::TakeLog(), Lines{}) << "nothing may be called";
  }
  // The link still works afterwards.
  EXPECT_TRUE(Call(kEngineActive, "ShowAd", "()V").has_value());
  EXPECT_EQ(jvm::TakeLog(), Lines{"EngineActive.ShowAd()"});
}

TEST_F(JniHostLinkTest, ResultsArriveAsTheirKinds) {
  jvm::SetBool("com.engine.EngineActive", "videoReady", true);
  jvm::SetInt("com.engine.EngineActive", "fullSceneAdShowTimes", -3);
  jvm::SetLong("com.engine.EngineActive", "moreGamesVersion", int64_t{1} << 40);
  jvm::SetString("com.engine.EngineActive", "language", nullptr);
  EXPECT_EQ(Call(kEngineActive, "ShowAd", "()V"), HostResult(std::monostate{}));
  EXPECT_EQ(Call(kEngineActive, "IsVideoADReady", "()Z"), HostResult(true));
  EXPECT_EQ(Call(kEngineActive, "FullSceneAdShowTimes", "()I"), HostResult(int32_t{-3}));
  EXPECT_EQ(Call(kEngineActive, "GetMoreGamesVersion", "()J"), HostResult(int64_t{1} << 40));
  EXPECT_EQ(Call(kEngineActive, "getCurrentLanguage", "()Ljava/lang/String;"), HostResult(std::string()))
      << "a null string arrives as empty text";
}

TEST_F(JniHostLinkTest, NonAsciiTextCrossesBothWays) {
  const std::string text = "Gr\u00fc\u00dfe \U0001F3B1 \u53f0\u7403";
  test::Released<test::PlainBridge> bridge(new test::PlainBridge());

  // To the host: each character as its UTF-16 units, the ball as a pair.
  bridge->OrraShowTips(text.c_str());
  EXPECT_EQ(jvm::TakeLog(),
            Lines{"EngineActive.ShowTips(\"Gr\\u00fc\\u00dfe \\ud83c\\udfb1 \\u53f0\\u7403\")"});

  // From the host: the Java side's own constant, so no conversion of ours
  // made the string.
  jvm::CopyString("com.engine.EngineActive", "NON_ASCII", "language");
  EXPECT_EQ(bridge->GetDeviceLanguage(), text);
  jvm::TakeLog();

  // Broken text either way becomes U+FFFD instead of reaching the VM or the
  // game as is.
  bridge->OrraShowTips("a\xff" "b\xe5\x8f" "c");
  EXPECT_EQ(jvm::TakeLog(), Lines{"EngineActive.ShowTips(\"a\\ufffdb\\ufffdc\")"});
  jvm::CopyString("com.engine.EngineActive", "BROKEN_UTF16", "language");
  EXPECT_EQ(bridge->GetDeviceLanguage(), "a\xef\xbf\xbd" "b");
}

TEST_F(JniHostLinkTest, LocalReferencesAreReleasedAfterEachCall) {
  // The test's main thread is not inside a native method, so a local
  // reference left behind by the link would keep its object alive until the
  // VM ends. The host holds the last text argument and answer weakly.
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(Call(kEngineActive, "ShowTips", "(Ljava/lang/String;)V", {std::string("tip ") + std::to_string(i)}));
    ASSERT_TRUE(Call(kEngineActive, "getCurrentLanguage", "()Ljava/lang/String;"));
  }
  EXPECT_TRUE(jvm::CallBool("pocket.test.HostLog", "textsCollected", "()Z"))
      << "a Java string the game passed or received is still referenced";
}

TEST_F(JniHostLinkTest, AnEngineThreadIsAttachedForItsCallsAndDetachedWhenItEnds) {
  int before = jvm::CallInt("pocket.test.HostLog", "liveThreads", "()I");
  std::optional<HostResult> fromThread;
  std::thread engineThread([&] {
    fromThread = GetProcessHostLink()->CallStatic(kEngineActive, "ShowLink", "(Ljava/lang/String;)V",
                                                  std::vector<HostArg>{std::string("https://a.b/")});
    // The host's classes are reached through the host's class loader.
    GetProcessHostLink()->CallStatic("com/tulmo/Ad", "ClickJniAd", "(I)V", std::vector<HostArg>{int32_t{2}});
  });
  engineThread.join();
  EXPECT_TRUE(fromThread.has_value());
  EXPECT_EQ(jvm::TakeLog(), (Lines{"EngineActive.ShowLink(\"https://a.b/\")", "Ad.ClickJniAd(2)"}));
  jclass log = jvm::Class("pocket.test.HostLog");
  jfieldID lastThread = jvm::Env()->GetStaticFieldID(log, "lastThread", "Ljava/lang/String;");
  auto name = static_cast<jstring>(jvm::Env()->GetStaticObjectField(log, lastThread));
  EXPECT_EQ(JavaStringToUtf8(jvm::Env(), name), "pocketorder-native");
  jvm::Env()->DeleteLocalRef(name);
  EXPECT_EQ(jvm::CallInt("pocket.test.HostLog", "liveThreads", "()I"), before)
      << "the engine's thread is still attached after it ended";
}

TEST_F(JniHostLinkTest, WithoutTheHostsClassLoaderItsOwnClassesAreMissing) {
  // com.tulmo.Ad is only visible through the host's loader; a link without
  // it finds the class path's classes and takes the default for the rest.
  CJniHostLink bare;
  test::Released<test::PlainBridge> bridge(new test::PlainBridge());
  bridge->SetHostLink(&bare);
  bridge->ClickTulmoAd(3);
  bridge->OrraShowMoreGame();
  EXPECT_EQ(jvm::TakeLog(), Lines{"EngineActive.ShowMoreGames()"});
  EXPECT_FALSE(jvm::Env()->ExceptionCheck());

  bridge->SetHostLink(GetProcessHostLink());
  bridge->ClickTulmoAd(3);
  EXPECT_EQ(jvm::TakeLog(), Lines{"Ad.ClickJniAd(3)"});
}

// How often the host's class loader was asked for a class (binary name).
int LoadsOf(const char* binaryName) {
  JNIEnv* env = jvm::Env();
  jstring name = env->NewStringUTF(binaryName);
  int loads = jvm::CallInt("pocket.test.HostLog", "loadsOf", "(Ljava/lang/String;)I", name);
  env->DeleteLocalRef(name);
  return loads;
}

TEST_F(JniHostLinkTest, ClassesAndMethodsAreLookedUpOnceAndKeptUntilForgotten) {
  JNIEnv* env = jvm::Env();
  jclass log = jvm::Class("pocket.test.HostLog");
  jmethodID getLoader = env->GetStaticMethodID(log, "hostLoader", "()Ljava/lang/ClassLoader;");
  jobject loader = env->CallStaticObjectMethod(log, getLoader);
  ASSERT_FALSE(env->ExceptionCheck());
  ASSERT_NE(loader, nullptr);
  CJniHostLink own(loader);
  env->DeleteLocalRef(loader);
  auto call = [&own](const char* cls, const char* method, const char* signature, std::vector<HostArg> args = {}) {
    return own.CallStatic(cls, method, signature, args);
  };

  const int adLoads = LoadsOf("com.tulmo.Ad");
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(call("com/tulmo/Ad", "ClickJniAd", "(I)V", {int32_t{i}}));
  EXPECT_EQ(jvm::TakeLog().size(), 20u) << "every call reaches the host";
  EXPECT_EQ(LoadsOf("com.tulmo.Ad"), adLoads + 1) << "the class is loaded through the host's loader once";
  EXPECT_EQ(own.GetLookupCount(), 2) << "one class, one method";

  // Another method of the same class: only the method is looked up. A
  // method the host lacks is looked up once and stays missing.
  EXPECT_TRUE(call("com/tulmo/Ad", "PostJniAdShowMsg", "(I)V", {int32_t{1}}));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(call("com/tulmo/Ad", "NoSuchMethod", "()V"));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(call("com/engine/NoSuchActivity", "ShowAd", "()V"));
  EXPECT_EQ(own.GetLookupCount(), 5);
  EXPECT_FALSE(env->ExceptionCheck());

  // From another thread the same ids serve.
  std::thread other([&] { EXPECT_TRUE(call("com/tulmo/Ad", "ClickJniAd", "(I)V", {int32_t{7}})); });
  other.join();
  EXPECT_EQ(own.GetLookupCount(), 5);
  EXPECT_EQ(jvm::TakeLog(), (Lines{"Ad.PostJniAdShowMsg(1)", "Ad.ClickJniAd(7)"}));

  // Forgotten (as on unloading), they are looked up again when next used.
  own.ForgetLookups();
  EXPECT_TRUE(call("com/tulmo/Ad", "ClickJniAd", "(I)V", {int32_t{8}}));
  EXPECT_EQ(LoadsOf("com.tulmo.Ad"), adLoads + 2);
  EXPECT_EQ(own.GetLookupCount(), 7);

  // Without the host's loader only the class path's classes are left.
  own.ReleaseReferences();
  EXPECT_FALSE(call("com/tulmo/Ad", "ClickJniAd", "(I)V", {int32_t{9}}));
  EXPECT_TRUE(call(kEngineActive, "ShowAd", "()V"));
  EXPECT_EQ(jvm::TakeLog(), (Lines{"Ad.ClickJniAd(8)", "EngineActive.ShowAd()"}));
}

TEST(Utf16Test, ConversionsAgreeOnEveryKindOfCharacter) {
  struct Case {
    const char* what;
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"ASCII", "pool", u"pool"},
      {"two bytes", "\u00e9", u"\u00e9"},
      {"three bytes", "\u53f0", u"\u53f0"},
      {"four bytes", "\U0001F3B1", u"\U0001F3B1"},
      {"empty", "", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
  }
  // Broken input reads as U+FFFD; only this direction is checked.
  const Case broken[] = {
      {"a stray continuation byte", "a\x80z", u"a\uFFFDz"},
      {"a cut-off sequence at the end", "a\xe5\x8f", u"a\uFFFD"},
      {"an overlong slash", "\xc0\xaf", u"\uFFFD\uFFFD"},
      {"an encoded surrogate", "\xed\xa0\x80", u"\uFFFD"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD"},
  };
  for (const Case& c : broken) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
  }
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xef\xbf\xbd") << "a lone low surrogate";
}

}  // namespace
