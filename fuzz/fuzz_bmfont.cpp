// BMFont text files of any content: the parser, the glyph and kerning
// lookups, and a label laid out with the font as the engine loads it (its
// page file, if it names one, reads the same bytes again).

#include <cstdint>
#include <string>

#include "engine/base/ref.h"
#include "engine/draw/bmfont.h"
#include "engine/draw/label_bmfont.h"
#include "engine/render/texture_cache.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceEngineLog();
  fuzz::UseInputAsPackageFiles(fuzz::MakeScratchFolder("bmfont"), {"fonts/fuzz.fnt"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  eng::BMFontData font;
  std::string error;
  if (eng::ParseBMFontText(text, font, &error)) {
    for (uint32_t c = 0; c < 256; ++c) {
      (void)font.FindGlyph(c);
      (void)font.GetKerning(c, 'A');
    }
  }

  fuzz::SetInput(data, size);
  if (eng::LabelBMFont* label = eng::LabelBMFont::Create("Level 12\nAV To 0123 %&", "fonts/fuzz.fnt")) {
    label->SetAdditionalKerning(-3.f);
    label->SetAlignment(eng::TextAlignment::Center);
    label->SetString("WAVE\n\n  x");
  }
  eng::AutoreleasePool::Instance().Drain();
  eng::BMFont::PurgeCache();
  eng::TextureCache::Instance().RemoveAllTextures();
  return 0;
}
