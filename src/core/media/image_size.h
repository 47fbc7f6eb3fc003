#pragma once
// The pixel size an image file declares in its header (JPEG, PNG, GIF, WebP, BMP), read without
// decoding the picture, so a summary of many photos stays cheap.

#include <optional>
#include <string_view>

namespace crestova {

struct ImageSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// None for an unknown format or a header that is cut short or declares no size.
std::optional<ImageSize> readImageSize(std::string_view bytes);

}  // namespace crestova
