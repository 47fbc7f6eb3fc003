// The size read from an image file's header: any bytes give a positive, bounded size or none,
// never a read past the end.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "media/image_size.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto read = crestova::readImageSize(bytes)) {
    FUZZ_CHECK(read->width > 0 && read->height > 0, "a positive size");
    FUZZ_CHECK(read->width <= (1 << 30) && read->height <= (1 << 30), "a bounded size");
  }
  return 0;
}
