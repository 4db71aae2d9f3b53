// The step that closes a shot, the cue count, the countdown, the end of a
// level with its reward, the sharing milestones and the advert after every
// fifth win.

#include <box2d/box2d.h>

#include "engine/action/transform_actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/sprite.h"
#include "platform/platform_bridge.h"
#include "table/body_sprite.h"
#include "table/table_scale.h"
#include "table/world_layer.h"

#ifndef POCKET_STORE_URL
#define POCKET_STORE_URL ""
#endif

uint32_t CGuiWorldLayer::s_nWinCount = 0;

namespace {

constexpr const char* kShareMessage = "The best pool ball game for you!";

// The losing sound is started last because StopAllEffects would cut it off; by then GameOver has
// already closed the level and shown the result.
void LoseLevel(CGuiWorldLayer* layer) {
  layer->GameOver(false);
  eng::GetAudioEngine().StopAllEffects();
  layer->PlayEffect("Rez/media/GameOver.ogg");
}

}  // namespace

// The work is done on the change from hidden to visible cue: the early return keeps a repeated
// call from praising the shot or charging cues a second time. With no white ball the cue stays
// hidden, so the early return does not apply on the next call.
void CGuiWorldLayer::ShowCue(bool /*afterUndo*/) {
  if (IsCueVisible()) return;
  const float s = TableScale();
  const eng::Size view = GetViewSize();

  // Aim at the first coloured ball still on the table.
  eng::Vec2 aim(view.width, view.height / 2.f);
  // The ball taken is the first in creation order, not the nearest one. With no coloured ball
  // left, the aim stays at the middle of the right screen edge.
  for (const CBodySprite* sprite : m_vBodySprites) {
    if (!IsColouredBallKind(sprite->m_eType)) continue;
    if (sprite->m_pImage) {
      aim = sprite->m_pImage->GetPosition();
    } else {
      aim = ScreenPosition(sprite->m_pBody) - eng::Vec2(s, s);
    }
    break;
  }

  ResetStrikeMark();

  if (m_pWhiteBall) {
    if (m_pCue) {
      m_pCue->SetPosition(ScreenPosition(m_pWhiteBall->m_pBody));
      m_pCue->SetVisible(true);
    }
    // The slider glides back to rest, unless a finger already holds it: a
    // pull started while the balls rolled began at rest and follows it.
    if (m_pPowerCue && !m_bPowerDrag) {
      m_pPowerCue->StopAllActions();
      m_pPowerCue->RunAction(eng::MoveTo::Create(1.f, eng::Vec2(0.f, 185.f * s)));
    }
  }

  if (!m_bFoul) {
    // A combo of 3 plays Good1, 4 plays Good2, 5 plays Good3, and 6 starts again with Good1.
    if (GetEffectsVolume() > 0.f && m_nCombo > 2) {
      static constexpr const char* kPraise[3] = {"Rez/media/Good1.ogg", "Rez/media/Good2.ogg",
                                                 "Rez/media/Good3.ogg"};
      PlayEffect(kPraise[m_nCombo % 3]);
    }
    // The combo can outlast a shot, so the banner also asks for something pocketed in this one. It
    // slides in from beyond the right edge by half the view width.
    if (m_nCombo > 1 && m_nShotPocketCount > 0) {
      AddValEffect(nullptr, "Game_Combo.png", eng::Vec2(view.width + 200.f * s, view.height / 2.f + 30.f * s),
                   eng::Vec2(view.width / 2.f + 200.f * s, view.height / 2.f + 30.f * s), "", eng::Color3B{}, true,
                   false, true);
      PlayEffect("Rez/media/Combo.ogg");
    }
  }

  // The change gathered during the shot is applied once and then cleared, or the next shot would
  // be charged for it again.
  if (IsCueMode(m_eGameMode) && m_nCueChange != 0) {
    OnCueChange(m_nCueChange);
    m_nCueChange = 0;
  }

  // GameOver clears m_bPlaying, so a level that has already ended is not lost again here. The
  // early return leaves m_bAimStarted unset for the lost level.
  if (m_bPlaying && IsRewardMode(m_eGameMode) && m_bFoul) {
    LoseLevel(this);
    return;
  }

  m_vAimTarget = aim;
  CueFaceTo(aim);
  m_bAimStarted = true;
}

void CGuiWorldLayer::OnCueChange(int32_t delta) {
  const float s = TableScale();
  const eng::Size view = GetViewSize();
  const eng::Vec2 middle(view.width / 2.f + 130.f * s, view.height / 2.f - 30.f * s);
  if (delta < 0) {
    const eng::Vec2 from = m_pCueFrame ? m_pCueFrame->GetPosition() : eng::Vec2();
    AddValEffect(nullptr, delta == -2 ? "Game_Cue2.png" : "Game_Cue1.png", from, middle, "", eng::Color3B{}, true,
                 false, true);
    // Widening to 64 bits first keeps the negation defined even for the smallest int32_t.
    const uint32_t cost = static_cast<uint32_t>(-static_cast<int64_t>(delta));
    // The comparison is strict, so spending the last cue loses: a change of -2 with 3 cues leaves
    // 1, with 2 cues it leaves 0 and ends the level.
    if (cost < m_nCueLeft) {
      m_nCueLeft -= cost;
    } else {
      m_nCueLeft = 0;
      LoseLevel(this);
    }
    if (delta == -2 && GetEffectsVolume() > 0.f) PlayEffect("Rez/media/Lose.ogg");
  } else {
    const eng::Vec2 to = m_pCueUnits ? m_pCueUnits->GetPosition() : eng::Vec2();
    AddValEffect(nullptr, "Game_CueAdd1.png", middle, to, "", eng::Color3B{}, true, true, true);
    m_nCueLeft += static_cast<uint32_t>(delta);
  }
  UpdateCueInfo();
}

void CGuiWorldLayer::UpdateCountdown(float dt, uint32_t remaining, bool onlyWhite) {
  if (!IsTimeMode(m_eGameMode)) return;
  // The clock stops once the table is cleared without a foul.
  if (!m_bFoul && remaining == 1 && onlyWhite) return;
  // With 0.020 s left and frames of 0.016 s, the first call leaves 0.004 s and the second clamps
  // to 0 and loses. Nothing here tests m_bPlaying, so the caller must stop calling once the level
  // has ended.
  if (m_fTimeLeft > dt) {
    m_fTimeLeft -= dt;
  } else {
    m_fTimeLeft = 0.f;
    LoseLevel(this);
  }
}

void CGuiWorldLayer::GameOver(bool win) {
  m_bPlaying = false;
  // An undo still pending is dropped, so it cannot put balls back on a finished table.
  m_fRetryTime = 0.f;
  SetAllButtonVisible(false);

  CDataManager* data = GetDataManager();
  if (data && !data->GetUserData().musicMuted) {
    eng::AudioEngine& audio = eng::GetAudioEngine();
    audio.StopMusic();
    audio.PlayMusic("Rez/media/Menu.ogg", true);
  }

  // Here even a running combo of one counts.
  CloseCombo(1);

  const uint32_t stars = win ? (m_nStarCount < 3 ? m_nStarCount : 3) : 0;
  // CloseCombo must have run before this, since the reward reads m_nComboBonus. The result is
  // stored before the panel opens, and the payment below uses the same figures.
  m_stReward = ComputeLevelReward(win, stars);
  ShowResult(true, win, stars);
  PayLevelReward(win, stars, m_stReward);
  if (win) ShowShareMilestone();

  if (win) {
    // The count spans levels, so the advert comes at wins 5, 10, 15 and so on, whichever levels
    // they were.
    ++s_nWinCount;
    if (s_nWinCount % 5 == 0 && gMain) gMain->OrraShowFullScreenAD(true);
  }
}

_stLevelReward CGuiWorldLayer::ComputeLevelReward(bool win, uint32_t stars) const {
  _stLevelReward reward;
  // Accuracy is filled in for a loss too, while the coins stay zero. It is pockets per shot: 9 in
  // 10 shots give 90, and 6 in 4 shots give 150, which still falls in the 100 tier.
  if (m_nShotCount > 0) {
    reward.accuracy = static_cast<float>(m_nPocketCount) / static_cast<float>(m_nShotCount) * 100.f;
  }
  if (!win || !m_pLevelCfg) return reward;
  const _stLevelCfg& row = *m_pLevelCfg;
  // The index runs from 0 to 3, so a win without a star is paid from entry 0.
  reward.levelCoins = row.winCoins[stars < 3 ? stars : 3];
  if (reward.accuracy >= 100.f) {
    reward.accuracyCoins = row.accuracyCoins100;
  } else if (reward.accuracy >= 90.f) {
    reward.accuracyCoins = row.accuracyCoins90;
  } else if (reward.accuracy >= 80.f) {
    reward.accuracyCoins = row.accuracyCoins80;
  }
  reward.comboCoins = m_nComboBonus;
  reward.cueBonus = m_fCueAttr[CAT_REWARD];
  // The cue bonus is a flat amount, not a factor, and the fraction is cut: 50 + 20 + 5 coins with
  // a bonus of 7.5 give 82. Item coins stay out of this total and are added when the reward is
  // paid.
  reward.total = static_cast<uint32_t>(
      static_cast<float>(reward.levelCoins + reward.accuracyCoins + reward.comboCoins) + reward.cueBonus);
  reward.itemCoins = m_nMoneyItemCount * row.coinItemValue;
  reward.itemLives = m_nLifeItemCount;
  return reward;
}

void CGuiWorldLayer::PayLevelReward(bool win, uint32_t stars, const _stLevelReward& reward) {
  CDataManager* data = GetDataManager();
  if (!data) return;
  _stUserData& user = data->GetUserData();
  if (win && m_pLevelCfg) {
    user.coins += static_cast<int32_t>(reward.total + reward.itemCoins);
    user.lives += reward.itemLives;
  }
  // A level counts as passed only with a star; a reward level records its
  // result every time, a loss as 0.
  if ((stars > 0 && static_cast<int>(stars) > data->GetLevelStar(m_nLevel)) || IsRewardMode(m_eGameMode)) {
    // In normal modes only a better result is written: with 2 stars stored, a win with 2 changes
    // nothing and one with 3 does. In reward modes a lower result replaces a higher one.
    data->SaveLevelStar(m_nLevel, static_cast<int>(stars));
  }
  data->SaveUserData();
}

void CGuiWorldLayer::ShowShareMilestone() {
  // m_nLevel counts from 0, so this passes for the 10th, 20th, 30th level. Index 9 gives 9 / 10 =
  // 0, even, and leads to the invitation or login; index 19 gives 1, odd, and leads to sharing.
  if (!gMain || m_nLevel % 10 != 9) return;
  const bool loggedIn = gMain->OrraFacebookIsLogin();
  if ((m_nLevel / 10) % 2 == 1) {
    if (loggedIn) {
      gMain->OrraFacebookShare();
    } else {
      gMain->ShareApp("", kShareMessage, POCKET_STORE_URL);
    }
  } else if (loggedIn) {
    gMain->OrraFacebookInviteFriends();
  } else {
    gMain->OrraFacebookShowLogin();
  }
}

void CGuiWorldLayer::EndGame() {
  if (m_pCue) m_pCue->SetVisible(false);
  for (int i = 0; i < 7; ++i) SetHelpVisible(i, false);
  ClearAllBall();
  for (_stPocketBall& record : m_vPocketBalls) {
    // A ball whose flight to the tray has not started has no picture yet.
    if (record.image) record.image->RemoveFromParent(true);
    record.image = nullptr;
  }
  m_vPocketBalls.clear();
}

void CGuiWorldLayer::ExitGame() { CallbackMenu(nullptr); }
