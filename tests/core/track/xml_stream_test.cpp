/*
 * Holds the streaming XML pass against pugixml, which serves as the reference. Both drive a
 * Recorder, which turns their callbacks into a list of strings, and the lists must be equal
 * whenever the pass reports Complete. A declined text is no failure for expectAgreement, so tests
 * that need a text streamed assert the outcome themselves.
 */
#include "track/xml_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/track/track_reading_support.h"
#include "track/xml_dom.h"

namespace crestova::xml {
namespace {

// Events written out with text decoded and runs of text joined, so that two parsers can be compared.
class Recorder final : public Handler {
 public:
  bool startElement(std::string_view name, std::span<const Attribute> attributes) override {
    // Text waiting from before the tag must be listed first, or it would join with the text after
    // it.
    flush();
    std::string line = "<" + std::string(name);
    for (const Attribute& attribute : attributes) {
      line += " " + std::string(attribute.name) + "=[";
      appendDecoded(line, attribute.value, attribute.form);
      line += "]";
    }
    events.push_back(line);
    return true;
  }
  void endElement() override {
    flush();
    events.push_back("/");
  }
  // Only collected here, since one parser may deliver in several pieces what the other gives in
  // one.
  void text(std::string_view text, Form form) override { appendDecoded(pending_, text, form); }
  // Has to be called once more after parsing, as text after the last tag would otherwise stay
  // pending. Empty text leaves no entry, so an empty CDATA section does not show.
  void flush() {
    if (!pending_.empty()) events.push_back("text:" + pending_);
    pending_.clear();
  }
  std::vector<std::string> events;

 private:
  std::string pending_;
};

std::vector<std::string> domEvents(std::string_view text, bool* parsed) {
  DomDocument document;
  *parsed = document.parse(text);
  Recorder recorder;
  if (*parsed) document.walk(recorder);
  recorder.flush();
  return recorder.events;
}

// The streaming pass may decline anything, but what it accepts pugixml must accept, event for event.
// Answers whether the text was streamed, and so compared.
bool expectAgreement(std::string_view text) {
  Recorder streamed;
  const StreamOutcome outcome = streamDocument(text, streamed);
  streamed.flush();
  if (outcome != StreamOutcome::Complete) return false;
  bool parsed = false;
  const std::vector<std::string> reference = domEvents(text, &parsed);
  EXPECT_TRUE(parsed) << "streamed a text pugixml rejects: " << text;
  if (parsed) {
    EXPECT_EQ(streamed.events, reference) << text;
  }
  return true;
}

TEST(XmlStream, AcceptsPlainTrackFilesAndMatchesPugixml) {
  for (const char* name :
       {"garmin_hr.gpx", "strava_power.gpx", "route_waypoints.gpx", "gx_track.kml", "linestring.kml"}) {
    SCOPED_TRACE(name);
    const std::string text = testing::trackFixture(name);
    Recorder streamed;
    // Asserted here because expectAgreement returns false without a failure when the text is
    // declined.
    ASSERT_EQ(streamDocument(text, streamed), StreamOutcome::Complete);
    expectAgreement(text);
  }
}

// Some of these are not well-formed XML, such as a CDATA end mark in text or a bare less-than sign
// in an attribute value, but both parsers must take them alike.
TEST(XmlStream, ConstructsOfTheAcceptedFormMatchPugixml) {
  const char* cases[] = {
      "<a x='1' y = \"2\"\t z='a&lt;b&#65;&#x42;&#x1F600;&quot;&apos;&gt;&amp;'/>",
      "<a b=\"line\r\nbreak\ttab\nnl\rcr\">x\r\ny\rz&#13;</a>",
      "\xEF\xBB\xBF<?xml version='1.0' encoding='latin1'?><!-- c --><a><?pi data?><![CDATA[ <raw> &amp; "
      "\r\n]]>t</a >",
      "<a><b/><c></c>  <d>\n</d><![CDATA[]]></a>\n<!-- after --><?after?>\n",
      "<gpx:trk xmlns:gpx='u'><x.y-z_1:w>v</x.y-z_1:w></gpx:trk>",
      "<a>&#233;t&#xE9; ]]> > '</a>",
      "<a href=\"x<y>z\"/>",
      "<a><!----></a>",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Recorder streamed;
    ASSERT_EQ(streamDocument(text, streamed), StreamOutcome::Complete);
    expectAgreement(text);
  }
}

// Declining is what is checked, not how pugixml then judges the text. The NUL is added through
// std::string, as it would end a plain literal.
TEST(XmlStream, DeclinesWhatItLeavesToPugixml) {
  const std::string cases[] = {
      "<!DOCTYPE a><a/>",
      "<a>&nbsp;</a>",
      "<a>&#0;</a>",
      "<a>&#xD800;</a>",
      "<a>&#X41;</a>",
      "<a>& b</a>",
      "<a/><b/>",
      "text<a/>",
      "<a/>text",
      "<![CDATA[x]]><a/>",
      "<a>",
      "<a></b>",
      "<a b=c/>",
      "<a b='1'c='2'/>",
      "",
      "<a>x" + std::string(1, '\0') + "</a>",
      "<a><!-- x" + std::string(1, '\0') + " --></a>",
      "<a></a",
  };
  for (const std::string& text : cases) {
    Recorder streamed;
    EXPECT_EQ(streamDocument(text, streamed), StreamOutcome::Declined) << text;
  }
}

TEST(XmlStream, MutatedFixturesNeverStreamDifferentlyFromPugixml) {
  // The fixed seed lets a failing round be repeated with the same build.
  std::mt19937 random(865);
  const std::string alphabet = "<>/=\"' \r\n\t&;#x!?[]-CDAT:0123456789.\xC3\xA9";
  constexpr int kRounds = 400;
  for (const char* name : {"garmin_hr.gpx", "gx_track.kml", "route_waypoints.gpx"}) {
    const std::string base = testing::trackFixture(name);
    int compared = 0;
    for (int round = 0; round < kRounds; ++round) {
      std::string text = base;
      for (int edit = 0, edits = 1 + static_cast<int>(random() % 3); edit < edits; ++edit) {
        // May equal the size, so edits can fall at the very end, where an erase removes nothing.
        const std::size_t at = random() % (text.size() + 1);
        switch (random() % 3) {
          case 0:
            text.erase(at, 1 + random() % 6);
            break;
          case 1:
            text.insert(at, 1, alphabet[random() % alphabet.size()]);
            break;
          default:
            // Copies up to 19 bytes from elsewhere in the text, which can double tags or break
            // their nesting.
            text.insert(at, text.substr(random() % text.size(), random() % 20));
            break;
        }
      }
      SCOPED_TRACE(std::string(name) + " round " + std::to_string(round));
      // Declined texts are not counted, but readEveryWay below still compares their public outcome
      // with pugixml's, errors included.
      if (expectAgreement(text)) ++compared;
      (void)testing::readEveryWay(text, name);
    }
    // About a quarter of the mutated texts are still taken by the pass (the rest it declines); were
    // it to decline nearly all of them, the comparison above would prove nothing.
    EXPECT_GE(compared, kRounds / 5) << name;
  }
}

}  // namespace
}  // namespace crestova::xml
