#include <cstdio>
#include <cstring>

#include "data/data_manager.h"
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
  if (eng::FileUtils::WriteFileAtomically(UserDataPath(), &m_stUserData, kUserDataSize)) {
    m_stSavedUserData = m_stUserData;
    m_bSavedUserDataValid = true;
  } else {
    m_bSavedUserDataValid = false;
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
    ++u.lives;
    u.nextLifeTime = u.lives >= kFullLives ? 0 : now + kLifeSeconds;
  }
  u.lastFrameTime = now;
}

int CDataManager::GetLevelStar(uint32_t level) const {
  return level < kUserLevelCount ? m_stUserData.levelStars[level] : 0;
}

void CDataManager::SaveLevelStar(uint32_t level, int stars) {
  if (level < kUserLevelCount) m_stUserData.levelStars[level] = static_cast<int8_t>(stars & 0xFF);
}
