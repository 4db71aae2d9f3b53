/*
 * Shows ten levels at a time along a path and turns a press on one into the start of that level.
 * The nodes are built once and reused for every page: a slot means level m_nPage * kSlotsPerPage +
 * slot, and ShowLevelInfo refills all slots from the profile whenever the page changes or the
 * screen is shown. SetVisible also chooses the page to open on and fetches the promotion entry,
 * which decides where the free-reward button leads. Update only runs the sparkle beside that
 * button.
 */
#include "gui/gui_stage_layer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/audio_manager.h"
#include "data/game_types.h"
#include "engine/action/composite_actions.h"
#include "engine/action/fade_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/sprite.h"
#include "engine/ui/menu.h"
#include "gui/gui_layout.h"
#include "gui/gui_manager.h"
#include "gui/gui_native_ad_layer.h"
#include "gui/menu_anim_item.h"
#include "platform/platform_bridge.h"

namespace {

// Places of the ten levels of a page along the path, from the screen centre
// in design units, left to right.
constexpr float kSlotPlaces[CGuiStageLayer::kSlotsPerPage][2] = {
    {-417, 19}, {-307, -107}, {-192, 19}, {-80, 135}, {40, 19},
    {40, -107}, {190, -107}, {190, 19}, {305, 135}, {415, 19},
};
// The three stars under a level button, a shallow arc with the middle one lowest.
constexpr float kStarPlaces[CGuiStageLayer::kStarsPerLevel][2] = {{-28, -50}, {0, -57}, {28, -50}};

constexpr eng::Color3B kPageGold{254, 220, 146};
// Upper limit of the search for the first unpassed level. It may lie beyond the last page, as
// ChooseOpeningPage limits its result.
constexpr int kLevelScanEnd = 1000;
// Tied to the picture names numbered from 01 and to the 600 ms cycle in Update, which gives each
// frame 100 ms.
constexpr int kAnimFrames = 6;

// Reward levels differ from the rest in two ways here: they show no stars, and they cannot be
// started again once passed.
bool IsRewardMode(int mode) { return mode == GAME_MODE_REWARD_CUE || mode == GAME_MODE_REWARD_TIME; }

const char* ModeButtonFrame(int mode) {
  switch (mode) {
    case GAME_MODE_CUE_LIMIT: return "Level_Btn_CueLimitType.png";
    case GAME_MODE_TIME_LIMIT: return "Level_Btn_TimeType.png";
    case GAME_MODE_REWARD_CUE:
    case GAME_MODE_REWARD_TIME: return "Level_Btn_RewardType.png";
    default: return "Level_Btn_NormalType.png";
  }
}

void SetShown(eng::Node* node, bool shown) {
  if (node) node->SetVisible(shown);
}

// Needed before a node gets new actions, since the old ones would go on changing the same opacity
// or scale.
void Stop(eng::Node* node) {
  if (node) node->StopAllActions();
}

// Transparent now; fades to `opacity` after `delay`.
void FadeInLater(eng::Node* node, float delay, uint8_t opacity) {
  if (!node) return;
  node->SetOpacity(0);
  node->RunAction(eng::Sequence::Create(eng::DelayTime::Create(delay), eng::FadeTo::Create(0.2f, opacity)));
}

// At 1 % of its size now; grows to full size after `delay`.
void GrowLater(eng::Node* node, float delay) {
  if (!node) return;
  node->SetScale(0.01f * gViewRate);
  node->RunAction(eng::Sequence::Create(eng::DelayTime::Create(delay), eng::ScaleTo::Create(0.2f, gViewRate)));
}

}  // namespace

CGuiStageLayer* CGuiStageLayer::Create() { return eng::CreateAutoreleased<CGuiStageLayer>(); }

bool CGuiStageLayer::Init() {
  if (!OrraLayer::Init()) return false;
  Initialize();
  ScheduleUpdate();
  return true;
}

// Creates all nodes with placeholder texts and pictures; ShowLevelInfo at the end fills in the
// real ones.
void CGuiStageLayer::Initialize() {
  const float s = GuiScale();
  const eng::Size view = GuiViewSize();
  const float W = view.width;
  const float H = view.height;
  auto centre = [&](float x, float y) { return eng::Vec2{W / 2 + x * s, H / 2 + y * s}; };

  const float cover = GuiCoverScale();
  AddImg(this, "Level_Img_Background.png", centre(0, 0), cover, cover);

  m_pPath = AddImg(this, "Level_Img_Level_Line.png", centre(0, 0));
  // The hint sits above the path, in the gap between the chapter banner and
  // the more-games button.
  AddImg(this, "Level_Img_Tip.png", centre(112, 210));

  // Chapter banner at the top left, under the title bar.
  m_vBannerHome = {180 * s, H - 124 * s};
  // A bare node carries both the banner picture and its text, so one move in ShowLevelInfo slides
  // them together.
  m_pChapterBanner = eng::Node::Create();
  m_pChapterBanner->SetPosition(m_vBannerHome);
  AddChild(m_pChapterBanner);
  AddImg(m_pChapterBanner, "Level_Img_Chapter.png", {0, 0});
  m_pChapterLabel = AddLabel(m_pChapterBanner, "Rez/fonts/VTT260.fnt", "CHAPTER1", {0, 2 * s}, 0.75f);

  // One menu for every button, under the locks, numbers and stars that
  // are drawn on the level buttons.
  m_pMenu = eng::Menu::Create();
  // At the origin, so the items' positions can be given in the layer's own coordinates, like those
  // of the locks and stars drawn over them.
  m_pMenu->SetPosition(0, 0);
  AddChild(m_pMenu);
  auto addButton = [this](CMenuAnimItem* item) {
    if (item) m_pMenu->AddChild(item);
  };

  for (int slot = 0; slot < kSlotsPerPage; ++slot) {
    eng::Vec2 at = centre(kSlotPlaces[slot][0], kSlotPlaces[slot][1]);
    // All level buttons share one handler, which recognises the slot by the sender. The
    // normal-type picture is only a start and is replaced to suit the level's mode.
    m_apLevelBtn[slot] = AddMenuItem("Level_Btn_NormalType.png", "Level_Btn_NormalType.png", nullptr,
                                     [this](eng::Ref* sender) { CallbackSelectStage(sender); }, at,
                                     MENU_ANIM_EFFECT_SHRINK, 1.f);
    addButton(m_apLevelBtn[slot]);
    m_apLock[slot] = AddImg(this, "Level_Btn_Lock.png", at);
    SetShown(m_apLock[slot], false);
    m_apNumber[slot] = AddLabel(this, "Rez/fonts/VTT272.fnt", "1", {at.x, at.y + 2 * s}, 0.3f);
    if (m_apNumber[slot]) {
      m_apNumber[slot]->SetColor(eng::Color3B::kBlack);
      m_apNumber[slot]->SetAdditionalKerning(-10.f);
      m_apNumber[slot]->SetAlignment(eng::TextAlignment::Center);
    }
    for (int k = 0; k < kStarsPerLevel; ++k) {
      // Slot 0 at (-417, 19) gets its stars at x = -445, -417 and -389, with y = -31, -38 and -31.
      eng::Vec2 star{at.x + kStarPlaces[k][0] * s, at.y + kStarPlaces[k][1] * s};
      // The empty star and the earned one lie at the same spot; hiding the earned one uncovers the
      // empty one.
      m_apStarBack[slot][k] = AddImg(this, "Level_Img_Star_Background.png", star);
      m_apStar[slot][k] = AddImg(this, "Level_Img_Star001.png", star);
    }
  }

  m_pMoreGameBtn = AddMenuItem("Level_Btn_MoreGame.png", "Level_Btn_MoreGame.png", nullptr,
                               [this](eng::Ref* sender) { CallbackMoreGame(sender); }, {W - 64 * s, H - 128 * s},
                               MENU_ANIM_EFFECT_SHRINK, 1.f);
  // Paging below the path, along the bottom edge.
  const float pageY = 64 * s;
  m_pPreBtn = AddMenuItem("Level_Img_ChapterIndex_Pre.png", "Level_Img_ChapterIndex_Pre.png", nullptr,
                          [this](eng::Ref* sender) { CallbackPreStagePage(sender); }, {W / 2 - 120 * s, pageY},
                          MENU_ANIM_EFFECT_SHRINK, 1.f);
  m_pNextBtn = AddMenuItem("Level_Img_ChapterIndex_Next.png", "Level_Img_ChapterIndex_Next.png", nullptr,
                           [this](eng::Ref* sender) { CallbackNextStagePage(sender); }, {W / 2 + 120 * s, pageY},
                           MENU_ANIM_EFFECT_SHRINK, 1.f);
  const eng::Vec2 freeAt{W - 110 * s, 58 * s};
  m_pFreeBtn = AddMenuItem("Upgrade_Btn_Free_Background.png", "Upgrade_Btn_Free_Background.png", nullptr,
                           [this](eng::Ref* sender) { CallbackFreeGet(sender); }, freeAt,
                           MENU_ANIM_EFFECT_SHRINK, 1.f);
  if (m_pFreeBtn) {
    eng::Size size = m_pFreeBtn->GetContentSize();
    if (eng::Sprite* free = eng::Sprite::CreateWithSpriteFrameName("Upgrade_Img_Free.png")) {
      free->SetPosition(size.width / 2 + 14 * gTextureRate, size.height / 2);
      m_pFreeBtn->AddChild(free);
    }
  }
  for (CMenuAnimItem* item : {m_pMoreGameBtn, m_pPreBtn, m_pNextBtn, m_pFreeBtn}) addButton(item);

  // The pulsing icon rides on the left end of the free-reward button; the
  // sparkle frames play beside it.
  const eng::Vec2 iconAt{freeAt.x - 72 * s, freeAt.y + 36 * s};
  m_pFreeIcon = AddImg(this, "Upgrade_Btn_Icon05.png", iconAt);
  if (m_pFreeIcon) {
    // One round takes 1 + 0.25 + 0.25 + 2 = 3.5 seconds, of which the icon moves for half a
    // second.
    m_pFreeIcon->RunAction(eng::RepeatForever::Create(eng::Sequence::Create(
        eng::DelayTime::Create(1.f), eng::ScaleTo::Create(0.25f, 1.25f * s), eng::ScaleTo::Create(0.25f, s),
        eng::DelayTime::Create(2.f))));
  }
  // The frames are separate sprites stacked at one place, and the animation consists of showing
  // one of them at a time. The first is shown until Update takes over.
  for (int i = 0; i < kAnimFrames; ++i) {
    char frame[40];
    std::snprintf(frame, sizeof frame, "Level_Img_Animation%02d.png", i + 1);
    m_apAnimFrame[i] = AddImg(this, frame, {iconAt.x + 34 * s, iconAt.y + 26 * s});
    SetShown(m_apAnimFrame[i], i == 0);
  }

  // The black copy is added before the gold one, which sits 2 units up and to the left of it, so
  // the black shows as a shadow. Both must get the same text.
  m_pPageShadow = AddLabel(this, "Rez/fonts/VTT272.fnt", "1/30", {W / 2, pageY}, 0.7f);
  m_pPageLabel = AddLabel(this, "Rez/fonts/VTT272.fnt", "1/30", {W / 2 - 2 * s, pageY + 2 * s}, 0.7f);
  for (eng::LabelBMFont* label : {m_pPageShadow, m_pPageLabel}) {
    if (!label) continue;
    label->SetAdditionalKerning(-10.f);
    label->SetAlignment(eng::TextAlignment::Center);
  }
  if (m_pPageShadow) m_pPageShadow->SetColor(eng::Color3B::kBlack);
  if (m_pPageLabel) m_pPageLabel->SetColor(kPageGold);

  // Must come before ShowLevelInfo, which reads the page chosen here.
  ChooseOpeningPage();
  ShowLevelInfo();
}

// Opens the page that holds the first level without a result, which GetLevelStar reports as -1. If
// no such level is found, or there is no profile, the page stays as it was.
void CGuiStageLayer::ChooseOpeningPage() {
  CDataManager* data = GuiData();
  if (!data) return;
  for (int level = 0; level < kLevelScanEnd; ++level) {
    if (data->GetLevelStar(level) == -1) {
      // With levels 0 to 22 passed, level 23 is found and 23 / 10 gives page 2. A level beyond the
      // last page opens the last page.
      m_nPage = std::min(level / kSlotsPerPage, kPageCount - 1);
      return;
    }
  }
}

// Fills every slot for m_nPage and restarts the entrance animations. It may be called in the
// middle of an earlier run, so each animated node is stopped and put back to its starting state
// first.
void CGuiStageLayer::ShowLevelInfo() {
  const float s = GuiScale();
  if (m_pPath) {
    m_pPath->StopAllActions();
    m_pPath->SetOpacity(0);
    m_pPath->RunAction(eng::Sequence::Create(eng::DelayTime::Create(0.5f), eng::FadeTo::Create(0.5f, 255)));
  }
  if (m_pChapterBanner) {
    m_pChapterBanner->StopAllActions();
    // Starts 300 units above its home and slides down. The target is the stored home and not the
    // current position, so an interrupted slide leaves no offset behind.
    m_pChapterBanner->SetPosition(m_vBannerHome.x, m_vBannerHome.y + 300 * s);
    m_pChapterBanner->RunAction(eng::MoveTo::Create(0.5f, m_vBannerHome));
  }

  char text[32];
  // Pages count from 0 inside and from 1 on screen, so page 0 reads CHAPTER1.
  std::snprintf(text, sizeof text, "CHAPTER%d", m_nPage + 1);
  if (m_pChapterLabel) m_pChapterLabel->SetString(text);
  std::snprintf(text, sizeof text, "%d/%d", m_nPage + 1, kPageCount);
  if (m_pPageLabel) m_pPageLabel->SetString(text);
  if (m_pPageShadow) m_pPageShadow->SetString(text);

  CDataManager* data = GuiData();
  // Unpassed levels so far: 1 marks the current level, more mark locks.
  int unpassed = 0;
  // The levels of the earlier pages are counted too, since locking depends on them: for page 2 the
  // loop goes through levels 0 to 19. Without this the first unpassed level of every page would
  // look like the current one.
  const int first = m_nPage * kSlotsPerPage;
  for (int level = 0; data && level < first; ++level) {
    if (data->GetLevelStar(level) == -1) ++unpassed;
  }

  for (int slot = 0; slot < kSlotsPerPage; ++slot) {
    const int level = first + slot;
    // Without a profile every level counts as an unpassed cue-limit level, so slot 0 becomes the
    // current one and the others are locked.
    const int stars = data ? data->GetLevelStar(level) : -1;
    const int mode = data ? data->GetLevelGameMode(level) : static_cast<int>(GAME_MODE_CUE_LIMIT);
    CMenuAnimItem* button = m_apLevelBtn[slot];
    eng::LabelBMFont* number = m_apNumber[slot];

    std::snprintf(text, sizeof text, "%d", level + 1);
    if (number) number->SetString(text);
    if (button) {
      const char* frame = ModeButtonFrame(mode);
      if (button->GetDescription() != frame) {
        button->SetNormalImage(eng::Sprite::CreateWithSpriteFrameName(frame));
        button->SetSelectedImage(eng::Sprite::CreateWithSpriteFrameName(frame));
      }
    }
    // Counted before the lock is decided, so the number includes this slot's own level.
    if (stars == -1) ++unpassed;

    // The slot may have shown the pulsing current level a moment ago; that endless action would
    // otherwise carry on under a different level.
    Stop(button);
    Stop(m_apLock[slot]);
    Stop(number);
    for (int k = 0; k < kStarsPerLevel; ++k) {
      Stop(m_apStarBack[slot][k]);
      Stop(m_apStar[slot][k]);
    }
    // A stopped pulse or blink can leave the button half faded.
    if (button) button->SetOpacity(255);

    // With results 3, 2, -1, -1, 1 the count runs 0, 0, 1, 2, 2: two open levels, the current one,
    // then two locked. The last is locked although it was passed, because two unpassed levels come
    // before it.
    const bool locked = unpassed > 1;
    // A passed level behind the current one (the profile allows it) stays
    // an open level rather than a second current one.
    const bool current = unpassed == 1 && stars == -1;
    SetShown(m_apLock[slot], locked);
    SetShown(button, !locked);
    SetShown(number, !locked);
    const bool showStars = !locked && !IsRewardMode(mode);
    for (int k = 0; k < kStarsPerLevel; ++k) {
      SetShown(m_apStarBack[slot][k], showStars);
      // Two stars light k = 0 and 1. The -1 of an unpassed level lights none and leaves the three
      // empty stars.
      SetShown(m_apStar[slot][k], showStars && k < stars);
    }
    if (current && button) {
      // This pulse changes only the opacity while GrowLater below changes only the scale, so the
      // two can run on the button together.
      button->RunAction(eng::RepeatForever::Create(
          eng::Sequence::Create(eng::FadeTo::Create(1.f, 155), eng::FadeTo::Create(1.f, 255))));
    }

    // The slots appear one after the other: slot 0 at once, slot 9 after 0.9 seconds, with number
    // and stars 0.1 seconds behind their button. Hidden nodes get the animation as well, which
    // does not alter the visibility set above.
    const float delay = slot * 0.1f;
    GrowLater(button, delay);
    GrowLater(m_apLock[slot], delay);
    FadeInLater(number, delay + 0.1f, 125);
    for (int k = 0; k < kStarsPerLevel; ++k) {
      FadeInLater(m_apStarBack[slot][k], delay + 0.1f, 255);
      FadeInLater(m_apStar[slot][k], delay + 0.1f, 255);
    }
  }
}

void CGuiStageLayer::SetVisible(bool visible) {
  OrraLayer::SetVisible(visible);
  if (!visible) return;
  if (gMain) gMain->OrraShowAdBanner(false);
  // Each show returns to the page of the first unpassed level, so progress made in a game is
  // followed and the page the player last turned to is dropped.
  ChooseOpeningPage();
  ShowLevelInfo();

  // Cleared before asking, so an entry from an earlier show does not linger. It becomes true only
  // when the host has an entry and the dialog that would show it exists.
  m_bHasTulmoAd = false;
  int32_t id = 0;
  std::string image, package, text;
  if (gMain && gMain->GetTulmoAd(id, image, package, text)) {
    CGuiManager* gui = GuiManager();
    if (CGuiNativeAdLayer* dialog = gui ? gui->GetNativeAdLayer() : nullptr) {
      // The dialog keeps the id unsigned and casts it back to int32_t for the host, so the value
      // survives the round trip.
      dialog->SetTulmoAdInfo(static_cast<uint32_t>(id), image, package, text);
      m_bHasTulmoAd = true;
    }
  }
  // Shown with or without an entry, because CallbackFreeGet falls back to the free-coins page.
  SetShown(m_pFreeBtn, true);
}

void CGuiStageLayer::Update(float dt) {
  m_fElapsed += dt;
  const bool freeShown = m_pFreeBtn && m_pFreeBtn->IsVisible();
  const unsigned ms = static_cast<unsigned>(m_fElapsed * 1000.f);
  // At about 0.95 seconds, 950 % 600 = 350 and 350 / 100 = 3, so the fourth picture shows.
  const int shown = static_cast<int>((ms % 600) / 100);
  // The sparkle and the icon are children of the layer and not of the button, so they have to
  // follow its visibility by hand.
  for (int i = 0; i < kAnimFrames; ++i) SetShown(m_apAnimFrame[i], freeShown && i == shown);
  SetShown(m_pFreeIcon, freeShown);
}

bool CGuiStageLayer::IsBlockedByDialog() const {
  CGuiManager* gui = GuiManager();
  return gui && gui->IsDlgLayerShow();
}

// Does not test for locks itself; ShowLevelInfo hides the button of a locked level. Without a
// profile or a life left, the press ends after its sound.
void CGuiStageLayer::CallbackSelectStage(eng::Ref* sender) {
  GuiPlayEffect(kSoundClick);
  if (IsBlockedByDialog()) return;
  CDataManager* data = GuiData();
  if (!data || data->GetLeaveLifeAmount() == 0) return;
  for (int slot = 0; slot < kSlotsPerPage; ++slot) {
    CMenuAnimItem* button = m_apLevelBtn[slot];
    // The null test comes first, so a missing button cannot match a null sender.
    if (!button || button != sender) continue;
    // Page 2, slot 3 gives level 23, whose button reads 24.
    const uint32_t level = static_cast<uint32_t>(m_nPage * kSlotsPerPage + slot);
    // A reward level is played once: starting it marks it passed.
    if (IsRewardMode(data->GetLevelGameMode(level)) && data->GetLevelStar(level) != -1) return;
    if (CGuiManager* gui = GuiManager()) gui->WillStartGame(level);
    // Blinks four times at half a second each, two seconds in all, to mark the chosen level while
    // its start is running.
    button->RunAction(eng::Repeat::Create(
        eng::Sequence::Create(eng::FadeTo::Create(0.25f, 55), eng::FadeTo::Create(0.25f, 255)), 4));
    return;
  }
}

void CGuiStageLayer::CallbackPreStagePage(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundPage);
  if (IsBlockedByDialog()) return;
  // On the first page the number stays, but the page is still laid out again and replays its
  // entrance.
  if (m_nPage > 0) --m_nPage;
  ShowLevelInfo();
}

void CGuiStageLayer::CallbackNextStagePage(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundPage);
  if (IsBlockedByDialog()) return;
  // The last page is kPageCount - 1, so the last step is taken from kPageCount - 2; with 3 pages
  // that is from page 1 to page 2.
  if (m_nPage <= kPageCount - 2) ++m_nPage;
  ShowLevelInfo();
}

void CGuiStageLayer::CallbackFreeGet(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  if (IsBlockedByDialog()) return;
  CGuiManager* gui = GuiManager();
  if (!gui) return;
  // Uses the answer stored when this screen was last shown, so the dialog opened here already
  // holds its entry.
  if (m_bHasTulmoAd) {
    gui->ShowNativeADLayer();
  } else {
    gui->ShowRewardLayer();
  }
}

void CGuiStageLayer::CallbackMoreGame(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  if (IsBlockedByDialog()) return;
  if (gMain) gMain->OrraShowMoreGame();
}
