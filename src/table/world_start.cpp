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

// Level start and undo both pass this size to MakeCircleBody, so a restored ball matches the one
// it replaces.
constexpr float kBallDiameter = 22.f;

// The picture number is the kind's value plus one, padded to three digits: a kind of value 4 gives
// Game_Img_BigBall005.png. A null sprite is skipped, so callers need not check their image first.
void SetBigBallFrame(eng::Sprite* sprite, _ePhysicsType kind) {
  if (!sprite) return;
  char frame[32];
  std::snprintf(frame, sizeof frame, "Game_Img_BigBall%03d.png", static_cast<int>(kind) + 1);
  sprite->SetSpriteFrame(frame);
}

}  // namespace

// The level is counted from zero. Without a data manager or a level configuration the method
// returns before m_bPlaying is set, with the buttons and the level label already changed.
void CGuiWorldLayer::StartGame(uint32_t level) {
  CDataManager* data = GetDataManager();
  const float s = TableScale();
  const eng::Size view = GetViewSize();

  if (gMain) gMain->OrraHideAdBanner();
  SetAllButtonVisible(true);

  m_nLevel = level;
  if (m_pLevelLabel) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", level + 1);
    m_pLevelLabel->SetString(text);
    float scale = gViewRate;
    // The tests are on the zero-based level, so they switch exactly when the shown number gains a
    // digit: level 9 is drawn as "10" at 0.8, level 99 as "100" at 0.6.
    if (level >= 99) {
      scale = 0.6f * gViewRate;
    } else if (level >= 9) {
      scale = 0.8f * gViewRate;
    }
    m_pLevelLabel->SetScale(scale);
  }

  if (!data) return;
  // Only on an empty table: the caller ends the previous level first.
  if (m_vBodySprites.size() == 6) BuildWorld();
  m_eGameMode = static_cast<_eGameMode>(data->GetLevelGameMode(level));
  // This lookup takes the number counted from one, unlike the neighbouring calls, which take the
  // zero-based level.
  m_pLevelCfg = data->GetLevelCfg(level + 1);
  if (!m_pLevelCfg) return;

  _stUserData& user = data->GetUserData();
  if (IsRewardMode(m_eGameMode)) {
    // A reward level counts as played from its start.
    data->SaveLevelStar(level, 0);
    // Saving comes before the forced cue is swapped in below, so the cue selected at this point is
    // still the player's own.
    data->SaveUserData();
  }

  // A forced cue lends its attributes and pictures to this level only.
  const uint32_t ownCue = user.currentCue;
  if (m_pLevelCfg->forcedCue != 0) user.currentCue = m_pLevelCfg->forcedCue;
  for (int a = 0; a < 5; ++a) m_fCueAttr[a] = data->GetCATAttr(a);
  {
    char frame[32];
    std::snprintf(frame, sizeof frame, "Game_Img_Gun%03u.png", user.currentCue);
    if (m_pCue) m_pCue->SetSpriteFrame(frame);
    if (m_pPowerCue) m_pPowerCue->SetSpriteFrame(frame);
    if (m_pTuneWheel) m_pTuneWheel->SetPosition(view.width / 2.f + 450.f * s, view.height / 2.f - 50.f * s);
  }
  // The user data is held by reference, so the swap changes the real selection until this line. A
  // return added in between would leave the forced cue selected.
  user.currentCue = ownCue;

  eng::AudioEngine& audio = eng::GetAudioEngine();
  audio.StopAllEffects();
  // The effects have just been stopped, so the number kept for the looping sound no longer refers
  // to anything playing.
  m_nTimeLoopSound = 0;
  if (!user.musicMuted) {
    audio.StopMusic();
    audio.PlayMusic(IsRewardMode(m_eGameMode) ? "Rez/media/BackgroundReward.ogg" : "Rez/media/Background.ogg",
                    true);
  }

  m_bPlaying = true;

  const uint32_t limit = data->GetLevelModeLimitData(level);
  m_nCueLeft = limit;
  m_fTimeLeft = static_cast<float>(limit);
  if (m_pMissionLabel) {
    m_pMissionLabel->SetString(m_pLevelCfg->mission);
    // A long mission shrinks to fit between the level number and the NEXT
    // ball instead of running under them.
    constexpr float kMissionRoom = 460.f;
    const float width = m_pMissionLabel->GetContentSize().width;
    // The factor only ever shrinks: a width of 575 gives 460 / 575 = 0.8, while 460 or less stays
    // at 1.
    const float fit = width > kMissionRoom ? kMissionRoom / width : 1.f;
    m_pMissionLabel->SetScale(fit * gViewRate);
  }
  // The sum is made in float and then cut to a whole number: a limit of 10 with an attribute of
  // 2.5 gives 12 shots. The time below keeps its fraction.
  m_nCueLeft = static_cast<uint32_t>(static_cast<float>(limit) + m_fCueAttr[CAT_CUE]);
  m_fTimeLeft = static_cast<float>(limit) + m_fCueAttr[CAT_TIME];

  m_nCombo = 0;
  m_nShotPocketCount = 0;
  m_nShotCount = 0;
  m_nPocketCount = 0;
  m_nComboBonus = 0;
  m_nStarCount = 0;
  m_nLifeItemCount = 0;
  m_nMoneyItemCount = 0;
  m_nTrayCount = 0;
  m_nCueChange = 0;
  m_bFoul = false;
  m_fHelpTime = 0.f;
  // Zero means that no undo is pending. A time left over from the previous level would be compared
  // with the restarted play clock in UpdateWhiteBall.
  m_fRetryTime = 0.f;
  m_fBombTime = 0.f;
  m_fResultClock = 1000000.f;
  // The level's own clock, so its scheduled events fall on the same frames
  // however long the game has been running.
  m_fPlayTime = 0.f;
  m_fLastPocketTime = 0.f;
  // This has to be emptied before the balls are placed, or targets left from the previous level
  // would come ahead of the new ones.
  m_vNextBalls.clear();
  for (_eSlotItem& item : m_eSlotItems) item = SLOT_ITEM_NONE;
  m_vSpinDir = eng::Vec2(0.f, 0.f);
  m_fCutAngle = 0.f;
  m_bTuneDrag = false;

  for (int i = 0; i < 7; ++i) SetHelpVisible(i, false);
  // The first level teaches aiming and the pull together: "PULL" stays
  // until the first shot, whether or not the wheel is used.
  SetHelpVisible(0, level == 0);
  SetHelpVisible(1, level == 0);
  SetHelpVisible(3, level == 3);
  SetHelpVisible(4, level == 2);

  if (GetEffectsVolume() > 0.f) PlayEffect("Rez/media/Start.ogg");

  const uint32_t count = data->GetLevelBallAmount(level);
  for (uint32_t i = 0; i < count; ++i) {
    const _ePhysicsType kind = static_cast<_ePhysicsType>(data->GetLevelBallType(level, i));
    const eng::Vec2 point = LayoutToTable(data->GetLevelBallPosition(level, i));
    CBodySprite* sprite =
        MakeCircleBody(kind, b2_dynamicBody, TableToMetres(point), kBallDiameter, kind > PHYSICS_WHITE_BALL);
    m_vBodySprites.push_back(sprite);
    if (kind == PHYSICS_WHITE_BALL) m_pWhiteBall = sprite;
    // The order of the balls in the level data is therefore the order in which they become the
    // target.
    if (IsColouredBallKind(kind)) m_vNextBalls.push_back(kind);
  }

  for (uint32_t p = 0; p < 6; ++p) {
    m_eSlotItems[p] = static_cast<_eSlotItem>(data->GetLevelSlotItem(level, p));
    SetPoolItem(p, m_eSlotItems[p]);
  }

  for (eng::Sprite* image : m_pBombEffects) {
    if (!image) continue;
    // Actions are stopped before the opacity is reset, so that one still running cannot change it
    // again afterwards.
    image->StopAllActions();
    image->SetVisible(false);
    image->SetOpacity(255);
  }

  if (m_pMoneyLabel) m_pMoneyLabel->SetString("x0");
  if (m_pLifeLabel) m_pLifeLabel->SetString("x0");

  UpdateCueInfo();
  UpdateModeInfo();
  ShowCue(false);
  // This takes the first target off the queue, so it must follow the ball loop and precede the
  // placing of the hints, which depends on the ball due now.
  ShowNextBall();
  // The hints go where they leave the white ball and the ball due now clear.
  for (int i = 0; i < 7; ++i) {
    if (IsHelpVisible(i)) PlaceHelp(i);
  }
}

eng::Vec2 CGuiWorldLayer::LayoutToScreen(eng::Vec2 layout) { return TableToScreen(LayoutToTable(layout)); }

// The offset from the table centre is cut to whole units, towards zero, so points move slightly
// inwards: 10.7 left of the centre becomes 10, and anything less than 1 away lands on the centre
// line.
eng::Vec2 CGuiWorldLayer::LayoutToTable(eng::Vec2 layout) {
  const float dx = static_cast<float>(static_cast<int32_t>(kTableCentreX - layout.x));
  const float dy = static_cast<float>(static_cast<int32_t>(kTableCentreY - layout.y));
  return {kTableCentreX - dx, kTableCentreY - dy};
}

// Moves the queue on by one. With 3, 5, 7 waiting, 3 becomes the target, 5 is shown as next, and
// 5, 7 remain. On an empty queue the target and both pictures stay as they were.
void CGuiWorldLayer::ShowNextBall() {
  if (m_vNextBalls.empty()) return;
  const _ePhysicsType front = m_vNextBalls.front();
  SetBigBallFrame(m_pTargetBallImage, front);
  m_eTargetBall = front;
  m_vNextBalls.erase(m_vNextBalls.begin());
  if (!m_vNextBalls.empty()) {
    SetBigBallFrame(m_pNextBallImage, m_vNextBalls.front());
    if (m_pNextBallImage) m_pNextBallImage->SetVisible(true);
  } else if (m_pNextBallImage) {
    m_pNextBallImage->SetVisible(false);
  }
}

// Called by ApplyWhiteBallImpulse before the impulse, so it holds the table as it stood before the
// shot. Each call replaces the last snapshot, which allows one shot to be undone. Only kind and
// position are kept, not motion.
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

// Pockets stay in the list; StartGame looks for exactly six remaining entries before it builds the
// world. The index advances only past a kept entry, because erasing moves the next one into the
// current place.
void CGuiWorldLayer::ClearAllBall() {
  for (size_t i = 0; i < m_vBodySprites.size();) {
    CBodySprite* sprite = m_vBodySprites[i];
    if (sprite->isSlot()) {
      ++i;
      continue;
    }
    // The shortcut to the white ball is dropped with its sprite; ApplyWhiteBallImpulse relies on
    // null to mean that there is nothing to strike.
    if (sprite == m_pWhiteBall) m_pWhiteBall = nullptr;
    m_vBodySprites.erase(m_vBodySprites.begin() + static_cast<std::ptrdiff_t>(i));
    sprite->OnDestory(this, m_pWorld);
  }
}

// Replaces all balls with new sprites built from the snapshot, so ball pointers taken earlier must
// not be used afterwards. The snapshot itself is kept, and the target queue is not touched. If it
// holds no white ball, m_pWhiteBall stays null.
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

// Runs the undo once the play clock has passed m_fRetryTime. The comparison is strict: a time of
// 12 is not yet due when the clock reads exactly 12.
void CGuiWorldLayer::UpdateWhiteBall() {
  if (m_fRetryTime == 0.f || !(m_fRetryTime < m_fPlayTime)) return;
  // Clearing the time makes the undo run once rather than on each later call.
  m_fRetryTime = 0.f;
  RetryBallInfo();
  UpdatePoolItem();
  // RetryBallInfo hid the cue, so it can be shown only after the balls are back.
  ShowCue(true);
  for (_stPocketBall& record : m_vPocketBalls) {
    if (record.kind != PHYSICS_WHITE_BALL || !record.image) continue;
    // The white ball is on the table again, so its pocketed picture goes. The record stays in the
    // list with a null image, which makes later passes skip it.
    record.image->RemoveFromParent(true);
    record.image = nullptr;
  }
}
