// art_tool: turns the generated SVG pictures into the game's sprite sheets
// and picture files, and draws the review images.
//
//   art_tool sheet   --manifest M --svg DIR --name Tex002 --out DIR
//   art_tool file    --manifest M --svg DIR --name ad.jpg --out DIR
//   art_tool contact --dir DIR --sheets Tex001,Tex002 [--files a.png,b.png] --out PNG
//   art_tool scene   --manifest M --svg DIR --scene FILE --out PNG [--fonts DIR] [--crop l,t,w,h --zoom n]
//   art_tool render  --svg FILE --width W --height H --out PNG
//   art_tool crop    --in PNG --crop l,t,w,h [--zoom n] --out PNG
//
// Frames are rasterised at their design size (the 960 x 640 frame); the
// game scales them on screen.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "compose.h"
#include "image.h"
#include "manifest.h"
#include "scene.h"
#include "sheet.h"

namespace {

constexpr int kPadding = 2;       // pixels around every frame in a sheet, filled by extrusion
constexpr int kMaxSheetSide = 2048;

using Args = std::map<std::string, std::string>;

// Reads the arguments from index first on as key and value pairs, with the dashes kept in the key.
// A key that comes last without a value is dropped, so "--name Tex002 --out" stores --name alone
// and Need later reports --out. When a key is repeated, the last value wins.
Args ParseArgs(int argc, char** argv, int first) {
  Args args;
  for (int i = first; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
  return args;
}

// Ends the process with status 2 when the option is absent, so callers use the result without a
// check. Some commands ask for --out only after their work is done, so its absence can show up
// late.
std::string Need(const Args& args, const std::string& key) {
  auto it = args.find(key);
  if (it == args.end()) {
    std::fprintf(stderr, "art_tool: missing %s\n", key.c_str());
    std::exit(2);
  }
  return it->second;
}

// Splits at commas and drops empty items, so "a,,b" gives a and b. Spaces are kept as part of an
// item.
std::vector<std::string> SplitList(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ','))
    if (!item.empty()) out.push_back(item);
  return out;
}

// Returns 1 so that a command can print and leave in one statement; main passes the value on as
// the exit status.
int Fail(const std::string& message) {
  std::fprintf(stderr, "art_tool: %s\n", message.c_str());
  return 1;
}

// Rasterises one manifest entry and prepares its alpha for the way it will be drawn. The error
// gets the frame's name in front, since the rasteriser's message need not mention it.
bool LoadFrame(const art::FrameEntry& entry, const std::string& svg_dir, art::Image& img, std::string& error) {
  if (!art::RasteriseSvg(art::SvgPathFor(svg_dir, entry.name), entry.width, entry.height, img, error)) {
    error = entry.name + ": " + error;
    return false;
  }
  // The two treatments exclude each other: Premultiply turns the colour of fully transparent
  // pixels to black, which would undo the bleeding. Four passes carry the edge colour up to four
  // pixels outwards.
  if (entry.premultiplied) art::Premultiply(img);
  else art::BleedColour(img, 4);
  return true;
}

// Rasterises the frames on a few threads; librsvg handles are independent.
bool LoadFrames(const std::vector<const art::FrameEntry*>& entries, const std::string& svg_dir,
                std::vector<art::Image>& images, std::string& error) {
  // Sized before the threads start, so the vector never reallocates under them and images[i]
  // belongs to entries[i] whichever thread finishes first.
  images.assign(entries.size(), art::Image());
  std::mutex lock;
  // next, ok and error are shared by the workers and are touched only under the lock until the
  // threads are joined.
  size_t next = 0;
  bool ok = true;
  auto work = [&] {
    while (true) {
      size_t i;
      {
        std::lock_guard<std::mutex> guard(lock);
        // A failure in one worker keeps the others from taking another frame; those already
        // rasterising finish theirs first.
        if (next >= entries.size() || !ok) return;
        i = next++;
      }
      art::Image img;
      std::string err;
      // Runs outside the lock and into locals, so the slow rasterising happens in parallel.
      const bool loaded = LoadFrame(*entries[i], svg_dir, img, err);
      // This guard is released at the end of the loop body, before the next round locks again;
      // std::mutex must not be locked twice by one thread.
      std::lock_guard<std::mutex> guard(lock);
      if (!loaded) {
        ok = false;
        error = err;
        return;
      }
      images[i] = std::move(img);
    }
  };
  // hardware_concurrency may return 0 when the count is unknown, and the clamp turns that into one
  // thread. A machine with 16 gets 4.
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < n; ++t) threads.emplace_back(work);
  // The workers hold references to this function's locals, so they must be joined before it
  // returns.
  for (std::thread& t : threads) t.join();
  return ok;
}

// Binary mode keeps the line ends as they are in the text on each platform. A file that could not
// be opened also gives false, since writing to it fails.
bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return bool(out);
}

// Builds one sheet: picks its frames from the manifest, rasterises them, packs them, then writes
// the texture and the plist that describes it.
int CmdSheet(const Args& args) {
  std::vector<art::FrameEntry> entries;
  std::string error;
  if (!art::LoadManifest(Need(args, "--manifest"), entries, error)) return Fail(error);
  const std::string name = Need(args, "--name"), out_dir = Need(args, "--out");
  // Points into entries, which must therefore stay unchanged while mine is in use.
  std::vector<const art::FrameEntry*> mine;
  for (const art::FrameEntry& s : entries)
    if (s.sheet == name) mine.push_back(&s);
  if (mine.empty()) return Fail("no frames listed for sheet " + name);
  std::vector<art::Image> images;
  if (!LoadFrames(mine, Need(args, "--svg"), images, error)) return Fail(error);
  std::vector<art::SheetFrame> frames;
  // LoadFrames keeps the order, so images[i] goes with mine[i]. The pixels are moved out, and
  // images must not be read after this loop.
  for (size_t i = 0; i < mine.size(); ++i) frames.push_back({mine[i]->name, std::move(images[i]), 0, 0});
  int w = 0, h = 0;
  // Packing has to come before composing, because the sheet and the plist are both made from the
  // packed frames and the resulting w and h. The same padding goes to both steps so that the
  // borders match the gaps.
  if (!art::PackFrames(frames, kPadding, kMaxSheetSide, w, h))
    return Fail(name + ": frames do not fit in " + std::to_string(kMaxSheetSide) + " x " +
                std::to_string(kMaxSheetSide));
  const art::Image sheet = art::ComposeSheet(frames, w, h, kPadding);
  if (!art::WritePng(out_dir + "/" + name + ".png", sheet)) return Fail("cannot write " + name + ".png");
  // The plist gets the texture's bare file name, without out_dir, so the pair can be moved
  // together; CmdContact looks for the texture beside the plist.
  if (!WriteText(out_dir + "/" + name + ".plist", art::SheetPlist(frames, name + ".png", w, h)))
    return Fail("cannot write " + name + ".plist");
  std::printf("art_tool: %s.png %dx%d, %zu frames\n", name.c_str(), w, h, frames.size());
  return 0;
}

// Writes one picture that stands outside the sheets, with the format chosen by the extension.
int CmdFile(const Args& args) {
  std::vector<art::FrameEntry> entries;
  std::string error;
  if (!art::LoadManifest(Need(args, "--manifest"), entries, error)) return Fail(error);
  const std::string name = Need(args, "--name");
  auto it = std::find_if(entries.begin(), entries.end(), [&](const art::FrameEntry& s) { return s.name == name; });
  // A frame that belongs to a sheet is refused with the same message as an unknown name.
  if (it == entries.end() || it->sheet != "-") return Fail(name + " is not listed as a picture file");
  art::Image img;
  if (!LoadFrame(*it, Need(args, "--svg"), img, error)) return Fail(error);
  const std::string path = Need(args, "--out") + "/" + name;
  // The length test keeps the subtraction from wrapping below zero on short names. "ad.jpg" has 6
  // characters, so the last 4 are compared; the match is case-sensitive, and other names become
  // PNG.
  const bool jpeg = name.size() > 4 && name.substr(name.size() - 4) == ".jpg";
  // JPEG has no alpha channel, so the picture is flattened onto black, at quality 90.
  const bool ok = jpeg ? art::WriteJpeg(path, img, 0x000000, 90) : art::WritePng(path, img);
  return ok ? 0 : Fail("cannot write " + path);
}

struct Cell {
  std::string name;
  art::Image image;
};

// Cuts the sheets back into frames by their plists, adds loose picture files on request and lays
// everything out on one image. This shows what a reader of the plist would get, not what the
// manifest asked for.
int CmdContact(const Args& args) {
  const std::string dir = Need(args, "--dir");
  // Owns the cells for the whole function. The layout below stores pointers to them, so no group
  // may be added or changed after it starts.
  std::vector<std::pair<std::string, std::vector<Cell>>> groups;
  std::string error;
  for (const std::string& sheet : SplitList(Need(args, "--sheets"))) {
    std::vector<art::FrameRect> rects;
    std::string texture;
    if (!art::ReadSheetPlist(dir + "/" + sheet + ".plist", rects, texture, error)) return Fail(error);
    art::Image tex;
    if (!art::ReadPng(dir + "/" + texture, tex)) return Fail("cannot read " + texture);
    std::vector<Cell> cells;
    for (const art::FrameRect& r : rects) {
      // Must come before the copy, which works on raw pointers and has no bounds check of its own.
      if (r.x < 0 || r.y < 0 || r.x + r.w > tex.width || r.y + r.h > tex.height)
        return Fail(sheet + ": frame " + r.name + " lies outside the texture");
      Cell c{r.name, art::Image(r.w, r.h)};
      for (int y = 0; y < r.h; ++y) std::copy_n(tex.At(r.x, r.y + y), size_t(r.w) * 4, c.image.At(0, y));
      cells.push_back(std::move(c));
    }
    // Ordering by name makes a frame easy to find and keeps its place independent of the packing.
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.name < b.name; });
    char title[128];
    std::snprintf(title, sizeof title, "%s.plist  (%dx%d, %zu frames)", sheet.c_str(), tex.width, tex.height,
                  cells.size());
    groups.emplace_back(title, std::move(cells));
  }
  if (args.count("--files")) {
    std::vector<Cell> cells;
    for (const std::string& f : SplitList(args.at("--files"))) {
      Cell c{f, art::Image()};
      if (!art::ReadPng(dir + "/" + f, c.image)) return Fail("cannot read " + f);
      cells.push_back(std::move(c));
    }
    groups.emplace_back("picture files", std::move(cells));
  }
  // Flow layout: frames left to right with their names under them.
  constexpr int kWidth = 2048, kGap = 14, kLabel = 16, kHeader = 34;
  constexpr double kNameSize = 10.5;
  struct Placed {
    const Cell* cell;
    int x, y;
  };
  std::vector<Placed> placed;
  std::vector<std::pair<std::string, int>> headers;
  // A one-pixel canvas used just to measure names: the real canvas cannot be created until the
  // layout has given its height.
  art::Canvas measure(1, 1, 0);
  int y = kGap;
  for (const auto& [title, cells] : groups) {
    headers.emplace_back(title, y);
    y += kHeader;
    int x = kGap, row_h = 0;
    for (const Cell& c : cells) {
      // A cell is as wide as its picture or its name, whichever is wider. The 2 covers the
      // fraction cut off by the cast: a 30 pixel picture with a name 61.7 wide takes 63.
      const int cw = std::max(c.image.width, int(measure.TextWidth(c.name, kNameSize)) + 2);
      // Starts a new row when the cell and its right gap would pass the edge: at x = 1900 a cell
      // of 140 reaches 2054, over 2048. The second test keeps a cell that is too wide by itself
      // from leaving an empty row above it.
      if (x + cw + kGap > kWidth && x > kGap) {
        x = kGap;
        y += row_h + kLabel + kGap;
        row_h = 0;
      }
      placed.push_back({&c, x, y});
      x += cw + kGap;
      row_h = std::max(row_h, c.image.height);
    }
    // Closes the last row of the group, which the wrap above never did. After the last group, y is
    // the height of the whole image.
    y += row_h + kLabel + 2 * kGap;
  }
  art::Canvas canvas(kWidth, y, 0x2B2F38);
  for (const auto& [title, hy] : headers) canvas.Text(title, kGap, hy + 22, 20, 0xFFD23F, 'l', true);
  for (const Placed& p : placed) {
    const art::Image& img = p.cell->image;
    // The checker goes down first so that transparent parts of the picture show it.
    canvas.Checker(p.x, p.y, img.width, img.height, 8);
    canvas.Blit(img, p.x, p.y);
    canvas.Text(p.cell->name, p.x, p.y + img.height + 12, kNameSize, 0xE8ECF2, 'l');
  }
  if (!art::WritePng(Need(args, "--out"), canvas.ToImage())) return Fail("cannot write contact sheet");
  return 0;
}

// Draws a scene file with frames rasterised on demand, so only the pictures that the scene names
// are loaded.
int CmdScene(const Args& args) {
  std::vector<art::FrameEntry> entries;
  std::string error;
  if (!art::LoadManifest(Need(args, "--manifest"), entries, error)) return Fail(error);
  const std::string svg_dir = Need(args, "--svg");
  // Keeps each image at a fixed address, so the pointers that lookup hands out stay valid until
  // this function returns.
  std::map<std::string, std::unique_ptr<art::Image>> cache;
  std::string load_error;
  // Gives null both for a name missing from the manifest and for a failed rasterising; load_error
  // is filled only in the second case and is added to the message below. Only successes are
  // cached.
  auto lookup = [&](const std::string& name) -> const art::Image* {
    auto hit = cache.find(name);
    if (hit != cache.end()) return hit->second.get();
    auto it = std::find_if(entries.begin(), entries.end(), [&](const art::FrameEntry& s) { return s.name == name; });
    if (it == entries.end()) return nullptr;
    auto img = std::make_unique<art::Image>();
    if (!LoadFrame(*it, svg_dir, *img, load_error)) return nullptr;
    return (cache[name] = std::move(img)).get();
  };
  art::Image out;
  const std::string font_dir = args.count("--fonts") ? args.at("--fonts") : "";
  if (!art::RenderScene(Need(args, "--scene"), lookup, font_dir, out, error))
    return Fail(error + (load_error.empty() ? "" : " (" + load_error + ")"));
  if (args.count("--crop")) {
    // Review aid: a part of the scene, enlarged (--crop left,top,w,h --zoom n).
    int l = 0, t = 0, cw = 0, ch = 0;
    // Numbers missing from the option keep their 0.
    std::sscanf(args.at("--crop").c_str(), "%d,%d,%d,%d", &l, &t, &cw, &ch);
    const int zoom = args.count("--zoom") ? std::max(1, std::stoi(args.at("--zoom"))) : 1;
    art::Image part(cw * zoom, ch * zoom);
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x) {
        // Dividing by zoom repeats each source pixel as a square block: with l = 100 and zoom 4, x
        // = 0 to 3 read column 100 and x = 4 reads 101. The clamp repeats the border pixel where
        // the crop reaches past the scene.
        const int sx = std::clamp(l + x / zoom, 0, out.width - 1), sy = std::clamp(t + y / zoom, 0, out.height - 1);
        std::copy_n(out.At(sx, sy), 4, part.At(x, y));
      }
    out = std::move(part);
  }
  if (!art::WritePng(Need(args, "--out"), out)) return Fail("cannot write scene");
  return 0;
}

// Review aid: part of a PNG, enlarged (--crop left,top,w,h --zoom n).
int CmdCrop(const Args& args) {
  art::Image in;
  if (!art::ReadPng(Need(args, "--in"), in)) return Fail("cannot read " + Need(args, "--in"));
  int l = 0, t = 0, cw = 0, ch = 0;
  std::sscanf(Need(args, "--crop").c_str(), "%d,%d,%d,%d", &l, &t, &cw, &ch);
  const int zoom = args.count("--zoom") ? std::max(1, std::stoi(args.at("--zoom"))) : 1;
  art::Image part(cw * zoom, ch * zoom);
  for (int y = 0; y < part.height; ++y)
    for (int x = 0; x < part.width; ++x) {
      // The same enlargement as in CmdScene: with t = 10 and zoom 3, y = 7 reads row 12.
      const int sx = std::clamp(l + x / zoom, 0, in.width - 1), sy = std::clamp(t + y / zoom, 0, in.height - 1);
      std::copy_n(in.At(sx, sy), 4, part.At(x, y));
    }
  return art::WritePng(Need(args, "--out"), part) ? 0 : Fail("cannot write");
}

// Rasterises one SVG without the manifest. Unlike LoadFrame it neither bleeds nor premultiplies,
// so the PNG holds the plain result.
int CmdRender(const Args& args) {
  art::Image img;
  std::string error;
  if (!art::RasteriseSvg(Need(args, "--svg"), std::stoi(Need(args, "--width")), std::stoi(Need(args, "--height")),
                         img, error))
    return Fail(error);
  return art::WritePng(Need(args, "--out"), img) ? 0 : Fail("cannot write");
}

}  // namespace

// Exit status 2 stands for wrong usage, here and in Need, and 1 for a command that failed.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: art_tool sheet|file|contact|scene|render --option value ...\n");
    return 2;
  }
  const std::string cmd = argv[1];
  const Args args = ParseArgs(argc, argv, 2);
  if (cmd == "sheet") return CmdSheet(args);
  if (cmd == "file") return CmdFile(args);
  if (cmd == "contact") return CmdContact(args);
  if (cmd == "scene") return CmdScene(args);
  if (cmd == "render") return CmdRender(args);
  if (cmd == "crop") return CmdCrop(args);
  std::fprintf(stderr, "art_tool: unknown command %s\n", cmd.c_str());
  return 2;
}
