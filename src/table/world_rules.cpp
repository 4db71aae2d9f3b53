// The frame update of the table: one world step, rolling resistance and
// rest, pocketing by distance, the end of a shot, the bomb clock, the ball
// tray and the floating effects. The rules are CShotRules (shot_rules.h)
// and ball_rules.h; this file applies them to the bodies and pictures.

#include <cmath>
#include <cstdio>

#include <box2d/box2d.h>

#include "engine/action/composite_actions.h"
#include "engine/action/fade_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/particle_system.h"
#include "engine/draw/sprite.h"
#include "table/ball_rules.h"
#include "table/body_sprite.h"
#include "table/geometry.h"
#include "table/table_scale.h"
#include "table/world_layer.h"

namespace {

constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 1;
// The hint of the third level leaves on its own after this long.
constexpr float kTimedHintSeconds = 5.f;

}  // namespace

// One frame, level or not: the clocks, one world step, rest and rules, the
// pocketing, the tray, the undo, the power bar and the HUD.
void CGuiWorldLayer::Update(float dt) {
  AdvanceClocks(dt);
  m_pWorld->Step(kWorldStep, kVelocityIterations, kPositionIterations);
  const _stTableCount count = SettleBodies(dt);
  if (m_bPlaying) UpdateCountdown(dt, count.remaining, count.onlyWhite);
  CheckRest(count);
  UpdateBombClock(dt);
  UpdateContact();
  UpdatePocketBall();
  UpdateWhiteBall();
  UpdatePowerBar();
  UpdateGameInfo(dt);
}

void CGuiWorldLayer::AdvanceClocks(float dt) {
  m_fPlayTime += dt;
  m_fHelpTime += dt;
  m_fResultClock += dt;
  if (IsHelpVisible(4) && m_fHelpTime >= kTimedHintSeconds) SetHelpVisible(4, false);
}

// The world is the table frame at every size, so the rest speeds (metres
// per second, ball_rules.h) are the same on every screen.
CGuiWorldLayer::_stTableCount CGuiWorldLayer::SettleBodies(float dt) {
  _stTableCount count;
  for (b2Body* body = m_pWorld->GetBodyList(); body; body = body->GetNext()) {
    CBodySprite* sprite = BodySpriteOf(body);
    if (!sprite) continue;
    const _ePhysicsType kind = sprite->m_eType;
    if (IsBallKind(kind)) {
      ++count.remaining;
      if (kind != PHYSICS_WHITE_BALL) count.onlyWhite = false;
    } else if (kind >= PHYSICS_STAR && kind <= PHYSICS_MONEY && IsRewardMode(m_eGameMode)) {
      ++count.remaining;
    }

    const float w = body->GetAngularVelocity();
    const float v = body->GetLinearVelocity().Length();
    const float damping = RollingDamping(w, v);
    body->SetLinearDamping(damping);
    body->SetAngularDamping(damping);
    if (body->GetType() != b2_staticBody) {
      const _stRestStep rest = BrakeAndRest(v);
      if (rest.braked) body->SetLinearVelocity((rest.speed / v) * body->GetLinearVelocity());
      if (rest.stop) {
        body->SetAngularVelocity(0.f);
        body->SetLinearVelocity(b2Vec2(0.f, 0.f));
      }
    }

    if (IsBallKind(kind)) {
      const b2Vec2 lv = body->GetLinearVelocity();
      if (body->GetAngularVelocity() != 0.f || lv.x != 0.f || lv.y != 0.f) count.allResting = false;
    }
    const eng::Vec2 p = ScreenPosition(body);
    sprite->UpdatePosition(dt, b2Vec2(p.x, p.y));
  }
  return count;
}

void CGuiWorldLayer::CheckRest(const _stTableCount& count) {
  switch (m_shot.CheckRest(m_bPlaying, count.allResting, m_pWhiteBall != nullptr, count.remaining,
                           IsCueVisible())) {
    case REST_CHECK_WIN:
      WinLevel();
      break;
    case REST_CHECK_SHOT_ENDED:
      EndShot();
      break;
    default:
      break;
  }
}

void CGuiWorldLayer::EndShot() {
  if (m_nShotPocketCount == 0) CloseCombo(kShotComboMinimum);
  UpdatePoolItem();
  ShowCue(false);
  if (!m_bFoul) {
    for (uint32_t i = 0; i < m_nShotPocketCount; ++i) ShowNextBall();
  }
}

void CGuiWorldLayer::WinLevel() {
  GameOver(true);
  eng::GetAudioEngine().StopAllEffects();
  PlayEffect("Rez/media/GameWin.ogg");
}

void CGuiWorldLayer::LoseLevel() {
  GameOver(false);
  eng::GetAudioEngine().StopAllEffects();
  PlayEffect("Rez/media/GameOver.ogg");
}

void CGuiWorldLayer::UpdateBombClock(float dt) {
  if (!m_bPlaying || m_fBombTime == 0.f) return;
  const _stBombStep step = m_shot.TickBomb(dt);
  for (uint32_t i = 0; i < 4; ++i) {
    if (m_pBombEffects[i]) m_pBombEffects[i]->SetVisible(i == step.frame);
  }
  if (step.fade && m_pBombEffects[3]) m_pBombEffects[3]->RunAction(eng::FadeTo::Create(1.f, 125));
  if (step.lose) LoseLevel();
}

void CGuiWorldLayer::CloseCombo(uint32_t minimum) {
  const uint32_t linear = m_pLevelCfg ? m_pLevelCfg->comboLinear : 0;
  const float square = m_pLevelCfg ? m_pLevelCfg->comboSquare : 0.f;
  m_shot.CloseCombo(minimum, linear, square);
}

// Every ball takes the desk items it touches, then drops into the pocket it
// reaches or counts as pocketed once off the table; the bomb takes its ball
// with it. Distances are measured in the table frame (design pixels); the
// pictures of a pocketing are placed on screen.
void CGuiWorldLayer::UpdateContact() {
  for (size_t i = 0; i < m_vBodySprites.size();) {
    if (!IsBallKind(m_vBodySprites[i]->m_eType) || !UpdateBallContact(&i)) ++i;
  }
}

bool CGuiWorldLayer::UpdateBallContact(size_t* ball) {
  CBodySprite* entry = m_vBodySprites[*ball];
  const _ePhysicsType kind = entry->m_eType;
  const eng::Vec2 p = TablePosition(entry->m_pBody);
  const _stBallReach reach = TakeDeskItemsAndFindPocket(p, ball);
  if (reach.pocket == -1 && !reach.bomb && !IsOffTable(p.x, p.y)) return false;

  if (!reach.bomb) {
    // Off the table counts as pocketed in pocket 0, its pictures at (0, 0).
    const uint32_t pocket = reach.pocket == -1 ? 0u : static_cast<uint32_t>(reach.pocket);
    OnPocketBall(pocket, reach.pocketPosition, kind);
    if (GetEffectsVolume() > 0.f) PlayEffect("Rez/media/BallPocket.ogg");
  }
  if (entry == m_pWhiteBall) m_pWhiteBall = nullptr;
  m_vBodySprites.erase(m_vBodySprites.begin() + static_cast<std::ptrdiff_t>(*ball));
  entry->OnDestory(this, m_pWorld);
  return true;
}

CGuiWorldLayer::_stBallReach CGuiWorldLayer::TakeDeskItemsAndFindPocket(eng::Vec2 p, size_t* ball) {
  _stBallReach reach;
  for (size_t j = 0; j < m_vBodySprites.size();) {
    CBodySprite* other = m_vBodySprites[j];
    const _ePhysicsType otherKind = other->m_eType;
    if (IsDeskItemKind(otherKind) && Math_p2pDistance(p, TablePosition(other->m_pBody)) < kDeskItemReach) {
      reach.bomb = PickUpDeskItem(j, ball);
      if (reach.bomb) break;
      continue;
    }
    if (IsPocketKind(otherKind)) {
      const eng::Vec2 centre = TablePosition(other->m_pBody);
      if (InPocketReach(p.x, p.y, centre.x, centre.y)) {
        reach.pocket = otherKind - PHYSICS_POCKET_BOTTOM_LEFT;
        reach.pocketPosition = TableToScreen(centre);
      }
    }
    ++j;
  }
  return reach;
}

bool CGuiWorldLayer::PickUpDeskItem(size_t item, size_t* ball) {
  CBodySprite* other = m_vBodySprites[item];
  const _ePhysicsType kind = other->m_eType;
  const eng::Vec2 onScreen = TableToScreen(TablePosition(other->m_pBody));
  OnCollisonDeskItem(kind, onScreen);
  m_vBodySprites.erase(m_vBodySprites.begin() + static_cast<std::ptrdiff_t>(item));
  other->OnDestory(this, m_pWorld);
  if (item < *ball) --*ball;
  if (kind != PHYSICS_BOMB) return false;
  SetOffBomb(onScreen);
  return true;
}

void CGuiWorldLayer::SetOffBomb(eng::Vec2 onScreen) {
  m_shot.SetOffBomb();
  if (m_pBombEffects[0]) m_pBombEffects[0]->SetVisible(true);
  for (eng::Sprite* image : m_pBombEffects) {
    if (image) image->SetPosition(onScreen);
  }
}

void CGuiWorldLayer::OnPocketBall(uint32_t pocket, eng::Vec2 position, _ePhysicsType kind) {
  const float s = TableScale();
  const eng::Size view = GetViewSize();
  AddBallPocketEffect(position, kind);

  _stPocketBall record;
  record.kind = kind;
  record.start = m_shot.TrayStart(m_fPlayTime);
  m_vPocketBalls.push_back(record);

  const _eSlotItem item = pocket < 6 ? m_eSlotItems[pocket] : SLOT_ITEM_NONE;
  const CDataManager* data = GetDataManager();
  const float penalty = data ? data->GetConfig().foulPenalty : 0.f;
  const uint32_t linear = m_pLevelCfg ? m_pLevelCfg->comboLinear : 0;
  const float square = m_pLevelCfg ? m_pLevelCfg->comboSquare : 0.f;
  const _stPocketOutcome outcome = m_shot.OnPocket(kind, item, m_bPlaying, m_fPlayTime, penalty, linear, square);
  if (outcome.collected) {
    CollectPocketItem(pocket, item);
    if (pocket < 6 && m_pPocketEffects[pocket]) m_pPocketEffects[pocket]->ResetSystem();
  } else if (outcome.timePenalty) {
    PlayEffect("Rez/media/Lose.ogg");
    const eng::Vec2 from = m_pCueFrame ? m_pCueFrame->GetPosition() : eng::Vec2();
    AddValEffect(nullptr, "Game_Foul20Sec.png", from,
                 eng::Vec2(view.width / 2.f + 130.f * s, view.height / 2.f - 30.f * s), "", eng::Color3B{}, true,
                 false, true);
  } else if (outcome.cueFoulShown) {
    AddValEffect(nullptr, "Game_Foul.png", position, position, "", eng::Color3B{}, false, false, true);
  }
}

void CGuiWorldLayer::AddBallPocketEffect(eng::Vec2 position, _ePhysicsType kind) {
  char frame[32];
  std::snprintf(frame, sizeof frame, "Game_Img_Ball%03d.png", static_cast<int>(kind) + 1);
  eng::Sprite* sprite = AddImg(this, frame, position, 0.8f, 0.8f, 255);
  if (!sprite) return;
  ReorderChild(sprite, 1000);
  eng::Action* shrink = eng::ScaleTo::Create(0.25f, 0.1f);
  sprite->RunAction(shrink);
  // Both are released by RemoveFinishedEffects once the shrink is done.
  sprite->Retain();
  shrink->Retain();
  m_vEffects.push_back({sprite, shrink});
}

void CGuiWorldLayer::AddValEffect(const char* font, const char* image, eng::Vec2 from, eng::Vec2 to,
                                  const char* text, eng::Color3B colour, bool move, bool shrinkOut,
                                  bool animate) {
  eng::Node* node = nullptr;
  if (font) {
    eng::LabelBMFont* label = AddLabel(this, font, text ? text : "", from, 1.f);
    if (label) label->SetColor(colour);
    node = label;
  } else if (image) {
    node = AddImg(this, image, from, 1.f, 1.f, 255);
  }
  if (!node) return;

  ReorderChild(node, 100000);
  node->SetAnchorPoint(eng::Vec2(0.5f, 0.5f));
  node->SetPosition(from);
  node->SetScale(gViewRate);
  eng::Action* lifetime = eng::FadeTo::Create(3.f, 255);
  node->RunAction(lifetime);
  // Both are released by RemoveFinishedEffects once the lifetime is over.
  node->Retain();
  lifetime->Retain();
  m_vEffects.push_back({node, lifetime});

  if (animate && move && !shrinkOut) {
    // Fly in: grows from a tenth while moving, stays, fades out.
    node->SetScale(0.1f * gViewRate);
    node->RunAction(eng::ScaleTo::Create(0.5f, gViewRate));
    node->RunAction(eng::Sequence::Create(
        {eng::MoveTo::Create(0.5f, to), eng::DelayTime::Create(2.f), eng::FadeTo::Create(0.5f, 0)}));
  } else if (animate && move) {
    // Fly out: stays, then shrinks away to the target and fades out.
    node->RunAction(eng::Sequence::Create(
        {eng::DelayTime::Create(2.f),
         eng::Spawn::Create({eng::ScaleTo::Create(0.5f, 0.1f * gViewRate), eng::MoveTo::Create(0.5f, to)}),
         eng::FadeTo::Create(0.5f, 0)}));
  } else if (!animate && move) {
    node->RunAction(eng::MoveTo::Create(3.f, to));
  }
}

void CGuiWorldLayer::RemoveFinishedEffects() {
  for (size_t i = 0; i < m_vEffects.size();) {
    _stVal& effect = m_vEffects[i];
    if (effect.action && !effect.action->IsDone()) {
      ++i;
      continue;
    }
    eng::SafeRelease(effect.action);
    if (effect.node) {
      effect.node->RemoveFromParent(true);
      effect.node->Release();
    }
    m_vEffects.erase(m_vEffects.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

eng::Vec2 CGuiWorldLayer::GetTrayEnd(uint32_t slot) const {
  const float s = TableScale();
  const eng::Size view = GetViewSize();
  // The tray holds sixteen; later balls stop on the last place.
  const float n = static_cast<float>(slot < 15 ? slot : 15);
  return {view.width / 2.f + 232.f * s - (16.f - n) * 19.8f * s - 70.f * s, view.height / 2.f - 305.f * s};
}

void CGuiWorldLayer::UpdatePocketBall() {
  const float s = TableScale();
  const eng::Size view = GetViewSize();
  for (_stPocketBall& record : m_vPocketBalls) {
    if (record.started || !(record.start < m_fPlayTime)) continue;
    const uint32_t slot = m_shot.TakeTraySlot(record.kind);
    const float n = static_cast<float>(slot < 15 ? slot : 15);
    const eng::Vec2 c1(view.width / 2.f + 232.f * s, view.height / 2.f - 252.f * s);
    const eng::Vec2 c2(view.width / 2.f + (450.f - 70.f * n / 16.f) * s,
                       view.height / 2.f - (325.f - 20.f * n / 16.f) * s);
    const eng::Vec2 end = GetTrayEnd(slot);

    char frame[32];
    std::snprintf(frame, sizeof frame, "Game_Img_Ball%03d.png", static_cast<int>(record.kind) + 1);
    eng::Sprite* sprite = AddImg(this, frame, c1, 0.9f, 0.9f, 255);
    if (sprite) {
      ReorderChild(sprite, 6);
      // About 150 s pixels per second along the curve.
      const float length = Math_getBezierLength(c1, c2, end, 1.f);
      sprite->RunAction(eng::BezierTo::Create(length / (150.f * s), eng::BezierConfig{c1, c2, end}));
    }
    record.started = true;
    record.image = sprite;
  }
}
