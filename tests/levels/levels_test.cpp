// The 300 levels: every level's recorded solution wins it when replayed
// through the real game (under every proof sequence of its moving pocket
// items), the noisy player wins one level of every chapter as often as the
// gate asks, the content agrees with the level table, the generator makes
// the same files from the same seed, and the solver wins an easy table and
// gives up on one that cannot be won.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "generator.h"
#include "layout.h"
#include "level_job.h"
#include "noisy_player.h"
#include "plan.h"
#include "solution.h"
#include "solver.h"
#include "support/built_package.h"
#include "table_session.h"

namespace {

namespace fs = std::filesystem;
using namespace levelgen;

std::string SourceLevels() { return std::string(POCKET_SOURCE_DIR) + "/content/levels"; }
// The built package, as every table suite finds it; the sessions (the
// solver's own game) start on it.
std::string Package() { return table_harness::BuiltPackage(); }

constexpr int kLevels = 300;
constexpr int kShards = 10;

class ReplayShard : public ::testing::TestWithParam<int> {};

// Each shard is its own process under CTest, so shards run side by side.
TEST_P(ReplayShard, EverySolutionWins) {
  ASSERT_TRUE(table_harness::PackageIsBuilt());
  TableSession session(Package());
  ASSERT_TRUE(session.Ready()) << "the game did not start from " << Package();
  const int per = kLevels / kShards;
  for (int level = GetParam() * per; level < (GetParam() + 1) * per; ++level) {
    const std::string path = SourceLevels() + "/solutions/" + SolutionFileName(level);
    const std::optional<Solution> solution = ParseSolution(ReadTextFile(path));
    ASSERT_TRUE(solution) << "no solution for level " << level + 1 << " at " << path;
    const std::optional<Layout> layout =
        ParseLayoutXml(ReadTextFile(SourceLevels() + "/data" + std::to_string(level + 1) + ".xml"), level);
    ASSERT_TRUE(layout) << "no layout for level " << level + 1;
    EXPECT_EQ(solution->level, level);
    EXPECT_EQ(solution->mode, layout->mode) << "level " << level + 1;
    EXPECT_EQ(solution->limit, layout->limit) << "level " << level + 1;

    uint32_t frames = 0, stars = 0;
    const bool won = ReplayShots(session, level, ShotsOf(*solution), &frames, nullptr, &stars);
    EXPECT_TRUE(won) << "level " << level + 1 << ": the recorded shots do not win it";
    EXPECT_EQ(frames, solution->framesToWin) << "level " << level + 1 << " did not replay the same way";
    if (IsTimeMode(layout->mode)) {
      EXPECT_LE(frames, static_cast<uint32_t>(layout->limit) * 60u) << "level " << level + 1 << " ran out of time";
    } else {
      EXPECT_LE(solution->shots.size(), static_cast<size_t>(layout->limit)) << "level " << level + 1;
    }
    // Generated levels keep the player's margin and pay at least a star.
    if (level >= 10) {
      if (IsTimeMode(layout->mode)) {
        EXPECT_LE(frames, static_cast<uint32_t>(layout->limit * 60 * 0.7f)) << "level " << level + 1;
      } else {
        EXPECT_LE(solution->shots.size(), static_cast<size_t>(layout->limit * 0.7f)) << "level " << level + 1;
      }
      EXPECT_GE(stars, 1u) << "level " << level + 1 << " is won without a star, so it would not count as passed";
    }
    // Moving pocket items may jump anywhere in the game: the same shots win
    // under each proof sequence.
    if (HasMovingItems(*layout)) {
      for (int k = 1; k < kProofSequences; ++k) {
        uint32_t seqStars = 0;
        EXPECT_TRUE(ReplayShots(session, level, ShotsOf(*solution), nullptr, nullptr, &seqStars, kProofItemSeeds[k]))
            << "level " << level + 1 << " is not won under item sequence " << k;
        if (level >= 10) {
          EXPECT_GE(seqStars, 1u) << "level " << level + 1 << ", item sequence " << k;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ReplayShard, ::testing::Range(0, kShards));

// The gate, one level of every chapter: the noisy player (the gate's hand,
// a fixed seed, few tries) wins it at least as often as its chapter asks.
struct GateRow {
  // 1-based: the first level of the chapter, where its ramp starts, or its
  // first timed level (place 3) where the first wins about as often as the
  // chapter's gate (too close to tell apart in eight tries)
  int level;
  uint64_t seed;
  uint32_t tries;
};
constexpr uint32_t kGateTries = 8;
// Chapter 20's first level wins about half its tries (50-65 % over 20 tries
// at four seeds), close enough to its gate of 40 % that eight tries read
// under it one time in three: it plays twenty.
constexpr uint32_t kCloseGateTries = 20;
void PrintTo(const GateRow& row, std::ostream* os) {
  *os << "level " << row.level << ", seed " << row.seed << ", " << row.tries << " tries";
}
constexpr uint32_t T = kGateTries;
const GateRow kGateRows[] = {
    {1, 1, T},   {11, 1, T},  {21, 1, T},  {31, 1, T},  {41, 1, T},  {51, 1, T},  {61, 1, T},  {71, 1, T},
    {81, 1, T},  {91, 1, T},  {101, 1, T}, {111, 1, T}, {121, 1, T}, {131, 1, T}, {141, 1, T}, {151, 1, T},
    {163, 1, T}, {171, 1, T}, {181, 1, T}, {191, 1, kCloseGateTries}, {201, 1, T}, {211, 1, T}, {221, 1, T},
    {233, 1, T}, {241, 1, T}, {253, 1, T}, {261, 1, T}, {271, 1, T}, {281, 1, T}, {291, 1, T},
};

class NoisyGate : public ::testing::TestWithParam<GateRow> {};

TEST_P(NoisyGate, WinsAsOftenAsItsChapterAsks) {
  const GateRow row = GetParam();
  const std::string planText = ReadTextFile(SourceLevels() + "/plan.txt");
  const std::vector<ChapterPlan> plan = ParsePlan(planText);
  const GateSettings gate = ParseGateSettings(planText);
  const ChapterPlan* chapter = FindChapter(plan, (row.level - 1) / 10 + 1);
  ASSERT_NE(chapter, nullptr) << "no row for the chapter of level " << row.level;
  ASSERT_TRUE(table_harness::PackageIsBuilt());
  TableSession session(Package());
  ASSERT_TRUE(session.Ready());
  session.InstallLayout(row.level - 1, ReadTextFile(SourceLevels() + "/data" + std::to_string(row.level) + ".xml"));
  NoiseSettings noise;
  noise.aimError = gate.aim;
  noise.powerError = gate.power;
  noise.thinkSeconds = gate.think;
  const LevelTries r = PlayNoisyTries(session, row.level - 1, noise, row.tries, row.seed);
  EXPECT_GE(r.Rate() + 1e-4f, chapter->gate)
      << "level " << row.level << ": " << r.wins << " of " << r.tries << " tries won with a star; chapter "
      << chapter->chapter << " asks for " << chapter->gate * 100.f << " %";
}

INSTANTIATE_TEST_SUITE_P(Levels, NoisyGate, ::testing::ValuesIn(kGateRows),
                         [](const ::testing::TestParamInfo<GateRow>& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

// The judging window of a made level: at least its place's target, at most
// its chapter's cap (the last column, 1 when a row leaves it out), and never
// a cap that no layout could meet.
TEST(LevelPlan, JudgesBetweenTheTargetAndTheCap) {
  const std::vector<ChapterPlan> plan = ParsePlan(
      "gate ramp 0.2\n"
      "8  5-7  0.09 0.07 2.31 3 17 1 1 1 0 2 300 0.55 0.8\n"
      "9  5-7  0.1  0.09 2.3  3 17 1 1 1 0 2 330 0.55\n"
      "26 9-11 0.34 0.3  2.06 2 16 2 1 2 2 1 0   0.25 0.3\n");
  const GateSettings gate = ParseGateSettings("gate ramp 0.2\ngate floor 0.15\n");
  ASSERT_EQ(plan.size(), 3u);
  EXPECT_FLOAT_EQ(plan[0].cap, 0.8f);
  EXPECT_FLOAT_EQ(plan[1].cap, 1.f);
  struct Case {
    size_t row;
    int place;
    uint32_t most;
  };
  const Case cases[] = {
      {0, 0, 8}, {0, 9, 8}, {1, 0, 10},
      // chapter 26's first level needs 4 of 10 (target 35 %), above its 30 % cap
      {2, 0, 4}, {2, 9, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MostWins(plan[c.row], gate, c.place, 10), c.most) << "chapter " << plan[c.row].chapter << " place " << c.place;
  }
  // The shipped plan: no chapter caps its levels under its own gate.
  const std::string planText = ReadTextFile(SourceLevels() + "/plan.txt");
  for (const ChapterPlan& c : ParsePlan(planText)) EXPECT_GE(c.cap, c.gate) << "chapter " << c.chapter;
}

// The level table and the layouts tell the same story.
TEST(LevelContent, LayoutsMatchTheModePatternAndTheTable) {
  const std::string csv = ReadTextFile(std::string(POCKET_SOURCE_DIR) + "/content/cfg/levels.csv");
  int rows = 0;
  size_t at = 0;
  while (at < csv.size()) {
    const size_t end = csv.find('\n', at);
    const std::string line = csv.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? csv.size() : end + 1;
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    // 14 cells; the mission is the 13th and may not hold a comma itself.
    int commas = 0;
    for (char c : line) commas += c == ',' ? 1 : 0;
    EXPECT_EQ(commas, 13) << line;
    size_t start = 0;
    for (int i = 0; i < 12; ++i) start = line.find(',', start) + 1;
    const std::string mission = line.substr(start, line.find(',', start) - start);
    EXPECT_LE(mission.size(), 63u) << line;
    ++rows;
  }
  EXPECT_EQ(rows, kLevels);
  for (int level = 10; level < kLevels; ++level) {
    const std::optional<Layout> layout =
        ParseLayoutXml(ReadTextFile(SourceLevels() + "/data" + std::to_string(level + 1) + ".xml"), level);
    ASSERT_TRUE(layout) << "level " << level + 1;
    EXPECT_EQ(layout->mode, ModeForLevel(level)) << "level " << level + 1;
    int white = 0;
    for (const LayoutBall& b : layout->balls) white += b.kind == kWhiteBall ? 1 : 0;
    EXPECT_EQ(white, 1) << "level " << level + 1;
    EXPECT_GE(ColouredBalls(*layout), 1) << "level " << level + 1;
  }
}

class SolverTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(table_harness::PackageIsBuilt());
    session = std::make_unique<TableSession>(Package());
    ASSERT_TRUE(session->Ready());
  }
  // A level with a row in the level table; the session's own copy of the
  // package takes the test's layout in place of the shipped one.
  static constexpr int kScratch = 10;
  std::unique_ptr<TableSession> session;
};

TEST_F(SolverTable, WinsASimpleTable) {
  Layout layout;
  layout.level = kScratch;
  layout.mode = kModeCue;
  layout.limit = 4;
  layout.balls = {{kWhiteBall, 300, 290}, {2, 520, 300}, {5, 700, 200}};
  session->InstallLayout(kScratch, WriteLayoutXml(layout));
  SolverOptions options;
  options.maxShots = 4;
  const SolveResult r = SolveLevel(*session, kScratch, options);
  ASSERT_TRUE(r.won) << "simulated " << r.simulated;
  EXPECT_LE(r.shots.size(), 4u);
  EXPECT_GT(r.SuccessShare(), 0.f);
  std::vector<Shot> shots;
  for (const SolvedShot& s : r.shots) shots.push_back(s.shot);
  uint32_t frames = 0;
  EXPECT_TRUE(ReplayShots(*session, kScratch, shots, &frames));
  EXPECT_EQ(frames, r.framesToWin);
}

TEST_F(SolverTable, GivesUpOnATableThatCannotBeWon) {
  // Every pocket closed: the ball can only bounce off them, and two shots
  // are all there is.
  Layout layout;
  layout.level = kScratch;
  layout.mode = kModeCue;
  layout.limit = 2;
  layout.balls = {{kWhiteBall, 300, 290}, {0, 600, 290}};
  layout.slots = {kSlotBlock, kSlotBlock, kSlotBlock, kSlotBlock, kSlotBlock, kSlotBlock};
  session->InstallLayout(kScratch, WriteLayoutXml(layout));
  SolverOptions options;
  options.maxShots = 2;
  options.simBudget = 400;
  const SolveResult r = SolveLevel(*session, kScratch, options);
  EXPECT_FALSE(r.won);
  EXPECT_TRUE(r.shots.empty());
  EXPECT_GT(r.simulated, 0u);
  EXPECT_LE(r.simulated, options.simBudget);
  EXPECT_EQ(r.succeeded, 0u);
}

TEST_F(SolverTable, GeneratorMakesTheSameFilesFromTheSameSeed) {
  const std::string planText = ReadTextFile(SourceLevels() + "/plan.txt");
  const std::vector<ChapterPlan> plan = ParsePlan(planText);
  const GateSettings gate = ParseGateSettings(planText);
  ASSERT_FALSE(plan.empty());
  auto generate = [&](uint64_t seed) {
    const fs::path dir = fs::temp_directory_path() / ("pocket-levelgen-test-" + std::to_string(seed) + "-" +
                                                      std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir / "solutions");
    const JobResult result = GenerateLevelFiles(*session, plan, gate, 12, seed, dir.string());
    EXPECT_EQ(result, JobResult::kDone);
    const std::pair<std::string, std::string> files{ReadTextFile((dir / "data13.xml").string()),
                                                    ReadTextFile((dir / "solutions" / SolutionFileName(12)).string())};
    fs::remove_all(dir);
    return files;
  };
  const auto first = generate(7);
  const auto again = generate(7);
  const auto other = generate(8);
  ASSERT_FALSE(first.first.empty());
  EXPECT_EQ(first.first, again.first);
  EXPECT_EQ(first.second, again.second);
  EXPECT_NE(first.first, other.first) << "another seed should give another layout";
}

}  // namespace
