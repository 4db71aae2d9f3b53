#pragma once
// Sprite frames by name, loaded from plist sprite sheets.
//
// A sheet is an XML property list: `frames` maps each frame name to its
// rectangle in the texture (`frame`, "{{x,y},{w,h}}"), `offset` "{x,y}",
// `rotated`, `sourceColorRect` and `sourceSize`; `metadata` names the texture
// (`realTextureFileName`, else `textureFileName`), relative to the plist's
// folder. The older keys (x/y/width/height/offsetX/...) and the newer ones
// (textureRect/spriteOffset/spriteSourceSize/textureRotated) are read too.
// Files are read through FileUtils, so package sheets and their textures are
// descrambled.
//
// A name that is not in the cache asked for through GetSpriteFrameOrPlaceholder
// gets a magenta square and counts a miss; each missing name is logged once.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/sprite_frame.h"

namespace eng {

class Texture;

class SpriteFrameCache {
 public:
  static SpriteFrameCache& Instance();

  // Adds every frame of the sheet; frames of the same name are replaced.
  // Loading a sheet that is already loaded does nothing and returns true.
  // False (one warning line) when the plist or its texture cannot be read.
  bool AddSpriteFramesWithFile(const std::string& plistPath);
  // The same with the texture given rather than named by the sheet.
  bool AddSpriteFramesWithFile(const std::string& plistPath, Texture* texture);
  // Parses sheet text already in memory; `folder` resolves the texture name.
  bool AddSpriteFramesWithText(const std::string& plistText, const std::string& folder, Texture* texture,
                               const std::string& sheetKey);
  // Starts decoding the sheet's picture on a worker thread, so that the
  // AddSpriteFramesWithFile that follows waits only for what is left.
  void PrefetchSpriteFramesWithFile(const std::string& plistPath);
  bool IsSpriteFramesWithFileLoaded(const std::string& plistPath) const;

  // The frame is retained; a frame of the same name is replaced.
  void AddSpriteFrame(SpriteFrame* frame, const std::string& name);
  // Registers a frame over the whole texture (delivered pictures) and returns it.
  SpriteFrame* AddSpriteFrameWithTexture(const std::string& name, Texture* texture);

  // The frame, or null when it is not loaded. Counts nothing.
  SpriteFrame* GetSpriteFrameByName(const std::string& name) const;
  // The frame, or the shared placeholder with a miss counted.
  SpriteFrame* GetSpriteFrameOrPlaceholder(const std::string& name);
  SpriteFrame* GetPlaceholderFrame();

  void RemoveSpriteFrameByName(const std::string& name);
  // Removes the frames that sheet added.
  void RemoveSpriteFramesFromFile(const std::string& plistPath);
  void RemoveSpriteFrames();
  size_t GetSpriteFrameCount() const { return m_frames.size(); }

  // Misses since start (or the last reset), and the distinct names missed.
  int GetMissCount() const { return m_missCount; }
  const std::vector<std::string>& GetMissedNames() const { return m_missedNames; }
  void ResetMissCount();

  ~SpriteFrameCache();

 private:
  SpriteFrameCache() = default;

  std::unordered_map<std::string, SpriteFrame*> m_frames;
  std::unordered_map<std::string, std::vector<std::string>> m_sheets;  // plist -> frame names
  SpriteFrame* m_placeholder = nullptr;
  int m_missCount = 0;
  std::vector<std::string> m_missedNames;
  std::unordered_set<std::string> m_missedSet;
};

}  // namespace eng
