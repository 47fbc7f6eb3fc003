/*
 * Tracks the bracket depth over raw bytes and does not check that the text is valid JSON.
 */
#include "codec/json_nesting.h"

namespace crestova::codec {

bool nestsTooDeep(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char c = *p++;
    if (c == '"') {
      while (p < end) {
        const char d = *p++;
        if (d == '"') break;
        // Skipping the escaped byte keeps \" from ending the string early and exposing brackets
        // after it.
        if (d == '\\' && p < end) ++p;
      }
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

}  // namespace crestova::codec
