/*
 * Checks file access and settings inside a new temporary directory for each test, holding a small
 * package with one file and a separate place for written data. Names relative to the package go
 * through the search paths and the read filter, whereas absolute paths are read as plain device
 * files. FileUtils and the log sink are shared by the whole process, so SetUp and TearDown put
 * them back to a known state around each test. The settings tests write with one object and read
 * with another, so that only what reached the file counts.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/files/settings.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/pocket-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    fs::create_directories(dir + "/package/Rez/cfg");
    Write(dir + "/package/Rez/cfg/a.csv", "abc");
    FileUtils& files = FileUtils::Instance();
    files.SetPackageRoot(dir + "/package");
    // Set here because a test may change the search paths and TearDown does not reset them.
    files.SetSearchPaths({});
    files.SetReadFilter(nullptr);
    files.SetWritablePath(dir + "/data");
  }
  void TearDown() override {
    FileUtils& files = FileUtils::Instance();
    // Filters and log sinks capture locals of the test body by reference, so neither may stay
    // installed for the next test.
    files.SetReadFilter(nullptr);
    files.SetPackageRoot("");
    files.SetWritablePath("");
    SetLogSink(nullptr);
    fs::remove_all(dir);
  }
  static void Write(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text can be read back
    // straight away.
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

  std::string dir;
};

TEST_F(FilesTest, FilterAppliesToPackageReadsAndNeverToDeviceFiles) {
  FileUtils& files = FileUtils::Instance();
  std::vector<std::string> filtered;
  files.SetReadFilter([&](const std::string& path, Bytes& bytes) {
    filtered.push_back(path);
    // Flipping this bit changes the case of an ASCII letter: a is 0x61 and becomes 0x41, A.
    // Running the filter twice would give abc again, so ABC proves exactly one pass.
    for (uint8_t& b : bytes) b ^= 0x20;
  });
  EXPECT_EQ(Text(files.GetData("Rez/cfg/a.csv")), "ABC");
  EXPECT_EQ(Text(files.GetData("assets/Rez/cfg/a.csv")), "ABC") << "a leading assets/ is dropped";
  EXPECT_EQ(files.GetString(dir + "/package/Rez/cfg/a.csv"), "abc") << "absolute path: a device file";
  // The path ends in a slash, so a name can be appended directly. The directory must exist by now,
  // since opening a stream does not create one.
  Write(files.GetWritablePath() + "user.dat", "xyz");
  EXPECT_EQ(Text(files.GetData(files.GetWritablePath() + "user.dat")), "xyz");
  // Only the two package reads are listed, both under the name without assets/.
  EXPECT_EQ(filtered, (std::vector<std::string>{"Rez/cfg/a.csv", "Rez/cfg/a.csv"}));
}

TEST_F(FilesTest, MissingFilesGiveEmptyResultsAndOneLogLine) {
  std::vector<std::string> lines;
  SetLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
  FileUtils& files = FileUtils::Instance();
  bool filterCalled = false;
  files.SetReadFilter([&](const std::string&, Bytes&) { filterCalled = true; });
  EXPECT_TRUE(files.GetData("Rez/cfg/missing.csv").empty());
  // An empty name gives an empty result and no log line; the single line expected below is about
  // the missing file.
  EXPECT_TRUE(files.GetData("").empty());
  EXPECT_FALSE(filterCalled);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("files: "), std::string::npos);
  EXPECT_NE(lines[0].find("Rez/cfg/missing.csv"), std::string::npos);
}

TEST_F(FilesTest, SearchPathsAreTriedInOrder) {
  FileUtils& files = FileUtils::Instance();
  fs::create_directories(dir + "/package/hd/Rez/cfg");
  Write(dir + "/package/hd/Rez/cfg/a.csv", "hd");
  // The empty entry stands for the package root itself. The copy under hd/ wins because its entry
  // comes first, and the result is still relative to the package. With sd/, which does not exist,
  // the search falls through to the root.
  files.SetSearchPaths({"hd/", ""});
  EXPECT_EQ(files.FullPathForFilename("Rez/cfg/a.csv"), "hd/Rez/cfg/a.csv");
  EXPECT_EQ(files.GetString("Rez/cfg/a.csv"), "hd");
  files.SetSearchPaths({"sd/", ""});
  EXPECT_EQ(files.FullPathForFilename("Rez/cfg/a.csv"), "Rez/cfg/a.csv");
  EXPECT_TRUE(files.IsFileExist("Rez/cfg/a.csv"));
  EXPECT_FALSE(files.IsFileExist("Rez/cfg/nope.csv"));
}

TEST_F(FilesTest, WritableDirectoryDefaultsFollowXdgThenHome) {
  FileUtils& files = FileUtils::Instance();
  // Copied into strings because setenv may invalidate the pointers getenv returned. Later xdg only
  // tells whether the variable was set at all.
  std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
  const char* xdg = getenv("XDG_DATA_HOME");
  std::string savedXdg = xdg ? xdg : "";
  setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);
  // An empty path asks for the default again, which is worked out from the environment as it is
  // now. That is why the call is repeated after each change.
  files.SetWritablePath("");
  EXPECT_EQ(files.GetWritablePath(), dir + "/xdg/pocket-order/");
  EXPECT_TRUE(fs::is_directory(dir + "/xdg/pocket-order"));
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", (dir + "/home").c_str(), 1);
  files.SetWritablePath("");
  EXPECT_EQ(files.GetWritablePath(), dir + "/home/.local/share/pocket-order/");
  setenv("HOME", savedHome.c_str(), 1);
  if (xdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
}

TEST_F(FilesTest, AtomicWriteReplacesAndLeavesNoTemporary) {
  std::string path = dir + "/profile.bin";
  Write(path, "old");
  ASSERT_TRUE(FileUtils::WriteFileAtomically(path, "new!", 4));
  EXPECT_EQ(Text(FileUtils::ReadDeviceFile(path)), "new!");
  // The new content goes through a neighbouring .tmp file, which must be gone once the write has
  // succeeded.
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  SetLogSink([](LogLevel, const std::string&) {});
  // The directory does not exist, so the write has to report failure; the empty sink above keeps
  // the expected log line out of the test output.
  EXPECT_FALSE(FileUtils::WriteFileAtomically(dir + "/no/such/dir/f", "x", 1));
}

TEST_F(FilesTest, SettingsSurviveAReopenAndUnflushedChangesDoNot) {
  std::string path = dir + "/settings.txt";
  {
    Settings s(path);
    s.SetInt("level", -42);
    s.SetFloat("volume", 0.3f);
    s.SetBool("muted", true);
    // Tabs, line ends and backslashes in names and values must not be mistaken for the file's own
    // separators. The value ends in a backslash followed by t, which must not come back as a tab.
    s.SetString("name\twith\nodd \\ chars", "value\r\nline\\t");
    ASSERT_TRUE(s.Flush());
    // Set after the flush and never saved: the object's end must not write the file by itself.
    s.SetInt("lost", 1);
  }
  Settings s(path);
  EXPECT_EQ(s.GetInt("level"), -42);
  // Compared exactly, so the stored form has to keep enough digits to give back the same float.
  EXPECT_EQ(s.GetFloat("volume"), 0.3f);
  EXPECT_TRUE(s.GetBool("muted"));
  EXPECT_EQ(s.GetString("name\twith\nodd \\ chars"), "value\r\nline\\t");
  EXPECT_FALSE(s.Has("lost"));
  EXPECT_EQ(s.GetInt("volume", 7), 7) << "a float is no int";
  EXPECT_EQ(s.GetInt("missing", 9), 9);
}

TEST_F(FilesTest, DamagedSettingsFileDegradesToEmpty) {
  std::string path = dir + "/settings.txt";
  {
    Settings s(path);
    s.SetInt("a", 1);
    s.SetInt("b", 2);
    ASSERT_TRUE(s.Flush());
  }
  std::string whole = Text(FileUtils::ReadDeviceFile(path));
  SetLogSink([](LogLevel, const std::string&) {});
  // A file cut short, one that holds no settings, one with an extra line at its end, and an empty
  // one. Loading is all or nothing: even where the entry for a may still be intact, nothing is
  // taken over.
  const std::string damaged[] = {whole.substr(0, whole.size() - 8), "garbage\n", whole + "x\ty\n", ""};
  for (const std::string& text : damaged) {
    Write(path, text);
    Settings s(path);
    EXPECT_FALSE(s.Has("a")) << "file: " << text;
    s.SetInt("a", 5);
    EXPECT_TRUE(s.Flush()) << "a damaged file is simply replaced";
  }
}

TEST_F(FilesTest, SharedSettingsLiveInTheWritableDirectory) {
  Settings& shared = Settings::Instance();
  // SetUp has already set the writable directory when the shared object is asked for its path.
  EXPECT_EQ(shared.GetPath(), dir + "/data/settings.txt");
  shared.SetString("k", "v");
  ASSERT_TRUE(shared.Flush());
  EXPECT_TRUE(fs::exists(dir + "/data/settings.txt"));
}

}  // namespace
