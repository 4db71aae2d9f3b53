#pragma once
// A particle emitter loaded from a particle plist, or set up in code.
//
// Gravity mode (emitterType 0): each particle leaves the emitter at `angle`
// (degrees, counter-clockwise from +x) and `speed`, accelerated by gravity
// and by radial and tangential accelerations. Radius mode (emitterType 1)
// spins particles around the emitter from a start to an end radius. Sizes,
// colours and spins go linearly from their start to their end values over
// each particle's life. Every value has a variance: the particle's value is
// value + variance * r with r uniform in -1..1.
//
// The emitter sits at the node's origin (the file's sourcePosition is not
// used: the node's position places it). Particles are born at
// `emissionRate` per second (the file's maxParticles / particleLifespan
// unless it gives emissionRate) while active, at most GetTotalParticles()
// alive. Duration -1 emits until stopped. Free particles stay where they
// were born when the emitter moves; grouped ones move with it.
//
// Runs on the node's per-frame update while in the running scene; Update(dt)
// may also be called directly. Random numbers come from the system's own
// generator, so the same seed and the same dt sequence give the same
// particles.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/node.h"

namespace eng {

class PlistValue;
class Texture;

class ParticleSystem : public Node {
 public:
  enum class PositionType { Free, Relative, Grouped };
  enum class Mode { Gravity, Radius };

  struct Particle {
    Vec2 position;    // from where it was born (see PositionType)
    Vec2 startPosition;
    Color4F color;
    Color4F deltaColor;
    float size = 0.f;
    float deltaSize = 0.f;
    float rotation = 0.f;  // degrees, clockwise
    float deltaRotation = 0.f;
    float timeToLive = 0.f;
    // Gravity mode
    Vec2 direction;
    float radialAccel = 0.f;
    float tangentialAccel = 0.f;
    // Radius mode
    float angle = 0.f;  // radians
    float degreesPerSecond = 0.f;
    float radius = 0.f;
    float deltaRadius = 0.f;
  };

  // Null (one warning line) when the file cannot be read or parsed.
  static ParticleSystem* Create(const std::string& plistFile);
  // An emitter to be configured in code; gravity mode, no texture (a soft dot).
  static ParticleSystem* CreateWithTotalParticles(int count);

  // --- life ---------------------------------------------------------------
  // Stops emitting; living particles run out their lives.
  void StopSystem();
  // Removes every particle and starts emitting again from the beginning.
  void ResetSystem();
  bool IsActive() const { return m_active; }
  bool IsFull() const { return static_cast<int>(m_particles.size()) >= m_totalParticles; }
  int GetParticleCount() const { return static_cast<int>(m_particles.size()); }
  const std::vector<Particle>& GetParticles() const { return m_particles; }
  // Removes the node from its parent once stopped and empty.
  void SetAutoRemoveOnFinish(bool on) { m_autoRemoveOnFinish = on; }
  void SetRandomSeed(uint32_t seed) { m_random = seed ? seed : 1u; }

  void Update(float dt) override;
  void OnEnter() override;
  void OnExit() override;

  // --- configuration ----------------------------------------------------
  void SetTotalParticles(int count);
  int GetTotalParticles() const { return m_totalParticles; }
  void SetDuration(float seconds) { m_duration = seconds; }
  float GetDuration() const { return m_duration; }
  void SetEmissionRate(float perSecond) { m_emissionRate = perSecond; }
  float GetEmissionRate() const { return m_emissionRate; }
  void SetMode(Mode mode) { m_mode = mode; }
  Mode GetMode() const { return m_mode; }
  void SetPositionType(PositionType type) { m_positionType = type; }
  PositionType GetPositionType() const { return m_positionType; }
  void SetLife(float life, float variance = 0.f) { m_life = life; m_lifeVar = variance; }
  float GetLife() const { return m_life; }
  float GetLifeVar() const { return m_lifeVar; }
  void SetAngle(float degrees, float variance = 0.f) { m_angle = degrees; m_angleVar = variance; }
  float GetAngle() const { return m_angle; }
  float GetAngleVar() const { return m_angleVar; }
  void SetSpeed(float speed, float variance = 0.f) { m_speed = speed; m_speedVar = variance; }
  float GetSpeed() const { return m_speed; }
  float GetSpeedVar() const { return m_speedVar; }
  void SetGravity(Vec2 gravity) { m_gravity = gravity; }
  Vec2 GetGravity() const { return m_gravity; }
  void SetRadialAccel(float accel, float variance = 0.f) { m_radialAccel = accel; m_radialAccelVar = variance; }
  void SetTangentialAccel(float accel, float variance = 0.f) {
    m_tangentialAccel = accel;
    m_tangentialAccelVar = variance;
  }
  void SetPosVar(Vec2 variance) { m_posVar = variance; }
  Vec2 GetPosVar() const { return m_posVar; }
  // An end size of -1 keeps the start size.
  void SetStartSize(float size, float variance = 0.f) { m_startSize = size; m_startSizeVar = variance; }
  void SetEndSize(float size, float variance = 0.f) { m_endSize = size; m_endSizeVar = variance; }
  float GetStartSize() const { return m_startSize; }
  float GetStartSizeVar() const { return m_startSizeVar; }
  float GetEndSize() const { return m_endSize; }
  float GetEndSizeVar() const { return m_endSizeVar; }
  void SetStartColor(Color4F color, Color4F variance = Color4F(0, 0, 0, 0)) {
    m_startColor = color;
    m_startColorVar = variance;
  }
  void SetEndColor(Color4F color, Color4F variance = Color4F(0, 0, 0, 0)) {
    m_endColor = color;
    m_endColorVar = variance;
  }
  Color4F GetStartColor() const { return m_startColor; }
  Color4F GetStartColorVar() const { return m_startColorVar; }
  Color4F GetEndColor() const { return m_endColor; }
  Color4F GetEndColorVar() const { return m_endColorVar; }
  void SetStartSpin(float degrees, float variance = 0.f) { m_startSpin = degrees; m_startSpinVar = variance; }
  void SetEndSpin(float degrees, float variance = 0.f) { m_endSpin = degrees; m_endSpinVar = variance; }
  // Radius mode.
  void SetStartRadius(float radius, float variance = 0.f) { m_startRadius = radius; m_startRadiusVar = variance; }
  void SetEndRadius(float radius, float variance = 0.f) { m_endRadius = radius; m_endRadiusVar = variance; }
  void SetRotatePerSecond(float degrees, float variance = 0.f) {
    m_rotatePerSecond = degrees;
    m_rotatePerSecondVar = variance;
  }

  // Retained. Null draws the built-in soft dot.
  void SetTexture(Texture* texture);
  Texture* GetTexture() const;
  const std::string& GetFile() const { return m_file; }

  const char* GetTypeName() const override { return "ParticleSystem"; }
  std::string GetDescription() const override { return m_file; }
  void Draw(Renderer& renderer, const DrawContext& context) override;

  ParticleSystem();
  using Node::Init;
  bool Init(const std::string& plistFile);
  bool Init(int totalParticles);
  // Reads a particle dictionary; `folder` resolves its texture file name.
  bool InitWithDictionary(const PlistValue& dictionary, const std::string& folder);

 protected:
  ~ParticleSystem() override;

 private:
  float Random11();
  void EmitParticle();
  void UpdateParticle(Particle& particle, float dt);
  Vec2 EmitterWorldPosition() const;

  std::vector<Particle> m_particles;
  std::string m_file;
  Texture* m_texture = nullptr;
  uint32_t m_random = 0x2545F491u;
  bool m_active = true;
  bool m_autoRemoveOnFinish = false;
  float m_elapsed = 0.f;
  float m_emitCounter = 0.f;

  int m_totalParticles = 0;
  float m_duration = -1.f;
  float m_emissionRate = 0.f;
  Mode m_mode = Mode::Gravity;
  PositionType m_positionType = PositionType::Free;
  float m_life = 1.f, m_lifeVar = 0.f;
  float m_angle = 90.f, m_angleVar = 0.f;
  float m_speed = 0.f, m_speedVar = 0.f;
  Vec2 m_gravity;
  float m_radialAccel = 0.f, m_radialAccelVar = 0.f;
  float m_tangentialAccel = 0.f, m_tangentialAccelVar = 0.f;
  Vec2 m_posVar;
  float m_startSize = 16.f, m_startSizeVar = 0.f;
  float m_endSize = -1.f, m_endSizeVar = 0.f;
  Color4F m_startColor{1, 1, 1, 1}, m_startColorVar{0, 0, 0, 0};
  Color4F m_endColor{1, 1, 1, 0}, m_endColorVar{0, 0, 0, 0};
  float m_startSpin = 0.f, m_startSpinVar = 0.f;
  float m_endSpin = 0.f, m_endSpinVar = 0.f;
  float m_startRadius = 0.f, m_startRadiusVar = 0.f;
  float m_endRadius = -1.f, m_endRadiusVar = 0.f;
  float m_rotatePerSecond = 0.f, m_rotatePerSecondVar = 0.f;
};

}  // namespace eng
