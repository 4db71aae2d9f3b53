// The layers as docs/architecture.md draws them, checked over every
// #include of the sources (no build needed):
//   - the engine never includes the game; outside engine/backends it never
//     includes a backend or SDL;
//   - the game (src/) never includes a backend or SDL, and each of its
//     folders includes only the folders below it:
//       formats, platform < data < core < gui < table < app
//     (the phone's boundary, src/platform/android, is a host: anything, and
//     jni.h, which nothing else in the game includes);
//   - Box2D only in src/table and tools/levelgen (and the tests and
//     benchmarks of the table);
//   - the launcher and the browser page are hosts: anything but Box2D;
//     tools other than the level tools never include the game.
// The build holds most of this too (each library's include root has only
// its own folders); this check also covers what a system include path would
// let through (<box2d/...>, <SDL2/...>) and the order inside one build.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Where a file lives, as the rules see it.
struct _stArea {
  std::string kind;    // engine, backend, game, android, host, levelgen, tool, check, other
  std::string folder;  // the game's folder for kind "game"
};

// What an #include names.
struct _stTarget {
  std::string kind;  // engine, backend, game, sdl, box2d, jni, other
  std::string folder;
};

const std::vector<std::string> kGameFolders = {"formats", "platform", "data", "core", "gui", "table", "app"};

// For each folder of the game, the game folders it may include.
const std::map<std::string, std::set<std::string>> kGameMayInclude = {
    {"formats", {"formats"}},
    {"platform", {"platform"}},
    {"data", {"data", "formats", "platform"}},
    {"core", {"core", "data", "formats", "platform"}},
    {"gui", {"gui", "core", "data", "formats", "platform"}},
    {"table", {"table", "gui", "core", "data", "formats", "platform"}},
    {"app", {"app", "table", "gui", "core", "data", "formats", "platform"}},
};

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

bool IsGameFolder(const std::string& name) {
  for (const std::string& f : kGameFolders) {
    if (f == name) return true;
  }
  return false;
}

// `path` relative to the repository, with forward slashes.
_stArea AreaOf(const std::string& path) {
  if (StartsWith(path, "engine/backends/")) return {"backend", ""};
  if (StartsWith(path, "engine/")) return {"engine", ""};
  if (StartsWith(path, "src/platform/android/")) return {"android", ""};
  if (StartsWith(path, "src/")) {
    const std::string rest = path.substr(4);
    const std::string folder = rest.substr(0, rest.find('/'));
    if (IsGameFolder(folder)) return {"game", folder};
    return {"other", ""};
  }
  if (StartsWith(path, "apps/")) return {"host", ""};
  if (StartsWith(path, "tools/levelgen/")) return {"levelgen", ""};
  if (StartsWith(path, "tools/")) return {"tool", ""};
  if (StartsWith(path, "tests/") || StartsWith(path, "bench/") || StartsWith(path, "fuzz/")) return {"check", ""};
  return {"other", ""};
}

// `name` as written between the quotes or angle brackets.
_stTarget TargetOf(const std::string& name, bool angled) {
  if (angled) {
    if (StartsWith(name, "SDL")) return {"sdl", ""};
    if (StartsWith(name, "box2d/")) return {"box2d", ""};
    if (name == "jni.h") return {"jni", ""};
    return {"other", ""};
  }
  if (StartsWith(name, "SDL")) return {"sdl", ""};
  if (StartsWith(name, "engine/backends/")) return {"backend", ""};
  if (StartsWith(name, "engine/")) return {"engine", ""};
  const size_t slash = name.find('/');
  if (slash != std::string::npos && IsGameFolder(name.substr(0, slash))) return {"game", name.substr(0, slash)};
  return {"other", ""};
}

// Empty when the include is allowed; otherwise the rule it breaks.
std::string Broken(const std::string& path, const std::string& name, bool angled) {
  const _stArea from = AreaOf(path);
  const _stTarget to = TargetOf(name, angled);
  if (to.kind == "other") return "";
  if (from.kind == "engine" || from.kind == "backend") {
    if (to.kind == "game") return "the engine never includes the game";
    if (to.kind == "box2d") return "Box2D only in the table and the level tools";
    if (from.kind == "engine" && to.kind == "backend") return "the engine's core never includes a backend";
    if (from.kind == "engine" && to.kind == "sdl") return "only the backends include SDL";
    if (to.kind == "jni") return "jni.h only in the phone's boundary";
    return "";
  }
  if (from.kind == "game") {
    if (to.kind == "backend") return "the game never includes a backend";
    if (to.kind == "sdl") return "the game never includes SDL";
    if (to.kind == "jni") return "jni.h only in the phone's boundary";
    if (to.kind == "box2d" && from.folder != "table") return "Box2D only in the table and the level tools";
    if (to.kind == "game" && !kGameMayInclude.at(from.folder).count(to.folder)) {
      return "src/" + from.folder + " never includes src/" + to.folder + " (a layer above it)";
    }
    return "";
  }
  if (from.kind == "android") {
    if (to.kind == "backend") return "the game never includes a backend";
    if (to.kind == "sdl") return "the game never includes SDL";
    if (to.kind == "box2d") return "Box2D only in the table and the level tools";
    return "";
  }
  if (from.kind == "host") {
    if (to.kind == "box2d") return "Box2D only in the table and the level tools";
    return "";
  }
  if (from.kind == "levelgen") {
    if (to.kind == "backend" || to.kind == "sdl") return "the level tools never include a backend or SDL";
    return "";
  }
  if (from.kind == "tool") {
    if (to.kind == "game") return "only the level tools include the game";
    if (to.kind == "box2d") return "Box2D only in the table and the level tools";
    return "";
  }
  return "";
}

struct _stInclude {
  std::string path;  // repository-relative
  int line = 0;
  std::string name;
  bool angled = false;
};

std::vector<_stInclude> IncludesUnder(const fs::path& root, const std::vector<std::string>& folders) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<_stInclude> out;
  for (const std::string& folder : folders) {
    if (!fs::exists(root / folder)) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp" && ext != ".c" && ext != ".mm") continue;
      const std::string path = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      int number = 0;
      for (std::string line; std::getline(in, line);) {
        ++number;
        std::smatch m;
        if (std::regex_search(line, m, kInclude)) out.push_back({path, number, m[2].str(), m[1].str() == "<"});
      }
    }
  }
  return out;
}

TEST(IncludeRules, EveryIncludeFollowsTheLayers) {
  const fs::path root = POCKET_SOURCE_DIR;
  const std::vector<_stInclude> includes =
      IncludesUnder(root, {"engine", "src", "apps", "tools", "tests", "bench", "fuzz"});
  ASSERT_GT(includes.size(), 1000u) << "the sources were not found under " << root;
  std::string broken;
  for (const _stInclude& inc : includes) {
    const std::string rule = Broken(inc.path, inc.name, inc.angled);
    if (!rule.empty()) broken += "\n  " + inc.path + ":" + std::to_string(inc.line) + " " + inc.name + ": " + rule;
  }
  EXPECT_TRUE(broken.empty()) << "includes against the layers of docs/architecture.md:" << broken;
}

// The rules themselves, on includes that break them and that keep them.
TEST(IncludeRules, TheRulesTellALayerBreakFromAnAllowedInclude) {
  struct Case {
    const char* path;
    const char* name;
    bool angled;
    bool allowed;
  };
  const Case cases[] = {
      {"engine/scene/node.cpp", "engine/base/log.h", false, true},
      {"engine/scene/node.cpp", "core/game_kernel.h", false, false},
      {"engine/runner/headless_runner.cpp", "engine/backends/null/null_renderer.h", false, false},
      {"engine/render/renderer.cpp", "SDL.h", true, false},
      {"engine/backends/sdl/sdl_renderer.cpp", "SDL.h", true, true},
      {"engine/backends/sdl/sdl_renderer.cpp", "table/world_layer.h", false, false},
      {"src/data/data_levels.cpp", "formats/xml_document.h", false, true},
      {"src/data/data_levels.cpp", "core/game_kernel.h", false, false},
      {"src/gui/gui_manager.cpp", "table/world_layer.h", false, false},
      {"src/table/world_hud.cpp", "gui/gui_manager.h", false, true},
      {"src/table/world_hud.cpp", "box2d/box2d.h", true, true},
      {"src/gui/gui_menu.cpp", "box2d/box2d.h", true, false},
      {"src/platform/http_img.cpp", "SDL2/SDL.h", true, false},
      {"src/core/game_kernel.cpp", "engine/backends/null/audio_null.h", false, false},
      {"src/core/game_kernel.cpp", "jni.h", true, false},
      {"src/platform/android/jni_env.cpp", "jni.h", true, true},
      {"src/app/game_application.cpp", "table/world_layer.h", false, true},
      {"apps/desktop/launcher.cpp", "engine/backends/sdl/sdl_window_host.h", false, true},
      {"apps/desktop/launcher.cpp", "box2d/box2d.h", true, false},
      {"tools/levelgen/solver.cpp", "box2d/box2d.h", true, true},
      {"tools/art/scene.cpp", "table/world_layer.h", false, false},
      {"tests/table/world_rules_test.cpp", "box2d/box2d.h", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Broken(c.path, c.name, c.angled).empty(), c.allowed) << c.path << " includes " << c.name;
  }
}

}  // namespace
