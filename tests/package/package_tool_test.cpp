// pocket_package on a small staging tree of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "package/package_test_support.h"

namespace fs = std::filesystem;
using namespace package_test;

namespace {

// Twenty hex digits for ten bytes. The first byte is 0, so XOR leaves bytes 0, 10, 20 and so on as
// they were; the tests compare whole files for that reason.
const std::string kKey = "00112233445566778899";

class PackageToolTest : public ::testing::Test {
 protected:
  // The staging tree has one table, one font and one sound. The package folder is not created
  // here, which lets a test tell whether the tool wrote anything.
  void SetUp() override {
    m_root = FreshTempDir("package-tool");
    m_stage = m_root / "stage";
    m_out = m_root / "package";
    WriteAll(m_stage / "Rez/cfg/cue.csv", "1,50,0\n2,60,5\n");
    WriteAll(m_stage / "Rez/fonts/A.fnt", "info face=\"A\" size=10\n");
    WriteAll(m_stage / "Rez/media/Click.ogg", "OggS-not-really-audio");
  }
  void TearDown() override { fs::remove_all(m_root); }

  int Package(const std::string& key = kKey) {
    return RunTool(POCKET_PACKAGE_TOOL, {"--key", key, "--stage", m_stage.string(), "--out", m_out.string(), "--stamp",
                                     (m_root / "stamp").string()});
  }

  fs::path m_root, m_stage, m_out;
};

TEST_F(PackageToolTest, ScramblesEveryFileButTheSounds) {
  ASSERT_EQ(Package(), 0);
  // The bytes of kKey written out, so the expected result does not depend on a hex parser.
  Bytes key = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
  for (const char* rel : {"Rez/cfg/cue.csv", "Rez/fonts/A.fnt"}) {
    Bytes stored = ReadAll(m_out / rel);
    EXPECT_NE(stored, ReadAll(m_stage / rel)) << rel;
    EXPECT_EQ(Descramble(stored, key), ReadAll(m_stage / rel)) << rel;
  }
  EXPECT_EQ(ReadAll(m_out / "Rez/media/Click.ogg"), ReadAll(m_stage / "Rez/media/Click.ogg"));
  EXPECT_TRUE(fs::exists(m_root / "stamp"));
}

TEST_F(PackageToolTest, RewritesOnlyChangedFilesAndDropsWhatTheStageLost) {
  // Lies beside Rez, not in it, and is there before the first run, so both runs must leave it
  // alone.
  WriteAll(m_out / "contact-sheet.png", "review image, not part of the package");
  ASSERT_EQ(Package(), 0);
  auto before = fs::last_write_time(m_out / "Rez/cfg/cue.csv");
  // Lets the clock move on, so that a rewritten file would get a later time than the one noted.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));

  // Between the runs one file vanishes, one changes and cue.csv stays the same, which covers the
  // three paths a second run can take.
  fs::remove(m_stage / "Rez/fonts/A.fnt");
  WriteAll(m_stage / "Rez/media/Click.ogg", "OggS-changed");
  ASSERT_EQ(Package(), 0);

  EXPECT_EQ(fs::last_write_time(m_out / "Rez/cfg/cue.csv"), before) << "an unchanged file was rewritten";
  EXPECT_EQ(ReadAll(m_out / "Rez/media/Click.ogg"), ReadAll(m_stage / "Rez/media/Click.ogg"));
  EXPECT_FALSE(fs::exists(m_out / "Rez/fonts/A.fnt")) << "a file the stage no longer has stayed";
  // A.fnt was the only file in this folder, so the folder has to go with it.
  EXPECT_FALSE(fs::exists(m_out / "Rez/fonts")) << "an emptied folder stayed";
  EXPECT_TRUE(fs::exists(m_out / "contact-sheet.png")) << "removed a file outside the package folders";
}

TEST_F(PackageToolTest, RefusesAKeyThatIsNotTenBytesOfHex) {
  // In order: empty, 19 digits, 21 digits, a letter that is not hex, and a 0x prefix. The last two
  // are 20 characters long, so a length check alone would let them through.
  for (const std::string& key : {std::string(), std::string("0011223344556677889"),
                                 std::string("001122334455667788990"), std::string("0011223344556677889g"),
                                 std::string("0x112233445566778899")}) {
    EXPECT_NE(Package(key), 0) << "accepted key '" << key << "'";
    EXPECT_FALSE(fs::exists(m_out)) << "wrote a package with key '" << key << "'";
  }
}

}  // namespace
