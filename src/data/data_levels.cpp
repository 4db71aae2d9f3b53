/*
 * Reads level layouts from XML files on demand and answers queries about them by level index. The
 * getters for mode, limit and balls go through LoadLevelData, which fills the per-level arrays and
 * returns at once when the level already holds balls. The slot getter only reads what an earlier
 * load left there. The Save methods take a separate path: they write values to the settings store
 * under the layout's element names and change neither the arrays nor the XML files.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/data_manager.h"
#include "data/game_types.h"
#include "engine/files/file_utils.h"
#include "engine/files/settings.h"
#include "formats/xml_document.h"

namespace {

// A layout cannot hold more balls than this; a larger count in a damaged
// file is cut here instead of filling memory with empty records.
constexpr int kMaxLayoutBalls = 1024;

// The integer text of the first child of `root` called `name`. False when
// there is no such element; an element without text reads 0.
bool ReadLayoutInt(const TiXmlElement* root, const char* name, int& out) {
  const TiXmlElement* element = root->FirstChildElement(name);
  if (!element) return false;
  const char* text = element->GetText();
  out = text ? std::atoi(text) : 0;
  return true;
}

// A missing element and one holding 0 look the same here. The mode, limit and count need that
// difference, so they call ReadLayoutInt directly.
int ReadLayoutIntOr0(const TiXmlElement* root, const char* name) {
  int value = 0;
  ReadLayoutInt(root, name, value);
  return value;
}

// Both numbers are passed to every format; one with a single %u ignores the second, as printf
// allows for surplus arguments. Level 4 and number 2 with "Level%uBall%uType" give
// "Level4Ball2Type".
std::string LayoutKey(const char* format, uint32_t level, uint32_t number = 0) {
  char key[64];
  std::snprintf(key, sizeof key, format, level, number);
  return key;
}

}  // namespace

void CDataManager::LoadLevelData(uint32_t level, bool reload) {
  if (level >= kLevelLayoutCount) return;
  std::vector<_stBall>& balls = m_vLevelBalls[level];
  // An empty ball list doubles as the mark for "not loaded", so a level whose file is missing or
  // lists no balls is tried again on the next call.
  if (!balls.empty() && !reload) return;
  // Emptied before the file is opened: a reload that fails leaves the level without balls, while
  // its mode, limit and slot items keep their earlier values.
  balls.clear();

  char name[64];
  // File numbers start at 1, but element names use the index itself: level 0 comes from data1.xml,
  // with elements such as Level0Mode.
  std::snprintf(name, sizeof name, "Rez/data/data%u.xml", level + 1);
  eng::FileUtils& files = eng::FileUtils::Instance();
  eng::Bytes bytes = files.GetData(files.FullPathForFilename(name));
  if (bytes.empty()) return;

  CXMLDocument doc;
  if (!doc.LoadFile(reinterpret_cast<const char*>(bytes.data()), bytes.size())) return;
  const TiXmlElement* root = doc.RootElement();
  if (!root) return;
  balls.clear();

  int value = 0;
  // The mode must be stored before the limit is read, because a limit of 0 takes its default from
  // it.
  std::snprintf(name, sizeof name, "Level%uMode", level);
  if (ReadLayoutInt(root, name, value)) m_nLevelModes[level] = static_cast<uint8_t>(value);

  std::snprintf(name, sizeof name, "Level%uLimitData", level);
  if (ReadLayoutInt(root, name, value)) {
    uint32_t limit = static_cast<uint32_t>(value);
    // A limit of 0 asks for the mode's default: mode 2 gives 3, mode 1 gives 180. Without the
    // element, the stored limit stays as it was.
    if (limit == 0) {
      switch (m_nLevelModes[level]) {
        case GAME_MODE_CUE_LIMIT:
        case GAME_MODE_REWARD_CUE: limit = 3; break;
        case GAME_MODE_TIME_LIMIT:
        case GAME_MODE_REWARD_TIME: limit = 180; break;
        default: break;
      }
    }
    m_nLevelLimits[level] = limit;
  }

  std::snprintf(name, sizeof name, "Level%uAmout", level);
  int count = 0;
  // Without a count the slot items below are not read either. A negative count passes the cap, and
  // the loop then adds no balls.
  if (!ReadLayoutInt(root, name, count)) return;
  if (count > kMaxLayoutBalls) count = kMaxLayoutBalls;
  for (int j = 0; j < count; ++j) {
    _stBall ball;
    std::snprintf(name, sizeof name, "Level%uBall%dType", level, j);
    ball.type = ReadLayoutIntOr0(root, name);
    std::snprintf(name, sizeof name, "Level%uBall%dPosx", level, j);
    ball.position.x = static_cast<float>(ReadLayoutIntOr0(root, name));
    std::snprintf(name, sizeof name, "Level%uBall%dPosy", level, j);
    ball.position.y = static_cast<float>(ReadLayoutIntOr0(root, name));
    balls.push_back(ball);
  }

  for (unsigned k = 0; k < 6; ++k) {
    // A missing slot element stores 0, SLOT_ITEM_NONE, so a reload also clears an item that is
    // gone from the file.
    std::snprintf(name, sizeof name, "Level%uSlot%uType", level, k);
    m_nLevelSlotItems[level][k] = static_cast<uint8_t>(ReadLayoutIntOr0(root, name));
  }
}

uint8_t CDataManager::GetLevelGameMode(uint32_t level) {
  if (level >= kLevelLayoutCount) return 0;
  LoadLevelData(level, false);
  return m_nLevelModes[level];
}

uint32_t CDataManager::GetLevelModeLimitData(uint32_t level) {
  if (level >= kLevelLayoutCount) return 0;
  LoadLevelData(level, false);
  return m_nLevelLimits[level];
}

uint32_t CDataManager::GetLevelBallAmount(uint32_t level) {
  if (level >= kLevelLayoutCount) return 0;
  LoadLevelData(level, false);
  return static_cast<uint32_t>(m_vLevelBalls[level].size());
}

int32_t CDataManager::GetLevelBallType(uint32_t level, uint32_t ball) {
  if (level >= kLevelLayoutCount) return 0;
  LoadLevelData(level, false);
  const std::vector<_stBall>& balls = m_vLevelBalls[level];
  return ball < balls.size() ? balls[ball].type : 0;
}

eng::Vec2 CDataManager::GetLevelBallPosition(uint32_t level, uint32_t ball) {
  if (level >= kLevelLayoutCount) return {};
  LoadLevelData(level, false);
  const std::vector<_stBall>& balls = m_vLevelBalls[level];
  return ball < balls.size() ? balls[ball].position : eng::Vec2{};
}

uint8_t CDataManager::GetLevelSlotItem(uint32_t level, uint32_t pocket) const {
  if (level >= kLevelLayoutCount || pocket > 5) return 0;
  return m_nLevelSlotItems[level][pocket];
}

void CDataManager::SaveLevelGameMode(uint32_t level, uint32_t mode) {
  eng::Settings& store = eng::Settings::Instance();
  store.SetInt(LayoutKey("Level%uMode", level), static_cast<int>(mode));
  store.Flush();
}

void CDataManager::SaveLevelModeLimitData(uint32_t level, uint32_t limit) {
  eng::Settings& store = eng::Settings::Instance();
  store.SetInt(LayoutKey("Level%uLimitData", level), static_cast<int>(limit));
  store.Flush();
}

void CDataManager::SaveLevelBallAmount(uint32_t level, uint32_t count) {
  eng::Settings& store = eng::Settings::Instance();
  store.SetInt(LayoutKey("Level%uAmout", level), static_cast<int>(count));
  store.Flush();
}

// Writes three keys for the ball and flushes once after the last. The ball count has its own key
// and is not changed here.
void CDataManager::SaveLevelBall(uint32_t level, uint32_t ball, int32_t type, eng::Vec2 position) {
  eng::Settings& store = eng::Settings::Instance();
  store.SetInt(LayoutKey("Level%uBall%uType", level, ball), type);
  store.SetFloat(LayoutKey("Level%uBall%uPosx", level, ball), position.x);
  store.SetFloat(LayoutKey("Level%uBall%uPosy", level, ball), position.y);
  store.Flush();
}

void CDataManager::SaveLevelSlotItem(uint32_t level, uint32_t pocket, uint32_t item) {
  eng::Settings& store = eng::Settings::Instance();
  store.SetInt(LayoutKey("Level%uSlot%uType", level, pocket), static_cast<int>(item));
  store.Flush();
}
