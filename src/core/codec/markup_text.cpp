/*
 * Converts between HTML-like markup and plain text. markupToText scans once from left to right: a
 * tag is dropped or becomes a newline, an entity becomes its character, and other bytes are
 * copied. The helpers that measure a tag or an entity answer 0 when they do not recognise one, and
 * the scan then keeps that '<' or '&' as text. At the end, blank lines are limited and the ends
 * trimmed. escapeMarkup goes the other way, on top of the XML escaping.
 */
#include "codec/markup_text.h"

#include <cctype>
#include <cstdint>
#include <regex>

#include "codec/utf8.h"
#include "codec/xml_escape.h"

namespace crestova::codec {

namespace {

// The prefix must be given in lower case, since only the text is lowered.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The tag starting at text[0] ('<'), up to its '>', or 0 when it is no tag (an HTML reader keeps a
// '<' that does not open one as text).
std::size_t tagLength(std::string_view text) {
  if (text.size() < 2) return 0;
  const unsigned char next = static_cast<unsigned char>(text[1]);
  if (!std::isalpha(next) && next != '/' && next != '!' && next != '?') return 0;
  const std::size_t close = text.find('>');
  return close == std::string_view::npos ? 0 : close + 1;
}

bool isLineBreakTag(std::string_view tag) {
  if (!startsWithIgnoringCase(tag, "<br")) return false;
  std::size_t i = 3;
  while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
  if (i < tag.size() && tag[i] == '/') ++i;
  // "<br>", "<br/>" and "<BR />" pass, while "<broken>" fails here at the 'o'.
  return i < tag.size() && tag[i] == '>';
}

bool isBlockTag(std::string_view tag) {
  std::string_view name = tag.substr(1);
  // Opening and closing tags both count, so "<p>a</p><p>b</p>" puts two newlines between a and b.
  if (!name.empty() && name[0] == '/') name.remove_prefix(1);
  for (std::string_view block : {"p", "div", "li", "ul", "ol"}) {
    if (startsWithIgnoringCase(name, block)) return true;
  }
  return false;
}

// Appends the character an entity stands for and gives its length, or 0 when it is none.
std::size_t decodeEntity(std::string_view text, std::string& out) {
  const std::size_t semicolon = text.find(';');
  // The highest code point, "&#x10FFFF;", has its semicolon at 9, so it fits; the bound keeps a
  // lone '&' from pairing with a far-off semicolon.
  if (semicolon == std::string_view::npos || semicolon > 10) return 0;
  const std::string_view body = text.substr(1, semicolon - 1);
  static const std::pair<std::string_view, std::string_view> named[] = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
  for (const auto& [name, value] : named) {
    if (body == name) {
      out += value;
      return semicolon + 1;
    }
  }
  if (body.size() < 2 || body[0] != '#') return 0;
  const bool hex = body[1] == 'x' || body[1] == 'X';
  const std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty()) return 0;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : hex && std::isxdigit(static_cast<unsigned char>(c))
                          ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                          : -1;
    if (digit < 0) return 0;
    // "&#x41;" gives 4, then 4 * 16 + 1 = 65, "A". The range test after each digit keeps the next
    // multiplication within 32 bits.
    value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    if (value > 0x10FFFF) return 0;
  }
  // Zero and the surrogate range become U+FFFD, the replacement character; surrogates have no
  // valid UTF-8 form.
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
  appendUtf8CodePoint(out, static_cast<char32_t>(value));
  return semicolon + 1;
}

}  // namespace

std::string markupToText(std::string_view markup) {
  std::string text;
  text.reserve(markup.size());
  for (std::size_t i = 0; i < markup.size();) {
    const char c = markup[i];
    if (c == '<') {
      const std::size_t length = tagLength(markup.substr(i));
      if (length > 0) {
        const std::string_view tag = markup.substr(i, length);
        if (isLineBreakTag(tag) || isBlockTag(tag)) text += '\n';
        i += length;
        continue;
      }
    } else if (c == '&') {
      // The decoded character is not scanned again: "&amp;lt;" yields "&lt;", and "&lt;b&gt;"
      // yields a visible "<b>".
      const std::size_t length = decodeEntity(markup.substr(i), text);
      if (length > 0) {
        i += length;
        continue;
      }
    }
    text += c;
    ++i;
  }
  // Neighbouring block tags can pile up newlines; a run of three or more shrinks to one blank
  // line.
  text = std::regex_replace(text, std::regex("\n{3,}"), "\n\n");
  const auto isSpace = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
  std::size_t begin = 0, end = text.size();
  while (begin < end && isSpace(text[begin])) ++begin;
  while (end > begin && isSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string escapeMarkup(std::string_view text) {
  std::string out = escapeXml(text);
  // Same entities as XML, except the single quote, which HTML 4 knows only by number.
  const std::string_view apos = "&apos;";
  // Goes on 5 characters later, the length of "&#39;", so the search resumes right behind the
  // replacement.
  for (std::size_t at = out.find(apos); at != std::string::npos; at = out.find(apos, at + 5))
    out.replace(at, apos.size(), "&#39;");
  return out;
}

}  // namespace crestova::codec
