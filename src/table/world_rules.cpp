// The frame update of the table: one world step, rolling resistance and
// rest, pocketing by distance, the end of a shot, the bomb clock, the ball
// tray and the floating effects.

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
#include "table/body_sprite.h"
#include "table/geometry.h"
#include "table/table_scale.h"
#include "table/world_layer.h"

namespace {

constexpr float kStep = 1.f / 60.f;
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 1;

// Damping alone slows a ball exponentially: below a pixel a frame it would
// crawl on for seconds and tens of pixels before the rest speed catches it.
// Under this speed (metres per second: one design pixel a frame) a ball
// also loses a fixed amount of speed every second, so it rolls out within a
// fraction of a second once it barely moves.
constexpr float kCrawlSpeed = 60.f / kPixelsPerMetre;
constexpr float kCrawlBrake = 120.f / kPixelsPerMetre;  // metres per second, each second

// The crawl brake, then the rest: a body slower than `restLimit` stops. Only
// the speed counts: a ball is drawn unrotated and every contact is
// frictionless, so its spin never shows and never moves it. (Contacts leave
// a tiny spin of either sign from rounding; a test of the spin would keep a
// ball crawling until the physics library puts it to sleep.)
void BrakeAndRest(b2Body* body, float v, float crawlSpeed, float crawlBrake, float restLimit) {
  float speed = v;
  if (speed > 0.f && speed < crawlSpeed) {
    speed -= crawlBrake;
    if (speed > restLimit) body->SetLinearVelocity((speed / v) * body->GetLinearVelocity());
  }
  if (speed < restLimit) {
    body->SetAngularVelocity(0.f);
    body->SetLinearVelocity(b2Vec2(0.f, 0.f));
  }
}

}  // namespace

void CGuiWorldLayer::Update(float dt) {
  m_fPlayTime += dt;
  m_fHelpTime += dt;
  m_fResultClock += dt;
  if (IsHelpVisible(4) && m_fHelpTime >= 5.f) SetHelpVisible(4, false);

  m_pWorld->Step(kStep, kVelocityIterations, kPositionIterations);

  // The world is the table frame at every size, so these speeds (metres per
  // second) are the design's at s = 1 on every screen.
  const float threshold = 15.f;
  const float restLimit = 0.15f;
  const float crawlSpeed = kCrawlSpeed;
  const float crawlBrake = kCrawlBrake * kStep;
  uint32_t remaining = 0;
  bool onlyWhite = true;
  bool allResting = true;
  for (b2Body* body = m_pWorld->GetBodyList(); body; body = body->GetNext()) {
    CBodySprite* sprite = BodySpriteOf(body);
    if (!sprite) continue;
    const _ePhysicsType kind = sprite->m_eType;
    if (IsBallKind(kind)) {
      ++remaining;
      if (kind != PHYSICS_WHITE_BALL) onlyWhite = false;
    } else if (kind >= PHYSICS_STAR && kind <= PHYSICS_MONEY && IsRewardMode(m_eGameMode)) {
      ++remaining;
    }

    // Rolling resistance: slow bodies are damped harder and finally stopped.
    const float w = body->GetAngularVelocity();
    const float v = body->GetLinearVelocity().Length();
    if (w < threshold && v < threshold) {
      float damping = ((30.f - w - v) / 30.f) * 0.5f + 0.5f;
      if (damping < 0.f) damping = 0.f;
      body->SetLinearDamping(damping);
      body->SetAngularDamping(damping);
    } else {
      body->SetLinearDamping(0.5f);
      body->SetAngularDamping(0.5f);
    }
    if (body->GetType() != b2_staticBody) BrakeAndRest(body, v, crawlSpeed, crawlBrake, restLimit);

    if (IsBallKind(kind)) {
      const b2Vec2 lv = body->GetLinearVelocity();
      if (body->GetAngularVelocity() != 0.f || lv.x != 0.f || lv.y != 0.f) allResting = false;
    }
    const eng::Vec2 p = ScreenPosition(body);
    sprite->UpdatePosition(dt, b2Vec2(p.x, p.y));
  }

  if (m_bPlaying) UpdateCountdown(dt, remaining, onlyWhite);

  if (m_bPlaying && allResting && m_pWhiteBall) {
    if (remaining == 1 && !m_bFoul) {
      GameOver(true);
      eng::GetAudioEngine().StopAllEffects();
      PlayEffect("Rez/media/GameWin.ogg");
    } else if (!IsCueVisible()) {
      // The shot has ended.
      if (m_nShotPocketCount == 0) CloseCombo(2);
      UpdatePoolItem();
      ShowCue(false);
      if (!m_bFoul) {
        for (uint32_t i = 0; i < m_nShotPocketCount; ++i) ShowNextBall();
      }
    }
  }

  if (m_bPlaying && m_fBombTime != 0.f) {
    const float before = m_fBombTime;
    m_fBombTime += dt;
    uint32_t frame = static_cast<uint32_t>(m_fBombTime * 1000.f) / 150u;
    if (frame > 3) frame = 3;
    for (uint32_t i = 0; i < 4; ++i) {
      if (m_pBombEffects[i]) m_pBombEffects[i]->SetVisible(i == frame);
    }
    if (before <= 0.6f && 0.6f < m_fBombTime && m_pBombEffects[3]) {
      m_pBombEffects[3]->RunAction(eng::FadeTo::Create(1.f, 125));
    }
    if (m_fBombTime > 1.6f) {
      GameOver(false);
      eng::GetAudioEngine().StopAllEffects();
      PlayEffect("Rez/media/GameOver.ogg");
    }
  }

  UpdateContact();
  UpdatePocketBall();
  UpdateWhiteBall();
  UpdatePowerBar();
  UpdateGameInfo(dt);
}

void CGuiWorldLayer::CloseCombo(uint32_t minimum) {
  if (m_nCombo >= minimum && m_nCombo > 0) {
    const uint32_t linear = m_pLevelCfg ? m_pLevelCfg->comboLinear : 0;
    const float square = m_pLevelCfg ? m_pLevelCfg->comboSquare : 0.f;
    const float bonus = static_cast<float>(m_nComboBonus + (m_nCombo - 1) * linear) +
                        static_cast<float>(m_nCombo * m_nCombo) * square;
    m_nComboBonus = static_cast<uint32_t>(bonus);
  }
  m_nCombo = 0;
}

// Distances are measured in the table frame (design pixels); the pictures
// of a pocketing are placed on screen.
void CGuiWorldLayer::UpdateContact() {
  for (size_t i = 0; i < m_vBodySprites.size();) {
    CBodySprite* entry = m_vBodySprites[i];
    const eng::Vec2 p = TablePosition(entry->m_pBody);
    const bool out = static_cast<float>(static_cast<int32_t>(std::fabs(p.x - kTableCentreX))) >= 464.f ||
                     static_cast<float>(static_cast<int32_t>(std::fabs(p.y - (kTableCentreY - 33.f)))) >= 247.f;
    const _ePhysicsType kind = entry->m_eType;
    if (!IsBallKind(kind)) {
      ++i;
      continue;
    }

    int pocket = -1;
    eng::Vec2 pocketPosition(0.f, 0.f);
    bool bomb = false;
    for (size_t j = 0; j < m_vBodySprites.size();) {
      CBodySprite* other = m_vBodySprites[j];
      const _ePhysicsType otherKind = other->m_eType;
      if (IsDeskItemKind(otherKind)) {
        const eng::Vec2 q = TablePosition(other->m_pBody);
        if (Math_p2pDistance(p, q) < 20.f) {
          const eng::Vec2 onScreen = TableToScreen(q);
          OnCollisonDeskItem(otherKind, onScreen);
          m_vBodySprites.erase(m_vBodySprites.begin() + static_cast<std::ptrdiff_t>(j));
          other->OnDestory(this, m_pWorld);
          if (j < i) --i;
          if (otherKind == PHYSICS_BOMB) {
            m_fBombTime = 0.01f;
            if (m_pBombEffects[0]) m_pBombEffects[0]->SetVisible(true);
            for (eng::Sprite* image : m_pBombEffects) {
              if (image) image->SetPosition(onScreen);
            }
            bomb = true;
            break;
          }
          continue;
        }
      } else if (IsPocketKind(otherKind)) {
        const eng::Vec2 centre = TablePosition(other->m_pBody);
        const double dx = static_cast<double>(p.x) - centre.x;
        const double dy = static_cast<double>(p.y) - centre.y;
        if (std::sqrt(dx * dx + dy * dy) < 22.0) {
          pocket = otherKind - PHYSICS_POCKET_BOTTOM_LEFT;
          pocketPosition = TableToScreen(centre);
        }
      }
      ++j;
    }

    if (pocket == -1) {
      if (out) {
        pocket = 0;  // off the table: counted as pocketed, pictures at (0, 0)
      } else if (!bomb) {
        ++i;
        continue;
      }
    }
    if (!bomb) {
      OnPocketBall(static_cast<uint32_t>(pocket), pocketPosition, kind);
      if (GetEffectsVolume() > 0.f) PlayEffect("Rez/media/BallPocket.ogg");
    }

    if (entry == m_pWhiteBall) m_pWhiteBall = nullptr;
    m_vBodySprites.erase(m_vBodySprites.begin() + static_cast<std::ptrdiff_t>(i));
    entry->OnDestory(this, m_pWorld);
  }
}

void CGuiWorldLayer::OnPocketBall(uint32_t pocket, eng::Vec2 position, _ePhysicsType kind) {
  const float s = TableScale();
  const eng::Size view = GetViewSize();
  AddBallPocketEffect(position, kind);

  // Balls dropping in quick succession roll into the tray one second apart.
  const float start = m_fLastPocketTime > m_fPlayTime ? m_fLastPocketTime + 1.0f : m_fPlayTime + 0.5f;
  m_fLastPocketTime = start;
  _stPocketBall record;
  record.kind = kind;
  record.start = start;
  m_vPocketBalls.push_back(record);

  const _eSlotItem item = pocket < 6 ? m_eSlotItems[pocket] : SLOT_ITEM_NONE;
  if (!IsFoulSlotItem(item) && kind == m_eTargetBall) {
    CollectPocketItem(pocket, item);
    if (pocket < 6 && m_pPocketEffects[pocket]) m_pPocketEffects[pocket]->ResetSystem();
    ++m_nCombo;
    ++m_nShotPocketCount;
    ++m_nPocketCount;
    return;
  }

  if (m_bPlaying) m_fRetryTime = m_fPlayTime + 5.f;
  CloseCombo(2);
  if (IsTimeMode(m_eGameMode)) {
    if (!m_bFoul) {
      const CDataManager* data = GetDataManager();
      const float penalty = data ? data->GetConfig().foulPenalty : 0.f;
      if (m_fTimeLeft >= penalty) {
        m_fTimeLeft -= penalty;
      } else {
        m_fTimeLeft = 3.f;
      }
      PlayEffect("Rez/media/Lose.ogg");
      const eng::Vec2 from = m_pCueFrame ? m_pCueFrame->GetPosition() : eng::Vec2();
      AddValEffect(nullptr, "Game_Foul20Sec.png", from,
                   eng::Vec2(view.width / 2.f + 130.f * s, view.height / 2.f - 30.f * s), "", eng::Color3B{},
                   true, false, true);
    }
  } else {
    if (IsCueMode(m_eGameMode)) {
      AddValEffect(nullptr, "Game_Foul.png", position, position, "", eng::Color3B{}, false, false, true);
    }
    m_nCueChange = -2;
  }
  m_bFoul = true;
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
    const uint32_t slot = m_nTrayCount;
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
    if (record.kind != PHYSICS_WHITE_BALL) ++m_nTrayCount;
  }
}
