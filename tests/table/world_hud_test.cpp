// The HUD: the countdown and cue digits, what each mode shows, and where the
// screen's elements are built.

#include "engine/draw/clipping_node.h"
#include "table_fixture.h"

namespace table_test {
namespace {

using HudTest = TableTest;

// Writes the seconds left straight into the table and passes a zero step, so the digits are judged
// for exactly that time. Level index 2 is played against the clock; a cue level hides these
// labels.
TEST_F(HudTest, CountdownDigitsReadMinutesAndSeconds) {
  Start(2);
  struct Case {
    float seconds;
    // Tens and units of the minutes, then of the seconds. 125 s is 2 min 5 s, so 0 2 0 5; the
    // fraction is cut, not rounded, so 9.99 s still reads 0 0 0 9.
    const char* digits[4];
  } cases[] = {
      {125.f, {"0", "2", "0", "5"}},
      {600.f, {"1", "0", "0", "0"}},
      {9.99f, {"0", "0", "0", "9"}},
      {3599.f, {"5", "9", "5", "9"}},
      {0.f, {"0", "0", "0", "0"}},
  };
  for (const Case& c : cases) {
    T().m_fTimeLeft = c.seconds;
    T().UpdateGameInfo(0.f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(T().m_pTimeDigits[i]), c.digits[i]) << c.seconds << " s, digit " << i;
  }
}

TEST_F(HudTest, CueDigitsReadTensAndUnits) {
  struct Case {
    uint32_t cues;
    const char* tens;
    const char* units;
  } cases[] = {{7, "0", "7"}, {10, "1", "0"}, {123, "12", "3"}};
  // The first label takes the count divided by ten and the second the remainder. Past 99 the first
  // label grows instead of the count being capped: 123 gives 12 and 3.
  for (const Case& c : cases) {
    T().m_nCueLeft = c.cues;
    T().UpdateCueInfo();
    EXPECT_EQ(Text(T().m_pCueTens), c.tens) << c.cues;
    EXPECT_EQ(Text(T().m_pCueUnits), c.units) << c.cues;
  }
}

TEST_F(HudTest, EachModeShowsItsLimit) {
  struct Case {
    uint32_t level;
    _eGameMode mode;
  } cases[] = {{0, GAME_MODE_CUE_LIMIT}, {2, GAME_MODE_TIME_LIMIT}, {4, GAME_MODE_REWARD_CUE},
               {8, GAME_MODE_REWARD_TIME}};
  for (const Case& c : cases) {
    Start(c.level);
    ASSERT_EQ(T().m_eGameMode, c.mode) << "level index " << c.level;
    // Two flags settle the checks: cue widgets and clock widgets are opposites, and so are the
    // coin and life counters and the mission line. The top menu and the power bar show in each
    // mode.
    const bool cue = IsCueMode(c.mode);
    const bool reward = IsRewardMode(c.mode);
    EXPECT_EQ(T().m_pCueFrame->IsVisible(), cue) << c.level;
    EXPECT_EQ(T().m_pCueTens->IsVisible(), cue) << c.level;
    EXPECT_EQ(T().m_pCueUnits->IsVisible(), cue) << c.level;
    EXPECT_EQ(T().m_pTimeFrame->IsVisible(), !cue) << c.level;
    for (eng::LabelBMFont* digit : T().m_pTimeDigits) EXPECT_EQ(digit->IsVisible(), !cue) << c.level;
    EXPECT_EQ(T().m_pMoneyIcon->IsVisible(), reward) << c.level;
    EXPECT_EQ(T().m_pMoneyLabel->IsVisible(), reward) << c.level;
    EXPECT_EQ(T().m_pLifeIcon->IsVisible(), reward) << c.level;
    EXPECT_EQ(T().m_pLifeLabel->IsVisible(), reward) << c.level;
    EXPECT_EQ(T().m_pMissionLabel->IsVisible(), !reward) << c.level;
    // Compared even where the label is hidden: the text must follow the level, not the label's
    // visibility.
    EXPECT_EQ(Text(T().m_pMissionLabel), T().m_pLevelCfg->mission) << c.level;
    EXPECT_TRUE(T().m_pTopMenu->IsVisible()) << c.level;
    EXPECT_TRUE(T().m_pPowerBar->IsVisible()) << c.level;
  }
}

// Reads the layout as launched, with no level started. The numbers hold for the 960 x 640 view the
// fixture launches: the level number at (170, 582) is 310 left of and 58 below top centre.
TEST_F(HudTest, ElementsStandWhereTheScreenIsBuilt) {
  CGuiWorldLayer& t = T();
  // Top centre is (480, 640) at 960 x 640.
  struct Case {
    const char* name;
    const eng::Node* node;
    eng::Vec2 position;
  } cases[] = {
      {"level number", t.m_pLevelLabel, {170, 582}},
      {"mission", t.m_pMissionLabel, {480, 565}},
      {"cue tens", t.m_pCueTens, {497, 606}},
      {"cue units", t.m_pCueUnits, {555, 606}},
      {"time digit 0", t.m_pTimeDigits[0], {390, 606}},
      {"time digit 2", t.m_pTimeDigits[2], {513, 606}},
      {"time digit 3", t.m_pTimeDigits[3], {571, 606}},
      {"target ball", t.m_pTargetBallImage, {753, 603}},
      {"next ball", t.m_pNextBallImage, {818, 592}},
      {"coin label", t.m_pMoneyLabel, {415, 561}},
      {"life label", t.m_pLifeLabel, {550, 561}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.node->GetPosition(), c.position) << c.name;
    // Positions are relative to the parent, so they fix a place on the screen only together with
    // this check.
    EXPECT_EQ(c.node->GetParent(), t.m_pHudLayer) << c.name;
  }
  EXPECT_EQ(t.m_pCueTens->GetColor(), (eng::Color3B{230, 197, 126}));
  EXPECT_EQ(t.m_pMoneyLabel->GetAnchorPoint(), eng::Vec2(0.f, 0.5f));
  EXPECT_FLOAT_EQ(t.m_pMoneyLabel->GetScale(), 0.75f);
  EXPECT_EQ(t.m_pCue->GetLocalZOrder(), 10000);
  EXPECT_EQ(t.m_pCue->GetAnchorPoint(), eng::Vec2(0.5f, 1.f));
  EXPECT_EQ(t.m_pStrikeMark->GetPosition(), eng::Vec2(36.f, 45.f));
  EXPECT_EQ(t.m_pPowerCue->GetPosition(), eng::Vec2(0.f, 185.f));
  EXPECT_EQ(t.m_pDimmer->GetOpacity(), 125);
  EXPECT_FALSE(t.m_pDimmer->IsVisible());
  EXPECT_EQ(t.m_pGuide->GetLocalZOrder(), 100001);
  EXPECT_EQ(t.m_pGuideOutline->GetLocalZOrder(), 100001);
  EXPECT_FLOAT_EQ(t.m_pGuideOutline->GetLineWidth(), 4.f);
  EXPECT_FLOAT_EQ(t.m_pGuide->GetLineWidth(), 2.f);
  // The package made from content/ holds only Rez/cfg and Rez/data, so the flashes can be demanded
  // only where the built art is there.
  if (std::filesystem::exists(TestPackageDir() + "/Rez/ui/PocketIn.plist")) {
    for (int p = 0; p < 6; ++p) ASSERT_NE(t.m_pPocketEffects[p], nullptr) << "pocket flash " << p;
  }
  EXPECT_EQ(t.m_pHelp[3]->GetPosition(), eng::Vec2(790.f, 530.f));
}

// A cue swung out over the HUD, the power bar or the wheel passes under
// them: all are drawn after the cue, the hints and panels after them.
TEST_F(HudTest, TheCueIsDrawnUnderTheHudThePowerBarAndTheWheel) {
  CGuiWorldLayer& t = T();
  const int cue = t.m_pCue->GetLocalZOrder();
  // Z orders rank the children of one parent, so comparing the numbers means something only if the
  // cue and the others hang directly on the table layer.
  ASSERT_EQ(t.m_pCue->GetParent(), &t);
  const struct {
    const char* name;
    const eng::Node* node;
  } over[] = {{"HUD", t.m_pHudLayer},          {"top buttons", t.m_pTopMenu}, {"power frame", t.m_pPowerFrame},
              {"power bar", t.m_pPowerBar},    {"power limit", t.m_pPowerLimit}, {"power slider", t.m_pPowerClip},
              {"wheel", t.m_pTuneWheel},       {"wheel frame", t.m_pTuneFrame}};
  for (const auto& o : over) {
    ASSERT_NE(o.node, nullptr) << o.name;
    EXPECT_EQ(o.node->GetParent(), &t) << o.name;
    EXPECT_GT(o.node->GetLocalZOrder(), cue) << o.name;
    EXPECT_LT(o.node->GetLocalZOrder(), t.m_pHelp[0]->GetLocalZOrder()) << o.name << " under the hints";
  }
}

}  // namespace
}  // namespace table_test
