#include "engine/render/texture.h"

#include <cstring>

#include "engine/base/log.h"
#include "engine/render/renderer.h"

namespace eng {
namespace {
uint64_t g_nextTextureId = 1;
}

Texture::Texture() : m_id(g_nextTextureId++) {}

Texture::~Texture() { Renderer::NotifyTextureDestroyed(m_id); }

bool Texture::Init(Image image) {
  if (image.Empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) return false;
  m_image = std::move(image);
  return true;
}

Texture* Texture::Create(Image image) { return CreateAutoreleased<Texture>(std::move(image)); }

Texture* Texture::Create(int width, int height, const uint8_t* rgba) {
  if (width <= 0 || height <= 0 || !rgba) return nullptr;
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
  return Create(std::move(image));
}

Texture* Texture::CreateFromEncoded(const uint8_t* data, size_t size) {
  Image image;
  if (!DecodeImage(data, size, image)) {
    ENG_LOG_WARN("render: cannot decode a picture of %zu bytes", size);
    return nullptr;
  }
  return Create(std::move(image));
}

void Texture::UpdatePixels(const uint8_t* rgba) {
  if (!rgba) return;
  std::memcpy(m_image.pixels.data(), rgba, m_image.pixels.size());
  ++m_generation;
}

void Texture::SetImage(Image image) {
  if (image.Empty()) return;
  m_image = std::move(image);
  ++m_generation;
}

}  // namespace eng
