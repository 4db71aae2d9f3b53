#include "formats/package_scramble.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/files/file_utils.h"
#include "formats/csv_reader.h"
#include "support/file_scope.h"

namespace {

std::string Scrambled(std::string plain) {
  ScramblePackageBytes(reinterpret_cast<uint8_t*>(plain.data()), plain.size(),
                       GetPackageScrambleKey());
  return plain;
}

TEST(PackageScrambleTest, KeyIsTheBuildSetting) {
  const std::string hex = POCKET_SCRAMBLE_KEY_HEX;
  ASSERT_EQ(hex.size(), 20u);
  const PackageScrambleKey& key = GetPackageScrambleKey();
  for (size_t i = 0; i < key.size(); ++i) {
    EXPECT_EQ(key[i], std::stoul(hex.substr(2 * i, 2), nullptr, 16)) << "key byte " << i;
  }
}

TEST(PackageScrambleTest, ByteIUsesKeyByteIMod10) {
  const PackageScrambleKey key = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Long enough for the blocks the loop takes many bytes at a time, with a
  // tail after them.
  uint8_t bytes[253] = {};
  ScramblePackageBytes(bytes, sizeof bytes, key);
  for (size_t i = 0; i < sizeof bytes; ++i) EXPECT_EQ(bytes[i], key[i % 10]) << "byte " << i;

  // The same operation undoes it, also when a file is processed in pieces
  // that start anywhere in the key.
  ScramblePackageBytes(bytes, 7, key, 0);
  ScramblePackageBytes(bytes + 7, 163, key, 7);
  ScramblePackageBytes(bytes + 170, sizeof bytes - 170, key, 170);
  for (uint8_t b : bytes) EXPECT_EQ(b, 0);
}

TEST(PackageScrambleTest, PackageReadsArePlainDeviceFilesUntouched) {
  test::FileScope files;
  const std::string table = "1,2.5,hello\n2,7,world\n";
  files.Package("Rez/cfg/t.csv", Scrambled(table));
  files.Writable("plain.csv", table);
  InstallPackageDescrambler();

  EXPECT_EQ(eng::FileUtils::Instance().GetString("Rez/cfg/t.csv"), table);
  CSVReader package("Rez/cfg/t.csv");
  char cell[16];
  ASSERT_EQ(package.GetColumn(2, 2, cell), 1);
  EXPECT_STREQ(cell, "world");

  // A device path (the writable directory) is never descrambled.
  const std::string device = files.WritablePath("plain.csv");
  EXPECT_EQ(eng::FileUtils::Instance().GetString(device), table);
  CSVReader plain(device.c_str());
  ASSERT_EQ(plain.GetColumn(1, 2, cell), 1);
  EXPECT_STREQ(cell, "hello");
}

}  // namespace
