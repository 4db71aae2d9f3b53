/*
 * Turns sprite sheet text into named frames and hands them out by name. A load parses the plist,
 * gets the sheet's texture from TextureCache unless the caller gave one, then reads each entry
 * into a frame and registers it. One map owns a reference to each frame; a second remembers which
 * names each sheet brought, which serves both the already-loaded test and removal by sheet.
 * Lookups return borrowed pointers, so a caller that keeps a frame past its removal must retain
 * it.
 */
#include "engine/render/sprite_frame_cache.h"

#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/render/plist.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace eng {
namespace {

constexpr int kPlaceholderSide = 32;

// Keeps the trailing slash so that JoinPath can simply append: "ui/gun.plist" gives "ui/", and a
// bare file name gives an empty folder.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The sheet's picture: from its metadata, else the picture of the same name
// beside the plist.
std::string SheetTextureName(const PlistValue& root, const std::string& sheetKey) {
  const PlistValue* metadata = root.Find("metadata");
  std::string name = metadata ? metadata->StringAt("realTextureFileName") : std::string();
  if (name.empty() && metadata) name = metadata->StringAt("textureFileName");
  // With no name in the metadata, "ui/gun.plist" becomes "gun.png". The folder is dropped here
  // because the callers put it back with JoinPath.
  if (name.empty()) {
    std::string base = sheetKey;
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos) base.resize(dot);
    size_t slash = base.find_last_of('/');
    name = (slash == std::string::npos ? base : base.substr(slash + 1)) + ".png";
  }
  return name;
}

// A name that starts with a slash is taken as it is, whatever the folder.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (name.empty() || name[0] == '/') return name;
  return folder + name;
}

// One frame's dictionary to a frame over `texture`; null when it has no rectangle.
SpriteFrame* ReadFrame(const PlistValue& entry, int format, Texture* texture) {
  Rect rect;
  bool rotated = false;
  Vec2 offset;
  Size original;
  // The format picks the key names: 0 has plain numbers and no rotation, 3 has the texture and
  // sprite keys, and any other number, including the default 2, is read with the `frame` keys.
  if (format == 0) {
    rect = Rect(static_cast<float>(entry.NumberAt("x")), static_cast<float>(entry.NumberAt("y")),
                static_cast<float>(entry.NumberAt("width")), static_cast<float>(entry.NumberAt("height")));
    offset = Vec2(static_cast<float>(entry.NumberAt("offsetX")), static_cast<float>(entry.NumberAt("offsetY")));
    original = Size(static_cast<float>(entry.NumberAt("originalWidth")),
                    static_cast<float>(entry.NumberAt("originalHeight")));
  } else if (format == 3) {
    Size size;
    if (!ParsePlistRect(entry.StringAt("textureRect"), rect)) return nullptr;
    // When `spriteSize` parses it overrides the size in `textureRect`; the origin still comes from
    // `textureRect`.
    if (ParsePlistSize(entry.StringAt("spriteSize"), size)) rect.size = size;
    ParsePlistPoint(entry.StringAt("spriteOffset"), offset);
    ParsePlistSize(entry.StringAt("spriteSourceSize"), original);
    rotated = entry.BoolAt("textureRotated");
  } else {
    if (!ParsePlistRect(entry.StringAt("frame"), rect)) return nullptr;
    rotated = entry.BoolAt("rotated");
    ParsePlistSize(entry.StringAt("sourceSize"), original);
    if (!ParsePlistPoint(entry.StringAt("offset"), offset)) {
      // Derive the offset from where the trimmed part sits in the original.
      Rect colour;
      if (ParsePlistRect(entry.StringAt("sourceColorRect"), colour) && original.width > 0.f) {
        // The offset runs from centre to centre, and y is flipped because the colour rect counts
        // down from the top. An original of 100x80 with colour rect {{10,5},{60,40}} gives x = 10
        // + 30 - 50 = -10 and y = 40 - (5 + 20) = 15.
        offset.x = colour.MinX() + colour.size.width * 0.5f - original.width * 0.5f;
        offset.y = original.height * 0.5f - (colour.MinY() + colour.size.height * 0.5f);
      }
    }
  }
  // Format 0 has no parse result to test, so this is its only check; in the other formats it
  // catches rectangles that parse but have no area.
  if (rect.size.width <= 0.f || rect.size.height <= 0.f) return nullptr;
  return SpriteFrame::Create(texture, rect, rotated, offset, original);
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::Instance() {
  static SpriteFrameCache cache;
  return cache;
}

SpriteFrameCache::~SpriteFrameCache() {
  // Process exit: every frame gives back its reference, and with it its hold
  // on the texture. A texture dies with its last holder, whichever cache
  // goes first, and only tells the live renderers (a list never destroyed).
  RemoveSpriteFrames();
  SafeRelease(m_placeholder);
  m_placeholder = nullptr;
}

bool SpriteFrameCache::AddSpriteFramesWithFile(const std::string& plistPath) {
  return AddSpriteFramesWithFile(plistPath, nullptr);
}

// The path doubles as the sheet key. The loaded test comes before the file is read, so a texture
// passed for a sheet that is already loaded is ignored.
bool SpriteFrameCache::AddSpriteFramesWithFile(const std::string& plistPath, Texture* texture) {
  if (m_sheets.count(plistPath)) return true;
  std::string text = FileUtils::Instance().GetString(plistPath);
  if (text.empty()) {
    ENG_LOG_WARN("render: cannot read sprite sheet %s", plistPath.c_str());
    return false;
  }
  return AddSpriteFramesWithText(text, FolderOf(plistPath), texture, plistPath);
}

// Registers no frames, so the later load parses the plist again. It gains only if it asks
// TextureCache for the same path, so both must build that path in the same way. A plist that does
// not parse is dropped without a warning here; the real load reports it.
void SpriteFrameCache::PrefetchSpriteFramesWithFile(const std::string& plistPath) {
  if (IsSpriteFramesWithFileLoaded(plistPath)) return;
  PlistValue root;
  if (!ParsePlist(FileUtils::Instance().GetString(plistPath), root, nullptr)) return;
  TextureCache::Instance().PrefetchImage(JoinPath(FolderOf(plistPath), SheetTextureName(root, plistPath)));
}

// Does not test whether the key is already loaded. A second call with the same key replaces the
// frames and appends their names again, which removal tolerates because it ignores names that are
// gone.
bool SpriteFrameCache::AddSpriteFramesWithText(const std::string& plistText, const std::string& folder,
                                               Texture* texture, const std::string& sheetKey) {
  PlistValue root;
  std::string error;
  if (!ParsePlist(plistText, root, &error)) {
    ENG_LOG_WARN("render: sprite sheet %s: %s", sheetKey.c_str(), error.c_str());
    return false;
  }
  const PlistValue* frames = root.Find("frames");
  if (!frames || !frames->IsDict()) {
    ENG_LOG_WARN("render: sprite sheet %s has no frames", sheetKey.c_str());
    return false;
  }
  const PlistValue* metadata = root.Find("metadata");
  int format = metadata ? metadata->IntAt("format", 2) : 2;
  if (!texture) {
    std::string name = SheetTextureName(root, sheetKey);
    texture = TextureCache::Instance().AddImage(JoinPath(folder, name));
    if (!texture) {
      ENG_LOG_WARN("render: sprite sheet %s: no texture %s", sheetKey.c_str(), name.c_str());
      return false;
    }
  }
  // The sheet is recorded only after every failing exit, so a failed load can be tried again.
  // Entries without a rectangle are skipped, and the sheet still counts as loaded.
  std::vector<std::string>& names = m_sheets[sheetKey];
  for (size_t i = 0; i < frames->GetDictSize(); ++i) {
    const std::string& name = frames->GetKey(i);
    SpriteFrame* frame = ReadFrame(frames->GetValue(i), format, texture);
    if (!frame) {
      ENG_LOG_WARN("render: sprite sheet %s: frame %s has no rectangle", sheetKey.c_str(), name.c_str());
      continue;
    }
    AddSpriteFrame(frame, name);
    names.push_back(name);
  }
  return true;
}

bool SpriteFrameCache::IsSpriteFramesWithFileLoaded(const std::string& plistPath) const {
  return m_sheets.count(plistPath) != 0;
}

void SpriteFrameCache::AddSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame) return;
  // Retain comes before the old frame's Release, so adding the same frame again under its own name
  // cannot destroy it.
  frame->Retain();  // the cache's reference, released on removal or replacement
  // A frame registered under a second name keeps its first one.
  if (frame->GetName().empty()) frame->SetName(name);
  auto found = m_frames.find(name);
  if (found != m_frames.end()) {
    found->second->Release();
    found->second = frame;
  } else {
    m_frames.emplace(name, frame);
  }
}

SpriteFrame* SpriteFrameCache::AddSpriteFrameWithTexture(const std::string& name, Texture* texture) {
  SpriteFrame* frame = SpriteFrame::CreateWithTexture(texture);
  if (!frame) return nullptr;
  frame->SetName(name);
  AddSpriteFrame(frame, name);
  return frame;
}

SpriteFrame* SpriteFrameCache::GetSpriteFrameByName(const std::string& name) const {
  auto found = m_frames.find(name);
  return found == m_frames.end() ? nullptr : found->second;
}

SpriteFrame* SpriteFrameCache::GetSpriteFrameOrPlaceholder(const std::string& name) {
  if (SpriteFrame* frame = GetSpriteFrameByName(name)) return frame;
  // Every miss counts but a name is listed and logged once: asking for "a", "a" and "b" gives a
  // count of 3 and two names.
  ++m_missCount;
  if (m_missedSet.insert(name).second) {
    m_missedNames.push_back(name);
    ENG_LOG_WARN("render: no sprite frame %s", name.c_str());
  }
  return GetPlaceholderFrame();
}

SpriteFrame* SpriteFrameCache::GetPlaceholderFrame() {
  // Made on first need and kept out of the frame map, so RemoveSpriteFrames leaves it alone and
  // GetSpriteFrameCount does not include it.
  if (!m_placeholder) {
    Image image(kPlaceholderSide, kPlaceholderSide, Color4B(255, 0, 255, 255));
    Texture* texture = Texture::Create(std::move(image));
    texture->SetKey("(placeholder)");
    // The frame retains the autoreleased texture, which then lives as long as the placeholder.
    m_placeholder = SpriteFrame::CreateWithTexture(texture);
    m_placeholder->SetName("(placeholder)");
    m_placeholder->SetPlaceholder(true);
    m_placeholder->Retain();  // released by the destructor
  }
  return m_placeholder;
}

void SpriteFrameCache::RemoveSpriteFrameByName(const std::string& name) {
  auto found = m_frames.find(name);
  if (found == m_frames.end()) return;
  SpriteFrame* frame = found->second;
  // The entry goes before the reference, so the map never holds a pointer to a destroyed frame. A
  // frame that others retain lives on.
  m_frames.erase(found);
  frame->Release();
}

void SpriteFrameCache::RemoveSpriteFramesFromFile(const std::string& plistPath) {
  auto sheet = m_sheets.find(plistPath);
  if (sheet == m_sheets.end()) return;
  for (const std::string& name : sheet->second) RemoveSpriteFrameByName(name);
  // Erased last because the loop walks the names stored in this entry. After that the sheet can be
  // loaded again.
  m_sheets.erase(sheet);
}

void SpriteFrameCache::RemoveSpriteFrames() {
  // The frames move to a local map first, so the cache is already empty while the releases run
  // destructors. The placeholder and the miss records stay.
  auto frames = std::move(m_frames);
  m_frames.clear();
  m_sheets.clear();
  for (auto& entry : frames) entry.second->Release();
}

// Forgetting the names also means that a name missed again is logged again.
void SpriteFrameCache::ResetMissCount() {
  m_missCount = 0;
  m_missedNames.clear();
  m_missedSet.clear();
}

}  // namespace eng
