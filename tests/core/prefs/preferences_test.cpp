/*
 * Pins down how the preferences record gets its defaults, is read from stored JSON and is written
 * back. Most cases start from one fixed default record and hand it to parsePreferences as the
 * fallback, then compare a single field or the whole record. Two levels of refusal are kept apart:
 * a field that fails its own check falls back alone, while text that does not parse to an object
 * falls back entirely. The writing tests compare exact text, then feed it through the parser again
 * to show that both directions agree.
 */
#include "prefs/preferences.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/profile/time_zone.h"

namespace crestova {
namespace {

// Departure and locale are passed in as constants, so the expected records do not depend on the
// day the tests run.
Preferences testDefaults() { return defaultPreferences("2026-06-16T07:00", "fr"); }

TEST(PreferencesDefaults, AreTheDocumentedValues) {
  const Preferences p = testDefaults();
  EXPECT_EQ(p.speedKmh, 500);
  EXPECT_EQ(p.pitch, 25);
  EXPECT_EQ(p.exaggeration, 1.6);
  EXPECT_EQ(p.style, "liberty");
  EXPECT_EQ(p.follow, "chase");
  EXPECT_EQ(p.progress, 0);
  EXPECT_TRUE(p.showElevation);
  EXPECT_TRUE(p.showGradient);
  EXPECT_TRUE(p.showWaypoints);
  EXPECT_TRUE(p.showKmMarkers);
  EXPECT_FALSE(p.showSurface);
  EXPECT_TRUE(p.showPhotos);
  EXPECT_TRUE(p.visiblePoiKinds.empty());
  EXPECT_EQ(p.departure, "2026-06-16T07:00");
  EXPECT_EQ(p.locale, "fr");
}

// Each date makes a different part roll over: the day alone, the month after 31 January, the leap
// day after 28 February 2024, and the year after 31 December.
TEST(PreferencesDefaults, DepartureIsTheNextDayAtSeven) {
  using namespace std::chrono;
  EXPECT_EQ(departureAtSevenAfter(2026y / June / 15), "2026-06-16T07:00");
  EXPECT_EQ(departureAtSevenAfter(2026y / January / 31), "2026-02-01T07:00");
  EXPECT_EQ(departureAtSevenAfter(2024y / February / 28), "2024-02-29T07:00");
  EXPECT_EQ(departureAtSevenAfter(2026y / December / 31), "2027-01-01T07:00");
}

// 2026-12-31T23:30:00Z: already the new year in Central Europe, still the old one in New York.
constexpr std::time_t kNewYearsEveLate = 1'798'759'800;

// One instant, two local dates: 00:30 on 1 January in Central Europe gives a departure on the 2nd,
// 18:30 on 31 December in New York gives one on the 1st. Taking the UTC date would fail the first
// case.
TEST(PreferencesDefaults, DefaultDepartureUsesTheLocalDate) {
  const std::time_t now = kNewYearsEveLate;
  for (const auto& [zone, departure] : {std::pair{testing::kCentralEuropeZone, "2027-01-02T07:00"},
                                        std::pair{testing::kNewYorkZone, "2027-01-01T07:00"}}) {
    // Must be in place before localtime_r and defaultDeparture run; its destructor restores the
    // previous zone at the end of each pass.
    testing::ScopedTimeZone scoped(zone);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0, hence the two offsets.
    const std::chrono::year_month_day today{std::chrono::year(local.tm_year + 1900),
                                            std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                            std::chrono::day(static_cast<unsigned>(local.tm_mday))};
    EXPECT_EQ(defaultDeparture(now), departureAtSevenAfter(today)) << zone;
    EXPECT_EQ(defaultDeparture(now), departure) << zone;
  }
}

// Each stored value differs from its default, so a field the parser skipped would show up here.
TEST(PreferencesParse, TakesEveryValidField) {
  const std::string stored =
      R"({"speedKmh":120.5,"pitch":60,"exaggeration":2,"style":"dark","follow":"overview","progress":0.42,)"
      R"("showElevation":false,"showGradient":false,"showWaypoints":false,"showKmMarkers":false,)"
      R"("showSurface":true,"showPhotos":false,"visiblePoiKinds":["peak","hut"],)"
      R"("departure":"2026-07-01T05:30","locale":"de"})";
  const Preferences p = parsePreferences(stored, testDefaults());
  EXPECT_EQ(p.speedKmh, 120.5);
  EXPECT_EQ(p.pitch, 60);
  EXPECT_EQ(p.exaggeration, 2);
  EXPECT_EQ(p.style, "dark");
  EXPECT_EQ(p.follow, "overview");
  EXPECT_EQ(p.progress, 0.42);
  EXPECT_FALSE(p.showElevation);
  EXPECT_FALSE(p.showGradient);
  EXPECT_FALSE(p.showWaypoints);
  EXPECT_FALSE(p.showKmMarkers);
  EXPECT_TRUE(p.showSurface);
  EXPECT_FALSE(p.showPhotos);
  EXPECT_EQ(p.visiblePoiKinds, (std::vector<std::string>{"peak", "hut"}));
  EXPECT_EQ(p.departure, "2026-07-01T05:30");
  EXPECT_EQ(p.locale, "de");
}

// The value is raw JSON rather than a C++ value, so a case can have the wrong type as well as a
// wrong content.
struct BadField {
  const char* field;
  const char* value;  // JSON
};

class PreferencesBadField : public ::testing::TestWithParam<BadField> {};

// Each bad value is stored next to a valid pitch: the field keeps its default, the pitch is still taken.
TEST_P(PreferencesBadField, KeepsTheDefaultAndTakesTheOthers) {
  const BadField& bad = GetParam();
  // The first case gives {"pitch":42,"speedKmh":"fast"}: the field name gets its quotes here, a
  // text value brings its own.
  const std::string stored = std::string(R"({"pitch":42,")") + bad.field + R"(":)" + bad.value + "}";
  Preferences expected = testDefaults();
  expected.pitch = 42;
  EXPECT_EQ(parsePreferences(stored, testDefaults()), expected) << stored;
}

// The cases mix wrong types with values of the right type that are refused, such as 0.99 and
// 1000000.5 just outside the speed limits, or "Dark" with a capital. 1e308 still fits a double, so
// the text parses and only the speed falls back.
INSTANTIATE_TEST_SUITE_P(
    EachCheck, PreferencesBadField,
    ::testing::Values(
        BadField{"speedKmh", R"("fast")"}, BadField{"speedKmh", "null"}, BadField{"speedKmh", "true"},
        BadField{"speedKmh", "[500]"}, BadField{"speedKmh", "0"}, BadField{"speedKmh", "-50"},
        BadField{"speedKmh", "1e308"}, BadField{"speedKmh", "0.99"}, BadField{"speedKmh", "1000000.5"},
        BadField{"exaggeration", R"("1.6")"}, BadField{"exaggeration", "{}"},
        BadField{"style", R"("satellite")"}, BadField{"style", R"("Dark")"}, BadField{"style", R"("")"},
        BadField{"style", "3"}, BadField{"follow", R"("")"}, BadField{"follow", "false"},
        BadField{"progress", R"("0.5")"}, BadField{"progress", "null"}, BadField{"showElevation", "0"},
        BadField{"showGradient", R"("false")"}, BadField{"showWaypoints", "null"},
        BadField{"showKmMarkers", "1"}, BadField{"showSurface", R"("true")"}, BadField{"showPhotos", "[]"},
        BadField{"visiblePoiKinds", R"("peak")"}, BadField{"visiblePoiKinds", R"({"0":"peak"})"},
        BadField{"departure", R"("2026-06-16")"}, BadField{"departure", R"("2026-06-16T07:")"},
        BadField{"departure", "20260616"}, BadField{"locale", R"("")"}, BadField{"locale", R"(["de"])"}));

TEST(PreferencesParse, TravelSpeedsFromASlowWalkToAMillionAreTaken) {
  for (const double speed : {1.0, 4.5, 10.0, 100000.0, 1e6}) {
    EXPECT_EQ(parsePreferences(R"({"speedKmh":)" + std::to_string(speed) + "}", testDefaults()).speedKmh,
              speed);
  }
}

// Pitch serves as the valid neighbour in PreferencesBadField and so cannot be the bad field there;
// here the speed takes over that role.
TEST(PreferencesParse, PitchHasItsOwnCheck) {
  Preferences expected = testDefaults();
  expected.speedKmh = 80;
  EXPECT_EQ(parsePreferences(R"({"speedKmh":80,"pitch":"steep"})", testDefaults()), expected);
}

// Nothing is salvaged from such text: the unclosed object loses its speed of 80, and 1e400, too
// large for a double, takes the valid pitch of 30 down with it.
TEST(PreferencesParse, TextThatIsNotAnObjectGivesTheDefaults) {
  for (const char* stored : {"", "not json", R"({"speedKmh":80)", "[1,2]", R"("text")", "42", "null",
                             R"({"speedKmh":1e400,"pitch":30})"}) {
    EXPECT_EQ(parsePreferences(stored, testDefaults()), testDefaults()) << stored;
  }
}

TEST(PreferencesParse, DepartureNeedsSixteenCharacters) {
  EXPECT_EQ(parsePreferences(R"({"departure":"2026-06-16T07:0"})", testDefaults()).departure,
            "2026-06-16T07:00");
  // A departure other than the default, since otherwise acceptance would look the same as falling
  // back.
  EXPECT_EQ(parsePreferences(R"({"departure":"2026-06-20T09:15"})", testDefaults()).departure,
            "2026-06-20T09:15");
  // Characters, not bytes: fifteen characters that take more than sixteen bytes are still too short.
  EXPECT_EQ(parsePreferences(R"({"departure":"2026-06-16T07:é"})", testDefaults()).departure,
            "2026-06-16T07:00");
}

// Entries that are not texts are dropped one by one without rejecting the list, and a repeated
// kind keeps its first place.
TEST(PreferencesParse, VisiblePoiKindsBecomeASetInStoredOrder) {
  const Preferences p = parsePreferences(R"({"visiblePoiKinds":["spring","peak",7,"spring",null,"hut"]})",
                                         defaultPreferences("2026-06-16T07:00", "en"));
  EXPECT_EQ(p.visiblePoiKinds, (std::vector<std::string>{"spring", "peak", "hut"}));

  // An empty list is a valid choice and must replace the fallback's kinds; starting from "water"
  // tells that apart from a field that was ignored.
  Preferences withKinds = testDefaults();
  withKinds.visiblePoiKinds = {"water"};
  EXPECT_TRUE(parsePreferences(R"({"visiblePoiKinds":[]})", withKinds).visiblePoiKinds.empty());
}

// Unlike style, where "satellite" is refused, these two are not held to a list of known names.
TEST(PreferencesParse, AnyNonEmptyLocaleAndFollowAreTaken) {
  const Preferences p = parsePreferences(R"({"locale":"xx","follow":"orbit"})", testDefaults());
  EXPECT_EQ(p.locale, "xx");
  EXPECT_EQ(p.follow, "orbit");
}

TEST(PreferencesWrite, IsCompactJsonInRecordOrder) {
  Preferences p = defaultPreferences("2026-06-16T07:00", "en");
  p.progress = 0.4213;
  p.visiblePoiKinds = {"peak", "hut"};
  EXPECT_EQ(
      writePreferences(p),
      R"({"speedKmh":500,"pitch":25,"exaggeration":1.6,"style":"liberty","follow":"chase","progress":0.4213,)"
      R"("showElevation":true,"showGradient":true,"showWaypoints":true,"showKmMarkers":true,)"
      R"("showSurface":false,"showPhotos":true,"visiblePoiKinds":["peak","hut"],)"
      R"("departure":"2026-06-16T07:00","locale":"en"})");
}

// The speed carries the number because it is written first: the text up to the first comma is then
// exactly that field.
TEST(PreferencesWrite, NumbersTakeTheirShortestExactForm) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{500, "500"},
               {1.6, "1.6"},
               {0.4213, "0.4213"},
               {0.1 + 0.2, "0.30000000000000004"},
               {-0.0, "0"},
               {1e21, "1e+21"},
               {1e-7, "1e-7"},
               {2.5e-300, "2.5e-300"},
               {1.0 / 3, "0.3333333333333333"},
               {-12.75, "-12.75"}};
  for (const auto& c : cases) {
    Preferences p = testDefaults();
    p.speedKmh = c.value;
    const std::string json = writePreferences(p);
    EXPECT_EQ(json.substr(0, json.find(',')), std::string(R"({"speedKmh":)") + c.text) << c.value;
    // Writing does not check the range, reading does. Only 500 and 1.6 are travel speeds here; the
    // other values are written in full but come back as the default 500.
    if (isTravelSpeed(c.value)) {
      EXPECT_EQ(parsePreferences(json, testDefaults()).speedKmh, c.value);
    } else {
      EXPECT_EQ(parsePreferences(json, testDefaults()).speedKmh, testDefaults().speedKmh)
          << "refused on reading";
    }
  }
}

// Quote, backslash and newline must be escaped to stay inside a JSON text, while the accented
// letter goes out as its plain UTF-8 bytes.
TEST(PreferencesWrite, TextsAreEscaped) {
  Preferences p = testDefaults();
  p.follow = "a\"b\\c\n";
  p.visiblePoiKinds = {"caf\xC3\xA9"};
  const std::string json = writePreferences(p);
  EXPECT_NE(json.find(R"("follow":"a\"b\\c\n")"), std::string::npos) << json;
  EXPECT_NE(json.find("[\"caf\xC3\xA9\"]"), std::string::npos) << json;
  EXPECT_EQ(parsePreferences(json, defaultPreferences("", "")), p);
}

// The fallback differs from p in all but four switches, so a changed field lost on the way would
// return as its default and break the equality.
TEST(PreferencesWrite, WhatIsWrittenReadsBackTheSame) {
  Preferences p = defaultPreferences("2026-08-01T06:45", "pt");
  p.speedKmh = 37.25;
  p.pitch = 70;
  p.exaggeration = 0;
  p.style = "positron";
  p.follow = "bird";
  p.progress = 1;
  p.showElevation = false;
  p.showSurface = true;
  p.visiblePoiKinds = {"water", "shelter", "peak"};
  EXPECT_EQ(parsePreferences(writePreferences(p), testDefaults()), p);
}

}  // namespace
}  // namespace crestova
