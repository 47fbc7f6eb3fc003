/*
 * Builds one set of ICU formatters per supported region and uses it to write numbers, dates and
 * weekdays. forLocale() reduces a system locale name to an entry of kTags, makes that entry's
 * format on first use and keeps it in a static array, so references to it stay valid. The
 * constructor takes ICU's data for the region and applies the differences listed in laterCldr().
 * The system-wide choice is an atomic pointer into the same array. ICU failures surface as
 * std::runtime_error through require().
 */
#include "i18n/regional_format.h"

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace crestova::i18n {

namespace {

// The regions with a format of their own; the first of a language is its main region.
constexpr std::array kTags = {
    "en-US", "en-GB", "en-AU", "en-CA", "en-IE", "en-NZ", "en-ZA", "fr-FR", "fr-BE",
    "fr-CA", "fr-CH", "fr-LU", "es-ES", "es-MX", "es-AR", "es-CL", "es-CO", "es-US",
    "pt-BR", "pt-PT", "de-DE", "de-AT", "de-CH", "de-LU", "de-BE", "it-IT", "it-CH",
    "nl-NL", "nl-BE", "sv-SE", "da-DK", "nb-NO", "fi-FI", "pl-PL", "cs-CZ",
};

// The texts are those of CLDR 48. Debian 12's ICU 72 carries CLDR 42, which writes these otherwise;
// with an ICU that has the later data each entry changes nothing.
struct LaterCldr {
  // The tag must be spelled exactly as in kTags. A null, false or empty field leaves ICU's own
  // data in place.
  const char* tag;
  const char* groupSeparator = nullptr;
  bool groupFromFiveDigits = false;  // 1234 stays ungrouped, 12 345 is grouped
  const char* dayMonthPattern = nullptr;
  std::vector<std::pair<int, const char*>> shortMonths = {};  // month number, text
};

const std::vector<LaterCldr>& laterCldr() {
  static const std::vector<LaterCldr> entries = {
      {.tag = "de-CH", .groupSeparator = "'"},
      {.tag = "it-CH", .groupSeparator = "'", .groupFromFiveDigits = true},
      {.tag = "it-IT", .groupFromFiveDigits = true},
      {.tag = "es-CO", .dayMonthPattern = "dd 'de' MMM"},
      {.tag = "fi-FI", .dayMonthPattern = "dd.M."},
      {.tag = "es-MX", .shortMonths = {{9, "sep"}}},
      {.tag = "nb-NO", .shortMonths = {{3, "mars"}, {6, "juni"}, {7, "juli"}}},
  };
  return entries;
}

const LaterCldr& laterCldrFor(std::string_view tag) {
  // A neutral entry, so the constructor can read the fields without testing for a missing one.
  static const LaterCldr none{.tag = ""};
  const auto& entries = laterCldr();
  const auto it =
      std::find_if(entries.begin(), entries.end(), [&](const LaterCldr& e) { return e.tag == tag; });
  return it == entries.end() ? none : *it;
}

// Only ICU errors throw. Warnings, such as data taken from a parent or default locale, pass, since
// U_FAILURE is false for them.
void require(UErrorCode status, std::string_view what, const char* tag) {
  if (U_FAILURE(status)) {
    throw std::runtime_error(std::string("ICU cannot make the ") + std::string(what) + " of " + tag + ": " +
                             u_errorName(status));
  }
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::tolower is undefined for a negative char, which a
  // non-ASCII byte can be.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view languageOf(std::string_view tag) { return tag.substr(0, tag.find('-')); }

// Index into kTags of a system locale name.
std::size_t resolve(std::string_view localeName) {
  // "de_CH.UTF-8@euro" -> language "de", region "ch".
  const std::string_view name = localeName.substr(0, localeName.find_first_of(".@"));
  // Both separators are accepted, as POSIX names use "_" and language tags use "-". Without one,
  // the whole name is the language and the region stays empty.
  const std::size_t cut = name.find_first_of("-_");
  std::string language = lowerAscii(name.substr(0, cut));
  // The table lists Norwegian under "nb", so "no_NO" must be renamed to find "nb-NO".
  if (language == "no") language = "nb";
  std::string region;
  if (cut != std::string_view::npos) {
    // Skip a script subtag ("zh-Hant-TW", "sr_Latn_RS"): the region is two letters or three digits.
    std::string_view rest = name.substr(cut + 1);
    while (!rest.empty()) {
      const std::size_t next = rest.find_first_of("-_");
      const std::string_view part = rest.substr(0, next);
      // A three-character part must start with a digit, which keeps a three-letter subtag from
      // being taken for a region.
      if (part.size() == 2 || (part.size() == 3 && std::isdigit(static_cast<unsigned char>(part[0])))) {
        region = lowerAscii(part);
        break;
      }
      if (next == std::string_view::npos) break;
      rest = rest.substr(next + 1);
    }
  }
  // kTags.size() means no entry of this language was seen yet. The first one is remembered while
  // the search goes on for the exact region: "es-419" has no entry and ends at "es-ES".
  std::size_t sameLanguage = kTags.size();
  for (std::size_t i = 0; i < kTags.size(); ++i) {
    const std::string_view tag = kTags[i];
    if (lowerAscii(languageOf(tag)) != language) continue;
    if (sameLanguage == kTags.size()) sameLanguage = i;
    if (lowerAscii(tag.substr(tag.find('-') + 1)) == region) return i;
  }
  // Index 0 is "en-US", so an unknown language, "C" and an empty name end there; the first entry
  // of kTags must therefore stay the general fallback.
  return sameLanguage != kTags.size() ? sameLanguage : 0;
}

// Null until a system format is set. It points at a format owned by the array in forLocale(), so
// nothing is freed here.
std::atomic<const RegionalFormat*> systemFormat{nullptr};

}  // namespace

// Keeps the ICU types out of the header. The number formatter is immutable and can be shared
// between threads without the lock; the date members cannot.
struct RegionalFormat::Formatters {
  icu::number::LocalizedNumberFormatter number;
  // Date formats and their calendar change state while formatting: one caller at a time.
  std::mutex dateMutex;
  std::unique_ptr<icu::GregorianCalendar> calendar;
  std::unique_ptr<icu::SimpleDateFormat> dayMonth;
  std::unique_ptr<icu::SimpleDateFormat> weekday;

  std::string format(icu::SimpleDateFormat& dateFormat, const CalendarDate& date) {
    // Both date formats work on the one calendar, so a single lock covers setting its fields and
    // reading them. A dateFormat passed in must belong to this same object.
    const std::lock_guard lock(dateMutex);
    // Clears what the previous date left behind, including fields computed from it, before the new
    // ones are set.
    calendar->clear();
    // ICU counts months from 0, CalendarDate from 1: June is passed as 5.
    calendar->set(date.year(), date.month() - 1, date.day());
    icu::UnicodeString text;
    icu::FieldPosition position;
    dateFormat.format(*calendar, text, position);
    return utf8(text);
  }
};

RegionalFormat::RegionalFormat(const char* bcp47Tag)
    : tag(bcp47Tag), formatters_(std::make_unique<Formatters>()) {
  // ICU calls do nothing once status holds an error, so several calls can share one require()
  // after them without losing the first failure.
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
  require(status, "locale", tag);
  const LaterCldr& later = laterCldrFor(tag);

  // As the platform's default number format: at most three decimals, halves away from zero.
  auto number = icu::number::NumberFormatter::withLocale(locale)
                    .roundingMode(UNUM_ROUND_HALFUP)
                    .precision(icu::number::Precision::maxFraction(3));
  // The builder's setters return a new formatter rather than changing this one, so the result has
  // to be assigned back.
  if (later.groupFromFiveDigits) number = number.grouping(UNUM_GROUPING_MIN2);
  if (later.groupSeparator != nullptr) {
    // Starts from the region's own symbols, so only the grouping separator differs and the decimal
    // sign stays.
    icu::DecimalFormatSymbols symbols(locale, status);
    symbols.setSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol,
                      icu::UnicodeString::fromUTF8(later.groupSeparator));
    number = number.symbols(symbols);
  }
  require(status, "number format", tag);
  formatters_->number = std::move(number);

  // Only the fields of the date are written, so the zone is fixed; before 1582 too the days are
  // Gregorian, as CalendarDate counts them.
  formatters_->calendar =
      std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), locale, status);
  constexpr UDate kEarliestTime = -8.64e15;
  formatters_->calendar->setGregorianChange(kEarliestTime, status);
  const std::unique_ptr<icu::DateTimePatternGenerator> patterns(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  // Checked before patterns is used, because a failed createInstance may return null.
  require(status, "date patterns", tag);
  // Skeletons: a two-digit day with the short month; the short weekday.
  const icu::UnicodeString dayMonthPattern =
      later.dayMonthPattern != nullptr ? icu::UnicodeString::fromUTF8(later.dayMonthPattern)
                                       : patterns->getBestPattern(icu::UnicodeString(u"ddMMM"), status);
  // The pattern gives the order and the punctuation, the locale gives the names of the months.
  formatters_->dayMonth = std::make_unique<icu::SimpleDateFormat>(dayMonthPattern, locale, status);
  formatters_->weekday = std::make_unique<icu::SimpleDateFormat>(
      patterns->getBestPattern(icu::UnicodeString(u"EEE"), status), locale, status);
  require(status, "date formats", tag);
  // Only dayMonth writes month names, so the weekday format needs no change.
  if (!later.shortMonths.empty()) {
    // The format gives out its symbols as const, so a copy is changed and handed back.
    auto symbols = std::make_unique<icu::DateFormatSymbols>(*formatters_->dayMonth->getDateFormatSymbols());
    int32_t count = 0;
    const icu::UnicodeString* names =
        symbols->getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
    // The names belong to symbols, and setMonths replaces them, so they are copied out first. The
    // months without an entry then keep their ICU text.
    std::vector<icu::UnicodeString> months(names, names + count);
    for (const auto& [month, text] : later.shortMonths) {
      // Entries count months from 1: 9 changes index 8. A number outside the year makes at() throw
      // instead of writing past the end.
      months.at(month - 1) = icu::UnicodeString::fromUTF8(text);
    }
    symbols->setMonths(months.data(), count, icu::DateFormatSymbols::FORMAT,
                       icu::DateFormatSymbols::ABBREVIATED);
    // The format takes ownership of the symbols, hence the release().
    formatters_->dayMonth->adoptDateFormatSymbols(symbols.release());
  }
}

// Defined here, where Formatters is complete, as the unique_ptr needs the full type to delete it.
RegionalFormat::~RegionalFormat() = default;

std::string RegionalFormat::number(double value) const {
  UErrorCode status = U_ZERO_ERROR;
  // No lock is taken, because formatting a number leaves the formatter unchanged. The status is
  // checked once, after both steps.
  const icu::UnicodeString text = formatters_->number.formatDouble(value, status).toString(status);
  require(status, "number", tag);
  return utf8(text);
}

std::string RegionalFormat::dayMonth(const CalendarDate& date) const {
  return formatters_->format(*formatters_->dayMonth, date);
}

std::string RegionalFormat::weekday(const CalendarDate& date) const {
  return formatters_->format(*formatters_->weekday, date);
}

const RegionalFormat& RegionalFormat::forLocale(std::string_view localeName) {
  static std::mutex mutex;
  static std::array<std::unique_ptr<RegionalFormat>, kTags.size()> made;
  // Done outside the lock, since it reads only constants.
  const std::size_t index = resolve(localeName);
  const std::lock_guard lock(mutex);
  // Uses new because the constructor is private and out of reach of make_unique. If the
  // constructor throws, the slot stays empty and the next call tries again; once filled, it is
  // never replaced.
  if (!made[index]) made[index].reset(new RegionalFormat(kTags[index]));
  return *made[index];
}

void setSystemRegionalFormat(std::string_view localeName) {
  // If making the format throws, nothing is stored and the earlier choice stays in force.
  systemFormat.store(&RegionalFormat::forLocale(localeName));
}

const RegionalFormat& systemRegionalFormat() {
  const RegionalFormat* format = systemFormat.load();
  // The default is not stored, so a later setSystemRegionalFormat() still decides. References
  // taken before that keep pointing at "en-US".
  return format != nullptr ? *format : RegionalFormat::forLocale("en-US");
}

}  // namespace crestova::i18n
