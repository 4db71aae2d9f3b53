/*
 * Parses the package key from hex, applies it to file contents, and tells by path which files are
 * stored without it.
 */
#include "scramble.h"

namespace package {

std::optional<Key> ParseKey(const std::string& hex) {
  if (hex.size() != 20) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Key key{};
  for (size_t i = 0; i < key.size(); ++i) {
    // "3f" gives hi 3 and lo 15, hence the byte 63.
    int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    key[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return key;
}

void Scramble(std::vector<uint8_t>& bytes, const Key& key) {
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= key[i % key.size()];
}

// Searching from position 0 makes rfind test the prefix only.
bool IsStoredPlain(const std::string& relativePath) { return relativePath.rfind("Rez/media/", 0) == 0; }

}  // namespace package
