/*
 * Maps names to files on disk and reads and writes them whole through POSIX calls.
 * FullPathForFilename is the hub: it answers with an absolute path for a device file and a
 * root-relative one for a package file, and its callers test which they got before joining the
 * package root on. Package bytes then pass the filter, device bytes go out as read. Writing is
 * separate from that lookup and takes the path as given.
 */
#include "engine/files/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/base/log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// sizeof counts the terminating zero, hence the minus one: seven characters go, so
// "assets/ui/a.png" becomes "ui/a.png". One prefix is dropped, not a repeated one.
std::string StripAssets(const std::string& name) {
  constexpr const char kPrefix[] = "assets/";
  if (name.rfind(kPrefix, 0) == 0) return name.substr(sizeof kPrefix - 1);
  return name;
}

// An empty `dir` must not add a slash, or an empty search prefix would turn a package name into an
// absolute device path.
std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadWholeFile(const std::string& path, Bytes& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // open() with O_RDONLY succeeds on a directory, so the type is checked here, on the descriptor
  // itself rather than by a second look at the path.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  out.clear();
  // The size is just a hint that saves reallocations. The loop below reads until end of file, so a
  // file whose length changes meanwhile is still read to its end.
  out.reserve(static_cast<size_t>(st.st_size));
  uint8_t buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      out.clear();
      return false;
    }
    if (n == 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  ::close(fd);
  return true;
}

// write() may take fewer bytes than offered: if 60 of 100 go out, `data` moves on by 60 and the
// next round offers 40. A size of zero succeeds without touching `data`.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string DefaultWritablePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An unset, empty or relative value falls through to the next choice, so the result is absolute
  // in each case.
  if (xdg && xdg[0] == '/') return JoinPath(xdg, "pocket-order/");
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return JoinPath(home, ".local/share/pocket-order/");
  ENG_LOG_WARN("files: neither XDG_DATA_HOME nor HOME is set; keeping data in /tmp/pocket-order");
  return "/tmp/pocket-order/";
}

}  // namespace

FileUtils& FileUtils::Instance() {
  static FileUtils instance;
  return instance;
}

void FileUtils::SetPackageRoot(const std::string& dir) { m_packageRoot = dir; }

std::string FileUtils::FullPathForFilename(const std::string& name) const {
  if (name.empty() || IsAbsolutePath(name)) return name;
  std::string relative = StripAssets(name);
  for (const std::string& prefix : m_searchPaths) {
    // With prefix "assets/hd" and name "ui/a.png" the candidate is "hd/ui/a.png". An absolute
    // prefix makes the candidate a device path, which is tested without the package root and later
    // read without the filter.
    std::string candidate = JoinPath(StripAssets(prefix), relative);
    if (IsAbsolutePath(candidate)) {
      if (IsRegularFile(candidate)) return candidate;
    } else if (!m_packageRoot.empty() && IsRegularFile(JoinPath(m_packageRoot, candidate))) {
      return candidate;
    }
  }
  // Nothing matched, and this name has not been tested on its own, so a caller must still expect
  // the open to fail.
  return relative;
}

bool FileUtils::IsFileExist(const std::string& path) const {
  if (path.empty()) return false;
  std::string full = FullPathForFilename(path);
  if (IsAbsolutePath(full)) return IsRegularFile(full);
  return !m_packageRoot.empty() && IsRegularFile(JoinPath(m_packageRoot, full));
}

Bytes FileUtils::GetData(const std::string& path) const {
  if (path.empty()) return {};
  std::string full = FullPathForFilename(path);
  if (IsAbsolutePath(full)) return ReadDeviceFile(full);
  if (m_packageRoot.empty()) {
    ENG_LOG_ERROR("files: no package source to read %s from", full.c_str());
    return {};
  }
  Bytes bytes;
  if (!ReadWholeFile(JoinPath(m_packageRoot, full), bytes)) {
    ENG_LOG_ERROR("files: cannot open package file %s", full.c_str());
    return {};
  }
  // The filter sees the resolved name, search prefix included, not the name the caller asked for.
  if (m_filter) m_filter(full, bytes);
  return bytes;
}

std::string FileUtils::GetString(const std::string& path) const {
  Bytes bytes = GetData(path);
  return std::string(bytes.begin(), bytes.end());
}

std::string FileUtils::PackageFileSystemPath(const std::string& path) const {
  if (path.empty()) return {};
  std::string full = FullPathForFilename(path);
  if (IsAbsolutePath(full)) return full;
  return JoinPath(m_packageRoot, full);
}

std::string FileUtils::GetWritablePath() const {
  if (m_writablePath.empty()) m_writablePath = DefaultWritablePath();
  std::error_code ec;
  // Runs on each call, so a directory deleted in the meantime comes back. A failure is logged but
  // the path is still returned, and later writes there report their own errors.
  fs::create_directories(m_writablePath, ec);
  if (ec) ENG_LOG_WARN("files: cannot create %s: %s", m_writablePath.c_str(), ec.message().c_str());
  return m_writablePath;
}

void FileUtils::SetWritablePath(const std::string& dir) {
  // Clearing the path makes the next GetWritablePath work out the default again.
  if (dir.empty()) {
    m_writablePath.clear();
    return;
  }
  std::string absolute = dir;
  if (!IsAbsolutePath(absolute)) {
    std::error_code ec;
    // Fixed against the current directory now, so a later change of directory does not move the
    // store.
    absolute = fs::absolute(dir, ec).string();
    if (ec) absolute = dir;
  }
  if (absolute.back() != '/') absolute += '/';
  m_writablePath = absolute;
}

std::string FileUtils::TemporaryFileFor(const std::string& path) { return path + ".tmp"; }

bool FileUtils::WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string* whyNot) {
  // Reads errno when called, so nothing that may change errno can come between the failing call
  // and this.
  auto fail = [&](const char* what, const std::string& name) {
    std::string reason = std::string(what) + " " + name + ": " + std::strerror(errno);
    if (whyNot) {
      *whyNot = reason;
    } else {
      ENG_LOG_WARN("files: %s", reason.c_str());
    }
    return false;
  };
  if (path.empty()) {
    errno = ENOENT;
    return fail("cannot write", "an unnamed file");
  }
  std::string temp = TemporaryFileFor(path);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot write", temp);
  // The data must reach the disk before the rename does; otherwise a crash could leave the final
  // name on an incomplete file.
  bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), size) && ::fsync(fd) == 0;
  // close() stands first so that it runs even when the write failed.
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    // unlink() may overwrite errno, and the message should give the first cause.
    const int error = errno;
    ::unlink(temp.c_str());
    errno = error;
    return fail("cannot replace", path);
  }
  // Make the rename itself durable.
  fs::path dir = fs::path(path).parent_path();
  // A bare file name has an empty parent path, which open() would reject.
  if (dir.empty()) dir = fs::path(".");
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool FileUtils::RemoveStaleTemporaryFile(const std::string& path) {
  if (path.empty()) return true;
  const std::string temp = TemporaryFileFor(path);
  std::error_code error;
  // Looks at the link itself, so a link whose target is gone still counts as an entry to remove.
  const fs::file_status status = fs::symlink_status(temp, error);
  if (!fs::exists(status)) return true;
  // remove() takes a file, a link or an empty directory, never contents.
  if (fs::remove(temp, error) && !error) return true;
  ENG_LOG_WARN("files: cannot remove the stale %s: %s", temp.c_str(), error.message().c_str());
  return false;
}

Bytes FileUtils::ReadDeviceFile(const std::string& path) {
  Bytes bytes;
  if (path.empty()) return bytes;
  if (!ReadWholeFile(path, bytes)) {
    ENG_LOG_WARN("files: cannot open %s", path.c_str());
    return {};
  }
  return bytes;
}

}  // namespace eng
