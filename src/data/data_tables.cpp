/*
 * Fills the configuration tables from CSV files and looks up their rows. The cue, upgrade and
 * level tables share LoadRows, which passes each row to a lambda that maps columns to fields,
 * while the single config row is read directly. GetCATAttr and IsCueOwned then combine these rows
 * with the player's profile.
 */
#include <cstdlib>

#include "data/data_manager.h"
#include "formats/csv_reader.h"

namespace {

// Rows are read by key 1, 2, 3 ... until a key is missing or reads as 0,
// so a table must number its rows without gaps.
template <class Row, class ReadRest>
int LoadRows(const char* file, std::vector<Row>& rows, ReadRest readRest) {
  CSVReader reader(file);
  if (!reader.GetText()) return 0;
  for (unsigned key = 1;; ++key) {
    // A fresh zeroed row for each key, so no value carries over from the row before.
    Row row{};
    uint32_t id = 0;
    reader.GetValue(key, 0, id);
    if (id == 0) break;
    readRest(reader, key, id, row);
    // Rows are appended to whatever the vector holds, so each table is meant to be loaded once.
    // Growing the vector later could also move rows that callers hold pointers to.
    rows.push_back(row);
  }
  return 1;
}

}  // namespace

int CDataManager::LoadConfigData() {
  CSVReader reader("Rez/cfg/config.csv");
  if (!reader.GetText()) return 0;
  _stGameConfig& c = m_stConfig;
  reader.GetValue(1, 1, c.aimScale);
  reader.GetValue(1, 2, c.aimBase);
  reader.GetValue(1, 3, c.foulPenalty);
  reader.GetValue(1, 4, c.basePower);
  reader.GetValue(1, 5, c.maxPower);
  // Days 0..6 come from columns 6..12.
  for (unsigned day = 0; day < 7; ++day) reader.GetValue(1, 6 + day, c.dayReward[day]);
  return 1;
}

int CDataManager::LoadCueData() {
  return LoadRows("Rez/cfg/cue.csv", m_vCueData,
                  [](CSVReader& r, unsigned key, uint32_t id, _stCueData& row) {
                    row.id = id;
                    // Attributes fill columns 1..5 in eCueAttrType order, which is why the fields
                    // after them start at column 6. Changing CAT_COUNT would shift this mapping.
                    for (unsigned a = 0; a < CAT_COUNT; ++a) r.GetValue(key, 1 + a, row.attr[a]);
                    r.GetValue(key, 6, row.unlockChapter);
                    r.GetValue(key, 7, row.price);
                    r.GetValue(key, 8, row.alwaysOwned);
                  });
}

int CDataManager::LoadUpgradeData() {
  return LoadRows("Rez/cfg/upgrade.csv", m_vUpgradeData,
                  [](CSVReader& r, unsigned key, uint32_t id, _stUpgradeData& row) {
                    row.level = id;
                    for (unsigned a = 0; a < CAT_COUNT; ++a) r.GetValue(key, 1 + a, row.bonus[a]);
                    r.GetValue(key, 6, row.price);
                  });
}

int CDataManager::LoadLevelCfgData() {
  return LoadRows("Rez/cfg/levels.csv", m_vLevelCfg,
                  [](CSVReader& r, unsigned key, uint32_t id, _stLevelCfg& row) {
                    row.level = id;
                    char cell[32];
                    // Read as text and converted with atoi, then cut to its low 8 bits.
                    if (r.GetColumn(key, 1, cell)) row.unused = static_cast<uint8_t>(std::atoi(cell));
                    for (unsigned s = 0; s < 4; ++s) r.GetValue(key, 2 + s, row.winCoins[s]);
                    r.GetValue(key, 6, row.accuracyCoins80);
                    r.GetValue(key, 7, row.accuracyCoins90);
                    r.GetValue(key, 8, row.accuracyCoins100);
                    r.GetValue(key, 9, row.coinItemValue);
                    r.GetValue(key, 10, row.comboLinear);
                    r.GetValue(key, 11, row.comboSquare);
                    // Keeps the mission a terminated, empty string when the cell cannot be read.
                    if (!r.GetColumn(key, 12, row.mission)) row.mission[0] = '\0';
                    r.GetValue(key, 13, row.forcedCue);
                  });
}

const _stLevelCfg* CDataManager::GetLevelCfg(uint32_t level) const {
  for (const _stLevelCfg& row : m_vLevelCfg) {
    if (row.level == level) return &row;
  }
  return nullptr;
}

const _stCueData* CDataManager::GetCueData(uint32_t id) const {
  for (const _stCueData& row : m_vCueData) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

// Takes a 0-based position in the table, unlike GetCueData, which searches by id.
const _stCueData* CDataManager::GetCueDataByIdx(uint32_t index) const {
  return index < m_vCueData.size() ? &m_vCueData[index] : nullptr;
}

const _stUpgradeData* CDataManager::GetUpgradeData(uint32_t level) const {
  for (const _stUpgradeData& row : m_vUpgradeData) {
    if (row.level == level) return &row;
  }
  return nullptr;
}

float CDataManager::GetCATAttr(int a) const {
  if (a < 0 || a >= CAT_COUNT) return 0.f;
  const _stCueData* cue = GetCueData(m_stUserData.currentCue);
  if (!cue) return 0.f;
  // Upgrade level 0 has no row, since loading stops at an id of 0, so the lookup gives null and
  // the bonus is 0. A cue value of 10 with a bonus of 3 at the player's level gives 13.
  const _stUpgradeData* upgrade = GetUpgradeData(m_stUserData.upgradeLevel[a]);
  return cue->attr[a] + (upgrade ? upgrade->bonus[a] : 0.f);
}

bool CDataManager::IsCueOwned(uint32_t id) const {
  const _stCueData* cue = GetCueData(id);
  if (cue && cue->alwaysOwned != 0) return true;
  // The bound keeps the index inside the profile's array. An id absent from the cue table can
  // still be owned through its flag.
  return id < kUserCueCount && m_stUserData.cueOwned[id] != 0;
}

uint32_t CDataManager::GetDayReward(uint32_t dayIndex) const {
  return dayIndex < 7 ? m_stConfig.dayReward[dayIndex] : 0;
}
