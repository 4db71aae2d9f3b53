#pragma once
// The test scene's art, drawn in code and written as package files (a sprite
// sheet, a bitmap font with its page, a particle file) into a folder.

#include <string>

namespace testscene {

// Writes "sheet.plist" + "sheet.png", "font.fnt" + "font_0.png" and
// "sparks.plist" + "spark.png" into `dir`. False with `error` on failure.
bool WriteTestArt(const std::string& dir, std::string& error);

}  // namespace testscene
