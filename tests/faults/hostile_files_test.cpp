// Hostile profiles and hostile packages, each played by the launcher: the
// game starts, never crashes, and where the file cannot be used it shows
// exactly what a missing file gives (the scene dumps are equal).

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "data/user_data.h"
#include "formats/package_scramble.h"
#include "launcher_process.h"

namespace {

namespace fs = std::filesystem;
using faults::LauncherProcess;

// Two parameterised suites damage one input file, run the launcher as a child process and judge it
// by its exit status and by a text dump of the scene that an input script asks for. HostileProfile
// varies the data folder and compares with an empty one. HostilePackage varies a linked copy of
// the package and compares with a copy that lacks the file or holds it whole. Compared runs share
// the clock, the script and the dump's file name, so the first dump has to be in memory before the
// second Play, which deletes that file.
constexpr const char* kClock = "960000";
// A sanitizer build plays slower; no case comes near this.
constexpr double kRunSeconds = 120.0;

// Over the menus: PLAY, the daily reward's GET, the upgrade screen and back,
// back to the menu, the music switch (a save), then the scene.
constexpr const char* kMenuScript =
    "20 down 0 480 155\n21 up 0 480 155\n"
    "90 down 0 480 50\n91 up 0 480 50\n"
    "150 down 0 898 600\n151 up 0 898 600\n"
    "220 back\n280 back\n"
    "340 down 0 710 55\n341 up 0 710 55\n"
    "400 dump menu.txt\n";

struct Played {
  LauncherProcess::Exit exit;
  // Empty when the launcher wrote no dump: Play deletes the old file first, and ReadFile gives an
  // empty string for a file it cannot open.
  std::string dump;
  std::string log;
};

// Plays in `work` (the dump lands there) with the launcher's own options.
Played Play(const fs::path& work, const std::vector<std::string>& options, const std::string& dumpName) {
  std::vector<std::string> args{"--headless", "--fake-clock", kClock};
  args.insert(args.end(), options.begin(), options.end());
  const fs::path dump = work / dumpName;
  // Without this, a run that dies before its dump would be credited with the dump an earlier run
  // left in the same folder.
  fs::remove(dump);
  Played run;
  {
    // The launcher writes relative paths from its working folder; give it
    // absolute ones instead.
    LauncherProcess game(args, (work / "log.txt").string());
    // Wait kills a launcher that is still running at the deadline, so the process has ended before
    // its dump and log are read below.
    run.exit = game.Wait(kRunSeconds);
  }
  run.dump = faults::ReadFile(dump);
  run.log = faults::ReadFile(work / "log.txt");
  return run;
}

// ---------------------------------------------------------------- profiles

_stUserData Profile() {
  // Starts from a new player and adds progress, so the damaged variants begin with values that
  // differ from those of a fresh start.
  _stUserData u = _stUserData::NewPlayer();
  for (unsigned i = 0; i < 40; ++i) u.levelStars[i] = 3;
  u.coins = 5000;
  return u;
}

// The file image is the struct's memory as it stands, so the cut lengths in the table below are
// offsets into _stUserData and shift if its layout changes.
std::string Bytes(const _stUserData& u) { return std::string(reinterpret_cast<const char*>(&u), sizeof u); }

struct ProfileCase {
  const char* name;
  // Makes user.dat (and whatever else) in the data folder.
  void (*make)(const fs::path& data);
  // True asks for a second run on an empty data folder and an equal dump. False asks only for exit
  // status 0 and a dump that is not empty.
  bool sameAsMissing;
};

void WriteProfile(const fs::path& data, const std::string& bytes) { faults::WriteFile(data / "user.dat", bytes); }

// The length is a template argument because `make` is a plain function pointer and has no other
// way to carry a number: Truncated<1000> is a function of its own that writes the first 1000
// bytes.
template <size_t N>
void Truncated(const fs::path& data) {
  WriteProfile(data, Bytes(Profile()).substr(0, N));
}

// Takes a function pointer, so the lambdas passed in cannot capture anything. The file keeps its
// full length and only the fields that `change` sets differ from Profile().
void Changed(const fs::path& data, void (*change)(_stUserData&)) {
  _stUserData u = Profile();
  change(u);
  WriteProfile(data, Bytes(u));
}

// Each name becomes the suffix of a test name, so it must be unique and made of letters, digits or
// underscores.
const ProfileCase kProfiles[] = {
    {"Empty", Truncated<0>, true},
    {"OneByte", Truncated<1>, false},
    {"StarsOnly", Truncated<1000>, false},
    {"CutInTheCoins", Truncated<1058>, false},
    {"CutInTheAppNames", Truncated<4000>, false},
    {"OneByteShort", Truncated<kUserDataSize - 1>, false},
    {"OneByteLong", [](const fs::path& d) { WriteProfile(d, Bytes(Profile()) + "x"); }, false},
    {"MegabyteLong",
     [](const fs::path& d) {
       // A fixed seed gives the same bytes on every run, so a failure can be repeated. The valid
       // profile comes first and 1048576 extra bytes follow it.
       std::mt19937 random(7);
       WriteProfile(d, Bytes(Profile()) + faults::RandomBytes(random, 1 << 20));
     },
     false},
    {"AllZero", [](const fs::path& d) { WriteProfile(d, std::string(kUserDataSize, '\0')); }, false},
    {"AllFF", [](const fs::path& d) { WriteProfile(d, std::string(kUserDataSize, '\xFF')); }, false},
    {"Random1",
     [](const fs::path& d) {
       std::mt19937 random(1);
       WriteProfile(d, faults::RandomBytes(random, kUserDataSize));
     },
     false},
    {"Random2",
     [](const fs::path& d) {
       std::mt19937 random(2);
       WriteProfile(d, faults::RandomBytes(random, kUserDataSize));
     },
     false},
    {"HugeCoins", [](const fs::path& d) { Changed(d, [](_stUserData& u) { u.coins = INT32_MAX; }); }, false},
    {"MostNegativeCoins", [](const fs::path& d) { Changed(d, [](_stUserData& u) { u.coins = INT32_MIN; }); }, false},
    {"HugeLives", [](const fs::path& d) { Changed(d, [](_stUserData& u) { u.lives = UINT32_MAX; }); }, false},
    {"NoLivesAndTheLastLifeDueAtTheEndOfTime",
     [](const fs::path& d) {
       Changed(d, [](_stUserData& u) {
         u.lives = 0;
         // The top of the 32-bit range, where adding even one second in unsigned arithmetic wraps
         // round to 0.
         u.nextLifeTime = UINT32_MAX;
       });
     },
     false},
    {"HugeTimers",
     [](const fs::path& d) {
       Changed(d, [](_stUserData& u) {
         u.dayRewardTime = UINT32_MAX;
         u.dayRewardIndex = UINT32_MAX;
         u.lastVideoRewardTime = UINT32_MAX;
         u.lastFrameTime = UINT32_MAX;
       });
     },
     false},
    {"CueAndUpgradesOutOfRange",
     [](const fs::path& d) {
       Changed(d, [](_stUserData& u) {
         u.currentCue = UINT32_MAX;
         // 255 and 127 are the largest values these one-byte fields can hold, far above the 3
         // stars that Profile() gives.
         for (uint8_t& level : u.upgradeLevel) level = 255;
         for (int8_t& stars : u.levelStars) stars = 127;
       });
     },
     false},
    {"UnterminatedAppNames",
     [](const fs::path& d) {
       Changed(d, [](_stUserData& u) {
         // Fills each slot to its last byte and leaves no terminating zero, so code that looks for
         // the end of the string without a bound would run on into the next field.
         for (ProfileText& slot : u.installRewardApps) std::memset(slot, 'a', sizeof slot);
         std::memset(u.pendingInstallApp, 'b', sizeof u.pendingInstallApp);
       });
     },
     false},
    {"ProfileIsADirectory", [](const fs::path& d) { fs::create_directories(d / "user.dat" / "inside"); }, true},
    {"TemporaryIsAnEmptyDirectory", [](const fs::path& d) { fs::create_directories(d / "user.dat.tmp"); }, true},
    {"TemporaryIsADirectoryWithFiles",
     [](const fs::path& d) { faults::WriteFile(d / "user.dat.tmp" / "note.txt", "not a profile"); },
     true},
};

class HostileProfile : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(HostileProfile, TheGameStartsAndPlaysTheMenus) {
  ASSERT_TRUE(fs::exists(faults::LauncherPath())) << "the launcher has not been built";
  const ProfileCase& c = GetParam();
  faults::ScratchDir work("profile");
  fs::create_directories(work.path() / "data");
  c.make(work.path() / "data");
  std::string script = kMenuScript;
  const std::string dumpPath = work / "menu.txt";
  // Replaces the 8 characters of "menu.txt" with the absolute path. The file name has to stay the
  // same as the one given to Play, which reads the dump from there.
  script.replace(script.find("menu.txt"), 8, dumpPath);
  faults::WriteFile(work / "menu.script", script);

  Played hostile = Play(work.path(), {"--data-dir", work / "data", "--script", work / "menu.script"}, "menu.txt");
  ASSERT_TRUE(hostile.exit.exited && hostile.exit.status == 0) << hostile.exit.Describe() << "\n" << hostile.log;
  ASSERT_FALSE(hostile.dump.empty()) << "no scene dump\n" << hostile.log;
  if (!c.sameAsMissing) return;

  faults::ScratchDir fresh("profile-missing");
  fs::create_directories(fresh.path() / "data");
  // Only the data folder differs from the first run, so a difference between the dumps comes from
  // the profile. The work folder is reused on purpose, and Play clears the old dump from it.
  Played missing = Play(work.path(), {"--data-dir", fresh / "data", "--script", work / "menu.script"}, "menu.txt");
  ASSERT_TRUE(missing.exit.exited && missing.exit.status == 0) << missing.exit.Describe();
  EXPECT_EQ(hostile.dump, missing.dump) << "the game does not show what a missing profile gives";
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileProfile, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<ProfileCase>& info) { return info.param.name; });

// ---------------------------------------------------------------- packages

std::string Scrambled(std::string plain) {
  // Works in place on the by-value parameter, so the caller's string is untouched and the length
  // stays the same.
  ScramblePackageBytes(reinterpret_cast<uint8_t*>(plain.data()), plain.size(), GetPackageScrambleKey());
  return plain;
}

// The two cuts and the random bytes are derived from the built file, while DeepNesting ignores its
// content and writes new XML.
enum class Damage { CutToHalf, CutToTen, Random, DeepNesting };

// What the damaged package must show, besides starting and playing.
enum class Shows {
  // No reference scene is compared; the launcher must still end with status 0 and write a dump.
  Anything,
  AsMissing,  // the file cannot be used: the scene of a package without it
  AsIntact,   // a picture whose header holds but whose body is cut: the same
              // scene with transparent pixels (its size comes from the header)
};

struct PackageCase {
  const char* name;
  const char* file;  // under Rez/
  Damage damage;
  Shows shows;
};

// `file` must exist in the built package, or the test stops before it launches anything. The same
// picture cut in two ways can have different outcomes: a PNG's size stands in bytes 16 to 23,
// which half a file normally keeps and ten bytes never reach.
const PackageCase kPackages[] = {
    {"SheetPictureCutToHalf", "ui/Tex002.png", Damage::CutToHalf, Shows::AsIntact},
    {"SheetPictureCutToTen", "ui/Tex002.png", Damage::CutToTen, Shows::AsMissing},
    {"SheetPictureRandom", "ui/Tex002.png", Damage::Random, Shows::AsMissing},
    {"FirstSheetPictureRandom", "ui/Tex001.png", Damage::Random, Shows::AsMissing},
    {"SheetPlistCutToHalf", "ui/Tex003.plist", Damage::CutToHalf, Shows::AsMissing},
    {"SheetPlistCutToTen", "ui/Tex003.plist", Damage::CutToTen, Shows::AsMissing},
    {"SheetPlistRandom", "ui/Tex003.plist", Damage::Random, Shows::AsMissing},
    {"SheetPlistNestedVeryDeep", "ui/Tex003.plist", Damage::DeepNesting, Shows::AsMissing},
    {"ParticlesRandom", "ui/PocketIn.plist", Damage::Random, Shows::AsMissing},
    {"LayoutCutToHalf", "data/data1.xml", Damage::CutToHalf, Shows::AsMissing},
    {"LayoutCutToTen", "data/data1.xml", Damage::CutToTen, Shows::AsMissing},
    {"LayoutRandom", "data/data1.xml", Damage::Random, Shows::AsMissing},
    {"LayoutNestedVeryDeep", "data/data1.xml", Damage::DeepNesting, Shows::AsMissing},
    {"LevelTableCutToHalf", "cfg/levels.csv", Damage::CutToHalf, Shows::Anything},
    {"LevelTableRandom", "cfg/levels.csv", Damage::Random, Shows::AsMissing},
    {"ConfigTableCutToTen", "cfg/config.csv", Damage::CutToTen, Shows::Anything},
    {"CueTableRandom", "cfg/cue.csv", Damage::Random, Shows::AsMissing},
    {"UpgradeTableCutToHalf", "cfg/upgrade.csv", Damage::CutToHalf, Shows::Anything},
    {"FontCutToHalf", "fonts/AGB30.fnt", Damage::CutToHalf, Shows::Anything},
    {"FontRandom", "fonts/AGB30.fnt", Damage::Random, Shows::AsMissing},
    {"FontPageRandom", "fonts/AGB30.png", Damage::Random, Shows::AsMissing},
    {"FontPageCutToTen", "fonts/VTT260.png", Damage::CutToTen, Shows::AsMissing},
    {"SoundCutToHalf", "media/Click.ogg", Damage::CutToHalf, Shows::AsMissing},
    {"SoundRandom", "media/Start.ogg", Damage::Random, Shows::AsMissing},
    {"MusicCutToTen", "media/Menu.ogg", Damage::CutToTen, Shows::AsMissing},
};

// The built package as links, so that one file can be replaced cheaply.
void LinkPackage(const fs::path& to) {
  const fs::path from = faults::PackagePath();
  // Folders are made as real ones and only files become links, so removing or replacing an entry
  // in the copy leaves the built package as it was.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
    const fs::path target = to / fs::relative(entry.path(), from);
    if (entry.is_directory()) {
      fs::create_directories(target);
    } else {
      fs::create_directories(target.parent_path());
      // A relative target would be looked up from the link's own folder, so the package path has
      // to be absolute.
      fs::create_symlink(entry.path(), target);
    }
  }
}

class HostilePackage : public ::testing::TestWithParam<PackageCase> {};

TEST_P(HostilePackage, TheGameStartsAndPlaysALevel) {
  ASSERT_TRUE(fs::exists(faults::LauncherPath())) << "the launcher has not been built";
  const PackageCase& c = GetParam();
  const fs::path original = fs::path(faults::PackagePath()) / "Rez" / c.file;
  ASSERT_TRUE(fs::is_regular_file(original)) << original;
  const std::string bytes = faults::ReadFile(original);

  faults::ScratchDir work("package");
  LinkPackage(work.path() / "hostile");
  LinkPackage(work.path() / "missing");
  LinkPackage(work.path() / "intact");
  const fs::path damaged = work.path() / "hostile" / "Rez" / c.file;
  // The link must go before the damaged bytes are written. Opening it for writing would follow it
  // and overwrite the file in the built package, which the other cases use too.
  fs::remove(damaged);
  // Removes the link, not the file it points to.
  fs::remove(work.path() / "missing" / "Rez" / c.file);
  // Seeding from the case name gives each row its own bytes. std::hash may differ between standard
  // libraries, so the bytes may too.
  std::mt19937 random(static_cast<uint32_t>(std::hash<std::string>()(c.name)));
  switch (c.damage) {
    // Integer division rounds down: a file of 1001 bytes keeps its first 500.
    case Damage::CutToHalf: faults::WriteFile(damaged, bytes.substr(0, bytes.size() / 2)); break;
    case Damage::CutToTen: faults::WriteFile(damaged, bytes.substr(0, 10)); break;
    // Keeps the original length, so the content is wrong but the size is not.
    case Damage::Random: faults::WriteFile(damaged, faults::RandomBytes(random, bytes.size())); break;
    case Damage::DeepNesting: {
      std::string xml = "<?xml version=\"1.0\"?>\n";
      // 100000 opening tags and no closing one: a parser that recurses for each element would go
      // 100000 calls deep and could exhaust its stack.
      for (int i = 0; i < 100000; ++i) xml += "<a>";
      // The XML is written here as plain text, so it goes through the package scrambling first;
      // the other kinds of damage write their bytes directly.
      faults::WriteFile(damaged, Scrambled(xml));
      break;
    }
  }

  // Level 1 straight from loading, a shot after the aim settles, the scene.
  const std::string script = "120 down 0 60 300\n121 move 0 60 200\n122 move 0 60 100\n124 up 0 60 100\n" +
                             std::string("240 dump ") + (work / "level.txt") + "\n";
  faults::WriteFile(work / "level.script", script);
  // Each call gets a new, empty data folder, so nothing the first run saves can change the scene
  // of the second. The folder is removed only after Play has returned and the launcher has ended.
  auto play = [&](const char* package) {
    faults::ScratchDir data("package-data");
    return Play(work.path(),
                {"--package", work / package, "--data-dir", data.path().string(), "--level", "0", "--script",
                 work / "level.script"},
                "level.txt");
  };
  Played hostile = play("hostile");
  ASSERT_TRUE(hostile.exit.exited && hostile.exit.status == 0) << hostile.exit.Describe() << "\n" << hostile.log;
  ASSERT_FALSE(hostile.dump.empty()) << "no scene dump\n" << hostile.log;
  // Leaves before the second launch, as these cases have nothing to compare with.
  if (c.shows == Shows::Anything) return;
  const bool asMissing = c.shows == Shows::AsMissing;
  Played expected = play(asMissing ? "missing" : "intact");
  ASSERT_TRUE(expected.exit.exited && expected.exit.status == 0) << expected.exit.Describe();
  EXPECT_EQ(hostile.dump, expected.dump) << "the game does not show what " << (asMissing ? "a missing " : "an intact ")
                                         << c.file << " gives";
}

// Names each test after its row instead of its index, so a case can be picked with a filter and
// keeps its name when rows are added.
INSTANTIATE_TEST_SUITE_P(Cases, HostilePackage, ::testing::ValuesIn(kPackages),
                         [](const ::testing::TestParamInfo<PackageCase>& info) { return info.param.name; });

}  // namespace
