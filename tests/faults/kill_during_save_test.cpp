// kill -9 of a launcher that saves the profile in a loop (a script taps the
// music switch every fourth frame, and every tap saves). After each kill the
// profile on disk must be the old or the new one, never torn, and a
// temporary file left behind must never stop a later run from saving.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "data/user_data.h"
#include "launcher_process.h"

namespace {

namespace fs = std::filesystem;
using faults::LauncherProcess;

constexpr int kRounds = 210;
constexpr uint32_t kFirstClock = 960000;  // one day of the network clock for every round
constexpr uint32_t kClockStep = 100;      // each round starts its clocks 100 s later
constexpr size_t kMusicMuted = 1089;
constexpr size_t kLastFrameTime = 7564;

// A well-used profile: any byte of it that a torn save lost would show.
_stUserData SeedProfile() {
  _stUserData u = _stUserData::NewPlayer();
  for (unsigned i = 0; i < 120; ++i) u.levelStars[i] = static_cast<int8_t>(i % 4);
  for (unsigned i = 0; i < 12; ++i) u.cueOwned[i] = 1;
  for (uint8_t& level : u.upgradeLevel) level = 3;
  u.coins = 123456;
  u.currentCue = 7;
  u.dayRewardTime = kFirstClock;  // today's reward is taken: no dialog over the menu
  u.dayRewardIndex = 4;
  for (unsigned i = 0; i < 40; ++i) {
    ProfileTextSet(u.installRewardApps[i], ("com.example.app" + std::to_string(i)).c_str());
  }
  u.friendsBonusTaken = 1;
  return u;
}

std::string Bytes(const _stUserData& u) {
  return std::string(reinterpret_cast<const char*>(&u), sizeof u);
}

uint32_t LastFrameTime(const std::string& file) {
  uint32_t value = 0;
  std::memcpy(&value, file.data() + kLastFrameTime, sizeof value);
  return value;
}

// Empty when `file` is the seed with only the music switch and the frame
// time changed (what the script's saves change), else what is wrong.
std::string CheckProfile(const std::string& file, const std::string& seed, uint32_t lowClock, uint32_t highClock) {
  if (file.size() != kUserDataSize) return "the file has " + std::to_string(file.size()) + " bytes";
  std::ostringstream wrong;
  for (size_t i = 0; i < file.size(); ++i) {
    if (i == kMusicMuted || (i >= kLastFrameTime && i < kLastFrameTime + 4)) continue;
    if (file[i] != seed[i]) {
      wrong << "byte " << i << " is " << int(static_cast<uint8_t>(file[i])) << ", was "
            << int(static_cast<uint8_t>(seed[i]));
      return wrong.str();
    }
  }
  if (file[kMusicMuted] != 0 && file[kMusicMuted] != 1) return "the music switch is " + std::to_string(file[kMusicMuted]);
  uint32_t clock = LastFrameTime(file);
  if (file == seed) return "";  // nothing saved yet
  if (clock < lowClock || clock > highClock) return "the frame time " + std::to_string(clock) + " is from no run";
  return "";
}

// Taps on the music switch of the main menu, from the first frames after
// loading until long after any kill.
std::string SavingScript() {
  std::ostringstream script;
  for (int frame = 12; frame < 40000; frame += 4) {
    script << frame << " down 0 710 55\n" << frame + 1 << " up 0 710 55\n";
  }
  return script.str();
}

enum class Moment {
  AnyTime,      // a random moment from the start: loading, the first save, ...
  DuringSaves,  // once this run has saved, a random moment within the next saves
};

struct KillCase {
  const char* what;
  Moment moment;
  bool plantStaleTemporary;  // a junk user.dat.tmp before the start
};

TEST(KillDuringSave, TheProfileIsOldOrNewAfterEveryKillAndSavesGoOn) {
  ASSERT_TRUE(fs::exists(faults::LauncherPath())) << "the launcher has not been built";
  const KillCase cases[] = {
      {"at any moment from the start", Moment::AnyTime, false},
      {"while it saves", Moment::DuringSaves, false},
      {"while it saves, a stale temporary file planted first", Moment::DuringSaves, true},
      {"while it saves", Moment::DuringSaves, false},
  };
  faults::ScratchDir dir("kill");
  const fs::path data = dir.path() / "data";
  fs::create_directories(data);
  const fs::path profile = data / "user.dat";
  const fs::path temporary = data / "user.dat.tmp";
  faults::WriteFile(dir / "script.txt", SavingScript());
  const std::string seed = Bytes(SeedProfile());
  faults::WriteFile(profile, seed);

  std::mt19937 random(20261224);
  int kills = 0, savedRounds = 0, staleStarts = 0;
  for (int round = 0; round < kRounds; ++round) {
    const KillCase& c = cases[round % std::size(cases)];
    SCOPED_TRACE(std::string("round ") + std::to_string(round) + ", killed " + c.what);
    const uint32_t clock = kFirstClock + kClockStep * static_cast<uint32_t>(round);
    if (c.plantStaleTemporary) faults::WriteFile(temporary, "half a profile");
    const bool stale = fs::exists(temporary);
    staleStarts += stale;

    LauncherProcess game({"--headless", "--fake-clock", std::to_string(clock), "--data-dir", data.string(),
                          "--script", dir / "script.txt"});
    ASSERT_TRUE(game.Started());
    using Clock = std::chrono::steady_clock;
    if (c.moment == Moment::AnyTime) {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 400000));
    } else {
      // This run's first save carries its own clock.
      bool saved = false;
      for (auto until = Clock::now() + std::chrono::seconds(30); !saved && Clock::now() < until;) {
        std::string now = faults::ReadFile(profile);
        saved = now.size() == kUserDataSize && LastFrameTime(now) >= clock;
        if (!saved) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_TRUE(saved) << "the run never saved" << (stale ? " (it found a stale user.dat.tmp)" : "");
      ++savedRounds;
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
    }
    LauncherProcess::Exit exit = game.Kill();
    ASSERT_TRUE(!exit.exited && exit.signal == SIGKILL) << "the launcher ended by itself: " << exit.Describe();
    ++kills;

    ASSERT_TRUE(fs::is_regular_file(profile)) << "no profile after the kill";
    const std::string problem = CheckProfile(faults::ReadFile(profile), seed, kFirstClock, clock + 3600);
    ASSERT_EQ(problem, "") << "a torn profile";
  }
  EXPECT_GE(kills, 200);
  EXPECT_GE(staleStarts, kRounds / 4) << "too few runs started over a stale temporary file to tell";
  std::cout << kills << " kills, " << savedRounds << " of them after the run had saved, " << staleStarts
            << " starts over a stale user.dat.tmp\n";

  // The game loads what the last save left: the switch it shows is the file's.
  const std::string last = faults::ReadFile(profile);
  LauncherProcess check({"--headless", "--frames", "20", "--data-dir", data.string(), "--dump", dir / "menu.txt"});
  ASSERT_TRUE(check.Wait(60.0).exited);
  const std::string menu = faults::ReadFile(dir / "menu.txt");
  const char* shown = last[kMusicMuted] ? "\"Login_Btn_Music_Off.png\"" : "\"Login_Btn_MusicOn.png\"";
  bool found = false;
  std::istringstream lines(menu);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(std::string("Button ") + shown) != std::string::npos && line.find("shown=1") != std::string::npos) {
      found = true;
    }
  }
  EXPECT_TRUE(found) << "the menu does not show the saved music switch " << shown;
}

}  // namespace
