#pragma once
// The player's data in the browser.
//
// The writable directory is /data, a folder of the page's memory that the
// page keeps in IndexedDB (emscripten's IDBFS). pre.js mounts it and reads
// the stored files back before main() runs; every file the engine replaces
// (FileUtils::WriteFileAtomically: the profile, the settings) starts a copy
// of the folder into IndexedDB at once.
//
// Why a save interrupted by closing the tab leaves the old or the new
// profile: the file is replaced whole in memory first (a temporary file
// renamed over), and each copy writes every changed file in one IndexedDB
// transaction, which the browser commits entirely or not at all. Copies do
// not overlap: a save during a copy is taken by one more copy after it.
// Where IndexedDB cannot be opened (some private windows) the game runs on
// with its data in memory until the tab closes.

#include <string>

namespace web {

constexpr const char* kWritableDir = "/data/";

// Points the engine's writable directory at /data and copies every file
// write into the page's storage.
void UseBrowserStorage();

}  // namespace web
