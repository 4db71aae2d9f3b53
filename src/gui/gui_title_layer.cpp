/*
 * Builds the top strip of lives, countdown, coins and buttons inside one container node, so that
 * the whole strip can slide as a unit. Each frame Update copies the data manager's values into the
 * labels and life sprites, so a change in the data needs no separate notice to this layer.
 * Starting a level is split in two: StartGame launches a retained animation, and Update watches
 * for its end and hands the waiting level to the screen manager. The layer must therefore keep
 * receiving updates until the animation has finished, or the level will not open.
 */
#include "gui/gui_title_layer.h"

#include <cstdio>
#include <vector>

#include "core/audio_manager.h"
#include "engine/action/composite_actions.h"
#include "engine/action/fade_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/sprite.h"
#include "engine/ui/menu.h"
#include "gui/gui_layout.h"
#include "gui/gui_manager.h"
#include "gui/menu_anim_item.h"
#include "platform/platform_bridge.h"

namespace {

constexpr eng::Color3B kTitleDigitColour{233, 200, 133};
constexpr float kSlideDistance = 300.f;  // design units above home
constexpr float kLifeSpacing = 35.f;
constexpr uint32_t kVideoCooldownSeconds = 3600;

}  // namespace

CGuiTitleLayer* CGuiTitleLayer::Create() { return eng::CreateAutoreleased<CGuiTitleLayer>(); }

// A start still running when the layer is destroyed never reaches the release in Update, so the
// reference retained in StartGame is dropped here.
CGuiTitleLayer::~CGuiTitleLayer() {
  if (m_pStartAction) m_pStartAction->Release();
}

bool CGuiTitleLayer::Init() {
  if (!OrraLayer::Init()) return false;
  Initialize();
  ScheduleUpdate();
  return true;
}

void CGuiTitleLayer::Initialize() {
  const float s = GuiScale();
  const eng::Size view = GuiViewSize();
  const float W = view.width;
  const float H = view.height;
  const float top = H - 40 * s;

  m_pContainer = eng::Node::Create();
  AddChild(m_pContainer);

  // Left to right: back, lives with their countdown, video, coins, upgrade.
  // The lives hold to the left edge, the coins and upgrade to the right one.
  AddImg(m_pContainer, "Level_Img_Top_Background.png", {W / 2, top}, W / (960.f * s), 1.f);
  AddImg(m_pContainer, "Level_Img_Life_Background.png", {225 * s, top}, 1.1f, 1.f);
  AddImg(m_pContainer, "Level_Img_Life_Background.png", {W - 250 * s, top});

  // Slots lie 35 units apart from 120, so slot 4 sits at 260 before scaling. The full sprite is
  // added after the empty one at the same point, so hiding it uncovers the empty slot; Update
  // toggles only the full one.
  for (int i = 0; i < kLifeSlots; ++i) {
    eng::Vec2 at{(120 + kLifeSpacing * i) * s, top};
    m_apEmptyLife[i] = AddImg(m_pContainer, "Level_Img_Life002.png", at);
    m_apFullLife[i] = AddImg(m_pContainer, "Level_Img_Life001.png", at);
  }
  // A separate sprite plays the start animation, because Update sets the visibility of the slot
  // sprites every frame. Its own visibility doubles as the mark that a start is running.
  m_pFlyingLife = AddImg(m_pContainer, "Level_Img_Life001.png", {120 * s, top});
  if (m_pFlyingLife) m_pFlyingLife->SetVisible(false);

  AddImg(m_pContainer, "Level_Img_Money.png", {W - 345 * s, top});

  m_pLifeTimeLabel = AddLabel(m_pContainer, "Rez/fonts/VTT272.fnt", "05:00", {322 * s, top}, 0.3f);
  if (m_pLifeTimeLabel) {
    m_pLifeTimeLabel->SetColor(kTitleDigitColour);
    m_pLifeTimeLabel->SetAdditionalKerning(-10.f);
  }
  m_pCoinLabel = AddLabel(m_pContainer, "Rez/fonts/VTT272.fnt", "99999", {W - 315 * s, top}, 0.7f);
  if (m_pCoinLabel) {
    m_pCoinLabel->SetColor(kTitleDigitColour);
    m_pCoinLabel->SetAdditionalKerning(-10.f);
    // Anchored at its left edge, the number grows to the right as digits are added instead of
    // spreading back over the coin picture.
    m_pCoinLabel->SetAnchorPoint({0.f, 0.5f});
  }

  auto button = [this](const char* frame, void (CGuiTitleLayer::*handler)(eng::Ref*), eng::Vec2 at) {
    return AddMenuItem(frame, frame, nullptr,
                       [this, handler](eng::Ref* sender) { (this->*handler)(sender); }, at,
                       MENU_ANIM_EFFECT_SHRINK, 1.f);
  };
  m_pBackBtn = button("Level_Btn_Back.png", &CGuiTitleLayer::CallbackBackMenu, {48 * s, top});
  m_pVideoBtn = button("Level_Btn_Video.png", &CGuiTitleLayer::CallbackVideo, {W / 2, top});
  m_pUpgradeBtn = button("Level_Btn_Upgrade.png", &CGuiTitleLayer::CallbackUpgrade, {W - 62 * s, top});
  std::vector<eng::MenuItem*> items;
  // A button that could not be created is left out, so the menu is never handed a null item.
  for (CMenuAnimItem* item : {m_pBackBtn, m_pVideoBtn, m_pUpgradeBtn}) {
    if (item) items.push_back(item);
  }
  m_pMenu = eng::Menu::Create(items);
  m_pMenu->SetPosition(0, 0);
  m_pContainer->AddChild(m_pMenu);
  if (m_pVideoBtn) {
    // ScaleTo sets an absolute scale, so both ends carry gViewRate; a bare 0.96 would drop the
    // view's scaling. One pulse takes two seconds.
    m_pVideoBtn->RunAction(eng::RepeatForever::Create(eng::Sequence::Create(
        eng::ScaleTo::Create(1.f, 0.96f * gViewRate), eng::ScaleTo::Create(1.f, gViewRate))));
  }

  SlideIn();
}

// Running actions are stopped first, since a slide still in progress would keep moving the
// container against the new one. Only the container moves, so the children keep their own
// positions.
void CGuiTitleLayer::SlideIn() {
  if (!m_pContainer) return;
  m_pContainer->StopAllActions();
  m_pContainer->SetPosition(0, kSlideDistance * GuiScale());
  m_pContainer->RunAction(eng::MoveTo::Create(1.f, {0, 0}));
}

void CGuiTitleLayer::SetVisible(bool visible) {
  OrraLayer::SetVisible(visible);
  if (!visible) return;
  SlideIn();
  // The offer is decided once per showing, not per frame. The comparison is strict: with a last
  // reward at 10000 the button returns from 13601, not at 13600.
  CDataManager* data = GuiData();
  bool offer = gMain && data && gMain->IsVideoADAvailable() &&
               data->GetUserData().lastVideoRewardTime + kVideoCooldownSeconds < gMain->GetMachineTime();
  if (m_pVideoBtn) m_pVideoBtn->SetVisible(offer);
}

// Lives are tested first, so 7 lives give "+2" whatever the seconds are. With five or fewer, 125
// seconds give "02:05" and 3725 give "1:02", the leftover seconds being dropped.
std::string CGuiTitleLayer::FormatCountdown(uint32_t lives, uint32_t seconds) {
  char text[32];
  if (lives > static_cast<uint32_t>(kLifeSlots)) {
    std::snprintf(text, sizeof text, "+%u", lives - kLifeSlots);
  } else if (seconds < 3600) {
    std::snprintf(text, sizeof text, "%02u:%02u", seconds / 60, seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%u:%02u", seconds / 3600, (seconds % 3600) / 60);
  }
  return text;
}

void CGuiTitleLayer::Update(float /*dt*/) {
  CDataManager* data = GuiData();
  if (!data) return;
  uint32_t lives = data->GetLeaveLifeAmount();
  uint32_t seconds = data->GetNextLifeTimeSec();
  if (m_pLifeTimeLabel) m_pLifeTimeLabel->SetString(FormatCountdown(lives, seconds));
  // With 3 lives slots 0 to 2 are shown; above five all slots stay full and the label carries the
  // rest.
  for (int i = 0; i < kLifeSlots; ++i) {
    if (m_apFullLife[i]) m_apFullLife[i]->SetVisible(static_cast<uint32_t>(i) < lives);
  }
  if (m_pCoinLabel) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", data->GetUserData().coins);
    m_pCoinLabel->SetString(text);
  }

  // The extra reference keeps the action valid to query after the sprite has let go of it. The
  // pointer is cleared and the sprite hidden before the manager is called, so whatever that call
  // triggers finds no start in progress.
  if (m_pStartAction && m_pStartAction->IsDone()) {
    m_pStartAction->Release();
    m_pStartAction = nullptr;
    if (m_pFlyingLife) m_pFlyingLife->SetVisible(false);
    if (CGuiManager* gui = GuiManager()) gui->StartGame(m_nWaitLevel);
  }
}

void CGuiTitleLayer::StartGame(uint32_t level) {
  CDataManager* data = GuiData();
  if (!data || !m_pFlyingLife) return;
  // Without this guard a second press during the animation would spend another life and overwrite
  // the retained action pointer, losing its reference.
  if (m_pFlyingLife->IsVisible()) return;
  uint32_t lives = data->GetLeaveLifeAmount();
  if (lives == 0) return;

  m_nWaitLevel = level;
  m_pFlyingLife->SetVisible(true);
  m_pFlyingLife->StopAllActions();
  m_pFlyingLife->SetOpacity(255);
  const float s = GuiScale();
  // The flight begins at the last occupied slot: 3 lives use index 2. Beyond five there is no slot
  // for the extra life, so it begins one spacing right of the last, at 295 before scaling.
  eng::Vec2 from = m_apFullLife[kLifeSlots - 1] ? m_apFullLife[kLifeSlots - 1]->GetPosition() : eng::Vec2{};
  if (lives <= static_cast<uint32_t>(kLifeSlots)) {
    if (eng::Sprite* slot = m_apFullLife[lives - 1]) from = slot->GetPosition();
  } else {
    from.x += kLifeSpacing * s;
  }
  m_pFlyingLife->SetPosition(from);

  // One blink lasts 0.5 seconds and runs twice; with the 0.75 second drop, the level opens about
  // 1.75 seconds after the press.
  eng::FiniteTimeAction* blink = eng::Sequence::Create(eng::FadeTo::Create(0.1f, 0), eng::DelayTime::Create(0.3f),
                                                       eng::FadeTo::Create(0.1f, 255));
  m_pStartAction = eng::Sequence::Create(eng::Repeat::Create(blink, 2),
                                         eng::MoveBy::Create(0.75f, {0, -150 * s}));
  // Released by Update once the sequence has finished.
  m_pStartAction->Retain();
  m_pFlyingLife->RunAction(m_pStartAction);

  // This must follow the reading of the count above: the sprite starts from the slot that the next
  // Update shows as empty.
  data->OnLoseLife();
  data->SaveUserData();
}

void CGuiTitleLayer::CallbackVideo(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  if (CDataManager* data = GuiData()) {
    // The flag is saved before the video is requested, so it is already stored when the host takes
    // over.
    data->GetUserData().videoRewardIsLives = 1;
    data->SaveUserData();
  }
  // Hidden at once to prevent a second request; the next SetVisible(true) decides afresh whether
  // to offer it.
  if (m_pVideoBtn) m_pVideoBtn->SetVisible(false);
  if (gMain) gMain->OrraShowVideoAD();
}

void CGuiTitleLayer::CallbackUpgrade(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  if (CGuiManager* gui = GuiManager()) gui->ShowUpgradelayer();
}

void CGuiTitleLayer::CallbackBackMenu(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  if (CGuiManager* gui = GuiManager()) gui->BackMenu();
}
