// The strike: the one place where a shot enters the physics.

#include <box2d/box2d.h>

#include "table/body_sprite.h"
#include "table/world_layer.h"

void CGuiWorldLayer::ApplyWhiteBallImpulse(b2Vec2 impulse, b2Vec2 point) {
  if (!m_pWhiteBall) return;
  RecordBallInfo();
  m_bFoul = false;
  m_nCueChange = -1;  // the shot is paid when it ends
  m_nShotPocketCount = 0;
  ++m_nShotCount;
  if (GetEffectsVolume() > 0.f) PlayEffect("Rez/media/CueCollision.ogg");
  m_pWhiteBall->m_pBody->ApplyLinearImpulse(impulse, point, true);
  m_bAimStarted = false;
  if (IsHelpVisible(2)) SetHelpVisible(2, false);
  // The first level's "drag around the white ball" hint lies over the
  // middle of the cloth. A player who shoots along the cue's first aim
  // never turns it, which would leave the hint covering the balls for the
  // rest of the level; the first strike retires it as well.
  if (IsHelpVisible(0)) SetHelpVisible(0, false);
  // "PULL" has done its work once the player has shot.
  if (IsHelpVisible(1)) SetHelpVisible(1, false);
}
