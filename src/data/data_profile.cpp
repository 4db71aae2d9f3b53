#include <cstdio>
#include <cstring>

#include "data/data_manager.h"
#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "platform/platform_bridge.h"

namespace {

constexpr uint32_t kLifeSeconds = 300;
constexpr uint32_t kFullLives = 5;

// Machine seconds through the bridge (which first repairs the lives timer).
uint32_t MachineTime() { return gMain ? gMain->GetMachineTime() : 0; }

}  // namespace

std::string CDataManager::UserDataPath() const {
  return eng::FileUtils::Instance().GetWritablePath() + "user.dat";
}

void CDataManager::LoadUserData() {
  // A save killed between writing its temporary file and the rename leaves
  // that file behind; one of the same name that cannot be replaced (a
  // directory, say) would make every save of the run fail.
  eng::FileUtils::RemoveStaleTemporaryFile(UserDataPath());
  std::FILE* file = std::fopen(UserDataPath().c_str(), "rb");
  if (!file) return;
  // A short file replaces only its first bytes; the rest stays new-player.
  // Whatever is in the file is used as it is: there is nothing to check it by.
  [[maybe_unused]] size_t got = std::fread(&m_stUserData, 1, kUserDataSize, file);
  std::fclose(file);
}

void CDataManager::SaveUserData() {
  // Written to a temporary file and renamed over, so a crash or a full disk
  // leaves the old or the new profile, never a mix.
  std::string whyNot;
  if (eng::FileUtils::WriteFileAtomically(UserDataPath(), &m_stUserData, kUserDataSize, &whyNot)) {
    m_stSavedUserData = m_stUserData;
    m_bSavedUserDataValid = true;
    return;
  }
  m_bSavedUserDataValid = false;
  // The player is told nothing; the log says it once, since a save that
  // fails tends to fail on every try (the timer saves every frame).
  if (!m_bSaveFailureLogged) {
    m_bSaveFailureLogged = true;
    ENG_LOG_WARN("profile: progress is not being saved (%s); later failures are not logged", whyNot.c_str());
  }
}

void CDataManager::SaveUserDataIfChanged() {
  if (m_bSavedUserDataValid &&
      std::memcmp(&m_stSavedUserData, &m_stUserData, kUserDataSize) == 0) {
    return;
  }
  SaveUserData();
}

uint32_t CDataManager::GetNextLifeTimeSec() const {
  uint32_t now = MachineTime();
  uint32_t next = m_stUserData.nextLifeTime;
  return now >= next ? 0 : next - now;
}

void CDataManager::OnLoseLife() {
  _stUserData& u = m_stUserData;
  if (u.lives > 0) --u.lives;
  if (u.nextLifeTime == 0) u.nextLifeTime = MachineTime() + kLifeSeconds;
}

void CDataManager::Update(float) {
  uint32_t now = MachineTime();
  _stUserData& u = m_stUserData;
  if (u.nextLifeTime != 0 && now >= u.nextLifeTime) {
    ProfileAddLives(u, 1);
    u.nextLifeTime = u.lives >= kFullLives ? 0 : now + kLifeSeconds;
    u.lastFrameTime = now;
    // A regenerated life is kept at once: once the timer stops (five lives
    // or more) nothing else would write it.
    SaveUserData();
    return;
  }
  u.lastFrameTime = now;
}

int CDataManager::GetLevelStar(uint32_t level) const {
  return level < kUserLevelCount ? m_stUserData.levelStars[level] : 0;
}

void CDataManager::SaveLevelStar(uint32_t level, int stars) {
  if (level < kUserLevelCount) m_stUserData.levelStars[level] = static_cast<int8_t>(stars & 0xFF);
}
