#pragma once
// A single forward pass over an XML text that builds no tree, for large files.
//
// It takes only the plain form of XML that track files use: elements, attributes, character data,
// the predefined entities and numeric references, CDATA sections, comments and processing
// instructions, one root element. On anything else (a document type declaration, an unusual
// reference, text beside the root element) and on every error it declines, and the caller parses the
// text with pugixml instead, which then has the final word on whether the text is well-formed. For the
// texts it accepts it produces exactly the events a pugixml document gives (tests compare them).
// It is worth its code on large files: bench/track_read_bench reads a 290 MB GPX with it in about a
// third of the time and under a third of the peak memory of a pugixml document parsed in place.

#include <string_view>

#include "track/xml_events.h"

namespace crestova::xml {

enum class StreamOutcome {
  Complete,  // the whole document was delivered
  Stopped,   // the handler asked to stop
  Declined,  // the text needs the full parser; events delivered so far are to be discarded
};

StreamOutcome streamDocument(std::string_view text, Handler& handler);

}  // namespace crestova::xml
