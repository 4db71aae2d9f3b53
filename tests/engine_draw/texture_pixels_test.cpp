// Where a texture's pixels are: the quick PNG path against hand-made files
// with every row filter, the decode in the background, and a package
// picture that lets go of its pixels once a renderer has its copy and reads
// them again when they are wanted.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "engine/backends/sdl/offscreen_host.h"
#include "engine/backends/sdl/sdl_renderer.h"
#include "engine/base/log.h"
#include "engine/draw/clipping_node.h"
#include "engine/draw/sprite.h"
#include "engine/render/png_fast.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace {

using namespace eng;

// ---- A PNG writer with the filters and chunks the test chooses ----

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  // The inversion here and on return lets a call continue an earlier one: passing the checksum of
  // a first part as crc gives the checksum of both parts joined.
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the polynomial
    // is mixed in only when the bit shifted out was set, with no branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// PNG integers and the zlib checksum are stored with the highest byte first, so a width of 64
// becomes 00 00 00 40.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the body alone, while the checksum covers the type and the body. That is why
// the two are joined in one buffer before the checksum is taken. The type must have at least four
// characters.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
  PutBigEndian(out, static_cast<uint32_t>(body.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  PutBigEndian(out, Crc32(typed.data(), typed.size()));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& data, bool breakChecksum = false) {
  std::vector<uint8_t> out = {0x78, 0x01};
  size_t at = 0;
  // The body runs once even for empty data, because a deflate stream needs a last block, here one
  // of length zero.
  do {
    // A stored block has a 16-bit length, so 70000 bytes become one block of 65535 and one of
    // 4465.
    const size_t n = std::min<size_t>(65535, data.size() - at);
    // The low bit marks the last block and the zero bits above it mean stored. The rest of the
    // byte is padding, since the length starts on a byte boundary.
    out.push_back(at + n == data.size() ? 1 : 0);
    // Unlike the PNG fields, the length goes low byte first and is followed by its complement. The
    // 1341 filtered bytes of a 37x9 RGBA picture give 3D 05 C2 FA.
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(~n));
    out.push_back(static_cast<uint8_t>(~n >> 8));
    out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
    at += n;
  } while (at < data.size());
  // This is Adler-32 over the uncompressed bytes. The remainder is taken at each step, so both
  // sums fit in 16 bits; a single byte 5 gives a = 6 and b = 6, stored as 00 06 00 06.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  // Flipping one bit leaves the blocks readable, so only a decoder that compares the checksum can
  // notice the damage.
  PutBigEndian(out, ((b << 16) | a) ^ (breakChecksum ? 1u : 0u));
  return out;
}

// The neighbours are a to the left, b above and c above left. They are ints so that sums such as
// 200 + 100 do not wrap. An unknown filter predicts 0, which leaves the row's bytes as they were.
int Predict(int filter, int a, int b, int c) {
  switch (filter) {
    case 1: return a;
    case 2: return b;
    case 3: return (a + b) / 2;
    case 4: {
      // With a = 100, b = 50 and c = 60, p is 90 and the distances are 10, 40 and 30, so a is
      // chosen. Ties go to a, then b, then c; a decoder must use the same order or its pixels
      // drift from here on.
      const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
    }
    default: return 0;
  }
}

// The tests fill this by position, as in {4, {4, 2}, 5} for five pieces, so a change in the order
// of the fields changes what those cases mean.
struct PngShape {
  int channels = 4;                 // 4 RGBA, 3 RGB
  // It must not be empty, because MakePng takes the row number modulo its size.
  std::vector<int> rowFilters;      // filter of row y (cycled)
  // It must be at least 1, because MakePng divides by it.
  int idatPieces = 1;               // the image data split over this many IDAT chunks
  bool transparentColour = false;   // a tRNS chunk (RGB only)
  bool breakChecksum = false;
};

// The picture as a PNG written the way `shape` says.
std::vector<uint8_t> MakePng(const Image& image, const PngShape& shape) {
  const int ch = shape.channels;
  const size_t stride = static_cast<size_t>(image.width) * ch;
  // The unfiltered bytes are kept whole in raw, since each prediction needs the original
  // neighbours and not the filtered ones. The filtered rows, each led by its filter byte, go to
  // rows.
  std::vector<uint8_t> rows, raw(stride * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The source always has four bytes per pixel. With three channels the alpha is dropped, so
      // only an opaque picture can come back unchanged.
      for (int k = 0; k < ch; ++k) raw[y * stride + x * ch + k] = image.pixels[(y * image.width + x) * 4 + k];
    }
  }
  for (int y = 0; y < image.height; ++y) {
    const int filter = shape.rowFilters[y % shape.rowFilters.size()];
    rows.push_back(static_cast<uint8_t>(filter));
    for (size_t i = 0; i < stride; ++i) {
      // The left neighbour is the same channel one pixel back, hence ch bytes and not one.
      // Neighbours outside the picture count as 0, so filter 2 leaves the first row unchanged.
      const int a = i >= static_cast<size_t>(ch) ? raw[y * stride + i - ch] : 0;
      const int b = y > 0 ? raw[(y - 1) * stride + i] : 0;
      const int c = y > 0 && i >= static_cast<size_t>(ch) ? raw[(y - 1) * stride + i - ch] : 0;
      // The difference wraps modulo 256: a byte of 10 predicted as 20 is stored as 246, and adding
      // 20 again gives back 10.
      rows.push_back(static_cast<uint8_t>(raw[y * stride + i] - Predict(filter, a, b, c)));
    }
  }
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  PutBigEndian(ihdr, static_cast<uint32_t>(image.width));
  PutBigEndian(ihdr, static_cast<uint32_t>(image.height));
  ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(ch == 4 ? 6 : 2), 0, 0, 0});
  PutChunk(png, "IHDR", ihdr);
  // This chunk has to stand before the image data. Its body is three 16-bit samples, one for each
  // of red, green and blue.
  if (shape.transparentColour) PutChunk(png, "tRNS", {0, 0, 0, 0, 0, 0});
  const std::vector<uint8_t> zlib = StoredZlib(rows, shape.breakChecksum);
  // Rounding up keeps the count within idatPieces. A stream of 1352 bytes in five pieces gives
  // four of 271 and a last one of 268, cut without regard to rows, so a decoder must join them
  // before it inflates.
  const size_t piece = (zlib.size() + shape.idatPieces - 1) / shape.idatPieces;
  for (size_t at = 0; at < zlib.size(); at += piece) {
    PutChunk(png, "IDAT", std::vector<uint8_t>(zlib.begin() + static_cast<long>(at),
                                               zlib.begin() + static_cast<long>(std::min(zlib.size(), at + piece))));
  }
  PutChunk(png, "IEND", {});
  return png;
}

// A picture where every channel changes from pixel to pixel and row to row.
Image Gradient(int w, int h, bool opaque = false) {
  Image image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The casts wrap, so red goes from 222 at x = 6 to 3 at x = 7 in the first row. Such jumps
      // make the filters' own wrapping arithmetic matter.
      image.SetPixel(x, y, Color4B(static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(x * x + 3 * y),
                                   static_cast<uint8_t>(200 - 7 * y + x), opaque ? 255 : static_cast<uint8_t>(x * y + 90)));
    }
  }
  return image;
}

TEST(PngFastTest, ReadsEveryRowFilterAndChunkLayoutLikeTheGeneralDecoder) {
  if (!HasPngFastPath()) GTEST_SKIP() << "built without libdeflate: stb reads every PNG";
  struct Case {
    const char* what;
    PngShape shape;
  };
  const Case cases[] = {
      {"no filter", {4, {0}}},
      {"sub", {4, {1}}},
      {"up, from the first row", {4, {2}}},
      {"average, from the first row", {4, {3}}},
      {"paeth, from the first row", {4, {4}}},
      {"every filter in turn", {4, {4, 0, 3, 1, 2}}},
      {"image data in five chunks", {4, {4, 2}, 5}},
      {"RGB", {3, {1, 4, 3, 2, 0}}},
  };
  const Image rgba = Gradient(37, 9);
  const Image rgb = Gradient(37, 9, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An RGB file carries no alpha, yet the result is compared as four bytes per pixel, so the
    // decoder has to fill in 255.
    const Image& expected = c.shape.channels == 4 ? rgba : rgb;
    const std::vector<uint8_t> png = MakePng(expected, c.shape);
    Image fast;
    ASSERT_TRUE(DecodePngFast(png.data(), png.size(), fast));
    EXPECT_EQ(fast.width, expected.width);
    EXPECT_EQ(fast.height, expected.height);
    EXPECT_EQ(fast.pixels, expected.pixels);
    int w = 0, h = 0;
    EXPECT_TRUE(ReadImageSize(png.data(), png.size(), w, h));
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 9);
  }
}

TEST(PngFastTest, LeavesWhatItDoesNotTakeToTheGeneralDecoder) {
  if (!HasPngFastPath()) GTEST_SKIP() << "built without libdeflate: stb reads every PNG";
  const Image picture = Gradient(8, 8, true);
  // A transparent colour: the general decoder applies it.
  std::vector<uint8_t> keyed = MakePng(picture, {3, {1}, 1, true});
  // The same image is passed to every call below. The general decoder fills it first, so the later
  // check for an empty image also shows that failed decodes do not leave an older picture behind.
  Image out;
  EXPECT_FALSE(DecodePngFast(keyed.data(), keyed.size(), out));
  EXPECT_TRUE(DecodeImage(keyed.data(), keyed.size(), out));

  // Damaged files: a wrong checksum, a cut-off file, a filter that does not exist.
  std::vector<uint8_t> damaged = MakePng(picture, {4, {0}, 1, false, true});
  EXPECT_FALSE(DecodePngFast(damaged.data(), damaged.size(), out));
  std::vector<uint8_t> good = MakePng(picture, {4, {2}});
  // The cuts fall inside the signature, inside the header chunk, in the middle of the image data
  // and inside the closing chunk. In the last case the image data is complete, and the file is
  // still refused.
  for (size_t cut : {size_t{7}, size_t{30}, good.size() / 2, good.size() - 5}) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(DecodePngFast(good.data(), cut, out));
    EXPECT_TRUE(out.Empty());
    EXPECT_FALSE(DecodeImage(good.data(), cut, out));
  }
  // The checksums are right for these rows, so the filter number is the only thing the decoder can
  // object to.
  std::vector<uint8_t> badFilter = MakePng(picture, {4, {7}});
  EXPECT_FALSE(DecodePngFast(badFilter.data(), badFilter.size(), out));

}

TEST(PngFastTest, WhatEncodePngWritesReadsBackTheSame) {
  if (!HasPngFastPath()) GTEST_SKIP() << "built without libdeflate: stb reads every PNG";
  // The sizes include a single pixel, which has no neighbours at all, and a flat half-transparent
  // picture, where neighbouring pixels are equal.
  for (const Image& picture : {Gradient(61, 17), Gradient(1, 1), Image(40, 3, Color4B(9, 200, 9, 128))}) {
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(EncodePng(picture, encoded));
    Image fast;
    ASSERT_TRUE(DecodePngFast(encoded.data(), encoded.size(), fast));
    EXPECT_EQ(fast.pixels, picture.pixels);
  }
  std::vector<uint8_t> none;
  EXPECT_FALSE(EncodePng(Image{}, none));
}

// Each test starts with the same 64x32 gradient, stored as a PNG at kPath and kept in picture for
// comparison with what is read back.
class TexturePixelsTest : public draw_test::DrawTest {
 protected:
  static constexpr const char* kPath = "ui/sheet.png";

  void SetUp() override {
    draw_test::DrawTest::SetUp();
    picture = Gradient(64, 32);
    WritePng(kPath, picture);
  }

  // Draws the whole texture at 1:1 in the bottom-left corner and reads it back.
  Image DrawAndRead(OffscreenHost& host, Texture* texture) {
    Sprite* sprite = Sprite::CreateWithTexture(texture);
    sprite->SetAnchorPoint(Vec2(0, 0));
    // The source replaces what is below it. With ordinary blending the gradient's partial alpha
    // would mix its colours with the black background and the comparison would fail.
    sprite->SetBlendFunc({BlendFactor::One, BlendFactor::Zero});
    Renderer& renderer = host.GetRenderer();
    renderer.BeginFrame(Color4B(0, 0, 0, 255));
    sprite->Visit(renderer, Affine::Identity(), Color4B(255, 255, 255, 255), false, false);
    renderer.EndFrame();
    Image frame;
    // An ASSERT cannot be used here, because it returns without a value and this method returns an
    // image.
    EXPECT_TRUE(host.ReadPixels(frame));
    Image drawn(texture->GetWidth(), texture->GetHeight());
    for (int y = 0; y < drawn.height; ++y) {
      // Image rows run from the top, while the sprite stands at the bottom. In a frame 64 high,
      // row 0 of a 32 high texture is read from row 32. The texture must fit inside the frame.
      for (int x = 0; x < drawn.width; ++x) drawn.SetPixel(x, y, frame.GetPixel(x, frame.height - drawn.height + y));
    }
    return drawn;
  }

  Image picture;
};

TEST_F(TexturePixelsTest, APackagePictureHasItsSizeAtOnceAndItsPixelsWhenAsked) {
  Texture* texture = TextureCache::Instance().AddImage(kPath);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 64) << "from the header, before the decode ends";
  EXPECT_EQ(texture->GetHeight(), 32);
  EXPECT_EQ(texture->GetSourcePath(), kPath);
  EXPECT_EQ(texture->GetImage().pixels, picture.pixels) << "waits for the decode";
  EXPECT_TRUE(texture->IsDecoded());
  EXPECT_EQ(TextureCache::Instance().AddImage(kPath), texture) << "decoded once";

  // A file that starts like a PNG and then breaks: a texture of its size,
  // transparent, with one warning when the pixels are first wanted.
  std::vector<uint8_t> broken = MakePng(picture, {4, {0}});
  // The first half still holds the signature and the header, so the size can be read, but the
  // image data breaks off.
  broken.resize(broken.size() / 2);
  WriteBytes("ui/broken.png", broken);
  Texture* damaged = TextureCache::Instance().AddImage("ui/broken.png");
  ASSERT_NE(damaged, nullptr);
  std::vector<std::string> lines;
  SetLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
  const Image& empty = damaged->GetImage();
  // The second request is there to show that the warning is not repeated.
  damaged->GetImage();
  // The sink refers to the local vector, so it has to be removed before that goes out of scope.
  SetLogSink(nullptr);
  EXPECT_EQ(empty.GetPixel(3, 3), Color4B(0, 0, 0, 0));
  EXPECT_EQ(lines.size(), 1u);

  // Not a picture at all: no texture, as before.
  WriteFile("ui/text.png", "hello");
  SetLogSink([](LogLevel, const std::string&) {});
  EXPECT_EQ(TextureCache::Instance().AddImage("ui/text.png"), nullptr);
  SetLogSink(nullptr);
}

TEST_F(TexturePixelsTest, UploadedPackagePicturesDropTheirPixelsAndReadThemAgainWhenWanted) {
  std::unique_ptr<OffscreenHost> host = OffscreenHost::Create(Size(128, 64), OffscreenHost::Mode::Software);
  ASSERT_NE(host, nullptr);
  Texture* texture = TextureCache::Instance().AddImage(kPath);
  ASSERT_NE(texture, nullptr);
  // Create takes its image by move, so it gets a copy and picture stays whole for the comparisons
  // below.
  Image made = picture;
  Texture* own = Texture::Create(std::move(made));

  EXPECT_EQ(DrawAndRead(*host, texture).pixels.size(), picture.pixels.size());
  DrawAndRead(*host, own);
  EXPECT_FALSE(texture->HasPixels()) << "the renderer has its copy";
  EXPECT_TRUE(own->HasPixels()) << "a picture made in memory has nowhere to read them again from";
  // The texture made in memory still has its pixels, so this total does not include textures made
  // outside the cache.
  EXPECT_EQ(TextureCache::Instance().GetPixelBytesInMemory(), 0u);

  // The renderer loses its textures (a lost context): the next draw reads
  // the package file again and shows the same picture.
  host->GetSdlRenderer().ForgetAllTextures();
  const Image again = DrawAndRead(*host, texture);
  // The first decode is not counted as a reload; only the read after the loss is.
  EXPECT_EQ(texture->GetReloadCount(), 1);
  EXPECT_FALSE(texture->HasPixels());
  for (int y = 0; y < 32; y += 7) {
    for (int x = 0; x < 64; x += 9) EXPECT_EQ(again.GetPixel(x, y), picture.GetPixel(x, y)) << x << "," << y;
  }
  // So does a pixel scan after the upload.
  EXPECT_EQ(texture->GetImage().pixels, picture.pixels);
  EXPECT_EQ(texture->GetReloadCount(), 2);

  // Pixels the game replaced are its own from then on.
  std::vector<uint8_t> green(64 * 32 * 4, 0);
  // Starting at 1 sets the green bytes and starting at 3 the alpha bytes, which gives opaque
  // green.
  for (size_t i = 1; i < green.size(); i += 4) green[i] = 255;
  for (size_t i = 3; i < green.size(); i += 4) green[i] = 255;
  texture->UpdatePixels(green.data());
  DrawAndRead(*host, texture);
  EXPECT_TRUE(texture->HasPixels());
  EXPECT_EQ(texture->GetSourcePath(), "");

  // A renderer told to keep them leaves them be.
  TextureCache::Instance().RemoveAllTextures();
  Texture* kept = TextureCache::Instance().AddImage(kPath);
  host->GetSdlRenderer().SetReleasePixelsAfterUpload(false);
  DrawAndRead(*host, kept);
  EXPECT_TRUE(kept->HasPixels());
  host.reset();
}

TEST_F(TexturePixelsTest, AClippingNodesAlphaScanDoesNotReadThePackageAgain) {
  std::unique_ptr<OffscreenHost> host = OffscreenHost::Create(Size(128, 64), OffscreenHost::Mode::Software);
  ASSERT_NE(host, nullptr);
  // A 64x32 picture opaque only in its middle 20x10.
  Image stencilPicture(64, 32);
  stencilPicture.FillRect(22, 11, 20, 10, Color4B(255, 255, 255, 255));
  WritePng("ui/stencil.png", stencilPicture);
  Texture* texture = TextureCache::Instance().AddImage("ui/stencil.png");
  ASSERT_NE(texture, nullptr);

  Node* root = Node::Create();
  // The test holds its own reference while it uses the tree, and gives it back with Release at the
  // end.
  root->Retain();
  Sprite* shown = Sprite::CreateWithTexture(texture);  // uploads the texture first
  shown->SetPosition(32, 16);
  root->AddChild(shown);
  ClippingNode* clip = ClippingNode::Create(Sprite::CreateWithTexture(texture));
  clip->SetAlphaThreshold(0.f);
  clip->SetPosition(32, 16);
  root->AddChild(clip);
  root->OnEnter();  // as when a screen joins the running scene

  Renderer& renderer = host->GetRenderer();
  renderer.BeginFrame(Color4B(0, 0, 0, 255));
  root->Visit(renderer, Affine::Identity(), Color4B(255, 255, 255, 255), false, false);
  renderer.EndFrame();
  // Centred on 32,16, the picture covers 0,0 to 64,32, so the opaque part keeps its own
  // coordinates. It has 11 empty rows above and below, so the result is the same whichever way y
  // runs.
  EXPECT_EQ(clip->ComputeStencilRect(Affine::Translation(32, 16)), Rect(22, 11, 20, 10));
  EXPECT_EQ(texture->GetReloadCount(), 0) << "the scan found the pixels still there";
  EXPECT_FALSE(texture->HasPixels()) << "and let them go after it";
  root->OnExit();
  root->Release();
  host.reset();
}

}  // namespace
