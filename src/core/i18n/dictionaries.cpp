#include "i18n/dictionaries.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <utility>

namespace crestova::i18n {

// Defined by the generated file that embeds src/core/i18n/dictionaries/*.json.
extern const std::pair<const char*, const char*> kEmbeddedDictionaries[];
extern const std::size_t kEmbeddedDictionaryCount;

namespace {

Dictionary parse(const char* text) {
  Dictionary result;
  const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return result;
  for (const auto& [key, value] : json.items()) {
    if (value.is_string()) result.emplace(key, value.get<std::string>());
  }
  return result;
}

const std::map<std::string, Dictionary, std::less<>>& all() {
  static const auto dictionaries = [] {
    std::map<std::string, Dictionary, std::less<>> byName;
    for (std::size_t i = 0; i < kEmbeddedDictionaryCount; ++i) {
      byName.emplace(kEmbeddedDictionaries[i].first, parse(kEmbeddedDictionaries[i].second));
    }
    return byName;
  }();
  return dictionaries;
}

}  // namespace

const Dictionary& dictionary(std::string_view language) {
  static const Dictionary empty;
  const auto& dictionaries = all();
  const auto it = dictionaries.find(language);
  return it == dictionaries.end() ? empty : it->second;
}

}  // namespace crestova::i18n
