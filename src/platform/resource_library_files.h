#pragma once
// The hike library's resource folder: the catalogue and tracks carried inside the executable
// (":/library"), or another folder on disk. Answers come later on the event thread.

#include <QObject>
#include <QString>

#include "services/hike_library.h"

namespace crestova {

class ResourceLibraryFiles : public QObject, public LibraryFiles {
  Q_OBJECT
 public:
  static constexpr const char* kBuiltIn = ":/library";
  // The catalogue of the trail API hikes the fixture server serves (offline demo, tests).
  static constexpr const char* kDemo = ":/demo-library";

  explicit ResourceLibraryFiles(QString folder = QString::fromLatin1(kBuiltIn), QObject* parent = nullptr);

  // A path that leaves the folder ("..", absolute) fails like a missing file (404).
  void read(const std::string& path, std::function<void(const Result&)> done) override;
  void later(std::function<void()> task) override;

 private:
  QString folder_;
};

}  // namespace crestova
