#pragma once
// A picture in memory, ready for any renderer to draw.
//
// Pixels are RGBA with straight alpha, rows from the top, and stay in memory
// for the texture's life: each renderer uploads them on first use and again
// after UpdatePixels (the generation changes). Size is in pixels; the
// scene draws one texture pixel per scene pixel at scale 1.

#include <cstdint>
#include <string>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/render/image.h"

namespace eng {

class Texture : public Ref {
 public:
  // Autoreleased. Null for an empty image.
  static Texture* Create(Image image);
  // Copies width * height * 4 bytes.
  static Texture* Create(int width, int height, const uint8_t* rgba);
  // Decodes PNG or JPEG bytes (delivered and web pictures). Null, with one
  // warning line, when they do not decode.
  static Texture* CreateFromEncoded(const uint8_t* data, size_t size);

  int GetWidth() const { return m_image.width; }
  int GetHeight() const { return m_image.height; }
  Size GetContentSize() const { return Size(static_cast<float>(m_image.width), static_cast<float>(m_image.height)); }
  const Image& GetImage() const { return m_image; }
  const uint8_t* GetPixels() const { return m_image.pixels.data(); }

  // Replaces the pixels (same size); renderers upload them again.
  void UpdatePixels(const uint8_t* rgba);
  // Replaces the whole picture, size included.
  void SetImage(Image image);

  // Unique for the process; renderers key their uploads by it.
  uint64_t GetId() const { return m_id; }
  uint32_t GetGeneration() const { return m_generation; }

  // Linear filtering when scaled (default) or nearest pixel.
  void SetSmooth(bool smooth) { m_smooth = smooth; }
  bool IsSmooth() const { return m_smooth; }

  // The cache key (package path) or a name given by whoever made it.
  void SetKey(const std::string& key) { m_key = key; }
  const std::string& GetKey() const { return m_key; }

  Texture();
  bool Init(Image image);

 protected:
  ~Texture() override;

 private:
  Image m_image;
  std::string m_key;
  uint64_t m_id;
  uint32_t m_generation = 1;
  bool m_smooth = true;
};

}  // namespace eng
