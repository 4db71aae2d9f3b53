/*
 * Has engine file writes under the writable directory trigger the page's persist function.
 */
#include "web_storage.h"

#include <emscripten/emscripten.h>

#include "engine/files/file_utils.h"

namespace web {
namespace {

// clang-format off
EM_JS(void, PersistWritableFiles, (), {
  if (Module.pocketStorage) Module.pocketStorage.persist();
});
// clang-format on

}  // namespace

void UseBrowserStorage() {
  eng::FileUtils::Instance().SetWritablePath(kWritableDir);
  eng::FileUtils::SetWriteListener([](const std::string& path) {
    // Searching backwards from 0 tests the prefix alone: "/data/a" matches, "/tmp/data/a" does
    // not.
    if (path.rfind(kWritableDir, 0) == 0) PersistWritableFiles();
  });
}

}  // namespace web
