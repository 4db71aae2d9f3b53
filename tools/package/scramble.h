#pragma once
// The package's scrambling: byte i of a file is stored XOR key[i mod 10].
// The same call scrambles and descrambles.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace package {

using Key = std::array<uint8_t, 10>;

// Exactly 20 hex digits (either case); anything else is no key.
std::optional<Key> ParseKey(const std::string& hex);

void Scramble(std::vector<uint8_t>& bytes, const Key& key);

// Files under Rez/media/ (the sounds) are stored as they are: the audio
// engine opens them by name, past the descrambling reader.
bool IsStoredPlain(const std::string& relativePath);

}  // namespace package
