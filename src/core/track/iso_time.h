#pragma once
// ISO 8601 date and time texts as epoch milliseconds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace crestova {

// Reads "2024-07-02T06:31:12Z", "2024-07-02T08:31:12.5+02:00", "2024-07-02T06:31" and the like.
// A text ending in "Z" or an offset (+hh:mm, +hhmm, +hh) is absolute; one without is local time of
// this machine. A date alone is midnight local time. Fractions of a second below the millisecond are
// dropped. Surrounding white space is allowed; anything else that is not a valid date and time
// answers nothing.
std::optional<std::int64_t> parseIsoTimeMs(std::string_view text);

// "2024-07-02T06:31:12Z" in UTC, with ".mmm" only when the milliseconds are not zero.
std::string formatIsoTimeUtc(std::int64_t epochMs);
// The same with ".mmm" always: "2024-07-02T06:31:12.000Z".
std::string formatIsoTimeUtcMillis(std::int64_t epochMs);

}  // namespace crestova
