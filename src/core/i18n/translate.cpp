/*
 * Holds the interface language and routes text lookups to the embedded catalogue. The language is
 * an atomic index into a constant list of codes, so reading and changing it need no lock.
 * translate() reads it on each call, so a change shows in the texts made afterwards, not in those
 * already made. detectLanguage() only proposes a code; it takes effect when passed to
 * setCurrentLanguage().
 */
#include "i18n/translate.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>

#include "i18n/dictionaries.h"

namespace crestova::i18n {

namespace {

// English must stay first: index 0 is both the starting language and the fallback. A new code also
// needs its entry in languages().
const std::array<std::string, 6> kCodes = {"en", "fr", "es", "pt", "de", "it"};

// Index into kCodes; an index keeps currentLanguage() valid whoever sets the language.
std::atomic<std::size_t> current{0};

// Gives kCodes.size() for an unknown code, so callers must check before indexing.
std::size_t indexOf(std::string_view code) {
  const auto it = std::find(kCodes.begin(), kCodes.end(), code);
  return it == kCodes.end() ? kCodes.size() : static_cast<std::size_t>(it - kCodes.begin());
}

}  // namespace

const std::vector<Language>& languages() {
  static const std::vector<Language> list = {{"en", "English"},   {"fr", "Français"}, {"es", "Español"},
                                             {"pt", "Português"}, {"de", "Deutsch"},  {"it", "Italiano"}};
  return list;
}

bool isSupportedLanguage(std::string_view code) { return indexOf(code) < kCodes.size(); }

// Needs a bare lowercase code: "fr-CH" or "FR" would select English, so system names go through
// detectLanguage() first.
void setCurrentLanguage(std::string_view code) {
  const std::size_t index = indexOf(code);
  current.store(index < kCodes.size() ? index : 0);
}

const std::string& currentLanguage() { return kCodes[current.load()]; }

std::string translateIn(std::string_view language, std::string_view key, const Params& params) {
  return Catalogue::embedded().text(language, key, params);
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
  // "C" becomes "c", which is not in the list, and gives "en", as an empty name does.
  return isSupportedLanguage(code) ? code : "en";
}

}  // namespace crestova::i18n
