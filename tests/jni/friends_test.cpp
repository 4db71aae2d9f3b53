// The friend lists filled from the host's Facebook side, through the VM.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jvm.h"
#include "platform/host_callbacks.h"
#include "platform/test_support.h"

namespace {

constexpr const char* kFB = "com.engine.FacebookActivity";

class JniFriendsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    jvm::ResetHost();
    RunHostCallbacks();
  }
  void TearDown() override { jvm::ResetHost(); }

  // Flattens each record to "id name picture score" in list order, so one comparison covers both
  // content and ranking. The player's own record has an empty id and shows as "(me)"; an empty
  // score leaves a space at the end of the line.
  std::vector<std::string> Ranking() const {
    std::vector<std::string> out;
    for (const _stSNSFriend& f : bridge->GetInstallFriends()) {
      out.push_back((f.id.empty() ? "(me)" : f.id) + " " + f.name + " " + f.pictureUrl + " " + f.score);
    }
    return out;
  }

  test::Released<test::PlainBridge> bridge{new test::PlainBridge()};
};

TEST_F(JniFriendsTest, FetchedFriendsAreRankedByScoreEmptyCountingZero) {
  jvm::SetBool(kFB, "loggedIn", true);
  EXPECT_EQ(bridge->GetInstallFriendByIdx(0), nullptr) << "logged in, nothing fetched yet";
  jvm::SetBool(kFB, "loggedIn", false);
  EXPECT_EQ(bridge->GetInstallFriendByIdx(0), nullptr) << "not logged in, no simulated friends";

  jvm::SetString(kFB, "myName", "Me");
  jvm::SetString(kFB, "myFaceUrl", "http://pic/me");
  jvm::SetString(kFB, "myScore", "");
  // The four lists run in parallel: index 0 of each describes f1 and index 1 describes f2.
  jvm::SetStrings(kFB, "friendIds", {"f1", "f2"});
  jvm::SetStrings(kFB, "friendNames", {"Ann", "Bo"});
  jvm::SetStrings(kFB, "friendFaceUrls", {"http://pic/1", "http://pic/2"});
  jvm::SetStrings(kFB, "friendScores", {"120", "75"});
  // The host reports the fetch from a thread of its own.
  jvm::CallVoid("com.engine.EngineActive", "fireCallbacksFromThread", "(II)V", 0, 0);
  // The list is read before the queue runs, to show that the report alone changes nothing.
  EXPECT_TRUE(bridge->GetInstallFriends().empty()) << "rebuilt before the engine's frame";
  RunHostCallbacks();

  // Own record (empty score) first as fetched, then 120 and 75.
  EXPECT_EQ(Ranking(), (std::vector<std::string>{"f1 Ann http://pic/1 120", "f2 Bo http://pic/2 75",
                                                 "(me) Me http://pic/me "}));
  EXPECT_EQ(bridge->GetMyFriendRecord().name, "Me");
  EXPECT_EQ(bridge->bestScore, 0) << "an empty own score is no new best";

  // The list is only answered by index while logged in, so the flag has to be set before these
  // lookups.
  jvm::SetBool(kFB, "loggedIn", true);
  ASSERT_NE(bridge->GetInstallFriendByIdx(0), nullptr);
  EXPECT_EQ(bridge->GetInstallFriendByIdx(0)->name, "Ann");
  // Three records are held, f1, f2 and the player, so index 3 is the first one past the end.
  EXPECT_EQ(bridge->GetInstallFriendByIdx(3), nullptr);
  jvm::SetBool(kFB, "loggedIn", false);
  EXPECT_EQ(bridge->GetInstallFriendByIdx(0), nullptr) << "logged out: the simulated list";
}

TEST_F(JniFriendsTest, AnOwnScoreAboveTheLocalBestIsKept) {
  jvm::SetString(kFB, "myScore", "300");
  jvm::SetStrings(kFB, "friendIds", {"f1"});
  jvm::SetStrings(kFB, "friendScores", {"99999999999"});
  // Has to be set before the fetch, which compares the host's 300 with it and raises the best
  // score from 120 to 300.
  bridge->bestScore = 120;
  // Called directly on the test's own thread and not through the host, so no queue has to run
  // before the results are checked.
  bridge->OnFacebookFetchSuccess();
  EXPECT_EQ(bridge->bestScore, 300);
  // One record for f1 and one for the player, although the host's list names only f1.
  ASSERT_EQ(bridge->GetInstallFriends().size(), 2u);
  EXPECT_EQ(bridge->GetInstallFriends()[0].id, "f1")
      << "a score beyond 32 bits ranks highest instead of wrapping round";
}

}  // namespace
