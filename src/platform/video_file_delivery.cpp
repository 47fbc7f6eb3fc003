/*
 * Names a staging path for a video, then hands the finished file to the save delivery and turns
 * the outcome into a translated message. target() comes before writing, delivered() once the file
 * is complete.
 */
#include "platform/video_file_delivery.h"

#include <QStandardPaths>

#include "i18n/translate.h"

namespace crestova {

VideoFileDelivery::VideoFileDelivery(SaveFileDelivery& delivery, Tell tell, std::filesystem::path staging)
    : delivery_(delivery), tell_(std::move(tell)), staging_(std::move(staging)) {}

std::filesystem::path VideoFileDelivery::target(const std::string& fileName) {
  std::filesystem::path folder = staging_;
  if (folder.empty()) {
    // In the home's file system as a rule, so that the final move is a rename.
    folder = (QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/videos").toStdString();
  }
  std::error_code ignored;
  // The error_code form does not throw, and a folder that already exists is no error.
  std::filesystem::create_directories(folder, ignored);
  return folder / fileName;
}

void VideoFileDelivery::delivered(const std::filesystem::path& file) {
  delivery_.deliverFile(QString::fromStdString(file.string()), file.filename().string(),
                        [tell = tell_](const host::DeliveryOutcome& outcome, const QString& path) {
                          // The callback holds its own copy of tell_, so it does not depend on
                          // this object still existing. Outcomes other than Saved and Failed bring
                          // no message.
                          if (outcome.kind == host::DeliveryOutcome::Kind::Saved && tell.saved) {
                            tell.saved(i18n::translate("video.saved", {{"path", path.toStdString()}}));
                          } else if (outcome.kind == host::DeliveryOutcome::Kind::Failed && tell.failed) {
                            tell.failed(i18n::translate("video.export_failed", {{"error", outcome.message}}));
                          }
                        });
}

}  // namespace crestova
