#include "manifest.h"

#include <fstream>
#include <set>
#include <sstream>

namespace art {

bool LoadManifest(const std::string& path, std::vector<FrameSpec>& frames, std::string& error) {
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
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream fields(text);
    FrameSpec spec;
    if (!(fields >> spec.name)) continue;
    std::string flag;
    if (!(fields >> spec.width >> spec.height >> spec.sheet) || spec.width <= 0 || spec.height <= 0) {
      error = path + ":" + std::to_string(line_no) + ": expected 'name width height sheet'";
      return false;
    }
    while (fields >> flag) {
      if (flag == "premultiplied") {
        spec.premultiplied = true;
      } else {
        error = path + ":" + std::to_string(line_no) + ": unknown flag " + flag;
        return false;
      }
    }
    if (!seen.insert(spec.name).second) {
      error = path + ":" + std::to_string(line_no) + ": " + spec.name + " listed twice";
      return false;
    }
    spec.line = line_no;
    frames.push_back(spec);
  }
  return true;
}

std::string SvgPathFor(const std::string& svg_dir, const std::string& frame_name) {
  std::string stem = frame_name;
  if (auto dot = stem.rfind('.'); dot != std::string::npos) stem.erase(dot);
  return svg_dir + "/" + stem + ".svg";
}

}  // namespace art
