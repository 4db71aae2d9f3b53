// pocket_sfx: synthesises an Ogg Vorbis sound from a recipe.
//
//   pocket_sfx --recipe content/sound/Click.sfx --out DIR/Click.ogg [--stats]
//
// The level is checked on the decoded file, so what the game plays never
// peaks above -1 dBFS even after the encoder's own ripple.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ogg_io.h"
#include "render.h"
#include "sound_recipe.h"
#include "voice.h"

namespace fs = std::filesystem;
using namespace sfx;

namespace {

constexpr float kPeakLimitDb = -1.f;

int Fail(const std::string& message) {
  std::fprintf(stderr, "pocket_sfx: %s\n", message.c_str());
  return 1;
}

float ToDb(float x) { return x > 0.f ? 20.f * std::log10(x) : -200.f; }

// Stream serial from the name: stable across builds, different per file.
int SerialFor(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return static_cast<int>(h & 0x7fffffff);
}

}  // namespace

int main(int argc, char** argv) {
  std::string recipePath, outPath;
  bool stats = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--recipe" && i + 1 < argc) {
      recipePath = argv[++i];
    } else if (a == "--out" && i + 1 < argc) {
      outPath = argv[++i];
    } else if (a == "--stats") {
      stats = true;
    } else {
      return Fail("unknown argument " + a);
    }
  }
  if (recipePath.empty() || outPath.empty()) return Fail("usage: --recipe FILE --out FILE.ogg [--stats]");

  std::ifstream in(recipePath, std::ios::binary);
  if (!in) return Fail("cannot read " + recipePath);
  std::stringstream text;
  text << in.rdbuf();
  SoundRecipe recipe;
  std::string error;
  if (!ParseSoundRecipe(text.str(), recipe, error)) return Fail(recipePath + ": " + error);

  Rendered mix = RenderRecipe(recipe);
  std::string name = fs::path(recipePath).stem().string();
  std::vector<std::pair<std::string, std::string>> comments = {{"TITLE", name}};
  if (recipe.loop) {
    comments.push_back({"LOOPSTART", "0"});
    comments.push_back({"LOOPLENGTH", std::to_string(mix.frames)});
  }

  // Set the level, encode, and measure the decoded peak; lossy coding can
  // overshoot a little, so back off and encode again until it fits.
  float gain = LevelGain(recipe, mix, kPeakLimitDb - 0.3f);
  std::vector<uint8_t> ogg;
  Decoded decoded;
  for (int attempt = 0;; ++attempt) {
    std::vector<float> scaled(mix.samples);
    for (float& s : scaled) s *= gain;
    if (!EncodeVorbis(scaled, mix.channels, kSampleRate, recipe.quality, SerialFor(name), comments, ogg)) {
      return Fail("the Vorbis encoder refused " + name);
    }
    if (!DecodeVorbis(ogg, decoded)) return Fail("cannot decode what was encoded for " + name);
    float peakDb = ToDb(PeakOf(decoded.samples));
    if (peakDb <= kPeakLimitDb - 0.05f) break;
    if (attempt == 5) return Fail(name + " still peaks at " + std::to_string(peakDb) + " dBFS");
    gain *= std::pow(10.f, (kPeakLimitDb - 0.2f - peakDb) / 20.f);
  }

  fs::path tmp = outPath + ".tmp";
  {
    std::error_code ec;
    if (fs::path(outPath).has_parent_path()) fs::create_directories(fs::path(outPath).parent_path(), ec);
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
    if (!out.flush()) return Fail("cannot write " + tmp.string());
  }
  std::error_code ec;
  fs::rename(tmp, outPath, ec);
  if (ec) return Fail("cannot write " + outPath);

  if (stats) {
    size_t frames = decoded.samples.size() / decoded.channels;
    std::printf("%-18s %6.2f s  %d ch  peak %6.2f dBFS  rms %6.2f dBFS  %7zu bytes%s\n", name.c_str(),
                static_cast<double>(frames) / kSampleRate, decoded.channels, ToDb(PeakOf(decoded.samples)),
                ToDb(RmsOf(decoded.samples)), ogg.size(), recipe.loop ? "  loop" : "");
  }
  return 0;
}
