/*
 * Looks once for a card or render node on desktop Linux and keeps the answer for the process; a
 * directory that cannot be read counts as no device.
 */
#include "engine/backends/sdl/graphics_device.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace eng {

bool HasGraphicsDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
  static const bool found = [] {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
  }();
  return found;
#else
  return true;
#endif
}

}  // namespace eng
