/*
 * Checks that a share link gives back the text packed into it. The tests build links the opposite
 * way to decoding, compressing a text with gzip, encoding it as URL-safe Base64 and putting it
 * behind "g=" in the fragment. One reader returns the text or the reason for failing, the other
 * only the text or nothing, and the failure table holds both to the same inputs. The last test
 * passes the decoded text on to the track reader.
 */
#include "track/share_link.h"

#include <gtest/gtest.h>

#include "codec/base64.h"
#include "codec/gzip.h"
#include "codec/utf8.h"
#include "track/track_reader.h"

namespace crestova {
namespace {

const std::string kGpx =
    "<?xml version=\"1.0\"?><gpx><trk><name>Tour du Mont Blanc \xE2\x9B\xB0</name><trkseg>"
    "<trkpt lat=\"45.8\" lon=\"6.8\"/><trkpt lat=\"45.9\" lon=\"6.9\"/></trkseg></trk></gpx>";

// Compression must come before encoding, since decoding undoes the Base64 first and the gzip
// second.
std::string payloadOf(const std::string& text) { return codec::encodeBase64Url(codec::gzip(text)); }

TEST(ShareLink, DecodesTheForms) {
  const std::string payload = payloadOf(kGpx);
  ASSERT_NE(payload.find_first_of("-_"), std::string::npos)
      << "the fixture should exercise the URL-safe alphabet";
  // The last form adds the "=" padding: a length with remainder 2 gets two signs and remainder 3
  // gets one. The outer modulo turns four into zero for a length that is already a multiple of
  // four.
  for (const std::string& link :
       {"#g=" + payload, "g=" + payload, "https://example.org/app/?lang=fr#g=" + payload,
        "#g=" + payload + std::string((4 - payload.size() % 4) % 4, '=')}) {
    EXPECT_EQ(readShareLink(link), kGpx) << link.substr(0, 30);
  }
}

TEST(ShareLink, ToleratesTheStandardAlphabet) {
  // Only "-" and "_" are translated; "+" and "/" already are standard Base64.
  const std::string text(300, '\xfb');
  const std::string standard = codec::encodeBase64(codec::gzip(text));
  ASSERT_NE(standard.find_first_of("+/"), std::string::npos);
  // A lone 0xFB byte is not valid UTF-8, so the expected text has to go through the same lossy
  // conversion as the decoded one.
  EXPECT_EQ(decodeShareLink("#g=" + standard).text, codec::utf8FromBytesLossy(text));
}

TEST(ShareLink, KmlAndLargePayloads) {
  const std::string kml = "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document/></kml>";
  EXPECT_EQ(readShareLink("#g=" + payloadOf(kml)), kml);
  std::string big;
  // Builds about 650,000 bytes with changing numbers, which the default size limit must let
  // through.
  for (int i = 0; i < 20'000; ++i) big += "<trkpt lat=\"45." + std::to_string(i) + "\" lon=\"6.1\"/>";
  EXPECT_EQ(readShareLink("#g=" + payloadOf(big)), big);
}

TEST(ShareLink, WhatIsNotRead) {
  const std::string payload = payloadOf(kGpx);
  struct Case {
    const char* what;
    std::string link;
    ShareLinkError error;
  };
  // The cases fail at successive steps: finding the fragment, decoding Base64, unpacking gzip. An
  // empty payload is valid Base64 and so fails only at gzip. Four Base64 characters carry three
  // bytes, and a single leftover character cannot carry one, so the "remainder of one" case pads
  // to such a length: remainder 2 plus "AAA" gives 5, which leaves 1.
  const Case cases[] = {
      {"nothing", "", ShareLinkError::NotAShareLink},
      {"bare hash", "#", ShareLinkError::NotAShareLink},
      {"too short", "#g", ShareLinkError::NotAShareLink},
      {"address without fragment", "https://example.org/app", ShareLinkError::NotAShareLink},
      {"other fragment", "#x=1", ShareLinkError::NotAShareLink},
      {"other fragment after an address", "https://example.org/#x=" + payload, ShareLinkError::NotAShareLink},
      {"g= not at the start", "#a&g=" + payload, ShareLinkError::NotAShareLink},
      {"empty payload", "#g=", ShareLinkError::BadGzip},
      {"remainder of one",
       "#g=" + payload +
           (payload.size() % 4 == 0   ? "A"
            : payload.size() % 4 == 1 ? ""
            : payload.size() % 4 == 2 ? "AAA"
                                      : "AA"),
       ShareLinkError::BadBase64},
      {"character outside the alphabet", "#g=" + payload.substr(0, 8) + "*" + payload.substr(9),
       ShareLinkError::BadBase64},
      {"not gzip", "#g=" + codec::encodeBase64Url(kGpx), ShareLinkError::BadGzip},
      {"truncated gzip", "#g=" + codec::encodeBase64Url(codec::gzip(kGpx).substr(0, 40)),
       ShareLinkError::BadGzip},
  };
  for (const auto& c : cases) {
    const ShareLinkResult result = decodeShareLink(c.link);
    EXPECT_FALSE(result.text) << c.what;
    EXPECT_EQ(result.error, c.error) << c.what;
    EXPECT_EQ(readShareLink(c.link), std::nullopt) << c.what;
  }
}

// Eight MiB of spaces shrink to a link of under 20,000 characters, so the length of a link says
// little about the size of its text. The limit applies to the unpacked text and is inclusive:
// exactly 8 MiB passes a limit of 8 MiB.
TEST(ShareLink, RefusesADecompressionBomb) {
  const std::string link = "#g=" + payloadOf(std::string(8 * 1024 * 1024, ' '));
  EXPECT_LT(link.size(), 20'000u);
  const ShareLinkResult result = decodeShareLink(link, 1024 * 1024);
  EXPECT_FALSE(result.text);
  EXPECT_EQ(result.error, ShareLinkError::TooLarge);
  EXPECT_TRUE(decodeShareLink(link, 8 * 1024 * 1024).text) << "the same link within the limit";
}

TEST(ShareLink, InvalidUtf8BecomesReplacementCharacters) {
  // The single byte 0xE9 is not valid UTF-8 before an "o", so it becomes U+FFFD, the three bytes
  // EF BF BD, and the text around it survives.
  EXPECT_EQ(readShareLink("#g=" + payloadOf("<name>Gal\xE9on</name>")), "<name>Gal\xEF\xBF\xBDon</name>");
}

TEST(ShareLink, AddressWithoutFragment) {
  // The query stays, and the "#" goes together with the fragment.
  EXPECT_EQ(addressWithoutFragment("https://example.org/app/?lang=fr#g=abc"),
            "https://example.org/app/?lang=fr");
  EXPECT_EQ(addressWithoutFragment("https://example.org/app"), "https://example.org/app");
  EXPECT_EQ(addressWithoutFragment("#g=abc"), "");
}

}  // namespace
}  // namespace crestova

namespace crestova {
namespace {

TEST(ShareLink, TheTextReadsAsATrackUnderTheSharedName) {
  // The shared name ends in no ".kml": a KML text is told apart by its root element.
  const std::string sharedName = "Track loaded from shared link";
  const std::string kml =
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Placemark><name>Crest</name><LineString>"
      "<coordinates>6.5,45.5,1000 6.6,45.6,1100</coordinates></LineString></Placemark></kml>";
  const auto text = readShareLink("#g=" + codec::encodeBase64Url(codec::gzip(kml)));
  ASSERT_TRUE(text);
  const TrackReadResult read = readTrackText(*text, sharedName);
  // The name inside the document wins over the shared name passed as the file name.
  EXPECT_EQ(read.track.name, "Crest");
  EXPECT_EQ(read.track.coordinates.size(), 2u);
}

}  // namespace
}  // namespace crestova
