#pragma once
// The frame manifest (content/art/frames.txt): one picture per line,
//   name  width  height  sheet  [premultiplied]
// where sheet is "Tex001".."Tex004" for sprite-sheet frames or "-" for a
// picture written as a file of its own. '#' starts a comment.

#include <string>
#include <vector>

namespace art {

struct FrameEntry {
  std::string name;
  int width = 0;
  int height = 0;
  std::string sheet;
  bool premultiplied = false;  // stored with colour multiplied by alpha
  int line = 0;
};

bool LoadManifest(const std::string& path, std::vector<FrameEntry>& frames, std::string& error);

// Where the generator writes the source of a frame: "<dir>/<name without extension>.svg".
std::string SvgPathFor(const std::string& svg_dir, const std::string& frame_name);

}  // namespace art
