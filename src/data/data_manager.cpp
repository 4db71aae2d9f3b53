/*
 * Loads the game's data in small steps, one per Process call, so that frames can be drawn in
 * between. The first call reads the profile and tables and also loads the first sprite sheet; the
 * call that loads the last sheet starts the audio and ends loading.
 */
#include "data/data_manager.h"

#include <algorithm>

#include "platform/platform_bridge.h"

CDataManager::CDataManager()
    : m_stUserData(_stUserData::NewPlayer()), m_stSavedUserData(m_stUserData) {}

CDataManager::~CDataManager() = default;

const std::vector<std::string>& CDataManager::GetSpriteSheetNames() {
  static const std::vector<std::string> names = {"Tex002.plist", "Tex003.plist", "Tex004.plist"};
  return names;
}

int CDataManager::Initialize() {
  for (const std::string& name : GetSpriteSheetNames()) m_vSpriteSheets.push_back(name);

  // The profile is read before the reward check because the read overwrites the record.
  LoadUserData();
  // The reward for an app installed while the game was closed.
  if (gMain) gMain->TestTulmoAdInstallReward();

  LoadConfigData();
  LoadCueData();
  LoadUpgradeData();
  LoadLevelCfgData();
  return 1;
}

void CDataManager::Process() {
  if (m_bLoaded) return;
  if (!m_bInitialized) {
    Initialize();
    m_bInitialized = true;
  }

  const size_t sheets = m_vSpriteSheets.size();
  // Three sheets give 3 / 100 = 0, raised to 1, so each call advances one sheet.
  const size_t batch = std::max<size_t>(1, sheets / 100);
  for (size_t i = 0; i < batch; ++i) {
    if (m_nLoadingStep < sheets) {
      if (m_stHooks.loadSpriteSheet) m_stHooks.loadSpriteSheet("Rez/ui/" + m_vSpriteSheets[m_nLoadingStep]);
    }
    ++m_nLoadingStep;
  }
  if (m_nLoadingStep < sheets) return;

  if (m_stHooks.initAudio) m_stHooks.initAudio();
  m_bLoaded = true;
}

float CDataManager::GetLoadingPercent() const {
  if (m_vSpriteSheets.empty()) return 50.f;
  float percent = static_cast<float>(m_nLoadingStep) / static_cast<float>(m_vSpriteSheets.size()) * 100.f;
  return std::min(percent, 100.f);
}
