/*
 * Compares escapeXml with exact pairs: the five markup characters become named entities, with the
 * apostrophe as &apos;, while line breaks, tabs and UTF-8 bytes pass through unchanged.
 */
#include "codec/xml_escape.h"

#include <gtest/gtest.h>

namespace crestova::codec {
namespace {

TEST(XmlEscape, EscapesTheFiveMarkupCharactersOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"Col du Galibier", "Col du Galibier"},
      {"a<b>c", "a&lt;b&gt;c"},
      {"Tom & \"Jerry\" 's", "Tom &amp; &quot;Jerry&quot; &apos;s"},
      {"&amp;", "&amp;amp;"},  // already escaped text is escaped again
      {"\xC3\xA9t\xC3\xA9\n\t", "\xC3\xA9t\xC3\xA9\n\t"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(escapeXml(text), escaped) << text;
}

}  // namespace
}  // namespace crestova::codec
