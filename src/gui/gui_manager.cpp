/*
 * Holds one screen per slot and switches between them by visibility alone, so a screen once built
 * stays a child of this layer. Only the loading screen exists at first; when loading is done it
 * calls Initialize, which builds the others and opens the menu. Full screens are switched through
 * ShowOnly, while the day reward, video and native ad dialogs are shown on top of what is there. A
 * level normally starts through WillStartGame, the title bar and then StartGame.
 */
#include "gui/gui_manager.h"

#include <utility>

#include "core/audio_manager.h"
#include "core/game_kernel.h"
#include "data/data_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/scene/scene.h"
#include "gui/gui_day_reward_layer.h"
#include "gui/gui_loading_layer.h"
#include "gui/gui_menu.h"
#include "gui/gui_native_ad_layer.h"
#include "gui/gui_reward_layer.h"
#include "gui/gui_stage_layer.h"
#include "gui/gui_title_layer.h"
#include "gui/gui_upgrade_layer.h"
#include "gui/gui_video_layer.h"
#include "platform/platform_bridge.h"

// A value of 0 or more makes Initialize go straight into that level; -1 stays in the menu.
int CGuiManager::s_nStartLevel = -1;

namespace {

// Indexed by _eScreen, so the order must follow that enum; a higher value is drawn above a lower
// one.
constexpr int kScreenZ[SCREEN_COUNT] = {0, 1, 2, 4, 5, 6, 7, 9, 10, 11};

CDataManager* Data() { return g_pGameKernel ? g_pGameKernel->GetDataManager() : nullptr; }

}  // namespace

// The maker is only stored here; Initialize calls it once loading is done.
CGuiManager::CGuiManager(eng::Scene* scene, TableScreenMaker makeTable) : m_makeTable(std::move(makeTable)) {
  PreInitialize(scene);
}

int CGuiManager::PreInitialize(eng::Scene* scene) {
  SetKeyReleased([this](eng::KeyCode key) { onKeyReleased(key); });
  // Without a scene nothing takes over the reference, so the Release below must not be reached.
  if (!scene) return 0;
  scene->AddChild(this);
  // The scene's reference is the only one from here on.
  Release();
  m_pLoadingLayer = CGuiLoadingLayer::Create();
  AddScreen(SCREEN_LOADING, m_pLoadingLayer);
  ScheduleUpdate();
  return 1;
}

void CGuiManager::AddScreen(_eScreen slot, eng::Node* screen) {
  // A screen that could not be made leaves its slot null, which is why each use of a slot tests it
  // first.
  if (!screen) return;
  m_apScreens[slot] = screen;
  AddChild(screen, kScreenZ[slot]);
}

void CGuiManager::Update(float dt) {
  // The kernel gets its frame step from here, whichever screen is visible.
  if (g_pGameKernel) g_pGameKernel->Process(dt);
}

void CGuiManager::OnExit() {
  eng::Layer::OnExit();
  // This is the shared engine, so taking this layer off the scene ends the sound of every screen.
  eng::GetAudioEngine().End();
}

void CGuiManager::Initialize() {
  if (m_makeTable) {
    _stTableScreen table = m_makeTable();
    // StartGame calls this later to begin a level; without a maker it stays empty and the world
    // slot stays null.
    m_startGame = std::move(table.startGame);
    AddScreen(SCREEN_WORLD, table.node);
  }
  AddScreen(SCREEN_STAGE, CGuiStageLayer::Create());
  AddScreen(SCREEN_MENU, CGuiMenu::Create());
  AddScreen(SCREEN_REWARD, CGuiRewardLayer::Create());
  AddScreen(SCREEN_UPGRADE, CGuiUpgradeLayer::Create());
  AddScreen(SCREEN_TITLE, CGuiTitleLayer::Create());
  AddScreen(SCREEN_DAY_REWARD, CGuiDayRewardLayer::Create());
  AddScreen(SCREEN_NATIVE_AD, CGuiNativeAdLayer::Create());
  AddScreen(SCREEN_VIDEO, CGuiVideoLayer::Create());
  m_bBuilt = true;

  for (int slot = 0; slot < SCREEN_COUNT; ++slot) {
    // The loading screen is hidden here for good, as ShowOnly leaves its slot alone.
    if (m_apScreens[slot] && slot != SCREEN_MENU) m_apScreens[slot]->SetVisible(false);
  }
  if (m_apScreens[SCREEN_MENU]) m_apScreens[SCREEN_MENU]->SetVisible(true);
  if (gMain) gMain->OrraShowFullScreenAD(true);

  // Calls StartGame directly, so the title bar's life-spending step is bypassed.
  if (s_nStartLevel >= 0) StartGame(static_cast<uint32_t>(s_nStartLevel));
}

bool CGuiManager::IsShown(_eScreen screen) const {
  return m_apScreens[screen] && m_apScreens[screen]->IsVisible();
}

void CGuiManager::ShowOnly(std::initializer_list<_eScreen> screens) {
  // Everything is hidden before the listed screens are shown, so a listed screen that was already
  // visible still gets SetVisible(true) anew, after a SetVisible(false).
  for (int slot = 0; slot < SCREEN_COUNT; ++slot) {
    if (slot != SCREEN_LOADING && m_apScreens[slot]) m_apScreens[slot]->SetVisible(false);
  }
  for (_eScreen screen : screens) {
    if (m_apScreens[screen]) m_apScreens[screen]->SetVisible(true);
  }
}

void CGuiManager::ShowStageLayer() {
  ShowOnly({SCREEN_STAGE, SCREEN_TITLE});
  CDataManager* data = Data();
  uint32_t t = gMain ? gMain->GetNetworkTime() : 0;
  // Whole days are compared, not 24 hours elapsed: times 86399 and 86400 lie one second apart but
  // on days 0 and 1, so the gift is offered. A time of 0 never offers it.
  if (data && t != 0 && t / 86400 != data->GetUserData().dayRewardTime / 86400) {
    if (m_apScreens[SCREEN_DAY_REWARD]) m_apScreens[SCREEN_DAY_REWARD]->SetVisible(true);
  }
  if (gMain) gMain->OrraShowAdBanner(false);
}

bool CGuiManager::IsStartingLevel() const {
  const CGuiTitleLayer* title = GetTitleLayer();
  // Without a title bar WillStartGame starts the level at once, so no start can be pending.
  return title && title->IsStarting();
}

void CGuiManager::ShowUpgradelayer() {
  if (IsStartingLevel()) return;
  ShowOnly({SCREEN_UPGRADE, SCREEN_TITLE});
}

void CGuiManager::ShowRewardLayer() {
  if (IsStartingLevel()) return;
  ShowOnly({SCREEN_REWARD, SCREEN_TITLE});
}

void CGuiManager::ShowVideoLayer() {
  if (IsStartingLevel()) return;
  // Shown without ShowOnly, so the screen beneath stays visible.
  if (m_apScreens[SCREEN_VIDEO]) m_apScreens[SCREEN_VIDEO]->SetVisible(true);
}

void CGuiManager::ShowNativeADLayer() {
  if (IsStartingLevel()) return;
  if (m_apScreens[SCREEN_NATIVE_AD]) m_apScreens[SCREEN_NATIVE_AD]->SetVisible(true);
}

bool CGuiManager::IsDlgLayerShow() const {
  return IsShown(SCREEN_NATIVE_AD) || IsShown(SCREEN_VIDEO) || IsShown(SCREEN_DAY_REWARD);
}

void CGuiManager::BackMenu() {
  // Leaving now would let the table open over another screen.
  if (IsStartingLevel()) return;
  // Back from the stage select leads to the menu; from any other screen it leads to the stage
  // select.
  if (IsShown(SCREEN_STAGE)) {
    if (gMain) gMain->OrraShowAdBanner(false);
    ShowOnly({SCREEN_MENU});
    if (gMain) gMain->OrraShowFullScreenAD(true);
    return;
  }
  ShowStageLayer();
  CDataManager* data = Data();
  if (!data || !gMain) return;
  const _stUserData& user = data->GetUserData();
  // With no lives left, a video is offered once more than an hour has passed since the last video
  // reward: after one at 10000, from 13601 on.
  if (user.lives == 0 && user.lastVideoRewardTime + 3600 < gMain->GetMachineTime() &&
      gMain->IsVideoADAvailable()) {
    ShowVideoLayer();
  }
}

void CGuiManager::WillStartGame(uint32_t level) {
  // The title bar spends the life with its animation, then calls StartGame.
  if (CGuiTitleLayer* title = GetTitleLayer()) {
    title->StartGame(level);
  } else {
    StartGame(level);
  }
}

// The casts in these getters rely on Initialize putting exactly that type in the slot; before it
// has run they return null.
CGuiMenu* CGuiManager::GetMenu() const { return static_cast<CGuiMenu*>(m_apScreens[SCREEN_MENU]); }

CGuiStageLayer* CGuiManager::GetStageLayer() const {
  return static_cast<CGuiStageLayer*>(m_apScreens[SCREEN_STAGE]);
}

CGuiTitleLayer* CGuiManager::GetTitleLayer() const {
  return static_cast<CGuiTitleLayer*>(m_apScreens[SCREEN_TITLE]);
}

CGuiUpgradeLayer* CGuiManager::GetUpgradeLayer() const {
  return static_cast<CGuiUpgradeLayer*>(m_apScreens[SCREEN_UPGRADE]);
}

CGuiRewardLayer* CGuiManager::GetRewardLayer() const {
  return static_cast<CGuiRewardLayer*>(m_apScreens[SCREEN_REWARD]);
}

CGuiDayRewardLayer* CGuiManager::GetDayRewardLayer() const {
  return static_cast<CGuiDayRewardLayer*>(m_apScreens[SCREEN_DAY_REWARD]);
}

CGuiNativeAdLayer* CGuiManager::GetNativeAdLayer() const {
  return static_cast<CGuiNativeAdLayer*>(m_apScreens[SCREEN_NATIVE_AD]);
}

CGuiVideoLayer* CGuiManager::GetVideoLayer() const {
  return static_cast<CGuiVideoLayer*>(m_apScreens[SCREEN_VIDEO]);
}

void CGuiManager::StartGame(uint32_t level) {
  // The table becomes visible before the callback sets up the level.
  ShowOnly({SCREEN_WORLD});
  if (m_startGame) m_startGame(level);
}

void CGuiManager::onKeyReleased(eng::KeyCode key) {
  if (key != eng::KeyCode::Back) return;
  // A dialog over the stage select does not change this: ShowOnly in BackMenu hides it along with
  // the stage. On screens other than the stage select and the menu the key does nothing here.
  if (IsShown(SCREEN_STAGE)) {
    BackMenu();
  } else if (IsShown(SCREEN_MENU)) {
    if (gMain) gMain->OrraShowQuitAD();
  }
}
