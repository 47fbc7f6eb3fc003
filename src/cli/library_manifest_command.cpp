/*
 * Builds the library manifest for a folder, writes it as manifest.json into that same folder and
 * prints the counts of hikes and countries with the path.
 */
#include <chrono>
#include <ctime>
#include <fstream>
#include <ostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/library_manifest.h"

namespace crestova::cli {
namespace {

std::string utcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace

int runLibraryManifest(const std::string& folder, std::ostream& out, std::ostream& err) {
  nlohmann::ordered_json manifest;
  try {
    // Built completely before the target is opened and truncated, so a failure here leaves an
    // existing manifest.json untouched.
    manifest = buildLibraryManifest(folder, utcNow());
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return kExitFailure;
  }
  const std::filesystem::path target = std::filesystem::path(folder) / "manifest.json";
  std::ofstream file(target, std::ios::binary | std::ios::trunc);
  file << manifest.dump(1, '\t') << '\n';
  // Closing flushes the buffer, so the test after it also catches an error that shows only at the
  // final write.
  file.close();
  if (!file) {
    err << target.string() << ": cannot be written\n";
    return kExitFailure;
  }
  out << manifest["hikes"].size() << " hikes in " << manifest["countries"].size() << " countries: " << target.string()
      << '\n';
  return finishOutput(kExitOk, out, err);
}

}  // namespace crestova::cli
