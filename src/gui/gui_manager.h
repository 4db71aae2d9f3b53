#pragma once
// CGuiManager: the layer of the game's one scene that owns every screen as a
// child, moves between them by visibility, handles the back key and carries
// the per-frame call that drives the kernel.
//
// Screens are built once, when loading ends, and never destroyed. z-orders
// (higher draws on top): table 0, stage select 1, main menu 2, share reward
// 4, cue and upgrade 5, title bar 6, daily reward 7, cross-promotion 9,
// video offer 10, loading 11. A screen that does not exist yet stays null and
// the page switches skip it.

#include <cstdint>
#include <initializer_list>

#include "engine/scene/layer.h"
#include "gui/table_screen.h"

namespace eng {
class Scene;
}
class CGuiDayRewardLayer;
class CGuiLoadingLayer;
class CGuiMenu;
class CGuiNativeAdLayer;
class CGuiRewardLayer;
class CGuiStageLayer;
class CGuiTitleLayer;
class CGuiUpgradeLayer;
class CGuiVideoLayer;

// Screen slots, in the order the manager builds them.
enum _eScreen : int32_t {
  SCREEN_WORLD,
  SCREEN_STAGE,
  SCREEN_MENU,
  SCREEN_REWARD,
  SCREEN_UPGRADE,
  SCREEN_TITLE,
  SCREEN_DAY_REWARD,
  SCREEN_NATIVE_AD,
  SCREEN_VIDEO,
  SCREEN_LOADING,
  SCREEN_COUNT,
};

class CGuiManager : public eng::Layer {
 public:
  // Adds itself to `scene`, which then owns it; a null scene leaves the
  // manager detached (the game does not start). `makeTable` makes the table
  // screen when the screens are built.
  CGuiManager(eng::Scene* scene, TableScreenMaker makeTable);

  int PreInitialize(eng::Scene* scene);
  void Update(float dt) override;
  void OnExit() override;
  // Builds every other screen; the loading screen calls it once at 100 %.
  void Initialize();

  // While the title bar's start of a level runs (the life has been spent
  // and the table opens when the animation ends) the player cannot leave
  // the stage select: BackMenu (the back button and the back key), the
  // upgrade, share reward, video and cross-promotion screens are ignored.
  bool IsStartingLevel() const;
  void ShowStageLayer();
  void ShowUpgradelayer();
  void ShowRewardLayer();
  void ShowVideoLayer();
  void ShowNativeADLayer();
  bool IsDlgLayerShow() const;
  void BackMenu();
  void WillStartGame(uint32_t level);
  void StartGame(uint32_t level);
  void onKeyReleased(eng::KeyCode key);

  // The table screen's node (CGuiWorldLayer; the table's GameWorld() gives
  // it with its type); null until built.
  eng::Node* GetTableScreen() const { return m_apScreens[SCREEN_WORLD]; }
  CGuiLoadingLayer* GetLoadingLayer() const { return m_pLoadingLayer; }
  CGuiMenu* GetMenu() const;
  CGuiStageLayer* GetStageLayer() const;
  CGuiTitleLayer* GetTitleLayer() const;
  CGuiUpgradeLayer* GetUpgradeLayer() const;
  CGuiRewardLayer* GetRewardLayer() const;
  CGuiDayRewardLayer* GetDayRewardLayer() const;
  CGuiNativeAdLayer* GetNativeAdLayer() const;
  CGuiVideoLayer* GetVideoLayer() const;
  // Any screen by its slot; null until built.
  eng::Node* GetScreen(_eScreen screen) const { return m_apScreens[screen]; }
  bool IsBuilt() const { return m_bBuilt; }

  // Level index to start as soon as loading ends (the launcher's --level);
  // negative: none.
  static void SetStartLevelAfterLoading(int level) { s_nStartLevel = level; }

 protected:
  ~CGuiManager() override = default;

 private:
  void AddScreen(_eScreen slot, eng::Node* screen);
  bool IsShown(_eScreen screen) const;
  // Hides every screen but the loading one, then shows the given ones.
  void ShowOnly(std::initializer_list<_eScreen> screens);

  eng::Node* m_apScreens[SCREEN_COUNT] = {};
  CGuiLoadingLayer* m_pLoadingLayer = nullptr;
  TableScreenMaker m_makeTable;
  std::function<void(uint32_t)> m_startGame;
  bool m_bBuilt = false;

  static int s_nStartLevel;
};
