#pragma once
// A picture in memory, ready for any renderer to draw.
//
// Pixels are RGBA with straight alpha, rows from the top. Size is in pixels;
// the scene draws one texture pixel per scene pixel at scale 1. Each renderer
// uploads the pixels on first use and again after UpdatePixels (the
// generation changes).
//
// Where the pixels are:
// - in memory, for a texture made from an image;
// - on their way, for a package picture still being decoded on a worker
//   thread (CreateDecoding): the size is known at once, and the first use of
//   the pixels waits for the decode;
// - nowhere, after ReleasePixels: a package picture that every renderer has
//   uploaded drops its copy, and the first use that needs it again (a
//   renderer that lost its textures, a second renderer, a pixel scan) reads
//   and decodes the package file again.
// Only a texture that knows its package file (SetSourcePath) and whose
// pixels were never replaced lets go of them.
//
// Engine thread only.

#include <cstdint>
#include <future>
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
  // A texture of `width` x `height` whose pixels `decode` delivers (an image
  // of that size; an empty or other-sized one leaves the texture transparent,
  // with one warning line). Autoreleased; null for a size that is not positive.
  static Texture* CreateDecoding(int width, int height, std::future<Image> decode);

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  Size GetContentSize() const { return Size(static_cast<float>(m_width), static_cast<float>(m_height)); }
  // The pixels, waiting for the decode or reading the package file again
  // when needed (see above).
  const Image& GetImage() const;
  const uint8_t* GetPixels() const { return GetImage().pixels.data(); }

  // The pixels are in memory or on their way (not released).
  bool HasPixels() const;
  // The decode has finished (or there was none): GetImage will not wait for it.
  bool IsDecoded() const;
  // Drops the pixels when they can be read again from the package file.
  // True when they were dropped (or already were). While the pixels are
  // pinned the drop waits for the last UnpinPixels.
  bool ReleasePixels() const;
  // For a reader that will scan the pixels soon (a clipping node's alpha
  // test): the pixels stay in memory, once they are there, until unpinned.
  void PinPixels() const { ++m_pins; }
  void UnpinPixels() const;
  // The package file the pixels were read from, for reading them again.
  // Empty (the default): the pixels stay in memory.
  void SetSourcePath(const std::string& path) { m_sourcePath = path; }
  const std::string& GetSourcePath() const { return m_sourcePath; }
  // Times the pixels were read again from the package (tests, figures).
  int GetReloadCount() const { return m_reloads; }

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
  bool InitDecoding(int width, int height, std::future<Image> decode);

 protected:
  ~Texture() override;

 private:
  void TakeDecoded() const;

  // The pixels are a cache of the picture: filling or dropping them does not
  // change what the texture shows, so it happens behind const.
  mutable Image m_image;
  mutable std::future<Image> m_decode;
  mutable int m_reloads = 0;
  mutable int m_pins = 0;
  mutable bool m_releaseWanted = false;  // asked while pinned
  int m_width = 0;
  int m_height = 0;
  std::string m_key;
  std::string m_sourcePath;
  uint64_t m_id;
  uint32_t m_generation = 1;
  bool m_smooth = true;
};

}  // namespace eng
