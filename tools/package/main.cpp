// pocket_package: turns the staging tree into the package the game reads.
//
//   pocket_package --key HEX20 --stage DIR --out DIR [--stamp FILE]
//
// Every file of the staging tree is copied to the same place in the output,
// scrambled with the key unless it is a sound. A file is rewritten only when
// its content changes; files in the output that the stage no longer has are
// removed (only inside the top folders the stage holds, so that other build
// products next to the package stay).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "scramble.h"

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "pocket_package: %s\n", message.c_str());
  return 1;
}

bool ReadFile(const fs::path& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes beside the target and renames over it, so a reader never sees half
// a file.
bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  fs::rename(tmp, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  std::string keyHex, stage, out, stamp;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool value = i + 1 < argc;
    if (a == "--key" && value) {
      keyHex = argv[++i];
    } else if (a == "--stage" && value) {
      stage = argv[++i];
    } else if (a == "--out" && value) {
      out = argv[++i];
    } else if (a == "--stamp" && value) {
      stamp = argv[++i];
    } else {
      return Fail("unknown argument " + a);
    }
  }
  if (stage.empty() || out.empty()) return Fail("usage: --key HEX20 --stage DIR --out DIR [--stamp FILE]");
  std::optional<package::Key> key = package::ParseKey(keyHex);
  if (!key) return Fail("the key must be 20 hex digits (10 bytes)");
  std::error_code ec;
  if (!fs::is_directory(stage, ec)) return Fail("no staging tree at " + stage);

  std::vector<fs::path> files;
  std::set<fs::path> tops;
  for (auto it = fs::recursive_directory_iterator(stage, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file()) {
      fs::path rel = fs::relative(it->path(), stage);
      files.push_back(rel);
      tops.insert(*rel.begin());
    }
  }
  if (ec) return Fail("cannot read the staging tree: " + ec.message());
  std::sort(files.begin(), files.end());

  int written = 0;
  std::set<fs::path> keep;
  for (const fs::path& rel : files) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(fs::path(stage) / rel, bytes)) return Fail("cannot read " + (fs::path(stage) / rel).string());
    if (!package::IsStoredPlain(rel.generic_string())) package::Scramble(bytes, *key);
    fs::path target = fs::path(out) / rel;
    keep.insert(target.lexically_normal());
    std::vector<uint8_t> existing;
    if (fs::is_regular_file(target, ec) && ReadFile(target, existing) && existing == bytes) continue;
    if (!WriteFile(target, bytes)) return Fail("cannot write " + target.string());
    ++written;
  }

  // Drop what the stage no longer has, then folders left empty.
  int removed = 0;
  for (const fs::path& top : tops) {
    fs::path root = fs::path(out) / top;
    std::vector<fs::path> stale, dirs;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->is_directory()) {
        dirs.push_back(it->path());
      } else if (!keep.count(it->path().lexically_normal())) {
        stale.push_back(it->path());
      }
    }
    for (const fs::path& p : stale) removed += fs::remove(p, ec) ? 1 : 0;
    std::sort(dirs.rbegin(), dirs.rend());
    for (const fs::path& d : dirs) {
      if (fs::is_empty(d, ec)) fs::remove(d, ec);
    }
  }

  if (!stamp.empty()) {
    std::ofstream s(stamp, std::ios::trunc);
    s << files.size() << " files\n";
    if (!s) return Fail("cannot write " + stamp);
  }
  std::printf("package: %zu files, %d written, %d removed\n", files.size(), written, removed);
  return 0;
}
