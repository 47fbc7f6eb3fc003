/*
 * Turns raw EXIF values into UTF-8 text, epoch milliseconds or a position, and gives none for a
 * value it cannot use. The three public functions are independent and keep no state. Comment text
 * is decoded by its character code and then trimmed; date text is checked for shape, then for
 * ranges, then against the calendar.
 */
#include "media/exif_values.h"

#include <cctype>
#include <cmath>
#include <ctime>

#include "codec/utf8.h"

namespace crestova {

namespace {

// Trims both ends in spite of the name, but NULs go only from the back. The casts matter because
// isspace is undefined for negative char values.
std::string trimmedEnd(std::string text) {
  while (!text.empty() && (text.back() == '\0' || std::isspace(static_cast<unsigned char>(text.back())))) {
    text.pop_back();
  }
  std::size_t begin = 0;
  while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  return text.substr(begin);
}

// A byte order mark overrides bigEndian and is not part of the text. An odd last byte is ignored.
std::string utf16Text(std::string_view bytes, bool bigEndian) {
  if (bytes.size() >= 2) {
    const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
    if (b0 == 0xFE && b1 == 0xFF) {
      bigEndian = true;
      bytes.remove_prefix(2);
    } else if (b0 == 0xFF && b1 == 0xFE) {
      bigEndian = false;
      bytes.remove_prefix(2);
    }
  }
  std::string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    char32_t unit = bigEndian ? (a << 8 | b) : (b << 8 | a);
    // A high and a low surrogate form one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600. The extra step of 2 skips the low half.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
      const auto c = static_cast<unsigned char>(bytes[i + 2]), d = static_cast<unsigned char>(bytes[i + 3]);
      const char32_t low = bigEndian ? (c << 8 | d) : (d << 8 | c);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        codec::appendUtf8CodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A surrogate without its partner becomes the replacement character; the unit after it is
    // still read on its own.
    if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
    codec::appendUtf8CodePoint(out, unit);
  }
  return out;
}

// The caller must make sure that at + count lies within the text. A sign or a space gives -1,
// which every range check in exifDateTimeMs refuses.
int digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<std::string> exifUserCommentText(std::string_view bytes, ExifByteOrder order) {
  std::string text;
  if (bytes.size() >= 8) {
    const std::string_view code = bytes.substr(0, 8);
    const std::string_view body = bytes.substr(8);
    // The explicit length of 8 keeps the NULs in the comparison; without it the literal would end
    // at its first NUL.
    if (code == std::string_view("UNICODE\0", 8)) {
      text = utf16Text(body, order == ExifByteOrder::BigEndian);
    } else if (code == std::string_view("ASCII\0\0\0", 8) || code == std::string_view("JIS\0\0\0\0\0", 8) ||
               code == std::string_view("\0\0\0\0\0\0\0\0", 8)) {
      text = codec::utf8Lossy(std::string(body));
    } else {
      text = codec::utf8Lossy(std::string(bytes));  // no code: the writer put text straight in
    }
  } else {
    text = codec::utf8Lossy(std::string(bytes));
  }
  text = trimmedEnd(std::move(text));
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::int64_t> exifDateTimeMs(std::string_view text) {
  // "YYYY:MM:DD HH:MM:SS"; some writers use '-' between the date's parts.
  if (text.size() < 19) return std::nullopt;
  // Only the first 19 characters are looked at, so anything after the seconds is ignored.
  if ((text[4] != ':' && text[4] != '-') || (text[7] != ':' && text[7] != '-') || text[10] != ' ' ||
      text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
  const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
  // An unset date of all zeros fails here on its year. Second 60 passes as a leap second, and
  // mktime carries it into the next minute.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 60) {
    return std::nullopt;
  }
  std::tm local{};
  // tm counts years from 1900 and months from 0: March 2024 is 124 and 2.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // Negative lets mktime find out whether daylight saving time applied on that date.
  local.tm_isdst = -1;
  const std::time_t at = std::mktime(&local);
  // mktime rolls 30 February over into March: such a day does not exist.
  if (at == static_cast<std::time_t>(-1) || local.tm_mday != day || local.tm_mon != month - 1)
    return std::nullopt;
  // Widened before multiplying, so that a 32-bit time_t cannot overflow.
  return static_cast<std::int64_t>(at) * 1000;
}

std::optional<LngLat> exifPosition(double longitude, double latitude) {
  // Must come first: NaN compares false with everything and would pass the range check below.
  if (!std::isfinite(longitude) || !std::isfinite(latitude)) return std::nullopt;
  if (std::abs(latitude) > 90 || std::abs(longitude) > 180) return std::nullopt;
  return LngLat{longitude, latitude};
}

}  // namespace crestova
