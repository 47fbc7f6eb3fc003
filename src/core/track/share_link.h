#pragma once
// Share links: a whole track carried in the address fragment "g=" as URL-safe Base64 of gzipped GPX or KML.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace crestova {

// The translation key of the name a shared track is loaded under. It ends in no ".kml", so the
// reader recognises KML by its root element.
inline constexpr const char* kSharedTrackNameKey = "share.shared_track_loaded";

// Larger decompressed payloads are refused rather than filling memory.
inline constexpr std::size_t kShareLinkMaxTextBytes = std::size_t{256} * 1024 * 1024;

enum class ShareLinkError {
  NotAShareLink,  // no fragment, or one that does not start with "g="
  BadBase64,
  BadGzip,
  TooLarge,
};

struct ShareLinkResult {
  std::optional<std::string> text;                       // the track text as UTF-8
  ShareLinkError error = ShareLinkError::NotAShareLink;  // why there is no text
};

// Takes a whole address ("https://host/app#g=..."), a fragment with or without its "#", and answers
// the shared track's text. Invalid UTF-8 becomes U+FFFD.
ShareLinkResult decodeShareLink(std::string_view addressOrFragment,
                                std::size_t maxTextBytes = kShareLinkMaxTextBytes);

// The "#g=" fragment carrying a track's text: URL-safe Base64 without padding of its gzip.
std::string encodeShareLinkFragment(std::string_view trackText);

// The same, quietly: the text or nothing.
std::optional<std::string> readShareLink(std::string_view addressOrFragment);

// The address without its fragment (path and query kept), for clearing a link once it is loaded.
std::string addressWithoutFragment(std::string_view address);

// An English description of an error, for command-line use.
const char* describeShareLinkError(ShareLinkError error);

}  // namespace crestova
