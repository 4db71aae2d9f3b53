#include "engine/render/texture_cache.h"

#include <future>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"

namespace eng {

TextureCache& TextureCache::Instance() {
  static TextureCache cache;
  return cache;
}

TextureCache::~TextureCache() {
  // Process exit: the cache gives back its reference to every texture; those
  // that sprite frames still hold die with the frames.
  RemoveAllTextures();
}

Texture* TextureCache::AddImage(const std::string& path) {
  if (path.empty()) return nullptr;
  auto found = m_textures.find(path);
  if (found != m_textures.end()) return found->second;
  // The file layer is the engine thread's; only the decode moves.
  Bytes bytes = FileUtils::Instance().GetData(path);
  if (bytes.empty()) {
    ENG_LOG_WARN("render: no picture at %s", path.c_str());
    return nullptr;
  }
  int width = 0, height = 0;
  if (!ReadImageSize(bytes.data(), bytes.size(), width, height)) {
    ENG_LOG_WARN("render: cannot decode %s", path.c_str());
    return nullptr;
  }
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // The browser build has one thread: the decode runs when the pixels are
  // first needed.
  constexpr std::launch kDecode = std::launch::deferred;
#else
  constexpr std::launch kDecode = std::launch::async;
#endif
  // The worker owns its bytes and touches nothing else.
  std::future<Image> decode = std::async(kDecode, [bytes = std::move(bytes)]() {
    Image image;
    DecodeImage(bytes.data(), bytes.size(), image);
    return image;
  });
  Texture* texture = Texture::CreateDecoding(width, height, std::move(decode));
  if (!texture) return nullptr;
  texture->SetKey(path);
  texture->SetSourcePath(path);
  texture->Retain();  // the cache's reference, released by RemoveTextureForKey and the purges
  m_textures.emplace(path, texture);
  return texture;
}

void TextureCache::PrefetchImage(const std::string& path) { AddImage(path); }

void TextureCache::AddTexture(const std::string& key, Texture* texture) {
  if (!texture) return;
  texture->Retain();  // the cache's reference
  auto found = m_textures.find(key);
  if (found != m_textures.end()) {
    found->second->Release();
    found->second = texture;
  } else {
    m_textures.emplace(key, texture);
  }
  if (texture->GetKey().empty()) texture->SetKey(key);
}

Texture* TextureCache::GetTextureForKey(const std::string& key) const {
  auto found = m_textures.find(key);
  return found == m_textures.end() ? nullptr : found->second;
}

void TextureCache::RemoveTextureForKey(const std::string& key) {
  auto found = m_textures.find(key);
  if (found == m_textures.end()) return;
  Texture* texture = found->second;
  m_textures.erase(found);
  texture->Release();
}

void TextureCache::RemoveUnusedTextures() {
  for (auto it = m_textures.begin(); it != m_textures.end();) {
    if (it->second->GetReferenceCount() == 1) {
      Texture* texture = it->second;
      it = m_textures.erase(it);
      texture->Release();
    } else {
      ++it;
    }
  }
}

void TextureCache::RemoveAllTextures() {
  auto textures = std::move(m_textures);
  m_textures.clear();
  for (auto& entry : textures) entry.second->Release();
}

size_t TextureCache::GetPixelBytesInMemory() const {
  size_t bytes = 0;
  for (const auto& entry : m_textures) {
    if (entry.second->HasPixels()) bytes += static_cast<size_t>(entry.second->GetWidth()) * entry.second->GetHeight() * 4;
  }
  return bytes;
}

}  // namespace eng
