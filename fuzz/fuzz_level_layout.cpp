// A level layout file of any content, read by the data manager as the
// game reads it ("Rez/data/data%d.xml" for the first and the last level
// index), then every value the table screen asks of it.

#include <cstdint>
#include <memory>

#include "data/data_manager.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Room for a layout nested 50,000 deep (about 150 KB), past the parser's
  // nesting limit by far.
  fuzz::DefaultMaxLen(argc, argv, 256 * 1024);
  fuzz::SilenceEngineLog();
  fuzz::UseInputAsPackageFiles(fuzz::MakeScratchFolder("layout"), {"Rez/data/data1.xml", "Rez/data/data1000.xml"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SetInput(data, size);
  auto manager = std::make_unique<CDataManager>();
  for (uint32_t level : {0u, kLevelLayoutCount - 1}) {
    manager->LoadLevelData(level, true);
    (void)manager->GetLevelGameMode(level);
    (void)manager->GetLevelModeLimitData(level);
    const uint32_t balls = manager->GetLevelBallAmount(level);
    for (uint32_t ball = 0; ball <= balls; ++ball) {
      (void)manager->GetLevelBallType(level, ball);
      (void)manager->GetLevelBallPosition(level, ball);
    }
    for (uint32_t pocket = 0; pocket < 7; ++pocket) (void)manager->GetLevelSlotItem(level, pocket);
  }
  return 0;
}
