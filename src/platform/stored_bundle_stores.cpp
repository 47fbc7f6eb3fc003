/*
 * Carries bundle photos, images and flags to the application's stores. It holds only references,
 * so both stores have to outlive it. The media type is not saved with an image but found from its
 * bytes on each read.
 */
#include "platform/stored_bundle_stores.h"

#include "media/flag_store.h"

namespace crestova {

std::string sniffImageMediaType(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
  if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return "image/png";
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return "image/gif";
  // Bytes 4 to 7 hold the RIFF length, so the format name starts at 8. The size is tested first
  // because substr throws when its start lies past the end.
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";
  // Here the box length comes first, then "ftyp" at 4 and the brand at 8.
  if (bytes.size() >= 12 && bytes.substr(4, 4) == "ftyp" &&
      (bytes.substr(8, 4) == "heic" || bytes.substr(8, 4) == "heix" || bytes.substr(8, 4) == "mif1"))
    return "image/heic";
  return {};
}

std::optional<BundleImage> StoredBundleStores::photoImage(const std::string& trackKey, const std::string& photoId) {
  auto blob = photos_.getPhotoBlob(trackKey, photoId);
  if (!blob) return std::nullopt;
  BundleImage image;
  image.bytes.assign(reinterpret_cast<const char*>(blob->data()), blob->size());
  // An unknown format leaves the type empty, and the image is still returned.
  image.mediaType = sniffImageMediaType(image.bytes);
  return image;
}

std::optional<BundlePhoto> StoredBundleStores::putPhotoFromBundle(const std::string& trackKey,
                                                                  const BundlePhoto& photo,
                                                                  const BundleImage& image) {
  const PhotoBytes bytes(image.bytes.begin(), image.bytes.end());
  if (!photos_.putPhoto(trackKey, photo, bytes)) return std::nullopt;
  return photo;
}

void StoredBundleStores::saveFlags(const std::string& trackKey, const std::vector<BundleFlag>& flags) {
  // A refused write leaves the flags shown for this run, as every write of the store.
  crestova::saveFlags(store_, trackKey, flags);
}

}  // namespace crestova
