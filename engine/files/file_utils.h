#pragma once
// File access: the package (read-only game data) and the device (the
// writable directory and any absolute path).
//
// Paths: a path starting with "/" is a device file and is read unchanged.
// Anything else is a package path, relative to the package root (on desktop a
// directory, set with SetPackageRoot); a leading "assets/" is dropped. Every
// byte read from the package passes through the read filter, where the game
// installs its descrambler. Search paths are package-relative prefixes tried
// in order by FullPathForFilename.
//
// All calls are made on the engine's thread, except ReadDeviceFile and
// WriteFileAtomically, which are safe anywhere.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

using Bytes = std::vector<uint8_t>;
// Transforms package bytes in place; `path` is the package-relative path.
using ReadFilter = std::function<void(const std::string& path, Bytes& bytes)>;

class FileUtils {
 public:
  static FileUtils& Instance();

  // Directory holding the package files ("Rez/..." lives below it).
  void SetPackageRoot(const std::string& dir);
  const std::string& GetPackageRoot() const { return m_packageRoot; }
  void SetReadFilter(ReadFilter filter) { m_filter = std::move(filter); }
  void SetSearchPaths(std::vector<std::string> paths) { m_searchPaths = std::move(paths); }
  const std::vector<std::string>& GetSearchPaths() const { return m_searchPaths; }

  // Device path as is; a package path becomes the first search-path
  // candidate that exists, else the name itself (leading "assets/" dropped).
  std::string FullPathForFilename(const std::string& name) const;
  bool IsAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }
  bool IsFileExist(const std::string& path) const;

  // Whole file. Package files pass through the filter; device files do not.
  // Empty on failure (one warning line logged) or for an empty name.
  Bytes GetData(const std::string& path) const;
  // The same as text (no terminator in the string itself).
  std::string GetString(const std::string& path) const;
  // Absolute path on the host file system of a package file, for readers
  // that open files by name themselves (the audio engine). No filter.
  std::string PackageFileSystemPath(const std::string& path) const;

  // The writable directory, with a trailing "/". Created on first use.
  // Desktop default: $XDG_DATA_HOME/pocket-order/, else ~/.local/share/pocket-order/.
  std::string GetWritablePath() const;
  void SetWritablePath(const std::string& dir);

  // Replaces `path` by writing a temporary file beside it (`path` + ".tmp"),
  // fsyncing it, renaming it over and fsyncing the directory: a crash leaves
  // the old or the new content. False on any failure (the old file is kept):
  // with `whyNot` the reason goes there and nothing is logged, so a caller
  // that retries often can log it once; without it one warning line is
  // logged.
  static bool WriteFileAtomically(const std::string& path, const void* data, size_t size,
                                  std::string* whyNot = nullptr);
  // Removes the temporary file that a WriteFileAtomically killed half-way
  // leaves beside `path`: a file, a link or an empty directory of that name
  // (a directory with contents is not ours to delete and stays; one warning
  // line). True when no such entry is left.
  static bool RemoveStaleTemporaryFile(const std::string& path);
  static Bytes ReadDeviceFile(const std::string& path);

 private:
  static std::string TemporaryFileFor(const std::string& path);

  std::string m_packageRoot;
  mutable std::string m_writablePath;  // filled on first use
  std::vector<std::string> m_searchPaths;
  ReadFilter m_filter;
};

}  // namespace eng
