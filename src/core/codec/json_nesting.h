#pragma once
// Outside JSON is refused when it nests lists and objects deeper than any document of ours or of the
// services does. Parsing is flat, but copying, comparing and printing a value recurse, as do some of
// our own readers, and a worker thread's stack is small: 30,000 levels overflow it.

#include <cstddef>
#include <string_view>

namespace crestova::codec {

inline constexpr std::size_t kJsonNestingLimit = 128;
inline constexpr const char* kJsonTooDeepMessage = "JSON nested deeper than 128 levels";

// Whether text opens more than limit lists and objects inside one another; brackets inside strings do
// not count. One pass over the bytes, before any parsing.
bool nestsTooDeep(std::string_view text, std::size_t limit = kJsonNestingLimit);

// text parsed without exceptions: the discarded value when it is not JSON or nests too deep.
template <typename Json>
Json parseJsonWithinLimit(std::string_view text) {
  if (nestsTooDeep(text)) return Json(Json::value_t::discarded);
  return Json::parse(text, nullptr, false);
}

}  // namespace crestova::codec
