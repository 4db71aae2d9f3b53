// The response headers the time request reads its "Date:" from, and the
// host's clock texts, of any content.

#include <cstdint>
#include <string>

#include "platform/platform_bridge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t seconds = 0;
  ParseHttpDateHeader(reinterpret_cast<const char*>(data), size, seconds);
  (void)HostMillisecondTextToSeconds(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
