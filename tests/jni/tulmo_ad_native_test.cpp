// The host's delivery of cross-promotion entries through
// Java_com_tulmo_Ad_nativeSetTulmoAd, registered on the test com.tulmo.Ad.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/render/image.h"
#include "engine/render/sprite_frame_cache.h"
#include "jvm.h"
#include "platform/host_callbacks.h"
#include "platform/test_support.h"
#include "platform/tulmo_ad.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Dotted for the jvm helpers; the host link in AskHost takes the same class with slashes.
constexpr const char* kAd = "com.tulmo.Ad";

// The ad store is one object for the whole process and the host's fields are static, so both are
// cleaned before and after each test.
class TulmoAdNativeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    jvm::ResetHost();
    // Waiting deliveries are run before the store is cleared. In the other order, a delivery left
    // by an earlier test would put its entry into the freshly emptied store.
    RunHostCallbacks();
    store.Clear();
  }
  void TearDown() override {
    RunHostCallbacks();
    store.Clear();
    jvm::ResetHost();
    // Lets go of engine objects that the test left in the autorelease pool, so they do not pile up
    // across tests.
    eng::AutoreleasePool::Instance().Drain();
  }

  // The entry the host holds, ready to deliver.
  static void HostHolds(const Bytes* picture, int32_t length, const char* key, const char* package,
                        const char* text) {
    // The length is set apart from the picture so that a test can declare a size that does not fit
    // the array.
    jvm::SetBytes(kAd, "picture", picture);
    jvm::SetInt(kAd, "length", length);
    jvm::SetString(kAd, "imageKey", key);
    jvm::SetString(kAd, "packageName", package);
    jvm::SetString(kAd, "text", text);
  }

  // The game asks for entry `id` as GetTulmoAd does; the host answers inside.
  static void AskHost(int32_t id) {
    // Makes the host deliver from inside SetJniAd, so the entry is already stored when the call
    // returns. ASSERT_TRUE leaves only this helper on failure, not the test that called it.
    jvm::SetBool(kAd, "deliverOnRequest", true);
    std::vector<HostArg> args{id};
    ASSERT_TRUE(GetProcessHostLink()->CallStatic("com/tulmo/Ad", "SetJniAd", "(I)V", args));
  }

  CTulmoAd& store = *CTulmoAd::shareTulmoAd();
};

// The number of bytes kept is the declared length held between 0 and the array's size. With four
// bytes, a declared 2^30 keeps all 4, 2 keeps {1, 2}, and -5 keeps none; without an array, a
// declared 16 also keeps none.
TEST_F(TulmoAdNativeTest, NoMoreThanTheDeliveredArrayIsCopiedWhateverTheDeclaredLength) {
  const Bytes four = {1, 2, 3, 4};
  struct Case {
    const char* what;
    const Bytes* array;
    int32_t declared;
    Bytes kept;
  };
  const Case cases[] = {
      {"declared as long as the array", &four, 4, four},
      {"declared above the array", &four, 1 << 30, four},
      {"declared below the array", &four, 2, {1, 2}},
      {"declared zero", &four, 0, {}},
      {"declared negative", &four, -5, {}},
      {"no array", nullptr, 16, {}},
  };
  // Each case uses a new id, so the texts found under it cannot be left over from an earlier case.
  int32_t id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostHolds(c.array, c.declared, "promo.png", "com.example.promo", "third");
    AskHost(id);
    ASSERT_TRUE(store.HasPicture()) << "a delivery inside the request is stored before it returns";
    EXPECT_EQ(store.GetPicture(), c.kept);
    ASSERT_NE(store.getImageKey(id), nullptr);
    EXPECT_EQ(*store.getImageKey(id), "promo.png");
    EXPECT_EQ(*store.getPacket(id), "com.example.promo");
    EXPECT_EQ(*store.getText(id), "third");
    ++id;
  }
}

// A null return from the getters means that no entry is stored for the id. A null Java text must
// therefore still give a pointer, to an empty string.
TEST_F(TulmoAdNativeTest, NullTextsArriveEmpty) {
  const Bytes two = {9, 8};
  HostHolds(&two, 2, nullptr, nullptr, nullptr);
  AskHost(6);
  ASSERT_NE(store.getImageKey(6), nullptr);
  ASSERT_NE(store.getPacket(6), nullptr);
  ASSERT_NE(store.getText(6), nullptr);
  EXPECT_EQ(*store.getImageKey(6), "");
  EXPECT_EQ(*store.getPacket(6), "");
  EXPECT_EQ(*store.getText(6), "");
}

// Delivers once on the test's own thread and once through deliverFromThread, both outside a
// request. Either way the entry must stay queued until RunHostCallbacks runs.
TEST_F(TulmoAdNativeTest, ADeliveryOutsideARequestWaitsForTheEngineThread) {
  const Bytes three = {5, 6, 7};
  HostHolds(&three, 3, "late.png", "com.example.late", "");
  for (const char* how : {"deliver", "deliverFromThread"}) {
    SCOPED_TRACE(how);
    // Removes the entry of the first round, which would otherwise make the null check of the
    // second round fail.
    store.Clear();
    jvm::CallVoid(kAd, how, "(I)V", 4);
    EXPECT_EQ(store.getImageKey(4), nullptr) << "stored off the engine's frame";
    RunHostCallbacks();
    ASSERT_NE(store.getImageKey(4), nullptr);
    EXPECT_EQ(*store.getImageKey(4), "late.png");
    EXPECT_EQ(store.GetPicture(), three);
  }
}

// Follows a picture from the host's bytes through GetTulmoAd to a sprite frame. The 8 by 6 size of
// the source image identifies the frame at the end.
TEST_F(TulmoAdNativeTest, ADeliveredPictureBecomesTheOfferedEntrysFrame) {
  eng::Image image(8, 6, eng::Color4B(200, 40, 40, 255));
  Bytes png;
  ASSERT_TRUE(eng::EncodePng(image, png));
  // The declared length is 100 more than the PNG has, so the copy must stop at the array's end.
  // The text is split before "e" because a hex escape takes in all the hex digits that follow it.
  HostHolds(&png, static_cast<int32_t>(png.size()) + 100, "jni_promo_frame", "com.example.pool",
            "Gr\xc3\xbc\xc3\x9f" "e");
  jvm::SetBool(kAd, "deliverOnRequest", true);
  // The offered package is not in this list, so HasApp answers false for it and the entry can be
  // offered.
  jvm::SetStrings("com.engine.TulmoKernel", "installedApps", {"com.example.other"});

  test::Released<test::PlainBridge> bridge(new test::PlainBridge());
  // Starts at -1 so that the 1 checked below must have been written by GetTulmoAd.
  int32_t id = -1;
  std::string key, package, text;
  ASSERT_TRUE(bridge->GetTulmoAd(id, key, package, text));
  EXPECT_EQ(id, 1);
  EXPECT_EQ(key, "jni_promo_frame");
  EXPECT_EQ(package, "com.example.pool");
  eng::SpriteFrame* frame = eng::SpriteFrameCache::Instance().GetSpriteFrameByName(key);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetOriginalSize().width, 8.f);
  EXPECT_EQ(frame->GetOriginalSize().height, 6.f);
  EXPECT_EQ(text, "Gr\xc3\xbc\xc3\x9f" "e");
  std::vector<std::string> log = jvm::TakeLog();
  // Only the first two lines are fixed: the entry is requested, then its package is looked up
  // among the installed apps. Further host calls may follow.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "Ad.SetJniAd(1)");
  EXPECT_EQ(log[1], "TulmoKernel.HasApp(\"com.example.pool\")");
  // The frame cache outlives the test, so the frame is taken out by its key.
  eng::SpriteFrameCache::Instance().RemoveSpriteFrameByName(key);
}

}  // namespace
