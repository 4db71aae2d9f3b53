#pragma once
// Review images composed from the frames: mock screens described by scene
// files that the generator writes, and the outlines of the table's physics
// (rails and pockets, as the table screen builds them) drawn over a scene.
//
// Scene file lines (positions in screen pixels, origin bottom-left, y up):
//   size W H
//   background RRGGBB
//   img NAME X Y SCALE_X SCALE_Y ROTATION OPACITY ANCHOR_X ANCHOR_Y [screen]
//   img9 NAME X Y W H CAP_X CAP_Y CAP_W CAP_H   (nine-slice to W x H, centred)
//   text X Y SIZE RRGGBB ANCHOR(l|c|r) words...
//   label FONT X Y SCALE RRGGBB ANCHOR_X KERNING words...   (a bitmap-font label)
//   clip X Y W H       (later drawing only inside this rectangle, X Y its
//                       bottom-left) ... unclip
//   physics            (draws the rail polygons and pocket circles)

#include <functional>
#include <string>

#include "compose.h"
#include "image.h"

namespace art {

using FrameLookup = std::function<const Image*(const std::string& name)>;

// font_dir: where "label" finds its .fnt files (may be empty).
bool RenderScene(const std::string& scene_path, const FrameLookup& frames, const std::string& font_dir, Image& out,
                 std::string& error);

// Rails as polygons and pockets as circles around the screen centre (cx, cy),
// at scale 1, drawn as thin outlines; the pockets' capture distance dashed.
void DrawPhysicsOutlines(Canvas& canvas, double cx, double cy);

}  // namespace art
