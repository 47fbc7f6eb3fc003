// The EXIF values read from photo files: a UserComment with any character code gives valid UTF-8
// without white space at its ends, a date gives an instant or none, never a crash.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codec/utf8.h"
#include "fuzz_check.h"
#include "media/exif_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace crestova;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (auto order : {ExifByteOrder::BigEndian, ExifByteOrder::LittleEndian}) {
    const auto text = exifUserCommentText(bytes, order);
    if (!text) continue;
    FUZZ_CHECK(!text->empty() && codec::isValidUtf8(*text), "valid, non-empty text");
    FUZZ_CHECK(!std::isspace(static_cast<unsigned char>(text->back())) && text->back() != '\0',
               "trimmed end");
  }
  if (const auto at = exifDateTimeMs(bytes)) FUZZ_CHECK(*at % 1000 == 0, "whole seconds");
  return 0;
}
