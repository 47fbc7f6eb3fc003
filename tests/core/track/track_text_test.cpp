/*
 * Checks that TrackText::keep compresses a long text, leaves a short or empty one as it is, and in
 * both cases gives back the same bytes.
 */
#include "track/track_text.h"

#include <gtest/gtest.h>

#include <string>

namespace crestova {
namespace {

// A recording's text: the same markup over and over with changing numbers, and bytes a careless
// copy would mangle (a NUL, non-ASCII, CRLF).
std::string recording(std::size_t points) {
  std::string text = "<?xml version=\"1.0\"?>\r\n<gpx><trk><name>Tour du Mont Blanc \xC3\xA9t\xC3\xA9</name><trkseg>";
  for (std::size_t i = 0; i < points; ++i) {
    // The wrapped numbers keep six digits after the point, 900000 to 999999 for latitude, so the
    // lines differ in content but not in length.
    text += "<trkpt lat=\"45." + std::to_string(900000 + i * 7 % 100000) + "\" lon=\"6." +
            std::to_string(850000 + i * 13 % 100000) + "\"><ele>" + std::to_string(1500 + i % 700) +
            "</ele></trkpt>\n";
  }
  // Appended as a character, because a literal holding just a NUL would be taken as an empty
  // string.
  text.push_back('\0');
  return text + "</trkseg></trk></gpx>";
}

TEST(TrackText, ALongTextIsKeptCompressedAndGivesBackEveryByte) {
  const std::string original = recording(30000);
  // Fails first if the sample is too short to reach the threshold.
  ASSERT_GE(original.size(), TrackText::kCompressFromBytes);
  const auto kept = TrackText::keep(original);
  EXPECT_TRUE(kept->isCompressed());
  EXPECT_EQ(kept->size(), original.size());
  EXPECT_LT(kept->storedBytes(), original.size() / 4);
  EXPECT_EQ(kept->text(), original);
}

TEST(TrackText, AShortTextIsKeptAsItIs) {
  for (const std::string& original : {recording(10), std::string()}) {
    const auto kept = TrackText::keep(original);
    EXPECT_FALSE(kept->isCompressed());
    EXPECT_EQ(kept->storedBytes(), original.size());
    EXPECT_EQ(kept->text(), original);
  }
}

}  // namespace
}  // namespace crestova
