/*
 * Writes a bundle as JSON text and derives its file name. writeBundle appends the fields to one
 * string in a fixed order: small values are dumped and shifted to their depth, while photos are
 * fetched, encoded and appended one by one. The pieces must fit together as a single two-space
 * layout, so commas, line breaks and margins are placed by hand. The ordered JSON type keeps
 * members in the order they are assigned, which makes the order of those assignments part of the
 * output.
 */
#include <cctype>
#include <nlohmann/json.hpp>

#include "codec/base64.h"
#include "track/bundle.h"
#include "track/bundle_display_json.h"
#include "track/iso_time.h"

namespace crestova {
namespace {

using Json = nlohmann::ordered_json;

// Counts bytes before the extension, so a full name has at most 64.
constexpr std::size_t kFileNameLength = 60;

std::string dump(const Json& value) {
  // Text that is not UTF-8 is written with replacement characters rather than refused.
  return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

// The value's two-space layout, placed at a deeper level: every line after the first moves right.
std::string indented(const std::string& text, int levels) {
  // Adding the margin after a line break cannot alter a value: dump escapes breaks inside strings
  // as \n, so a real one in its output is layout.
  const std::string margin(static_cast<std::size_t>(levels) * 2, ' ');
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '\n') out += margin;
  }
  return out;
}

Json photoJson(const BundlePhoto& photo, const BundleImage& image) {
  Json json;
  json["id"] = photo.id;
  json["lng"] = photo.lng;
  json["lat"] = photo.lat;
  json["filename"] = photo.filename;
  // An unknown time is written as null, whereas an absent caption is left out altogether.
  json["takenAt"] = photo.takenAtMs ? Json(formatIsoTimeUtcMillis(*photo.takenAtMs)) : Json(nullptr);
  if (photo.caption) json["caption"] = *photo.caption;
  json["dataUrl"] = imageDataUrl(image);
  return json;
}

Json flagJson(const BundleFlag& flag) {
  Json json;
  json["id"] = flag.id;
  json["lng"] = flag.lng;
  json["lat"] = flag.lat;
  json["title"] = flag.title;
  json["description"] = flag.description;
  json["createdAt"] = flag.createdAt;
  return json;
}


// The photos' list, one photo at a time, so that only one image is held besides the output.
void appendPhotos(std::string& out, const BundleWriteInput& input) {
  bool first = true;
  if (input.photos) {
    for (const BundlePhoto& photo : *input.photos) {
      std::optional<BundleImage> image = input.readImage ? input.readImage(photo) : std::nullopt;
      if (!image) continue;
      // The bracket opens with the first photo that has an image, so skipped photos leave no stray
      // comma. If the second of three cannot be read, two entries and one comma result; if none
      // can, the list is "[]".
      out += first ? "[\n    " : ",\n    ";
      first = false;
      out += indented(dump(photoJson(photo, *image)), 2);
    }
  }
  out += first ? "[]" : "\n  ]";
}

}  // namespace

// decodeImageDataUrl refuses an empty type, so the fallback type is what lets such an image be
// read back.
std::string imageDataUrl(const BundleImage& image) {
  std::string url = "data:";
  url += image.mediaType.empty() ? "application/octet-stream" : image.mediaType;
  url += ";base64,";
  url += codec::encodeBase64(image.bytes);
  return url;
}

std::string writeBundle(const BundleWriteInput& input) {
  Json flags = Json::array();
  if (input.flags) {
    for (const BundleFlag& flag : *input.flags) flags.push_back(flagJson(flag));
  }
  // The same layout as one two-space dump of the whole object, built field by field.
  std::string out = "{\n";
  // Key and value go in unescaped, so the value must already be JSON text.
  auto field = [&out](const char* key, const std::string& valueText, bool last = false) {
    out += "  \"";
    out += key;
    out += "\": ";
    out += valueText;
    out += last ? "\n" : ",\n";
  };
  field("version", "1");
  field("createdAt", dump(Json(formatIsoTimeUtcMillis(input.createdAtMs))));
  field("app", "\"Crestova\"");
  field("trackName", dump(Json(std::string(input.trackName))));
  field("gpx", dump(Json(std::string(input.trackText))));
  // Appended straight to the output instead of through field, which would need the whole photo
  // list as a second string.
  out += "  \"photos\": ";
  appendPhotos(out, input);
  out += ",\n";
  field("flags", indented(dump(flags), 1));
  field("display", indented(dump(bundleDisplayJson(input.display)), 1));
  field("departure", dump(input.departure ? Json(*input.departure) : Json(nullptr)));
  // The final field, marked so that no comma follows it; a field added after this one must take
  // over the mark. A speed that is not finite is dumped as null, like none.
  field("speedKmh", dump(input.speedKmh ? Json(*input.speedKmh) : Json(nullptr)), true);
  out += "}";
  return out;
}

std::string bundleFileName(std::string_view trackName) {
  std::string name;
  bool inRun = false;
  for (char c : trackName) {
    // isalnum needs a non-negative value, and plain char may be signed.
    const auto byte = static_cast<unsigned char>(c);
    const bool kept = byte < 0x80 && (std::isalnum(byte) || c == '.' || c == '_' || c == '-');
    if (kept) {
      name += c;
      inRun = false;
    } else if (!inRun) {
      // A run of other bytes gives one hyphen, so a two-byte "é" does not become two.
      name += '-';
      inRun = true;
    }
  }
  // The name is pure ASCII by now, so the cut cannot split a character.
  if (name.size() > kFileNameLength) name.resize(kFileNameLength);
  if (name.empty()) name = "crestova-bundle";
  return name + ".csb";
}

nlohmann::ordered_json bundleDisplayJson(const BundleDisplay& display) {
  // Started as an object because a default value is null, and with no settings present would be
  // dumped as "null" instead of "{}".
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  auto put = [&json](const char* key, const std::optional<bool>& value) {
    if (value) json[key] = *value;
  };
  put("showElevation", display.showElevation);
  put("showGradient", display.showGradient);
  put("showWaypoints", display.showWaypoints);
  put("showKmMarkers", display.showKmMarkers);
  put("showSurface", display.showSurface);
  put("showPhotos", display.showPhotos);
  if (display.visiblePoiKinds) json["visiblePoiKinds"] = *display.visiblePoiKinds;
  return json;
}

}  // namespace crestova
