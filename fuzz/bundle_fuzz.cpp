// The project bundle reader. Any bytes either read or fail with a BundleError; a bundle that reads is
// written back and read again, and must give the same contents.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/json_nesting.h"
#include "codec/utf8.h"
#include "fuzz_check.h"
#include "track/bundle.h"

namespace {

using namespace crestova;

// Photos are compared by position, record and image both, so a bundle that came back with the same
// photos in another order counts as different.
bool sameContents(const BundleContents& a, const BundleContents& b) {
  if (a.trackText != b.trackText || a.trackName != b.trackName || a.flags != b.flags ||
      a.display != b.display || a.departure != b.departure || a.speedKmh != b.speedKmh ||
      a.photos.size() != b.photos.size())
    return false;
  // The photo counts were found equal above, so one index is valid for both lists.
  for (std::size_t k = 0; k < a.photos.size(); ++k) {
    if (!(a.photos[k].photo == b.photos[k].photo) || a.photos[k].image.bytes != b.photos[k].image.bytes ||
        a.photos[k].image.mediaType != b.photos[k].image.mediaType)
      return false;
  }
  return true;
}

// The input holds pointers into this function's own list and into the caller's contents; both
// outlive the call to writeBundle at the end.
std::string writeBack(const BundleContents& contents) {
  std::vector<BundlePhoto> photos;
  for (const auto& photo : contents.photos) photos.push_back(photo.photo);
  BundleWriteInput input;
  input.trackText = contents.trackText;
  input.trackName = contents.trackName;
  input.photos = &photos;
  // By position: two photos may carry the same record and still differ in their images.
  input.readImage = [&](const BundlePhoto& photo) -> std::optional<BundleImage> {
    // The index is the distance of the record from the start of the list, so the third record
    // gives 2. The list must not grow once the input points at it, as that could move its
    // elements.
    const auto k = static_cast<std::size_t>(&photo - photos.data());
    if (k >= photos.size()) return std::nullopt;
    return contents.photos[k].image;
  };
  input.flags = &contents.flags;
  input.display = contents.display;
  input.departure = contents.departure;
  input.speedKmh = contents.speedKmh;
  // A constant rather than the clock, so that a kept input replays with the same values;
  // sameContents does not compare it.
  input.createdAtMs = 1781546671112;
  return writeBundle(input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BundleContents first;
  try {
    first = readBundle(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const BundleError& error) {
    // The depth is measured on the text after lossy decoding, and the equality below works both
    // ways: a deep bundle must give this message, and no other refusal may.
    const bool deep = codec::nestsTooDeep(
        codec::utf8FromBytesLossy(std::string(reinterpret_cast<const char*>(data), size)));
    FUZZ_CHECK(deep == (std::string_view(error.what()) == "Bundle file is nested too deeply"),
               "refused as nested too deeply exactly when it is");
    return 0;
  }
  FUZZ_CHECK(!first.trackName.empty(), "a bundle always names its track");
  FUZZ_CHECK(first.trackText.size() >= 10, "a bundle holds a track text");
  BundleContents second;
  try {
    second = readBundle(writeBack(first));
  } catch (const BundleError& error) {
    // Here a BundleError is a failure, as the contents came from a bundle that did read. The check
    // aborts, so the comparison below runs only when the second read succeeded.
    FUZZ_CHECK(false, error.what());
  }
  FUZZ_CHECK(sameContents(first, second), "a written bundle reads back to the same contents");
  return 0;
}
