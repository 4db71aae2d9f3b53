// Cross-promotion: the entries the host delivers on request, their turn on
// the stage select's free-reward button, the dialog, and the 1000 coins
// paid once the promoted app is installed.

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/draw/sprite.h"
#include "engine/render/image.h"
#include "engine/render/sprite_frame_cache.h"
#include "gui/gui_native_ad_layer.h"
#include "platform/tulmo_ad.h"
#include "screen_support.h"

namespace {

// Makes a genuine PNG, because an entry is offered only if its picture can be decoded.
std::vector<uint8_t> PictureBytes() {
  eng::Image image(120, 80, eng::Color4B(40, 160, 220, 255));
  image.FillRect(10, 10, 50, 30, eng::Color4B(250, 220, 40, 255));
  std::vector<uint8_t> png;
  EXPECT_TRUE(eng::EncodePng(image, png));
  return png;
}

std::string Package(int32_t id) { return "com.example.promoted" + std::to_string(id); }
// The key is also the name of the sprite frame in the shared cache, through which the tests find
// the picture and remove it again.
std::string ImageKey(int32_t id) { return "promo_test_" + std::to_string(id) + ".png"; }

// Takes the first argument of each call, in call order. A call without arguments or with another
// type throws and so fails the test.
std::vector<int32_t> IntArgs(const std::vector<CScriptedHost::Call>& calls) {
  std::vector<int32_t> ids;
  for (const CScriptedHost::Call& call : calls) ids.push_back(std::get<int32_t>(call.args.at(0)));
  return ids;
}

// A host that delivers the entries it has when asked for them and knows
// which apps are installed.
class PromoTest : public screens::ScreenTest {
 protected:
  // The declared length is kept apart from the bytes so that a test can announce more or fewer
  // than it delivers.
  struct Entry {
    std::vector<uint8_t> picture;
    int32_t declaredLength;
    std::string package;
  };

  void BeforeLaunch() override {
    // The store is shared by the whole process, so entries from an earlier test would otherwise
    // still be on offer here.
    CTulmoAd::shareTulmoAd()->Clear();
    // No daily reward in the way of the stage select's buttons.
    game.host.SetNetworkTimeMs(0);
    // The entry is delivered from inside the request itself. The handler looks into the map when
    // it is called, so a test can still add entries after launch. An id without an entry gets an
    // answer but no delivery.
    game.host.SetHandler(kHostTulmoAd, "SetJniAd", "(I)V", [this](std::span<const HostArg> args) {
      const int32_t id = std::get<int32_t>(args[0]);
      if (auto it = entries.find(id); it != entries.end()) {
        SetTulmoAd(id, it->second.picture, it->second.declaredLength, ImageKey(id).c_str(),
                   it->second.package.c_str(), ("third text " + std::to_string(id)).c_str());
      }
      return HostResult{};
    });
    // Reads the set at each call too, which lets a test install or remove an app between two
    // returns to the game.
    game.host.SetHandler(kHostTulmoKernel, "HasApp", "(Ljava/lang/String;)Z", [this](std::span<const HostArg> args) {
      return HostResult(installed.count(std::get<std::string>(args[0])) > 0);
    });
    for (const char* method : {"ClickJniAd", "PostJniAdShowMsg"}) {
      game.host.SetAnswer(kHostTulmoAd, method, "(I)V", std::monostate{});
    }
  }

  void TearDown() override {
    CTulmoAd::shareTulmoAd()->Clear();
    // The frame cache outlives the test as well; a picture left under the same key could be taken
    // for a new delivery.
    for (int32_t id = 0; id <= 9; ++id) eng::SpriteFrameCache::Instance().RemoveSpriteFrameByName(ImageKey(id));
  }

  // A negative length stands for the true size and an empty package for the default one. A test
  // that wants to deliver a negative length or no package has to change the entry afterwards.
  void Offer(int32_t id, int32_t declaredLength = -1, const std::string& package = {}) {
    std::vector<uint8_t> png = PictureBytes();
    entries[id] = {png, declaredLength < 0 ? static_cast<int32_t>(png.size()) : declaredLength,
                   package.empty() ? Package(id) : package};
  }

  CGuiNativeAdLayer& Dialog() { return *Gui().GetNativeAdLayer(); }
  eng::Node* Stage() { return Gui().GetScreen(SCREEN_STAGE); }

  // The stage select's free-reward button; true when it opened the dialog.
  bool TapFreeReward() {
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(screens::TapButton(game, Stage(), "Upgrade_Btn_Free_Background.png")) << "no free-reward button";
    Frames(screens::kEntranceFrames);
    return Shown(SCREEN_NATIVE_AD);
  }
  void TapDialog(const char* frame) {
    ASSERT_TRUE(screens::TapButton(game, &Dialog(), frame)) << frame;
    Frames(screens::kEntranceFrames);
  }
  // Off to install the app and back: the application returns to the foreground.
  void ComeBack() {
    game.runner.EnterBackground();
    Frames(1);
    game.runner.EnterForeground();
    Frames(1);
  }
  void VisitStageAgain() {
    game.runner.Back();
    Frames(1);
    EnterStageFromMenu();
  }
  // Lists the ads reported as shown since the host's calls were last cleared.
  std::vector<int32_t> ShownIds() { return IntArgs(game.host.CallsTo("PostJniAdShowMsg")); }

  std::map<int32_t, Entry> entries;
  std::set<std::string> installed;
};

TEST_F(PromoTest, TwoEntriesTakeTurnsAndOnlyIdsOneToNineAreAskedFor) {
  Offer(2);
  Offer(5);
  EnterStageFromMenu();
  // Four visits go round the two entries twice, which shows that the turn wraps from 5 back to 2.
  for (int visit = 0; visit < 4; ++visit) {
    ASSERT_TRUE(TapFreeReward()) << "visit " << visit;
    EXPECT_TRUE(Gui().IsDlgLayerShow());
    const int32_t id = static_cast<int32_t>(Dialog().GetAdId());
    EXPECT_EQ(Dialog().GetPackage(), Package(id));
    EXPECT_EQ(Dialog().GetText(), "third text " + std::to_string(id));
    EXPECT_EQ(Dialog().GetPicture()->GetSpriteFrame(),
              eng::SpriteFrameCache::Instance().GetSpriteFrameByName(ImageKey(id)))
        << "the delivered picture is on show";
    // Closing with the back button leaves no pending package, so the entry keeps its turn in the
    // next round.
    TapDialog("Level_Btn_Back.png");
    EXPECT_FALSE(Shown(SCREEN_NATIVE_AD));
    EXPECT_TRUE(Shown(SCREEN_STAGE)) << "back leads to the stage select";
  }
  EXPECT_EQ(ShownIds(), (std::vector<int32_t>{2, 5, 2, 5}));
  // 1 failed before anything was delivered and is asked once more; the
  // others are asked once; 0 never.
  EXPECT_EQ(IntArgs(game.host.CallsTo("SetJniAd")), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 1}));
  EXPECT_EQ(User().coins, 0) << "showing pays nothing";
}

TEST_F(PromoTest, InstallingPaysAThousandOnceAndTheAppIsNotOfferedAgain) {
  Offer(2);
  Offer(5);
  EnterStageFromMenu();
  ASSERT_TRUE(TapFreeReward());
  ASSERT_EQ(Dialog().GetAdId(), 2u);
  TapDialog("Share_Btn_Install.png");
  EXPECT_FALSE(Shown(SCREEN_NATIVE_AD)) << "install closes the dialog";
  EXPECT_EQ(IntArgs(game.host.CallsTo("ClickJniAd")), (std::vector<int32_t>{2}));
  // Pressing install only notes the package in the profile. The coins depend on a later return to
  // the game, which may happen in another run, hence the check of the saved profile too.
  EXPECT_EQ(ProfileTextGet(User().pendingInstallApp), Package(2));
  EXPECT_EQ(ProfileTextGet(screens::ReadSavedProfile(game).pendingInstallApp), Package(2)) << "saved at once";
  EXPECT_EQ(User().coins, 0) << "nothing before the app is installed";

  installed.insert(Package(2));
  ComeBack();
  EXPECT_EQ(User().coins, 1000);
  // Payment empties the pending field and enters the package into the list of paid apps. The first
  // stops a second payment, the second keeps the app from being offered again.
  EXPECT_TRUE(ProfileTextIsEmpty(User().pendingInstallApp));
  EXPECT_EQ(ProfileTextGet(User().installRewardApps[0]), Package(2));
  const _stUserData saved = screens::ReadSavedProfile(game);
  EXPECT_EQ(saved.coins, 1000);
  EXPECT_EQ(ProfileTextGet(saved.installRewardApps[0]), Package(2));
  ComeBack();
  EXPECT_EQ(User().coins, 1000) << "paid once";

  // Even uninstalled again, an app paid for is never offered again.
  installed.clear();
  // Drops the earlier showing of ad 2, so that the list below covers only the visits after the
  // payment.
  game.host.ClearCalls();
  // Two visits are needed: with both entries in turn, ad 2 would have come up in one of them.
  for (int visit = 0; visit < 2; ++visit) {
    VisitStageAgain();
    ASSERT_TRUE(TapFreeReward());
    TapDialog("Level_Btn_Back.png");
  }
  EXPECT_EQ(ShownIds(), (std::vector<int32_t>{5, 5}));
}

TEST_F(PromoTest, ReturningWithoutInstallingPaysNothingAndKeepsThePackage) {
  Offer(2);
  EnterStageFromMenu();
  ASSERT_TRUE(TapFreeReward());
  TapDialog("Share_Btn_Install.png");
  // After this, the two returns must account for exactly two HasApp calls, one each.
  game.host.ClearCalls();
  ComeBack();
  ComeBack();
  EXPECT_EQ(User().coins, 0);
  EXPECT_EQ(ProfileTextGet(User().pendingInstallApp), Package(2)) << "tested again on every return";
  ASSERT_EQ(game.host.CallsTo("HasApp").size(), 2u);
  EXPECT_EQ(std::get<std::string>(game.host.CallsTo("HasApp")[1].args[0]), Package(2));

  installed.insert(Package(2));
  ComeBack();
  EXPECT_EQ(User().coins, 1000) << "paid on the return after it was installed";
}

TEST_F(PromoTest, ASecondEntryReplacesThePendingPackage) {
  Offer(2);
  Offer(5);
  EnterStageFromMenu();
  ASSERT_TRUE(TapFreeReward());
  TapDialog("Share_Btn_Install.png");
  // The install press closed the dialog, and the next press on the free-reward button moves on to
  // entry 5.
  VisitStageAgain();
  ASSERT_TRUE(TapFreeReward());
  ASSERT_EQ(Dialog().GetAdId(), 5u);
  TapDialog("Share_Btn_Install.png");
  // The profile has room for a single pending package, so the later install press overwrites the
  // earlier one.
  EXPECT_EQ(ProfileTextGet(User().pendingInstallApp), Package(5));

  // Both apps are installed, so what is paid depends on the pending field alone. The second return
  // finds that field empty and pays nothing.
  installed = {Package(2), Package(5)};
  ComeBack();
  ComeBack();
  EXPECT_EQ(User().coins, 1000) << "only the second is paid";
  EXPECT_EQ(ProfileTextGet(User().installRewardApps[0]), Package(5));
  EXPECT_TRUE(ProfileTextIsEmpty(User().installRewardApps[1]));
}

TEST_F(PromoTest, EntriesDeliveredUnaskedOrWithoutAPackageAndIdZeroAreNeverOffered) {
  // Delivered outside a request: stored, but never given a picture.
  std::vector<uint8_t> png = PictureBytes();
  // Calls the delivery function directly, with no request from the game behind it.
  SetTulmoAd(0, png, static_cast<int32_t>(png.size()), ImageKey(0).c_str(), Package(0).c_str(), "");
  SetTulmoAd(7, png, static_cast<int32_t>(png.size()), ImageKey(7).c_str(), Package(7).c_str(), "");
  Offer(0);
  Offer(3);
  // Emptied after Offer, which would have replaced an empty package with the default one.
  entries[3].package.clear();  // nothing to install
  EnterStageFromMenu();
  // Each of the three ids fails for a reason of its own: 0 is outside the range, 7 came unasked
  // and 3 has no package.
  EXPECT_FALSE(TapFreeReward()) << "nothing to offer";
  EXPECT_TRUE(Shown(SCREEN_REWARD)) << "the free-reward button falls back to the share reward";
  std::vector<int32_t> asked = IntArgs(game.host.CallsTo("SetJniAd"));
  EXPECT_EQ(std::count(asked.begin(), asked.end(), 0), 0) << "id 0 is never asked for";
  EXPECT_EQ(std::count(asked.begin(), asked.end(), 7), 0) << "an id with an entry is not asked for";
  EXPECT_TRUE(ShownIds().empty());
}

TEST_F(PromoTest, TheDeliveredPictureIsReadOnlyAsFarAsItGoes) {
  // Offer encodes the same picture every time, so the size measured here also holds for the
  // deliveries below.
  const int32_t size = static_cast<int32_t>(PictureBytes().size());
  struct Case {
    const char* what;
    int32_t declared;
    size_t kept;
    bool offered;
  } cases[] = {
      {"declared as long as delivered", size, static_cast<size_t>(size), true},
      {"declared far beyond the array", size + 100000, static_cast<size_t>(size), true},
      {"declared shorter: a cut picture does not decode", size - 40, static_cast<size_t>(size - 40), false},
      {"declared zero", 0, 0, false},
      {"declared negative", -1, 0, false},
      {"declared the most negative", INT32_MIN, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new run of the game as far as the promotion goes.
    CTulmoAd::shareTulmoAd()->Clear();
    // All cases use the same key. Without the removal, the picture decoded in a good case could
    // stand in for one that must fail.
    eng::SpriteFrameCache::Instance().RemoveSpriteFrameByName(ImageKey(1));
    Offer(1);
    // Set directly because Offer would turn the -1 of one case into the true size.
    entries[1].declaredLength = c.declared;
    Gui().ShowStageLayer();
    Frames(screens::kEntranceFrames);
    EXPECT_EQ(TapFreeReward(), c.offered);
    // True even when no bytes were kept: it says that a delivery came, not that its picture is
    // usable.
    EXPECT_TRUE(CTulmoAd::shareTulmoAd()->HasPicture());
    EXPECT_EQ(CTulmoAd::shareTulmoAd()->GetPicture().size(), c.kept);
  }
}

TEST_F(PromoTest, APackageLongerThanTheProfileFieldIsCutToFit) {
  // The name has 112 characters. One place of the field is needed for the terminator, so a field
  // of 64 bytes would keep 63 characters.
  const std::string longPackage = "com.example." + std::string(100, 'p');
  const std::string kept = longPackage.substr(0, kProfileTextSize - 1);
  Offer(3, -1, longPackage);
  EnterStageFromMenu();
  ASSERT_TRUE(TapFreeReward());
  // The cut is already visible in the dialog, so the same shortened name is used for showing, for
  // the pending field and for the paid list.
  EXPECT_EQ(Dialog().GetPackage(), kept);
  TapDialog("Share_Btn_Install.png");
  EXPECT_EQ(ProfileTextGet(User().pendingInstallApp), kept);
  EXPECT_EQ(User().pendingInstallApp[kProfileTextSize - 1], '\0');
  EXPECT_EQ(User().videoRewardIsLives, 0) << "the field after it is untouched";

  // The host is asked about the shortened name, so that is the one which has to count as installed
  // for the coins to be paid.
  installed.insert(kept);
  ComeBack();
  EXPECT_EQ(User().coins, 1000);
  EXPECT_TRUE(game.app->IsInMyInstallRewardAppList(kept.c_str()));
}

// Tests the store alone, without a game. What is kept is the smaller of declared and delivered,
// and nothing for a negative length: 4 of 10 keeps 4, 11 of 10 keeps 10.
TEST(TulmoAdStore, KeepsAtMostTheDeliveredBytesWhateverTheDeclaredLength) {
  const std::vector<uint8_t> delivered = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  struct Case {
    int32_t declared;
    size_t kept;
  } cases[] = {{10, 10}, {4, 4}, {11, 10}, {INT32_MAX, 10}, {0, 0}, {-1, 0}, {INT32_MIN, 0}};
  CTulmoAd& store = *CTulmoAd::shareTulmoAd();
  for (const Case& c : cases) {
    store.Clear();
    SetTulmoAd(4, delivered, c.declared, "key", "pkg", "text");
    EXPECT_TRUE(store.HasPicture()) << "declared " << c.declared;
    // ASSERT stops here on a wrong size, so the comparison below never reads past the ten
    // delivered bytes.
    ASSERT_EQ(store.GetPicture().size(), c.kept) << "declared " << c.declared;
    EXPECT_TRUE(std::equal(store.GetPicture().begin(), store.GetPicture().end(), delivered.begin()));
  }
  store.Clear();
  // The length of 100 has no bytes behind it, and the key is still stored although both texts are
  // null.
  SetTulmoAd(4, {}, 100, "key", nullptr, nullptr);
  EXPECT_TRUE(store.GetPicture().empty()) << "an empty array with a length";
  EXPECT_EQ(store.getPacket(4), nullptr) << "a null text is no text";
  ASSERT_NE(store.getImageKey(4), nullptr);
  // The same id again, now with all texts: the new key must take the place of the old one, and the
  // package that was absent must appear.
  SetTulmoAd(4, delivered, 10, "other", "pkg", "t");
  EXPECT_EQ(*store.getImageKey(4), "other") << "a delivery replaces the entry";
  EXPECT_EQ(*store.getPacket(4), "pkg");
  // Leaves the shared store empty for whichever test runs next in this process.
  store.Clear();
}

}  // namespace
