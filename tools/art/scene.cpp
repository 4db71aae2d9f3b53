/*
 * Interprets a text file of drawing commands, one per line, and paints them on a Canvas.
 * RenderScene first reads the whole file for its size and background, then runs the other commands
 * in file order, so later ones cover earlier ones. Frames come through the caller's lookup, and
 * labels use a bitmap font where one loads and a system font where not. Scene positions count y
 * from the bottom, so code that talks to Cairo directly flips it with the canvas height.
 */
#include "scene.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace art {

namespace {

// Four corners in drawing order, x and y in separate arrays, with y up.
struct Rail {
  double x[4], y[4];
};

// The table's six cushions and six pockets, in pixels from the screen centre.
constexpr Rail kRails[6] = {
    {{-406, -19, -23, -393}, {-251, -251, -236, -236}},
    {{19, 406, 393, 23}, {-251, -251, -236, -236}},
    {{-393, -23, -19, -406}, {173, 173, 186, 186}},
    {{23, 393, 406, 19}, {173, 173, 186, 186}},
    {{-432, -420, -420, -432}, {-225, -212, 145, 158}},
    {{420, 433, 433, 420}, {-212, -225, 158, 145}},
};

struct Pocket {
  double x, y, diameter;
};

constexpr Pocket kPockets[6] = {
    {-429, -248, 45}, {1, -255, 40}, {429, -248, 45}, {429, 181, 45}, {1, 191, 40}, {-429, 181, 45},
};

// A ball is captured when its centre comes within this distance of a pocket's.
constexpr double kCaptureDistance = 22.0;

// Reads hexadecimal digits, so FFD23F becomes 0xFFD23F.
uint32_t ParseRgb(const std::string& s) { return uint32_t(std::stoul(s, nullptr, 16)); }

// A bitmap font in the BMFont text format, enough to set one line.
struct BitmapFont {
  struct Glyph {
    int x = 0, y = 0, w = 0, h = 0, xoffset = 0, yoffset = 0, xadvance = 0;
  };
  int line_height = 0;
  std::map<int, Glyph> glyphs;
  std::map<std::pair<int, int>, int> kerning;
  Image page;
};

// Finds " key=" and reads the number behind it; a missing key gives 0. The leading space makes the
// whole key match, so it cannot be found as the tail of a longer one. The 2 skips that space and
// the equals sign.
int Field(const std::string& line, const std::string& key) {
  const size_t p = line.find(" " + key + "=");
  return p == std::string::npos ? 0 : std::atoi(line.c_str() + p + key.size() + 2);
}

// Reads the line types it needs by their first word and ignores the rest. The font counts as
// loaded only if its page image could be read too.
bool LoadFont(const std::string& fnt, BitmapFont& font) {
  std::ifstream in(fnt);
  if (!in) return false;
  std::string line;
  std::string page_file;
  while (std::getline(in, line)) {
    if (line.rfind("common ", 0) == 0) font.line_height = Field(line, "lineHeight");
    if (line.rfind("page ", 0) == 0) {
      const size_t q = line.find("file=\"");
      if (q != std::string::npos) page_file = line.substr(q + 6, line.find('"', q + 6) - q - 6);
    }
    if (line.rfind("char ", 0) == 0) {
      BitmapFont::Glyph g{Field(line, "x"), Field(line, "y"), Field(line, "width"), Field(line, "height"),
                          Field(line, "xoffset"), Field(line, "yoffset"), Field(line, "xadvance")};
      font.glyphs[Field(line, "id")] = g;
    }
    if (line.rfind("kerning ", 0) == 0)
      font.kerning[{Field(line, "first"), Field(line, "second")}] = Field(line, "amount");
  }
  // Keeps the path up to and including the last slash, as the page file is named relative to the
  // font. Without a slash, npos + 1 wraps to 0 and the directory is empty.
  const std::string dir = fnt.substr(0, fnt.rfind('/') + 1);
  return !page_file.empty() && ReadPng(dir + page_file, font.page);
}

// One line of text as the engine's label sets it: anchored at (anchor_x, 0.5)
// of its line box, glyphs tinted with the colour.
void DrawLabel(Canvas& canvas, const BitmapFont& font, const std::string& text, double x, double y, double scale,
               uint32_t rgb, double anchor_x, int extra_kerning) {
  // The first pass measures the unscaled width, because the left edge depends on it. Its kerning
  // and skipping must match the drawing pass below, or the text would be off its anchor.
  int width = 0;
  int prev = -1;
  // Unsigned bytes keep codes above 127 positive. The text is taken byte by byte, so each byte is
  // looked up as one glyph id.
  for (unsigned char c : text) {
    auto it = font.glyphs.find(c);
    // A character that the font lacks takes no room and does not become prev, so kerning joins its
    // neighbours.
    if (it == font.glyphs.end()) continue;
    if (prev >= 0) {
      auto k = font.kerning.find({prev, c});
      if (k != font.kerning.end()) width += k->second;
      width += extra_kerning;
    }
    width += it->second.xadvance;
    prev = c;
  }
  // With width 200, scale 0.5 and anchor 0.5 the text starts 50 pixels left of x.
  const double left = x - anchor_x * width * scale;
  const double top_up = y + font.line_height * scale / 2;  // y up of the line box's top
  double pen = 0;
  prev = -1;
  const double tint[3] = {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
  for (unsigned char c : text) {
    auto it = font.glyphs.find(c);
    if (it == font.glyphs.end()) continue;
    if (prev >= 0) {
      auto k = font.kerning.find({prev, c});
      if (k != font.kerning.end()) pen += k->second;
      pen += extra_kerning;
    }
    const BitmapFont::Glyph& g = it->second;
    // Glyphs without pixels, such as a space, draw nothing but still move the pen.
    if (g.w > 0 && g.h > 0) {
      Image part(g.w, g.h);
      for (int yy = 0; yy < g.h; ++yy)
        for (int xx = 0; xx < g.w; ++xx) {
          const uint8_t* p = font.page.At(std::min(g.x + xx, font.page.width - 1), std::min(g.y + yy, font.page.height - 1));
          uint8_t* o = part.At(xx, yy);
          // Multiplying by the tint gives white glyph pixels exactly the label's colour and leaves
          // black ones black.
          for (int ch = 0; ch < 3; ++ch) o[ch] = uint8_t(p[ch] * tint[ch]);
          o[3] = p[3];
        }
      // Anchor (0, 1) is the glyph's top-left corner. yoffset counts down from the top of the
      // line, so it is subtracted in y-up coordinates.
      canvas.DrawImage(part, left + (pen + g.xoffset) * scale, top_up - g.yoffset * scale, scale, scale, 0, 1, 0, 1);
    }
    pen += g.xadvance;
    prev = c;
  }
}

}  // namespace

// Lays the cushions, pocket circles and capture circles over whatever is drawn already. (cx, cy)
// is the table's centre with y up.
void DrawPhysicsOutlines(Canvas& canvas, double cx, double cy) {
  cairo_t* cr = canvas.Cairo();
  const double h = canvas.Height();
  cairo_save(cr);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 1.0, 0.1, 0.9, 0.95);
  for (const Rail& r : kRails) {
    for (int i = 0; i < 4; ++i) {
      const double px = cx + r.x[i], py = h - (cy + r.y[i]);
      if (i == 0) cairo_move_to(cr, px, py);
      else cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
    cairo_stroke(cr);
  }
  for (const Pocket& p : kPockets) {
    cairo_set_source_rgba(cr, 1.0, 0.95, 0.1, 0.95);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + p.x, h - (cy + p.y), p.diameter / 2, 0, 6.283185307179586);
    cairo_stroke(cr);
    const double dash[2] = {3, 3};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_source_rgba(cr, 0.2, 1.0, 0.3, 0.9);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + p.x, h - (cy + p.y), kCaptureDistance, 0, 6.283185307179586);
    cairo_stroke(cr);
    // Back to a solid line, or the next pocket's outline would be dashed as well.
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  // The playing surface between the cushions' inner edges.
  cairo_set_source_rgba(cr, 0.1, 0.9, 1.0, 0.8);
  const double dash[2] = {6, 4};
  cairo_set_dash(cr, dash, 2, 0);
  // Cairo wants the top-left corner. The cushions' inner edges lie at y = -236 and 173, hence the
  // height 409; on a 640 high canvas with cy = 320 the rectangle runs from 147 to 556.
  cairo_rectangle(cr, cx - 420, h - (cy + 173), 840, 409);
  cairo_stroke(cr);
  cairo_restore(cr);
}

bool RenderScene(const std::string& scene_path, const FrameLookup& frames, const std::string& font_dir, Image& out,
                 std::string& error) {
  std::ifstream in(scene_path);
  if (!in) {
    error = "cannot open " + scene_path;
    return false;
  }
  std::string line;
  int w = 960, h = 640;
  uint32_t background = 0x000000;
  std::vector<std::string> lines;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string op;
    if (!(f >> op)) continue;
    // These two settings may stand anywhere in the file and the last one wins, because the canvas
    // is created only after the whole file is read.
    if (op == "size") f >> w >> h;
    else if (op == "background") {
      std::string c;
      f >> c;
      background = ParseRgb(c);
    } else lines.push_back(line);
  }
  Canvas canvas(w, h, background);
  for (const std::string& l : lines) {
    std::istringstream f(l);
    std::string op;
    f >> op;
    if (op == "img") {
      std::string name;
      double x, y, sx, sy, rot, op_, ax, ay;
      if (!(f >> name >> x >> y >> sx >> sy >> rot >> op_ >> ax >> ay)) {
        error = scene_path + ": bad line: " + l;
        return false;
      }
      const Image* img = frames(name);
      if (!img) {
        error = scene_path + ": unknown frame " + name;
        return false;
      }
      // "screen": the additive blend (source one, destination one minus source colour).
      std::string blend;
      // An optional last field; when it is missing, blend stays empty and the picture is drawn
      // normally.
      f >> blend;
      if (blend == "screen") cairo_set_operator(canvas.Cairo(), CAIRO_OPERATOR_SCREEN);
      canvas.DrawImage(*img, x, y, sx, sy, rot, op_, ax, ay);
      // The operator belongs to the shared context, so it is set back before the next command.
      cairo_set_operator(canvas.Cairo(), CAIRO_OPERATOR_OVER);
    } else if (op == "label") {
      // label FONT X Y SCALE RRGGBB ANCHOR_X KERNING words: the game's bitmap
      // font when the fonts are built, else a stand-in in a system font.
      std::string font_name, colour;
      double x, y, scale, anchor_x;
      int kern;
      f >> font_name >> x >> y >> scale >> colour >> anchor_x >> kern;
      std::string words;
      std::getline(f, words);
      // Removes just the space that separates the words from the last field; further leading
      // spaces belong to the text.
      if (!words.empty() && words[0] == ' ') words.erase(0, 1);
      // Lives as long as the process, so a font is parsed once however many labels use it. The key
      // is the name without the directory.
      static std::map<std::string, BitmapFont> fonts;
      auto it = fonts.find(font_name);
      if (it == fonts.end()) {
        BitmapFont bf;
        // A font that fails to load is not remembered; each label that names it tries again and
        // then uses the system font.
        if (!font_dir.empty() && LoadFont(font_dir + "/" + font_name + ".fnt", bf)) it = fonts.emplace(font_name, bf).first;
      }
      if (it != fonts.end()) {
        DrawLabel(canvas, it->second, words, x, y, scale, ParseRgb(colour), anchor_x, kern);
      } else {
        // The system font knows three alignments, so the fraction goes to the nearest kind: 0
        // gives 'l', 0.5 gives 'c' and 1 gives 'r'.
        const char a = anchor_x < 0.25 ? 'l' : anchor_x > 0.75 ? 'r' : 'c';
        // A label is centred on y but Text wants a baseline, so it is moved down by a third of the
        // font size. At scale 1 with h = 640 and y = 100 the baseline is at 548.
        canvas.Text(words, x, h - y + 8 * scale, 24 * scale, ParseRgb(colour), a, true);
      }
    } else if (op == "text") {
      double x, y, size;
      std::string colour;
      char anchor;
      f >> x >> y >> size >> colour >> anchor;
      std::string words;
      std::getline(f, words);
      if (!words.empty() && words[0] == ' ') words.erase(0, 1);
      canvas.Text(words, x, h - y, size, ParseRgb(colour), anchor, true);
    } else if (op == "img9") {
      // nine-slice: corners kept, edges and middle stretched
      std::string name;
      double x, y, tw, th, cl, ct, cw, chh;
      if (!(f >> name >> x >> y >> tw >> th >> cl >> ct >> cw >> chh)) {
        error = scene_path + ": bad line: " + l;
        return false;
      }
      const Image* img = frames(name);
      if (!img) {
        error = scene_path + ": unknown frame " + name;
        return false;
      }
      // Source cuts: the middle slice starts at cl, ct and is cw by chh, and what remains on the
      // right and at the bottom is the far border.
      const int xs[4] = {0, int(cl), int(cl + cw), img->width};
      const int ys[4] = {0, int(ct), int(ct + chh), img->height};
      const double right = img->width - cl - cw, bottom = img->height - ct - chh;
      // Target cuts, with the borders at their own size. A picture 60 wide with cl = 20 and cw =
      // 20, drawn at tw = 200, gives 0, 20, 180, 200, so the middle is stretched 8 times.
      const double dx[4] = {0, cl, tw - right, tw};
      const double dy[4] = {0, ct, th - bottom, th};
      // x and y name the centre of the target; top is already measured downwards.
      const double left = x - tw / 2, top = (h - y) - th / 2;
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          const int pw = xs[i + 1] - xs[i], ph = ys[j + 1] - ys[j];
          // Skips slices with no source or no room, which also keeps the scale factors below from
          // dividing by zero.
          if (pw <= 0 || ph <= 0 || dx[i + 1] <= dx[i] || dy[j + 1] <= dy[j]) continue;
          // A slice becomes an image of its own, so filtering at its edges repeats its own pixels
          // and does not mix in the next slice.
          Image part(pw, ph);
          for (int yy = 0; yy < ph; ++yy) std::copy_n(img->At(xs[i], ys[j] + yy), size_t(pw) * 4, part.At(0, yy));
          canvas.DrawImage(part, left + dx[i], h - (top + dy[j]), (dx[i + 1] - dx[i]) / pw, (dy[j + 1] - dy[j]) / ph,
                           0, 1, 0, 1);
        }
    } else if (op == "clip") {
      double x, y, cw, ch;
      f >> x >> y >> cw >> ch;
      // The save is undone by "unclip", so the two commands must come in pairs. A nested clip
      // narrows the outer one.
      cairo_save(canvas.Cairo());
      // y is the bottom edge in the scene, so the top edge for Cairo lies ch higher.
      cairo_rectangle(canvas.Cairo(), x, h - y - ch, cw, ch);
      cairo_clip(canvas.Cairo());
    } else if (op == "unclip") {
      cairo_restore(canvas.Cairo());
    } else if (op == "physics") {
      DrawPhysicsOutlines(canvas, w / 2.0, h / 2.0);
    } else {
      error = scene_path + ": unknown command " + op;
      return false;
    }
  }
  // Reached only when no command failed; on an error out keeps what the caller had in it.
  out = canvas.ToImage();
  return true;
}

}  // namespace art
