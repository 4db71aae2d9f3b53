/*
 * Checks how the bridge fills, orders and serves two friend lists, one fetched from the host and
 * one simulated. OnFacebookFetchSuccess pulls the player's own record and the friends from
 * scripted answers and leaves them sorted, while simulated friends are added by hand and sorted by
 * SortInstallFriendList. GetInstallFriendByIdx picks the list by login state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_bridge.h"
#include "platform/scripted_host.h"
#include "platform/test_support.h"

namespace {

// Scores are text, so a friend without one shows up as "Bob:", and one comparison checks both
// order and content.
std::vector<std::string> Scores(const std::vector<_stSNSFriend>& list) {
  std::vector<std::string> out;
  for (const _stSNSFriend& f : list) out.push_back(f.name + ":" + f.score);
  return out;
}

TEST(FriendListTest, FetchedFriendsSortByScore) {
  CScriptedHost host;
  test::Released<test::PlainBridge> bridge(new test::PlainBridge());
  bridge->SetHostLink(&host);
  const char* fb = kHostFacebookActivity;
  host.SetAnswer(fb, "C2JFacebookGetMyName", "()Ljava/lang/String;", std::string("Me"));
  // Answers are keyed by class, method name and signature, so these strings must match the
  // bridge's own letter for letter.
  host.SetAnswer(fb, "C2JFaebookGetMyScore", "()Ljava/lang/String;", std::string("75"));
  host.SetAnswer(fb, "C2JFacebookGetInstallFriendsAmount", "()I", int32_t{3});
  const std::vector<std::string> names = {"Ann", "Bob", "Cy"}, scores = {"120", "", "75"};
  // The handlers index the vectors directly, so the amount answered above must not exceed their
  // three entries.
  host.SetHandler(fb, "C2JFacebookGetInstallFriendName", "(I)Ljava/lang/String;",
                  [&](std::span<const HostArg> a) { return HostResult(names[std::get<int32_t>(a[0])]); });
  host.SetHandler(fb, "C2JFacebookGetInstallFriendScore", "(I)Ljava/lang/String;",
                  [&](std::span<const HostArg> a) { return HostResult(scores[std::get<int32_t>(a[0])]); });
  host.SetHandler(fb, "C2JFacebookGetInstallFriendID", "(I)Ljava/lang/String;",
                  [&](std::span<const HostArg> a) { return HostResult("id" + names[std::get<int32_t>(a[0])]); });

  bridge->OnFacebookFetchSuccess();
  // Here the own record (75) happens to stay before Cy (75); equal scores
  // are not always kept in order (see the next test).
  EXPECT_EQ(Scores(bridge->GetInstallFriends()),
            (std::vector<std::string>{"Ann:120", "Me:75", "Cy:75", "Bob:"}));
  EXPECT_EQ(bridge->bestScore, 75) << "the own score beat the local best";
  EXPECT_TRUE(bridge->GetInstallFriends()[1].id.empty());

  EXPECT_EQ(bridge->GetInstallFriendByIdx(0), nullptr) << "not logged in: the simulated list, empty";
  host.SetAnswer(fb, "C2JFacebookIsLogin", "()Z", true);
  ASSERT_NE(bridge->GetInstallFriendByIdx(0), nullptr);
  EXPECT_EQ(bridge->GetInstallFriendByIdx(0)->id, "idAnn");
  // Three friends plus the own record make four entries, so index 4 is the first one out of range.
  EXPECT_EQ(bridge->GetInstallFriendByIdx(4), nullptr);
}

// The exchange sort is not stable: a swap with a higher score carries a
// record past another of equal score.
TEST(FriendListTest, EqualScoresMaySwapPlaces) {
  test::Released<test::PlainBridge> bridge(new test::PlainBridge());
  bridge->AddSimulationFriend("A", 1);
  bridge->AddSimulationFriend("B", 1);
  bridge->AddSimulationFriend("C", 2);
  bridge->SortInstallFriendList();
  // A and C swap first, giving C, B, A; B and A are then equal and stay put, which leaves A behind
  // B.
  EXPECT_EQ(Scores(bridge->GetSimulationFriends()), (std::vector<std::string>{"C:2", "B:1", "A:1"}));
}

TEST(FriendListTest, SimulatedFriends) {
  test::Released<test::PlainBridge> bridge(new test::PlainBridge());
  bridge->AddSimulationFriend("Zed", 10);
  bridge->AddSimulationFriend("Yan", 300);
  bridge->SortInstallFriendList();
  EXPECT_EQ(Scores(bridge->GetSimulationFriends()), (std::vector<std::string>{"Yan:300", "Zed:10"}));
  // A simulated friend's name doubles as its id.
  EXPECT_EQ(bridge->GetSimulationFriends()[0].id, "Yan");
  // No host is linked, so the login check fails and the index refers to the sorted simulated list.
  EXPECT_EQ(bridge->GetInstallFriendByIdx(1)->name, "Zed");
}

}  // namespace
