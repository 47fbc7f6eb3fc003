/*
 * Parses a text into a pugixml tree and replays that tree to a Handler as element and text events.
 * One of the parse methods has to succeed before rootName or walk has a document to work on. walk
 * changes nothing in the tree, and what it hands over is already decoded by pugixml.
 */
#include "track/xml_dom.h"

#include <vector>

namespace crestova::xml {

bool DomDocument::parse(std::string_view text) {
  return static_cast<bool>(document_.load_buffer(text.data(), text.size(), kOptions, pugi::encoding_utf8));
}

bool DomDocument::parseInPlace(std::span<char> text, unsigned int options) {
  return static_cast<bool>(
      document_.load_buffer_inplace(text.data(), text.size(), options, pugi::encoding_utf8));
}

std::string_view DomDocument::rootName() const { return document_.document_element().name(); }

void DomDocument::walk(Handler& handler) const {
  std::vector<Attribute> attributes;
  pugi::xml_node node = document_.first_child();
  while (node) {
    bool descend = false;
    switch (node.type()) {
      case pugi::node_element:
        attributes.clear();
        for (const pugi::xml_attribute& attribute : node.attributes()) {
          attributes.push_back({attribute.name(), attribute.value(), Form::Decoded});
        }
        // A handler that stops gets no end events for the elements still open.
        if (!handler.startElement(node.name(), attributes)) return;
        descend = static_cast<bool>(node.first_child());
        // A childless element is closed here, because the climb below only closes parents.
        if (!descend) handler.endElement();
        break;
      case pugi::node_pcdata:
      case pugi::node_cdata:
        if (node.parent() != document_) {
          const std::string_view value = node.value();
          if (!value.empty()) handler.text(value, Form::Decoded);
        }
        break;
      default:
        break;
    }
    if (descend) {
      node = node.first_child();
      continue;
    }
    // Climbs until a node has a sibling, closing each parent on the way; reaching the document
    // means the root was closed.
    while (!node.next_sibling()) {
      node = node.parent();
      if (!node || node == document_) return;
      handler.endElement();
    }
    node = node.next_sibling();
  }
}

}  // namespace crestova::xml
