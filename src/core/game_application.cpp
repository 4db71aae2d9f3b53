/*
 * Runs the application's life cycle and carries out the platform's reward and clock operations
 * directly on the player profile. Launch creates the scene first and hands it to the kernel's
 * Initialize. From then on each operation gets the profile through Data(), returns early if there
 * is none, changes the record in place and saves it.
 */
#include "core/game_application.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "core/game_kernel.h"
#include "core/package_scramble.h"
#include "data/data_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/director.h"
#include "engine/platform/view.h"
#include "engine/scene/scene.h"

namespace {

// One life's regeneration period, also used as the tolerance when the saved timer is compared with
// the clock.
constexpr uint32_t kLifeSeconds = 300;

// Null while no kernel exists, which each caller has to allow for.
CDataManager* Data() { return g_pGameKernel ? g_pGameKernel->GetDataManager() : nullptr; }

}  // namespace

GameApplication::GameApplication() {
  // Every package read from here on arrives descrambled.
  InstallPackageDescrambler();
}

GameApplication::~GameApplication() {
  // The global is cleared after the delete so that Data() cannot reach a destroyed kernel.
  if (g_pGameKernel) {
    delete g_pGameKernel;
    g_pGameKernel = nullptr;
  }
  eng::GetAudioEngine().End();
}

void GameApplication::InitGLContextAttrs() {
  eng::Application::SetGLContextAttrs({8, 8, 8, 8, 24, 8});
}

bool GameApplication::ApplicationDidFinishLaunching() {
  eng::Director& director = eng::Director::Instance();
  if (!director.GetView()) director.SetView(eng::View::Create("My Game"));
  eng::Size view = director.GetViewSize();
  // Taking the smaller ratio keeps a 960x640 layout inside the view: 1280x720 gives 1.333 and
  // 1.125, so 1.125 is used.
  gViewRate = std::min(view.width / 960.f, view.height / 640.f);
  director.SetAnimationInterval(1.0 / 60.0);
  // The table's moving pocket items draw from this generator.
  srand48(static_cast<long>(std::time(nullptr)));
  StartupGetNetwrokTime();
  eng::Scene* scene = eng::Scene::Create();
  director.RunWithScene(scene);
  auto* kernel = new CGameKernel();
  g_pGameKernel = kernel;
  kernel->Initialize(scene);
  return true;
}

void GameApplication::ApplicationDidEnterBackground() {
  eng::Director::Instance().StopAnimation();
  eng::GetAudioEngine().PauseMusic();
}

void GameApplication::ApplicationWillEnterForeground() {
  eng::Director::Instance().StartAnimation();
  CDataManager* data = Data();
  // The pause on entering the background ignores the switch, so a muted player's music must be
  // kept from resuming here.
  if (g_pGameKernel && data && !data->GetUserData().musicMuted) eng::GetAudioEngine().ResumeMusic();
  TestTulmoAdInstallReward();
}

void GameApplication::SycnMachineTime() {
  CDataManager* data = Data();
  if (!data) return;
  _stUserData& user = data->GetUserData();
  uint32_t now = PlatformGetMachineRealTime();
  // A timer this far ahead cannot come from normal waiting, so the clock must have moved back.
  // Lives are raised to 5 but a larger number is kept, and the video time is cleared because it
  // came from the same clock.
  if (user.nextLifeTime > now + kLifeSeconds) {
    if (user.lives <= 4) user.lives = 5;
    user.nextLifeTime = 0;
    user.lastVideoRewardTime = 0;
    data->SaveUserData();
    return;
  }
  if (user.nextLifeTime == 0) return;
  // With 2 lives, a timer of 1000 and a clock of 1700, the first pass gives 3 lives and 1300, the
  // second 4 lives and 1600. The loop then stops, as 1700 is below 1900.
  while (now >= user.nextLifeTime + kLifeSeconds && user.lives <= 4) {
    ++user.lives;
    // Reaching 5 lives stops regeneration, and 0 marks that no timer is running.
    user.nextLifeTime = user.lives > 4 ? 0 : user.nextLifeTime + kLifeSeconds;
  }
  // Rewritten on every clock read while a life regenerates; unchanged bytes
  // are not written again.
  data->SaveUserDataIfChanged();
}

void GameApplication::OnVideoADCompleted() {
  CDataManager* data = Data();
  if (!data) return;
  _stUserData& user = data->GetUserData();
  if (user.videoRewardIsLives) {
    user.lives += 2;
  } else {
    user.coins += 500;
  }
  user.lastVideoRewardTime = GetMachineTime();
  data->SaveUserData();
}

void GameApplication::OnFacebookFetchSuccess() {
  CDataManager* data = Data();
  if (!data) return;
  _stUserData& user = data->GetUserData();
  if (user.friendsBonusTaken) return;
  // Set before the save, so the bonus and the mark that it was taken are stored together.
  user.friendsBonusTaken = 1;
  user.lives += 10;
  data->SaveUserData();
}

void GameApplication::TestTulmoAdInstallReward() {
  CDataManager* data = Data();
  if (!data) return;
  _stUserData& user = data->GetUserData();
  if (ProfileTextIsEmpty(user.pendingInstallApp)) return;
  std::string pending = ProfileTextGet(user.pendingInstallApp);
  // Until the app is found, the pending entry stays, and the next return to the foreground tests
  // it again.
  if (!HasApp(pending.c_str())) return;
  user.coins += 1000;
  for (ProfileText& slot : user.installRewardApps) {
    if (ProfileTextIsEmpty(slot)) {
      ProfileTextSet(slot, pending.c_str());
      // One free slot is enough; going on would write the package into every empty slot.
      break;
    }
  }
  // Clearing the entry ends the claim, so later calls return at the first check.
  ProfileTextClear(user.pendingInstallApp);
  data->SaveUserData();
}

bool GameApplication::IsInMyInstallRewardAppList(const char* package) {
  CDataManager* data = Data();
  // An empty name is refused first, since unused slots are empty as well and could match it.
  if (!package || !*package || !data) return false;
  for (const ProfileText& slot : data->GetUserData().installRewardApps) {
    if (ProfileTextEquals(slot, package)) return true;
  }
  return false;
}
