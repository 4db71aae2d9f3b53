// The host's calls into the game through the registered native methods:
// queued wherever they arrive, run on the engine's thread at its next frame.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "jvm.h"
#include "platform/host_callbacks.h"
#include "platform/test_support.h"

namespace {

// Counts each kind of callback and notes the thread it ran on, so a test can check both how often
// and where the game was called.
class RecordingBridge : public test::PlainBridge {
 public:
  void OnFacebookFetchSuccess() override { Note(fetches); }
  void OnFacebookInviteSuccess(int32_t count) override { Note(invites, count); }
  void OnFacebookSharedSuccess() override { Note(shares); }
  void OnVideoADCompleted() override { Note(videos); }

  int fetches = 0, invites = 0, shares = 0, videos = 0;
  std::vector<std::thread::id> threads;

 private:
  // An invite adds the reported count and not 1, while threads gains one entry per call whatever
  // the amount.
  void Note(int& counter, int by = 1) {
    counter += by;
    threads.push_back(std::this_thread::get_id());
  }
};

class JniCallbacksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    jvm::ResetHost();
    RunHostCallbacks();  // nothing left from elsewhere
  }
  // Runs before the fixture's members are destroyed, so callbacks still queued are delivered while
  // the bridge exists.
  void TearDown() override { RunHostCallbacks(); }

  test::Released<RecordingBridge> bridge{new RecordingBridge()};
};

TEST_F(JniCallbacksTest, CallbacksWaitForTheEngineThreadWhereverTheyArrive) {
  struct Case {
    const char* what;
    const char* method;
  };
  for (Case c : {Case{"the host's main thread", "fireCallbacks"},
                 Case{"a thread of the host's own", "fireCallbacksFromThread"}}) {
    SCOPED_TRACE(c.what);
    // Both cases share one bridge, so the first case's counts would otherwise add to the second's.
    bridge->fetches = bridge->invites = bridge->shares = bridge->videos = 0;
    bridge->threads.clear();
    jvm::CallVoid("com.engine.EngineActive", c.method, "(II)V", 3, 1);
    EXPECT_EQ(bridge->invites, 0) << "ran before the engine's frame";
    RunHostCallbacks();
    EXPECT_EQ(bridge->fetches, 1);
    EXPECT_EQ(bridge->invites, 3);
    EXPECT_EQ(bridge->shares, 1);
    EXPECT_EQ(bridge->videos, 1);
    // An empty list would pass this loop unnoticed; the counts checked above prove that the
    // callbacks did run.
    for (std::thread::id id : bridge->threads) EXPECT_EQ(id, std::this_thread::get_id());
  }
}

TEST_F(JniCallbacksTest, OnlyAVideoResultOfOnePays) {
  // Values on both sides of 1, so a check for "not zero" or "positive" would not be enough.
  for (int result : {0, -1, 2}) {
    jvm::CallVoid("com.engine.EngineActive", "nativeOnVideoAdCompleted", "(I)V", result);
  }
  // The queue has to run before the count is checked, or a wrongly accepted result would still be
  // waiting unseen.
  RunHostCallbacks();
  EXPECT_EQ(bridge->videos, 0);
  // Both results are queued before one run, which must deliver each of them and not merge them.
  jvm::CallVoid("com.engine.EngineActive", "nativeOnVideoAdCompleted", "(I)V", 1);
  jvm::CallVoid("com.engine.EngineActive", "nativeOnVideoAdCompleted", "(I)V", 1);
  RunHostCallbacks();
  EXPECT_EQ(bridge->videos, 2) << "once per call";
}

}  // namespace
