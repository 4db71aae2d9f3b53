// The cue and upgrade screen's values and purchases: the list order, the
// refresh of both pages, and the buy, use and upgrade presses.

#include <cstdio>
#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "data/data_manager.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/sprite.h"
#include "gui/gui_layout.h"
#include "gui/gui_upgrade_layer.h"
#include "gui/menu_anim_item.h"

namespace {

// GetOrder leaves out cues with a higher id, and CallbackCueBuy tests the same limit before it
// uses the id as an index into cueOwned.
constexpr uint32_t kListedCueMaxId = 49;
constexpr int kChapterLevels = 10;
constexpr int kChapterScanEnd = 300;

// Accepts null, so the refresh code can address every widget of a row without checking each one.
void SetShown(eng::Node* node, bool shown) {
  if (node) node->SetVisible(shown);
}

// The format must hold exactly one unsigned conversion. Text beyond 23 characters is cut.
void SetText(eng::LabelBMFont* label, const char* format, unsigned value) {
  if (!label) return;
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  label->SetString(text);
}

// "+N" of a value truncated to an unsigned integer (negative values read 0).
void SetBonus(eng::LabelBMFont* label, float value) {
  SetText(label, "+%u", value > 0.f ? static_cast<unsigned>(value) : 0u);
}

// Both sides are widened to 64 bits because coins are signed and prices unsigned. In a plain
// 32-bit comparison a balance of -5 would turn into a huge positive number and pass.
bool CanPay(const _stUserData& user, uint32_t price) {
  return static_cast<int64_t>(user.coins) >= static_cast<int64_t>(price);
}

}  // namespace

// Returns a zero-based chapter, found from the first level whose star value is -1: level 23 gives
// chapter 2. When none of the 300 levels has that value the result is 29, the last chapter.
int CGuiUpgradeLayer::GetCurrentChapter(const CDataManager& data) {
  for (int level = 0; level < kChapterScanEnd; ++level) {
    if (data.GetLevelStar(level) == -1) return level / kChapterLevels;
  }
  return kChapterScanEnd / kChapterLevels - 1;
}

// Fills the list with table positions, not cue ids. Unowned cues come first and owned ones after,
// each group from the highest position down: if positions 0 to 3 are listed and 0 and 2 are owned,
// the order is 3, 1, 2, 0.
void CGuiUpgradeLayer::GetOrder(std::vector<uint32_t>& list) const {
  list.clear();
  CDataManager* data = GuiData();
  if (!data) return;
  for (int pass = 0; pass < 2; ++pass) {
    const bool owned = pass == 1;
    for (int position = kCueRows - 1; position >= 0; --position) {
      const _stCueData* cue = data->GetCueDataByIdx(position);
      if (!cue || cue->id > kListedCueMaxId) continue;
      if (data->IsCueOwned(cue->id) == owned) list.push_back(static_cast<uint32_t>(position));
    }
  }
}

// Entries occupy the last rows, leaving the unused ones at the start: with two entries fewer than
// rows, entry 0 lands on row 2. The result depends on m_nListed, which UpdateCueRows sets.
int CGuiUpgradeLayer::GetRowOfEntry(int entry) const {
  if (entry < 0 || entry >= m_nListed) return -1;
  return entry + (kCueRows - m_nListed);
}

void CGuiUpgradeLayer::UpdateUIInfo() {
  UpdateCueRows();
  UpdateUpgradeCards();
}

void CGuiUpgradeLayer::UpdateCueRows() {
  CDataManager* data = GuiData();
  if (!data) return;
  std::vector<uint32_t> order;
  GetOrder(order);
  // Must be set before the loop below, because GetRowOfEntry computes its offset from it.
  m_nListed = static_cast<int>(order.size());
  const _stUserData& user = data->GetUserData();
  const float aimScale = data->GetConfig().aimScale;
  const int chapter = GetCurrentChapter(*data);

  for (int row = 0; row < kCueRows; ++row) SetShown(m_apRow[row], false);
  for (int k = 0; k < m_nListed; ++k) {
    const int row = GetRowOfEntry(k);
    const _stCueData* cue = data->GetCueDataByIdx(order[k]);
    if (row < 0 || !cue) continue;
    SetShown(m_apRow[row], true);

    if (eng::Sprite* picture = m_apCuePic[row]) {
      char frame[32];
      // The id is padded to three digits, so cue 7 uses Game_Img_Gun007.png.
      std::snprintf(frame, sizeof frame, "Game_Img_Gun%03u.png", cue->id);
      picture->SetSpriteFrame(std::string(frame));
    }
    SetBonus(m_apAttrValue[row][CAT_POWER], cue->attr[CAT_POWER]);
    SetBonus(m_apAttrValue[row][CAT_CUE], cue->attr[CAT_CUE]);
    SetBonus(m_apAttrValue[row][CAT_TIME], cue->attr[CAT_TIME]);
    // Aim is multiplied by the configured scale, as on the upgrade cards, so both pages show it in
    // the same measure.
    SetBonus(m_apAttrValue[row][CAT_AIM], cue->attr[CAT_AIM] * aimScale);
    SetBonus(m_apAttrValue[row][CAT_REWARD], cue->attr[CAT_REWARD]);
    SetText(m_apPrice[row], "%u", cue->price);

    const bool owned = data->IsCueOwned(cue->id);
    SetShown(m_apTag[row], (cue->id == 13 || cue->id == 15) && !owned);
    // Rows are reused for other cues when the order changes, so each branch also hides what the
    // other one shows. An owned cue shows either the in-use mark or the use button.
    if (owned) {
      SetShown(m_apBuyBtn[row], false);
      SetShown(m_apLock[row], false);
      SetShown(m_apLockLabel[row], false);
      SetShown(m_apPrice[row], false);
      SetShown(m_apCoin[row], false);
      const bool inUse = cue->id == user.currentCue;
      SetShown(m_apUsing[row], inUse);
      SetShown(m_apUseBtn[row], !inUse);
    } else {
      SetShown(m_apUseBtn[row], false);
      SetShown(m_apUsing[row], false);
      SetShown(m_apPrice[row], true);
      SetShown(m_apCoin[row], true);
      // Chapters count from zero here but from one on screen: a cue with unlockChapter 4 stays
      // locked in chapter 3 with the label "5", and opens in chapter 4.
      const bool open = chapter >= static_cast<int64_t>(cue->unlockChapter);
      SetShown(m_apBuyBtn[row], open);
      SetShown(m_apLock[row], !open);
      SetShown(m_apLockLabel[row], !open);
      if (!open) SetText(m_apLockLabel[row], "%u", cue->unlockChapter + 1);
    }
  }
}

void CGuiUpgradeLayer::UpdateUpgradeCards() {
  CDataManager* data = GuiData();
  if (!data) return;
  const _stUserData& user = data->GetUserData();
  const float aimScale = data->GetConfig().aimScale;
  for (int a = 0; a < CAT_COUNT; ++a) {
    const uint32_t level = user.upgradeLevel[a];
    const _stUpgradeData* cur = data->GetUpgradeData(level);
    const _stUpgradeData* next = data->GetUpgradeData(level + 1);
    // An attribute is at its maximum when the next table row is absent or holds a zero bonus for
    // it. This lets attributes end at different levels within one shared table.
    const bool atMax = !next || next->bonus[a] == 0.f;
    const float scale = a == CAT_AIM ? aimScale : 1.f;
    SetShown(m_apUpBtn[a], !atMax);
    SetShown(m_apMaxBadge[a], atMax);
    SetText(m_apUpPrice[a], "%u", next ? next->price : 0u);
    SetBonus(m_apCurValue[a], cur ? cur->bonus[a] * scale : 0.f);
    SetBonus(m_apNextValue[a], next ? next->bonus[a] * scale : 0.f);
    SetShown(m_apNextValue[a], !atMax);
  }
}

// Turns a pressed button back into a table position, or -1, by reversing the offset of
// GetRowOfEntry. The order is computed anew, so it matches the rows on screen only if every change
// of ownership is followed by a refresh, as CallbackCueBuy does.
int CGuiUpgradeLayer::FindPressedCue(eng::Ref* sender, CMenuAnimItem* const* buttons) const {
  std::vector<uint32_t> order;
  GetOrder(order);
  const int listed = static_cast<int>(order.size());
  for (int row = 0; row < kCueRows; ++row) {
    if (!buttons[row] || buttons[row] != sender) continue;
    const int entry = row - (kCueRows - listed);
    if (entry < 0 || entry >= listed) return -1;
    return static_cast<int>(order[entry]);
  }
  return -1;
}

void CGuiUpgradeLayer::CallbackCueUse(eng::Ref* sender) {
  CDataManager* data = GuiData();
  const int position = FindPressedCue(sender, m_apUseBtn);
  if (!data || position < 0) return;
  const _stCueData* cue = data->GetCueDataByIdx(position);
  if (!cue || !data->IsCueOwned(cue->id)) return;
  data->GetUserData().currentCue = cue->id;
  data->SaveUserData();
  UpdateUIInfo();
}

void CGuiUpgradeLayer::CallbackCueBuy(eng::Ref* sender) {
  CDataManager* data = GuiData();
  const int position = FindPressedCue(sender, m_apBuyBtn);
  if (!data || position < 0) return;
  const _stCueData* cue = data->GetCueDataByIdx(position);
  _stUserData& user = data->GetUserData();
  // All checks come before the first write, so a refused purchase leaves coins, ownership and the
  // current cue untouched.
  if (!cue || cue->id > kListedCueMaxId || !CanPay(user, cue->price)) return;
  user.coins -= static_cast<int32_t>(cue->price);
  user.cueOwned[cue->id] = 1;
  // A bought cue is put to use at once.
  user.currentCue = cue->id;
  data->SaveUserData();
  // The refresh is needed for more than the buttons: the bought cue moves from the unowned group
  // to the owned one, which shifts other rows.
  UpdateUIInfo();
}

void CGuiUpgradeLayer::CallbackUpgrade(eng::Ref* sender) {
  GuiPlayEffect(kSoundClick);
  CDataManager* data = GuiData();
  if (!data) return;
  for (int a = 0; a < CAT_COUNT; ++a) {
    // The button's index is also the attribute's index in upgradeLevel and in the bonus table, so
    // the three must keep the same order.
    if (!m_apUpBtn[a] || m_apUpBtn[a] != sender) continue;
    _stUserData& user = data->GetUserData();
    const _stUpgradeData* next = data->GetUpgradeData(user.upgradeLevel[a] + 1u);
    // A refused upgrade ends with just the click sound; the upgrade sound follows only after the
    // new level is saved and shown.
    if (!next || !CanPay(user, next->price)) return;
    user.coins -= static_cast<int32_t>(next->price);
    // The new level is taken from the table row itself and narrowed to the byte in which the user
    // data keeps it.
    user.upgradeLevel[a] = static_cast<uint8_t>(next->level);
    data->SaveUserData();
    UpdateUIInfo();
    GuiPlayEffect(kSoundUpgrade);
    return;
  }
}
