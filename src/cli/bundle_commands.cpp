// bundle-info, bundle-extract and share-encode.
#include <cctype>
#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "cli/cli.h"
#include "cli/commands.h"
#include "host/file_delivery.h"
#include "media/image_size.h"
#include "track/bundle.h"
#include "track/bundle_display_json.h"
#include "track/iso_time.h"
#include "track/share_link.h"
#include "track/track_reader.h"
#include "track/track_stats.h"

namespace crestova::cli {
namespace {

using Json = nlohmann::ordered_json;

// Describes one photo without its image. Width and height are read from the image bytes, not from
// the photo's fields. A time, caption or size that is not known is written as null, so each photo
// has the same eight keys.
Json photoSummary(const BundlePhotoWithImage& entry) {
  const BundlePhoto& photo = entry.photo;
  Json json;
  json["id"] = photo.id;
  json["lng"] = photo.lng;
  json["lat"] = photo.lat;
  json["filename"] = photo.filename;
  json["takenAt"] = photo.takenAtMs ? Json(formatIsoTimeUtcMillis(*photo.takenAtMs)) : Json(nullptr);
  json["caption"] = photo.caption ? Json(*photo.caption) : Json(nullptr);
  const auto size = readImageSize(entry.image.bytes);
  json["width"] = size ? Json(size->width) : Json(nullptr);
  json["height"] = size ? Json(size->height) : Json(nullptr);
  return json;
}

// end must be given in lower case, as only text is lowered: "Tour.GPX" matches ".gpx", but ".GPX"
// as the end would not match it.
bool endsWithNoCase(std::string_view text, std::string_view end) {
  // Without this test the index below would wrap around for a text shorter than end.
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
  }
  return true;
}

// The root element's name, past the declaration, comments and the document type.
std::string_view rootName(std::string_view text) {
  // "<?xml" and "<!DOCTYPE" are passed over, as no letter follows their "<". In "<kml xmlns=" the
  // name runs from 1 to the space at 4, giving "kml".
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    if (at + 1 < text.size() && std::isalpha(static_cast<unsigned char>(text[at + 1]))) {
      const std::size_t end = text.find_first_of(" \t\r\n/>", at + 1);
      return text.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1);
    }
  }
  // Text without an element gives an empty name, which trackFileName() treats as GPX.
  return {};
}

// The track keeps its name; ".gpx" or ".kml" is added after what the text holds when it has neither.
std::string trackFileName(const BundleContents& bundle) {
  const std::string& name = bundle.trackName;
  if (endsWithNoCase(name, ".gpx") || endsWithNoCase(name, ".kml")) return host::safeFileName(name);
  // Compared by its ending, so a root with a prefix, such as "k:kml", counts as KML too.
  const bool kml = endsWithNoCase(std::string(rootName(bundle.trackText)), "kml");
  return host::safeFileName(name + (kml ? ".kml" : ".gpx"));
}

// Two photos added from files of the same name stay two files: "a.jpg", "a-2.jpg", each within the
// 255 bytes a name may have.
std::string uniqueName(const std::string& wanted, std::set<std::string>& taken) {
  std::string name = wanted;
  // insert() both tests and claims the name. A third "a.jpg" tries the plain name, then number 2,
  // then number 3; each is made from wanted, so the numbers do not pile up.
  for (int number = 2; !taken.insert(name).second; ++number) name = host::numberedFileName(wanted, number);
  return name;
}

// A bundle that cannot be opened is named as such, not taken for an empty one. Photos left out as too
// large are told on the error stream.
BundleContents readBundleOrThrow(const std::string& command, const std::string& file, std::ostream& err) {
  if (!std::ifstream(file, std::ios::binary)) throw std::runtime_error("cannot read the file");
  BundleContents bundle = readBundleFile(file);
  // The warning does not stop the command: the rest of the bundle is still returned. The shift by
  // 20 turns bytes into units of 1,048,576.
  for (const std::string& name : bundle.oversizedPhotos) {
    err << "crestova-cli: " << command << ": " << file << ": photo " << name << " is larger than "
        << (kLargestPhotoBytes >> 20) << " MB, left out\n";
  }
  return bundle;
}

bool writeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // close() writes out what is still buffered, so a full disk shows in the state tested after it.
  // A file that could not be opened gives false here too.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int runBundleInfo(const std::string& file, std::ostream& out, std::ostream& err) {
  try {
    const BundleContents bundle = readBundleOrThrow("bundle-info", file, err);
    const TrackReadResult read = readTrackText(bundle.trackText, bundle.trackName);
    const TrackStats stats = computeTrackStats(read.track);
    Json json;
    json["trackName"] = bundle.trackName;
    json["pointCount"] = stats.pointCount;
    json["distanceMeters"] = stats.distanceMeters;
    json["photos"] = Json::array();
    for (const auto& photo : bundle.photos) json["photos"].push_back(photoSummary(photo));
    json["flags"] = Json::array();
    for (const auto& flag : bundle.flags) {
      json["flags"].push_back({{"id", flag.id},
                               {"lng", flag.lng},
                               {"lat", flag.lat},
                               {"title", flag.title},
                               {"description", flag.description},
                               {"createdAt", flag.createdAt}});
    }
    json["display"] = bundleDisplayJson(bundle.display);
    json["departure"] = bundle.departure ? Json(*bundle.departure) : Json(nullptr);
    json["speedKmh"] = bundle.speedKmh ? Json(*bundle.speedKmh) : Json(nullptr);
    // Printed only once the whole object is built, so a bundle that cannot be read leaves no half
    // JSON on out. Bytes that are not valid UTF-8 get replacement characters, where dump() would
    // otherwise throw.
    out << json.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
  } catch (const std::exception& e) {
    err << "crestova-cli: bundle-info: " << file << ": " << e.what() << '\n';
    return kExitFailure;
  }
  return finishOutput(kExitOk, out, err);
}

int runBundleExtract(const std::string& file, const std::string& folder, std::ostream& out,
                     std::ostream& err) {
  // Declared outside the try block because the views held in files point into it until the last
  // write.
  BundleContents bundle;
  try {
    bundle = readBundleOrThrow("bundle-extract", file, err);
  } catch (const std::exception& e) {
    err << "crestova-cli: bundle-extract: " << file << ": " << e.what() << '\n';
    return kExitFailure;
  }
  const std::filesystem::path target(folder);
  std::error_code error;
  // A folder that exists already is no error; with the error_code, failures of the file system are
  // reported here without an exception.
  std::filesystem::create_directories(target, error);
  if (error) {
    err << "crestova-cli: bundle-extract: " << folder << ": " << error.message() << '\n';
    return kExitFailure;
  }
  std::set<std::string> taken;
  std::vector<std::pair<std::string, std::string_view>> files;
  // The track claims its name first, so a photo of the same name is the one that gets a number.
  files.emplace_back(uniqueName(trackFileName(bundle), taken), bundle.trackText);
  for (const auto& photo : bundle.photos) {
    files.emplace_back(uniqueName(host::safeFileName(photo.photo.filename), taken), photo.image.bytes);
  }
  for (const auto& [name, bytes] : files) {
    // The first failure ends the command; files written before it stay and are already listed on
    // out.
    if (!writeFile(target / name, bytes)) {
      err << "crestova-cli: bundle-extract: cannot write " << (target / name).string() << '\n';
      return kExitFailure;
    }
    out << (target / name).string() << '\n';
  }
  return finishOutput(kExitOk, out, err);
}

int runShareEncode(const std::string& file, std::ostream& out, std::ostream& err) {
  try {
    const TrackFileResult read = readTrackFile(file);
    // Encodes the text that was read, not the track parsed from it.
    out << encodeShareLinkFragment(read.text) << '\n';
  } catch (const std::exception& e) {
    err << "crestova-cli: share-encode: " << file << ": " << e.what() << '\n';
    return kExitFailure;
  }
  return finishOutput(kExitOk, out, err);
}

}  // namespace crestova::cli
