/*
 * Steps the start-up loading of CDataManager one Process call at a time and checks what each call
 * sets off. The hooks append to one shared list, so the order of sheets and audio can be compared
 * as a single sequence. Three calls finish the loading; the first also reads the tables and the
 * profile, so a test must put its files in place before it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/data_manager.h"
#include "platform/scripted_host.h"
#include "platform/test_support.h"

namespace {

class LoadingTest : public ::testing::Test {
 protected:
  LoadingTest() {
    bridge->SetHostLink(&host);
    data->SetLoadingHooks({
        [this](const std::string& plist) { events.push_back("sheet " + plist); },
        [this] { events.push_back("audio"); },
    });
  }

  test::FileScope files;
  CScriptedHost host;
  std::unique_ptr<CDataManager> data = std::make_unique<CDataManager>();
  // Takes the raw manager pointer, so data has to be declared above it.
  test::Released<test::AppBridge> bridge{new test::AppBridge(data.get())};
  std::vector<std::string> events;
};

TEST_F(LoadingTest, ThreeFramesWithTheirPercentages) {
  files.Package("Rez/cfg/cue.csv", "1,50,0,0,0,0,0,0,1\n");
  files.Package("Rez/cfg/config.csv", "1,1,60,20,450,700\n");
  // The value drops from 50 to 33.3 with the first step; from there it is finished steps divided
  // by three.
  EXPECT_FLOAT_EQ(data->GetLoadingPercent(), 50.f) << "before the first step";
  EXPECT_FALSE(data->IsInitialized());

  data->Process();
  EXPECT_TRUE(data->IsInitialized());
  EXPECT_FALSE(data->IsLoaded());
  EXPECT_NEAR(data->GetLoadingPercent(), 100.f / 3, 1e-4);
  EXPECT_EQ(events, (std::vector<std::string>{"sheet Rez/ui/Tex002.plist"}));
  EXPECT_EQ(data->GetCueAmount(), 1u) << "the tables are read in the first step";
  EXPECT_FLOAT_EQ(data->GetConfig().maxPower, 700.f);
  EXPECT_EQ(bridge->installRewardChecks, 1);

  data->Process();
  EXPECT_NEAR(data->GetLoadingPercent(), 200.f / 3, 1e-4);
  EXPECT_FALSE(data->IsLoaded());

  data->Process();
  EXPECT_FLOAT_EQ(data->GetLoadingPercent(), 100.f);
  EXPECT_TRUE(data->IsLoaded());
  EXPECT_EQ(events, (std::vector<std::string>{"sheet Rez/ui/Tex002.plist", "sheet Rez/ui/Tex003.plist",
                                              "sheet Rez/ui/Tex004.plist", "audio"}));

  data->Process();
  EXPECT_EQ(events.size(), 4u) << "nothing more once loaded";
  EXPECT_EQ(bridge->installRewardChecks, 1);
}

TEST_F(LoadingTest, TheInstallRewardCheckSeesTheProfileFromTheFile) {
  _stUserData saved = _stUserData::NewPlayer();
  saved.coins = 70;
  ProfileTextSet(saved.pendingInstallApp, "com.example.promoted");
  files.Writable("user.dat", std::string(reinterpret_cast<const char*>(&saved), sizeof saved));
  host.SetAnswer(kHostTulmoKernel, "HasApp", "(Ljava/lang/String;)Z", HostResult(true));

  // The host reports the pending app as installed, so 70 + 1000 = 1070 coins. If the check ran
  // before the profile was read, it would find no pending app.
  data->Process();
  EXPECT_EQ(data->GetUserData().coins, 1070);
  EXPECT_TRUE(ProfileTextIsEmpty(data->GetUserData().pendingInstallApp));
}

}  // namespace
