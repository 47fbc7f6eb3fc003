#pragma once
// EXIF values made usable: the UserComment's character-code prefix, the DateTimeOriginal text read
// as local time, and GPS positions that must lie on the globe.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "geo/lng_lat.h"

namespace crestova {

enum class ExifByteOrder { BigEndian, LittleEndian };

// The comment's text after its 8-byte character code ("ASCII", "UNICODE", "JIS" or undefined):
// UNICODE is UTF-16 in the file's byte order (a byte order mark wins), the others are read as
// UTF-8 with bad bytes replaced. Trailing NULs and white space are dropped; none when empty.
std::optional<std::string> exifUserCommentText(std::string_view bytes, ExifByteOrder order);

// "YYYY:MM:DD HH:MM:SS" as local time, epoch milliseconds; none when it is no valid date.
std::optional<std::int64_t> exifDateTimeMs(std::string_view text);

// A position when both are finite and on the globe.
std::optional<LngLat> exifPosition(double longitude, double latitude);

}  // namespace crestova
