/*
 * Reads the list of pictures into FrameEntry records and maps a frame's name to its SVG source.
 * Parsing stops at the first bad line with a message that gives the path and line number. Entries
 * keep the order of the file, and names are unique across the sheets, so a lookup by name alone is
 * unambiguous.
 */
#include "manifest.h"

#include <fstream>
#include <set>
#include <sstream>

namespace art {

// Appends to frames without clearing it; after a failure the entries read before the bad line are
// still there.
bool LoadManifest(const std::string& path, std::vector<FrameEntry>& frames, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::set<std::string> seen;
  std::string text;
  int line_no = 0;
  while (std::getline(in, text)) {
    ++line_no;
    // Cuts from the first '#' on, so a name cannot contain one.
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream fields(text);
    FrameEntry entry;
    // Blank and comment-only lines have no first word and are skipped, but still count in line_no.
    if (!(fields >> entry.name)) continue;
    std::string flag;
    if (!(fields >> entry.width >> entry.height >> entry.sheet) || entry.width <= 0 || entry.height <= 0) {
      error = path + ":" + std::to_string(line_no) + ": expected 'name width height sheet'";
      return false;
    }
    while (fields >> flag) {
      if (flag == "premultiplied") {
        entry.premultiplied = true;
      } else {
        error = path + ":" + std::to_string(line_no) + ": unknown flag " + flag;
        return false;
      }
    }
    if (!seen.insert(entry.name).second) {
      error = path + ":" + std::to_string(line_no) + ": " + entry.name + " listed twice";
      return false;
    }
    entry.line = line_no;
    frames.push_back(entry);
  }
  return true;
}

std::string SvgPathFor(const std::string& svg_dir, const std::string& frame_name) {
  std::string stem = frame_name;
  // Removes only the last extension: "ad.jpg" leads to ad.svg and "a.b.png" to a.b.svg.
  if (auto dot = stem.rfind('.'); dot != std::string::npos) stem.erase(dot);
  return svg_dir + "/" + stem + ".svg";
}

}  // namespace art
