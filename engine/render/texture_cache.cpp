#include "engine/render/texture_cache.h"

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
  m_pending.clear();
  RemoveAllTextures();
}

Texture* TextureCache::AddImage(const std::string& path) {
  if (path.empty()) return nullptr;
  auto found = m_textures.find(path);
  if (found != m_textures.end()) return found->second;
  Image image;
  auto pending = m_pending.find(path);
  if (pending != m_pending.end()) {
    std::pair<bool, Image> decoded = pending->second.get();
    m_pending.erase(pending);
    if (!decoded.first) {
      ENG_LOG_WARN("render: cannot decode %s", path.c_str());
      return nullptr;
    }
    image = std::move(decoded.second);
  } else {
    Bytes bytes = FileUtils::Instance().GetData(path);
    if (bytes.empty()) {
      ENG_LOG_WARN("render: no picture at %s", path.c_str());
      return nullptr;
    }
    if (!DecodeImage(bytes.data(), bytes.size(), image)) {
      ENG_LOG_WARN("render: cannot decode %s", path.c_str());
      return nullptr;
    }
  }
  Texture* texture = Texture::Create(std::move(image));
  if (!texture) return nullptr;
  texture->SetKey(path);
  texture->Retain();  // the cache's reference, released by RemoveTextureForKey and the purges
  m_textures.emplace(path, texture);
  return texture;
}

void TextureCache::PrefetchImage(const std::string& path) {
  if (path.empty() || m_textures.count(path) || m_pending.count(path)) return;
  // The file layer is the engine thread's; only the decode moves.
  Bytes bytes = FileUtils::Instance().GetData(path);
  if (bytes.empty()) return;
  m_pending.emplace(path, std::async(std::launch::async, [bytes = std::move(bytes)]() {
                      std::pair<bool, Image> decoded;
                      decoded.first = DecodeImage(bytes.data(), bytes.size(), decoded.second);
                      return decoded;
                    }));
}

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

}  // namespace eng
