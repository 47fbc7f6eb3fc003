#pragma once
// pugixml as the source of document events: the reference reader, and the one used whenever the
// streaming pass declines. The text is always taken as UTF-8, whatever its declaration names.

#include <pugixml.hpp>
#include <span>
#include <string_view>

#include "track/xml_events.h"

namespace crestova::xml {

class DomDocument {
 public:
  // Keep white-space-only text: an element's text is all of its character data, as in a DOM.
  static constexpr unsigned int kOptions = pugi::parse_default | pugi::parse_ws_pcdata;

  // False when pugixml reports the text as malformed.
  bool parse(std::string_view text);
  // The same, parsing inside text itself (no copy); text is overwritten and must outlive the document.
  bool parseInPlace(std::span<char> text, unsigned int options = kOptions);
  // The tag name of the first top-level element, as written.
  std::string_view rootName() const;
  // Every element and text node in document order; iterative, so any depth is fine.
  void walk(Handler& handler) const;

 private:
  pugi::xml_document document_;
};

}  // namespace crestova::xml
