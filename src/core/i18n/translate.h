#pragma once
// Every user-visible text goes through translate(); English is the reference and fallback.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace crestova::i18n {

using Params = std::vector<std::pair<std::string, std::string>>;

struct Language {
  const char* code;
  const char* name;
};

// In the order of the language choice: en, fr, es, pt, de, it.
const std::vector<Language>& languages();
bool isSupportedLanguage(std::string_view code);

// A code outside the list selects English. "en" until set.
void setCurrentLanguage(std::string_view code);
const std::string& currentLanguage();

// The text of key in the current language, else English, else the key. Each "{name}" of the text whose
// name has a parameter is replaced by its value (values are not scanned again); others stay as written.
std::string translate(std::string_view key, const Params& params = {});
std::string translateIn(std::string_view language, std::string_view key, const Params& params = {});

// The language of a system language name: "fr-CH" -> "fr", "pt_BR.UTF-8" -> "pt"; anything else -> "en".
std::string detectLanguage(std::string_view systemLanguage);

}  // namespace crestova::i18n
