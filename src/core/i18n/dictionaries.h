#pragma once
// The dictionaries: per language a map from key to text, English the reference and fallback.

#include <map>
#include <string>
#include <string_view>

#include "i18n/translate.h"

namespace crestova::i18n {

using Dictionary = std::map<std::string, std::string, std::less<>>;

// A dictionary file: one JSON object from key to text. Throws std::invalid_argument for anything else
// (not JSON, not an object, a value that is not text).
Dictionary parseDictionary(std::string_view json);

class Catalogue {
 public:
  void add(std::string language, Dictionary dictionary);
  // Empty for a language without a dictionary.
  const Dictionary& dictionary(std::string_view language) const;
  // The entry of language, else the English one, else the key itself; then placeholders filled.
  std::string text(std::string_view language, std::string_view key, const Params& params = {}) const;

  // The six dictionaries built into the program. A file that does not read leaves its language
  // empty, so its texts show in English.
  static const Catalogue& embedded();

 private:
  const std::string* find(std::string_view language, std::string_view key) const;

  std::map<std::string, Dictionary, std::less<>> dictionaries_;
};

// Each "{name}" of text whose name has a parameter becomes the parameter's value, in one pass: a
// value is never searched for placeholders itself. Other braces stay as written.
std::string fillPlaceholders(std::string_view text, const Params& params);

}  // namespace crestova::i18n
