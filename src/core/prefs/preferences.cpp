/*
 * Settings travel both ways between a Preferences record and JSON text here. Reading starts from a
 * copy of the defaults and lets small helpers overwrite one field at a time, each leaving its
 * field untouched when the stored value is absent or of the wrong type. Writing appends to a
 * single string through helpers that handle commas, numbers and escaping. A new field has to be
 * added to both directions, or it is lost on the next save.
 */
#include "prefs/preferences.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "codec/json_nesting.h"
#include "scene/base_styles.h"

namespace crestova {

namespace {

using Json = nlohmann::json;

void takeNumber(const Json& object, const char* name, double& field) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_number()) return;
  const double value = it->get<double>();
  if (std::isfinite(value)) field = value;
}

void takeBool(const Json& object, const char* name, bool& field) {
  auto it = object.find(name);
  if (it != object.end() && it->is_boolean()) field = it->get<bool>();
}

// The pointer refers to the string inside `object`, so it is valid only while that object lives
// unchanged. Null stands for both a missing field and one that is not a string.
const std::string* textAt(const Json& object, const char* name) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// Counts code points by skipping UTF-8 continuation bytes (binary 10xxxxxx), so a two-byte "é"
// counts once.
std::size_t characterCount(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void appendNumber(std::string& out, double value) {
  if (value == 0) value = 0;  // no "-0"
  std::array<char, 32> buf{};
  // The shortest form of a finite double needs at most 24 characters, so 32 are enough and `ec` is
  // not consulted.
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  std::string_view text(buf.data(), static_cast<std::size_t>(end - buf.data()));
  // to_chars pads exponents to two digits ("1e-07"); the shortest form has none.
  const auto e = text.find('e');
  if (e == std::string_view::npos) {
    out += text;
    return;
  }
  out += text.substr(0, e + 1);
  std::size_t digits = e + 1;
  // The sign is kept and leading zeros are dropped, but the last digit always stays: "1e-07"
  // becomes "1e-7", and 1000000, which to_chars gives as "1e+06", becomes "1e+6".
  if (digits < text.size() && (text[digits] == '-' || text[digits] == '+')) out += text[digits++];
  while (digits + 1 < text.size() && text[digits] == '0') ++digits;
  out += text.substr(digits);
}

void appendText(std::string& out, const std::string& text) {
  // With the replace handler, invalid UTF-8 turns into U+FFFD; the default handler would throw and
  // abort the whole write.
  out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void appendKey(std::string& out, const char* name) {
  // A length above 1 means something follows the opening brace, so only the first key goes without
  // a comma. The name is not escaped and must be a plain literal.
  if (out.size() > 1) out += ',';
  out += '"';
  out += name;
  out += "\":";
}

}  // namespace

// Both ends are included; NaN fails the comparisons and is refused.
bool isTravelSpeed(double kmh) { return kmh >= kSlowestTravelSpeedKmh && kmh <= kFastestTravelSpeedKmh; }

bool isDeparture(std::string_view text) { return characterCount(text) >= 16; }

Preferences defaultPreferences(std::string departure, std::string locale) {
  Preferences prefs;
  prefs.departure = std::move(departure);
  prefs.locale = std::move(locale);
  return prefs;
}

std::string departureAtSevenAfter(std::chrono::year_month_day today) {
  // Going through sys_days carries over month and year ends: 2024-12-31 gives 2025-01-01T07:00.
  const std::chrono::year_month_day next{std::chrono::sys_days(today) + std::chrono::days(1)};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT07:00", static_cast<int>(next.year()),
                static_cast<unsigned>(next.month()), static_cast<unsigned>(next.day()));
  return buf;
}

std::string defaultDeparture(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  // The local calendar date is passed on, not the instant plus 24 hours, so a clock change
  // overnight cannot shift the result. tm counts years from 1900 and months from 0.
  return departureAtSevenAfter(std::chrono::year_month_day{
      std::chrono::year(local.tm_year + 1900), std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
      std::chrono::day(static_cast<unsigned>(local.tm_mday))});
}

Preferences parsePreferences(std::string_view json, const Preferences& defaults) {
  Preferences prefs = defaults;
  const Json object = codec::parseJsonWithinLimit<Json>(json);
  // A list reads as an object without fields; anything else that is not an object gives the defaults.
  if (!object.is_object()) return prefs;

  // Read into a local first, because takeNumber accepts any finite number: a stored 0 fails the
  // range check and the default speed survives.
  double speed = prefs.speedKmh;
  takeNumber(object, "speedKmh", speed);
  if (isTravelSpeed(speed)) prefs.speedKmh = speed;
  takeNumber(object, "pitch", prefs.pitch);
  takeNumber(object, "exaggeration", prefs.exaggeration);
  if (const auto* style = textAt(object, "style"); style && isBaseStyle(*style)) prefs.style = *style;
  if (const auto* follow = textAt(object, "follow"); follow && !follow->empty()) prefs.follow = *follow;
  takeNumber(object, "progress", prefs.progress);
  takeBool(object, "showElevation", prefs.showElevation);
  takeBool(object, "showGradient", prefs.showGradient);
  takeBool(object, "showWaypoints", prefs.showWaypoints);
  takeBool(object, "showKmMarkers", prefs.showKmMarkers);
  takeBool(object, "showSurface", prefs.showSurface);
  takeBool(object, "showPhotos", prefs.showPhotos);
  // A stored list replaces the default one even when it is empty; a value that is not a list
  // leaves the default. For example ["a", 3, "b", "a"] gives a, b.
  if (auto it = object.find("visiblePoiKinds"); it != object.end() && it->is_array()) {
    // The entries become a set: texts only, first occurrence kept.
    prefs.visiblePoiKinds.clear();
    for (const auto& entry : *it) {
      if (!entry.is_string()) continue;
      const auto& kind = entry.get_ref<const std::string&>();
      if (std::find(prefs.visiblePoiKinds.begin(), prefs.visiblePoiKinds.end(), kind) ==
          prefs.visiblePoiKinds.end()) {
        prefs.visiblePoiKinds.push_back(kind);
      }
    }
  }
  if (const auto* departure = textAt(object, "departure"); departure && isDeparture(*departure)) {
    prefs.departure = *departure;
  }
  if (const auto* locale = textAt(object, "locale"); locale && !locale->empty()) prefs.locale = *locale;
  return prefs;
}

// Built by hand because nlohmann::json sorts its keys by name, which would lose the record order.
std::string writePreferences(const Preferences& prefs) {
  std::string out = "{";
  appendKey(out, "speedKmh");
  appendNumber(out, prefs.speedKmh);
  appendKey(out, "pitch");
  appendNumber(out, prefs.pitch);
  appendKey(out, "exaggeration");
  appendNumber(out, prefs.exaggeration);
  appendKey(out, "style");
  appendText(out, prefs.style);
  appendKey(out, "follow");
  appendText(out, prefs.follow);
  appendKey(out, "progress");
  appendNumber(out, prefs.progress);
  const std::pair<const char*, bool> flags[] = {
      {"showElevation", prefs.showElevation}, {"showGradient", prefs.showGradient},
      {"showWaypoints", prefs.showWaypoints}, {"showKmMarkers", prefs.showKmMarkers},
      {"showSurface", prefs.showSurface},     {"showPhotos", prefs.showPhotos},
  };
  for (const auto& [name, value] : flags) {
    appendKey(out, name);
    out += value ? "true" : "false";
  }
  appendKey(out, "visiblePoiKinds");
  out += '[';
  for (std::size_t i = 0; i < prefs.visiblePoiKinds.size(); ++i) {
    if (i > 0) out += ',';
    appendText(out, prefs.visiblePoiKinds[i]);
  }
  out += ']';
  appendKey(out, "departure");
  appendText(out, prefs.departure);
  appendKey(out, "locale");
  appendText(out, prefs.locale);
  out += '}';
  return out;
}

}  // namespace crestova
