#pragma once
// Pair kerning from an OpenType GPOS table: the horizontal advance
// adjustments of every pair-positioning lookup (type 2, also behind an
// extension lookup, type 9) that the 'kern' feature uses. Many current faces
// carry their kerning only here, where FreeType's legacy kerning call does
// not look.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace fontgen {

using GlyphPair = std::pair<uint16_t, uint16_t>;

// `gpos` is the raw table. Returns the adjustment in font units for each pair
// of `glyphs` (glyph indices) that has a non-zero one. A malformed table
// yields what could be read before the fault, never a read out of bounds.
std::map<GlyphPair, int> ReadGposKerning(const std::vector<uint8_t>& gpos, const std::vector<uint16_t>& glyphs);

}  // namespace fontgen
