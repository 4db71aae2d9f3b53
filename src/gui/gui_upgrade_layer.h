#pragma once
// CGuiUpgradeLayer: where coins are spent. Two pages behind two tabs: the
// cue page, a scrolling list of the cues with their attributes, price and
// state (locked, buyable, owned, in use), and the upgrade page, five cards
// that raise the five cue attributes. Upgrades belong to the player and add
// to whichever cue is in use. Always shown with the title bar.
//
// Files:
//   gui_upgrade_layer.cpp  building both pages, showing, paging, the frame update
//   gui_upgrade_info.cpp   the list order, the shown values and the purchases

#include <cstdint>
#include <vector>

#include "data/data_tables.h"
#include "engine/ui/scroll_view.h"
#include "gui/orra_layer.h"

namespace eng {
class LabelBMFont;
class Menu;
class Node;
class Ref;
class Sprite;
}  // namespace eng

class CDataManager;

class CGuiUpgradeLayer : public OrraLayer, public eng::ScrollViewDelegate {
 public:
  static constexpr int kCueRows = 15;
  static constexpr int kFreeFrames = 6;
  enum { PAGE_CUE = 0, PAGE_UPGRADE = 1 };

  static CGuiUpgradeLayer* Create();
  bool Init() override;

  void Initialize();
  void Update(float dt) override;
  // Shown: the page slides up into place and every value is refreshed; the
  // selected page stays as it was.
  void SetVisible(bool visible) override;
  // The list's scrolling needs nothing from the screen.
  void ScrollViewDidScroll(eng::ScrollView* /*view*/) override {}

  // PAGE_CUE or PAGE_UPGRADE.
  void SelectPage(int page);
  int GetSelectedPage() const { return m_nPage; }
  // Cue table positions in display order: not-owned cues, then owned ones,
  // each from the last position down. Entry k is drawn in row k (row 0 at
  // the bottom), so from the top the list reads owned cues first.
  void GetOrder(std::vector<uint32_t>& list) const;
  // Refreshes both pages from the profile and the tables.
  void UpdateUIInfo();

  void CallbackSelectCuePage(eng::Ref* sender);
  void CallbackSelectUpgradePage(eng::Ref* sender);
  void CallbackCueUse(eng::Ref* sender);
  void CallbackCueBuy(eng::Ref* sender);
  void CallbackUpgrade(eng::Ref* sender);
  void CallbackFreeGet(eng::Ref* sender);

  // Chapter index of the first unpassed level; 29 when all 300 are passed.
  static int GetCurrentChapter(const CDataManager& data);

  // The row that list entry k is drawn in; -1 past the list.
  int GetRowOfEntry(int entry) const;
  eng::Node* GetRow(int row) const { return m_apRow[row]; }
  CMenuAnimItem* GetUseButton(int row) const { return m_apUseBtn[row]; }
  CMenuAnimItem* GetBuyButton(int row) const { return m_apBuyBtn[row]; }
  eng::Sprite* GetCuePicture(int row) const { return m_apCuePic[row]; }
  eng::Sprite* GetUsingBadge(int row) const { return m_apUsing[row]; }
  eng::Sprite* GetLock(int row) const { return m_apLock[row]; }
  eng::LabelBMFont* GetLockLabel(int row) const { return m_apLockLabel[row]; }
  eng::LabelBMFont* GetPriceLabel(int row) const { return m_apPrice[row]; }
  eng::Sprite* GetCornerTag(int row) const { return m_apTag[row]; }
  eng::LabelBMFont* GetAttrValue(int row, int attr) const { return m_apAttrValue[row][attr]; }
  CMenuAnimItem* GetUpButton(int attr) const { return m_apUpBtn[attr]; }
  eng::Sprite* GetMaxBadge(int attr) const { return m_apMaxBadge[attr]; }
  eng::LabelBMFont* GetCurrentValue(int attr) const { return m_apCurValue[attr]; }
  eng::LabelBMFont* GetNextValue(int attr) const { return m_apNextValue[attr]; }
  eng::LabelBMFont* GetUpgradePrice(int attr) const { return m_apUpPrice[attr]; }
  eng::ScrollView* GetScrollView() const { return m_pScrollView; }
  eng::Sprite* GetScrollThumb() const { return m_pScrollThumb; }
  CMenuAnimItem* GetCueTabButton() const { return m_pCueTabBtn; }
  CMenuAnimItem* GetUpgradeTabButton() const { return m_pUpgradeTabBtn; }
  CMenuAnimItem* GetFreeButton() const { return m_pFreeBtn; }
  eng::Node* GetCuePage() const { return m_pCuePage; }
  eng::Node* GetUpgradePage() const { return m_pUpgradePage; }

  CGuiUpgradeLayer() = default;

 protected:
  ~CGuiUpgradeLayer() override;

 private:
  void BuildUpgradeCard(int attr, eng::Vec2 centre);
  void BuildFreeReward(eng::Vec2 at);
  void BuildCueList();
  void BuildCueRow(int row, eng::Node* content);
  void UpdateCueRows();
  void UpdateUpgradeCards();
  // The cue table position of the pressed row's cue, or -1.
  int FindPressedCue(eng::Ref* sender, CMenuAnimItem* const* buttons) const;

  int m_nPage = PAGE_CUE;
  float m_fElapsed = 0.f;

  eng::Node* m_pPageRoot = nullptr;
  eng::Sprite* m_pCueTabImg = nullptr;
  eng::Sprite* m_pUpgradeTabImg = nullptr;
  CMenuAnimItem* m_pCueTabBtn = nullptr;
  CMenuAnimItem* m_pUpgradeTabBtn = nullptr;
  eng::Node* m_pCuePage = nullptr;
  eng::Node* m_pUpgradePage = nullptr;

  CMenuAnimItem* m_apUpBtn[CAT_COUNT] = {};
  eng::Sprite* m_apMaxBadge[CAT_COUNT] = {};
  eng::LabelBMFont* m_apCurValue[CAT_COUNT] = {};
  eng::LabelBMFont* m_apNextValue[CAT_COUNT] = {};
  eng::LabelBMFont* m_apUpPrice[CAT_COUNT] = {};
  eng::Menu* m_pUpgradeMenu = nullptr;

  CMenuAnimItem* m_pFreeBtn = nullptr;
  eng::Sprite* m_apFreeFrame[kFreeFrames] = {};
  eng::Sprite* m_pFreeIcon = nullptr;

  eng::ScrollView* m_pScrollView = nullptr;
  eng::Sprite* m_pScrollThumb = nullptr;

  eng::Node* m_apRow[kCueRows] = {};
  CMenuAnimItem* m_apUseBtn[kCueRows] = {};
  CMenuAnimItem* m_apBuyBtn[kCueRows] = {};
  eng::Sprite* m_apCuePic[kCueRows] = {};
  eng::LabelBMFont* m_apPrice[kCueRows] = {};
  eng::Sprite* m_apCoin[kCueRows] = {};
  eng::Sprite* m_apUsing[kCueRows] = {};
  eng::Sprite* m_apLock[kCueRows] = {};
  eng::LabelBMFont* m_apLockLabel[kCueRows] = {};
  eng::Sprite* m_apTag[kCueRows] = {};
  eng::LabelBMFont* m_apAttrValue[kCueRows][CAT_COUNT] = {};
  // Entries in the list at the last refresh; shorter tables leave the
  // bottom rows empty.
  int m_nListed = 0;
};
