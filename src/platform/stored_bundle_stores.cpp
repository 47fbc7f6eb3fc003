/*
 * Serves bundle images from the photo store and runs an import across two stores that share no
 * transaction. Photos are first staged under an import id; a single key-value write then records
 * the track, its flags and a note naming that id, and only afterwards do the photos move under the
 * track key and the note go. The note is the link between the stores: while it exists,
 * finishInterruptedImport can repeat the move, and without it staged photos count as abandoned.
 */
#include "platform/stored_bundle_stores.h"

#include <QDateTime>
#include <nlohmann/json.hpp>

#include "codec/json_nesting.h"
#include "media/flag_store.h"
#include "prefs/last_track.h"

namespace crestova {

std::string sniffImageMediaType(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
  if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return "image/png";
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return "image/gif";
  // Bytes 4 to 7 of a RIFF file hold its length, so they are skipped and the format name is read
  // at offset 8.
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";
  if (bytes.size() >= 12 && bytes.substr(4, 4) == "ftyp" &&
      (bytes.substr(8, 4) == "heic" || bytes.substr(8, 4) == "heix" || bytes.substr(8, 4) == "mif1"))
    return "image/heic";
  return {};
}

std::optional<BundleImage> StoredBundleStores::photoImage(const std::string& trackKey,
                                                          const std::string& photoId) {
  auto blob = photos_.getPhotoBlob(trackKey, photoId);
  if (!blob) return std::nullopt;
  BundleImage image;
  image.bytes.assign(reinterpret_cast<const char*>(blob->data()), blob->size());
  image.mediaType = sniffImageMediaType(image.bytes);
  return image;
}

std::string StoredBundleStores::beginImport() {
  // The time tells runs of the application apart, the counter imports begun within the same
  // millisecond: the first two could be "1700000000000-0" and "1700000000000-1".
  const std::string id =
      std::to_string(QDateTime::currentMSecsSinceEpoch()) + "-" + std::to_string(imports_.fetch_add(1));
  // Starting an import drops whatever other imports have staged, so two cannot be staged side by
  // side.
  photos_.discardStaged(id);
  return id;
}

std::optional<BundlePhoto> StoredBundleStores::stagePhotoFromBundle(const std::string& importId,
                                                                    const BundlePhoto& photo,
                                                                    const BundleImage& image) {
  const PhotoBytes bytes(image.bytes.begin(), image.bytes.end());
  if (!photos_.stagePhoto(importId, photo, bytes)) return std::nullopt;
  return photo;
}

bool StoredBundleStores::commitImport(const std::string& importId, const std::string& trackKey,
                                      const std::string& trackText,
                                      const std::optional<std::vector<BundleFlag>>& flags) {
  std::vector<std::pair<std::string, std::string>> entries;
  entries.emplace_back(kPendingImportKey,
                       nlohmann::json{{"import", importId}, {"trackKey", trackKey}}.dump());
  // Without flags no entry is written and the track's stored flags stay; an empty list is written
  // and replaces them.
  if (flags) entries.emplace_back(flagsStorageKey(trackKey), writeFlagRecords(*flags));
  // The track last: its name is what the next start restores, and with it the photos and flags.
  entries.emplace_back(kLastTrackTextKey, trackText);
  entries.emplace_back(kLastTrackNameKey, trackKey);
  return store_.write(entries);
}

bool StoredBundleStores::commitImportPhotos(const std::string& importId, const std::string& trackKey) {
  return photos_.commitStaged(importId, trackKey);
}

void StoredBundleStores::endImport(const std::string& importId) {
  const auto pending = store_.get(kPendingImportKey);
  if (!pending) return;
  const auto note = codec::parseJsonWithinLimit<nlohmann::json>(*pending);
  // The note goes only if it names this import, so a late call cannot erase another's. The object
  // test comes first because value() throws on anything else.
  if (note.is_object() && note.value("import", "") == importId) store_.remove(kPendingImportKey);
}

void StoredBundleStores::finishInterruptedImport() {
  std::string committed;
  if (const auto pending = store_.get(kPendingImportKey)) {
    const auto note = codec::parseJsonWithinLimit<nlohmann::json>(*pending);
    const auto id = note.is_object() ? note.find("import") : note.end();
    const auto key = note.is_object() ? note.find("trackKey") : note.end();
    if (id != note.end() && id->is_string() && key != note.end() && key->is_string()) {
      committed = id->get<std::string>();
      // Kept when the move fails, so that the next start tries again.
      if (photos_.commitStaged(committed, key->get<std::string>())) committed.clear();
    }
    // Reached with an empty id after a successful move, and also for a note that lacks usable
    // fields, which would otherwise be retried at every start.
    if (committed.empty()) store_.remove(kPendingImportKey);
  }
  // After a failed move this still holds the import's id, so its staged photos are spared along
  // with the note.
  photos_.discardStaged(committed);
}

}  // namespace crestova
