/*
 * Places pictures of different sizes on one texture, draws that texture, and turns the layout into
 * property-list text and back. The frame vector carries the state: PackFrames has to run first,
 * because it fills in the x and y that ComposeSheet and SheetPlist read. The sheet size it returns
 * and the padding it was given must be passed on unchanged, since ComposeSheet paints into the
 * margin that packing reserved. ReadSheetPlist is a plain string search fitted to the text
 * SheetPlist emits, not an XML parser, so the two have to change together.
 */
#include "sheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "stb_rect_pack.h"

namespace art {

namespace {

// Tries one sheet size. Each rectangle is asked for with the padding on both sides: a 30x20 frame
// with padding 2 requests 34x24, and its picture starts 2 pixels inside the place found. Frames
// are written only after everything fits, so a failed try leaves them untouched.
bool TryPack(std::vector<SheetFrame>& frames, int padding, int w, int h) {
  std::vector<stbrp_rect> rects(frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    rects[i].id = int(i);
    rects[i].w = frames[i].image.width + 2 * padding;
    rects[i].h = frames[i].image.height + 2 * padding;
  }
  // With at least as many nodes as the sheet is wide, the packer works in single pixels instead of
  // rounding widths up.
  std::vector<stbrp_node> nodes(static_cast<size_t>(w));
  stbrp_context ctx;
  stbrp_init_target(&ctx, w, h, nodes.data(), int(nodes.size()));
  stbrp_setup_heuristic(&ctx, STBRP_HEURISTIC_Skyline_BL_sortHeight);
  if (!stbrp_pack_rects(&ctx, rects.data(), int(rects.size()))) return false;
  // The id leads back to the frame, so the order of the rectangles after packing does not matter.
  for (const stbrp_rect& r : rects) {
    frames[size_t(r.id)].x = r.x + padding;
    frames[size_t(r.id)].y = r.y + padding;
  }
  return true;
}

// Quotes stay as they are, because the result is used as element text and not inside an attribute.
std::string XmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

}  // namespace

bool PackFrames(std::vector<SheetFrame>& frames, int padding, int max_side, int& sheet_w, int& sheet_h) {
  long long area = 0;
  for (const SheetFrame& f : frames) area += (long long)(f.image.width + 2 * padding) * (f.image.height + 2 * padding);
  std::vector<std::pair<int, int>> sizes;
  // Candidates are squares and sheets twice as wide as high, with no side under 64: first 64x64,
  // then 128x64, 128x128, 256x128 and so on.
  for (int w = 64; w <= max_side; w *= 2)
    for (int h = w / 2; h <= w; h *= 2)
      if (h >= 64) sizes.emplace_back(w, h);
  std::sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
    return (long long)a.first * a.second < (long long)b.first * b.second ||
           ((long long)a.first * a.second == (long long)b.first * b.second && a.first < b.first);
  });
  for (auto [w, h] : sizes) {
    // The padded area is a lower bound, so sizes that cannot possibly hold the frames are skipped
    // without running the packer.
    if ((long long)w * h < area) continue;
    if (TryPack(frames, padding, w, h)) {
      sheet_w = w;
      sheet_h = h;
      return true;
    }
  }
  return false;
}

Image ComposeSheet(const std::vector<SheetFrame>& frames, int sheet_w, int sheet_h, int padding) {
  Image sheet(sheet_w, sheet_h);
  for (const SheetFrame& f : frames) {
    const Image& img = f.image;
    for (int y = -padding; y < img.height + padding; ++y) {
      // Coordinates in the margin are clamped to the nearest edge pixel: x = -2 and x = -1 both
      // read column 0. Corners repeat the corner pixel, as both axes are clamped.
      const int sy = std::clamp(y, 0, img.height - 1);
      for (int x = -padding; x < img.width + padding; ++x) {
        const int sx = std::clamp(x, 0, img.width - 1);
        std::memcpy(sheet.At(f.x + x, f.y + y), img.At(sx, sy), 4);
      }
    }
  }
  return sheet;
}

std::string SheetPlist(const std::vector<SheetFrame>& frames, const std::string& texture_name, int sheet_w,
                       int sheet_h) {
  // Sorting pointers avoids copying pictures and leaves the caller's order alone, while the text
  // comes out in name order.
  std::vector<const SheetFrame*> sorted;
  for (const SheetFrame& f : frames) sorted.push_back(&f);
  std::sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a->name < b->name; });
  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    << "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
  for (const SheetFrame* f : sorted) {
    const int w = f->image.width, h = f->image.height;
    o << "        <key>" << XmlEscape(f->name) << "</key>\n        <dict>\n"
      << "            <key>frame</key>\n            <string>{{" << f->x << "," << f->y << "},{" << w << "," << h
      << "}}</string>\n"
      << "            <key>offset</key>\n            <string>{0,0}</string>\n"
      << "            <key>rotated</key>\n            <false/>\n"
      << "            <key>sourceColorRect</key>\n            <string>{{0,0},{" << w << "," << h << "}}</string>\n"
      << "            <key>sourceSize</key>\n            <string>{" << w << "," << h << "}</string>\n"
      << "        </dict>\n";
  }
  o << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
    << "        <key>format</key>\n        <integer>2</integer>\n"
    << "        <key>realTextureFileName</key>\n        <string>" << texture_name << "</string>\n"
    << "        <key>size</key>\n        <string>{" << sheet_w << "," << sheet_h << "}</string>\n"
    << "        <key>textureFileName</key>\n        <string>" << texture_name << "</string>\n"
    << "    </dict>\n</dict>\n</plist>\n";
  return o.str();
}

bool ReadSheetPlist(const std::string& path, std::vector<FrameRect>& frames, std::string& texture_name,
                    std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string s = buf.str();
  // Puts the text between two markers into out and returns the position just past the second, so
  // that calls can be chained. When either marker is missing it returns npos and leaves out
  // unchanged.
  auto between = [&](size_t from, const std::string& a, const std::string& b, std::string& out) -> size_t {
    size_t p = s.find(a, from);
    if (p == std::string::npos) return p;
    p += a.size();
    size_t q = s.find(b, p);
    if (q == std::string::npos) return q;
    out = s.substr(p, q - p);
    return q + b.size();
  };
  size_t pos = s.find("<key>frames</key>");
  const size_t meta = s.find("<key>metadata</key>");
  if (pos == std::string::npos || meta == std::string::npos) {
    error = path + ": no frames or metadata";
    return false;
  }
  // Step past the opening tag (6 characters) of the frames dictionary, so the next key found is a
  // frame name.
  pos = s.find("<dict>", pos) + 6;
  while (true) {
    std::string name, rect;
    size_t next = between(pos, "<key>", "</key>", name);
    // After the last frame the search runs on into the metadata key; a position beyond meta ends
    // the list.
    if (next == std::string::npos || next > meta) break;
    next = between(next, "<key>frame</key>", "</string>", rect);
    if (next == std::string::npos) break;
    FrameRect f;
    f.name = name;
    // rect still begins with the line break and the opening string tag, so reading starts at the
    // braces. "{{2,2},{30,20}}" gives x 2, y 2, w 30, h 20.
    const char* r = rect.c_str() + rect.find("{{");
    if (std::sscanf(r, "{{%d,%d},{%d,%d}}", &f.x, &f.y, &f.w, &f.h) != 4) {
      error = path + ": bad frame rectangle for " + name;
      return false;
    }
    frames.push_back(f);
    // A frame's dictionary holds no nested one, so the next closing tag ends it. Jumping there
    // skips keys such as offset, which would otherwise be taken for frame names.
    pos = s.find("</dict>", next) + 7;
  }
  // The marker includes the opening key tag, so realTextureFileName does not match.
  if (between(meta, "<key>textureFileName</key>", "</string>", texture_name) == std::string::npos) {
    error = path + ": no texture name";
    return false;
  }
  texture_name = texture_name.substr(texture_name.find("<string>") + 8);
  return true;
}

}  // namespace art
