// The configuration-table reader on any bytes: cells of the low rows and of
// every key the text starts a line with, at every column, into a roomy and
// a tiny buffer, with both number conversions. Then the data manager's four
// table loaders read the same bytes as each of their files, and the lookups
// the game makes run over what they kept.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "data/data_manager.h"
#include "formats/csv_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceEngineLog();
  fuzz::UseInputAsPackageFiles(fuzz::MakeScratchFolder("csv"), {"Rez/cfg/config.csv", "Rez/cfg/cue.csv",
                                                                "Rez/cfg/upgrade.csv", "Rez/cfg/levels.csv"});
  return 0;
}

namespace {

// Keys at the start of the text and after each line break, capped.
std::set<unsigned> KeysIn(const char* text, size_t size) {
  std::set<unsigned> keys = {0, 1, 2, 3, 7, 100, 4294967295u};
  for (size_t i = 0; i < size && keys.size() < 64; ++i) {
    if (i != 0 && text[i - 1] != '\n' && text[i - 1] != '\r') continue;
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) continue;
    keys.insert(static_cast<unsigned>(std::strtoul(std::string(text + i, std::min<size_t>(size - i, 12)).c_str(),
                                                   nullptr, 10)));
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  CSVReader reader;
  reader.OpenBuffer(text, size);
  for (unsigned row : KeysIn(text, size)) {
    for (unsigned column = 0; column < 16; ++column) {
      char cell[64];
      reader.GetColumn(row, column, cell);
    }
    char tiny[2];
    reader.GetColumn(row, 1, tiny);
    float f = 0.f;
    uint32_t u = 0;
    reader.GetValue(row, 1, f);
    reader.GetValue(row, 13, u);
  }

  fuzz::SetInput(data, size);
  auto manager = std::make_unique<CDataManager>();
  manager->LoadConfigData();
  manager->LoadCueData();
  manager->LoadUpgradeData();
  manager->LoadLevelCfgData();
  for (int a = -1; a <= CAT_COUNT; ++a) manager->GetCATAttr(a);
  for (uint32_t i = 0; i < manager->GetCueAmount() + 1; ++i) {
    if (const _stCueData* cue = manager->GetCueDataByIdx(i)) manager->IsCueOwned(cue->id);
  }
  for (uint32_t level = 0; level <= manager->GetUpgradeAmount() + 1; ++level) manager->GetUpgradeData(level);
  for (uint32_t level = 0; level <= manager->GetLevelCfgAmount() + 1; ++level) manager->GetLevelCfg(level);
  for (uint32_t day = 0; day < 8; ++day) manager->GetDayReward(day);
  return 0;
}
