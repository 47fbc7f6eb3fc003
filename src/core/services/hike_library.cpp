/*
 * Hands out the hike manifest and one hike's GPX text, each through a callback that gets either a
 * value or a message. A manifest request is answered from the held copy, or it joins waiting_
 * until the one running read reaches manifestRead, which answers everyone there. A GPX request
 * goes by the hike's source to the resource files or over HTTP, and its result is not held.
 * Failures known without reading go through files_.later, so they too arrive after the call has
 * returned.
 */
#include "services/hike_library.h"

#include <utility>

#include "i18n/translate.h"
#include "services/traileasy_gpx.h"

namespace crestova {
namespace {

GpxOutcome gpxFailure(std::string message) { return GpxOutcome{nullptr, std::move(message)}; }

GpxOutcome gpxText(std::string text) {
  return GpxOutcome{std::make_shared<const std::string>(std::move(text)), {}};
}

}  // namespace

HikeLibrary::HikeLibrary(LibraryFiles& files, HttpClient& http, std::string traileasyBase)
    : files_(files), http_(http), traileasyBase_(std::move(traileasyBase)) {}

HikeLibrary::~HikeLibrary() { *alive_ = false; }

std::string HikeLibrary::traileasyAddress(const std::string& base, const std::string& slug) {
  return base + "/functions/v1/trails/embed/" + slug;
}

void HikeLibrary::loadLibraryManifest(std::function<void(const ManifestOutcome&)> done) {
  if (manifest_) {
    // The task shares ownership of the manifest and does not use this object, so it can still run
    // after the library is gone.
    files_.later([manifest = manifest_, done = std::move(done)] { done(ManifestOutcome{manifest, {}}); });
    return;
  }
  waiting_.push_back(std::move(done));
  // Three calls during one read leave three callbacks in waiting_ but start a single read.
  if (reading_) return;
  reading_ = true;
  std::weak_ptr<bool> alive = alive_;
  files_.read("manifest.json", [this, alive](const LibraryFiles::Result& result) {
    // The destructor's release of alive_ makes this weak pointer expire, so a late answer does not
    // reach a destroyed object.
    if (alive.expired()) return;
    manifestRead(result);
  });
}

void HikeLibrary::manifestRead(const LibraryFiles::Result& result) {
  reading_ = false;
  ManifestOutcome outcome;
  if (!result.text) {
    outcome.error = i18n::translate("error.library_unavailable", {{"status", std::to_string(result.status)}});
  } else {
    try {
      outcome.value = std::make_shared<const LibraryManifest>(parseLibraryManifest(*result.text));
      manifest_ = outcome.value;
    } catch (const ManifestError& e) {
      outcome.error = e.what();
    }
  }
  // The list is taken out first because a callback may call loadLibraryManifest again, which would
  // grow waiting_ during the loop. With reading_ already false, such a call after a failure starts
  // a new read.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& done : waiting) done(outcome);
}

void HikeLibrary::loadLibraryHikeGpx(const HikeEntry& hike, std::function<void(const GpxOutcome&)> done) {
  if (hike.source == "local") {
    std::string path = hike.file.value_or("");
    // The read takes paths relative to the folder, so "library/a/b.gpx" becomes "a/b.gpx"; a bare
    // "library/" becomes empty and counts as no file.
    if (path.rfind("library/", 0) == 0) path.erase(0, 8);
    if (path.empty()) {
      files_.later([done = std::move(done)] {
        done(gpxFailure(i18n::translate("error.local_track_no_file")));
      });
      return;
    }
    files_.read(path, [done = std::move(done)](const LibraryFiles::Result& result) {
      if (!result.text) {
        done(gpxFailure(i18n::translate("error.download_failed", {{"status", std::to_string(result.status)}})));
      } else {
        done(gpxText(*result.text));
      }
    });
    return;
  }
  if (hike.source == "traileasy") {
    if (!hike.slug || hike.slug->empty()) {
      files_.later([done = std::move(done)] {
        done(gpxFailure(i18n::translate("error.traileasy_no_slug")));
      });
      return;
    }
    HttpRequest request;
    request.url = traileasyAddress(traileasyBase_, *hike.slug);
    request.cache = CachePolicy::PreferCache;
    // The name is copied because the caller's hike may be gone when the answer comes.
    http_.send(request, [name = hike.name, done = std::move(done)](const HttpResponse& response) {
      // Without a completed exchange there is no status to report, so the client's own error text
      // is used.
      if (response.outcome != HttpOutcome::Completed) {
        done(gpxFailure(response.error.empty() ? "network error" : response.error));
        return;
      }
      if (!response.ok()) {
        done(gpxFailure(
            i18n::translate("error.traileasy_http_error", {{"status", std::to_string(response.status)}})));
        return;
      }
      try {
        done(gpxText(traileasyTextToGpx(response.body, name)));
      } catch (const TraileasyError& e) {
        done(gpxFailure(e.what()));
      }
    });
    return;
  }
  files_.later([source = hike.source, done = std::move(done)] {
    done(gpxFailure(i18n::translate("error.unknown_track_source", {{"source", source}})));
  });
}

}  // namespace crestova
