#pragma once
// Whether drawing through OpenGL would reach a graphics device here.
//
// On a Linux desktop with no device node under /dev/dri, Mesa answers
// OpenGL with a software rasteriser of its own: it loads a shader compiler
// and keeps its own copy of every texture, so SDL's software renderer draws
// the same frames for a fraction of the memory and start-up. Elsewhere
// (other systems, a machine with a card or render node) the answer is yes.

namespace eng {

bool HasGraphicsDevice();

}  // namespace eng
