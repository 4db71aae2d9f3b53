#pragma once
// Textures by path, decoded once.
//
// Paths are FileUtils paths: package files ("Rez/ui/Tex001.png") are read
// through the file layer and so pass its read filter (the descrambler);
// absolute paths are device files. The cache holds one reference to every
// texture it keeps.

#include <future>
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
  // Reads the file now and decodes it on a worker thread, so that a later
  // AddImage of the same path only waits for what is left of the decode.
  // (In the browser build, which has no threads, AddImage decodes it.)
  // Nothing happens for a path that is cached or already on its way.
  void PrefetchImage(const std::string& path);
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
  // Decodes under way; each worker owns its bytes and touches nothing else.
  std::unordered_map<std::string, std::future<std::pair<bool, Image>>> m_pending;
};

}  // namespace eng
