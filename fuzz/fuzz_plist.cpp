// Property lists of any content: the tree parser, the geometry strings and
// base64 inside it, and the two readers built on it, the sprite-sheet
// reader (with a texture given) and the particle-file reader (whose
// texture name, if any, reads the same bytes again).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/draw/particle_system.h"
#include "engine/render/image.h"
#include "engine/render/plist.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Room for a property list nested 50,000 deep, past the nesting limit.
  fuzz::DefaultMaxLen(argc, argv, 256 * 1024);
  fuzz::SilenceEngineLog();
  fuzz::UseInputAsPackageFiles(fuzz::MakeScratchFolder("plist"), {"sheets/fuzz.plist"});
  return 0;
}

namespace {

void Walk(const eng::PlistValue& value, int depth) {
  (void)value.AsNumber();
  (void)value.AsBool();
  const std::string text = value.AsString();
  if (value.GetType() == eng::PlistValue::Type::String) {
    eng::Vec2 point;
    eng::Size size;
    eng::Rect rect;
    std::vector<uint8_t> bytes;
    eng::ParsePlistPoint(text, point);
    eng::ParsePlistSize(text, size);
    eng::ParsePlistRect(text, rect);
    eng::DecodeBase64(text, bytes);
  }
  for (size_t i = 0; i < value.GetDictSize(); ++i) (void)value.Find(value.GetKey(i));
  if (depth < 64)
    for (const eng::PlistValue& item : value.GetItems()) Walk(item, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  eng::PlistValue root;
  std::string error;
  if (eng::ParsePlist(text, root, &error)) Walk(root, 0);

  static eng::Texture* texture = [] {
    eng::Texture* t = eng::Texture::Create(eng::Image(64, 64, eng::Color4B(255, 255, 255, 255)));
    t->Retain();  // kept for the process
    return t;
  }();
  eng::SpriteFrameCache& frames = eng::SpriteFrameCache::Instance();
  frames.AddSpriteFramesWithText(text, "sheets/", texture, "sheets/fuzz.plist");
  frames.RemoveSpriteFrames();

  fuzz::SetInput(data, size);
  if (eng::ParticleSystem* particles = eng::ParticleSystem::Create("sheets/fuzz.plist")) {
    particles->Update(1.f / 60.f);
  }
  eng::AutoreleasePool::Instance().Drain();
  eng::TextureCache::Instance().RemoveAllTextures();
  return 0;
}
