// Touch aiming on the table: the turn around the white ball, the fine-adjust
// wheel, the power slider in its clipped bar, the strike-point selector, the
// cue picture and the release that strikes.
//
// The touch areas of the wheel and the power bar are bands along the screen
// edges: the wheel's has no right bound and the bar's no left bound, so a
// finger that slips off the screen edge still counts. While the pause panel
// is up no touch acts on the table, and opening it drops a pull or a turn
// of the wheel in progress (CancelTableTouches).

#include <cmath>
#include <cstdint>

#include <box2d/box2d.h>

#include "data/data_manager.h"
#include "engine/draw/progress_timer.h"
#include "engine/draw/sprite.h"
#include "engine/input/touch.h"
#include "engine/scene/layer.h"
#include "table/body_sprite.h"
#include "table/geometry.h"
#include "table/table_scale.h"
#include "table/world_layer.h"

namespace {

constexpr float kRadToDeg = 180.f / 3.1415927f;
// Hints: 0 "turn around the ball", 1 "use the wheel", 2 "fine-turn",
// 3 "strike point" button, 5 and 6 the selector's two extra hints.
constexpr int kHelpTurn = 0;
constexpr int kHelpWheelDone = 1;
constexpr int kHelpWheel = 2;
constexpr int kHelpStrikeButton = 3;
constexpr int kHelpSelectorA = 5;
constexpr int kHelpSelectorB = 6;

bool IsShown(const eng::Node* node) { return node && node->IsVisible(); }

eng::Vec2 CuePosition(const CGuiWorldLayer& layer) {
  return layer.m_pCue ? layer.m_pCue->GetPosition() : eng::Vec2();
}

eng::Vec2 AimDirection(const CGuiWorldLayer& layer) {
  return Math_getNormal(layer.m_vAimTarget, CuePosition(layer));
}

// Share of the slider's travel this cue can use: 1 for a cue whose power
// reaches maxPower. 0 without a configuration (no shot can be made then).
float PowerReach(const CGuiWorldLayer& layer) {
  const CDataManager* data = CGuiWorldLayer::GetDataManager();
  if (!data) return 0.f;
  const _stGameConfig& config = data->GetConfig();
  if (!(config.maxPower > 0.f)) return 0.f;
  float power = config.basePower + layer.m_fCueAttr[CAT_POWER];
  if (power > config.maxPower) power = config.maxPower;
  return power / config.maxPower;
}

// Clockwise angle of q seen from the cue, from +x, in [0, 360).
float Bearing(eng::Vec2 cue, eng::Vec2 q) { return 180.f - std::atan2(cue.y - q.y, cue.x - q.x) * kRadToDeg; }

void SwapHelp(CGuiWorldLayer& layer, int from, int to) {
  if (!layer.IsHelpVisible(from)) return;
  layer.SetHelpVisible(from, false);
  if (layer.IsHelpVisible(to)) return;
  layer.SetHelpVisible(to, true);
  layer.PlaceHelp(to);
}

// The first aim of a turn faces the finger directly; later ones are relative.
void AimAt(CGuiWorldLayer& layer, eng::Vec2 p) {
  layer.m_vAimTarget = p;
  layer.CueFaceTo(p);
  if (layer.IsCueVisible()) layer.m_bAimStarted = true;
}

void TurnTo(CGuiWorldLayer& layer, eng::Vec2 direction) {
  layer.m_vAimTarget = CuePosition(layer) + direction * 960.f;
  layer.CueFaceTo(layer.m_vAimTarget);
}

// A finger moving around the cue from l to p turns the aim the same way at
// half its angular speed. Only the usual crossing of 0/360 is unwrapped.
void RelativeTurn(CGuiWorldLayer& layer, eng::Vec2 p, eng::Vec2 l) {
  if (!layer.m_bAimStarted) AimAt(layer, p);
  const eng::Vec2 c = CuePosition(layer);
  const eng::Vec2 u = AimDirection(layer);
  const float a0 = Bearing(c, l);
  const float a1 = Bearing(c, p);
  float delta;
  if (a0 > 270.f && a1 < 90.f) {
    delta = (a1 + 360.f) - a0;
  } else if (a1 > 270.f && a0 < 90.f) {
    delta = -((360.f - a1) + a0);
  } else {
    delta = a1 - a0;
  }
  TurnTo(layer, Math_pointRotation(u, delta * 0.5f, true));
  SwapHelp(layer, kHelpTurn, kHelpWheel);
}

// One touch while the strike-point selector is open: inside the big ball it
// moves the cursor, well outside it closes the selector and copies the point.
void SelectorStep(CGuiWorldLayer& layer, eng::Vec2 p) {
  const float s = TableScale();
  const eng::Size view = layer.GetViewSize();
  const eng::Vec2 o(view.width / 2.f, view.height / 2.f);
  const float distance = Math_p2pDistance(p, o);
  if (distance < 150.f * s) {
    if (layer.m_pStrikeCursor) layer.m_pStrikeCursor->SetPosition(p);
  } else if (distance > 200.f * s) {
    if (layer.m_pStrikeBall) layer.m_pStrikeBall->SetVisible(false);
    layer.SetHelpVisible(kHelpSelectorA, false);
    layer.SetHelpVisible(kHelpSelectorB, false);
    eng::Vec2 q = o;
    if (layer.m_pStrikeCursor) {
      layer.m_pStrikeCursor->SetVisible(false);
      q = layer.m_pStrikeCursor->GetPosition();
    }
    // The mark lives in the small button's own, unscaled coordinates.
    if (layer.m_pStrikeMark) {
      layer.m_pStrikeMark->SetPosition(36.f + (q.x - o.x) * 0.17f / s, 45.f + (q.y - o.y) * 0.17f / s);
    }
  }
}

// Lifting the finger that pulled the slider. The impulse follows the cue's
// aim; a pull too weak to give more than 1 leaves everything as it was.
void StrikeOnRelease(CGuiWorldLayer& layer) {
  if (!layer.IsCueVisible() || !layer.m_pWhiteBall) return;
  // The slider may have moved since the last frame read it (a pull and a
  // release in one frame): the shot takes the power it shows now.
  layer.UpdatePowerBar();
  const CDataManager* data = CGuiWorldLayer::GetDataManager();
  const float maxPower = data ? data->GetConfig().maxPower : 0.f;
  const eng::Vec2 u = AimDirection(layer);
  // The world is the design frame at every size (table_scale.h), so the
  // impulse is the design's at s = 1: the same pull gives the same shot on
  // every screen.
  const float m = maxPower * layer.m_fPower;
  if (!(m > 1.f)) return;
  layer.ApplyWhiteBallImpulse(b2Vec2(u.x * m, u.y * m), layer.m_pWhiteBall->m_pBody->GetPosition());
  if (layer.m_pCue) layer.m_pCue->SetVisible(false);
}

}  // namespace

void CGuiWorldLayer::onTouchesBegan(const std::vector<eng::Touch*>& touches) {
  const float s = TableScale();
  for (eng::Touch* touch : touches) {
    if (!touch) break;
    const eng::Vec2 p = touch->GetLocation();
    m_vLastTouch = p;
    if (!m_bPlaying || IsPaused()) continue;

    if (m_pTuneFrame) {
      const eng::Vec2 f = m_pTuneFrame->GetPosition();
      if (p.x >= f.x - 30.f * s && p.y >= f.y - 170.f * s && p.y <= f.y + 170.f * s) {
        m_bTuneDrag = true;
        continue;
      }
    }
    if (IsShown(m_pStrikeBall)) {
      SelectorStep(*this, p);
      continue;
    }
    if (m_pPowerBar) {
      const eng::Vec2 g = m_pPowerBar->GetPosition();
      m_bPowerDrag = p.x <= g.x + 30.f * s && p.y >= g.y - 170.f * s && p.y <= g.y + 170.f * s;
    } else {
      m_bPowerDrag = false;
    }
    if (m_bPowerDrag && m_pPowerCue) {
      // A pull starts from rest: the slider's glide back after a shot stops,
      // and from here the slider follows the finger alone. A pull made while
      // the glide still runs gives the same power as one made after it.
      m_pPowerCue->StopAllActions();
      m_pPowerCue->SetPositionY(185.f * s);
    }
    if (!m_bPowerDrag && !m_bAimStarted) AimAt(*this, p);
  }
}

void CGuiWorldLayer::onTouchesMoved(const std::vector<eng::Touch*>& touches) {
  const float s = TableScale();
  const eng::Size view = GetViewSize();
  for (eng::Touch* touch : touches) {
    if (!touch) break;
    const eng::Vec2 p = touch->GetLocation();
    const eng::Vec2 l = m_vLastTouch;
    if (m_bPlaying && !IsPaused()) {
      if (m_bTuneDrag) {
        const int d = static_cast<int>(p.y - l.y);
        if (d != 0) {
          // One fine step per move event, whatever the distance.
          if (d < 0) {
            AdjustLeft();
          } else {
            AdjustRight();
          }
          m_fTuneScroll -= static_cast<float>(d % 18);
          const int k = static_cast<int>(m_fTuneScroll) % 18;
          if (m_pTuneWheel) m_pTuneWheel->SetPositionY(view.height / 2.f - static_cast<float>(k + 50) * s);
          SwapHelp(*this, kHelpWheel, kHelpWheelDone);
        }
      } else if (IsShown(m_pStrikeBall)) {
        SelectorStep(*this, p);
      } else if (m_bPowerDrag) {
        if (m_pPowerCue) {
          float y = m_pPowerCue->GetPosition().y + (p.y - l.y);
          const float low = (185.f - 300.f * PowerReach(*this)) * s;
          const float high = 185.f * s;
          if (y < low) {
            y = low;
          } else if (y > high) {
            y = high;
          }
          m_pPowerCue->SetPositionY(y);
        }
      } else if (p.x > 60.f * s) {
        RelativeTurn(*this, p, l);
      }
    }
    m_vLastTouch = p;
  }
}

void CGuiWorldLayer::onTouchesEnded(const std::vector<eng::Touch*>& touches) {
  m_bTuneDrag = false;
  for (eng::Touch* touch : touches) {
    if (!touch) break;
    if (!m_bPlaying || IsPaused()) continue;
    if (IsShown(m_pStrikeBall)) {
      SelectorStep(*this, touch->GetLocation());
    } else if (m_bPowerDrag) {
      StrikeOnRelease(*this);
    }
  }
  m_bPowerDrag = false;
}

bool CGuiWorldLayer::IsPaused() const { return m_pPauseLayer && m_pPauseLayer->IsVisible(); }

void CGuiWorldLayer::CancelTableTouches() {
  m_bPowerDrag = false;
  m_bTuneDrag = false;
  if (m_pPowerCue) {
    // The dropped pull leaves the slider at rest, ready for the next one.
    m_pPowerCue->StopAllActions();
    m_pPowerCue->SetPositionY(185.f * TableScale());
  }
}

void CGuiWorldLayer::CueFaceTo(eng::Vec2 target) {
  if (!IsCueVisible()) return;
  const eng::Vec2 c = m_pCue->GetPosition();
  // The picture hangs from its top middle, so it lies behind the ball.
  m_pCue->SetRotation(90.f - std::atan2(target.y - c.y, target.x - c.x) * kRadToDeg);
}

void CGuiWorldLayer::AdjustLeft() {
  if (!m_bPlaying || !IsCueVisible()) return;
  TurnTo(*this, Math_pointRotation(AimDirection(*this), -0.02f, true));
}

void CGuiWorldLayer::AdjustRight() {
  if (!m_bPlaying || !IsCueVisible()) return;
  TurnTo(*this, Math_pointRotation(AimDirection(*this), 0.02f, true));
}

void CGuiWorldLayer::CallbackCuePoint(eng::Ref* /*sender*/) {
  PlayEffect("Rez/media/Click.ogg");
  const eng::Size view = GetViewSize();
  if (m_pStrikeBall) m_pStrikeBall->SetVisible(true);
  if (m_pStrikeCursor) {
    m_pStrikeCursor->SetVisible(true);
    m_pStrikeCursor->SetPosition(view.width / 2.f, view.height / 2.f);
  }
  // Opening the selector always starts from the centre of the ball.
  ResetStrikeMark();
  SetHelpVisible(kHelpStrikeButton, false);
  if (m_nLevel == 3) {
    SetHelpVisible(kHelpSelectorA, true);
    SetHelpVisible(kHelpSelectorB, true);
  }
}

void CGuiWorldLayer::UpdatePowerBar() {
  const float s = TableScale();
  const eng::Size view = GetViewSize();
  if (m_pPowerCue) m_fPower = (185.f * s - m_pPowerCue->GetPosition().y) / (300.f * s);
  const float r = PowerReach(*this);
  if (m_pPowerBar) m_pPowerBar->SetPercentage((1.f - r) * 100.f);
  if (m_pPowerLimit) m_pPowerLimit->SetPositionY(view.height / 2.f + (300.f - 300.f * r) * s - 195.f * s);
}
