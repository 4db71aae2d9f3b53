/*
 * Checks particle emitters: loading one from a plist, the movement and ageing of its particles,
 * the end of emission, and drawing through a batch node. The plist tests share a generated emitter
 * that differs only in its duration, and time advances in fixed steps, so frame counts translate
 * directly into seconds. Most of the checks call Update directly, while the last one lets the
 * Director run the scheduler and draws into a NullRenderer. Expected values are ranges where the
 * emitter's variances make the exact result depend on random numbers.
 */
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "engine/backends/null/null_renderer.h"
#include "engine/draw/particle_batch_node.h"
#include "engine/draw/particle_system.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"

using namespace eng;

namespace {

constexpr float kDt = 1.f / 60.f;

// A gravity emitter as the particle editor writes it.
std::string ParticlePlist(const std::string& texture, float duration) {
  // The texture name and the duration are spliced in between raw string pieces. Every other value
  // is fixed, so the arithmetic in the tests rests on 20 particles living 0.5 +- 0.1 s.
  return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><real>20</real>
  <key>duration</key><real>)") +
         std::to_string(duration) + R"(</real>
  <key>emitterType</key><real>0</real>
  <key>particleLifespan</key><real>0.5</real><key>particleLifespanVariance</key><real>0.1</real>
  <key>angle</key><real>90</real><key>angleVariance</key><real>30</real>
  <key>speed</key><real>100</real><key>speedVariance</key><real>20</real>
  <key>gravityx</key><real>0</real><key>gravityy</key><real>-200</real>
  <key>startParticleSize</key><real>16</real><key>startParticleSizeVariance</key><real>4</real>
  <key>finishParticleSize</key><real>4</real><key>finishParticleSizeVariance</key><real>0</real>
  <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.8</real>
  <key>startColorBlue</key><real>0.2</real><key>startColorAlpha</key><real>1</real>
  <key>startColorVarianceRed</key><real>0</real><key>startColorVarianceGreen</key><real>0.1</real>
  <key>startColorVarianceBlue</key><real>0</real><key>startColorVarianceAlpha</key><real>0</real>
  <key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0</real>
  <key>finishColorBlue</key><real>0</real><key>finishColorAlpha</key><real>0</real>
  <key>sourcePositionx</key><real>300</real><key>sourcePositiony</key><real>300</real>
  <key>sourcePositionVariancex</key><real>5</real><key>sourcePositionVariancey</key><real>0</real>
  <key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>
  <key>textureFileName</key><string>)" +
         texture + R"(</string>
</dict></plist>)";
}

class ParticleTest : public draw_test::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    WritePng("Rez/ui/spark.png", Image(8, 8, Color4B(255, 255, 255, 255)));
    WriteFile("Rez/ui/PocketIn.plist", ParticlePlist("spark.png", 0.2f));
    // A duration of -1 stands for an emitter that does not stop by itself.
    WriteFile("Rez/ui/Endless.plist", ParticlePlist("spark.png", -1.f));
  }
  // Update is called directly, so the system needs neither a parent nor a running scene.
  static void Run(ParticleSystem* system, int frames) {
    for (int i = 0; i < frames; ++i) system->Update(kDt);
  }
};

TEST_F(ParticleTest, LoadsTheGravityEmitterFromItsPlist) {
  ParticleSystem* system = ParticleSystem::Create("Rez/ui/PocketIn.plist");
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->GetTotalParticles(), 20);
  EXPECT_FLOAT_EQ(system->GetDuration(), 0.2f);
  // 20 particles over a mean life of 0.5 s give 40 a second. The variance of the life plays no
  // part in it.
  EXPECT_FLOAT_EQ(system->GetEmissionRate(), 40.f) << "maxParticles / particleLifespan";
  EXPECT_FLOAT_EQ(system->GetLife(), 0.5f);
  EXPECT_FLOAT_EQ(system->GetSpeed(), 100.f);
  EXPECT_FLOAT_EQ(system->GetAngleVar(), 30.f);
  EXPECT_EQ(system->GetGravity(), Vec2(0, -200));
  EXPECT_EQ(system->GetPosVar(), Vec2(5, 0));
  EXPECT_FLOAT_EQ(system->GetStartColor().g, 0.8f);
  EXPECT_FLOAT_EQ(system->GetEndColor().a, 0.f);
  // The plist gives the blend factors as the numbers 770 and 1, and that pair has to be recognised
  // as the additive mode.
  EXPECT_EQ(system->GetBlendFunc(), BlendFunc::kAdditive);
  ASSERT_NE(system->GetTexture(), nullptr);
  EXPECT_EQ(system->GetTexture()->GetKey(), "Rez/ui/spark.png") << "texture next to the plist";
  EXPECT_EQ(system->GetDescription(), "Rez/ui/PocketIn.plist");
  EXPECT_EQ(ParticleSystem::Create("Rez/ui/absent.plist"), nullptr);
}

TEST_F(ParticleTest, SameSeedAndFrameTimesGiveTheSameParticles) {
  ParticleSystem* a = ParticleSystem::Create("Rez/ui/Endless.plist");
  ParticleSystem* b = ParticleSystem::Create("Rez/ui/Endless.plist");
  // The seeds are set before the first Update, since particles born earlier would already have
  // used up random numbers.
  a->SetRandomSeed(7);
  b->SetRandomSeed(7);
  Run(a, 20);
  Run(b, 20);
  // The counts have to agree before the loop, which indexes both systems with the count of the
  // first.
  ASSERT_EQ(a->GetParticleCount(), b->GetParticleCount());
  ASSERT_GT(a->GetParticleCount(), 0);
  for (int i = 0; i < a->GetParticleCount(); ++i) {
    // Exact equality is intended: the same seed and the same steps repeat the same float
    // operations.
    EXPECT_EQ(a->GetParticles()[i].position, b->GetParticles()[i].position) << "particle " << i;
    EXPECT_EQ(a->GetParticles()[i].size, b->GetParticles()[i].size) << "particle " << i;
  }
  ParticleSystem* c = ParticleSystem::Create("Rez/ui/Endless.plist");
  c->SetRandomSeed(8);
  Run(c, 20);
  EXPECT_NE(c->GetParticles()[0].position, a->GetParticles()[0].position) << "another seed, other particles";
}

TEST_F(ParticleTest, ParticlesMoveWithSpeedAndGravityAndFadeOverTheirLife) {
  ParticleSystem* system = ParticleSystem::CreateWithTotalParticles(1);
  // At 1000 a second several births are due in the very first frame, but the total of 1 allows
  // only one, so the particle's age can be counted in frames.
  system->SetEmissionRate(1000.f);
  system->SetLife(1.f);
  system->SetAngle(0.f);
  system->SetSpeed(60.f);
  system->SetGravity(Vec2(0, -120));
  system->SetStartSize(10.f);
  system->SetEndSize(30.f);
  system->SetStartColor(Color4F(1, 1, 1, 1));
  system->SetEndColor(Color4F(1, 1, 1, 0));
  Run(system, 1);  // born
  ASSERT_EQ(system->GetParticleCount(), 1);
  // The reference points into the system's own storage, and it is last used before the run in
  // which this particle dies and another takes its place.
  const auto& p = system->GetParticles()[0];
  Run(system, 30);  // half a second later
  // Half a second at 60 a second is 30, and the 1 allows for one more frame of movement. Over the
  // same time gravity gives -120 * 0.25 / 2 = -15 in y, and size and alpha are halfway, at 20 and
  // 0.5.
  EXPECT_NEAR(p.position.x, 30.f + 1.f, 1.5f);
  EXPECT_LT(p.position.y, -10.f) << "gravity pulls it down";
  EXPECT_NEAR(p.size, 20.f, 0.5f);
  EXPECT_NEAR(p.color.a, 0.5f, 0.02f);
  // This brings the total to 71 frames, past the life of 1 s.
  Run(system, 40);
  EXPECT_EQ(system->GetParticleCount(), 1) << "the dead one was replaced: the system keeps emitting";
}

TEST_F(ParticleTest, DurationStopsEmissionAndResetStartsOver) {
  ParticleSystem* system = ParticleSystem::Create("Rez/ui/PocketIn.plist");
  // Six frames are 0.1 s, half of the duration, in which about four particles are due at 40 a
  // second.
  Run(system, 6);
  EXPECT_TRUE(system->IsActive());
  int born = system->GetParticleCount();
  EXPECT_GT(born, 0);
  Run(system, 10);  // past the 0.2 s duration
  EXPECT_FALSE(system->IsActive());
  // These 60 frames last a full second, longer than the longest life of 0.6 s.
  Run(system, 60);  // every life (0.5 +- 0.1 s) is over
  EXPECT_EQ(system->GetParticleCount(), 0);

  system->ResetSystem();
  EXPECT_TRUE(system->IsActive());
  Run(system, 3);
  EXPECT_GT(system->GetParticleCount(), 0);
  system->StopSystem();
  int left = system->GetParticleCount();
  Run(system, 1);
  // The count may also fall, since living particles go on ageing after the stop.
  EXPECT_LE(system->GetParticleCount(), left) << "a stopped system emits nothing";
  system->ResetSystem();
  // No Update has run since the reset, so nothing new can have been born yet.
  EXPECT_EQ(system->GetParticleCount(), 0) << "reset clears what was alive";
}

TEST_F(ParticleTest, RunsOnTheSceneUpdateAndDrawsInABatchNode) {
  Scene* scene = Scene::Create();
  Director::Instance().RunWithScene(scene);
  ParticleSystem* system = ParticleSystem::Create("Rez/ui/Endless.plist");
  Texture* shared = Texture::Create(Image(4, 4, Color4B(255, 255, 255, 255)));
  ParticleBatchNode* batch = ParticleBatchNode::Create(shared, 500);
  batch->SetScale(0.5f);
  batch->AddChild(system);
  system->SetPosition(200, 100);  // (100, 50) on screen
  scene->AddChild(batch);
  // The system came with its own spark picture, which joining the batch must replace, because the
  // drawn quads are expected to use the batch's one texture.
  EXPECT_EQ(system->GetTexture(), shared) << "systems take the batch's texture";
  for (int i = 0; i < 10; ++i) Director::Instance().Step(kDt);
  EXPECT_GT(system->GetParticleCount(), 0) << "updated by the scheduler while running";
  EXPECT_EQ(batch->GetParticleCount(), system->GetParticleCount());

  NullRenderer renderer;
  renderer.BeginFrame();
  Director::Instance().DrawScene(renderer);
  renderer.EndFrame();
  // One draw call is expected for each living particle, and none for the batch or the emitter
  // itself.
  ASSERT_EQ(static_cast<int>(renderer.GetCalls().size()), system->GetParticleCount());
  for (const auto& call : renderer.GetCalls()) {
    EXPECT_EQ(call.textureId, shared->GetId());
    EXPECT_EQ(call.blend, BlendFunc::kAdditive);
    // Born within 5 units of the emitter and moving up at most ~120 per
    // second for 1/6 s, at half scale.
    EXPECT_NEAR(call.bounds.MidX(), 100.f, 15.f);
    EXPECT_GT(call.bounds.MidY(), 49.f);
    // The fastest particle rises 120 / 6 - 200 / 72, about 17 units, in 1/6 s. At half scale that
    // is under 9 above the emitter's 50, which leaves some room below 65.
    EXPECT_LT(call.bounds.MidY(), 65.f);
    EXPECT_LE(call.bounds.size.width, 10.f) << "a 16 +- 4 particle at half scale";
  }
}

}  // namespace
