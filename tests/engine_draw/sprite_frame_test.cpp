/*
 * Checks the way from a sprite sheet plist to frames, sprites and texture pixels, along with the
 * plist parser beneath it. Most tests write small pictures and plists, load them through the
 * shared SpriteFrameCache and then look frames up by name. Two vertical directions meet here:
 * positions in the original picture count y upwards, while rectangles in the texture count it
 * downwards. The failure tests capture log lines through a sink, which is removed again before the
 * captured lines are examined.
 */
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "engine/backends/null/null_renderer.h"
#include "engine/base/log.h"
#include "engine/draw/sprite.h"
#include "engine/render/plist.h"
#include "engine/render/texture.h"

using namespace eng;
using draw_test::SheetFrame;

namespace {

class SpriteFrameTest : public draw_test::DrawTest {
 protected:
  // A 64x32 sheet in "ui/" with a plain frame, a trimmed one and a rotated one.
  void WriteSheet() {
    Image texture(64, 32, Color4B(0, 0, 0, 0));
    // Only the plain frame has visible pixels. The trimmed and turned frames are checked by their
    // geometry alone, so the rest of the sheet can stay transparent.
    texture.FillRect(0, 0, 16, 16, Color4B(255, 0, 0, 255));
    WritePng("ui/sheet.png", texture);
    WriteFile("ui/sheet.plist",
              draw_test::SheetPlist({{"plain.png", "{{0,0},{16,16}}", "{0,0}", false, "{16,16}"},
                                     {"trimmed.png", "{{16,0},{10,6}}", "{2,-3}", false, "{20,20}"},
                                     {"turned.png", "{{30,0},{8,16}}", "{0,0}", true, "{8,16}"}},
                                    "sheet.png"));
  }
};

// Compares the corner and the size with a small tolerance, since the rectangles may come out of
// float arithmetic. The text says which case failed, as the failure is reported from inside this
// helper.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.MinX(), expected.MinX(), 1e-4f) << what;
  EXPECT_NEAR(actual.MinY(), expected.MinY(), 1e-4f) << what;
  EXPECT_NEAR(actual.size.width, expected.size.width, 1e-4f) << what;
  EXPECT_NEAR(actual.size.height, expected.size.height, 1e-4f) << what;
}

TEST_F(SpriteFrameTest, SheetFramesKeepRectanglesOffsetsAndRotation) {
  WriteSheet();
  auto& cache = SpriteFrameCache::Instance();
  ASSERT_TRUE(cache.AddSpriteFramesWithFile("ui/sheet.plist"));
  EXPECT_EQ(cache.GetSpriteFrameCount(), 3u);

  SpriteFrame* plain = cache.GetSpriteFrameByName("plain.png");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetTexture()->GetKey(), "ui/sheet.png") << "texture is relative to the plist's folder";
  EXPECT_EQ(plain->GetTexture()->GetWidth(), 64);

  SpriteFrame* trimmed = cache.GetSpriteFrameByName("trimmed.png");
  ASSERT_NE(trimmed, nullptr);
  EXPECT_EQ(trimmed->GetOriginalSize(), Size(20, 20));
  // The offset is measured between centres with y up: -3 puts the trimmed part below the middle.
  // Taking half of 10x6 from the centre (12, 7) gives the corner (7, 4) expected below.
  EXPECT_EQ(trimmed->GetOffset(), Vec2(2, -3));
  // Centre of the stored 10x6 part is (10 + 2, 10 - 3) in the original picture.
  ExpectRect(trimmed->GetTrimmedRectInOriginal(), Rect(7, 4, 10, 6), "trimmed placement");

  SpriteFrame* turned = cache.GetSpriteFrameByName("turned.png");
  ASSERT_NE(turned, nullptr);
  // The frame keeps its upright 8x16 size for layout, and only the stored rectangle swaps the
  // sides to 16x8.
  EXPECT_TRUE(turned->IsRotated());
  EXPECT_EQ(turned->GetOriginalSize(), Size(8, 16)) << "upright size";
  ExpectRect(turned->GetStoredRect(), Rect(30, 0, 16, 8), "a rotated frame covers h x w texture pixels");

  // Loading the same sheet again adds nothing and still succeeds.
  EXPECT_TRUE(cache.AddSpriteFramesWithFile("ui/sheet.plist"));
  EXPECT_EQ(cache.GetSpriteFrameCount(), 3u);
  cache.RemoveSpriteFramesFromFile("ui/sheet.plist");
  // Unloading goes by sheet, so the frames of that plist disappear without being named one by one.
  EXPECT_EQ(cache.GetSpriteFrameByName("plain.png"), nullptr);
}

TEST_F(SpriteFrameTest, FramePartsMapToTexturePixels) {
  WriteSheet();
  ASSERT_TRUE(SpriteFrameCache::Instance().AddSpriteFramesWithFile("ui/sheet.plist"));
  // Each case asks for a part of the original picture and expects two answers: source, the texture
  // pixels that hold it, and covered, the area of the original that those pixels fill. The two
  // differ in place and, for a turned frame, in shape.
  struct Case {
    const char* frame;
    Rect part;  // original picture, y up
    // False means that the part contains no stored pixels at all. GetFramePart then returns false
    // and both rectangles are ignored.
    bool any;
    Rect source;
    Rect covered;
  };
  // For the turned frame, a clockwise turn sends the upright column u and the row v from the top
  // to stored column 15 - v and row u. The bottom half has v from 8 to 15, so it lies in stored
  // columns 0 to 7, which is x 30..38 in the sheet. The narrow trimmed case ends at x 5, before
  // the stored part begins at x 7.
  const Case cases[] = {
      // The left half of a plain frame is the left half of its pixels.
      {"plain.png", Rect(0, 0, 8, 16), true, Rect(0, 0, 8, 16), Rect(0, 0, 8, 16)},
      // The bottom quarter (y up) is the last rows of the stored pixels (y down).
      {"plain.png", Rect(0, 0, 16, 4), true, Rect(0, 12, 16, 4), Rect(0, 0, 16, 4)},
      // Only the trimmed part has pixels; outside it there is nothing.
      {"trimmed.png", Rect(0, 0, 20, 20), true, Rect(16, 0, 10, 6), Rect(7, 4, 10, 6)},
      {"trimmed.png", Rect(0, 0, 5, 20), false, Rect(), Rect()},
      // Rotated: the upright bottom half (y 0..8) sits in the stored left half.
      {"turned.png", Rect(0, 0, 8, 8), true, Rect(30, 0, 8, 8), Rect(0, 0, 8, 8)},
      // The upright left column strip (x 0..2) is the stored top rows.
      {"turned.png", Rect(0, 0, 2, 16), true, Rect(30, 0, 16, 2), Rect(0, 0, 2, 16)},
  };
  for (const Case& c : cases) {
    SpriteFrame* frame = SpriteFrameCache::Instance().GetSpriteFrameByName(c.frame);
    ASSERT_NE(frame, nullptr) << c.frame;
    Rect source, covered;
    std::string what = std::string(c.frame) + " part " + std::to_string(c.part.MinX()) + "," +
                       std::to_string(c.part.MinY()) + " " + std::to_string(c.part.size.width) + "x" +
                       std::to_string(c.part.size.height);
    ASSERT_EQ(GetFramePart(*frame, c.part, source, covered), c.any) << what;
    if (!c.any) continue;
    ExpectRect(source, c.source, what + " source");
    ExpectRect(covered, c.covered, what + " covered");
  }
}

TEST_F(SpriteFrameTest, ReadsOlderAndNewerSheetKeys) {
  WritePng("old.png", Image(32, 32, Color4B(0, 255, 0, 255)));
  // Format 0 spells out every number under its own key and has no rotation flag.
  WriteFile("old.plist", R"(<plist><dict><key>frames</key><dict>
      <key>f0.png</key><dict><key>x</key><integer>1</integer><key>y</key><integer>2</integer>
        <key>width</key><integer>3</integer><key>height</key><integer>4</integer>
        <key>offsetX</key><real>0.5</real><key>offsetY</key><real>-1</real>
        <key>originalWidth</key><integer>5</integer><key>originalHeight</key><integer>6</integer></dict>
      </dict><key>metadata</key><dict><key>format</key><integer>0</integer>
      <key>textureFileName</key><string>old.png</string></dict></dict></plist>)");
  // Format 3 packs the same facts into strings under other key names and adds the flag. Both
  // plists share one picture, since only the reading of the keys is tested.
  WriteFile("new.plist", R"(<plist><dict><key>frames</key><dict>
      <key>f3.png</key><dict><key>textureRect</key><string>{{4,5},{6,7}}</string>
        <key>spriteSize</key><string>{6,7}</string><key>spriteOffset</key><string>{1,1}</string>
        <key>spriteSourceSize</key><string>{10,9}</string><key>textureRotated</key><true/></dict>
      </dict><key>metadata</key><dict><key>format</key><integer>3</integer>
      <key>textureFileName</key><string>old.png</string></dict></dict></plist>)");
  auto& cache = SpriteFrameCache::Instance();
  ASSERT_TRUE(cache.AddSpriteFramesWithFile("old.plist"));
  ASSERT_TRUE(cache.AddSpriteFramesWithFile("new.plist"));
  SpriteFrame* f0 = cache.GetSpriteFrameByName("f0.png");
  ASSERT_NE(f0, nullptr);
  ExpectRect(f0->GetRect(), Rect(1, 2, 3, 4), "format 0 rect");
  EXPECT_EQ(f0->GetOffset(), Vec2(0.5f, -1.f));
  EXPECT_EQ(f0->GetOriginalSize(), Size(5, 6));
  // The original size of 10x9 is larger than the stored 6x7 part, so a reader that mixed up
  // spriteSize and spriteSourceSize would be noticed.
  SpriteFrame* f3 = cache.GetSpriteFrameByName("f3.png");
  ASSERT_NE(f3, nullptr);
  EXPECT_TRUE(f3->IsRotated());
  EXPECT_EQ(f3->GetOriginalSize(), Size(10, 9));
  EXPECT_EQ(f3->GetOffset(), Vec2(1, 1));
  // GetRect keeps the upright size as written in the plist even for a turned frame, unlike
  // GetStoredRect, which swaps the sides.
  ExpectRect(f3->GetRect(), Rect(4, 5, 6, 7), "format 3 rect");
}

TEST_F(SpriteFrameTest, OffsetComesFromSourceColorRectWhenMissing) {
  WritePng("s.png", Image(8, 8, Color4B(0, 0, 255, 255)));
  // This frame has no offset key, only the place of the trimmed part within the 8x8 original,
  // counted from the top left. The offset has to be worked out from the difference of the two
  // centres: 1 + 2 - 4 = -1 across and 2 + 2 - 4 = 0 upwards.
  WriteFile("s.plist", R"(<plist><dict><key>frames</key><dict>
      <key>f.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>
        <key>sourceColorRect</key><string>{{1,2},{4,4}}</string><key>sourceSize</key><string>{8,8}</string></dict>
      </dict><key>metadata</key><dict><key>format</key><integer>2</integer>
      <key>textureFileName</key><string>s.png</string></dict></dict></plist>)");
  ASSERT_TRUE(SpriteFrameCache::Instance().AddSpriteFramesWithFile("s.plist"));
  SpriteFrame* f = SpriteFrameCache::Instance().GetSpriteFrameByName("f.png");
  ASSERT_NE(f, nullptr);
  // Centre of the part (3, 4) from the top-left; the original's centre (4, 4).
  EXPECT_EQ(f->GetOffset(), Vec2(-1.f, 0.f));
}

TEST_F(SpriteFrameTest, PackageSheetsAndTheirPicturesPassTheReadFilter) {
  // Everything in the package is stored XOR-scrambled; the filter undoes it.
  const uint8_t key = 0x5a;
  // XOR with the same key undoes itself, so the filter below applies the same operation as this
  // helper. The bytes are taken by value and the caller's copy stays as it was.
  auto scramble = [&](std::vector<uint8_t> bytes) {
    for (auto& b : bytes) b ^= key;
    return bytes;
  };
  std::vector<uint8_t> png;
  ASSERT_TRUE(EncodePng(Image(4, 4, Color4B(9, 8, 7, 255)), png));
  WriteBytes("x/pic.png", scramble(png));
  std::string plist = draw_test::SheetPlist({{"pic.png", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}"}}, "pic.png");
  WriteBytes("x/pic.plist", scramble(std::vector<uint8_t>(plist.begin(), plist.end())));
  // The filter has to be in place before the sheet is loaded, since the plist and then the picture
  // are read during that one call.
  FileUtils::Instance().SetReadFilter([&](const std::string&, Bytes& bytes) {
    for (auto& b : bytes) b ^= key;
  });
  ASSERT_TRUE(SpriteFrameCache::Instance().AddSpriteFramesWithFile("x/pic.plist"));
  SpriteFrame* frame = SpriteFrameCache::Instance().GetSpriteFrameByName("pic.png");
  ASSERT_NE(frame, nullptr);
  // A picture read without the filter would not decode, so the right colour shows that the
  // texture's file went through it as well as the plist.
  EXPECT_EQ(frame->GetTexture()->GetImage().GetPixel(1, 1), Color4B(9, 8, 7, 255));
}

TEST_F(SpriteFrameTest, BrokenSheetsFailWithoutAddingFrames) {
  WritePng("ok.png", Image(4, 4));
  // The four failures come at different stages: XML that is never closed, a sound plist without
  // frames, a sound sheet whose picture does not exist, and a plist that does not exist.
  WriteFile("bad_xml.plist", "<plist><dict><key>frames</key><dict>");
  WriteFile("no_frames.plist", "<plist><dict><key>metadata</key><dict/></dict></plist>");
  WriteFile("no_texture.plist",
            draw_test::SheetPlist({{"a.png", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}"}}, "missing.png"));
  std::vector<std::string> lines;
  SetLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
  auto& cache = SpriteFrameCache::Instance();
  for (const char* path : {"bad_xml.plist", "no_frames.plist", "no_texture.plist", "absent.plist"}) {
    EXPECT_FALSE(cache.AddSpriteFramesWithFile(path)) << path;
    // A failed sheet must not be remembered as loaded. Loading a known sheet again succeeds
    // without adding anything, so a later attempt would then report success with no frames.
    EXPECT_FALSE(cache.IsSpriteFramesWithFileLoaded(path)) << path;
  }
  SetLogSink(nullptr);
  EXPECT_EQ(cache.GetSpriteFrameCount(), 0u);
  EXPECT_GE(lines.size(), 4u) << "each failure logs a line";
}

TEST_F(SpriteFrameTest, MissingFrameShowsMagentaPlaceholderCountsEveryMissAndLogsOnce) {
  std::vector<std::string> lines;
  SetLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
  auto& cache = SpriteFrameCache::Instance();
  // The same name is asked for twice and another once, which separates the three counts checked
  // below: three misses, two names, and one log line for the repeated name.
  Sprite* first = Sprite::CreateWithSpriteFrameName("Nope_Button.png");
  Sprite* second = Sprite::CreateWithSpriteFrameName("Nope_Button.png");
  Sprite* other = Sprite::CreateWithSpriteFrameName("Other.png");
  SetLogSink(nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsPlaceholder());
  EXPECT_EQ(first->GetDescription(), "Nope_Button.png") << "dumps still show the name asked for";
  // The placeholder has a size of its own, 32x32, because nothing is known about the picture that
  // was asked for.
  EXPECT_EQ(first->GetContentSize(), Size(32, 32));
  EXPECT_TRUE(second->IsPlaceholder());
  EXPECT_TRUE(other->IsPlaceholder());
  EXPECT_EQ(cache.GetMissCount(), 3);
  // Each name is listed once, in the order in which it was first missed.
  EXPECT_EQ(cache.GetMissedNames(), (std::vector<std::string>{"Nope_Button.png", "Other.png"}));
  int mentions = 0;
  for (const std::string& line : lines) mentions += line.find("Nope_Button.png") != std::string::npos;
  EXPECT_EQ(mentions, 1) << "logged once per name";
  // Looking a frame up without creating anything counts nothing.
  EXPECT_EQ(cache.GetSpriteFrameByName("Nope_Button.png"), nullptr);
  EXPECT_EQ(cache.GetMissCount(), 3);

  // It draws as a magenta square.
  NullRenderer renderer;
  renderer.BeginFrame();
  first->SetPosition(100, 100);
  first->Visit(renderer, Affine::Identity(), Color4B(255, 255, 255, 255), false, false);
  renderer.EndFrame();
  ASSERT_EQ(renderer.GetCalls().size(), 1u);
  const Image& pixels = renderer.GetCalls()[0].texture->GetImage();
  EXPECT_EQ(pixels.GetPixel(5, 5), Color4B(255, 0, 255, 255));
  // The sprite is centred on its position, so 32 by 32 around (100, 100) starts at 100 - 16 = 84.
  EXPECT_EQ(renderer.GetCalls()[0].bounds, Rect(84, 84, 32, 32));
}

TEST_F(SpriteFrameTest, DeliveredPictureBecomesAFrameOverTheWholeTexture) {
  Image picture(6, 3, Color4B(1, 2, 3, 255));
  std::vector<uint8_t> png;
  ASSERT_TRUE(EncodePng(picture, png));
  // The texture is made from encoded bytes in memory, with no file behind it, as for a picture
  // that arrives while the program runs.
  Texture* texture = Texture::CreateFromEncoded(png.data(), png.size());
  ASSERT_NE(texture, nullptr);
  SpriteFrame* frame = SpriteFrameCache::Instance().AddSpriteFrameWithTexture("friend_17.png", texture);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(SpriteFrameCache::Instance().GetSpriteFrameByName("friend_17.png"), frame);
  ExpectRect(frame->GetRect(), Rect(0, 0, 6, 3), "whole texture");
  // The lookup by name now succeeds, so the sprite takes the picture's own 6x3 size and not that
  // of the placeholder.
  Sprite* sprite = Sprite::CreateWithSpriteFrameName("friend_17.png");
  EXPECT_FALSE(sprite->IsPlaceholder());
  EXPECT_EQ(sprite->GetContentSize(), Size(6, 3));
  const uint8_t junk[] = {1, 2, 3, 4};
  // Bytes that are no picture give null, so a caller has to check the result before making a frame
  // of it.
  EXPECT_EQ(Texture::CreateFromEncoded(junk, sizeof junk), nullptr);
}

TEST(PlistTest, ParsesValuesAndGeometryStrings) {
  PlistValue root;
  std::string error;
  ASSERT_TRUE(ParsePlist(R"(<?xml version="1.0"?><plist version="1.0"><dict>
      <key>s</key><string>hi</string><key>r</key><real>-1.5</real><key>i</key><integer>42</integer>
      <key>t</key><true/><key>a</key><array><integer>1</integer><string>2</string></array>
      <key>d</key><data>aGVsbG8=</data></dict></plist>)",
                         root, &error))
      << error;
  EXPECT_EQ(root.StringAt("s"), "hi");
  EXPECT_DOUBLE_EQ(root.NumberAt("r"), -1.5);
  EXPECT_DOUBLE_EQ(root.NumberAt("i"), 42);
  EXPECT_TRUE(root.BoolAt("t"));
  ASSERT_NE(root.Find("a"), nullptr);
  ASSERT_EQ(root.Find("a")->GetItems().size(), 2u);
  EXPECT_DOUBLE_EQ(root.Find("a")->GetItems()[1].AsNumber(), 2) << "numeric strings convert";
  const auto& data = root.Find("d")->AsData();
  EXPECT_EQ(std::string(data.begin(), data.end()), "hello");
  // The second argument is returned when the key is absent.
  EXPECT_DOUBLE_EQ(root.NumberAt("absent", 7), 7);

  Rect rect;
  ASSERT_TRUE(ParsePlistRect("{{12,-3.5},{40,20}}", rect));
  EXPECT_EQ(rect, Rect(12, -3.5f, 40, 20));
  Vec2 point;
  // Spaces around the numbers and inside the braces are accepted.
  ASSERT_TRUE(ParsePlistPoint("{ -2 , 7 }", point));
  EXPECT_EQ(point, Vec2(-2, 7));
  // The second pair has only one number, so the whole rectangle is refused.
  EXPECT_FALSE(ParsePlistRect("{{1,2},{3}}", rect));

  // In a dict keys and values must alternate: the first text has a value without a key, the second
  // a key without a value.
  EXPECT_FALSE(ParsePlist("<plist><dict><string>no key</string></dict></plist>", root, &error));
  EXPECT_FALSE(ParsePlist("<plist><dict><key>k</key></dict></plist>", root, &error));
  EXPECT_FALSE(ParsePlist("not xml", root, &error));
  // Nested 50,000 deep: refused before the XML parser would run out of
  // stack on it.
  std::string deep = "<plist>";
  for (int i = 0; i < 50000; ++i) deep += "<array>";
  EXPECT_FALSE(ParsePlist(deep + "</plist>", root, &error));
  // The text also lacks its closing tags and would fail for that reason alone. The word in the
  // message shows that the depth check was what refused it.
  EXPECT_NE(error.find("nested"), std::string::npos) << error;
}

}  // namespace
