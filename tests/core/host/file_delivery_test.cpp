/*
 * Checks how a suggested name is turned into one plain file name of at most 255 bytes, and how a
 * number is put into such a name without passing that limit.
 */
#include "host/file_delivery.h"

#include <gtest/gtest.h>

namespace crestova::host {
namespace {

TEST(SafeFileName, StaysOneFileInTheChosenFolder) {
  const struct {
    std::string suggested;
    // In the passwd case the leading dots go and each slash becomes a dash; the inner dots may
    // stay, since without a separator they are ordinary characters.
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
      {"\u202Egpj.exe", "gpj.exe"},
      {"a\u200Eb\u200Fc\u202Ad\u202Be\u202Cf\u202Dg\u2066h\u2067i\u2068j\u2069k\u061Cl.jpg",
       "abcdefghijkl.jpg"},
      {"\u2069\u2066", "download"},
      {"\u2010dash\u2065.gpx", "\u2010dash\u2065.gpx"},
  };
  for (const auto& c : cases) EXPECT_EQ(safeFileName(c.suggested), c.safe) << c.suggested;
}

TEST(SafeFileName, ALongNameKeepsItsExtensionAndWholeCharacters) {
  std::string longName;
  for (int k = 0; k < 200; ++k) longName += "é";  // two bytes each
  const std::string safe = safeFileName(longName + ".gpx");
  EXPECT_LE(safe.size(), 255u);
  EXPECT_EQ(safe.substr(safe.size() - 4), ".gpx");
  // The extension leaves 251 bytes, an odd number, so only 125 two-byte letters fit: 250 + 4 =
  // 254.
  EXPECT_EQ(safe.size(), 4u + 250u) << "cut before a character that would not fit whole";
}

TEST(NumberedFileName, TheNumberGoesBeforeTheExtensionAndTheWholeFits) {
  EXPECT_EQ(numberedFileName("summit.jpg", 2), "summit-2.jpg");
  EXPECT_EQ(numberedFileName("notes", 12), "notes-12");
  EXPECT_EQ(numberedFileName("archive.tar.gz", 3), "archive.tar-3.gz");
  const std::string longest = std::string(251, 'a') + ".jpg";
  // Exactly 255 bytes, the longest name that passes unchanged.
  ASSERT_EQ(safeFileName(longest), longest);
  const std::string second = numberedFileName(longest, 2);
  // The suffix and extension take 6 bytes, so two letters give way: 249 + 6 = 255.
  EXPECT_EQ(second, std::string(249, 'a') + "-2.jpg");
  std::string wide;
  for (int k = 0; k < 125; ++k) wide += "é";
  const std::string numbered = numberedFileName(wide + ".jpg", 10);
  EXPECT_LE(numbered.size(), 255u);
  EXPECT_EQ(numbered.substr(numbered.size() - 7), "-10.jpg");
  // An even count of letter bytes plus 7 is odd; an even total would mean half a letter was left.
  EXPECT_EQ(numbered.size() % 2, 1u) << "cut between characters: 2-byte letters and 7 bytes of suffix";
}

}  // namespace
}  // namespace crestova::host
