/*
 * Keeps a picture's size fixed while its pixels arrive, leave and come back. Pixels start in
 * memory or in a future; GetImage is the gate that collects the decode, or reads the source file
 * again after a release. ReleasePixels drops them only when a source path is known and no pin is
 * held. Replacing the pixels clears that path and raises the generation.
 */
#include "engine/render/texture.h"

#include <cstring>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/render/renderer.h"

namespace eng {
namespace {
// Ids are not reused, so an upload keyed by a dead texture's id cannot match a new texture. The
// plain increment relies on the engine-thread rule.
uint64_t g_nextTextureId = 1;

bool FitsSize(const Image& image, int width, int height) {
  return image.width == width && image.height == height &&
         image.pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

}  // namespace

Texture::Texture() : m_id(g_nextTextureId++) {}

Texture::~Texture() {
  // A decode still under way finishes before its future goes (std::async).
  Renderer::NotifyTextureDestroyed(m_id);
}

bool Texture::Init(Image image) {
  if (image.Empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) return false;
  m_width = image.width;
  m_height = image.height;
  m_image = std::move(image);
  return true;
}

bool Texture::InitDecoding(int width, int height, std::future<Image> decode) {
  if (width <= 0 || height <= 0 || !decode.valid()) return false;
  m_width = width;
  m_height = height;
  m_decode = std::move(decode);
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

Texture* Texture::CreateDecoding(int width, int height, std::future<Image> decode) {
  Texture* texture = new Texture();
  if (!texture->InitDecoding(width, height, std::move(decode))) {
    // The reference from `new` is given back at once; only a texture that succeeds goes to the
    // autorelease pool.
    texture->Release();
    return nullptr;
  }
  texture->Autorelease();
  return texture;
}

void Texture::TakeDecoded() const {
  if (!m_decode.valid()) return;
  // get() leaves the future invalid, so this runs once per decode and the valid() tests elsewhere
  // turn false. A deferred decode runs right here.
  Image decoded = m_decode.get();
  if (FitsSize(decoded, m_width, m_height)) {
    m_image = std::move(decoded);
  } else {
    ENG_LOG_WARN("render: cannot decode %s", m_key.c_str());
    m_image = Image(m_width, m_height);
  }
}

const Image& Texture::GetImage() const {
  // The decode must be taken first: until then the pixels are empty and would look released,
  // causing a needless file read.
  if (m_decode.valid()) TakeDecoded();
  if (m_image.pixels.empty() && m_width > 0 && !m_sourcePath.empty()) {
    // Released after upload and wanted again: the package still has it.
    ++m_reloads;
    Bytes bytes = FileUtils::Instance().GetData(m_sourcePath);
    Image image;
    if (!bytes.empty() && DecodeImage(bytes.data(), bytes.size(), image) && FitsSize(image, m_width, m_height)) {
      m_image = std::move(image);
    } else {
      ENG_LOG_WARN("render: cannot read %s again", m_sourcePath.c_str());
      m_image = Image(m_width, m_height);
    }
  }
  return m_image;
}

bool Texture::HasPixels() const { return m_decode.valid() || !m_image.pixels.empty(); }

bool Texture::IsDecoded() const {
  // A zero wait only polls. A deferred decode reports neither ready nor running, so it counts as
  // not decoded until its pixels are taken.
  return !m_decode.valid() || m_decode.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool Texture::ReleasePixels() const {
  if (m_sourcePath.empty()) return false;
  if (m_pins > 0) {
    m_releaseWanted = true;
    return false;
  }
  // A future left valid would still count as having pixels, so it is collected before the drop.
  if (m_decode.valid()) TakeDecoded();
  m_image = Image{};
  m_releaseWanted = false;
  return true;
}

void Texture::UnpinPixels() const {
  // An unpin without a pin is ignored. With two pins and a release asked meanwhile, the first
  // unpin does nothing and the second drops the pixels.
  if (m_pins == 0 || --m_pins > 0) return;
  if (m_releaseWanted) ReleasePixels();
}

void Texture::UpdatePixels(const uint8_t* rgba) {
  if (!rgba) return;
  // Fills the buffer to full size, since the copy takes its length from it, and collects a pending
  // decode that would otherwise overwrite the new pixels later.
  GetImage();
  std::memcpy(m_image.pixels.data(), rgba, m_image.pixels.size());
  // The pixels are ours now, not the package file's.
  m_sourcePath.clear();
  ++m_generation;
}

void Texture::SetImage(Image image) {
  if (image.Empty()) return;
  // Without this, the old decode would replace the new picture at the next GetImage.
  if (m_decode.valid()) TakeDecoded();
  m_width = image.width;
  m_height = image.height;
  m_image = std::move(image);
  m_sourcePath.clear();
  ++m_generation;
}

}  // namespace eng
