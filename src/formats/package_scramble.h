#pragma once
// Package scrambling: every package file but the sounds is stored with each
// byte XORed with the key byte at (offset mod 10). Descrambling is the same
// operation. The key comes from the build (POCKET_SCRAMBLE_KEY, 20 hex
// digits) and is the one the package tool uses.

#include <array>
#include <cstddef>
#include <cstdint>

using PackageScrambleKey = std::array<uint8_t, 10>;

// The build's key.
const PackageScrambleKey& GetPackageScrambleKey();

// XORs `size` bytes in place; `offset` is the position of bytes[0] in the file.
void ScramblePackageBytes(uint8_t* bytes, size_t size, const PackageScrambleKey& key,
                          size_t offset = 0);

// Installs the descrambler as the file layer's read filter, so every package
// read (tables, layouts, sprite sheets, fonts) arrives as plain bytes. Device
// files never pass through it.
void InstallPackageDescrambler();
