#pragma once
// The six dictionaries, read once from the JSON embedded at build time.

#include <map>
#include <string>
#include <string_view>

namespace crestova::i18n {

using Dictionary = std::map<std::string, std::string, std::less<>>;

// The dictionary of a language code; empty for a code without one. A dictionary file that is not a
// JSON object reads as empty and entries that are not text are left out, so lookups fall back to
// English instead of failing.
const Dictionary& dictionary(std::string_view language);

}  // namespace crestova::i18n
