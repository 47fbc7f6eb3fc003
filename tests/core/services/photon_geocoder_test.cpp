/*
 * Checks place search on Photon from request to label: building the address, reading the JSON
 * answer into places, wording a place in two lines, and the geocoder that sends queries through an
 * HTTP client. The first three are tested as plain functions on fixed input. The geocoder runs on
 * a fake client that holds its replies, so overlapping requests can be cancelled, failed and
 * answered in a chosen order.
 */
#include "services/photon_geocoder.h"

#include <gtest/gtest.h>

#include "fake_http_client.h"

namespace crestova {
namespace {

TEST(PhotonRequest, LimitDefaultsToFiveAndLangOnlyWhenGiven) {
  EXPECT_EQ(photonRequestUrl("https://p", "Saint Gervais", {}), "https://p/api/?q=Saint+Gervais&limit=5");
  EXPECT_EQ(photonRequestUrl("https://p", "Zürich & co", {6, "de"}),
            "https://p/api/?q=Z%C3%BCrich+%26+co&limit=6&lang=de");
}

TEST(PhotonAnswer, SkipsFeaturesWithoutPropertiesOrCoordinates) {
  // The second feature has no properties and the third no geometry, so three of the five remain.
  // An empty properties object is enough to keep a feature, which is then named "?".
  const auto places = readPhotonAnswer(R"({"type":"FeatureCollection","features":[
    {"geometry":{"type":"Point","coordinates":[6.8,45.9]},"properties":{"name":"Vallon","city":"Vallon","state":"Savoie","country":"France","countrycode":"FR","type":"city"}},
    {"geometry":{"type":"Point","coordinates":[6.8,45.9]}},
    {"properties":{"name":"No point"}},
    {"geometry":{"type":"Point","coordinates":[7.1,46.0]},"properties":{"city":"Bourg"}},
    {"geometry":{"type":"Point","coordinates":[7.2,46.1]},"properties":{}}]})");
  ASSERT_TRUE(places);
  ASSERT_EQ(places->size(), 3u);
  EXPECT_EQ((*places)[0].countryCode, "fr");
  EXPECT_EQ((*places)[0].kind, "city");
  EXPECT_EQ((*places)[0].lng, 6.8);
  EXPECT_EQ((*places)[1].name, "Bourg");
  EXPECT_EQ((*places)[2].name, "?");
  // Text that is not JSON gives no list at all, while an object without features gives an empty
  // one.
  EXPECT_FALSE(readPhotonAnswer("nope"));
  EXPECT_EQ(readPhotonAnswer("{}")->size(), 0u);
}

TEST(PlaceLabel, SecondaryLine) {
  struct Case {
    Place place;
    PlaceLabel expected;
  };
  // A city equal to the name is left out, and the comparison comes after trimming, so " Vallon "
  // goes too. The dot inside "Haute · Savoie" stays because only the ends are trimmed.
  const Case cases[] = {
      {{"Vallon", "Vallon", "Savoie", "France", {}, {}, 0, 0}, {"Vallon", "Savoie · France"}},
      {{"Col du Lac", "Vallon", {}, "France", {}, {}, 0, 0}, {"Col du Lac", "Vallon · France"}},
      {{"?", {}, {}, {}, {}, {}, 0, 0}, {"?", ""}},
      // Parts are trimmed of white space and of the separator's dot; blank ones are left out.
      {{"Vallon", {}, " · Savoie", "France ·", {}, {}, 0, 0}, {"Vallon", "Savoie · France"}},
      {{"Vallon", " ", "·", " \u00B7 ", {}, {}, 0, 0}, {"Vallon", ""}},
      {{"Vallon", " Vallon ", "Haute · Savoie", "", {}, {}, 0, 0}, {"Vallon", "Haute · Savoie"}},
      {{"Col", "Bourg", "\t\u00B7\u00B7Savoie\u00B7\u00B7\n", {}, {}, {}, 0, 0}, {"Col", "Bourg · Savoie"}},
  };
  for (const auto& c : cases) EXPECT_EQ(formatGeocodeLabel(c.place), c.expected) << c.place.name;
}

TEST(PhotonGeocoder, ShortQueriesSendNothingAndFailuresAreWorded) {
  testing_support::FakeHttpClient http;
  PhotonGeocoder geocoder(http, "http://h/photon");
  std::vector<GeocodeOutcome> outcomes;
  auto record = [&](const GeocodeOutcome& o) { outcomes.push_back(o); };
  EXPECT_EQ(geocoder.geocode("  a  ", {}, record), 0u);
  // One character in two UTF-8 bytes is still too short, so the minimum counts characters. The
  // callback gets its empty list without any reply being run.
  EXPECT_EQ(geocoder.geocode("é", {}, record), 0u);
  EXPECT_TRUE(http.requests.empty());
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_TRUE(std::get<std::vector<Place>>(outcomes[0]).empty());

  const auto a = geocoder.geocode(" ab ", {}, record);
  EXPECT_EQ(http.requests[0].url, "http://h/photon/api/?q=ab&limit=5");
  const auto b = geocoder.geocode("abc", {}, record);
  const auto c = geocoder.geocode("abcd", {}, record);
  // The cancelled request is finished before b and c are answered, which puts its outcome at index
  // 2.
  geocoder.cancel(a);
  http.deliver(a);
  http.reply(b, 503, "busy");
  http.reply(c, 200, R"({"features":[]})");
  ASSERT_EQ(outcomes.size(), 5u);
  EXPECT_TRUE(std::get<GeocodeFailure>(outcomes[2]).cancelled);
  EXPECT_FALSE(std::get<GeocodeFailure>(outcomes[3]).cancelled);
  EXPECT_EQ(std::get<GeocodeFailure>(outcomes[3]).message, "Photon 503");
  EXPECT_TRUE(std::get<std::vector<Place>>(outcomes[4]).empty());
}

}  // namespace
}  // namespace crestova
