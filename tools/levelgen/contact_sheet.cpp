/*
 * Draws an overview picture of many levels: a grid of small tables, ten to a row, saved as one
 * PNG. WriteContactSheet sizes a single Canvas for the whole grid and has DrawCell paint each
 * level at its cell's corner. DrawCell maps design coordinates to canvas pixels and paints from
 * back to front, so later shapes cover earlier ones. The Canvas shapes all end in Pixel, which
 * does the clipping.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/render/image.h"

namespace levelgen {

namespace {

// Each cell shows the 960 x 640 design frame's table at a quarter size.
constexpr float kScale = 0.25f;
// The rails span 865 by 437 design units, about 216 by 109 pixels at this scale. The rest of the
// cell holds the strip of numbers above the table and a small border.
constexpr int kCellWidth = 230;
constexpr int kCellHeight = 130;
constexpr int kMargin = 6;
constexpr int kColumns = 10;

struct Rgb {
  uint8_t r, g, b;
};

// Indexed by ball kind. DrawCell clamps the kind to 0 to 8, so the table needs nine entries.
constexpr Rgb kBallColours[9] = {{250, 215, 30}, {30, 80, 220},  {220, 40, 40},  {130, 40, 170}, {250, 130, 20},
                                 {20, 150, 60},  {140, 40, 30},  {20, 20, 20},   {250, 250, 250}};

class Canvas {
 public:
  Canvas(int width, int height) {
    m_image.width = width;
    m_image.height = height;
    // Filling every byte with 255 starts the sheet as opaque white, which is also what gaps and
    // empty cells show.
    m_image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
  }

  void Pixel(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= m_image.width || y >= m_image.height) return;
    uint8_t* p = &m_image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_image.width) + static_cast<size_t>(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
  }

  // The right and bottom edges are excluded, so rectangles that share an edge do not overlap, and
  // one with x1 <= x0 draws nothing.
  void Rect(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) Pixel(x, y, c);
    }
  }

  void Disc(float cx, float cy, float r, Rgb c) {
    for (int y = static_cast<int>(std::floor(cy - r)); y <= static_cast<int>(std::ceil(cy + r)); ++y) {
      for (int x = static_cast<int>(std::floor(cx - r)); x <= static_cast<int>(std::ceil(cx + r)); ++x) {
        // Tests the pixel's centre, hence the half. A radius of 1.2 around (10, 10) fills a 2 x 2
        // block: those centres are 0.71 away, the next ones 1.58.
        if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= r) Pixel(x, y, c);
      }
    }
  }

  // `r` is the outer radius and the band grows inwards from it.
  void Ring(float cx, float cy, float r, float width, Rgb c) {
    for (int y = static_cast<int>(std::floor(cy - r)); y <= static_cast<int>(std::ceil(cy + r)); ++y) {
      for (int x = static_cast<int>(std::floor(cx - r)); x <= static_cast<int>(std::ceil(cx + r)); ++x) {
        const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
        if (d <= r && d >= r - width) Pixel(x, y, c);
      }
    }
  }

  // Digits 0-9 in a 3 x 5 pixel font, scaled.
  void Number(int x, int y, int value, int scale, Rgb c) {
    // Each string holds five rows of three cells, read as glyph[gy * 3 + gx]. There is no entry
    // for a minus sign, so `value` must not be negative.
    static const char* kDigits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                      "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                      "111101111101111", "111101111001111"};
    const std::string text = std::to_string(value);
    for (char ch : text) {
      const char* glyph = kDigits[ch - '0'];
      for (int gy = 0; gy < 5; ++gy) {
        for (int gx = 0; gx < 3; ++gx) {
          if (glyph[gy * 3 + gx] == '1') Rect(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale, c);
        }
      }
      // Three columns and one blank. At scale 2 a digit takes 8 pixels, so a level number of up to
      // four digits ends before the mode mark at left + 40.
      x += 4 * scale;
    }
  }

  const eng::Image& Image() const { return m_image; }

 private:
  eng::Image m_image;
};

void DrawCell(Canvas& canvas, const Layout& layout, int left, int top) {
  // Design frame point to canvas pixel (the canvas has y down).
  auto px = [&](float x) { return static_cast<float>(left) + (x - 40.f) * kScale; };
  // The design frame has y up, so the axis is flipped: y = 520 lands 14 pixels below the cell's
  // top, leaving the strip for the numbers, and y = 69 lands at 126.75.
  auto py = [&](float y) { return static_cast<float>(top) + 14.f + (520.f - y) * kScale; };
  // Rails, then the cloth between them.
  canvas.Rect(static_cast<int>(px(48)), static_cast<int>(py(506)), static_cast<int>(px(913)),
              static_cast<int>(py(69)), {110, 70, 35});
  // The larger design y comes first because it becomes the smaller canvas y, and Rect draws only
  // when y0 is below y1.
  canvas.Rect(static_cast<int>(px(60)), static_cast<int>(py(493)), static_cast<int>(px(900)),
              static_cast<int>(py(84)), {30, 120, 70});
  // Pockets run from the bottom left along the bottom, then back along the top from right to left.
  // The order has to match layout.slots, and k = 1 and 4 are the smaller middle pockets.
  const float pocketX[6] = {51.f, 481.f, 909.f, 909.f, 481.f, 51.f};
  const float pocketY[6] = {72.f, 65.f, 72.f, 501.f, 511.f, 501.f};
  for (int k = 0; k < 6; ++k) {
    const int slot = layout.slots[static_cast<size_t>(k)];
    const float x = px(pocketX[k]), y = py(pocketY[k]);
    const float r = (k == 1 || k == 4 ? 20.f : 22.5f) * kScale;
    canvas.Disc(x, y, r, slot == kSlotBlock || slot == kSlotRandomBlock ? Rgb{150, 150, 150} : Rgb{10, 10, 10});
    Rgb ring{0, 0, 0};
    bool marked = true;
    // A fixed slot and its random twin share a colour; the extra outer ring below tells them
    // apart.
    switch (slot) {
      case kSlotFoul:
      case kSlotRandomFoul: ring = {230, 30, 30}; break;
      case kSlotStar:
      case kSlotRandomStar: ring = {255, 220, 0}; break;
      case kSlotLife:
      case kSlotRandomLife: ring = {255, 120, 180}; break;
      case kSlotMoney:
      case kSlotRandomMoney: ring = {240, 160, 20}; break;
      default: marked = false; break;
    }
    if (marked) canvas.Ring(x, y, r + 2.f, 2.f, ring);
    // Relies on the random slot constants being numbered from kSlotRandomBlock upwards, with the
    // fixed ones below it. For a corner pocket of radius 5.625 the marking ring ends at 7.625 and
    // this one starts at 8.125, so both stay visible.
    if (slot >= kSlotRandomBlock) canvas.Ring(x, y, r + 4.f, 1.5f, {170, 90, 230});
  }
  for (const LayoutBall& b : layout.balls) {
    const float x = px(static_cast<float>(b.x)), y = py(static_cast<float>(b.y));
    const float r = 11.f * kScale;
    // Kinds up to kWhiteBall are plain balls, so this test depends on how the kinds are numbered.
    // The black disc is slightly larger and drawn first, leaving a thin rim that keeps pale balls
    // visible.
    if (b.kind <= kWhiteBall) {
      canvas.Disc(x, y, r + 0.6f, {0, 0, 0});
      canvas.Disc(x, y, r, kBallColours[std::clamp(b.kind, 0, 8)]);
    } else if (b.kind == kBomb) {
      canvas.Disc(x, y, r + 0.5f, {0, 0, 0});
      canvas.Disc(x, y, 1.2f, {255, 40, 40});
    } else {
      // The remaining kinds are drawn as open rings, which sets them apart from balls; any kind
      // not named here gets the orange one.
      const Rgb c = b.kind == kStar ? Rgb{255, 235, 60} : b.kind == kLife ? Rgb{255, 120, 180} : Rgb{240, 160, 20};
      canvas.Ring(x, y, r, 1.4f, c);
    }
  }
  // Level number and a mark of the mode: blue shots, orange time, gold reward.
  canvas.Number(left + 2, top + 2, layout.level + 1, 2, {0, 0, 0});
  const Rgb modeColour = layout.mode == kModeTime         ? Rgb{240, 120, 20}
                         : IsRewardMode(layout.mode)       ? Rgb{220, 180, 0}
                                                           : Rgb{40, 90, 220};
  canvas.Rect(left + 40, top + 2, left + 50, top + 12, modeColour);
  // This mode gets a second square in the time colour, two pixels to the right of the first.
  if (layout.mode == kModeRewardTime) canvas.Rect(left + 52, top + 2, left + 62, top + 12, {240, 120, 20});
  canvas.Number(left + 70, top + 2, layout.limit, 2, {90, 90, 90});
}

}  // namespace

bool WriteContactSheet(const std::vector<std::optional<Layout>>& levels, const std::string& path) {
  // Rounds up: 23 levels need 3 rows, 20 need 2. An empty list still gets one blank row through
  // the max below, so the image never shrinks to a bare margin.
  const int rows = static_cast<int>((levels.size() + kColumns - 1) / kColumns);
  Canvas canvas(kColumns * (kCellWidth + kMargin) + kMargin, std::max(1, rows) * (kCellHeight + kMargin) + kMargin);
  for (size_t i = 0; i < levels.size(); ++i) {
    // A missing level leaves its cell white instead of closing the gap, so a cell's place always
    // tells the level's index.
    if (!levels[i]) continue;
    const int column = static_cast<int>(i) % kColumns;
    const int row = static_cast<int>(i) / kColumns;
    // Index 13 falls in column 3 of row 1, with its corner at 6 + 3 * 236 = 714 across and 6 + 136
    // = 142 down.
    DrawCell(canvas, *levels[i], kMargin + column * (kCellWidth + kMargin), kMargin + row * (kCellHeight + kMargin));
  }
  return eng::WritePngFile(path, canvas.Image());
}

}  // namespace levelgen
