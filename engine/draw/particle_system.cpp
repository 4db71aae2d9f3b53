/*
 * Reads an emitter description from a plist, spawns particles with random variation and draws them
 * as textured quads. Init parses the file and InitWithDictionary fills the settings that
 * EmitParticle later samples. Update emits what is due, ages and moves the live particles, and
 * drops the dead; Draw then combines a particle's offset with its emission point. The position
 * type decides which space that point is stored in, so EmitterWorldPosition and Draw must agree on
 * it. Clearing m_active ends emission but lets particles already alive finish their lives.
 */
#include "engine/draw/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/render/plist.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace eng {
namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  // Keeps the slash so that a file name can be appended directly: "fx/a.plist" gives "fx/", and a
  // bare name gives an empty folder.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// GL blend factor numbers as particle files write them.
BlendFactor FactorFromGl(int value, BlendFactor fallback) {
  switch (value) {
    case 0: return BlendFactor::Zero;
    case 1: return BlendFactor::One;
    case 0x300: return BlendFactor::SrcColor;
    case 0x301: return BlendFactor::OneMinusSrcColor;
    case 0x302: return BlendFactor::SrcAlpha;
    case 0x303: return BlendFactor::OneMinusSrcAlpha;
    case 0x304: return BlendFactor::DstAlpha;
    case 0x305: return BlendFactor::OneMinusDstAlpha;
    case 0x306: return BlendFactor::DstColor;
    case 0x307: return BlendFactor::OneMinusDstColor;
    default: return fallback;
  }
}

// A soft white dot for systems without a picture; made once, kept for the process.
Texture* DefaultParticleTexture() {
  static Texture* texture = nullptr;
  if (!texture) {
    const int side = 32;
    Image image(side, side);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        float dx = (x + 0.5f - side * 0.5f) / (side * 0.5f), dy = (y + 0.5f - side * 0.5f) / (side * 0.5f);
        // Falls from 1 at the centre to 0 at the rim, and clamping leaves the corners clear.
        // Squaring softens it: pixel (16, 16) is 0.044 from the centre, giving about 0.956 squared
        // times 255, or 232.
        float fall = Clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
        image.SetPixel(x, y, Color4B(255, 255, 255, static_cast<uint8_t>(fall * fall * 255.f)));
      }
    }
    texture = Texture::Create(std::move(image));
    texture->SetKey("(particle)");
    texture->Retain();  // kept for the life of the process
  }
  return texture;
}

float F(const PlistValue& d, const char* key, float fallback = 0.f) {
  return static_cast<float>(d.NumberAt(key, fallback));
}

Color4F ReadColor(const PlistValue& d, const std::string& prefix) {
  return Color4F(F(d, (prefix + "Red").c_str()), F(d, (prefix + "Green").c_str()), F(d, (prefix + "Blue").c_str()),
                 F(d, (prefix + "Alpha").c_str()));
}

Color4F ClampColor(Color4F c) {
  return Color4F(Clamp(c.r, 0.f, 1.f), Clamp(c.g, 0.f, 1.f), Clamp(c.b, 0.f, 1.f), Clamp(c.a, 0.f, 1.f));
}

// Upper bound for maxParticles from a file.
constexpr int kMaxParticles = 100000;

}  // namespace

ParticleSystem::ParticleSystem() {
  SetAnchorPoint(Vec2(0.5f, 0.5f));
  SetBlendFunc(BlendFunc::kAdditive);
}

ParticleSystem::~ParticleSystem() { SafeRelease(m_texture); }

ParticleSystem* ParticleSystem::Create(const std::string& plistFile) {
  return CreateAutoreleased<ParticleSystem>(plistFile);
}

ParticleSystem* ParticleSystem::CreateWithTotalParticles(int count) { return CreateAutoreleased<ParticleSystem>(count); }

bool ParticleSystem::Init(int totalParticles) {
  SetTotalParticles(totalParticles);
  return true;
}

bool ParticleSystem::Init(const std::string& plistFile) {
  // Set first, because InitWithDictionary uses it in the texture key and in its warning.
  m_file = plistFile;
  std::string text = FileUtils::Instance().GetString(plistFile);
  if (text.empty()) {
    ENG_LOG_WARN("render: cannot read particle file %s", plistFile.c_str());
    return false;
  }
  PlistValue root;
  std::string error;
  if (!ParsePlist(text, root, &error) || !root.IsDict()) {
    ENG_LOG_WARN("render: particle file %s: %s", plistFile.c_str(), error.empty() ? "not a dictionary" : error.c_str());
    return false;
  }
  return InitWithDictionary(root, FolderOf(plistFile));
}

bool ParticleSystem::InitWithDictionary(const PlistValue& d, const std::string& folder) {
  int total = d.IntAt("maxParticles", 0);
  // A file's count is capped before SetTotalParticles reserves memory for it; a negative count
  // becomes 0 there.
  SetTotalParticles(std::min(total, kMaxParticles));
  // A duration of -1 means the emitter has no end; Update tests for exactly that value.
  m_duration = F(d, "duration", -1.f);
  m_mode = d.IntAt("emitterType", 0) == 1 ? Mode::Radius : Mode::Gravity;
  m_life = F(d, "particleLifespan", 1.f);
  m_lifeVar = F(d, "particleLifespanVariance");
  m_angle = F(d, "angle");
  m_angleVar = F(d, "angleVariance");
  m_speed = F(d, "speed");
  m_speedVar = F(d, "speedVariance");
  m_gravity = Vec2(F(d, "gravityx"), F(d, "gravityy"));
  m_radialAccel = F(d, "radialAcceleration");
  m_radialAccelVar = F(d, "radialAccelVariance");
  m_tangentialAccel = F(d, "tangentialAcceleration");
  m_tangentialAccelVar = F(d, "tangentialAccelVariance");
  m_posVar = Vec2(F(d, "sourcePositionVariancex"), F(d, "sourcePositionVariancey"));
  m_startSize = F(d, "startParticleSize");
  m_startSizeVar = F(d, "startParticleSizeVariance");
  // A finish size of -1, used when the key is absent, makes EmitParticle keep the start size for
  // the whole life.
  m_endSize = F(d, "finishParticleSize", -1.f);
  m_endSizeVar = F(d, "finishParticleSizeVariance");
  m_startColor = ReadColor(d, "startColor");
  m_startColorVar = ReadColor(d, "startColorVariance");
  m_endColor = ReadColor(d, "finishColor");
  m_endColorVar = ReadColor(d, "finishColorVariance");
  m_startSpin = F(d, "rotationStart");
  m_startSpinVar = F(d, "rotationStartVariance");
  m_endSpin = F(d, "rotationEnd");
  m_endSpinVar = F(d, "rotationEndVariance");
  // The radius runs from maxRadius at birth to minRadius at death, so a larger maximum makes
  // particles move inwards.
  m_startRadius = F(d, "maxRadius");
  m_startRadiusVar = F(d, "maxRadiusVariance");
  m_endRadius = F(d, "minRadius");
  m_endRadiusVar = F(d, "minRadiusVariance");
  m_rotatePerSecond = F(d, "rotatePerSecond");
  m_rotatePerSecondVar = F(d, "rotatePerSecondVariance");
  if (d.Find("emissionRate")) {
    m_emissionRate = F(d, "emissionRate");
  } else {
    // Without a rate, the total is spread over one lifetime: 200 particles living 4 seconds give
    // 50 per second, which about keeps the system full.
    m_emissionRate = m_life > 0.f ? static_cast<float>(m_totalParticles) / m_life : 0.f;
  }
  int positionType = d.IntAt("positionType", 0);
  m_positionType = positionType == 1 ? PositionType::Relative : positionType == 2 ? PositionType::Grouped
                                                                                   : PositionType::Free;

  // Files are written for pictures with premultiplied alpha; ours are
  // straight, so a source factor of One means SrcAlpha here.
  BlendFunc blend;
  blend.src = FactorFromGl(d.IntAt("blendFuncSource", 0x302), BlendFactor::SrcAlpha);
  blend.dst = FactorFromGl(d.IntAt("blendFuncDestination", 1), BlendFactor::One);
  // For example, One with OneMinusSrcAlpha becomes SrcAlpha with OneMinusSrcAlpha, ordinary alpha
  // blending.
  if (blend.src == BlendFactor::One) blend.src = BlendFactor::SrcAlpha;
  SetBlendFunc(blend);

  std::string textureName = d.StringAt("textureFileName");
  Texture* texture = nullptr;
  if (!textureName.empty()) {
    std::string path = textureName[0] == '/' ? textureName : folder + textureName;
    if (FileUtils::Instance().IsFileExist(path)) texture = TextureCache::Instance().AddImage(path);
  }
  if (!texture) {
    // A picture inside the file: base64 of gzip-compressed PNG.
    if (const PlistValue* embedded = d.Find("textureImageData")) {
      std::vector<uint8_t> packed;
      if (embedded->GetType() == PlistValue::Type::Data) {
        packed = embedded->AsData();
      } else {
        DecodeBase64(embedded->AsString(), packed);
      }
      std::vector<uint8_t> bytes;
      // If inflating fails, the data is taken as an uncompressed picture, and whatever the attempt
      // left in bytes is overwritten.
      if (!packed.empty() && !InflateBytes(packed.data(), packed.size(), bytes)) bytes = packed;
      Image image;
      if (!bytes.empty() && DecodeImage(bytes.data(), bytes.size(), image)) {
        texture = Texture::Create(std::move(image));
        std::string key = m_file.empty() ? textureName : m_file + "#" + textureName;
        texture->SetKey(key);
        TextureCache::Instance().AddTexture(key, texture);
      }
    }
  }
  if (!texture && !textureName.empty()) {
    ENG_LOG_WARN("render: particle file %s: no texture %s", m_file.c_str(), textureName.c_str());
  }
  // A null texture is accepted: GetTexture then falls back to the soft dot, so the system still
  // draws.
  SetTexture(texture);
  return true;
}

void ParticleSystem::SetTotalParticles(int count) {
  m_totalParticles = std::max(0, count);
  // Shrinking drops particles from the end of the list, which are the newest.
  if (static_cast<int>(m_particles.size()) > m_totalParticles) m_particles.resize(m_totalParticles);
  // Reserving up front keeps push_back in EmitParticle from reallocating while the count stays
  // within the total.
  m_particles.reserve(m_totalParticles);
}

void ParticleSystem::SetTexture(Texture* texture) {
  if (texture == m_texture) return;
  SafeRetain(texture);  // released when replaced and in the destructor
  SafeRelease(m_texture);
  m_texture = texture;
}

Texture* ParticleSystem::GetTexture() const { return m_texture ? m_texture : DefaultParticleTexture(); }

void ParticleSystem::OnEnter() {
  Node::OnEnter();
  ScheduleUpdate();
}

void ParticleSystem::OnExit() {
  UnscheduleUpdate();
  Node::OnExit();
}

void ParticleSystem::StopSystem() {
  m_active = false;
  m_elapsed = m_duration;
  m_emitCounter = 0.f;
}

void ParticleSystem::ResetSystem() {
  m_active = true;
  m_elapsed = 0.f;
  m_emitCounter = 0.f;
  m_particles.clear();
}

float ParticleSystem::Random11() {
  // xorshift32
  uint32_t x = m_random;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  m_random = x;
  // Maps the 32-bit value onto -1..1: 4294967295 / 2147483647.5 is 2, giving 1. A state of 0 would
  // stay 0 through the shifts, so m_random must be nonzero.
  return static_cast<float>(x) / 2147483647.5f - 1.f;
}

Vec2 ParticleSystem::EmitterWorldPosition() const {
  // The result is in world space for Free, in the parent's space for Relative and the node's own
  // origin for Grouped, despite the method's name.
  switch (m_positionType) {
    case PositionType::Free: return GetNodeToWorldTransform().Apply(Vec2());
    case PositionType::Relative: return GetPosition();
    case PositionType::Grouped: return Vec2();
  }
  return Vec2();
}

void ParticleSystem::EmitParticle() {
  Particle p;
  p.timeToLive = std::max(0.f, m_life + m_lifeVar * Random11());
  // An offset from the emission point, kept apart from startPosition. In radius mode
  // UpdateParticle overwrites it.
  p.position = Vec2(m_posVar.x * Random11(), m_posVar.y * Random11());
  Color4F start = ClampColor(Color4F(m_startColor.r + m_startColorVar.r * Random11(),
                                     m_startColor.g + m_startColorVar.g * Random11(),
                                     m_startColor.b + m_startColorVar.b * Random11(),
                                     m_startColor.a + m_startColorVar.a * Random11()));
  Color4F end = ClampColor(Color4F(m_endColor.r + m_endColorVar.r * Random11(), m_endColor.g + m_endColorVar.g * Random11(),
                                   m_endColor.b + m_endColorVar.b * Random11(),
                                   m_endColor.a + m_endColorVar.a * Random11()));
  // A zero lifetime would divide by zero in the rates below; such a particle is dropped in the
  // same Update that emits it.
  float life = p.timeToLive > 0.f ? p.timeToLive : 1.f;
  p.color = start;
  // Rates are per second: red going from 1 to 0 over 2 seconds gives -0.5.
  p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                         (end.a - start.a) / life);
  float startSize = std::max(0.f, m_startSize + m_startSizeVar * Random11());
  p.size = startSize;
  if (m_endSize == -1.f) {
    p.deltaSize = 0.f;
  } else {
    float endSize = std::max(0.f, m_endSize + m_endSizeVar * Random11());
    p.deltaSize = (endSize - startSize) / life;
  }
  float startSpin = m_startSpin + m_startSpinVar * Random11();
  float endSpin = m_endSpin + m_endSpinVar * Random11();
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) / life;
  p.startPosition = EmitterWorldPosition();

  float angle = DegToRad(m_angle + m_angleVar * Random11());
  if (m_mode == Mode::Gravity) {
    float speed = m_speed + m_speedVar * Random11();
    p.direction = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = m_radialAccel + m_radialAccelVar * Random11();
    p.tangentialAccel = m_tangentialAccel + m_tangentialAccelVar * Random11();
  } else {
    float startRadius = m_startRadius + m_startRadiusVar * Random11();
    float endRadius = m_endRadius + m_endRadiusVar * Random11();
    p.radius = startRadius;
    // As with the size, an m_endRadius of exactly -1 holds the radius constant.
    p.deltaRadius = m_endRadius == -1.f ? 0.f : (endRadius - startRadius) / life;
    p.angle = angle;
    // Holds radians per second in spite of its name, matching p.angle.
    p.degreesPerSecond = DegToRad(m_rotatePerSecond + m_rotatePerSecondVar * Random11());
  }
  m_particles.push_back(p);
}

void ParticleSystem::UpdateParticle(Particle& p, float dt) {
  if (m_mode == Mode::Gravity) {
    // Position is measured from the emission point, so a positive radial acceleration pushes away
    // from that point, and a positive tangential one acts a quarter turn counter-clockwise from
    // it.
    Vec2 radial = p.position.Normalized();
    Vec2 tangential(-radial.y, radial.x);
    Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + m_gravity;
    p.direction += accel * dt;
    p.position += p.direction * dt;
  } else {
    p.angle += p.degreesPerSecond * dt;
    p.radius += p.deltaRadius * dt;
    // The minus signs put the particle opposite the angle: angle 0 with radius 50 gives (-50, 0).
    p.position = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
  }
  p.color.r += p.deltaColor.r * dt;
  p.color.g += p.deltaColor.g * dt;
  p.color.b += p.deltaColor.b * dt;
  p.color.a += p.deltaColor.a * dt;
  p.size = std::max(0.f, p.size + p.deltaSize * dt);
  p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::Update(float dt) {
  ENG_ASSERT(dt >= 0.f && "frame delta must not be negative");
  if (m_active && m_emissionRate > 0.f) {
    float interval = 1.f / m_emissionRate;
    // Time spent full is not added, so it cannot cause a burst once places free up.
    if (!IsFull()) m_emitCounter += dt;
    // The remainder carries over to the next frame: at 10 per second, a dt of 0.25 emits two and
    // leaves 0.05.
    while (!IsFull() && m_emitCounter > interval) {
      EmitParticle();
      m_emitCounter -= interval;
    }
    m_elapsed += dt;
    if (m_duration != -1.f && m_duration < m_elapsed) StopSystem();
  }
  // Dead particles are dropped in place, keeping the order of the rest so
  // that drawing order stays stable.
  size_t kept = 0;
  for (size_t i = 0; i < m_particles.size(); ++i) {
    Particle& p = m_particles[i];
    // Runs for particles emitted above as well, so a new one ages by the full dt at once.
    p.timeToLive -= dt;
    if (p.timeToLive <= 0.f) continue;
    UpdateParticle(p, dt);
    // kept never passes i, so an unread particle is not overwritten: if A is dead in A, B, C, then
    // B moves to slot 0 and C to slot 1.
    if (kept != i) m_particles[kept] = p;
    ++kept;
  }
  m_particles.resize(kept);
  if (!m_active && m_particles.empty() && m_autoRemoveOnFinish && GetParent()) {
    // This may release the last reference to the node, so no member may be touched after it.
    RemoveFromParent(true);
  }
}

void ParticleSystem::Draw(Renderer& renderer, const DrawContext& context) {
  if (m_particles.empty()) return;
  const Texture* texture = GetTexture();
  QuadDraw quad;
  quad.texture = texture;
  quad.source = Rect(0.f, 0.f, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
  quad.blend = GetBlendFunc();
  quad.name = &m_file;
  const Affine& w = context.world;
  Vec2 emitterNow = m_positionType == PositionType::Relative ? GetPosition() : Vec2();
  // The inverse brings stored world points back to node space. Leaving its own motion aside, a
  // particle born at x = 100 stays there after an unrotated, unscaled node moves to 130: its local
  // x is -30, and w maps that back to 100.
  Affine worldToNode = m_positionType == PositionType::Free ? w.Inverted() : Affine::Identity();
  for (const Particle& p : m_particles) {
    if (p.size <= 0.f) continue;
    // Where the particle's centre is in node space.
    Vec2 local = p.position;
    if (m_positionType == PositionType::Free) {
      local = worldToNode.Apply(p.startPosition) + p.position;
    } else if (m_positionType == PositionType::Relative) {
      local = p.position + (p.startPosition - emitterNow);
    }
    Vec2 centre = w.Apply(local);
    // Keeps the node's rotation and scale but moves the origin to the particle's centre, so the
    // quad turns and scales about its own middle.
    Affine placed{w.a, w.b, w.c, w.d, centre.x, centre.y};
    if (p.rotation != 0.f) placed = placed * Affine::Rotation(-DegToRad(p.rotation));
    quad.world = placed;
    quad.local = Rect(-p.size * 0.5f, -p.size * 0.5f, p.size, p.size);
    Color4B tint(static_cast<uint8_t>(Clamp(p.color.r, 0.f, 1.f) * 255.f + 0.5f),
                 static_cast<uint8_t>(Clamp(p.color.g, 0.f, 1.f) * 255.f + 0.5f),
                 static_cast<uint8_t>(Clamp(p.color.b, 0.f, 1.f) * 255.f + 0.5f),
                 static_cast<uint8_t>(Clamp(p.color.a, 0.f, 1.f) * 255.f + 0.5f));
    // The bytes are multiplied as int and the division truncates, so 128 * 128 / 255 gives 64.
    quad.color = Color4B(static_cast<uint8_t>(tint.r * context.color.r / 255),
                         static_cast<uint8_t>(tint.g * context.color.g / 255),
                         static_cast<uint8_t>(tint.b * context.color.b / 255),
                         static_cast<uint8_t>(tint.a * context.color.a / 255));
    renderer.DrawQuad(quad);
  }
}

}  // namespace eng
