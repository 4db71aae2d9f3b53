// Level start, the queue of target balls, the snapshot taken before every
// shot, the undo of a fouled shot and the clearing of the table.

#include <cstdio>

#include <box2d/box2d.h>

#include "core/game_kernel.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/director.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/sprite.h"
#include "platform/platform_bridge.h"
#include "table/body_sprite.h"
#include "table/table_scale.h"
#include "table/world_layer.h"

namespace {

constexpr float kBallDiameter = 22.f;  // design pixels, balls and desk items alike

void SetBigBallFrame(eng::Sprite* sprite, _ePhysicsType kind) {
  if (!sprite) return;
  char frame[32];
  std::snprintf(frame, sizeof frame, "Game_Img_BigBall%03d.png", static_cast<int>(kind) + 1);
  sprite->SetSpriteFrame(frame);
}

void ShowLevelNumber(CGuiWorldLayer& layer, uint32_t level) {
  if (!layer.m_pLevelLabel) return;
  char text[16];
  std::snprintf(text, sizeof text, "%u", level + 1);
  layer.m_pLevelLabel->SetString(text);
  float scale = gViewRate;
  if (level >= 99) {
    scale = 0.6f * gViewRate;
  } else if (level >= 9) {
    scale = 0.8f * gViewRate;
  }
  layer.m_pLevelLabel->SetScale(scale);
}

// A forced cue lends its attributes and pictures to this level only.
void TakeLevelCue(CGuiWorldLayer& layer, CDataManager& data) {
  const float s = TableScale();
  const eng::Size view = layer.GetViewSize();
  _stUserData& user = data.GetUserData();
  const uint32_t ownCue = user.currentCue;
  if (layer.m_pLevelCfg->forcedCue != 0) user.currentCue = layer.m_pLevelCfg->forcedCue;
  for (int a = 0; a < 5; ++a) layer.m_fCueAttr[a] = data.GetCATAttr(a);
  char frame[32];
  std::snprintf(frame, sizeof frame, "Game_Img_Gun%03u.png", user.currentCue);
  if (layer.m_pCue) layer.m_pCue->SetSpriteFrame(frame);
  if (layer.m_pPowerCue) layer.m_pPowerCue->SetSpriteFrame(frame);
  if (layer.m_pTuneWheel) layer.m_pTuneWheel->SetPosition(view.width / 2.f + 450.f * s, view.height / 2.f - 50.f * s);
  user.currentCue = ownCue;
}

void StartLevelMusic(CGuiWorldLayer& layer, const _stUserData& user) {
  eng::AudioEngine& audio = eng::GetAudioEngine();
  audio.StopAllEffects();
  layer.m_nTimeLoopSound = 0;
  if (user.musicMuted) return;
  audio.StopMusic();
  audio.PlayMusic(IsRewardMode(layer.m_eGameMode) ? "Rez/media/BackgroundReward.ogg" : "Rez/media/Background.ogg",
                  true);
}

void ShowMission(CGuiWorldLayer& layer) {
  if (!layer.m_pMissionLabel) return;
  layer.m_pMissionLabel->SetString(layer.m_pLevelCfg->mission);
  // A long mission shrinks to fit between the level number and the NEXT
  // ball instead of running under them.
  constexpr float kMissionRoom = 460.f;
  const float width = layer.m_pMissionLabel->GetContentSize().width;
  const float fit = width > kMissionRoom ? kMissionRoom / width : 1.f;
  layer.m_pMissionLabel->SetScale(fit * gViewRate);
}

void ShowFirstHints(CGuiWorldLayer& layer, uint32_t level) {
  for (int i = 0; i < 7; ++i) layer.SetHelpVisible(i, false);
  // The first level teaches aiming and the pull together: "PULL" stays
  // until the first shot, whether or not the wheel is used.
  layer.SetHelpVisible(0, level == 0);
  layer.SetHelpVisible(1, level == 0);
  layer.SetHelpVisible(3, level == 3);
  layer.SetHelpVisible(4, level == 2);
}

// The level's balls and desk items in the order of its layout, the
// coloured balls queued as they come; then its pocket items.
void PlaceLevelTable(CGuiWorldLayer& layer, CDataManager& data, uint32_t level) {
  const uint32_t count = data.GetLevelBallAmount(level);
  for (uint32_t i = 0; i < count; ++i) {
    const _ePhysicsType kind = static_cast<_ePhysicsType>(data.GetLevelBallType(level, i));
    const eng::Vec2 point = CGuiWorldLayer::LayoutToTable(data.GetLevelBallPosition(level, i));
    CBodySprite* sprite =
        layer.MakeCircleBody(kind, b2_dynamicBody, TableToMetres(point), kBallDiameter, kind > PHYSICS_WHITE_BALL);
    layer.m_vBodySprites.push_back(sprite);
    if (kind == PHYSICS_WHITE_BALL) layer.m_pWhiteBall = sprite;
    if (IsColouredBallKind(kind)) layer.m_shot.queue.Push(kind);
  }
  for (uint32_t p = 0; p < 6; ++p) {
    layer.m_eSlotItems[p] = static_cast<_eSlotItem>(data.GetLevelSlotItem(level, p));
    layer.SetPoolItem(p, layer.m_eSlotItems[p]);
  }
}

void ResetLevelPictures(CGuiWorldLayer& layer) {
  for (eng::Sprite* image : layer.m_pBombEffects) {
    if (!image) continue;
    image->StopAllActions();
    image->SetVisible(false);
    image->SetOpacity(255);
  }
  if (layer.m_pMoneyLabel) layer.m_pMoneyLabel->SetString("x0");
  if (layer.m_pLifeLabel) layer.m_pLifeLabel->SetString("x0");
}

}  // namespace

void CGuiWorldLayer::StartGame(uint32_t level) {
  CDataManager* data = GetDataManager();
  if (gMain) gMain->OrraHideAdBanner();
  SetAllButtonVisible(true);
  m_nLevel = level;
  ShowLevelNumber(*this, level);

  if (!data) return;
  // Only on an empty table: the caller ends the previous level first.
  if (m_vBodySprites.size() == 6) BuildWorld();
  m_eGameMode = static_cast<_eGameMode>(data->GetLevelGameMode(level));
  m_pLevelCfg = data->GetLevelCfg(level + 1);
  if (!m_pLevelCfg) return;

  if (IsRewardMode(m_eGameMode)) {
    // A reward level counts as played from its start.
    data->SaveLevelStar(level, 0);
    data->SaveUserData();
  }
  TakeLevelCue(*this, *data);
  StartLevelMusic(*this, data->GetUserData());
  m_bPlaying = true;
  ShowMission(*this);

  m_shot.StartLevel(data->GetLevelModeLimitData(level), m_fCueAttr[CAT_CUE], m_fCueAttr[CAT_TIME]);
  m_fHelpTime = 0.f;
  m_fResultClock = 1000000.f;
  // The level's own clock, so its scheduled events fall on the same frames
  // however long the game has been running.
  m_fPlayTime = 0.f;
  for (_eSlotItem& item : m_eSlotItems) item = SLOT_ITEM_NONE;
  m_vSpinDir = eng::Vec2(0.f, 0.f);
  m_fCutAngle = 0.f;
  m_bTuneDrag = false;

  ShowFirstHints(*this, level);
  if (GetEffectsVolume() > 0.f) PlayEffect("Rez/media/Start.ogg");
  PlaceLevelTable(*this, *data, level);
  ResetLevelPictures(*this);

  UpdateCueInfo();
  UpdateModeInfo();
  ShowCue(false);
  ShowNextBall();
  // The hints go where they leave the white ball and the ball due now clear.
  for (int i = 0; i < 7; ++i) {
    if (IsHelpVisible(i)) PlaceHelp(i);
  }
}

eng::Vec2 CGuiWorldLayer::LayoutToScreen(eng::Vec2 layout) { return TableToScreen(LayoutToTable(layout)); }

eng::Vec2 CGuiWorldLayer::LayoutToTable(eng::Vec2 layout) {
  const float dx = static_cast<float>(static_cast<int32_t>(kTableCentreX - layout.x));
  const float dy = static_cast<float>(static_cast<int32_t>(kTableCentreY - layout.y));
  return {kTableCentreX - dx, kTableCentreY - dy};
}

void CGuiWorldLayer::ShowNextBall() {
  if (!m_shot.queue.Advance()) return;
  SetBigBallFrame(m_pTargetBallImage, m_eTargetBall);
  if (!m_vNextBalls.empty()) {
    SetBigBallFrame(m_pNextBallImage, m_shot.queue.Next());
    if (m_pNextBallImage) m_pNextBallImage->SetVisible(true);
  } else if (m_pNextBallImage) {
    m_pNextBallImage->SetVisible(false);
  }
}

void CGuiWorldLayer::RecordBallInfo() {
  m_vBallInfo.clear();
  for (const CBodySprite* sprite : m_vBodySprites) {
    if (sprite->isSlot()) continue;
    _stBall ball;
    ball.type = sprite->m_eType;
    ball.position = TablePosition(sprite->m_pBody);
    m_vBallInfo.push_back(ball);
  }
}

void CGuiWorldLayer::ClearAllBall() {
  for (size_t i = 0; i < m_vBodySprites.size();) {
    CBodySprite* sprite = m_vBodySprites[i];
    if (sprite->isSlot()) {
      ++i;
      continue;
    }
    if (sprite == m_pWhiteBall) m_pWhiteBall = nullptr;
    m_vBodySprites.erase(m_vBodySprites.begin() + static_cast<std::ptrdiff_t>(i));
    sprite->OnDestory(this, m_pWorld);
  }
}

void CGuiWorldLayer::RetryBallInfo() {
  if (m_pCue) m_pCue->SetVisible(false);
  ClearAllBall();
  for (const _stBall& ball : m_vBallInfo) {
    const _ePhysicsType kind = static_cast<_ePhysicsType>(ball.type);
    CBodySprite* sprite =
        MakeCircleBody(kind, b2_dynamicBody, TableToMetres(ball.position), kBallDiameter, kind > PHYSICS_WHITE_BALL);
    m_vBodySprites.push_back(sprite);
    if (kind == PHYSICS_WHITE_BALL) m_pWhiteBall = sprite;
  }
}

void CGuiWorldLayer::UpdateWhiteBall() {
  if (!m_shot.TakeDueUndo(m_fPlayTime)) return;
  RetryBallInfo();
  UpdatePoolItem();
  ShowCue(true);
  for (_stPocketBall& record : m_vPocketBalls) {
    if (record.kind != PHYSICS_WHITE_BALL || !record.image) continue;
    record.image->RemoveFromParent(true);
    record.image = nullptr;
  }
}
