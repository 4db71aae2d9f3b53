#pragma once
// CGuiStageLayer: the level map. One chapter page of ten levels along a
// drawn path, each passed (with its stars), current (pulsing) or locked;
// paging through the 30 chapters, starting the current or a passed level,
// the free-reward offer and the host's more-games page. Shown together with
// the title bar, which owns the lives and the start-of-level animation.

#include <cstdint>

#include "gui/orra_layer.h"

namespace eng {
class LabelBMFont;
class Menu;
class Node;
class Ref;
class Sprite;
}  // namespace eng

class CGuiStageLayer : public OrraLayer {
 public:
  static constexpr int kSlotsPerPage = 10;
  static constexpr int kPageCount = 30;
  static constexpr int kStarsPerLevel = 3;

  static CGuiStageLayer* Create();
  bool Init() override;

  void Initialize();
  void Update(float dt) override;
  // Shown: the banner advert, the opening page, and a cross-promotion entry
  // asked of the host for the free-reward button.
  void SetVisible(bool visible) override;

  // Redraws the page on show, with its entry animation.
  void ShowLevelInfo();

  void CallbackSelectStage(eng::Ref* sender);
  void CallbackPreStagePage(eng::Ref* sender);
  void CallbackNextStagePage(eng::Ref* sender);
  void CallbackFreeGet(eng::Ref* sender);
  void CallbackMoreGame(eng::Ref* sender);

  int32_t GetPage() const { return m_nPage; }
  bool HasTulmoAd() const { return m_bHasTulmoAd; }
  CMenuAnimItem* GetLevelButton(int slot) const { return m_apLevelBtn[slot]; }
  eng::Sprite* GetLock(int slot) const { return m_apLock[slot]; }
  eng::LabelBMFont* GetNumberLabel(int slot) const { return m_apNumber[slot]; }
  eng::Sprite* GetStar(int slot, int star) const { return m_apStar[slot][star]; }
  eng::Sprite* GetStarBackground(int slot, int star) const { return m_apStarBack[slot][star]; }
  eng::LabelBMFont* GetChapterLabel() const { return m_pChapterLabel; }
  eng::LabelBMFont* GetPageLabel() const { return m_pPageLabel; }
  eng::LabelBMFont* GetPageShadowLabel() const { return m_pPageShadow; }
  CMenuAnimItem* GetPreButton() const { return m_pPreBtn; }
  CMenuAnimItem* GetNextButton() const { return m_pNextBtn; }
  CMenuAnimItem* GetFreeButton() const { return m_pFreeBtn; }
  CMenuAnimItem* GetMoreGameButton() const { return m_pMoreGameBtn; }

  CGuiStageLayer() = default;

 protected:
  ~CGuiStageLayer() override = default;

 private:
  // The page of the first unpassed level (at most the last page); the page
  // stays as it was when every level is passed.
  void ChooseOpeningPage();
  bool IsBlockedByDialog() const;

  int32_t m_nPage = 0;
  float m_fElapsed = 0.f;
  bool m_bHasTulmoAd = false;

  CMenuAnimItem* m_apLevelBtn[kSlotsPerPage] = {};
  eng::Sprite* m_apLock[kSlotsPerPage] = {};
  eng::LabelBMFont* m_apNumber[kSlotsPerPage] = {};
  eng::Sprite* m_apStarBack[kSlotsPerPage][kStarsPerLevel] = {};
  eng::Sprite* m_apStar[kSlotsPerPage][kStarsPerLevel] = {};

  eng::Sprite* m_pPath = nullptr;
  eng::Node* m_pChapterBanner = nullptr;
  eng::Vec2 m_vBannerHome;
  eng::LabelBMFont* m_pChapterLabel = nullptr;
  eng::LabelBMFont* m_pPageShadow = nullptr;  // the black one, under
  eng::LabelBMFont* m_pPageLabel = nullptr;   // the gold one, over
  CMenuAnimItem* m_pPreBtn = nullptr;
  CMenuAnimItem* m_pNextBtn = nullptr;
  CMenuAnimItem* m_pMoreGameBtn = nullptr;
  CMenuAnimItem* m_pFreeBtn = nullptr;
  eng::Sprite* m_pFreeIcon = nullptr;  // pulses above the free-reward button
  eng::Sprite* m_apAnimFrame[6] = {};
  eng::Menu* m_pMenu = nullptr;
};
