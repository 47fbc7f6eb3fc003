#pragma once
// The user's photos of a track: a record per photo and the stored (reduced) image, filed under the
// track key. An unavailable store gives empty lists and missing images, never an error.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crestova {

struct PhotoRecord {
  std::string id;  // file name + "-" + size in bytes + "-" + 0..999999
  double lng = 0.0;
  double lat = 0.0;
  std::optional<std::int64_t> takenAtMs;  // epoch milliseconds; EXIF time read as local time
  std::string filename;
  std::optional<std::string> caption;

  friend bool operator==(const PhotoRecord&, const PhotoRecord&) = default;
};

using PhotoBytes = std::vector<std::uint8_t>;

// A photo beyond this is not taken, from a file or from a bundle.
inline constexpr std::size_t kLargestPhotoBytes = std::size_t{256} << 20;

class PhotoStore {
 public:
  virtual ~PhotoStore() = default;
  // Every record under the key, in the store's key order (by id).
  virtual std::vector<PhotoRecord> listPhotos(std::string_view trackKey) = 0;
  virtual std::optional<PhotoBytes> getPhotoBlob(std::string_view trackKey, std::string_view id) = 0;
  // Stores the pair as given, replacing an entry with the same key and id; false when it failed.
  virtual bool putPhoto(std::string_view trackKey, const PhotoRecord& meta, const PhotoBytes& image) = 0;
  virtual void removePhoto(std::string_view trackKey, std::string_view id) = 0;
};

// A new photo's id.
std::string newPhotoId(std::string_view filename, std::uint64_t sizeBytes, int random);

// The photos as map features: feature id and properties id, filename, takenAt (ISO 8601 UTC or
// null) and caption.
nlohmann::json photoFeatures(const std::vector<PhotoRecord>& photos);

}  // namespace crestova
