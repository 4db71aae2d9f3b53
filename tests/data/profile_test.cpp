/*
 * Checks the player profile kept by CDataManager: its byte layout on disk, saves that fail or are
 * cut short, the timer that gives lives back, and reward sums that stop at the field limits. Many
 * tests change the struct through GetUserData, save it, and load user.dat into a second manager,
 * so that the comparison rests on the file and not on memory. The clock comes from the scripted
 * host, and the life tests must set it before they lose a life or run a frame.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "data/data_manager.h"
#include "engine/base/log.h"
#include "platform/scripted_host.h"
#include "platform/test_support.h"

namespace {

// The raw memory image, padding included, so comparing two of them is stricter than comparing
// field by field.
std::string Bytes(const _stUserData& u) {
  return std::string(reinterpret_cast<const char*>(&u), sizeof u);
}

// Builds the value from the highest byte down, whatever the machine's own byte order: 04 03 02 01
// gives 0x01020304. The cast to uint8_t keeps bytes from 0x80 up from sign-extending over the
// rest. The caller must make sure that four bytes exist at the offset.
uint32_t ReadLE32(const std::string& bytes, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[offset + i]);
  return v;
}

class ProfileTest : public ::testing::Test {
 protected:
  ProfileTest() { bridge->SetHostLink(&host); }

  // Widened before the multiplication, since 32-bit milliseconds would overflow after 4,294,967
  // seconds.
  void SetNow(uint32_t seconds) { host.SetMachineTimeMs(uint64_t{seconds} * 1000); }
  // Stands for a restart of the game: the new manager holds the new-player profile until
  // LoadUserData is called and knows nothing of earlier saves.
  std::unique_ptr<CDataManager> Fresh() const { return std::make_unique<CDataManager>(); }

  test::FileScope files;
  CScriptedHost host;
  test::Released<test::PlainBridge> bridge{new test::PlainBridge()};
  std::unique_ptr<CDataManager> data = std::make_unique<CDataManager>();
};

TEST_F(ProfileTest, NewPlayer) {
  const _stUserData& u = data->GetUserData();
  EXPECT_EQ(u.lives, 5u);
  EXPECT_EQ(u.coins, 0);
  EXPECT_EQ(u.currentCue, 1u);
  EXPECT_EQ(u.cueOwned[0], 1);
  EXPECT_EQ(u.cueOwned[1], 1);
  EXPECT_EQ(u.cueOwned[2], 0);
  // A level without a result holds -1, which keeps it distinct from 0 stars. ASSERT stops at the
  // first wrong level instead of reporting them all.
  for (unsigned i = 0; i < kUserLevelCount; ++i) ASSERT_EQ(data->GetLevelStar(i), -1) << "level " << i;
  EXPECT_EQ(u.nextLifeTime, 0u);
  EXPECT_TRUE(ProfileTextIsEmpty(u.pendingInstallApp));
  EXPECT_EQ(data->GetNextLifeTimeSec(), 0u) << "no timer runs";

  data->LoadUserData();
  EXPECT_EQ(Bytes(data->GetUserData()), Bytes(_stUserData::NewPlayer())) << "no file: new player";
}

// Sets the first and last elements of the larger arrays and distinctive values in the numbers, so
// a shifted field or a changed array size shows up at a named offset. Such a change would make
// existing profile files unreadable.
TEST_F(ProfileTest, EveryFieldSitsAtItsOffsetInTheFile) {
  _stUserData& u = data->GetUserData();
  u.levelStars[0] = 3;
  u.levelStars[999] = 2;
  u.cueOwned[49] = 1;
  u.upgradeLevel[0] = 7;
  u.upgradeLevel[4] = 9;
  u.coins = -123456;
  u.lives = 0x01020304;
  u.nextLifeTime = 0x11223344;
  u.currentCue = 13;
  u.dayRewardTime = 0xA1B2C3D4;
  u.dayRewardIndex = 6;
  u.shareRewardTaken[0] = 1;
  u.shareRewardTaken[3] = 1;
  u.lastVideoRewardTime = 0x55667788;
  u.soundMuted = 1;
  u.musicMuted = 1;
  u.reserved = 0xCAFEBABE;
  ProfileTextSet(u.installRewardApps[0], "com.example.first");
  ProfileTextSet(u.installRewardApps[99], "com.example.last");
  ProfileTextSet(u.pendingInstallApp, "com.example.pending");
  u.videoRewardIsLives = 1;
  u.friendsBonusTaken = 1;
  u.lastFrameTime = 0x0BADF00D;
  data->SaveUserData();

  const std::string f = files.ReadWritable("user.dat");
  // ASSERT, because the fixed offsets below would otherwise index past a shorter string.
  ASSERT_EQ(f.size(), 7568u);
  EXPECT_EQ(static_cast<int8_t>(f[0]), 3);
  EXPECT_EQ(static_cast<int8_t>(f[999]), 2);
  EXPECT_EQ(static_cast<int8_t>(f[500]), -1);
  EXPECT_EQ(f[1000], 1) << "cueOwned[0]";
  EXPECT_EQ(f[1049], 1) << "cueOwned[49]";
  EXPECT_EQ(f[1050], 7) << "upgradeLevel[CAT_POWER]";
  EXPECT_EQ(f[1054], 9) << "upgradeLevel[CAT_REWARD]";
  EXPECT_EQ(f[1055], 0) << "padding";
  EXPECT_EQ(static_cast<int32_t>(ReadLE32(f, 1056)), -123456) << "coins";
  EXPECT_EQ(ReadLE32(f, 1060), 0x01020304u) << "lives";
  EXPECT_EQ(f[1060], 0x04) << "little-endian";
  EXPECT_EQ(ReadLE32(f, 1064), 0x11223344u) << "nextLifeTime";
  EXPECT_EQ(ReadLE32(f, 1068), 13u) << "currentCue";
  EXPECT_EQ(ReadLE32(f, 1072), 0xA1B2C3D4u) << "dayRewardTime";
  EXPECT_EQ(ReadLE32(f, 1076), 6u) << "dayRewardIndex";
  // The explicit length is needed because the expected text contains zero bytes.
  EXPECT_EQ(f.substr(1080, 4), std::string("\1\0\0\1", 4)) << "shareRewardTaken";
  EXPECT_EQ(ReadLE32(f, 1084), 0x55667788u) << "lastVideoRewardTime";
  EXPECT_EQ(f[1088], 1) << "soundMuted";
  EXPECT_EQ(f[1089], 1) << "musicMuted";
  EXPECT_EQ(ReadLE32(f, 1092), 0xCAFEBABEu) << "reserved";
  EXPECT_EQ(std::string(f.c_str() + 1096), "com.example.first");
  // A hundred slots of 64 bytes start at 1096, so the last is at 7432 and ends at 7496, exactly
  // where pendingInstallApp begins.
  EXPECT_EQ(std::string(f.c_str() + 1096 + 99 * 64), "com.example.last");
  EXPECT_EQ(std::string(f.c_str() + 7496), "com.example.pending");
  EXPECT_EQ(f[7560], 1) << "videoRewardIsLives";
  EXPECT_EQ(f[7561], 1) << "friendsBonusTaken";
  EXPECT_EQ(ReadLE32(f, 7564), 0x0BADF00Du) << "lastFrameTime";

  std::unique_ptr<CDataManager> again = Fresh();
  again->LoadUserData();
  EXPECT_EQ(Bytes(again->GetUserData()), f) << "read back byte for byte";
}

TEST_F(ProfileTest, ShortLongAndGarbageFiles) {
  // 1000 bytes: only the stars.
  files.Writable("user.dat", std::string(1000, '\x02'));
  // The file covers the 1000 star bytes and nothing else, so all later fields must keep their
  // new-player values.
  std::unique_ptr<CDataManager> shortFile = Fresh();
  shortFile->LoadUserData();
  _stUserData expected = _stUserData::NewPlayer();
  std::memset(expected.levelStars, 2, sizeof expected.levelStars);
  EXPECT_EQ(Bytes(shortFile->GetUserData()), Bytes(expected));

  // Longer: the first 7568 bytes.
  std::mt19937 rng(7);
  std::string garbage(9000, '\0');
  for (char& c : garbage) c = static_cast<char>(rng());
  files.Writable("user.dat", garbage);
  std::unique_ptr<CDataManager> longFile = Fresh();
  longFile->LoadUserData();
  EXPECT_EQ(Bytes(longFile->GetUserData()), garbage.substr(0, 7568));

  // Garbage is used as it is, and nothing reads past a text field.
  _stUserData& u = longFile->GetUserData();
  // Fills the field to its last byte with no terminator. The next byte in the struct is
  // videoRewardIsLives, set to 'X' so that a read running over the end would be visible.
  std::memset(u.pendingInstallApp, 'p', sizeof u.pendingInstallApp);
  u.videoRewardIsLives = 'X';
  EXPECT_EQ(ProfileTextLength(u.pendingInstallApp), 64u);
  EXPECT_EQ(ProfileTextGet(u.pendingInstallApp), std::string(64, 'p'));
  // The argument is the 64 letters plus that 'X', which is just what a comparison without a length
  // limit would see and call equal.
  EXPECT_FALSE(ProfileTextEquals(u.pendingInstallApp, std::string(64, 'p').append("X").c_str()));
  EXPECT_EQ(longFile->GetLevelStar(0), static_cast<int8_t>(garbage[0]));
  longFile->GetDayReward(u.dayRewardIndex);  // any index is safe

  // Copying a longer package name truncates it and terminates the field.
  ProfileTextSet(u.installRewardApps[1], std::string(100, 'n').c_str());
  // Of the 100 letters 63 fit, as the last of the 64 bytes is kept for the terminator.
  EXPECT_EQ(ProfileTextGet(u.installRewardApps[1]), std::string(63, 'n'));
  EXPECT_EQ(u.installRewardApps[1][63], '\0');
  // Relies on the fixed seed having put a nonzero byte here; another seed could need another slot.
  EXPECT_NE(u.installRewardApps[2][0], '\0') << "the next slot keeps its bytes";
}

TEST_F(ProfileTest, FailedSaveIsSilentAndTheNextSaveRetries) {
  data->GetUserData().coins = 10;
  data->SaveUserData();
  // A directory where the temporary file must go makes the write fail.
  std::filesystem::create_directories(files.WritablePath("user.dat.tmp"));
  data->GetUserData().coins = 20;
  data->SaveUserData();
  std::unique_ptr<CDataManager> reread = Fresh();
  reread->LoadUserData();
  EXPECT_EQ(reread->GetUserData().coins, 10) << "the old profile survives";

  std::filesystem::remove_all(files.WritablePath("user.dat.tmp"));
  // The coins have not changed since the failed attempt, so this writes only if a failed save is
  // not remembered as the saved state.
  data->SaveUserDataIfChanged();
  reread->LoadUserData();
  EXPECT_EQ(reread->GetUserData().coins, 20) << "unchanged since the failed save, still written";
}

// A save killed between writing "user.dat.tmp" and the rename leaves it
// behind; as a directory it made every save of the run fail. The first
// loading step removes what is ours to remove, and saves work again.
TEST_F(ProfileTest, AStaleTemporaryFileIsRemovedAtStart) {
  namespace fs = std::filesystem;
  const std::string temp = files.WritablePath("user.dat.tmp");
  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"a half-written file", [&] { files.Writable("user.dat.tmp", std::string(100, 'x')); }},
      {"an empty directory", [&] { fs::create_directories(temp); }},
      {"a dangling link", [&] { fs::create_symlink(files.WritablePath("nowhere"), temp); }},
  };
  for (const Case& c : cases) {
    // Resets the stored coins to 0 for each case, so the 42 read back must come from this round's
    // save.
    files.Writable("user.dat", std::string(kUserDataSize, '\0'));
    c.make();
    // Uses symlink_status because a plain exists follows the link and would report the dangling
    // one as absent.
    ASSERT_TRUE(fs::exists(fs::symlink_status(temp))) << c.name;
    std::unique_ptr<CDataManager> started = Fresh();
    started->LoadUserData();
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp))) << c.name << ": removed at start";
    started->GetUserData().coins = 42;
    started->SaveUserData();
    std::unique_ptr<CDataManager> reread = Fresh();
    reread->LoadUserData();
    EXPECT_EQ(reread->GetUserData().coins, 42) << c.name << ": the save works";
  }
}

// The player is told nothing of a save that fails, but the log says so,
// once a session however often the save is retried (the lives timer saves
// every frame). A directory with contents in the way is not deleted.
TEST_F(ProfileTest, AFailedSaveIsLoggedOncePerSession) {
  namespace fs = std::filesystem;
  std::vector<std::string> lines;
  eng::SetLogSink([&](eng::LogLevel, const std::string& line) { lines.push_back(line); });
  // The file inside makes the directory non-empty, which separates this case from the empty
  // directory that may be removed.
  files.Writable("user.dat.tmp/keep", "someone's file");
  std::unique_ptr<CDataManager> session = Fresh();
  session->LoadUserData();
  EXPECT_TRUE(fs::exists(files.WritablePath("user.dat.tmp/keep"))) << "contents are never deleted";
  // Counted after loading, so that lines logged by the start itself do not disturb the count of
  // failed saves.
  const size_t afterStart = lines.size();
  for (int i = 0; i < 5; ++i) {
    session->GetUserData().coins = i;
    session->SaveUserData();
    session->SaveUserDataIfChanged();
  }
  // The sink refers to the local list, so it must be removed before any ASSERT can leave the
  // function.
  eng::SetLogSink({});
  ASSERT_EQ(lines.size(), afterStart + 1) << "one line for ten failed saves";
  EXPECT_NE(lines.back().find("profile"), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find("user.dat"), std::string::npos) << lines.back();
  EXPECT_FALSE(fs::exists(files.WritablePath("user.dat"))) << "nothing was saved";

  // A new session logs again.
  lines.clear();
  eng::SetLogSink([&](eng::LogLevel, const std::string& line) { lines.push_back(line); });
  // Skips LoadUserData, so the single line expected can only come from the two saves.
  std::unique_ptr<CDataManager> next = Fresh();
  next->SaveUserData();
  next->SaveUserData();
  eng::SetLogSink({});
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(ProfileTest, SaveIfChangedSkipsAnUnchangedProfile) {
  // A manager that has never saved writes even an untouched profile. The file is then deleted, so
  // that a needless second write would be noticed by its return.
  data->SaveUserDataIfChanged();
  ASSERT_TRUE(std::filesystem::exists(files.WritablePath("user.dat")));
  std::filesystem::remove(files.WritablePath("user.dat"));
  data->SaveUserDataIfChanged();
  EXPECT_FALSE(std::filesystem::exists(files.WritablePath("user.dat"))) << "nothing changed";
  data->GetUserData().lives = 4;
  data->SaveUserDataIfChanged();
  EXPECT_EQ(files.ReadWritable("user.dat").size(), 7568u);
}

// Saves `next` over a file holding `old` in a child process that is killed
// at its n-th system-call stop, for every n until the save completes; the
// file must hold exactly the old or the new profile after each kill.
TEST_F(ProfileTest, AnInterruptedSaveLeavesTheOldOrTheNewProfile) {
  _stUserData old = _stUserData::NewPlayer();
  old.coins = 111;
  data->GetUserData() = old;
  data->SaveUserData();
  _stUserData next = old;
  next.coins = 222;
  // Together with the coins at offset 1056 this changes the start and a later part of the file, so
  // a mixture of the two profiles equals neither image.
  std::memset(next.levelStars, 3, sizeof next.levelStars);
  const std::string oldBytes = Bytes(old), newBytes = Bytes(next);

  auto check = [&](const std::string& when) {
    std::unique_ptr<CDataManager> reread = Fresh();
    reread->LoadUserData();
    std::string got = Bytes(reread->GetUserData());
    EXPECT_TRUE(got == oldBytes || got == newBytes) << when << ": a torn profile";
    EXPECT_EQ(files.ReadWritable("user.dat").size(), 7568u) << when;
  };

  // Without this flag the test would pass even if no save ever reached the file.
  bool sawNew = false;
  for (int stops = 0; stops < 200; ++stops) {
    // Puts the old profile back on disk for each round, then leaves the new one in memory for the
    // child to inherit through fork.
    data->GetUserData() = old;
    data->SaveUserData();
    data->GetUserData() = next;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child leaves through _exit so that it does not run the test program's exit handlers or
      // flush buffers copied from the parent.
      if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(3);
      // Stops the child before the save, which lets the parent take control and count stops from a
      // known point.
      raise(SIGSTOP);
      data->SaveUserData();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) GTEST_SKIP() << "ptrace is not available here";
    bool finished = false;
    for (int i = 0; i < stops; ++i) {
      // Runs the child to its next stop, at the entry to or the return from a system call, so one
      // call normally takes two rounds. A kill can therefore land before or after each file
      // operation.
      ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
      waitpid(child, &status, 0);
      if (WIFEXITED(status)) {
        finished = true;
        break;
      }
    }
    if (!finished) {
      kill(child, SIGKILL);
      // Waits until the killed child is really gone before the file is examined.
      waitpid(child, &status, 0);
    }
    check("killed at system-call stop " + std::to_string(stops));
    std::unique_ptr<CDataManager> reread = Fresh();
    reread->LoadUserData();
    if (Bytes(reread->GetUserData()) == newBytes) sawNew = true;
    if (finished) break;
  }
  EXPECT_TRUE(sawNew) << "the save completed once the child was let run";
}

TEST_F(ProfileTest, LosingLivesStartsOneTimerAndUpdateRefillsOneAtATime) {
  SetNow(1000);
  data->OnLoseLife();
  EXPECT_EQ(data->GetLeaveLifeAmount(), 4u);
  // A life takes 300 seconds: lost at 1000, it is due at 1300. The second loss at 1100 leaves that
  // time alone, so 200 seconds remain.
  EXPECT_EQ(data->GetUserData().nextLifeTime, 1300u);
  EXPECT_EQ(data->GetNextLifeTimeSec(), 300u);

  SetNow(1100);
  data->OnLoseLife();
  EXPECT_EQ(data->GetLeaveLifeAmount(), 3u);
  EXPECT_EQ(data->GetUserData().nextLifeTime, 1300u) << "a running timer is not restarted";
  EXPECT_EQ(data->GetNextLifeTimeSec(), 200u);

  data->Update(1.f / 60);
  EXPECT_EQ(data->GetLeaveLifeAmount(), 3u);
  EXPECT_EQ(data->GetUserData().lastFrameTime, 1100u);

  SetNow(1310);  // noticed 10 s late: the next life counts from this frame
  data->Update(1.f / 60);
  EXPECT_EQ(data->GetLeaveLifeAmount(), 4u);
  // Counted from the frame that noticed it, 1310 + 300, and not from the due time of 1300. Time
  // missed is not made up, which is why the jump to 5000 also gives a single life.
  EXPECT_EQ(data->GetUserData().nextLifeTime, 1610u);
  SetNow(5000);  // long after: still one life per frame
  data->Update(1.f / 60);
  EXPECT_EQ(data->GetLeaveLifeAmount(), 5u);
  EXPECT_EQ(data->GetUserData().nextLifeTime, 0u) << "five lives stop the timer";
  data->Update(1.f / 60);
  EXPECT_EQ(data->GetLeaveLifeAmount(), 5u);
  EXPECT_GT(bridge->syncCalls, 0) << "every clock read runs the resynchronisation first";
}

TEST_F(ProfileTest, LifeEdgeCases) {
  _stUserData& u = data->GetUserData();
  SetNow(2000);
  u.lives = 0;
  data->OnLoseLife();
  EXPECT_EQ(u.lives, 0u) << "never below zero";
  EXPECT_EQ(u.nextLifeTime, 2300u) << "the timer still starts";

  // Lives above five can come from rewards, and a timer that is due still adds one, 8 to 9, before
  // it stops.
  u.lives = 8;
  u.nextLifeTime = 2100;
  SetNow(2100);
  data->Update(1.f / 60);
  EXPECT_EQ(u.lives, 9u);
  EXPECT_EQ(u.nextLifeTime, 0u) << "more than four lives stop the timer";

  // Without a bridge the machine clock reads 0: a spent life never returns.
  bridge->SetHostLink(nullptr);
  u.lives = 5;
  // Clears the timer so that the loss starts a new one at 0 + 300. The clock stays at 0, so the
  // due time is never reached.
  u.nextLifeTime = 0;
  data->OnLoseLife();
  EXPECT_EQ(u.nextLifeTime, 300u);
  data->Update(1.f / 60);
  EXPECT_EQ(u.lives, 4u);
}

// A life the timer brings back is saved in the same frame: once lives
// reach five (or were above it) the timer stops and nothing else would
// write the file, so the life was lost at the next start.
TEST_F(ProfileTest, ARegeneratedLifeIsSavedAtOnce) {
  struct Case {
    uint32_t lives;
    uint32_t nextLifeTime;  // after the frame, with now = 2100
  } cases[] = {{8, 0}, {4, 0}, {2, 2400}};
  for (const Case& c : cases) {
    _stUserData& u = data->GetUserData();
    u.lives = c.lives;
    u.nextLifeTime = 2100;
    // Stores the count from before the frame, so the extra life read back below can only have been
    // written by Update.
    data->SaveUserData();
    SetNow(2100);
    data->Update(1.f / 60);
    std::unique_ptr<CDataManager> restarted = Fresh();
    restarted->LoadUserData();
    EXPECT_EQ(restarted->GetUserData().lives, c.lives + 1) << "from " << c.lives << " lives";
    EXPECT_EQ(restarted->GetUserData().nextLifeTime, c.nextLifeTime) << "from " << c.lives << " lives";
  }
}

// Rewards stop at the field's largest value instead of wrapping round.
TEST(ProfileAdd, CoinsAndLivesSaturate) {
  // The limits of the fields' types: coins are signed 32-bit, lives unsigned. The amounts are
  // 64-bit, and the cases with 2^40 guard that width: its low 32 bits are all zero, so a narrowed
  // amount would add nothing and 100 coins would stay 100. Negative amounts stop at the smallest
  // value in the same way.
  constexpr int32_t kMostCoins = 2147483647;
  constexpr uint32_t kMostLives = 4294967295u;
  struct CoinCase {
    int32_t coins;
    int64_t amount;
    int32_t after;
  } coinCases[] = {
      {0, 500, 500},
      {kMostCoins - 100, 500, kMostCoins},
      {kMostCoins, 1, kMostCoins},
      {kMostCoins - 1, 1, kMostCoins},
      {-2147483647 - 1, -1, -2147483647 - 1},
      {-50, 1000, 950},
      {100, int64_t{1} << 40, kMostCoins},
  };
  for (const CoinCase& c : coinCases) {
    _stUserData u = _stUserData::NewPlayer();
    u.coins = c.coins;
    ProfileAddCoins(u, c.amount);
    EXPECT_EQ(u.coins, c.after) << c.coins << " + " << c.amount;
  }
  struct LifeCase {
    uint32_t lives;
    uint64_t amount;
    uint32_t after;
  } lifeCases[] = {
      {5, 2, 7}, {kMostLives, 1, kMostLives}, {kMostLives - 5, 10, kMostLives}, {kMostLives - 10, 10, kMostLives},
      {3, uint64_t{1} << 40, kMostLives},
  };
  for (const LifeCase& c : lifeCases) {
    _stUserData u = _stUserData::NewPlayer();
    u.lives = c.lives;
    ProfileAddLives(u, c.amount);
    EXPECT_EQ(u.lives, c.after) << c.lives << " + " << c.amount;
  }
}

TEST_F(ProfileTest, Stars) {
  data->SaveLevelStar(5, 3);
  EXPECT_EQ(data->GetLevelStar(5), 3);
  data->SaveLevelStar(5, 0x1FF);
  // 0x1FF is cut to 0xFF, which reads as -1 in a signed byte, the same value as a level without a
  // result.
  EXPECT_EQ(data->GetLevelStar(5), -1) << "low 8 bits";
  data->SaveLevelStar(999, 2);
  EXPECT_EQ(data->GetLevelStar(999), 2);
  // Byte 1000 of the profile is cueOwned[0], so an unchecked write would alter cue ownership.
  // Everything behind the stars is compared with a new player to rule that out.
  data->SaveLevelStar(1000, 3);
  EXPECT_EQ(data->GetLevelStar(1000), 0);
  EXPECT_EQ(Bytes(data->GetUserData()).substr(1000), Bytes(_stUserData::NewPlayer()).substr(1000))
      << "level 1000 writes nowhere";
}

}  // namespace
