// The host's calls into the game, through the exported JNI entry points when
// the JDK's jni.h is available (otherwise through what they forward to).

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "data/data_manager.h"
#include "platform/host_callbacks.h"
#include "platform/scripted_host.h"
#include "platform/test_support.h"

#ifdef POCKET_HAVE_JNI
#include <jni.h>

extern "C" {
// Declared here so that the tests can call the entry points directly. With C linkage the linker
// does not compare parameters, so these must be kept in step with the definitions by hand.
JNIEXPORT void JNICALL Java_com_engine_EngineActive_nativeFBFetchSuccess(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_engine_EngineActive_nativeFBInviteSuccess(JNIEnv*, jclass, jint);
JNIEXPORT void JNICALL Java_com_engine_EngineActive_nativeFBShareSuccess(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_engine_EngineActive_nativeOnVideoAdCompleted(JNIEnv*, jclass, jint);
}

namespace {
// Null stands in for the environment and class, which works only while the entry points leave both
// untouched.
void HostFetch() { Java_com_engine_EngineActive_nativeFBFetchSuccess(nullptr, nullptr); }
void HostInvite(int n) { Java_com_engine_EngineActive_nativeFBInviteSuccess(nullptr, nullptr, n); }
void HostShare() { Java_com_engine_EngineActive_nativeFBShareSuccess(nullptr, nullptr); }
void HostVideo(int r) { Java_com_engine_EngineActive_nativeOnVideoAdCompleted(nullptr, nullptr, r); }
}  // namespace
#else
namespace {
// The same four helper names as in the JNI branch, so the tests below compile unchanged either
// way.
void HostFetch() { QueueFacebookFetchSuccess(); }
void HostInvite(int n) { QueueFacebookInviteSuccess(n); }
void HostShare() { QueueFacebookSharedSuccess(); }
void HostVideo(int r) { QueueVideoAdCompleted(r); }
}  // namespace
#endif

namespace {

// Records invites and shares instead of acting on them; fetches and completed videos keep
// AppBridge's behaviour and change the real user data.
class RecordingBridge : public test::AppBridge {
 public:
  using AppBridge::AppBridge;
  void OnFacebookInviteSuccess(int32_t count) override {
    invites += count;
    threadOfLastCall = std::this_thread::get_id();
  }
  void OnFacebookSharedSuccess() override {
    ++shares;
    threadOfLastCall = std::this_thread::get_id();
  }
  int invites = 0;
  int shares = 0;
  std::thread::id threadOfLastCall;
};

class NativeCallbacksTest : public ::testing::Test {
 protected:
  NativeCallbacksTest() {
    RunHostCallbacks();  // nothing left over from elsewhere
    bridge->SetHostLink(&host);
    // 7000 seconds in milliseconds, the value later expected in lastVideoRewardTime.
    host.SetMachineTimeMs(7000 * 1000);
  }
  // The destructor body runs before the members are destroyed, so callbacks still queued find a
  // live bridge and data.
  ~NativeCallbacksTest() override { RunHostCallbacks(); }

  // Order matters: members are destroyed in reverse, so the bridge is released before the data and
  // host it points to.
  test::FileScope files;
  CScriptedHost host;
  std::unique_ptr<CDataManager> data = std::make_unique<CDataManager>();
  test::Released<RecordingBridge> bridge{new RecordingBridge(data.get())};
};

TEST_F(NativeCallbacksTest, VideoCompletedPaysOnlyForResultOne) {
  _stUserData& u = data->GetUserData();
  HostVideo(0);
  HostVideo(-1);
  HostVideo(2);
  RunHostCallbacks();
  EXPECT_EQ(u.coins, 0) << "any result but 1 pays nothing";

  HostVideo(1);
  EXPECT_EQ(u.coins, 0) << "queued until the engine's next frame";
  RunHostCallbacks();
  EXPECT_EQ(u.coins, 500);
  EXPECT_EQ(u.lastVideoRewardTime, 7000u);

  HostVideo(1);
  HostVideo(1);
  RunHostCallbacks();
  // Two completions queued for the same frame are not merged: 500 + 2 * 500 = 1500.
  EXPECT_EQ(u.coins, 1500) << "once per call";
  RunHostCallbacks();
  EXPECT_EQ(u.coins, 1500);
}

TEST_F(NativeCallbacksTest, FacebookCallbacksReachTheBridge) {
  HostFetch();
  HostInvite(3);
  HostShare();
  RunHostCallbacks();
  EXPECT_EQ(data->GetUserData().lives, 15u) << "the application's friends bonus";
  EXPECT_EQ(bridge->invites, 3);
  EXPECT_EQ(bridge->shares, 1);
}

TEST_F(NativeCallbacksTest, CallsFromAHostThreadRunOnTheEngineThread) {
  std::thread hostThread([] {
    for (int i = 0; i < 100; ++i) HostInvite(1);
    HostShare();
  });
  hostThread.join();
  // The host thread has already finished, so a count of zero proves that it only queued the calls.
  EXPECT_EQ(bridge->invites, 0);
  RunHostCallbacks();
  EXPECT_EQ(bridge->invites, 100);
  // The share was queued last, so this is the thread that ran the final callback.
  EXPECT_EQ(bridge->threadOfLastCall, std::this_thread::get_id());
}

TEST_F(NativeCallbacksTest, ACallQueuedFromACallbackWaitsForTheNextFrame) {
  // The outer callback queues the share while the queue is being run. That run handles only what
  // was waiting when it began, so a callback that requeues itself cannot keep a frame from ending.
  QueueHostCallback([] { HostShare(); });
  RunHostCallbacks();
  EXPECT_EQ(bridge->shares, 0);
  RunHostCallbacks();
  EXPECT_EQ(bridge->shares, 1);
}

// A plain TEST, because the fixture would create a bridge. The assertion on gMain also requires
// that bridges from earlier tests have been released.
TEST(NativeCallbacksNoBridgeTest, NothingHappensWithoutABridge) {
  RunHostCallbacks();
  ASSERT_EQ(gMain, nullptr);
  HostVideo(1);
  HostFetch();
  RunHostCallbacks();  // must not crash
}

}  // namespace
