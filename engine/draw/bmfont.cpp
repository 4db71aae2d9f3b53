/*
 * Turns a text font description into metrics, glyphs and kerning pairs, and ties them to page
 * textures in a shared, cached font. Load looks in the cache by path, reads and parses the text,
 * then fetches the page images from the font's own folder and builds the font, which retains them
 * until it is destroyed. Parsing goes line by line, choosing by the first word and reading the
 * rest as key=value pairs. A description that fails to parse yields no font, while a missing page
 * leaves only a null slot.
 */
#include "engine/draw/bmfont.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace eng {
namespace {

// key=value pairs of one line; values may be quoted.
std::unordered_map<std::string, std::string> ReadPairs(const std::string& line, size_t from) {
  // Returns the pairs found from offset `from` on; when a key occurs twice, the last value wins.
  std::unordered_map<std::string, std::string> pairs;
  size_t i = from;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t keyStart = i;
    while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
    std::string key = line.substr(keyStart, i - keyStart);
    if (i >= line.size() || line[i] != '=') {
      // A bare word without '=' is kept as a key with an empty value, which Number and Integer
      // then read as their fallback.
      if (!key.empty()) pairs[key] = "";
      continue;
    }
    ++i;  // '='
    std::string value;
    if (i < line.size() && line[i] == '"') {
      // Quotes let a value hold spaces, as in file="my font.png". If the closing quote is missing,
      // the value runs to the end of the line, and `i` then lands past the end, which finishes the
      // outer loop.
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) close = line.size();
      value = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      size_t valueStart = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      value = line.substr(valueStart, i - valueStart);
    }
    pairs[key] = value;
  }
  return pairs;
}

// A metric; a value that is not a finite number reads as `fallback`.
float Number(const std::unordered_map<std::string, std::string>& pairs, const char* key, float fallback = 0.f) {
  auto found = pairs.find(key);
  if (found == pairs.end() || found->second.empty()) return fallback;
  const float value = std::strtof(found->second.c_str(), nullptr);
  // strtof accepts "inf" and "nan" and returns infinity on overflow; none of these may reach the
  // layout metrics.
  return std::isfinite(value) ? value : fallback;
}

// A whole number (ids, pages), clamped to the int range.
int Integer(const std::unordered_map<std::string, std::string>& pairs, const char* key, int fallback = 0) {
  auto found = pairs.find(key);
  if (found == pairs.end() || found->second.empty()) return fallback;
  // strtoll stops at its own limits on overflow and the clamp narrows that to int, so
  // "99999999999" becomes INT_MAX instead of wrapping to some valid-looking id.
  const long long value = std::strtoll(found->second.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  // The slash is kept so that a file name can be appended directly: "fonts/a.fnt" gives "fonts/",
  // and a path without a folder gives an empty string.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Never destroyed: fonts hold textures, and nothing may be released during
// the process's static destruction.
std::unordered_map<std::string, std::shared_ptr<BMFont>>& FontCache() {
  static auto* cache = new std::unordered_map<std::string, std::shared_ptr<BMFont>>();
  return *cache;
}

// Page ids beyond this are refused (a corrupt file must not allocate wildly).
constexpr int kMaxPages = 64;

}  // namespace

const BMFontGlyph* BMFontData::FindGlyph(uint32_t id) const {
  auto found = glyphs.find(id);
  // The pointer refers into the map, so it is good only as long as this data and its glyph entry
  // exist.
  return found == glyphs.end() ? nullptr : &found->second;
}

float BMFontData::GetKerning(uint32_t first, uint32_t second) const {
  if (kernings.empty()) return 0.f;
  // Must pack the pair exactly as ParseBMFontText does: 65 and 86 give 65 * 2^32 + 86. Order
  // matters, so (86, 65) is a different pair.
  auto found = kernings.find((static_cast<uint64_t>(first) << 32) | second);
  return found == kernings.end() ? 0.f : found->second;
}

bool ParseBMFontText(const std::string& text, BMFontData& out, std::string* error) {
  // Old contents are dropped first. After a failure `out` holds whatever was read up to the bad
  // line, so callers must go by the result.
  out = BMFontData{};
  std::istringstream stream(text);
  std::string line;
  int lineNumber = 0;
  bool sawCommon = false;
  while (std::getline(stream, line)) {
    ++lineNumber;
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    size_t end = line.find_first_of(" \t\r", start);
    std::string tag = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t rest = end == std::string::npos ? line.size() : end;
    if (tag == "info") {
      out.face = ReadPairs(line, rest)["face"];
    } else if (tag == "common") {
      auto pairs = ReadPairs(line, rest);
      out.lineHeight = Number(pairs, "lineHeight");
      out.base = Number(pairs, "base");
      sawCommon = true;
    } else if (tag == "page") {
      auto pairs = ReadPairs(line, rest);
      // The fallback of -1 makes a page line without an id fail the range check instead of passing
      // as page 0.
      int id = Integer(pairs, "id", -1);
      if (id < 0 || id >= kMaxPages) {
        if (error) *error = "line " + std::to_string(lineNumber) + ": bad page id";
        return false;
      }
      // Pages may come in any order. Ids 0 and 2 alone give three slots, with an empty name in
      // slot 1.
      if (out.pageFiles.size() <= static_cast<size_t>(id)) out.pageFiles.resize(id + 1);
      out.pageFiles[id] = pairs["file"];
    } else if (tag == "char") {
      auto pairs = ReadPairs(line, rest);
      if (!pairs.count("id")) {
        if (error) *error = "line " + std::to_string(lineNumber) + ": char without id";
        return false;
      }
      BMFontGlyph glyph;
      glyph.id = static_cast<uint32_t>(std::strtoul(pairs["id"].c_str(), nullptr, 10));
      glyph.rect = Rect(Number(pairs, "x"), Number(pairs, "y"), Number(pairs, "width"), Number(pairs, "height"));
      glyph.xOffset = Number(pairs, "xoffset");
      glyph.yOffset = Number(pairs, "yoffset");
      glyph.xAdvance = Number(pairs, "xadvance");
      // The page is not checked against the page lines, which may come later in the text; GetPage
      // does the range check when the glyph is used.
      glyph.page = Integer(pairs, "page");
      // Only the size is refused when negative; offsets and advance may be below zero.
      if (glyph.rect.size.width < 0.f || glyph.rect.size.height < 0.f) {
        if (error) *error = "line " + std::to_string(lineNumber) + ": negative glyph size";
        return false;
      }
      out.glyphs[glyph.id] = glyph;
    } else if (tag == "kerning") {
      auto pairs = ReadPairs(line, rest);
      uint64_t first = std::strtoul(pairs["first"].c_str(), nullptr, 10);
      uint64_t second = std::strtoul(pairs["second"].c_str(), nullptr, 10);
      // strtoul can return more than 32 bits where long is 64 bits wide. The mask keeps the second
      // id out of the first one's half of the key.
      out.kernings[(first << 32) | (second & 0xffffffffu)] = Number(pairs, "amount");
    }
    // "chars" and "kernings" count lines, and unknown tags, are ignored.
  }
  if (!sawCommon) {
    if (error) *error = "no common line";
    return false;
  }
  if (out.lineHeight <= 0.f) {
    if (error) *error = "lineHeight must be positive";
    return false;
  }
  return true;
}

std::shared_ptr<BMFont> BMFont::Load(const std::string& path) {
  auto& cache = FontCache();
  auto found = cache.find(path);
  // The key is the path as given, so two spellings of one file load two fonts. Failures are not
  // cached: each later call reads the file and warns again.
  if (found != cache.end()) return found->second;
  std::string text = FileUtils::Instance().GetString(path);
  if (text.empty()) {
    ENG_LOG_WARN("render: cannot read font %s", path.c_str());
    return nullptr;
  }
  BMFontData data;
  std::string error;
  if (!ParseBMFontText(text, data, &error)) {
    ENG_LOG_WARN("render: font %s: %s", path.c_str(), error.c_str());
    return nullptr;
  }
  std::vector<Texture*> pages;
  std::string folder = FolderOf(path);
  for (const std::string& file : data.pageFiles) {
    Texture* page = file.empty() ? nullptr : TextureCache::Instance().AddImage(folder + file);
    if (!page && !file.empty()) ENG_LOG_WARN("render: font %s: no page %s", path.c_str(), file.c_str());
    // Null pages are pushed as well, because the position in this list is the page id that glyphs
    // refer to.
    pages.push_back(page);
  }
  auto font = std::make_shared<BMFont>(path, std::move(data), std::move(pages));
  cache.emplace(path, font);
  return font;
}

// Only the cache's own references go. A Load after this builds a second font even while the first
// is still in use.
void BMFont::PurgeCache() { FontCache().clear(); }

BMFont::BMFont(std::string path, BMFontData data, std::vector<Texture*> pages)
    : m_path(std::move(path)), m_data(std::move(data)), m_pages(std::move(pages)) {
  // Loops over the member, since the parameter has already been moved from.
  for (Texture* page : m_pages) SafeRetain(page);  // released in the destructor
}

BMFont::~BMFont() {
  for (Texture* page : m_pages) SafeRelease(page);
}

Texture* BMFont::GetPage(int id) const {
  // Callers get null both for an id out of range and for a page that did not load, so one test
  // covers both.
  if (id < 0 || static_cast<size_t>(id) >= m_pages.size()) return nullptr;
  return m_pages[id];
}

}  // namespace eng
