#pragma once
// Packing frames into one sprite sheet and describing it in the engine's
// property-list format (format 2: frame, offset, rotated, sourceColorRect,
// sourceSize per frame; metadata with the texture name and size). Frames are
// never rotated or trimmed, so a frame's rectangle in the sheet is its whole
// picture.

#include <string>
#include <vector>

#include "image.h"

namespace art {

struct SheetFrame {
  std::string name;
  Image image;
  int x = 0;  // top-left of the picture in the sheet
  int y = 0;
};

// Chooses the smallest sheet (power-of-two sides up to max_side) that holds
// every frame with `padding` pixels around each, and sets the frames' places.
// False when they do not fit in max_side x max_side.
bool PackFrames(std::vector<SheetFrame>& frames, int padding, int max_side, int& sheet_w, int& sheet_h);

// The sheet picture: every frame copied to its place, its edge pixels
// repeated `padding` pixels outwards so filtering never reaches a neighbour.
Image ComposeSheet(const std::vector<SheetFrame>& frames, int sheet_w, int sheet_h, int padding);

std::string SheetPlist(const std::vector<SheetFrame>& frames, const std::string& texture_name, int sheet_w,
                       int sheet_h);

struct FrameRect {
  std::string name;
  int x = 0, y = 0, w = 0, h = 0;
};
// Reads the frame rectangles back from a sheet description written by SheetPlist.
bool ReadSheetPlist(const std::string& path, std::vector<FrameRect>& frames, std::string& texture_name,
                    std::string& error);

}  // namespace art
