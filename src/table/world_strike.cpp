// The strike: the one place where a shot enters the physics.

#include <box2d/box2d.h>

#include "table/body_sprite.h"
#include "table/world_layer.h"

void CGuiWorldLayer::ApplyWhiteBallImpulse(b2Vec2 impulse, b2Vec2 point) {
  if (!m_pWhiteBall) return;
  // A fouled shot is undone five seconds after the foul, from the snapshot
  // taken at its strike. A strike before that would replace the snapshot
  // with the fouled table (the fouled ball would never come back, the level
  // could no longer be won) and then be wiped by the undo: it waits.
  if (IsUndoPending()) return;
  RecordBallInfo();
  m_shot.BeginShot();  // the shot is paid when it ends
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
