/*
 * Turns embedded JSON into per-language maps and looks up interface texts in them. The shared
 * catalogue is built on the first call of embedded() and is read-only from then on. A lookup goes
 * through find() in the wanted language, then in English, and ends with the key itself, so a
 * missing text stays visible instead of failing. Placeholders are filled last, on whichever text
 * was found.
 */
#include "i18n/dictionaries.h"

#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace crestova::i18n {

// Defined by the generated file that embeds src/core/i18n/dictionaries/*.json.
extern const std::pair<const char*, const char*> kEmbeddedDictionaries[];
extern const std::size_t kEmbeddedDictionaryCount;

Dictionary parseDictionary(std::string_view json) {
  // With exceptions off, malformed input gives a discarded value, which is not an object, so bad
  // JSON and a wrong top-level type end in the same throw below.
  const auto object = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!object.is_object()) throw std::invalid_argument("a dictionary is a JSON object of texts");
  Dictionary result;
  for (const auto& [key, value] : object.items()) {
    if (!value.is_string()) throw std::invalid_argument("dictionary entry " + key + " is not a text");
    result.emplace(key, value.get<std::string>());
  }
  return result;
}

void Catalogue::add(std::string language, Dictionary dictionary) {
  // A second dictionary for the same language replaces the first whole; entries are not merged.
  dictionaries_.insert_or_assign(std::move(language), std::move(dictionary));
}

const Dictionary& Catalogue::dictionary(std::string_view language) const {
  // Static, because the function returns a reference that must outlive the call.
  static const Dictionary empty;
  const auto it = dictionaries_.find(language);
  return it == dictionaries_.end() ? empty : it->second;
}

const std::string* Catalogue::find(std::string_view language, std::string_view key) const {
  const auto& dict = dictionary(language);
  const auto it = dict.find(key);
  return it == dict.end() ? nullptr : &it->second;
}

std::string Catalogue::text(std::string_view language, std::string_view key, const Params& params) const {
  const std::string* found = find(language, key);
  if (found == nullptr) found = find("en", key);
  const std::string_view text = found != nullptr ? std::string_view(*found) : key;
  // Without parameters the text is copied as it is, so its "{name}" parts stay visible.
  return params.empty() ? std::string(text) : fillPlaceholders(text, params);
}

const Catalogue& Catalogue::embedded() {
  static const Catalogue catalogue = [] {
    Catalogue built;
    for (std::size_t i = 0; i < kEmbeddedDictionaryCount; ++i) {
      Dictionary dictionary;
      // The dictionary is assigned only if the parse succeeds, so a failure halfway leaves no
      // partial entries behind.
      try {
        dictionary = parseDictionary(kEmbeddedDictionaries[i].second);
      } catch (const std::invalid_argument&) {
        // Left empty: the language falls back to English rather than stopping the program.
      }
      built.add(kEmbeddedDictionaries[i].first, std::move(dictionary));
    }
    return built;
  }();
  return catalogue;
}

std::string fillPlaceholders(std::string_view text, const Params& params) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('{', i);
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open + 1);
    // Without a complete pair of braces ahead, the rest is copied unchanged after the loop.
    if (close == std::string_view::npos) break;
    out.append(text, i, open - i);
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const auto param =
        std::find_if(params.begin(), params.end(), [&](const auto& p) { return p.first == name; });
    if (param == params.end()) {
      // Only the brace is written and the scan resumes right behind it, so a placeholder inside is
      // still found: with n = 3, "{a {n}" becomes "{a 3".
      out.push_back('{');
      i = open + 1;
    } else {
      out.append(param->second);
      i = close + 1;
    }
  }
  out.append(text, i, std::string_view::npos);
  return out;
}

}  // namespace crestova::i18n
