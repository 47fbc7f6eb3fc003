/*
 * Turns the bytes of a project bundle into BundleContents, or throws BundleError when the document
 * as a whole cannot be used. readBundleFile loads a file and passes its bytes to readBundle, which
 * repairs the UTF-8, checks the nesting, parses, and then insists on the version and a track text.
 * Past those checks the reading is lenient: a photo or flag of the wrong form is left out, and a
 * field of the wrong type falls back to a default or none. Big texts are moved out or dropped from
 * the JSON tree as they are read, which keeps the memory peak down.
 */
#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "codec/base64.h"
#include "codec/json_nesting.h"
#include "codec/utf8.h"
#include "track/bundle.h"
#include "track/iso_time.h"

namespace crestova {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kMinTrackTextLength = 10;  // UTF-16 units, as the format counts them
constexpr std::string_view kImportedName = "Imported bundle";
constexpr const char* kTooDeepMessage = "Bundle file is nested too deeply";

// A number as a script would print it: 2, 1.5, 1e+21.
std::string numberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Also catches negative zero, which would otherwise print as "-0".
  if (value == 0) return "0";
  char buffer[64];
  // Left to itself to_chars picks the shorter form and would print 100000 as "1e+05", so whole
  // numbers below 1e21 are forced into fixed notation. They have at most 21 digits and a sign,
  // which fits the buffer.
  if (std::abs(value) < 1e21 && value == std::trunc(value)) {
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    return std::string(buffer, end);
  }
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string text(buffer, end);
  // "1e-07" is written "1e-7", and an exponent always carries its sign.
  const auto e = text.find('e');
  if (e != std::string::npos) {
    std::string exponent = text.substr(e + 1);
    const char sign = exponent[0] == '-' ? '-' : '+';
    if (exponent[0] == '-' || exponent[0] == '+') exponent.erase(0, 1);
    // Strips leading zeros but keeps the last digit: "07" becomes "7", and the size() - 1 bound
    // also covers the npos of an exponent made of zeros only.
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    text = text.substr(0, e + 1) + sign + exponent;
  }
  return text;
}

// Any JSON value as a script's text conversion gives it.
std::string valueText(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return value.get_ref<const std::string&>();
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "[object Object]";
    // Nulls inside an array print as nothing, so [1,null,2] gives "1,,2". The recursion is bounded
    // because readBundle refuses deep nesting before it parses.
    case Json::value_t::array: {
      std::string text;
      for (std::size_t k = 0; k < value.size(); ++k) {
        if (k > 0) text += ',';
        if (!value[k].is_null()) text += valueText(value[k]);
      }
      return text;
    }
    default:
      return value.is_number() ? numberText(value.get<double>()) : std::string{};
  }
}

std::size_t utf16Length(const std::string& text) {
  std::size_t units = 0;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Continuation bytes (10xxxxxx) add nothing. A lead byte from 0xF0 up starts a four-byte
    // character, which UTF-16 writes as two units: "é" counts 1, an emoji 2. This relies on valid
    // UTF-8, which readBundle has ensured by then.
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

std::string textOr(const Json& object, const char* key, std::string fallback = {}) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::move(fallback);
}

// A missing or non-numeric value reads as 0 and does not cause the photo or flag to be dropped.
double numberOr(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

// None means the bundle does not say, which callers must keep apart from an explicit false.
std::optional<bool> flagOf(const Json& display, const char* key) {
  auto it = display.find(key);
  if (it == display.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

// Returns none for a photo to leave out; only one that is too large is also named in oversized.
// The entry is taken as mutable because its image text is released here.
std::optional<BundlePhotoWithImage> readPhoto(Json& entry, std::size_t largestPhotoBytes,
                                              std::vector<std::string>& oversized) {
  if (!entry.is_object()) return std::nullopt;
  auto url = entry.find("dataUrl");
  if (url == entry.end() || !url->is_string()) return std::nullopt;
  // Three bytes per four letters of Base64: more than that is refused before any of it is decoded.
  const std::string& text = url->get_ref<const std::string&>();
  const std::size_t comma = text.find(',');
  // Only the letters after the comma count: 1000 of them stand for 750 bytes, and a size equal to
  // the limit is still accepted. Without a comma the whole text is measured.
  if ((text.size() - (comma == std::string::npos ? 0 : comma + 1)) / 4 * 3 > largestPhotoBytes) {
    *url = nullptr;
    // The reference text is dead from here on, since its string went with the assignment above;
    // the name comes from another field.
    oversized.push_back(textOr(entry, "filename"));
    return std::nullopt;
  }
  auto image = decodeImageDataUrl(url->get_ref<const std::string&>());
  // The Base64 text is the bulk of a bundle: let it go as soon as it is decoded.
  *url = nullptr;
  if (!image) return std::nullopt;
  BundlePhotoWithImage photo;
  photo.photo.id = textOr(entry, "id");
  photo.photo.lng = numberOr(entry, "lng");
  photo.photo.lat = numberOr(entry, "lat");
  photo.photo.filename = textOr(entry, "filename");
  auto taken = entry.find("takenAt");
  if (taken != entry.end() && taken->is_string())
    photo.photo.takenAtMs = parseIsoTimeMs(taken->get<std::string>());
  auto caption = entry.find("caption");
  if (caption != entry.end() && caption->is_string()) photo.photo.caption = caption->get<std::string>();
  photo.image = std::move(*image);
  return photo;
}

// No field is required: an empty object still becomes a flag, with empty texts at 0, 0.
BundleFlag readFlag(const Json& entry) {
  BundleFlag flag;
  flag.id = textOr(entry, "id");
  flag.lng = numberOr(entry, "lng");
  flag.lat = numberOr(entry, "lat");
  flag.title = textOr(entry, "title");
  flag.description = textOr(entry, "description");
  flag.createdAt = textOr(entry, "createdAt");
  return flag;
}

BundleDisplay readDisplay(const Json& display) {
  BundleDisplay out;
  if (!display.is_object()) return out;
  out.showElevation = flagOf(display, "showElevation");
  out.showGradient = flagOf(display, "showGradient");
  out.showWaypoints = flagOf(display, "showWaypoints");
  out.showKmMarkers = flagOf(display, "showKmMarkers");
  out.showSurface = flagOf(display, "showSurface");
  out.showPhotos = flagOf(display, "showPhotos");
  auto kinds = display.find("visiblePoiKinds");
  if (kinds != display.end() && kinds->is_array()) {
    // Created before the loop so that an empty array gives an empty list, which differs from none,
    // the result when the setting is missing.
    out.visiblePoiKinds.emplace();
    for (const Json& kind : *kinds) {
      if (kind.is_string()) out.visiblePoiKinds->push_back(kind.get<std::string>());
    }
  }
  return out;
}

// Only text is lowered, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    if (std::tolower(static_cast<unsigned char>(text[k])) != prefix[k]) return false;
  }
  return true;
}

}  // namespace

// For "data:image/png;base64,AAAA" typeEnd is 14, the type is the 9 characters from 5, and the
// Base64 starts at 14 + 8 = 22. An empty type is refused.
std::optional<BundleImage> decodeImageDataUrl(std::string_view url) {
  constexpr std::string_view kScheme = "data:";
  constexpr std::string_view kMarker = ";base64,";
  if (!startsWithNoCase(url, kScheme)) return std::nullopt;
  const std::size_t typeEnd = url.find(';', kScheme.size());
  // The type stops at the first ";", which must open the Base64 marker: a parameter fails here.
  if (typeEnd == std::string_view::npos || typeEnd == kScheme.size()) return std::nullopt;
  if (!startsWithNoCase(url.substr(typeEnd), kMarker)) return std::nullopt;
  auto bytes = codec::decodeBase64(url.substr(typeEnd + kMarker.size()));
  if (!bytes) return std::nullopt;
  return BundleImage{std::move(*bytes), std::string(url.substr(kScheme.size(), typeEnd - kScheme.size()))};
}

BundleContents readBundle(std::string bytes, std::size_t largestPhotoBytes) {
  Json root;
  {
    // Lives only in this block, so the full text is freed before the photos are decoded.
    const std::string text = codec::utf8FromBytesLossy(std::move(bytes));
    if (codec::nestsTooDeep(text)) throw BundleError(kTooDeepMessage);
    // With exceptions switched off a syntax error comes back as a discarded value, which is tested
    // next.
    root = Json::parse(text, nullptr, false);
  }
  if (root.is_discarded()) throw BundleError("Bundle file is not valid JSON");
  if (!root.is_object() && !root.is_array()) throw BundleError("Bundle file is empty");
  // An array is treated as an object without fields, so it fails below with the version
  // "undefined".
  if (root.is_array()) root = Json::object();

  auto version = root.find("version");
  if (version == root.end()) throw BundleError("Unsupported bundle version: undefined");
  // Both 1 and 1.0 pass. The string "1" does not, though the message then prints it as 1.
  if (!version->is_number() || version->get<double>() != 1.0)
    throw BundleError("Unsupported bundle version: " + valueText(*version));

  auto gpx = root.find("gpx");
  if (gpx == root.end() || !gpx->is_string() ||
      utf16Length(gpx->get_ref<const std::string&>()) < kMinTrackTextLength)
    throw BundleError("Bundle has no GPX");

  BundleContents contents;
  // Moved, not copied, after the length check; gpx must not be read again.
  contents.trackText = std::move(gpx->get_ref<std::string&>());
  contents.trackName = textOr(root, "trackName");
  if (contents.trackName.empty()) contents.trackName = kImportedName;

  auto photos = root.find("photos");
  if (photos != root.end() && photos->is_array()) {
    for (Json& entry : *photos) {
      if (auto photo = readPhoto(entry, largestPhotoBytes, contents.oversizedPhotos))
        contents.photos.push_back(std::move(*photo));
    }
  }
  auto flags = root.find("flags");
  if (flags != root.end() && flags->is_array()) {
    for (const Json& entry : *flags) {
      if (entry.is_object()) contents.flags.push_back(readFlag(entry));
    }
  }
  auto display = root.find("display");
  if (display != root.end()) contents.display = readDisplay(*display);
  const std::string departure = textOr(root, "departure");
  if (!departure.empty()) contents.departure = departure;
  auto speed = root.find("speedKmh");
  if (speed != root.end() && speed->is_number()) contents.speedKmh = speed->get<double>();
  return contents;
}

BundleContents readBundleFile(const std::filesystem::path& file) {
  std::string bytes;
  // Opened at its end so that tellg gives the size. An unopened, unsized or empty file leaves
  // bytes empty, and readBundle then reports invalid JSON.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (in) {
    // Sized once: a big bundle is not copied while a growing buffer doubles.
    const std::streamoff size = in.tellg();
    if (size > 0) {
      bytes.resize(static_cast<std::size_t>(size));
      in.seekg(0);
      in.read(bytes.data(), size);
      // Cut to what was really read, in case the read came up short.
      bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
  }
  return readBundle(std::move(bytes));
}

}  // namespace crestova
