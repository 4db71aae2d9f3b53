/*
 * Runs the rules for regenerating lives, video rewards, the friends bonus and install rewards
 * against a real data manager, with a scripted host standing in for the platform. A test sets
 * profile fields in memory, sets the host clock or its answers where the rule needs them, and
 * calls the rule. It then compares the live profile and, in many tests, the bytes written to
 * user.dat. Checking both catches a rule that changes memory but forgets to save.
 */
#include "core/app_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "data/data_manager.h"
#include "platform/scripted_host.h"
#include "platform/test_support.h"

namespace {

constexpr uint32_t T = 50000;  // machine seconds somewhere in a run

class AppRulesTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, not the order written here, so data has to
  // stay declared above bridge for data.get() to be valid.
  AppRulesTest() : data(std::make_unique<CDataManager>()), bridge(new test::AppBridge(data.get())) {
    bridge->SetHostLink(&host);
  }

  // The profile as the file holds it now (empty when there is no file).
  std::string SavedFile() const { return files.ReadWritable("user.dat"); }
  _stUserData SavedProfile() const {
    // Starting from a new player keeps every byte defined when the file is missing or shorter than
    // the struct, since the copy below takes just the bytes that exist. A missing file therefore
    // reads as a new profile, so a test that expects no save looks at SavedFile() instead.
    _stUserData u = _stUserData::NewPlayer();
    std::string bytes = SavedFile();
    std::memcpy(&u, bytes.data(), std::min(bytes.size(), sizeof u));
    return u;
  }
  _stUserData& user() { return data->GetUserData(); }
  // Widened before multiplying: in 32 bits the milliseconds would wrap from 4,294,968 seconds on.
  void SetNow(uint32_t seconds) { host.SetMachineTimeMs(uint64_t{seconds} * 1000); }

  // Destruction runs from the bottom up, so the bridge goes before the data manager and host it
  // points to, and the file scope goes last.
  test::FileScope files;
  CScriptedHost host;
  std::unique_ptr<CDataManager> data;
  test::Released<test::AppBridge> bridge;
};

// Each credited period adds a life and moves nextLifeTime on by 300. From T the clock is 700
// ahead, then 400, then 100, which is no longer above 300, so two lives are added and T + 600
// stays pending for the frame update.
TEST_F(AppRulesTest, SyncCreditsPeriodsThatEndedMoreThan300SecondsAgo) {
  user().lives = 2;
  user().nextLifeTime = T;
  SetNow(T + 700);
  AppSycnMachineTime(*data, T + 700);
  EXPECT_EQ(user().lives, 4u);
  EXPECT_EQ(user().nextLifeTime, T + 600);
  EXPECT_EQ(SavedProfile().lives, 4u) << "a regenerating profile is saved";

  // The next frame update gives the fifth life and stops regeneration.
  data->Update(1.f / 60);
  EXPECT_EQ(user().lives, 5u);
  EXPECT_EQ(user().nextLifeTime, 0u);
  EXPECT_EQ(user().lastFrameTime, T + 700);
}

TEST_F(AppRulesTest, SyncTreatsAFarFutureLifeAsAClockSetBack) {
  struct Case {
    const char* name;
    uint32_t lives;
    uint32_t expectLives;
  } cases[] = {{"few lives become full", 2, 5}, {"extra lives are kept", 8, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    user().lives = c.lives;
    // One second more than a full period, which an unchanged clock could not produce. The pending
    // life is dropped, lives are raised to 5 unless already higher, and the video time is cleared
    // too.
    user().nextLifeTime = T + 301;
    user().lastVideoRewardTime = T - 10;
    AppSycnMachineTime(*data, T);
    EXPECT_EQ(user().lives, c.expectLives);
    EXPECT_EQ(user().nextLifeTime, 0u);
    EXPECT_EQ(user().lastVideoRewardTime, 0u);
    EXPECT_EQ(SavedProfile().nextLifeTime, 0u);
  }

  // Exactly 300 s ahead is an ordinary pending life.
  user().lives = 3;
  user().nextLifeTime = T + 300;
  AppSycnMachineTime(*data, T);
  EXPECT_EQ(user().lives, 3u);
  EXPECT_EQ(user().nextLifeTime, T + 300);
}

// Above the full count of 5 the overdue time earns nothing, and nextLifeTime stays as it was even
// though 5000 seconds have passed.
TEST_F(AppRulesTest, SyncWithSevenLivesOnlySaves) {
  user().lives = 7;
  user().nextLifeTime = T;
  AppSycnMachineTime(*data, T + 5000);
  EXPECT_EQ(user().lives, 7u);
  EXPECT_EQ(user().nextLifeTime, T);
  EXPECT_EQ(SavedProfile().lives, 7u) << "the pending profile is written";
}

TEST_F(AppRulesTest, SyncWithoutPendingLifeTouchesNothing) {
  user().lives = 3;
  user().nextLifeTime = 0;
  AppSycnMachineTime(*data, T);
  EXPECT_EQ(user().lives, 3u);
  EXPECT_TRUE(SavedFile().empty()) << "nothing pending: no save";
}

// Reading the time changes the profile: from T the clock is ahead by 1000, 700 and 400, giving
// three lives, and the remaining 100 leaves T + 900 pending.
TEST_F(AppRulesTest, SyncRunsOnEveryMachineTimeReadThroughTheBridge) {
  user().lives = 1;
  user().nextLifeTime = T;
  SetNow(T + 1000);
  EXPECT_EQ(bridge->GetMachineTime(), T + 1000);
  EXPECT_EQ(user().lives, 4u) << "lives due at T, T+300 and T+600 are credited";
  EXPECT_EQ(user().nextLifeTime, T + 900);
}

// videoRewardIsLives picks the payment. Lives staying at 7 after the second call shows that a coin
// reward leaves them alone.
TEST_F(AppRulesTest, VideoRewardPaysLivesOrCoinsAndStampsTheTime) {
  SetNow(T);
  user().videoRewardIsLives = 1;
  AppOnVideoADCompleted(*data, *bridge);
  EXPECT_EQ(user().lives, 7u);
  EXPECT_EQ(user().coins, 0);
  EXPECT_EQ(user().lastVideoRewardTime, T);
  EXPECT_EQ(SavedProfile().lives, 7u);

  user().videoRewardIsLives = 0;
  SetNow(T + 10);
  AppOnVideoADCompleted(*data, *bridge);
  EXPECT_EQ(user().lives, 7u);
  EXPECT_EQ(user().coins, 500);
  EXPECT_EQ(user().lastVideoRewardTime, T + 10);
  EXPECT_EQ(SavedProfile().coins, 500);
}

TEST_F(AppRulesTest, FriendsBonusIsPaidOnce) {
  AppOnFacebookFetchSuccess(*data);
  EXPECT_EQ(user().lives, 15u);
  EXPECT_EQ(user().friendsBonusTaken, 1);
  EXPECT_EQ(SavedProfile().lives, 15u);
  AppOnFacebookFetchSuccess(*data);
  EXPECT_EQ(user().lives, 15u) << "a second fetch pays nothing";
}

TEST_F(AppRulesTest, InstallRewardPaysOncePerInstalledPackage) {
  bool installed = false;
  // The handler captures the flag by reference, so setting it later changes the host's answer
  // without installing a new handler.
  host.SetHandler(kHostTulmoKernel, "HasApp", "(Ljava/lang/String;)Z",
                  [&installed](std::span<const HostArg>) { return HostResult(installed); });
  ProfileTextSet(user().pendingInstallApp, "com.example.other");

  AppTestTulmoAdInstallReward(*data, *bridge);
  EXPECT_EQ(user().coins, 0) << "not installed yet";
  EXPECT_TRUE(ProfileTextEquals(user().pendingInstallApp, "com.example.other"));
  ASSERT_EQ(host.CallsTo("HasApp").size(), 1u);
  EXPECT_EQ(host.CallsTo("HasApp")[0].args[0], HostArg(std::string("com.example.other")));

  installed = true;
  AppTestTulmoAdInstallReward(*data, *bridge);
  EXPECT_EQ(user().coins, 1000);
  EXPECT_TRUE(ProfileTextIsEmpty(user().pendingInstallApp));
  EXPECT_TRUE(ProfileTextEquals(user().installRewardApps[0], "com.example.other"));
  EXPECT_TRUE(AppIsInMyInstallRewardAppList(*data, "com.example.other"));
  EXPECT_EQ(SavedProfile().coins, 1000);

  AppTestTulmoAdInstallReward(*data, *bridge);
  EXPECT_EQ(user().coins, 1000) << "nothing pending any more";
}

// With every slot taken the new package cannot be recorded, yet the coins are paid and the pending
// name is cleared, so the same install is not paid again on the next call.
TEST_F(AppRulesTest, InstallRewardWithAFullListStillPays) {
  host.SetAnswer(kHostTulmoKernel, "HasApp", "(Ljava/lang/String;)Z", HostResult(true));
  for (ProfileText& slot : user().installRewardApps) ProfileTextSet(slot, "com.example.old");
  ProfileTextSet(user().pendingInstallApp, "com.example.new");
  AppTestTulmoAdInstallReward(*data, *bridge);
  EXPECT_EQ(user().coins, 1000);
  EXPECT_FALSE(AppIsInMyInstallRewardAppList(*data, "com.example.new")) << "not recorded";
  EXPECT_TRUE(ProfileTextIsEmpty(user().pendingInstallApp));
}

TEST_F(AppRulesTest, InstallRewardListComparesWithinTheField) {
  // A slot of 64 letters without a terminator, as a foreign file may hold.
  std::memset(user().installRewardApps[3], 'a', kProfileTextSize);
  EXPECT_TRUE(AppIsInMyInstallRewardAppList(*data, std::string(64, 'a').c_str()));
  // The 65-letter name agrees with the slot in all 64 stored bytes, so a comparison that merely
  // stopped at the field's end would accept it. The 63-letter name is a prefix and must fail as
  // well.
  EXPECT_FALSE(AppIsInMyInstallRewardAppList(*data, std::string(65, 'a').c_str()));
  EXPECT_FALSE(AppIsInMyInstallRewardAppList(*data, std::string(63, 'a').c_str()));
  EXPECT_FALSE(AppIsInMyInstallRewardAppList(*data, nullptr));
  EXPECT_FALSE(AppIsInMyInstallRewardAppList(*data, "")) << "empty slots never match";
}

}  // namespace
