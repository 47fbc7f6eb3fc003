#pragma once
// Delivering a file on the desktop: a save dialog opening in the folder last used for a delivery,
// then an atomic write, so that a cancelled dialog or a failed write never leaves half a file.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string_view>

#include "host/file_delivery.h"
#include "storage/key_value_store.h"

namespace crestova {

struct SaveLocationRequest {
  QString directory;
  QString suggestedName;
  QStringList nameFilters;  // "*.gpx"
  QString defaultSuffix;    // "gpx", added when the user types a name without one
};

// Asks the user where to save without blocking; done gets the chosen path, or an empty one when the
// user cancelled.
using SaveLocationChooser =
    std::function<void(const SaveLocationRequest& request, std::function<void(const QString& path)> done)>;

// Writes the bytes to a temporary file in the target's folder and renames it over the target once
// everything is on disk. None when it worked, else why not; the target is then left as it was.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

// Puts a finished file at `path`: a rename on the same file system, else a copy through a
// temporary file beside the target; the source is gone afterwards. None when it worked.
std::optional<QString> moveFileAtomically(const QString& from, const QString& path);

class SaveFileDelivery final : public host::FileDelivery {
 public:
  // The folder last used, remembered across runs.
  static constexpr std::string_view kFolderKey = "crestova:delivery-folder:v1";

  SaveFileDelivery(KeyValueStore& store, SaveLocationChooser chooser);

  void deliver(host::DeliveryRequest request, std::function<void(const host::DeliveryOutcome&)> done) override;

  // The same for a file already written elsewhere (a video): the dialog, then the file moved to the
  // chosen path; a cancelled dialog removes it.
  void deliverFile(const QString& written, const std::string& suggestedName,
                   std::function<void(const host::DeliveryOutcome&, const QString& path)> done);

  // Where the next dialog opens: the remembered folder while it exists, else the downloads folder.
  QString startFolder();

 private:
  SaveLocationRequest locationFor(const std::string& suggestedName);

  KeyValueStore& store_;
  SaveLocationChooser chooser_;
};

}  // namespace crestova
