// pocket_levelsheet --levels DIR --out FILE.png
// Draws every layout data1.xml ... data300.xml of DIR into one picture.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "layout.h"

int main(int argc, char** argv) {
  std::string levels = "content/levels";
  std::string out = "levels-contact-sheet.png";
  // Reads names and values in pairs; an unknown name is passed over with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--levels") == 0) levels = argv[i + 1];
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  std::vector<std::optional<levelgen::Layout>> layouts;
  for (int level = 0; level < 300; ++level) {
    const std::string path = levels + "/data" + std::to_string(level + 1) + ".xml";
    if (!std::filesystem::exists(path)) {
      // An empty entry keeps the place of a missing level, so the position in the list is still
      // the level index: data12.xml is always entry 11.
      layouts.push_back(std::nullopt);
      continue;
    }
    layouts.push_back(levelgen::ParseLayoutXml(levelgen::ReadTextFile(path), level));
  }
  const std::filesystem::path parent = std::filesystem::path(out).parent_path();
  // A bare file name has an empty parent path, and then there is no folder to make.
  if (!parent.empty()) std::filesystem::create_directories(parent);
  if (!levelgen::WriteContactSheet(layouts, out)) {
    std::fprintf(stderr, "levelsheet: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
