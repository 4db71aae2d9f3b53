/*
 * Builds the 10-byte key from the build's hex text at compile time and XORs it over file data in
 * place. A malformed key text stops the compilation. InstallPackageDescrambler must run before the
 * first package read, because the filter works only on reads made after it is set.
 */
#include "formats/package_scramble.h"

#include <string>

#include "engine/files/file_utils.h"

#ifndef POCKET_SCRAMBLE_KEY_HEX
#error "POCKET_SCRAMBLE_KEY_HEX must be set by the build (20 hex digits)"
#endif

namespace {

constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

template <size_t N>
constexpr bool IsKeyText(const char (&text)[N]) {
  // 20 digits plus the terminator of the string literal.
  if (N != 21) return false;
  for (size_t i = 0; i < 20; ++i) {
    if (HexDigit(text[i]) < 0) return false;
  }
  return true;
}

template <size_t N>
constexpr PackageScrambleKey ParseKey(const char (&text)[N]) {
  PackageScrambleKey key{};
  for (size_t i = 0; i < key.size(); ++i) {
    // Two digits make one byte, the high one first: "3f" gives 3 * 16 + 15 = 63.
    key[i] = static_cast<uint8_t>(HexDigit(text[2 * i]) * 16 + HexDigit(text[2 * i + 1]));
  }
  return key;
}

static_assert(IsKeyText(POCKET_SCRAMBLE_KEY_HEX),
              "POCKET_SCRAMBLE_KEY must be exactly 20 hex digits (10 bytes)");
constexpr PackageScrambleKey kBuildKey = ParseKey(POCKET_SCRAMBLE_KEY_HEX);

}  // namespace

const PackageScrambleKey& GetPackageScrambleKey() { return kBuildKey; }

void ScramblePackageBytes(uint8_t* bytes, size_t size, const PackageScrambleKey& key,
                          size_t offset) {
  // Key position of the first byte: offset 23 starts at key byte 3.
  size_t k = offset % key.size();
  size_t i = 0;
  // Whole blocks of 80 bytes (eight turns of the key) against a block of
  // the key laid out from k: a loop the compiler does many bytes at a time.
  constexpr size_t kBlock = 80;
  // A block of whole key turns leaves k unchanged, so one pattern serves all blocks and the tail
  // loop can go on from k.
  static_assert(kBlock % std::tuple_size<PackageScrambleKey>::value == 0);
  if (size >= kBlock) {
    uint8_t pattern[kBlock];
    for (size_t j = 0; j < kBlock; ++j) pattern[j] = key[(k + j) % key.size()];
    for (; i + kBlock <= size; i += kBlock) {
      for (size_t j = 0; j < kBlock; ++j) bytes[i + j] ^= pattern[j];
    }
  }
  for (; i < size; ++i) {
    bytes[i] ^= key[k];
    if (++k == key.size()) k = 0;
  }
}

void InstallPackageDescrambler() {
  eng::FileUtils::Instance().SetReadFilter([](const std::string&, eng::Bytes& bytes) {
    // The offset stays 0, so the filter counts on getting each file from its first byte.
    ScramblePackageBytes(bytes.data(), bytes.size(), kBuildKey);
  });
}
