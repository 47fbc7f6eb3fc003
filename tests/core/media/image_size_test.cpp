/*
 * Runs readImageSize over hand-built JPEG, PNG, GIF, WebP and BMP headers, and over input that is
 * cut short or is no image. A case pairs raw bytes with the expected size, or with nullopt where
 * no size can be read. The byte strings carry no pixel data, so the size has to come from the
 * header alone.
 */
#include "media/image_size.h"

#include <gtest/gtest.h>

#include <string>

namespace crestova {
namespace {

// Takes ints because values above 0x7F in a braced list of char are a narrowing error where char
// is signed. Appending one by one also keeps zero bytes, which would end a C string.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

struct SizeCase {
  const char* name;
  std::string bytes;
  std::optional<ImageSize> expected;
};

class ImageSizeCases : public testing::TestWithParam<SizeCase> {};

TEST_P(ImageSizeCases, ReadsTheDeclaredSize) { EXPECT_EQ(readImageSize(GetParam().bytes), GetParam().expected); }

// A JPEG whose size comes after an APP0 segment of 16 bytes, as cameras write them.
const std::string kJpeg = bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10}) + std::string(14, 'J') +
                          bytes({0xFF, 0xC2, 0x00, 0x11, 0x08, 0x02, 0x58, 0x03, 0x20, 0x03});
// Width and height are big-endian and start at byte 16, after the signature (8), the chunk length
// (4) and the chunk name (4); the zero-width case cuts there. 0xC350 is 50000.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + bytes({0, 0, 0, 13}) + "IHDR" +
                         bytes({0, 0, 0xC3, 0x50, 0, 0, 0xC3, 0x50});

// The JPEG frame gives height first: 0x0258 is 600, 0x0320 is 800. Its cut at 24 bytes keeps the
// frame marker and length but loses the size. GIF, WebP and BMP are little-endian, so 0x40, 0x01
// is 320. Extended WebP stores each side minus one: 0x031F is 799, giving 800. The BMP height is
// -10, the mark of top-down rows, and is reported as 10.
INSTANTIATE_TEST_SUITE_P(
    Formats, ImageSizeCases,
    testing::Values(SizeCase{"jpeg_after_app0", kJpeg, ImageSize{800, 600}},
                    SizeCase{"jpeg_cut_before_frame", kJpeg.substr(0, 24), std::nullopt},
                    SizeCase{"jpeg_scan_before_frame", bytes({0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x04, 1, 2}), std::nullopt},
                    SizeCase{"png_50000_square", kPng, ImageSize{50000, 50000}},
                    SizeCase{"png_zero_width", kPng.substr(0, 16) + bytes({0, 0, 0, 0, 0, 0, 0, 1}), std::nullopt},
                    SizeCase{"gif", std::string("GIF89a") + bytes({0x40, 0x01, 0xF0, 0x00}), ImageSize{320, 240}},
                    SizeCase{"webp_lossy", std::string("RIFF") + bytes({0, 0, 0, 0}) + "WEBPVP8 " +
                                               std::string(10, '\0') + bytes({0x80, 0x02, 0xE0, 0x01, 0, 0}),
                             ImageSize{640, 480}},
                    // The extended header ends at the 30th byte: nothing past it is read.
                    SizeCase{"webp_extended_30_bytes", std::string("RIFF") + bytes({0, 0, 0, 0}) + "WEBPVP8X" +
                                                           std::string(8, '\0') + bytes({0x1F, 0x03, 0, 0x57, 0x02, 0}),
                             ImageSize{800, 600}},
                    SizeCase{"bmp_top_down", std::string("BM") + std::string(16, '\0') +
                                                 bytes({10, 0, 0, 0, 0xF6, 0xFF, 0xFF, 0xFF}),
                             ImageSize{10, 10}},
                    SizeCase{"text", "not an image at all", std::nullopt}, SizeCase{"empty", "", std::nullopt}),
    [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace crestova
