#pragma once
// The hike library's reading: the manifest from the resource folder, held once read, and a picked
// hike's GPX text from its local file or from the Traileasy trail API.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/hike_catalogue.h"
#include "services/http_client.h"

namespace crestova {

// Reads files of the application's read-only resource folder "library/", asynchronously.
class LibraryFiles {
 public:
  struct Result {
    std::optional<std::string> text;  // none when the read failed
    int status = 404;                 // the HTTP-like status of a failed read
  };
  virtual ~LibraryFiles() = default;
  // path relative to the folder, e.g. "manifest.json"; `done` runs once, later.
  virtual void read(const std::string& path, std::function<void(const Result&)> done) = 0;
  // Runs `task` later on the same thread, like an answer; failures known at once are answered so.
  virtual void later(std::function<void()> task) = 0;
};

// A value or the translated message of why there is none.
template <typename T>
struct LibraryOutcome {
  std::shared_ptr<const T> value;
  std::string error;
  bool ok() const { return value != nullptr; }
};

using ManifestOutcome = LibraryOutcome<LibraryManifest>;
using GpxOutcome = LibraryOutcome<std::string>;

class HikeLibrary {
 public:
  // traileasyBase: the trail API's base address, without a trailing slash. Both must outlive this.
  HikeLibrary(LibraryFiles& files, HttpClient& http, std::string traileasyBase);
  ~HikeLibrary();
  HikeLibrary(const HikeLibrary&) = delete;
  HikeLibrary& operator=(const HikeLibrary&) = delete;

  // The first successful manifest is held and given to every later call at once (still later, not
  // inside the call); calls made while a read runs share it; a failed read is not kept.
  void loadLibraryManifest(std::function<void(const ManifestOutcome&)> done);
  void loadLibraryHikeGpx(const HikeEntry& hike, std::function<void(const GpxOutcome&)> done);

  // The address of a trail's answer on the trail API.
  static std::string traileasyAddress(const std::string& base, const std::string& slug);

 private:
  void manifestRead(const LibraryFiles::Result& result);

  LibraryFiles& files_;
  HttpClient& http_;
  std::string traileasyBase_;
  std::shared_ptr<const LibraryManifest> manifest_;
  std::vector<std::function<void(const ManifestOutcome&)>> waiting_;
  bool reading_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace crestova
