#include <exception>
#include <ostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/track_json.h"

namespace crestova::cli {

int runInfo(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  int status = kExitOk;
  for (const std::string& file : files) {
    try {
      const TrackFileResult read = readTrackFile(file);
      // File names and texts need not be valid UTF-8: replace rather than abort the line.
      out << trackInfoJson(file, read).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    } catch (const std::exception& e) {
      err << file << ": " << e.what() << '\n';
      status = kExitFailure;
    }
  }
  return finishOutput(status, out, err);
}

}  // namespace crestova::cli
