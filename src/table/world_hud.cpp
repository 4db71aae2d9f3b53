// The table screen's construction, the HUD along the top edge and its
// per-frame updates, hints and the sound helpers of the table.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <box2d/box2d.h>

#include "engine/action/composite_actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/director.h"
#include "engine/draw/clipping_node.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/particle_batch_node.h"
#include "engine/draw/particle_system.h"
#include "engine/draw/progress_timer.h"
#include "engine/draw/sprite.h"
#include "engine/scene/layer.h"
#include "engine/ui/menu.h"
#include "core/game_kernel.h"
#include "gui/gui_manager.h"
#include "gui/menu_anim_item.h"
#include "table/body_sprite.h"
#include "table/table_scale.h"
#include "table/world_layer.h"

namespace {

// Builds the table screen's node tree once, in Init, and afterwards mostly shows, hides, moves or
// rewrites those nodes. Init sets up the physics first, then the pictures and controls, and
// finally hides the controls and schedules updates. UpdateModeInfo chooses the counters for the
// current mode, while UpdateCueInfo and UpdateGameInfo fill in their values. PlaceHelp and
// SetHelpVisible deal with the hints, one with the place and the other with the visibility. Nodes
// are kept in member pointers that may be null, so the show and label helpers accept null.
// Positions are design pixels scaled by TableScale(), measured from the centre or the top edge.
constexpr eng::Color3B kDigitColour{230, 197, 126};

// Starting places of the hints, as offsets from the centre in design pixels. Each row equals the
// first spot of the same row in kHelpSpots, so keep the two tables in step.
constexpr float kHelpOffsets[7][2] = {
    {190.f, -30.f}, {-330.f, -100.f}, {330.f, -100.f}, {310.f, 210.f},
    {-210.f, -110.f}, {200.f, 210.f}, {-200.f, -210.f},
};

// Where else each hint may go when its own place would cover the white ball,
// a ball due now or another hint shown (design pixels from the centre). A
// hint with an arrow keeps to the side of what it points at: the power and
// wheel hints move along their bars, the strike-point hint stays under its
// button. The selector's two hints lie over the dimmed screen and stay.
constexpr int kHelpSpotCount = 4;
// Spots are tried from left to right and a tie keeps the earlier one, so each row runs from most
// to least preferred. The last two rows repeat a single place, which pins those hints whatever the
// search counts.
constexpr float kHelpSpots[7][kHelpSpotCount][2] = {
    {{190.f, -30.f}, {190.f, 90.f}, {-160.f, 90.f}, {-160.f, -130.f}},
    {{-330.f, -100.f}, {-330.f, 20.f}, {-330.f, -190.f}, {-330.f, 90.f}},
    {{330.f, -100.f}, {330.f, 20.f}, {330.f, -190.f}, {330.f, 90.f}},
    {{310.f, 210.f}, {180.f, 210.f}, {310.f, 130.f}, {180.f, 130.f}},
    {{-210.f, -110.f}, {-210.f, 90.f}, {200.f, 90.f}, {200.f, -130.f}},
    {{200.f, 210.f}, {200.f, 210.f}, {200.f, 210.f}, {200.f, 210.f}},
    {{-200.f, -210.f}, {-200.f, -210.f}, {-200.f, -210.f}, {-200.f, -210.f}},
};
// Drawing orders: the cue over the table, and what must stay readable over it.
constexpr int kCueOrder = 10000;
// Init's other layers fit around this value: 7 for the desk, 1000 for the rails, pocket flashes
// and bomb pictures, 1000000 for the dimmer, the strike-point selector and the results.
constexpr int kOverCueOrder = kCueOrder + 1;

// Room kept between a hint and a ball's rim, design pixels.
constexpr float kHelpBallMargin = 4.f;

// Whether a box covers any part of a circle.
bool BoxCoversCircle(const eng::Rect& box, eng::Vec2 centre, float radius) {
  // Clamping the centre to the box gives the box's nearest point to the circle. For a box from 0
  // to 10 on both axes and a centre at (13, 5), that point is (10, 5) and the squared distance is
  // 9. A radius of 4 gives 9 < 16, so it is covered; a radius of 3 only touches and does not
  // count. A centre inside the box has distance 0.
  const float x = std::fmax(box.MinX(), std::fmin(centre.x, box.MaxX()));
  const float y = std::fmax(box.MinY(), std::fmin(centre.y, box.MaxY()));
  const float dx = centre.x - x;
  const float dy = centre.y - y;
  return dx * dx + dy * dy < radius * radius;
}

// Does nothing for a null label, so callers can pass a widget that was not created.
void SetLabelNumber(eng::LabelBMFont* label, uint32_t value) {
  if (!label) return;
  // A 32-bit value has at most ten digits, so the text and its terminator fit.
  char text[16];
  std::snprintf(text, sizeof text, "%u", value);
  label->SetString(text);
}

// Accepts null, which lets the mode and button switches run over whole lists of widgets without
// testing each one.
void SetShown(eng::Node* node, bool visible) {
  if (node) node->SetVisible(visible);
}

}  // namespace

CGuiWorldLayer* CGuiWorldLayer::Create() { return eng::CreateAutoreleased<CGuiWorldLayer>(); }

// Pairs a new layer with the call that starts a level on it. The closure holds a plain pointer and
// does not keep the layer alive, so it must not be called once the layer is gone.
_stTableScreen CGuiWorldLayer::MakeScreen() {
  CGuiWorldLayer* world = Create();
  return {world, [world](uint32_t level) { world->StartGame(level); }};
}

// Null when there is no kernel, no GUI manager or no table screen, so callers have to test the
// result. The cast is unchecked and relies on the registered table screen being a CGuiWorldLayer.
CGuiWorldLayer* GameWorld() {
  CGuiManager* gui = g_pGameKernel ? g_pGameKernel->GetGuiManager() : nullptr;
  return gui ? static_cast<CGuiWorldLayer*>(gui->GetTableScreen()) : nullptr;
}

bool CGuiWorldLayer::Init() {
  if (!OrraLayer::Init()) return false;

  eng::TouchAllAtOnceHandlers touches;
  touches.began = [this](const std::vector<eng::Touch*>& list) { onTouchesBegan(list); };
  touches.moved = [this](const std::vector<eng::Touch*>& list) { onTouchesMoved(list); };
  touches.ended = [this](const std::vector<eng::Touch*>& list) { onTouchesEnded(list); };
  SetTouchAllAtOnce(std::move(touches));

  // Must come before the pocket flashes and CreatePoolItemUI, which take their positions from the
  // bodies in m_vBodySprites.
  initPhysics();

  const float s = TableScale();
  const eng::Size view = GetViewSize();
  const float W = view.width;
  const float H = view.height;
  // Only the offset is scaled, not the centre itself. With a 1000 by 600 view and s = 0.5,
  // centre(420, -33) gives (710, 283.5).
  auto centre = [&](float x, float y) { return eng::Vec2(W / 2.f + x * s, H / 2.f + y * s); };

  AddImg(this, "Common_Image_Background.png", centre(0.f, 0.f), W / (10.f * s), H / (10.f * s), 255);
  AddImg(this, "Game_Img_Desk_Output.png", centre(50.f, -300.f), 1.f, 1.f, 255);
  if (eng::Sprite* desk = AddImg(this, "Game_Img_Desk.png", centre(0.f, -32.f), 1.f, 1.f, 255)) {
    ReorderChild(desk, 7);
  }

  // The HUD and the aiming widgets at the screen edges lie over the cue
  // (kCueOrder): a cue that swings out over the digits, the power bar or
  // the wheel passes under them instead of hiding them.
  m_pHudLayer = eng::Layer::Create();
  // Must exist before CreateInfoUI runs, because that method adds all its widgets to this layer.
  // They rise above the cue together through the layer's order.
  AddChild(m_pHudLayer, kOverCueOrder);

  // The rails' decorations, the right-hand copies mirrored; all drawn above
  // the cloth and the balls.
  const struct {
    const char* frame;
    float x, y;
  } sides[3] = {{"Game_Img_Side001.png", 420.f, -33.f},
                {"Game_Img_Side002.png", 213.f, 173.f},
                {"Game_Img_Side003.png", 213.f, -235.f}};
  for (const auto& side : sides) {
    if (eng::Sprite* left = AddImg(this, side.frame, centre(-side.x, side.y), 1.f, 1.f, 255)) {
      ReorderChild(left, 1000);
    }
    if (eng::Sprite* right = AddImg(this, side.frame, centre(side.x, side.y), 1.f, 1.f, 255)) {
      right->SetFlippedX(true);
      ReorderChild(right, 1000);
    }
  }

  // Pause and strike-point buttons.
  auto top = [&](float x, float y) { return eng::Vec2(W / 2.f + x * s, H + y * s); };
  // These offsets are measured from the middle of the top edge, so y is negative going down and
  // the buttons keep their distance from the top whatever the view's height.
  m_pPauseButton = AddMenuItem("Game_Btn_Pause.png", "Game_Btn_Pause.png", nullptr,
                               [this](eng::Ref* sender) { CallbackPauseGame(sender); }, top(-410.f, -40.f),
                               MENU_ANIM_EFFECT_SHRINK, 1.f);
  m_pStrikeButton = AddMenuItem("Game_Img_Top_ShootPoint.png", "Game_Img_Top_ShootPoint.png", nullptr,
                                [this](eng::Ref* sender) { CallbackCuePoint(sender); }, top(410.f, -40.f),
                                MENU_ANIM_EFFECT_SHRINK, 1.f);
  if (m_pStrikeButton) {
    m_pStrikeMark = eng::Sprite::CreateWithSpriteFrameName("Game_Img_Top_ShootPointRed.png");
    // The mark is a child of the button, so this is a point in the button's own coordinates and is
    // not multiplied by s. ResetStrikeMark returns to the same point; change both together.
    m_pStrikeMark->SetPosition(36.f, 45.f);
    m_pStrikeButton->AddChild(m_pStrikeMark);
  }
  // A button that could not be made is left out, and the menu still works with the other one.
  std::vector<eng::MenuItem*> topItems;
  if (m_pPauseButton) topItems.push_back(m_pPauseButton);
  if (m_pStrikeButton) topItems.push_back(m_pStrikeButton);
  m_pTopMenu = eng::Menu::Create(topItems);
  AddChild(m_pTopMenu, kOverCueOrder);

  // The fine-adjust wheel.
  m_pTuneWheel = AddImg(this, "Game_Frame_Tune_02.png", centre(450.f, -50.f), 1.f, 1.f, 255);
  m_pTuneFrame = AddImg(this, "Game_Frame_Tune_01.png", centre(450.f, -50.f), 1.f, 1.f, 255);
  eng::Sprite* point = AddImg(this, "Game_Point.png", centre(440.f, -50.f), 1.f, 1.f, 255);
  for (eng::Node* node : {static_cast<eng::Node*>(m_pTuneWheel), static_cast<eng::Node*>(m_pTuneFrame),
                          static_cast<eng::Node*>(point)}) {
    if (node) ReorderChild(node, kOverCueOrder);
  }

  // The power bar with its sliding cue.
  m_pPowerFrame = AddImg(this, "Game_Img_Power_BarFrame.png", centre(-460.f, -50.f), 1.f, 1.f, 255);
  if (m_pPowerFrame) ReorderChild(m_pPowerFrame, kOverCueOrder);
  m_pPowerBar = AddProgressTimer(this, "Game_Img_Power_Bar_01.png", centre(-461.f, -46.f), 1.f, 1.f, 0.f);
  if (m_pPowerBar) {
    ReorderChild(m_pPowerBar, kOverCueOrder);
    m_pPowerBar->SetMidpoint(eng::Vec2(0.f, 0.f));
    m_pPowerBar->SetBarChangeRate(eng::Vec2(0.f, 1.f));
    m_pPowerBar->SetOpacity(80);
    m_pPowerBar->SetPercentage(0.f);
  }
  m_pPowerLimit = AddImg(this, "Game_Img_Power_Bar_02.png", centre(-456.f, 0.f), 1.f, 1.f, 255);
  if (m_pPowerLimit) ReorderChild(m_pPowerLimit, kOverCueOrder);
  eng::Sprite* stencil = eng::Sprite::CreateWithSpriteFrameName("Game_Img_Power_Bar.png");
  // The stencil is created directly instead of through AddImg, so the view rate has to be applied
  // here to match the pictures around it.
  stencil->SetScale(gViewRate);
  m_pPowerClip = eng::ClippingNode::Create(stencil);
  m_pPowerClip->SetAlphaThreshold(0.f);
  m_pPowerClip->SetInverted(false);
  m_pPowerClip->SetPosition(centre(-460.f, -46.f));
  AddChild(m_pPowerClip, kOverCueOrder);
  // The position is relative to the clip node, and the cue shows only where the stencil lets it
  // through. Moving it therefore slides it inside the bar without spilling over the frame.
  m_pPowerCue = AddImg(m_pPowerClip, "Game_Img_Gun001.png", eng::Vec2(0.f, 185.f * s), 1.f, 1.f, 255);
  // Anchored at the top centre, so the position names the cue's upper end and the picture hangs
  // down from it.
  if (m_pPowerCue) m_pPowerCue->SetAnchorPoint(eng::Vec2(0.5f, 1.f));

  CreateInfoUI();

  // One pocket flash per pocket, in one batch scaled down to 0.4.
  const float batchScale = 0.4f * gViewRate;
  m_pPocketEffectBatch = eng::ParticleBatchNode::Create(nullptr, 500);
  m_pPocketEffectBatch->SetScale(batchScale);
  AddChild(m_pPocketEffectBatch, 1000);
  // The first six body sprites are taken to be the pockets. The index p must mean the same pocket
  // in m_vBodySprites, m_pPocketEffects and the slot item arrays.
  for (uint32_t p = 0; p < 6 && p < m_vBodySprites.size(); ++p) {
    eng::ParticleSystem* flash = eng::ParticleSystem::Create("Rez/ui/PocketIn.plist");
    if (!flash) continue;
    const eng::Vec2 c = ScreenPosition(m_vBodySprites[p]->m_pBody);
    // The batch's scale also multiplies its children's positions, so dividing first puts the flash
    // on its pocket. With a batch scale of 0.4, a pocket at x = 200 needs x = 500 inside the
    // batch.
    flash->SetPosition(c.x / batchScale, c.y / batchScale);
    // Stopped at once, so that building the screen does not set off a flash at every pocket.
    flash->StopSystem();
    m_pPocketEffectBatch->AddChild(flash);
    m_pPocketEffects[p] = flash;
  }

  for (int i = 0; i < 4; ++i) {
    char frame[32];
    // Picture names count from 1 while the array counts from 0: index 0 loads
    // Game_Img_Bomb_Eff01.png.
    std::snprintf(frame, sizeof frame, "Game_Img_Bomb_Eff%02d.png", i + 1);
    m_pBombEffects[i] = AddImg(this, frame, eng::Vec2(0.f, 0.f), 1.f, 1.f, 255);
    if (!m_pBombEffects[i]) continue;
    m_pBombEffects[i]->SetVisible(false);
    ReorderChild(m_pBombEffects[i], 1000);
  }

  m_pCue = AddImg(this, "Game_Img_Gun001.png", centre(0.f, 0.f), 1.f, 1.f, 255);
  if (m_pCue) {
    m_pCue->SetAnchorPoint(eng::Vec2(0.5f, 1.f));
    m_pCue->SetVisible(false);
    ReorderChild(m_pCue, kCueOrder);
  }

  // The larger side serves as the scale for both directions, so the dimmer covers at least the
  // area of the background, which uses the same picture scaled by width and height separately.
  const float dim = std::max(W, H) / (10.f * s);
  m_pDimmer = AddImg(this, "Common_Image_Background.png", centre(0.f, 0.f), dim, dim, 125);
  if (m_pDimmer) {
    m_pDimmer->SetVisible(false);
    ReorderChild(m_pDimmer, 1000000);
  }

  m_pStrikeBall = AddImg(this, "Point_Img_WhiteBall.png", centre(0.f, 0.f), 1.f, 1.f, 255);
  m_pStrikeCursor = AddImg(this, "Point_Img_ShootPoint.png", centre(0.f, 0.f), 1.f, 1.f, 255);
  for (eng::Sprite* node : {m_pStrikeBall, m_pStrikeCursor}) {
    if (!node) continue;
    node->SetVisible(false);
    ReorderChild(node, 1000000);
  }

  CreatePauseUI();

  m_pResultLayer = eng::Layer::Create();
  AddChild(m_pResultLayer, 1000000);
  CreateResultUI();

  CreatePoolItemUI();

  for (int i = 0; i < 7; ++i) {
    char frame[16];
    std::snprintf(frame, sizeof frame, "help%03d.png", i + 1);
    // A first place only; PlaceHelp moves the hint when the table's layout calls for it.
    m_pHelp[i] = AddImg(this, frame, centre(kHelpOffsets[i][0], kHelpOffsets[i][1]), 1.f, 1.f, 255);
    if (!m_pHelp[i]) continue;
    m_pHelp[i]->SetVisible(false);
    ReorderChild(m_pHelp[i], 999999);
  }

  // Comes after all the controls have been created, since SetAllButtonVisible skips null pointers
  // and would miss any made later.
  SetAllButtonVisible(false);
  ScheduleUpdate();
  return true;
}

// Creates the widgets of every mode at once, several of them in the same place, and hides the cue
// and time counters at the end. UpdateModeInfo has to run once the mode is known to settle what is
// shown.
void CGuiWorldLayer::CreateInfoUI() {
  const float s = TableScale();
  const eng::Size view = GetViewSize();
  auto top = [&](float x, float y) { return eng::Vec2(view.width / 2.f + x * s, view.height + y * s); };
  eng::Node* hud = m_pHudLayer;

  AddImg(hud, "Game_Img_Top_Frame.png", top(0.f, -50.f), 1.f, 1.f, 255);
  AddLabel(hud, "Rez/fonts/AGB35.fnt", "LEVEL", top(-310.f, -28.f), 1.f);
  m_pLevelLabel = AddLabel(hud, "Rez/fonts/VTT260.fnt", "1", top(-310.f, -58.f), 1.f);
  m_pMissionLabel = AddLabel(hud, "Rez/fonts/LMT22.fnt", "MISSION:Clear all ball!", top(0.f, -75.f), 1.f);

  m_pCueFrame = AddImg(hud, "Game_Img_Top_CueFrame.png", top(-10.f, -30.f), 1.f, 1.f, 255);
  m_pCueTens = AddLabel(hud, "Rez/fonts/VTT272.fnt", "0", top(17.f, -34.f), 1.f);
  m_pCueUnits = AddLabel(hud, "Rez/fonts/VTT272.fnt", "0", top(75.f, -34.f), 1.f);
  m_pTimeFrame = AddImg(hud, "Game_Img_Top_TimeFrame.png", top(-7.f, -30.f), 1.f, 1.f, 255);
  for (int i = 0; i < 4; ++i) {
    // Digits stand 58 apart, with 7 more between minutes and seconds: x is -90, -32, 33 and 91.
    const float x = -90.f + 58.f * static_cast<float>(i) + (i >= 2 ? 7.f : 0.f);
    m_pTimeDigits[i] = AddLabel(hud, "Rez/fonts/VTT272.fnt", "0", top(x, -34.f), 1.f);
  }
  for (eng::LabelBMFont* digit : {m_pCueTens, m_pCueUnits, m_pTimeDigits[0], m_pTimeDigits[1], m_pTimeDigits[2],
                                  m_pTimeDigits[3]}) {
    if (!digit) continue;
    digit->SetAnchorPoint(eng::Vec2(0.5f, 0.5f));
    digit->SetColor(kDigitColour);
  }

  AddImg(hud, "Game_Img_Top_NextBallFrame.png", top(275.f, -40.f), 1.f, 1.f, 255);
  AddImg(hud, "Game_Img_Top_NextBallFrame.png", top(340.f, -50.f), 0.7f, 0.7f, 255);
  AddLabel(hud, "Rez/fonts/LMT22.fnt", "NEXT", top(340.f, -20.f), 1.f);
  m_pTargetBallImage = AddImg(hud, "Game_Img_BigBall002.png", top(273.f, -37.f), 1.f, 1.f, 255);
  m_pNextBallImage = AddImg(hud, "Game_Img_BigBall002.png", top(338.f, -48.f), 0.7f, 0.7f, 255);
  for (eng::Sprite* ball : {m_pTargetBallImage, m_pNextBallImage}) {
    if (ball) ball->SetAnchorPoint(eng::Vec2(0.5f, 0.5f));
  }

  m_pMoneyIcon = AddImg(hud, "Level_Img_Money.png", top(-95.f, -74.f), 0.6f, 0.6f, 255);
  m_pMoneyLabel = AddLabel(hud, "Rez/fonts/AGB35.fnt", "x0", top(-65.f, -79.f), 0.75f);
  m_pLifeIcon = AddImg(hud, "Level_Img_Life001.png", top(50.f, -74.f), 0.75f, 0.75f, 255);
  m_pLifeLabel = AddLabel(hud, "Rez/fonts/AGB35.fnt", "x0", top(70.f, -79.f), 0.75f);
  // Anchored at the left edge, so a longer number grows to the right, away from its icon.
  for (eng::LabelBMFont* label : {m_pMoneyLabel, m_pLifeLabel}) {
    if (label) label->SetAnchorPoint(eng::Vec2(0.f, 0.5f));
  }

  // The list mixes pictures and labels, so each is cast to the common base to give the braced list
  // one element type.
  for (eng::Node* node : {static_cast<eng::Node*>(m_pCueFrame), static_cast<eng::Node*>(m_pCueTens),
                          static_cast<eng::Node*>(m_pCueUnits), static_cast<eng::Node*>(m_pTimeFrame),
                          static_cast<eng::Node*>(m_pTimeDigits[0]), static_cast<eng::Node*>(m_pTimeDigits[1]),
                          static_cast<eng::Node*>(m_pTimeDigits[2]), static_cast<eng::Node*>(m_pTimeDigits[3])}) {
    SetShown(node, false);
  }
}

void CGuiWorldLayer::CreateEditUI() {}

// Hides every counter before showing the ones the mode needs, so the result does not depend on
// which mode was shown before.
void CGuiWorldLayer::UpdateModeInfo() {
  for (eng::Node* node :
       {static_cast<eng::Node*>(m_pMoneyIcon), static_cast<eng::Node*>(m_pMoneyLabel),
        static_cast<eng::Node*>(m_pLifeIcon), static_cast<eng::Node*>(m_pLifeLabel),
        static_cast<eng::Node*>(m_pCueFrame), static_cast<eng::Node*>(m_pTimeFrame),
        static_cast<eng::Node*>(m_pCueTens), static_cast<eng::Node*>(m_pCueUnits),
        static_cast<eng::Node*>(m_pTimeDigits[0]), static_cast<eng::Node*>(m_pTimeDigits[1]),
        static_cast<eng::Node*>(m_pTimeDigits[2]), static_cast<eng::Node*>(m_pTimeDigits[3])}) {
    SetShown(node, false);
  }
  SetShown(m_pMissionLabel, true);
  // The cue and time counters occupy almost the same spot, so at most one of them is shown.
  if (IsCueMode(m_eGameMode)) {
    SetShown(m_pCueFrame, true);
    SetShown(m_pCueTens, true);
    SetShown(m_pCueUnits, true);
  } else if (IsTimeMode(m_eGameMode)) {
    SetShown(m_pTimeFrame, true);
    for (eng::LabelBMFont* digit : m_pTimeDigits) SetShown(digit, true);
  }
  // Tested separately, because coins and lives can appear together with a cue or time counter.
  // They share the mission text's row, so that text has to go.
  if (IsRewardMode(m_eGameMode)) {
    SetShown(m_pMoneyIcon, true);
    SetShown(m_pMoneyLabel, true);
    SetShown(m_pLifeIcon, true);
    SetShown(m_pLifeLabel, true);
    SetShown(m_pMissionLabel, false);
  }
}

// Splits the count over two labels: 27 shows as 2 and 7. From 100 on, the first label gets more
// than one character, as 123 gives 12 and 3.
void CGuiWorldLayer::UpdateCueInfo() {
  SetLabelNumber(m_pCueTens, m_nCueLeft / 10);
  SetLabelNumber(m_pCueUnits, m_nCueLeft % 10);
}

// Only the digits depend on the mode. The sound check runs in every mode because it must also stop
// a tick left over from a timed game, and dt serves the result reveal alone.
void CGuiWorldLayer::UpdateGameInfo(float dt) {
  if (IsTimeMode(m_eGameMode)) {
    // Minutes and seconds, tens of minutes first.
    const uint32_t t = static_cast<uint32_t>(m_fTimeLeft > 0.f ? m_fTimeLeft : 0.f);
    // Fractions are dropped and a negative time was already raised to 0, since converting a
    // negative float to unsigned is undefined. For 754.8 seconds t is 754, which gives 1, 2, 3 and
    // 4, read as 12:34.
    SetLabelNumber(m_pTimeDigits[0], t / 600);
    SetLabelNumber(m_pTimeDigits[1], (t - 600 * (t / 600)) / 60);
    SetLabelNumber(m_pTimeDigits[2], t % 60 / 10);
    SetLabelNumber(m_pTimeDigits[3], t % 10);
  }
  UpdateTimeLoopSound();
  RemoveFinishedEffects();
  UpdateResultReveal(dt);
}

void CGuiWorldLayer::UpdateTimeLoopSound() {
  eng::AudioEngine& audio = eng::GetAudioEngine();
  // Truncation makes the test below true from 3.0 seconds up to just under 11.
  const int32_t t = static_cast<int32_t>(m_fTimeLeft);
  // Ticks through the last ten seconds of a running countdown.
  if (IsTimeMode(m_eGameMode) && m_bPlaying && t >= 3 && t <= 10 && !m_bFoul) {
    // A zero handle means no loop is playing. Without that test a new loop would start on every
    // frame and the earlier handle would be lost, leaving a sound that could not be stopped.
    if (audio.GetEffectsVolume() > 0.f && m_nTimeLoopSound == 0) {
      m_nTimeLoopSound = audio.PlayEffect("Rez/media/TimeLoop.ogg", true);
    }
  } else if (m_nTimeLoopSound != 0) {
    // Reached on the first frame that fails any of the conditions, such as a foul, the end of play
    // or a change of mode. Clearing the handle lets the loop start again later.
    audio.StopEffect(m_nTimeLoopSound);
    m_nTimeLoopSound = 0;
  }
}

// Hiding the menu takes both top buttons with it. The power bar's frame and limit picture are not
// touched and stay as they are.
void CGuiWorldLayer::SetAllButtonVisible(bool visible) {
  SetShown(m_pTopMenu, visible);
  SetShown(m_pPowerCue, visible);
  SetShown(m_pPowerBar, visible);
}

void CGuiWorldLayer::ResetStrikeMark() {
  if (m_pStrikeMark) m_pStrikeMark->SetPosition(36.f, 45.f);
}

// An index outside 0 to 6 is ignored. This changes visibility only; the place is chosen by
// PlaceHelp.
void CGuiWorldLayer::SetHelpVisible(int index, bool visible) {
  if (index >= 0 && index < 7) SetShown(m_pHelp[index], visible);
}

// Tries the hint's spots in order, counts the balls and visible hints each would cover, and keeps
// the one with the fewest. The search ends early at a clear spot; if none is clear, the least bad
// one is used.
void CGuiWorldLayer::PlaceHelp(int index) {
  if (index < 0 || index >= 7 || !m_pHelp[index]) return;
  const float s = TableScale();
  const eng::Size view = GetViewSize();
  eng::Node* hint = m_pHelp[index];
  // What the hint must leave clear, on screen.
  std::vector<eng::Vec2> balls;
  for (const CBodySprite* sprite : m_vBodySprites) {
    // The white ball counts whatever the target is. The kind test keeps other bodies, such as
    // pockets, from being taken for a ball due now if the target holds a value that is not a
    // colour.
    if (sprite == m_pWhiteBall || (IsColouredBallKind(sprite->m_eType) && sprite->m_eType == m_eTargetBall)) {
      balls.push_back(ScreenPosition(sprite->m_pBody));
    }
  }
  // The margin is added to the radius, so a hint close to the rim counts as covering the ball: 11
  // + 4 gives 15 design pixels before scaling.
  const float radius = (11.f + kHelpBallMargin) * s;
  int best = 0;
  // Negative means that no spot has been measured yet, so the first one is always accepted.
  int bestCovered = -1;
  for (int spot = 0; spot < kHelpSpotCount; ++spot) {
    // The hint really is moved to each spot, because its bounding box is read from where it
    // stands.
    hint->SetPosition(view.width / 2.f + kHelpSpots[index][spot][0] * s,
                      view.height / 2.f + kHelpSpots[index][spot][1] * s);
    const eng::Rect box = hint->GetBoundingBox();
    int covered = 0;
    for (const eng::Vec2& ball : balls) covered += BoxCoversCircle(box, ball, radius) ? 1 : 0;
    for (int other = 0; other < 7; ++other) {
      // Only hints already visible count, so when several appear together, the order of placing
      // and showing them decides which one gives way. IsHelpVisible also rules out a null pointer
      // before the box is read.
      if (other != index && IsHelpVisible(other) && box.Intersects(m_pHelp[other]->GetBoundingBox())) ++covered;
    }
    // The strict comparison keeps the earlier spot on a tie: counts of 2, 1, 1 and 3 choose the
    // second spot.
    if (bestCovered < 0 || covered < bestCovered) {
      best = spot;
      bestCovered = covered;
    }
    if (covered == 0) break;
  }
  // The loop leaves the hint at the last spot tried, which need not be the best, so it is put back
  // here.
  hint->SetPosition(view.width / 2.f + kHelpSpots[index][best][0] * s,
                    view.height / 2.f + kHelpSpots[index][best][1] * s);
}

bool CGuiWorldLayer::IsHelpVisible(int index) const {
  return index >= 0 && index < 7 && m_pHelp[index] && m_pHelp[index]->IsVisible();
}

bool CGuiWorldLayer::IsCueVisible() const { return m_pCue && m_pCue->IsVisible(); }

eng::Size CGuiWorldLayer::GetViewSize() const { return eng::Director::Instance().GetViewSize(); }

// Null while there is no kernel, so callers have to test it.
CDataManager* CGuiWorldLayer::GetDataManager() {
  return g_pGameKernel ? g_pGameKernel->GetDataManager() : nullptr;
}

float CGuiWorldLayer::GetEffectsVolume() const { return eng::GetAudioEngine().GetEffectsVolume(); }

// The sound's handle is not passed on, so a caller cannot stop what it starts here. The looping
// tick goes to the audio engine directly for that reason.
void CGuiWorldLayer::PlayEffect(const char* path) { eng::GetAudioEngine().PlayEffect(path); }
