#pragma once
// The stored settings record: its defaults, the checks a stored field must pass to be taken, and the
// compact JSON it is stored as.

#include <chrono>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace crestova {

// Fields in the order they are written.
struct Preferences {
  double speedKmh = 500;
  double pitch = 25;
  double exaggeration = 1.6;
  std::string style = "liberty";
  std::string follow = "chase";
  double progress = 0;  // 0 to 1; read back only to restore the last track
  bool showElevation = true;
  bool showGradient = true;
  bool showWaypoints = true;
  bool showKmMarkers = true;
  bool showSurface = false;
  bool showPhotos = true;
  std::vector<std::string> visiblePoiKinds;  // in the order they were added, no repeats
  std::string departure;                     // YYYY-MM-DDTHH:MM, local time
  std::string locale;                        // a language code

  friend bool operator==(const Preferences&, const Preferences&) = default;
};

// The defaults with the two that depend on the moment and the machine.
Preferences defaultPreferences(std::string departure, std::string locale);

// The day after `today` at 07:00, as YYYY-MM-DDTHH:MM.
std::string departureAtSevenAfter(std::chrono::year_month_day today);
// Tomorrow at 07:00 in the machine's local time.
std::string defaultDeparture(std::time_t now);

// The checks a stored travel speed and departure must pass; an imported bundle's pass the same. A speed
// runs from a slow walk to far beyond the slider's end (0 would never end the flight, 1e308 end it at
// once); a departure is a local date and time (YYYY-MM-DDTHH:MM, 16 characters or more).
inline constexpr double kSlowestTravelSpeedKmh = 1;
inline constexpr double kFastestTravelSpeedKmh = 1'000'000;
bool isTravelSpeed(double kmh);
bool isDeparture(std::string_view text);

// The stored record over `defaults`: each field that passes its check is taken, every other field keeps
// its default. Text that is not JSON, or JSON that is not an object, gives the defaults.
Preferences parsePreferences(std::string_view json, const Preferences& defaults);

// Compact JSON, fields in record order, numbers in their shortest exact form.
std::string writePreferences(const Preferences& prefs);

}  // namespace crestova
