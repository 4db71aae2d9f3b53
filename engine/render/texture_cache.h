#pragma once
// Textures by path, decoded once.
//
// Paths are FileUtils paths: package files ("Rez/ui/Tex001.png") are read
// through the file layer and so pass its read filter (the descrambler);
// absolute paths are device files. The cache holds one reference to every
// texture it keeps.

#include <string>
#include <unordered_map>

#include "engine/render/texture.h"

namespace eng {

class TextureCache {
 public:
  static TextureCache& Instance();

  // The cached texture, or the file read and decoded now. Null (one warning
  // line) when the file is missing or is not a PNG or JPEG.
  Texture* AddImage(const std::string& path);
  // Keeps `texture` under `key` (retained), replacing what was there.
  void AddTexture(const std::string& key, Texture* texture);
  Texture* GetTextureForKey(const std::string& key) const;
  void RemoveTextureForKey(const std::string& key);
  // Drops textures nobody else holds.
  void RemoveUnusedTextures();
  void RemoveAllTextures();
  size_t GetTextureCount() const { return m_textures.size(); }

  ~TextureCache();

 private:
  TextureCache() = default;
  std::unordered_map<std::string, Texture*> m_textures;
};

}  // namespace eng
