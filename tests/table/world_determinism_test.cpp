// Headless runs are repeatable to the bit: the same level with the same
// strikes on the same frames puts every body at the same place every frame,
// and the same shots end the same way at every view size.

#include <cstring>
#include <vector>

#include "table_fixture.h"

namespace table_test {
namespace {

class DeterminismTest : public TableTest {
 protected:
  // Hash of every body's kind, position and velocity, in list order.
  uint64_t TableHash() {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const void* data, size_t size) {
      const auto* bytes = static_cast<const unsigned char*>(data);
      for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    for (const CBodySprite* sprite : T().m_vBodySprites) {
      const b2Vec2 p = sprite->m_pBody->GetPosition();
      const b2Vec2 v = sprite->m_pBody->GetLinearVelocity();
      const float values[5] = {p.x, p.y, v.x, v.y, sprite->m_pBody->GetAngularVelocity()};
      mix(&sprite->m_eType, sizeof sprite->m_eType);
      mix(values, sizeof values);
    }
    return hash;
  }

  // Level 1 with a full rack, played for up to 40 s: a hard break on the
  // first frame, then a shot whenever the cue is back, on the frame it comes
  // back, turned a little further off the aimed ball each time.
  std::vector<uint64_t> Play(int maxStrikes = 8, float breakSpeed = 1400.f) {
    Start(0);
    std::vector<Ball> rack{{PHYSICS_WHITE_BALL, 230.f, 287.3f}};
    int kind = 0;
    for (int row = 0; row < 5; ++row) {
      for (int i = 0; i <= row; ++i) {
        rack.push_back({static_cast<_ePhysicsType>(kind++ % 8), 680.f + row * 19.15f, 287.f + (i - row / 2.f) * 22.1f});
      }
    }
    T().ClearAllBall();
    T().m_vNextBalls.clear();
    for (const Ball& ball : rack) {
      CBodySprite* sprite = T().MakeCircleBody(ball.kind, b2_dynamicBody, b2Vec2(ball.x / 32.f, ball.y / 32.f), 22.f, false);
      T().m_vBodySprites.push_back(sprite);
      if (ball.kind == PHYSICS_WHITE_BALL) T().m_pWhiteBall = sprite;
      if (IsColouredBallKind(ball.kind)) T().m_vNextBalls.push_back(ball.kind);
    }
    T().ShowNextBall();
    T().m_nCueLeft = 100;
    std::vector<uint64_t> hashes;
    int strikes = 0;
    for (int frame = 0; frame < 2400 && T().m_bPlaying; ++frame) {
      if (T().IsCueVisible() && T().m_pWhiteBall && strikes < maxStrikes) {
        const eng::Vec2 white = T().m_pCue->GetPosition();
        const eng::Vec2 aim = Math_pointRotation(Math_getNormal(T().m_vAimTarget, white), 4.f * strikes, true);
        Strike(aim * (strikes == 0 ? breakSpeed : 900.f));
        ++strikes;
      }
      Frames(1);
      hashes.push_back(TableHash());
    }
    return hashes;
  }
};

TEST_F(DeterminismTest, SameStrikesOnTheSameFramesGiveTheSameBits) {
  const std::vector<uint64_t> first = Play();
  Launch(eng::Size(960.f, 640.f));
  const std::vector<uint64_t> second = Play();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "frame " << i;
  ASSERT_GT(first.size(), 120u);
  EXPECT_NE(first[10], first[100]) << "the balls moved";
}

// The break at the full power of the strongest cue, then three shots, each
// on the frame the cue comes back: at every size every ball ends within half
// a design pixel of where it ends at 960 x 640 (the world keeps its design
// size, so the physics library's step limit never cuts the break short).
TEST_F(DeterminismTest, TheSameShotsEndTheSameAtEveryViewSize) {
  struct Rest {
    _ePhysicsType kind;
    eng::Vec2 at;  // design pixels
  };
  auto play = [this](eng::Size view) {
    Launch(view);
    const float mass = 33.152538f * 3.1415927f * (11.f / 32.f) * (11.f / 32.f);
    const float fullPower = Data().GetConfig().maxPower / mass * 32.f;  // pixels per second
    Play(4, fullPower);
    for (int i = 0; i < 3600 && !(T().IsCueVisible() || !T().m_bPlaying); ++i) Frames(1);
    std::vector<Rest> rests;
    for (const CBodySprite* sprite : T().m_vBodySprites) {
      if (sprite->isSlot()) continue;
      rests.push_back({sprite->m_eType, PixelPosition(sprite)});
      // The picture goes where the design point lies on this screen.
      const eng::Vec2 screen = TableToScreen(PixelPosition(sprite));
      if (!sprite->m_pImage) continue;
      EXPECT_NEAR(sprite->m_pImage->GetPosition().x, screen.x - TableScale(), 1e-2f);
      EXPECT_NEAR(sprite->m_pImage->GetPosition().y, screen.y - TableScale(), 1e-2f);
    }
    return rests;
  };
  const std::vector<Rest> reference = play(eng::Size(960.f, 640.f));
  ASSERT_LT(reference.size(), 17u) << "the shots potted balls";
  const eng::Size sizes[] = {{800.f, 600.f},   {1280.f, 720.f},  {1920.f, 1080.f},
                             {2400.f, 1080.f}, {2560.f, 1600.f}};
  for (const eng::Size& view : sizes) {
    const std::vector<Rest> rests = play(view);
    ASSERT_EQ(rests.size(), reference.size()) << view.width << "x" << view.height;
    for (size_t i = 0; i < rests.size(); ++i) {
      EXPECT_EQ(rests[i].kind, reference[i].kind) << view.width << "x" << view.height << " ball " << i;
      EXPECT_LE(Math_p2pDistance(rests[i].at, reference[i].at), 0.5f)
          << view.width << "x" << view.height << " ball " << i;
    }
  }
}

TEST_F(DeterminismTest, ReplayingALevelInTheSameGameRunsTheSame) {
  const std::vector<uint64_t> first = Play();
  const std::vector<uint64_t> second = Play();
  const std::vector<uint64_t> third = Play();
  ASSERT_EQ(first.size(), second.size());
  ASSERT_EQ(first.size(), third.size());
  for (size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(first[i], second[i]) << "frame " << i;
    ASSERT_EQ(first[i], third[i]) << "frame " << i;
  }
}

}  // namespace
}  // namespace table_test
