#pragma once
// The library's resource folder with a second catalogue laid over it: "manifest.json" lists the hikes
// of both, every other file comes from the base folder. The offline demo adds the trail API hikes of
// its fixture server to the shipped catalogue this way.

#include <string>
#include <string_view>

#include "services/hike_library.h"

namespace crestova {

// The base manifest with the added one's hikes, countries and difficulty labels joined: hikes grouped
// by country code (each group keeps its order, base hikes first), countries sorted by name, the base's
// other members kept. A text that is not a JSON object with a "hikes" array is returned as it is, so
// the reading of the result reports what is wrong with it.
std::string layeredManifest(std::string_view base, std::string_view added);

class LayeredLibraryFiles : public LibraryFiles {
 public:
  // Both must outlive this and every answer still to come.
  LayeredLibraryFiles(LibraryFiles& base, LibraryFiles& added);

  // A failed read of either manifest fails the whole with its status.
  void read(const std::string& path, std::function<void(const Result&)> done) override;
  void later(std::function<void()> task) override;

 private:
  LibraryFiles& base_;
  LibraryFiles& added_;
};

}  // namespace crestova
