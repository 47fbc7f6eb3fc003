#include "i18n/translate.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>

#include "i18n/dictionaries.h"

namespace crestova::i18n {

namespace {

const std::array<std::string, 6> kCodes = {"en", "fr", "es", "pt", "de", "it"};

// Index into kCodes; an index keeps currentLanguage() valid whoever sets the language.
std::atomic<std::size_t> current{0};

std::size_t indexOf(std::string_view code) {
  const auto it = std::find(kCodes.begin(), kCodes.end(), code);
  return it == kCodes.end() ? kCodes.size() : static_cast<std::size_t>(it - kCodes.begin());
}

const std::string* lookUp(std::string_view language, std::string_view key) {
  const auto& dict = dictionary(language);
  const auto it = dict.find(key);
  return it == dict.end() ? nullptr : &it->second;
}

// One pass over the text: an inserted value is never searched for placeholders, so a file name
// holding "{total}" shows as written.
std::string substitute(std::string_view text, const Params& params) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('{', i);
    if (open == std::string_view::npos) break;
    out.append(text, i, open - i);
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos) {
      i = open;
      break;
    }
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const auto param =
        std::find_if(params.begin(), params.end(), [&](const auto& p) { return p.first == name; });
    if (param == params.end()) {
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

}  // namespace

const std::vector<Language>& languages() {
  static const std::vector<Language> list = {{"en", "English"},   {"fr", "Français"}, {"es", "Español"},
                                             {"pt", "Português"}, {"de", "Deutsch"},  {"it", "Italiano"}};
  return list;
}

bool isSupportedLanguage(std::string_view code) { return indexOf(code) < kCodes.size(); }

void setCurrentLanguage(std::string_view code) {
  const std::size_t index = indexOf(code);
  current.store(index < kCodes.size() ? index : 0);
}

const std::string& currentLanguage() { return kCodes[current.load()]; }

std::string translateIn(std::string_view language, std::string_view key, const Params& params) {
  const std::string* text = lookUp(language, key);
  if (text == nullptr) text = lookUp("en", key);
  const std::string_view found = text != nullptr ? std::string_view(*text) : key;
  if (params.empty()) return std::string(found);
  return substitute(found, params);
}

std::string translate(std::string_view key, const Params& params) {
  return translateIn(currentLanguage(), key, params);
}

std::string detectLanguage(std::string_view systemLanguage) {
  // The primary language subtag: "pt" of "pt_BR.UTF-8", "fr" of "fr-CH".
  const std::size_t end = systemLanguage.find_first_of("-_.@");
  std::string code(systemLanguage.substr(0, end));
  std::transform(code.begin(), code.end(), code.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return isSupportedLanguage(code) ? code : "en";
}

}  // namespace crestova::i18n
