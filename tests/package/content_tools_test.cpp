// The sound and font makers on recipes of the test's own: loops that join,
// repeatable output, and recipe mistakes reported instead of half a file.

#include <gtest/gtest.h>

#include <cmath>

#include "package/package_test_support.h"

namespace fs = std::filesystem;
using namespace package_test;

namespace {

// Each test gets an empty directory for its recipes, outputs and stderr.txt. It is removed
// afterwards, so a file left by one test cannot satisfy or upset another.
class ContentToolsTest : public ::testing::Test {
 protected:
  void SetUp() override { m_dir = FreshTempDir("content-tools"); }
  void TearDown() override { fs::remove_all(m_dir); }

  // Writes the recipe as name.sfx, runs the synthesizer on it and returns the tool's exit status.
  // Each run truncates stderr.txt, so Stderr() shows the messages of the latest run alone.
  int Synth(const std::string& name, const std::string& recipe, const std::string& out) {
    WriteAll(m_dir / (name + ".sfx"), recipe);
    return RunTool(POCKET_SFX_TOOL, {"--recipe", (m_dir / (name + ".sfx")).string(), "--out", out},
               (m_dir / "stderr.txt").string());
  }
  std::string Stderr() {
    Bytes b = ReadAll(m_dir / "stderr.txt");
    return std::string(b.begin(), b.end());
  }

  fs::path m_dir;
};

TEST_F(ContentToolsTest, ALoopCarriesANoteThatRunsPastItsEndBackToItsStart) {
  // A long tone begins 0.1 s before the end of a 1 s loop.
  std::string recipe =
      "loop\nlength 1.0\nvoice tone\n  wave sine\n  freq 440\n  env 0.01 0.1 0.8 0.3\n  hold 0.4\n  at 0.9\n";
  std::string out = (m_dir / "Loop.ogg").string();
  ASSERT_EQ(Synth("Loop", recipe, out), 0) << Stderr();
  Pcm pcm;
  ASSERT_TRUE(DecodeOgg(out, pcm));
  ASSERT_EQ(pcm.Frames(), 44100u);
  // The note starts at 0.9 s, is held for 0.4 s and released over 0.3 s, so it ends at 1.6 s,
  // which wraps to 0.6 s. The first 4410 samples must therefore hold its tail.
  EXPECT_GT(RmsDb(pcm.samples, 0, 4410), -20.f) << "the tone does not continue at the start";
  // It ends 0.6 s into the loop (0.4 s held, 0.3 s release): silence before it starts again.
  EXPECT_LT(RmsDb(pcm.samples, 30870, 4410), -60.f) << "the tone should have ended by 0.7 s";
  // At 44100 Hz a full-scale 440 Hz sine moves by at most about 0.063 between neighbouring
  // samples, so a limit of 0.1 allows the wave's own slope but not a jump.
  float jump = std::fabs(pcm.samples.front() - pcm.samples.back());
  EXPECT_LT(jump, 0.1f) << "the loop clicks where it joins";
  EXPECT_LE(PeakDb(pcm.samples), -1.f);
}

TEST_F(ContentToolsTest, TheSameRecipeGivesTheSameFile) {
  std::string recipe = "voice hiss\n  wave noise\n  filter bandpass 3000 1 6000 0.1\n  env 0.001 0.1 0 0.01\n  at 0\n";
  // The recipe uses noise, so equal bytes need the same noise in each run. The recipe's name stays
  // "A" both times and only the output path differs.
  ASSERT_EQ(Synth("A", recipe, (m_dir / "a.ogg").string()), 0) << Stderr();
  ASSERT_EQ(Synth("A", recipe, (m_dir / "b.ogg").string()), 0) << Stderr();
  EXPECT_EQ(ReadAll(m_dir / "a.ogg"), ReadAll(m_dir / "b.ogg"));
}

TEST_F(ContentToolsTest, ASoundRecipeMistakeNamesItsLineAndWritesNothing) {
  const struct {
    const char* what;
    const char* recipe;
    // Text that stderr must contain: a line number counted from 1, or the message itself where no
    // single line is to blame.
    const char* line;
  } cases[] = {
      {"unknown key", "voice a\n  at 0\nloudness 3\n", "line 3"},
      {"bad note name", "voice a\n  at 0 H4\n", "line 2"},
      {"voice key outside a voice", "wave sine\n", "line 1"},
      {"pattern of an unknown voice", "tempo 100\npattern p nobody x . x .\n", "line 2"},
      {"level above -1 dBFS", "level peak 0\nvoice a\n  at 0\n", "line 1"},
      {"nothing plays", "voice a\n  wave sine\n", "nothing plays"},
  };
  for (const auto& c : cases) {
    std::string out = (m_dir / "Bad.ogg").string();
    EXPECT_NE(Synth("Bad", c.recipe, out), 0) << c.what;
    EXPECT_NE(Stderr().find(c.line), std::string::npos) << c.what << ": " << Stderr();
    // All cases share one output path, so a file left by one would also fail those after it.
    EXPECT_FALSE(fs::exists(out)) << c.what;
  }
}

TEST_F(ContentToolsTest, AFontRecipeMistakeOrAMissingFaceIsReported) {
  const struct {
    const char* what;
    const char* recipe;
    const char* message;
  } cases[] = {
      {"no such face", "face NoSuchFace-Bold.ttf\nsize 30\n", "not found"},
      {"size out of range", "face Lato-Black.ttf\nsize 1000\n", "line 2"},
      {"bad colour", "face Lato-Black.ttf\nsize 30\noutline 2 brown\n", "line 3"},
  };
  for (const auto& c : cases) {
    WriteAll(m_dir / "Bad.font", c.recipe);
    int status = RunTool(POCKET_FONTGEN_TOOL, {"--recipe", (m_dir / "Bad.font").string(), "--out", m_dir.string()},
                     (m_dir / "stderr.txt").string());
    EXPECT_NE(status, 0) << c.what;
    // The message is searched for as a substring, so the rest of the wording may change freely.
    EXPECT_NE(Stderr().find(c.message), std::string::npos) << c.what << ": " << Stderr();
    EXPECT_FALSE(fs::exists(m_dir / "Bad.fnt")) << c.what;
  }
}

}  // namespace
