// The launcher's script files of any content.

#include <cstdint>
#include <string>
#include <vector>

#include "script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<launcher::ScriptEvent> events;
  std::string error;
  launcher::ParseScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz", events, error);
  return 0;
}
