/*
 * Walks a GPOS table from its header to the features tagged 'kern', from those to their lookups,
 * and asks the lookups' subtables about every ordered pair of the wanted glyphs. The helpers read
 * through one shared Reader whose fault flag, once set, stays set; the counted loops test it, so a
 * broken count or offset ends the walk early. Within a lookup the first subtable that covers a
 * pair settles it, while amounts from separate lookups add up.
 */
#include "gpos_kerning.h"

#include <algorithm>
#include <set>

namespace fontgen {
namespace {

// Big-endian reads that answer 0 past the end and remember the fault.
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& d) : m_d(d) {}
  uint16_t U16(size_t at) const {
    if (at + 2 > m_d.size()) {
      m_bad = true;
      return 0;
    }
    return static_cast<uint16_t>(m_d[at] << 8 | m_d[at + 1]);
  }
  // Kerning is mostly negative, so the sign matters: the bytes FF CE read as -50, not 65486.
  int16_t S16(size_t at) const { return static_cast<int16_t>(U16(at)); }
  uint32_t U32(size_t at) const { return static_cast<uint32_t>(U16(at)) << 16 | U16(at + 2); }
  bool Bad() const { return m_bad; }

 private:
  // Held by reference, so the table must outlive the reader. The flag below is mutable because the
  // const reads have to record a fault.
  const std::vector<uint8_t>& m_d;
  mutable bool m_bad = false;
};

// Each set bit of the low byte stands for one two-byte field, so format 0x0005 gives 4 bytes and
// format 0 gives an empty record.
int ValueRecordSize(uint16_t format) {
  int bits = 0;
  for (uint16_t f = format & 0xFF; f; f >>= 1) bits += f & 1;
  return 2 * bits;
}

// The XAdvance field of a value record, if present.
int XAdvance(const Reader& r, size_t at, uint16_t format) {
  if (!(format & 0x4)) return 0;
  // Fields are stored in bit order and absent ones take no room, so only the two placements can
  // come before the advance. Format 0x5 puts it at offset 2, format 0x4 at 0.
  size_t offset = 0;
  if (format & 0x1) offset += 2;
  if (format & 0x2) offset += 2;
  return r.S16(at + offset);
}

// Coverage index of `glyph`, or -1.
int CoverageIndex(const Reader& r, size_t at, uint16_t glyph) {
  uint16_t format = r.U16(at);
  if (format == 1) {
    uint16_t count = r.U16(at + 2);
    for (uint16_t i = 0; i < count && !r.Bad(); ++i) {
      if (r.U16(at + 4 + 2 * i) == glyph) return i;
    }
  } else if (format == 2) {
    uint16_t count = r.U16(at + 2);
    for (uint16_t i = 0; i < count && !r.Bad(); ++i) {
      size_t rec = at + 4 + 6 * i;
      uint16_t start = r.U16(rec), end = r.U16(rec + 2);
      // Ranges number their glyphs on from a stored start index: range 10 to 20 starting at 5
      // gives glyph 12 the index 7.
      if (glyph >= start && glyph <= end) return r.U16(rec + 4) + (glyph - start);
    }
  }
  return -1;
}

// A glyph that the table does not list belongs to class 0, which is a real class with its own row
// or column in the pair matrix.
uint16_t ClassOf(const Reader& r, size_t at, uint16_t glyph) {
  uint16_t format = r.U16(at);
  if (format == 1) {
    uint16_t start = r.U16(at + 2), count = r.U16(at + 4);
    if (glyph >= start && glyph < start + count) return r.U16(at + 6 + 2 * (glyph - start));
  } else if (format == 2) {
    uint16_t count = r.U16(at + 2);
    for (uint16_t i = 0; i < count && !r.Bad(); ++i) {
      size_t rec = at + 4 + 6 * i;
      if (glyph >= r.U16(rec) && glyph <= r.U16(rec + 2)) return r.U16(rec + 4);
    }
  }
  return 0;
}

// Applies one pair-positioning subtable to the pair; true when the subtable
// covers it (the first covering subtable of a lookup wins).
bool PairValue(const Reader& r, size_t sub, uint16_t first, uint16_t second, int& amount) {
  uint16_t format = r.U16(sub);
  int coverage = CoverageIndex(r, sub + r.U16(sub + 2), first);
  if (coverage < 0) return false;
  uint16_t vf1 = r.U16(sub + 4), vf2 = r.U16(sub + 6);
  int size1 = ValueRecordSize(vf1), size2 = ValueRecordSize(vf2);
  if (format == 1) {
    uint16_t setCount = r.U16(sub + 8);
    // The coverage index picks the pair set, so an index beyond the set count has no data to point
    // at.
    if (coverage >= setCount) return false;
    size_t set = sub + r.U16(sub + 10 + 2 * coverage);
    uint16_t count = r.U16(set);
    size_t recordSize = 2 + size1 + size2;
    for (uint16_t i = 0; i < count && !r.Bad(); ++i) {
      size_t rec = set + 2 + recordSize * i;
      if (r.U16(rec) == second) {
        amount = XAdvance(r, rec + 2, vf1);
        return true;
      }
    }
    return false;
  }
  if (format == 2) {
    size_t classDef1 = sub + r.U16(sub + 8), classDef2 = sub + r.U16(sub + 10);
    uint16_t class1Count = r.U16(sub + 12), class2Count = r.U16(sub + 14);
    uint16_t c1 = ClassOf(r, classDef1, first), c2 = ClassOf(r, classDef2, second);
    if (c1 >= class1Count || c2 >= class2Count) return true;
    // The matrix is stored row by row after a 16-byte header. With c1 = 2, c2 = 3, five second
    // classes and 2-byte records, the record lies (2 * 5 + 3) * 2 = 26 bytes in.
    size_t rec = sub + 16 + (static_cast<size_t>(c1) * class2Count + c2) * (size1 + size2);
    amount = XAdvance(r, rec, vf1);
    return true;
  }
  return false;
}

}  // namespace

std::map<GlyphPair, int> ReadGposKerning(const std::vector<uint8_t>& gpos, const std::vector<uint16_t>& glyphs) {
  std::map<GlyphPair, int> kerning;
  Reader r(gpos);
  if (gpos.size() < 10 || r.U16(0) != 1) return kerning;
  size_t featureList = r.U16(6), lookupList = r.U16(8);

  // A set, because several 'kern' features may name the same lookup, and applying it twice would
  // double its amounts.
  std::set<uint16_t> lookups;
  uint16_t featureCount = r.U16(featureList);
  for (uint16_t i = 0; i < featureCount && !r.Bad(); ++i) {
    size_t rec = featureList + 2 + 6 * i;
    if (r.U32(rec) != 0x6B65726E) continue;  // 'kern'
    size_t feature = featureList + r.U16(rec + 4);
    uint16_t count = r.U16(feature + 2);
    for (uint16_t j = 0; j < count && !r.Bad(); ++j) lookups.insert(r.U16(feature + 4 + 2 * j));
  }

  uint16_t lookupCount = r.U16(lookupList);
  for (uint16_t index : lookups) {
    if (index >= lookupCount || r.Bad()) continue;
    size_t lookup = lookupList + r.U16(lookupList + 2 + 2 * index);
    uint16_t type = r.U16(lookup);
    uint16_t subCount = r.U16(lookup + 4);
    std::vector<size_t> subtables;
    for (uint16_t s = 0; s < subCount && !r.Bad(); ++s) {
      size_t sub = lookup + r.U16(lookup + 6 + 2 * s);
      if (type == 9) {
        if (r.U16(sub) != 1 || r.U16(sub + 2) != 2) continue;
        // The 32-bit offset of an extension counts from the extension subtable itself, not from
        // the lookup.
        sub += r.U32(sub + 4);
      } else if (type != 2) {
        continue;
      }
      subtables.push_back(sub);
    }
    if (subtables.empty()) continue;
    for (uint16_t first : glyphs) {
      for (uint16_t second : glyphs) {
        for (size_t sub : subtables) {
          int amount = 0;
          if (PairValue(r, sub, first, second, amount)) {
            if (amount != 0) kerning[{first, second}] += amount;
            break;
          }
        }
        if (r.Bad()) return kerning;
      }
    }
  }
  // Lookups can cancel out, such as +10 and -10; such pairs go, to keep the promise of non-zero
  // entries.
  for (auto it = kerning.begin(); it != kerning.end();) {
    it = it->second == 0 ? kerning.erase(it) : std::next(it);
  }
  return kerning;
}

}  // namespace fontgen
