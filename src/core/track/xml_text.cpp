/*
 * Turns raw XML text into the characters it stands for. appendDecoded walks a value once, copies
 * untouched stretches whole and replaces line ends and, depending on the form, white space and
 * references; at each '&' it asks referenceAt for the character and how far to skip. What a
 * reference yields is not scanned again, so "&amp;lt;" comes out as "&lt;".
 */
#include "track/xml_text.h"

#include <cstdint>

#include "codec/utf8.h"
#include "track/xml_events.h"

namespace crestova::xml {

std::size_t referenceAt(std::string_view text, std::size_t pos, char32_t* codePoint) {
  const std::string_view rest = text.substr(pos);
  struct Named {
    std::string_view entity;
    char32_t value;
  };
  static constexpr Named kNamed[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
  for (const Named& named : kNamed) {
    if (rest.starts_with(named.entity)) {
      *codePoint = named.value;
      return named.entity.size();
    }
  }
  if (!rest.starts_with("&#")) return 0;
  std::size_t i = 2;
  const bool hex = i < rest.size() && rest[i] == 'x';
  if (hex) ++i;
  const std::size_t digitsStart = i;
  std::uint32_t value = 0;
  // Eight digits at most keep the value inside 32 bits, since even FFFFFFFF fits. A ninth digit is
  // left at i, fails the ';' test below, and the reference counts as invalid even if the extra
  // digits are leading zeros.
  for (; i < rest.size() && i - digitsStart < 8; ++i) {
    const char c = rest[i];
    std::uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (hex && ((c | ' ') >= 'a' && (c | ' ') <= 'f')) {
      digit = static_cast<std::uint32_t>((c | ' ') - 'a' + 10);
    } else {
      break;
    }
    value = value * (hex ? 16 : 10) + digit;
  }
  if (i == digitsStart || i >= rest.size() || rest[i] != ';') return 0;
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *codePoint = value;
  return i + 1;
}

void appendDecoded(std::string& out, std::string_view value, Form form) {
  if (form == Form::Decoded) {
    out.append(value);
    return;
  }
  const bool references = form != Form::RawCData;
  const bool spaces = form == Form::RawValue;
  std::size_t i = 0;
  // The stretch from copied up to i is not written yet; a replacement flushes it first and then
  // moves copied past what it consumed.
  std::size_t copied = 0;
  while (i < value.size()) {
    const char c = value[i];
    if (c == '\r') {
      out.append(value.substr(copied, i - copied));
      out.push_back(spaces ? ' ' : '\n');
      // A pair "\r\n" becomes one character, not two.
      i += (i + 1 < value.size() && value[i + 1] == '\n') ? 2 : 1;
      copied = i;
    } else if (spaces && (c == '\n' || c == '\t')) {
      out.append(value.substr(copied, i - copied));
      out.push_back(' ');
      copied = ++i;
    } else if (references && c == '&') {
      char32_t codePoint = 0;
      const std::size_t length = referenceAt(value, i, &codePoint);
      if (length == 0) {
        ++i;  // the streaming reader never passes such text; keep it as written
        continue;
      }
      out.append(value.substr(copied, i - copied));
      codec::appendUtf8CodePoint(out, codePoint);
      i += length;
      copied = i;
    } else {
      ++i;
    }
  }
  out.append(value.substr(copied));
}

}  // namespace crestova::xml
