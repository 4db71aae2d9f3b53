// A "user.dat" of any content and length, read as the game reads it at
// start-up, then what the data manager and the application's rules do with
// its fields: cue attributes through the upgrade levels, ownership by the
// current cue, the daily reward of its day, stars of every level, the lives
// timer and its clock repair, the install-reward list and a save.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/app_rules.h"
#include "data/data_manager.h"
#include "engine/files/file_utils.h"
#include "fuzz_support.h"
#include "gui/gui_upgrade_layer.h"

namespace {

std::string g_profile;

// Small tables of the package's shape, so that lookups find rows.
const char* const kConfig =
    "key,aimScale,aimBase,foulPenalty,basePower,maxPower,day1,day2,day3,day4,day5,day6,day7\n"
    "1,1,60,20,450,700,1,200,2,300,3,500,1000\n";
const char* const kCues =
    "id,power,cue,time,aim,reward,unlockChapter,price,alwaysOwned\n1,50,0,0,0,0,0,0,1\n2,60,0,5,5,5,0,500,0\n";
const char* const kUpgrades = "level,power,cue,time,aim,reward,price\n1,5,1,5,5,10,300\n2,10,2,10,10,20,600\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceEngineLog();
  const std::filesystem::path root = fuzz::MakeScratchFolder("profile");
  std::filesystem::create_directories(root / "Rez/cfg");
  for (const auto& [name, text] : {std::pair{"config.csv", kConfig}, {"cue.csv", kCues}, {"upgrade.csv", kUpgrades}}) {
    std::ofstream(root / "Rez/cfg" / name) << text;
  }
  eng::FileUtils& files = eng::FileUtils::Instance();
  files.SetPackageRoot(root.string());
  files.SetSearchPaths({});
  files.SetReadFilter(nullptr);
  files.SetWritablePath(fuzz::MakeScratchFolder("profile-data"));
  g_profile = files.GetWritablePath() + "user.dat";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(g_profile.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  auto manager = std::make_unique<CDataManager>();
  manager->LoadConfigData();
  manager->LoadCueData();
  manager->LoadUpgradeData();
  manager->LoadUserData();
  const _stUserData& user = manager->GetUserData();
  for (int a = 0; a < CAT_COUNT; ++a) (void)manager->GetCATAttr(a);
  (void)manager->IsCueOwned(user.currentCue);
  (void)manager->GetDayReward(user.dayRewardIndex);
  for (uint32_t level = 0; level <= kUserLevelCount; ++level) (void)manager->GetLevelStar(level);
  (void)CGuiUpgradeLayer::GetCurrentChapter(*manager);
  (void)manager->GetNextLifeTimeSec();
  AppIsInMyInstallRewardAppList(*manager, ProfileTextGet(user.pendingInstallApp).c_str());
  for (const ProfileText& slot : user.installRewardApps) (void)ProfileTextLength(slot);
  AppSycnMachineTime(*manager, 1700000000u);
  AppSycnMachineTime(*manager, 0u);
  manager->OnLoseLife();
  manager->Update(1.f / 60.f);
  manager->SaveUserDataIfChanged();
  return 0;
}
