#pragma once
// CDataManager: the game's one store of data, owned by the kernel.
//
// Files:
//   data_manager.cpp  construction and the loading steps (Initialize, Process)
//   data_tables.cpp   the four configuration tables and GetCATAttr
//   data_levels.cpp   level layouts, read on demand from "Rez/data/data%d.xml"
//   data_profile.cpp  the player profile file "user.dat", lives and stars
//
// Everything runs on the engine's thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/data_tables.h"
#include "data/user_data.h"
#include "engine/base/math.h"

// One ball or desk item of a level layout: its _ePhysicsType and its
// position in the 960 x 640 layout frame (pixels, origin bottom-left).
struct _stBall {
  int32_t type = 0;
  eng::Vec2 position;
};

constexpr unsigned kLevelLayoutCount = 1000;  // level indexes 0..999

class CDataManager {
 public:
  // What loading needs from outside the data: sprite sheets go into the
  // engine's sprite-frame cache, the audio manager starts at the end.
  struct _stLoadingHooks {
    // Called with "Rez/ui/" + sheet name, e.g. "Rez/ui/Tex002.plist".
    std::function<void(const std::string& plist)> loadSpriteSheet;
    std::function<void()> initAudio;
  };

  // New-player profile, empty tables; nothing is read until Process().
  CDataManager();
  ~CDataManager();
  CDataManager(const CDataManager&) = delete;
  CDataManager& operator=(const CDataManager&) = delete;

  // ---- Loading (data_manager.cpp) ----
  void SetLoadingHooks(_stLoadingHooks hooks) { m_stHooks = std::move(hooks); }
  // One loading step; the kernel calls it every frame until IsLoaded().
  // Step 1 reads the profile and the tables (and runs the application's
  // install-reward check), then one sprite sheet per step, then the audio.
  void Process();
  // The first step's work. Returns 1.
  int Initialize();
  // 50 before the first step, then the share of sheets loaded, 0..100.
  float GetLoadingPercent() const;
  bool IsInitialized() const { return m_bInitialized; }
  // The sheets the later steps load, "Tex002.plist" and on; filled by the first step.
  const std::vector<std::string>& GetSpriteSheets() const { return m_vSpriteSheets; }
  bool IsLoaded() const { return m_bLoaded; }

  // ---- Configuration tables (data_tables.cpp) ----
  // Each returns 1 when its file had text, else 0 (the table stays empty).
  int LoadConfigData();
  int LoadCueData();
  int LoadUpgradeData();
  int LoadLevelCfgData();

  const _stGameConfig& GetConfig() const { return m_stConfig; }
  // Pointers into the tables stay valid until the data manager dies.
  const _stLevelCfg* GetLevelCfg(uint32_t level) const;  // 1-based level number
  const _stCueData* GetCueData(uint32_t id) const;
  const _stCueData* GetCueDataByIdx(uint32_t index) const;  // file order
  uint32_t GetCueAmount() const { return static_cast<uint32_t>(m_vCueData.size()); }
  const _stUpgradeData* GetUpgradeData(uint32_t level) const;  // null for 0
  uint32_t GetUpgradeAmount() const { return static_cast<uint32_t>(m_vUpgradeData.size()); }
  uint32_t GetLevelCfgAmount() const { return static_cast<uint32_t>(m_vLevelCfg.size()); }
  // Attribute `a` (eCueAttrType) of the cue in use: its own value plus the
  // bonus of the player's upgrade level. 0 when the cue is not in the table.
  float GetCATAttr(int a) const;
  // Owned by the profile flag, or by the table's alwaysOwned.
  bool IsCueOwned(uint32_t id) const;
  // dayReward of day index 0..6; 0 for any other index.
  uint32_t GetDayReward(uint32_t dayIndex) const;

  // ---- Level layouts (data_levels.cpp) ----
  // Reads level index `level` when it has no balls yet, or always when
  // `reload` is set. The game itself always passes false.
  void LoadLevelData(uint32_t level, bool reload);
  // These load the level first. 0 / (0, 0) for an index above 999 and for
  // a ball number at or beyond the level's ball count.
  uint8_t GetLevelGameMode(uint32_t level);
  uint32_t GetLevelModeLimitData(uint32_t level);
  uint32_t GetLevelBallAmount(uint32_t level);
  int32_t GetLevelBallType(uint32_t level, uint32_t ball);
  eng::Vec2 GetLevelBallPosition(uint32_t level, uint32_t ball);
  // Does not load: read the mode (or another value) of the level first.
  uint8_t GetLevelSlotItem(uint32_t level, uint32_t pocket) const;

  // Level editor: each stores its values in the engine's settings store
  // under the layout's element names and flushes it at once. A layout file
  // is the same set of keys as XML elements. No screen calls these.
  void SaveLevelGameMode(uint32_t level, uint32_t mode);
  void SaveLevelModeLimitData(uint32_t level, uint32_t limit);
  void SaveLevelBallAmount(uint32_t level, uint32_t count);
  void SaveLevelBall(uint32_t level, uint32_t ball, int32_t type, eng::Vec2 position);
  void SaveLevelSlotItem(uint32_t level, uint32_t pocket, uint32_t item);

  // ---- Player profile (data_profile.cpp) ----
  // The record itself; screens change fields directly and then save.
  _stUserData& GetUserData() { return m_stUserData; }
  const _stUserData& GetUserData() const { return m_stUserData; }
  // Replaces "user.dat" in the writable directory. A crash leaves the old
  // or the new file; a failed save is silent and the next save tries again.
  void SaveUserData();
  // Saves only when the record differs from what was last written (the
  // clock repair runs every frame while a life regenerates).
  void SaveUserDataIfChanged();
  // Reads "user.dat" over the record: a missing file keeps it, a shorter
  // file replaces only its first bytes, a longer one is read to 7568 bytes.
  void LoadUserData();

  uint32_t GetLeaveLifeAmount() const { return m_stUserData.lives; }
  // Seconds until the next life, 0 when none is due.
  uint32_t GetNextLifeTimeSec() const;
  // Spends a life (never below 0) and starts the 300 s timer if none runs.
  // Does not save: the caller does.
  void OnLoseLife();
  // Frame update of the lives timer: at most one life per frame.
  void Update(float dt);

  // -1 not won, 0..3 stars; 0 for an index above 999.
  int GetLevelStar(uint32_t level) const;
  // Stores the low 8 bits; indexes above 999 are ignored. Does not save.
  void SaveLevelStar(uint32_t level, int stars);

 private:
  std::string UserDataPath() const;

  bool m_bInitialized = false;
  bool m_bLoaded = false;
  uint32_t m_nLoadingStep = 0;
  std::vector<std::string> m_vSpriteSheets;
  _stLoadingHooks m_stHooks;

  _stUserData m_stUserData;
  _stUserData m_stSavedUserData;  // bytes of the last successful save
  bool m_bSavedUserDataValid = false;
  bool m_bSaveFailureLogged = false;  // one line per session, however many saves fail

  _stGameConfig m_stConfig;
  std::vector<_stCueData> m_vCueData;
  std::vector<_stUpgradeData> m_vUpgradeData;
  std::vector<_stLevelCfg> m_vLevelCfg;

  std::vector<_stBall> m_vLevelBalls[kLevelLayoutCount];
  uint8_t m_nLevelSlotItems[kLevelLayoutCount][6] = {};
  uint8_t m_nLevelModes[kLevelLayoutCount] = {};
  uint32_t m_nLevelLimits[kLevelLayoutCount] = {};
};
