#pragma once
// The commands of crestova-cli; each answers an exit status.

#include <iosfwd>
#include <string>
#include <vector>

namespace crestova::cli {

// One JSON object per line and file; unreadable files are reported on err.
int runInfo(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

// The file's track and named waypoints as GPX, named after the file.
int runGpx(const std::string& file, std::ostream& out, std::ostream& err);

// The track text carried by a share link.
int runShareDecode(const std::string& fragment, std::ostream& out, std::ostream& err);

// Writes FOLDER/manifest.json, the hike library's catalogue of the folder's tracks.
int runLibraryManifest(const std::string& folder, std::ostream& out, std::ostream& err);

// A bundle's summary as JSON: its fields (images replaced by their size) and its track's figures.
int runBundleInfo(const std::string& file, std::ostream& out, std::ostream& err);

// Writes a bundle's track text and photo images as files in FOLDER and lists them.
int runBundleExtract(const std::string& file, const std::string& folder, std::ostream& out, std::ostream& err);

// The "#g=" fragment of a share link carrying the track file's text.
int runShareEncode(const std::string& file, std::ostream& out, std::ostream& err);

// Reports a failed write of out (a full disk, a closed pipe) instead of claiming success.
int finishOutput(int status, std::ostream& out, std::ostream& err);

}  // namespace crestova::cli
