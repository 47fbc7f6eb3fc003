// The preferences reader on any stored text: each field is the stored one only when it passes its
// check, and the record written back reads as the same record. The last track's pair is read back
// as it was stored.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "codec/json_nesting.h"
#include "fuzz_check.h"
#include "prefs/last_track.h"
#include "prefs/preferences.h"
#include "prefs/preferences_store.h"
#include "scene/base_styles.h"

namespace {

using namespace crestova;

// Setting and removing report success whatever the key, even when there is nothing to remove, so a
// failed save in the checks below cannot come from this store.
class MemoryStore : public KeyValueStore {
 public:
  std::optional<std::string> get(std::string_view key) override {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
  }
  bool set(std::string_view key, std::string_view value) override {
    entries_.insert_or_assign(std::string(key), std::string(value));
    return true;
  }
  bool remove(std::string_view key) override {
    auto it = entries_.find(key);
    if (it != entries_.end()) entries_.erase(it);
    return true;
  }

 private:
  // The transparent comparator lets find take a string_view without building a string for the key.
  std::map<std::string, std::string, std::less<>> entries_;
};

// Counts the bytes that do not continue a character, so the two bytes C3 A9 of "é" count as one.
// Broken text is counted by the same rule and never rejected.
std::size_t characterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

void checkRanges(const Preferences& prefs, const Preferences& defaults) {
  FUZZ_CHECK(std::isfinite(prefs.speedKmh) && std::isfinite(prefs.pitch) &&
                 std::isfinite(prefs.exaggeration) && std::isfinite(prefs.progress),
             "numbers are finite");
  // The default is accepted without passing isTravelSpeed, since the reader falls back to it when
  // the stored speed fails.
  FUZZ_CHECK(prefs.speedKmh == defaults.speedKmh || isTravelSpeed(prefs.speedKmh),
             "a speed that passes its check");
  FUZZ_CHECK(isBaseStyle(prefs.style), "a known style");
  FUZZ_CHECK(!prefs.follow.empty() && !prefs.locale.empty(), "follow mode and language are set");
  // Sixteen characters is the length of a date and time to the minute, as in "2026-12-16T07:00";
  // the default is accepted at any length.
  FUZZ_CHECK(prefs.departure == defaults.departure || characterCount(prefs.departure) >= 16, "departure");
  // The set drops repeats, so a kind listed twice makes it smaller than the list.
  const std::set<std::string> kinds(prefs.visiblePoiKinds.begin(), prefs.visiblePoiKinds.end());
  FUZZ_CHECK(kinds.size() == prefs.visiblePoiKinds.size(), "no repeated POI kind");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Defaults unlike the stored ones in every field, so that a field the writer left out shows.
  Preferences defaults = defaultPreferences("2026-12-16T07:00", "fr");
  Preferences other = defaultPreferences("2031-01-02T09:30", "de");
  other.speedKmh = 123;
  other.pitch = 7;
  other.exaggeration = 2.5;
  other.style = "dark";
  other.follow = "north";
  other.progress = 0.25;
  // The switches are negated rather than given fixed values, so they differ from the defaults
  // whatever those are.
  other.showElevation = !defaults.showElevation;
  other.showGradient = !defaults.showGradient;
  other.showWaypoints = !defaults.showWaypoints;
  other.showKmMarkers = !defaults.showKmMarkers;
  other.showSurface = !defaults.showSurface;
  other.showPhotos = !defaults.showPhotos;
  other.visiblePoiKinds = {"hut", "peak"};

  const Preferences parsed = parsePreferences(text, defaults);
  checkRanges(parsed, defaults);
  FUZZ_CHECK(!codec::nestsTooDeep(text) || parsed == defaults,
             "a record nested too deeply gives the defaults");

  MemoryStore store;
  store.set(kPreferencesKey, text);
  FUZZ_CHECK(readPreferences(store, defaults) == parsed, "the store reads as the text parses");

  const std::string written = writePreferences(parsed);
  FUZZ_CHECK(parsePreferences(written, defaults) == parsed, "the written record reads back");
  // The check above cannot see a field that was left out while it held its default. Here a missing
  // speed would come back as 123 and differ from the parsed one, unless that was 123 as well.
  FUZZ_CHECK(parsePreferences(written, other) == parsed, "every field is written");
  // The store still holds the raw text set earlier, so the next read shows whether the save took
  // its place.
  FUZZ_CHECK(savePreferences(store, parsed), "the memory store takes the record");
  FUZZ_CHECK(readPreferences(store, defaults) == parsed, "the saved record reads back");

  // The last track: the text up to the first NUL, then the name.
  const std::size_t split = text.find('\0');
  // Without a NUL the whole input is the track text and the name is empty. Only the first NUL
  // splits, so later ones stay in the name and must survive storage too.
  const std::string_view trackText = text.substr(0, split);
  const std::string_view trackName =
      split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
  MemoryStore tracks;
  FUZZ_CHECK(storeLastTrack(tracks, trackText, trackName), "the memory store takes the last track");
  const auto last = readLastTrack(tracks);
  FUZZ_CHECK(last && last->text == trackText && last->name == trackName, "the last track reads back");
  return 0;
}
