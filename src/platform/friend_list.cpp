#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/platform_bridge.h"

namespace {

void SortByScore(IPlatformBridge& bridge, std::vector<_stSNSFriend>& list) {
  // A plain exchange sort into descending score. It is not stable: records
  // of equal score are never swapped with each other, but a swap with a
  // higher score can carry one past another of the same score (scores 1, 1,
  // 2 of A, B, C end as C, B, A).
  for (size_t i = 0; i < list.size(); ++i) {
    for (size_t j = i + 1; j < list.size(); ++j) {
      if (bridge.GetBestScoreFromFBScoreString(list[i].score.c_str()) <
          bridge.GetBestScoreFromFBScoreString(list[j].score.c_str())) {
        std::swap(list[i], list[j]);
      }
    }
  }
}

void SetOwnScore(std::vector<_stSNSFriend>& list, const std::string& score) {
  for (_stSNSFriend& f : list) {
    if (f.id.empty()) {
      f.score = score;
      return;
    }
  }
}

}  // namespace

void IPlatformBridge::AddSimulationFriend(const char* name, int32_t score) {
  _stSNSFriend f;
  f.id = name ? name : "";
  f.name = f.id;
  f.score = std::to_string(score);
  m_vSimulationFriends.push_back(std::move(f));
}

void IPlatformBridge::SortInstallFriendList() {
  SortByScore(*this, m_vSimulationFriends);
  SortByScore(*this, m_vInstallFriends);
}

void IPlatformBridge::SaveFBScore() {
  SetOwnScore(m_vSimulationFriends, m_stMyFriend.score);
  SetOwnScore(m_vInstallFriends, m_stMyFriend.score);
  SortInstallFriendList();
}

int32_t IPlatformBridge::GetBestScoreFromFBScoreString(const char* text) {
  if (!text || text[0] == '\0') return 0;
  // A score beyond 32 bits counts as the largest one rather than wrapping
  // round to a small or negative value.
  long long value = std::strtoll(text, nullptr, 10);
  return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

void IPlatformBridge::OnFacebookFetchSuccess() {
  m_vInstallFriends.clear();
  m_stMyFriend.id.clear();
  m_stMyFriend.name = OrraFacebookGetMyName();
  m_stMyFriend.pictureUrl = OrraFacebookGetMyFaceUrl();
  m_stMyFriend.score = OrraFacebookGetMyScore();
  m_vInstallFriends.push_back(m_stMyFriend);

  int32_t count = OrraFacebookGetInstallFriendsAmount();
  for (int32_t i = 0; i < count; ++i) {
    _stSNSFriend f;
    f.id = OrraFacebookGetInstallFriendID(i);
    f.name = OrraFacebookGetInstallFriendName(i);
    f.pictureUrl = OrraFacebookGetInstallFriendFaceUrl(i);
    f.score = OrraFacebookGetInstallFriendScore(i);
    m_vInstallFriends.push_back(std::move(f));
  }

  int32_t best = GetBestScoreFromFBScoreString(m_stMyFriend.score.c_str());
  if (GetBestLocalGameScore() < best) SaveBestLocalGameScore(best);
  SaveFBScore();
  SortInstallFriendList();
}

const _stSNSFriend* IPlatformBridge::GetInstallFriendByIdx(uint32_t i) {
  const std::vector<_stSNSFriend>& list =
      OrraFacebookIsLogin() ? m_vInstallFriends : m_vSimulationFriends;
  return i < list.size() ? &list[i] : nullptr;
}
