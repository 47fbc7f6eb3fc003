/*
 * Turns the command line into one call of a command function. run() separates options from
 * operands, takes the first operand as the command, checks how many arguments follow it and
 * returns the command's own exit status. Usage mistakes go through usageError(), which prints the
 * help text on err, while requested help goes to out. finishOutput() is the last step of a run
 * that has written to out.
 */
#include "cli/cli.h"

#include <ostream>

#include "cli/commands.h"

namespace crestova::cli {
namespace {

// The message comes first and the full help follows after an empty line, all on err, so a script
// reading standard output never receives it.
int usageError(std::ostream& err, const std::string& message) {
  err << "crestova-cli: " << message << "\n\n" << usageText();
  return kExitFailure;
}

}  // namespace

// The same text serves --help and each usage error. A change to a command's arguments has to be
// made here as well as in the checks of run().
const char* usageText() {
  return "Usage: crestova-cli COMMAND [ARGUMENTS]\n"
         "\n"
         "Commands:\n"
         "  info FILE...           print one JSON object per line for each GPX or KML file:\n"
         "                         statistics, stages and waypoints\n"
         "  gpx FILE               write the file's track and named waypoints as GPX to standard output\n"
         "  share-decode LINK      print the track text carried by a share link\n"
         "                         (\"#g=...\", \"g=...\" or a whole address)\n"
         "  share-encode FILE      print the \"#g=\" fragment of a share link carrying the track file\n"
         "  bundle-info FILE.csb   print a JSON summary of a project bundle: track name, the track's\n"
         "                         pointCount and distanceMeters, photos (with image width and height),\n"
         "                         flags, display, departure, speedKmh\n"
         "  bundle-extract FILE.csb DIR\n"
         "                         write the bundle's track text and every photo's image into DIR\n"
         "  library-manifest DIR   write DIR/manifest.json, the hike library's catalogue of the GPX\n"
         "                         files below DIR (figures from the tracks, texts from X.json beside\n"
         "                         X.gpx, countries and trail API hikes from DIR/catalogue.json)\n"
         "\n"
         "Options:\n"
         "  -h, --help             print this help and exit\n"
         "  --                     end of options: later arguments are file names\n"
         "\n"
         "Exit status: 0 on success; 2 on a usage error or when an input cannot be read\n"
         "(info handles the other files first).\n";
}

// Flushing first brings out errors that buffering would hide until after the status was chosen. A
// failed stream replaces the given status with kExitFailure; otherwise the status passes through,
// so a command that already failed in part stays failed.
int finishOutput(int status, std::ostream& out, std::ostream& err) {
  out.flush();
  if (!out) {
    err << "crestova-cli: cannot write to standard output\n";
    return kExitFailure;
  }
  return status;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Options first: help wins wherever it appears before "--".
  std::vector<std::string> operands;
  // Only the first "--" is taken out. After it everything is an operand, even another "--" or a
  // file named "-x.gpx".
  bool optionsEnded = false;
  // Arguments are judged from left to right, and the first help option or unknown option ends the
  // run. Options may also follow the command: "info a.gpx --help" prints the help and reads no
  // file.
  for (const std::string& arg : args) {
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "-h" || arg == "--help")) {
      out << usageText();
      return finishOutput(kExitOk, out, err);
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      return usageError(err, "unknown option " + arg);
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.empty()) return usageError(err, "missing command");

  const std::string command = operands.front();
  // The list is known not to be empty here, so the range starting after the command is valid, if
  // perhaps empty.
  const std::vector<std::string> rest(operands.begin() + 1, operands.end());
  if (command == "info") {
    if (rest.empty()) return usageError(err, "info needs at least one file");
    return runInfo(rest, out, err);
  }
  if (command == "gpx") {
    if (rest.size() != 1) return usageError(err, "gpx needs exactly one file");
    return runGpx(rest.front(), out, err);
  }
  if (command == "share-decode") {
    if (rest.size() != 1) return usageError(err, "share-decode needs exactly one link");
    return runShareDecode(rest.front(), out, err);
  }
  if (command == "share-encode") {
    if (rest.size() != 1) return usageError(err, "share-encode needs exactly one file");
    return runShareEncode(rest.front(), out, err);
  }
  if (command == "bundle-info") {
    if (rest.size() != 1) return usageError(err, "bundle-info needs exactly one bundle");
    return runBundleInfo(rest.front(), out, err);
  }
  if (command == "bundle-extract") {
    if (rest.size() != 2) return usageError(err, "bundle-extract needs a bundle and a folder");
    return runBundleExtract(rest[0], rest[1], out, err);
  }
  if (command == "library-manifest") {
    if (rest.size() != 1) return usageError(err, "library-manifest needs exactly one folder");
    return runLibraryManifest(rest.front(), out, err);
  }
  return usageError(err, "unknown command " + command);
}

}  // namespace crestova::cli
