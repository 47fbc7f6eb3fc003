#pragma once
// A document as a sequence of events (element starts and ends, text), whichever parser produced it.
// The format readers consume these events in one pass, so a lookup among an element's descendants
// never walks the tree again and deep or adversarial nesting costs linear time.

#include <span>
#include <string>
#include <string_view>

namespace crestova::xml {

// How a piece of text or an attribute value still has to be decoded before use.
enum class Form : unsigned char {
  Decoded,   // ready to use
  RawText,   // character data as written: line ends and references still to decode
  RawCData,  // CDATA section content: line ends still to normalise
  RawValue,  // attribute value as written: white space and references still to decode
};

struct Attribute {
  std::string_view name;
  std::string_view value;
  Form form = Form::Decoded;
};

class Handler {
 public:
  virtual ~Handler() = default;
  // Returning false stops the document early.
  virtual bool startElement(std::string_view name, std::span<const Attribute> attributes) = 0;
  virtual void endElement() = 0;
  // Only called inside elements; consecutive calls belong to the same run of text.
  virtual void text(std::string_view text, Form form) = 0;
};

// Appends the decoded form of value to out (a no-op copy for Form::Decoded).
void appendDecoded(std::string& out, std::string_view value, Form form);

// The element name after its namespace prefix ("gpxtpx:hr" gives "hr").
inline std::string_view localName(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace crestova::xml
