#pragma once
// Textures by path, decoded once.
//
// Paths are FileUtils paths: package files ("Rez/ui/Tex001.png") are read
// through the file layer and so pass its read filter (the descrambler);
// absolute paths are device files. The cache holds one reference to every
// texture it keeps.
//
// A picture is read on the engine thread and decoded on a worker thread: the
// texture is returned at once with its size from the file's header, and its
// pixels arrive in the background (texture.h). Package pictures remember
// their file, so a texture that every renderer has uploaded can let go of
// its pixels and read them again if they are ever needed.

#include <string>
#include <unordered_map>

#include "engine/render/texture.h"

namespace eng {

class TextureCache {
 public:
  static TextureCache& Instance();

  // The cached texture, or the file read now and its decode started. Null
  // (one warning line) when the file is missing or does not start like a
  // PNG or JPEG; a picture whose body turns out to be broken shows
  // transparent pixels (one warning line when they are first needed).
  Texture* AddImage(const std::string& path);
  // AddImage without the texture: starts the decode of a picture that will
  // be needed soon. Nothing happens for a path that is cached.
  void PrefetchImage(const std::string& path);
  // Keeps `texture` under `key` (retained), replacing what was there.
  void AddTexture(const std::string& key, Texture* texture);
  Texture* GetTextureForKey(const std::string& key) const;
  void RemoveTextureForKey(const std::string& key);
  // Drops textures nobody else holds.
  void RemoveUnusedTextures();
  void RemoveAllTextures();
  size_t GetTextureCount() const { return m_textures.size(); }
  // Bytes of pixels the cached textures hold in memory now (figures, tests).
  size_t GetPixelBytesInMemory() const;

  ~TextureCache();

 private:
  TextureCache() = default;
  std::unordered_map<std::string, Texture*> m_textures;
};

}  // namespace eng
