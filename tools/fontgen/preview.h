#pragma once
// Draws a line of text with a generated font, as a label would (advances,
// offsets, kerning, multiplied tint), over a striped background: a quick way
// to look at a font without running the game.

#include <string>

namespace fontgen {

bool WritePreview(const std::string& fntPath, const std::string& outPng, const std::string& text,
                  const std::string& tint, std::string& error);

}  // namespace fontgen
