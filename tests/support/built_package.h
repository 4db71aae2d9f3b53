#pragma once
// The package the build made (the game_package target), where every suite
// that plays the real game finds it: the table harness, the game harness's
// launches and the level suite's sessions.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace table_harness {

inline std::string BuiltPackage() { return std::string(POCKET_BUILD_DIR) + "/package"; }

// Success when the package target has been built: tables, layouts and art.
inline ::testing::AssertionResult PackageIsBuilt() {
  namespace fs = std::filesystem;
  for (const char* file : {"Rez/cfg/config.csv", "Rez/cfg/levels.csv", "Rez/data/data1.xml", "Rez/ui/Tex002.plist"}) {
    if (!fs::exists(fs::path(BuiltPackage()) / file)) {
      return ::testing::AssertionFailure() << "the package has not been built (" << BuiltPackage() << "/" << file
                                           << " is missing): build the package target first";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace table_harness
