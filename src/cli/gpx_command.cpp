/*
 * Reads one track file and writes its track and waypoints as GPX, named after the file without its
 * track extension.
 */
#include <exception>
#include <filesystem>
#include <ostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "track/gpx_writer.h"
#include "track/track_reader.h"

namespace crestova::cli {

int runGpx(const std::string& file, std::ostream& out, std::ostream& err) {
  // Built in full before anything is written, so a file that cannot be read leaves out empty.
  std::string gpx;
  try {
    const TrackFileResult read = readTrackFile(file);
    const std::string name = stripTrackExtension(std::filesystem::path(file).filename().string());
    gpx = writeGpx(read.track, name, gpxWaypointsOf(read.waypoints));
  } catch (const std::exception& e) {
    err << file << ": " << e.what() << '\n';
    return kExitFailure;
  }
  out << gpx;
  return finishOutput(kExitOk, out, err);
}

}  // namespace crestova::cli
