/*
 * Checks how safeFileName turns a suggested name into a single file name: slashes, backslashes,
 * line breaks and tabs become "-", leading dots and trailing dots or blanks are dropped, and a
 * name with nothing left becomes "download".
 */
#include "host/file_delivery.h"

#include <gtest/gtest.h>

namespace crestova::host {
namespace {

TEST(SafeFileName, StaysOneFileInTheChosenFolder) {
  const struct {
    std::string suggested;
    std::string safe;
  } cases[] = {
      {"Walk.gpx", "Walk.gpx"},
      {"Mont-Blanc-jour-1-3.csb", "Mont-Blanc-jour-1-3.csb"},
      {"../../etc/passwd.gpx", "-..-etc-passwd.gpx"},
      {"a/b\\c.gpx", "a-b-c.gpx"},
      {"..", "download"},
      {".", "download"},
      {"", "download"},
      {".hidden.gpx", "hidden.gpx"},
      {"line\nbreak\t.gpx", "line-break-.gpx"},
      {"Étape à Zermatt.gpx", "Étape à Zermatt.gpx"},
      {"trailing. ", "trailing"},
  };
  for (const auto& c : cases) EXPECT_EQ(safeFileName(c.suggested), c.safe) << c.suggested;
}

TEST(SafeFileName, ALongNameKeepsItsExtensionAndWholeCharacters) {
  std::string longName;
  for (int k = 0; k < 200; ++k) longName += "é";  // two bytes each
  const std::string safe = safeFileName(longName + ".gpx");
  EXPECT_LE(safe.size(), 255u);
  EXPECT_EQ(safe.substr(safe.size() - 4), ".gpx");
  // Of the 255 bytes ".gpx" leaves 251; that is odd, so 125 two-byte letters fill 250 and the last
  // byte stays unused.
  EXPECT_EQ(safe.size(), 4u + 250u) << "cut before a character that would not fit whole";
}

}  // namespace
}  // namespace crestova::host
