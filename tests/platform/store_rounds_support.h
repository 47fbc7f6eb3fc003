#pragma once
// What the store writer child and the crash test agree on: the keys written, the value written in
// round n of each, and how a value read back names its round (or shows it is torn).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_state.h"

namespace crestova::testing_support {

// A value of `size` bytes that only round n writes: "n=<n>;" then the text of n repeated.
std::string roundValue(long round, std::size_t size);
// The round a value names, or none when it is not exactly what roundValue wrote for that round.
std::optional<long> roundOf(std::string_view value, std::size_t size);

inline constexpr std::string_view kFlagsKey = "crestova:v1:flags:round-test";
inline constexpr std::string_view kLargeKey = "crestova:v1:large";
inline constexpr std::size_t kFlagsBytes = 2 * 1024;
inline constexpr std::size_t kLargeBytes = 2 * 1024 * 1024;
inline constexpr std::size_t kTileBytes = 256 * 1024;
inline constexpr int kTileAddresses = 4;
std::string tileAddress(int index);
inline constexpr std::string_view kPhotoTrackKey = "crestova:v1:track:round-test";
inline constexpr std::size_t kPhotoBytes = 300 * 1024;
inline constexpr int kPhotoIds = 3;
std::string photoId(int index);

// A bundle import of round n: its track key and text, its photos (each picture and caption name n)
// and its flags (each title names n).
inline constexpr int kBundlePhotos = 50;
inline constexpr int kBundleFlags = 5;
inline constexpr std::size_t kBundlePhotoBytes = 64 * 1024;
std::string bundleName(long round);
std::string bundleTrackText(long round);
std::string bundlePhotoId(int index);

// A planned route of 200 waypoints and 10,000 routed positions whose every waypoint and position
// names round n, as the editor's draft store keeps it.
EditorState draftOfRound(long round);
// The round a draft read back names, or none when it is not exactly the draft of that round.
std::optional<long> roundOfDraft(const EditorState& draft);

}  // namespace crestova::testing_support
