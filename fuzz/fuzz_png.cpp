// Pictures of any content: the quick PNG path (chunks, inflate, row
// filters) and the general decoder behind it, and the size read from the
// header alone. What decodes must be as large as the header said.

#include <cstdint>
#include <cstdlib>

#include "engine/render/image.h"
#include "engine/render/png_fast.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceEngineLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int width = 0, height = 0;
  const bool sized = eng::ReadImageSize(data, size, width, height);
  eng::Image fast;
  if (eng::DecodePngFast(data, size, fast)) {
    if (!sized || fast.width != width || fast.height != height ||
        fast.pixels.size() != static_cast<size_t>(width) * height * 4) {
      std::abort();
    }
  }
  eng::Image any;
  if (eng::DecodeImage(data, size, any) && (!sized || any.width != width || any.height != height)) std::abort();
  return 0;
}
