#pragma once
// The project bundle (".csb"): one UTF-8 JSON document carrying a track's text, its photos with their
// images, its flags, the display settings, the departure and the travel speed.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/flag_store.h"
#include "media/photo_store.h"

namespace crestova {

// An image as a bundle carries it: the bytes and their media type ("image/jpeg"; may be empty).
struct BundleImage {
  std::string bytes;
  std::string mediaType;
};

// The bundle carries photos and flags as the stores keep them.
using BundlePhoto = PhotoRecord;
using BundleFlag = FlagRecord;

// The display settings. Reading keeps a field only when it has the right type; writing writes all.
struct BundleDisplay {
  std::optional<bool> showElevation;
  std::optional<bool> showGradient;
  std::optional<bool> showWaypoints;
  std::optional<bool> showKmMarkers;
  std::optional<bool> showSurface;
  std::optional<bool> showPhotos;
  std::optional<std::vector<std::string>> visiblePoiKinds;

  bool operator==(const BundleDisplay&) const = default;
};

struct BundlePhotoWithImage {
  BundlePhoto photo;
  BundleImage image;
};

struct BundleContents {
  std::string trackText;  // GPX or KML, exactly as read
  std::string trackName;
  std::vector<BundlePhotoWithImage> photos;
  std::vector<BundleFlag> flags;
  BundleDisplay display;
  std::optional<std::string> departure;  // YYYY-MM-DDTHH:MM, local time
  std::optional<double> speedKmh;
  // File names of the photos left out unread as larger than the largest photo taken.
  std::vector<std::string> oversizedPhotos;
};

// A photo's image by its id, or none when it can no longer be read (the photo is then left out).
using BundleImageSource = std::function<std::optional<BundleImage>(const BundlePhoto& photo)>;

struct BundleWriteInput {
  std::string_view trackText;
  std::string_view trackName;
  const std::vector<BundlePhoto>* photos = nullptr;  // in the order of the photo list
  BundleImageSource readImage;
  const std::vector<BundleFlag>* flags = nullptr;
  BundleDisplay display;                 // fields that are none are left out
  std::optional<std::string> departure;  // none is written as null
  std::optional<double> speedKmh;        // none is written as null
  std::int64_t createdAtMs = 0;
};

// The bundle's bytes: JSON indented by two spaces, fields in the format's order.
std::string writeBundle(const BundleWriteInput& input);

// A bundle that cannot be used; what() is one of the format's fixed English messages.
class BundleError : public std::exception {
 public:
  explicit BundleError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Reads a bundle's bytes; the text's UTF-8 errors are replaced as a decoder does. The bytes are
// consumed so that a big bundle is not held twice. Throws BundleError.
// largestPhotoBytes: a photo whose image would decode to more is left out before it is decoded, and
// named in oversizedPhotos.
BundleContents readBundle(std::string bytes, std::size_t largestPhotoBytes = kLargestPhotoBytes);
// The same for a file, read whole in one go; a file that cannot be read counts as empty.
BundleContents readBundleFile(const std::filesystem::path& file);

// The bundle's file name for a track name: "Mont Blanc: jour 1/3" gives "Mont-Blanc-jour-1-3.csb".
std::string bundleFileName(std::string_view trackName);

// "data:<type>;base64,<Base64>" of an image; "application/octet-stream" when the type is empty.
std::string imageDataUrl(const BundleImage& image);
// The image of such a data URL ("data:" and ";base64," in any letter case); none when it does not
// have that form or its Base64 does not decode.
std::optional<BundleImage> decodeImageDataUrl(std::string_view url);

}  // namespace crestova
