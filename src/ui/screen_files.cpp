// Files reaching the screen: the pickers and drops on the map, sorted into tracks, bundles and photos.

#include <QImageReader>

#include "i18n/translate.h"
#include "ui/file_drop.h"
#include "ui/screen_widget.h"
#include "ui/text.h"

namespace crestova::ui {

namespace {

// All patterns go into one space-separated string, with each extension in lower and upper case so
// that a name like TRACK.GPX also matches where matching is case sensitive. Without a bundle
// handler the csb patterns are left out, since openFile would refuse such a file.
QStringList trackFilters(bool bundles) {
  return {bundles ? QStringLiteral("*.gpx *.kml *.csb *.GPX *.KML *.CSB")
                  : QStringLiteral("*.gpx *.kml *.GPX *.KML")};
}

// A bundle is JSON inside; the bundle picker accepts that name too.
QStringList bundleFilters() { return {QStringLiteral("*.csb *.json *.CSB *.JSON")}; }

// The five fixed names are offered whether or not Qt reports a decoder for them. Formats that Qt
// does report are lowercased and added only if not yet listed.
QStringList imageFilters() {
  QStringList patterns;
  QStringList formats = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                         QStringLiteral("heic"), QStringLiteral("heif")};
  for (const QByteArray& format : QImageReader::supportedImageFormats()) {
    const QString name = QString::fromLatin1(format).toLower();
    if (!formats.contains(name)) formats.append(name);
  }
  // For example "jpg" adds "*.jpg" and "*.JPG".
  for (const QString& format : formats) {
    patterns << QStringLiteral("*.") + format << QStringLiteral("*.") + format.toUpper();
  }
  return {patterns.join(QLatin1Char(' '))};
}

app::Files toPaths(const QStringList& files) {
  app::Files paths;
  for (const QString& file : files) paths.push_back(toPath(file));
  return paths;
}

}  // namespace

void ScreenWidget::openTrackPicker() {
  options_.fileDialogs->choose(
      this, {translated("toolbar.upload"), trackFilters(events_.bundles != nullptr), false},
      [this](const QStringList& files) { handlePickedTrack(files); });
}

void ScreenWidget::handlePickedTrack(const QStringList& files) {
  // An empty list changes nothing; from a longer one only the first file is opened.
  if (!files.isEmpty()) openFile(files.first());
}

// A file of a kind this application does not open is said so, never dropped in silence.
void ScreenWidget::openFile(const QString& file) {
  // The second test repeats the name check so that a bundle without a bundle handler ends in the
  // error and is not handed to the track reader.
  if (isBundleName(file) && events_.bundles) {
    events_.bundles->onBundle(toPath(file));
  } else if (!isBundleName(file) && events_.track) {
    events_.track->onFile(toPath(file));
  } else {
    showError(i18n::translate("error.unsupported_file", {{"file", toPath(file).filename().string()}}));
  }
}

void ScreenWidget::openBundlePicker() {
  if (!events_.bundles) return;
  options_.fileDialogs->choose(this, {translated("share.import_btn"), bundleFilters(), false},
                               [bundles = events_.bundles](const QStringList& files) {
                                 // Goes straight to the handler without openFile's name check, so
                                 // whatever is chosen here is treated as a bundle, a .json name
                                 // included.
                                 if (!files.isEmpty()) bundles->onBundle(toPath(files.first()));
                               });
}

void ScreenWidget::openPhotoPicker() {
  if (!events_.photos) return;
  options_.fileDialogs->choose(this, {translated("flags.add_photo_here"), imageFilters(), true},
                               [photos = events_.photos](const QStringList& files) {
                                 // Picked photos take a different handler call from dropped ones,
                                 // which dropFiles passes to onPhotoFiles.
                                 if (!files.isEmpty()) photos->onCameraPick(toPaths(files));
                               });
}

void ScreenWidget::dropFiles(const QStringList& paths) {
  const DropPlan plan = planDrop(paths);
  // A bundle takes the whole drop: a track or photos in the same plan are not opened.
  if (plan.bundle) {
    openFile(*plan.bundle);
    return;
  }
  // The track first, so photos dropped with it land under the new track.
  if (plan.track) openFile(*plan.track);
  // Without a photo handler, several photos give a single message, naming the first.
  if (plan.photos.isEmpty()) return;
  if (events_.photos) {
    events_.photos->onPhotoFiles(toPaths(plan.photos));
  } else {
    showError(i18n::translate("error.unsupported_file",
                              {{"file", toPath(plan.photos.first()).filename().string()}}));
  }
}

}  // namespace crestova::ui
