/*
 * Checks two opposite conversions: markupToText turns markup into plain text with line breaks for
 * its blocks, and escapeMarkup makes plain text fit to stand inside markup.
 */
#include "codec/markup_text.h"

#include <gtest/gtest.h>

namespace crestova::codec {
namespace {

TEST(MarkupToText, Table) {
  struct Case {
    const char* markup;
    const char* text;
  };
  // Text decoded from entities is not read as a tag again, so an escaped script element stays
  // visible while a real one loses its tags. Runs of breaks shrink to one blank line: four <br>
  // give two newlines.
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a<br>b<BR/>c<br />d", "a\nb\nc\nd"},
      {"<p>one</p><p>two</p>", "one\n\ntwo"},
      {"<div>x</div><ul><li>1</li><li>2</li></ul>", "x\n\n1\n\n2"},
      {"<b>bold</b> &amp; <i>it</i>", "bold & it"},
      {"&lt;script&gt;alert(1)&lt;/script&gt;", "<script>alert(1)</script>"},
      {"<script>x</script>y", "xy"},
      {"a < b and c > d", "a < b and c > d"},
      {"&#233;t&#xE9; &quot;q&quot; &#39;s&#39;", "\xC3\xA9t\xC3\xA9 \"q\" 's'"},
      {"&unknown; &", "&unknown; &"},
      {"  <pre>code</pre>  ", "code"},
      {"a<br><br><br><br>b", "a\n\nb"},
  };
  for (const auto& c : cases) EXPECT_EQ(markupToText(c.markup), c.text) << c.markup;
}

TEST(EscapeMarkup, EveryCharacterThatOpensMarkup) {
  EXPECT_EQ(escapeMarkup(R"(<a href="x" title='y'>&</a>)"),
            "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;&lt;/a&gt;");
  EXPECT_EQ(escapeMarkup("Hütte"), "Hütte");
}

}  // namespace
}  // namespace crestova::codec
