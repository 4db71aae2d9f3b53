/*
 * Connects the engine's application events and the platform's callbacks to the game kernel. Launch
 * builds the view, scene, kernel and screen manager in that order, since each later step uses an
 * earlier one. The reward and clock operations fetch the profile's data manager through Data() and
 * pass it to the functions in app_rules, doing nothing while there is none.
 */
#include "app/game_application.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "core/app_rules.h"
#include "core/game_kernel.h"
#include "data/data_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/director.h"
#include "engine/platform/view.h"
#include "engine/scene/scene.h"
#include "formats/package_scramble.h"
#include "gui/gui_manager.h"
#include "table/world_layer.h"

namespace {

// Callers must test the result, because platform callbacks can come when no kernel exists.
CDataManager* Data() { return g_pGameKernel ? g_pGameKernel->GetDataManager() : nullptr; }

}  // namespace

GameApplication::GameApplication() {
  // Every package read from here on arrives descrambled.
  InstallPackageDescrambler();
}

GameApplication::~GameApplication() {
  // The kernel goes first, so that the audio engine is still running while the game objects are
  // destroyed.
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
  // The smaller ratio lets a 960x640 layout fit both ways: a 1920x1080 view gives 2.0 and 1.6875,
  // so the rate is 1.6875.
  gViewRate = std::min(view.width / 960.f, view.height / 640.f);
  director.SetAnimationInterval(1.0 / 60.0);
  // The table's moving pocket items draw from this generator.
  srand48(static_cast<long>(std::time(nullptr)));
  StartupGetNetwrokTime();
  eng::Scene* scene = eng::Scene::Create();
  director.RunWithScene(scene);
  auto* kernel = new CGameKernel();
  g_pGameKernel = kernel;
  // Initialize creates the data manager, so it comes before the screen manager is built.
  kernel->Initialize();
  // The scene owns the screen manager; it adds itself to the scene.
  kernel->SetGuiManager(new CGuiManager(scene, CGuiWorldLayer::MakeScreen));
  return true;
}

void GameApplication::ApplicationDidEnterBackground() {
  eng::Director::Instance().StopAnimation();
  eng::GetAudioEngine().PauseMusic();
}

void GameApplication::ApplicationWillEnterForeground() {
  eng::Director::Instance().StartAnimation();
  CDataManager* data = Data();
  // Going to the background pauses the music whatever the switch says, so the switch has to be
  // checked here before resuming.
  if (g_pGameKernel && data && !data->GetUserData().musicMuted) eng::GetAudioEngine().ResumeMusic();
  // Whatever the player did away from the game (a login, say) shows now.
  NoteHostEvent();
  // The player may be coming back from installing the promoted app, so the reward is tested on
  // each return.
  TestTulmoAdInstallReward();
}

void GameApplication::SycnMachineTime() {
  if (CDataManager* data = Data()) AppSycnMachineTime(*data, PlatformGetMachineRealTime());
}

void GameApplication::OnVideoADCompleted() {
  if (CDataManager* data = Data()) AppOnVideoADCompleted(*data, *this);
}

void GameApplication::OnFacebookFetchSuccess() {
  if (CDataManager* data = Data()) AppOnFacebookFetchSuccess(*data);
}

void GameApplication::TestTulmoAdInstallReward() {
  if (CDataManager* data = Data()) AppTestTulmoAdInstallReward(*data, *this);
}

bool GameApplication::IsInMyInstallRewardAppList(const char* package) {
  CDataManager* data = Data();
  // Without a profile the answer is false, as for a package that was not paid for.
  return data && AppIsInMyInstallRewardAppList(*data, package);
}
