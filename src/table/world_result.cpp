// The result panel over the dimmed table: the coins of the level row by row,
// the stars, and after five seconds the buttons to go on. The reward itself
// is computed and paid by GameOver (world_modes.cpp); this file shows it.
//
// Timeline of a shown result (seconds): rows fade in at 0, 0.5, 1, 1.5, 2;
// the share picture shows from 3 to 5; the earned stars drop in at 3.5, 4
// and 4.5, each with a sound; at 5 the buttons appear and become usable.

#include <cstdio>

#include "engine/action/composite_actions.h"
#include "engine/action/fade_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/core/director.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/sprite.h"
#include "engine/scene/layer.h"
#include "engine/ui/menu.h"
#include "core/game_kernel.h"
#include "gui/gui_manager.h"
#include "gui/gui_stage_layer.h"
#include "gui/menu_anim_item.h"
#include "platform/platform_bridge.h"
#include "table/table_scale.h"
#include "table/world_layer.h"

namespace {

// Milliseconds on the reveal clock.
constexpr float kRevealDone = 5000.f;
constexpr float kStarSoundAt[3] = {3500.f, 4000.f, 4500.f};
// The levels the stage select offers: 30 chapters of 10.
constexpr uint32_t kMapLevels = CGuiStageLayer::kPageCount * CGuiStageLayer::kSlotsPerPage;

constexpr const char* kRowCaptions[5] = {"Level stars", "Accuracy rate", "Combos shots", "Cue additional", "TOTAL:"};
constexpr float kRowHeights[5] = {-15.f, -40.f, -65.f, -90.f, -130.f};
// The stars crown the panel's top edge, clear of the rows below them (the
// rows fill the panel from +105 down).
constexpr float kStarPlaces[3][2] = {{-90.f, 150.f}, {0.f, 180.f}, {90.f, 150.f}};
constexpr float kStarRaysY = 160.f;

void Show(eng::Node* node, bool visible) {
  if (node) node->SetVisible(visible);
}

bool IsShown(const eng::Node* node) { return node && node->IsVisible(); }

// Transparent now, fading in over 0.5 s after `delay`.
void FadeInAfter(eng::Node* node, float delay) {
  if (!node) return;
  node->StopAllActions();
  node->SetOpacity(0);
  node->RunAction(eng::Sequence::Create(eng::DelayTime::Create(delay), eng::FadeIn::Create(0.5f)));
}

// Breathes between 0.9 and 1 times the UI scale, for as long as it shows.
// Tagged, so that stopping it leaves a fade of the same button running.
constexpr int kPulseTag = 0x5053;

void Pulse(eng::Node* node) {
  if (!node) return;
  node->StopActionByTag(kPulseTag);
  node->SetScale(gViewRate);
  eng::Action* pulse = eng::RepeatForever::Create(
      eng::Sequence::Create(eng::ScaleTo::Create(1.f, 0.9f * gViewRate), eng::ScaleTo::Create(1.f, gViewRate)));
  pulse->SetTag(kPulseTag);
  node->RunAction(pulse);
}

void StopPulse(eng::Node* node) {
  if (!node) return;
  node->StopActionByTag(kPulseTag);
  node->SetScale(gViewRate);
}

void SetText(eng::LabelBMFont* label, const char* text) {
  if (label) label->SetString(text);
}

// A level the player can go on to: on the stage select and with a row in
// the level table (the table opens nothing for a level without one).
bool IsPlayableLevel(const CDataManager* data, uint32_t level) {
  return data && level < kMapLevels && data->GetLevelCfg(level + 1) != nullptr;
}

bool SpendLife(CDataManager* data) {
  if (!data || data->GetLeaveLifeAmount() == 0) return false;
  data->OnLoseLife();
  data->SaveUserData();
  return true;
}

}  // namespace

void CGuiWorldLayer::CreateResultUI() {
  if (!m_pResultLayer) return;
  const float s = TableScale();
  const eng::Size view = GetViewSize();
  auto centre = [&](float x, float y) { return eng::Vec2(view.width / 2.f + x * s, view.height / 2.f + y * s); };
  m_pResultLayer->SetVisible(false);

  AddImg(m_pResultLayer, "Shop_Img_background.png", centre(0.f, 20.f), 0.7f, 0.7f, 255);

  auto button = [&](const char* frame, float x, float y, void (CGuiWorldLayer::*handler)(eng::Ref*)) {
    return AddMenuItem(frame, frame, nullptr, [this, handler](eng::Ref* sender) { (this->*handler)(sender); },
                       centre(x, y), MENU_ANIM_EFFECT_SHRINK, 1.f);
  };
  m_pNextButton = button("Result_Btn_NextLevels.png", 135.f, -85.f, &CGuiWorldLayer::CallbackPlayNextLevel);
  m_pReplayButton = button("Result_Btn_Replay.png", 0.f, -85.f, &CGuiWorldLayer::CallbackPauseRestartLevel);
  m_pMenuButton = button("Result_Btn_Menu.png", -135.f, -85.f, &CGuiWorldLayer::CallbackPauseBackMenu);
  m_pFollowButton = button("Result_Btn_FollowUs.png", 330.f, -195.f, &CGuiWorldLayer::CallbackFollowUs);
  m_pVideoButton = button("Result_Btn_Viedo.png", 380.f, -100.f, &CGuiWorldLayer::CallbackVideo);
  m_pShareImage = button("Result_Btn_Share.png", 0.f, -85.f, &CGuiWorldLayer::CallbackPauseRestartLevel);
  m_pUpgradeButton = button("Result_Btn_Shop.png", 135.f, -85.f, &CGuiWorldLayer::CallbackResultUpgrade);
  std::vector<eng::MenuItem*> items;
  for (CMenuAnimItem* item : {m_pNextButton, m_pReplayButton, m_pMenuButton, m_pFollowButton, m_pVideoButton,
                              m_pShareImage, m_pUpgradeButton}) {
    if (item) items.push_back(item);
  }
  m_pResultMenu = eng::Menu::Create(items);
  m_pResultLayer->AddChild(m_pResultMenu);

  // The rays behind the stars, under the rows.
  AddImg(m_pResultLayer, "Shop_Img_More_04.png", centre(0.f, kStarRaysY), 1.f, 1.f, 255);

  // Rows: captions on the left, values 180 s to their right.
  m_pRowsPanel = eng::Node::Create();
  m_pResultLayer->AddChild(m_pRowsPanel);
  const float bx = static_cast<float>(static_cast<int>(view.width / 2.f - 130.f * s));
  const float by = static_cast<float>(static_cast<int>(view.height / 2.f + 120.f * s));
  for (int row = 0; row < 5; ++row) {
    const float y = by + kRowHeights[row] * s;
    m_pRowCaptions[row] = AddLabel(m_pRowsPanel, "Rez/fonts/LMT22.fnt", kRowCaptions[row], eng::Vec2(bx - 40.f * s, y));
    m_pRowValues[row] = AddLabel(m_pRowsPanel, "Rez/fonts/LMT22.fnt", "$0", eng::Vec2(bx + 180.f * s, y));
    for (eng::LabelBMFont* label : {m_pRowCaptions[row], m_pRowValues[row]}) {
      if (!label) continue;
      label->SetAnchorPoint(eng::Vec2(0.f, 0.5f));
      label->SetAdditionalKerning(-2.f);
    }
  }

  // What a reward level paid out, taken from the HUD's item counters.
  m_pGetPanel = eng::Node::Create();
  m_pResultLayer->AddChild(m_pGetPanel);
  AddLabel(m_pGetPanel, "Rez/fonts/AGB35.fnt", "GET", centre(0.f, 70.f));
  AddImg(m_pGetPanel, "Shop_Img_Item001.png", centre(-110.f, 10.f), 1.f, 1.f, 255);
  m_pGetLifeLabel = AddLabel(m_pGetPanel, "Rez/fonts/AGB35.fnt", "x 1", centre(-75.f, 10.f));
  AddImg(m_pGetPanel, "Shop_Img_Item004.png", centre(40.f, 10.f), 1.f, 1.f, 255);
  m_pGetMoneyLabel = AddLabel(m_pGetPanel, "Rez/fonts/AGB35.fnt", "x 100", centre(75.f, 10.f));
  for (eng::LabelBMFont* label : {m_pGetLifeLabel, m_pGetMoneyLabel}) {
    if (label) label->SetAnchorPoint(eng::Vec2(0.f, 0.5f));
  }
  m_pGetPanel->SetVisible(false);

  for (int i = 0; i < 3; ++i) {
    const eng::Vec2 place = centre(kStarPlaces[i][0], kStarPlaces[i][1]);
    m_pResultStarFrames[i] = AddImg(m_pResultLayer, "Result_Img_Star001.png", place, 1.f, 1.f, 255);
    m_pResultStars[i] = AddImg(m_pResultLayer, "Result_Img_Star002.png", place, 1.f, 1.f, 255);
    Show(m_pResultStarFrames[i], false);
    Show(m_pResultStars[i], false);
  }
}

void CGuiWorldLayer::ShowResult(bool show, bool win, uint32_t stars) {
  Show(m_pStrikeBall, false);
  Show(m_pStrikeCursor, false);
  ResetStrikeMark();

  for (int row = 0; row < 5; ++row) {
    FadeInAfter(m_pRowCaptions[row], 0.5f * static_cast<float>(row));
    FadeInAfter(m_pRowValues[row], 0.5f * static_cast<float>(row));
  }

  // Only a shown result runs the reveal; a hidden one leaves the clock idle
  // so that the pause panel's replay stays usable after a continue.
  m_fResultClock = show ? 0.f : 1000000.f;

  StopPulse(m_pFollowButton);
  for (CMenuAnimItem* item : {m_pMenuButton, m_pNextButton, m_pReplayButton}) {
    FadeInAfter(item, 5.f);
    Show(item, false);
  }
  StopPulse(m_pUpgradeButton);
  Show(m_pUpgradeButton, false);
  if (m_pShareImage) {
    m_pShareImage->StopAllActions();
    m_pShareImage->SetOpacity(0);
    m_pShareImage->SetVisible(true);
    m_pShareImage->RunAction(eng::Sequence::Create(eng::DelayTime::Create(3.f), eng::FadeIn::Create(0.5f),
                                                   eng::DelayTime::Create(1.5f), eng::FadeOut::Create(0.5f)));
  }

  Show(m_pDimmer, show);
  Show(m_pResultLayer, show);

  const bool reward = IsRewardMode(m_eGameMode);
  if (show) {
    Show(m_pVideoButton, gMain && gMain->IsVideoADAvailable());
    Show(m_pGetPanel, false);
    Show(m_pRowsPanel, false);
    if (!reward) {
      Show(m_pRowsPanel, true);
      // Without a win the way on is a better cue: its button comes at 5 s.
      if (!win) FadeInAfter(m_pUpgradeButton, 5.f);
    } else {
      if (m_pGetLifeLabel && m_pLifeLabel) m_pGetLifeLabel->SetString(m_pLifeLabel->GetString());
      if (m_pGetMoneyLabel && m_pMoneyLabel) m_pGetMoneyLabel->SetString(m_pMoneyLabel->GetString());
      Show(m_pGetPanel, true);
    }
  }

  for (int i = 0; i < 3; ++i) {
    Show(m_pResultStars[i], false);
    Show(m_pResultStarFrames[i], false);
  }
  if (!reward) {
    for (int i = 0; i < 3; ++i) Show(m_pResultStarFrames[i], true);
    for (uint32_t i = 0; i < stars && i < 3; ++i) {
      eng::Sprite* star = m_pResultStars[i];
      if (!star) continue;
      star->StopAllActions();
      star->SetScale(2.f * gViewRate);
      star->SetOpacity(0);
      star->SetVisible(true);
      star->RunAction(eng::Sequence::Create(eng::DelayTime::Create(3.5f + 0.5f * static_cast<float>(i)),
                                            eng::FadeIn::Create(0.01f), eng::ScaleTo::Create(0.25f, gViewRate)));
    }
  }

  if (show && m_pLevelCfg) {
    const _stLevelReward values = ComputeLevelReward(win, stars);
    char text[64];
    std::snprintf(text, sizeof text, "$%u", values.levelCoins);
    SetText(m_pRowValues[0], text);
    if (values.accuracy >= 80.f) {
      std::snprintf(text, sizeof text, "%0.1f%%($%u)", static_cast<double>(values.accuracy), values.accuracyCoins);
    } else {
      std::snprintf(text, sizeof text, "%0.1f%%(+$0)", static_cast<double>(values.accuracy));
    }
    SetText(m_pRowValues[1], text);
    std::snprintf(text, sizeof text, "$%u", values.comboCoins);
    SetText(m_pRowValues[2], text);
    std::snprintf(text, sizeof text, "$%d", static_cast<int>(values.cueBonus));
    SetText(m_pRowValues[3], text);
    std::snprintf(text, sizeof text, "$%u", values.total);
    SetText(m_pRowValues[4], text);
  }

  if (gMain) gMain->OrraShowAdBanner(false);
}

void CGuiWorldLayer::UpdateResultReveal(float dt) {
  if (!(m_fResultClock < kRevealDone)) return;
  const float before = m_fResultClock;
  m_fResultClock += dt * 1000.f;
  for (int i = 0; i < 3; ++i) {
    if (before < kStarSoundAt[i] && m_fResultClock >= kStarSoundAt[i] && IsShown(m_pResultStars[i])) {
      PlayEffect("Rez/media/ResultStar.ogg");
    }
  }
  if (m_fResultClock < kRevealDone) return;

  const float s = TableScale();
  const eng::Size view = GetViewSize();
  auto centre = [&](float x, float y) { return eng::Vec2(view.width / 2.f + x * s, view.height / 2.f + y * s); };
  const bool reward = IsRewardMode(m_eGameMode);

  Show(m_pShareImage, false);
  if (!reward && m_pReplayButton) {
    m_pReplayButton->SetPosition(centre(0.f, -85.f));
    m_pReplayButton->SetVisible(true);
  }
  // A cue or time level goes on only with a star; without one the way to a
  // better cue takes the next button's place.
  if (IsShown(m_pResultStars[0])) {
    Show(m_pUpgradeButton, false);
    Show(m_pNextButton, true);
  } else {
    Show(m_pUpgradeButton, true);
    Show(m_pNextButton, false);
    Pulse(m_pUpgradeButton);
  }
  if (m_pNextButton) {
    if (reward) {
      m_pNextButton->SetPosition(centre(0.f, -85.f));
      m_pNextButton->SetVisible(true);
    } else {
      m_pNextButton->SetPosition(centre(135.f, -85.f));
    }
  }
  Show(m_pMenuButton, true);
  Pulse(m_pFollowButton);
}

void CGuiWorldLayer::CallbackPlayNextLevel(eng::Ref* /*sender*/) {
  if (m_fResultClock < kRevealDone) return;
  PlayEffect("Rez/media/Click.ogg");
  CDataManager* data = GetDataManager();
  // A reward level that was already played is passed over, once.
  uint32_t next = m_nLevel + 1;
  if (IsPlayableLevel(data, next) && IsRewardMode(data->GetLevelGameMode(next)) && data->GetLevelStar(next) != -1) {
    next += 1;
  }
  // Without a life, and after the last level, the stage select takes over
  // (which opens on the page of the first level not yet passed: the last
  // page once the game is finished); nothing is spent.
  if (!data || data->GetLeaveLifeAmount() == 0 || !IsPlayableLevel(data, next)) {
    CallbackMenu(nullptr);
    return;
  }
  EndGame();
  ShowPause(false);
  ShowResult(false, false, 0);
  m_nLevel = next;
  StartGame(m_nLevel);
  SpendLife(data);
}

void CGuiWorldLayer::CallbackRestartLevel(eng::Ref* /*sender*/) {
  if (m_fResultClock < kRevealDone) return;
  PlayEffect("Rez/media/Click.ogg");
  if (IsRewardMode(m_eGameMode)) return;
  eng::Director& director = eng::Director::Instance();
  if (director.IsPaused()) director.Resume();
  if (!SpendLife(GetDataManager())) {
    CallbackMenu(nullptr);
    return;
  }
  GameOver(false);
  EndGame();
  ShowPause(false);
  ShowResult(false, false, 0);
  StartGame(m_nLevel);
}

void CGuiWorldLayer::CallbackMenu(eng::Ref* /*sender*/) {
  PlayEffect("Rez/media/Click.ogg");
  eng::Director& director = eng::Director::Instance();
  if (director.IsPaused()) director.Resume();
  GameOver(false);
  EndGame();
  ShowResult(false, false, 0);
  ShowPause(false);
  SetVisible(false);
  if (g_pGameKernel && g_pGameKernel->GetGuiManager()) g_pGameKernel->GetGuiManager()->BackMenu();
}

void CGuiWorldLayer::CallbackFollowUs(eng::Ref* /*sender*/) {
  PlayEffect("Rez/media/Click.ogg");
  if (gMain) gMain->OpenFacebookUrl();
}

void CGuiWorldLayer::CallbackVideo(eng::Ref* /*sender*/) {
  PlayEffect("Rez/media/Click.ogg");
  if (gMain) gMain->OrraShowVideoAD();
}

void CGuiWorldLayer::CallbackResultUpgrade(eng::Ref* /*sender*/) {
  PlayEffect("Rez/media/Click.ogg");
  EndGame();
  ShowPause(false);
  ShowResult(false, false, 0);
  if (g_pGameKernel && g_pGameKernel->GetGuiManager()) g_pGameKernel->GetGuiManager()->ShowUpgradelayer();
}
