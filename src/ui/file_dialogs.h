#pragma once
// The file pickers' dialogs behind an interface, so tests can answer them.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace crestova::ui {

struct FilePickerRequest {
  QString title;
  QStringList nameFilters;  // "Tracks (*.gpx *.kml)"-style entries
  bool multiple = false;
};

struct SaveFileRequest {
  QString title;
  QString directory;
  QString suggestedName;
  QStringList nameFilters;  // "*.gpx"
  QString defaultSuffix;    // added when the typed name has none
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Asks for files without blocking; done receives the chosen paths, or nothing when cancelled.
  virtual void choose(QWidget* parent, const FilePickerRequest& request,
                      std::function<void(const QStringList& files)> done) = 0;
  // Asks where to save without blocking (the system asks before replacing a file); done receives the
  // path, or an empty one when cancelled.
  virtual void chooseSave(QWidget* parent, const SaveFileRequest& request,
                          std::function<void(const QString& file)> done) = 0;
};

// Window-modal QFileDialogs; every request gets a fresh dialog, so the same file can be chosen again.
// Without `native`, Qt's own dialog widget even where the desktop offers one (a test can drive it).
std::unique_ptr<FileDialogs> qtFileDialogs(bool native = true);

}  // namespace crestova::ui
