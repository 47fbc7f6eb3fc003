/*
 * Scans an XML text once from front to back and passes each element and text run to the Handler as
 * soon as it is recognised. Streamer::run alternates between character data and one piece of
 * markup, with pos_ marking how far the text is consumed and open_ holding the names of unclosed
 * elements. Each scanning method moves pos_ past what it accepted, or reports failure, which ends
 * the run as Declined. Names and values are views into the text, flagged with a Form when they
 * still need decoding.
 */
#include "track/xml_stream.h"

#include <cstring>
#include <vector>

#include "track/xml_text.h"

namespace crestova::xml {
namespace {

class Streamer {
 public:
  Streamer(std::string_view text, Handler& handler) : text_(text), handler_(handler) {}

  StreamOutcome run() {
    // The byte order mark is three bytes; left in place, it would count as text before the root
    // and decline the document.
    if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
    while (true) {
      // Outside the root only white space may stand between pieces of markup, and only here can
      // the input end properly; inside an element, running out of text makes characterData fail.
      if (open_.empty()) {
        while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
        if (pos_ >= text_.size()) break;
        if (text_[pos_] != '<') return StreamOutcome::Declined;
      } else if (!characterData()) {
        return StreamOutcome::Declined;
      }
      const Step step = markup();
      if (step != Step::Continue)
        return step == Step::Stop ? StreamOutcome::Stopped : StreamOutcome::Declined;
    }
    // rootSeen_ turns down a text with no element at all, such as an empty one or one holding only
    // comments.
    return rootSeen_ && open_.empty() ? StreamOutcome::Complete : StreamOutcome::Declined;
  }

 private:
  enum class Step { Continue, Stop, Decline };

  // Text up to the next '<' inside an element.
  bool characterData() {
    const std::size_t begin = pos_;
    bool raw = false;
    const char* data = text_.data();
    const std::size_t size = text_.size();
    const void* found = std::memchr(data + pos_, '<', size - pos_);
    if (!found) return false;  // an element is still open
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    std::size_t i = pos_;
    for (; i < end; ++i) {
      const char c = data[i];
      if (c == '&') {
        char32_t codePoint;
        // A length of 0 means the reference was not recognised, and the text is declined.
        // Otherwise a reference of 5 characters at i = 10 moves i to 14, and the loop's own step
        // goes on to 15.
        const std::size_t length = referenceAt(text_, i, &codePoint);
        if (length == 0) return false;
        raw = true;
        i += length - 1;  // references hold no '<', so this stays before end
      } else if (c == '\r') {
        raw = true;
      } else if (c == '\0') {
        return false;
      }
    }
    // Runs without references or carriage returns go out as Decoded, so the handler can use them
    // as they are. Two tags side by side give no text event.
    if (i > begin) handler_.text(text_.substr(begin, i - begin), raw ? Form::RawText : Form::Decoded);
    pos_ = i;
    return true;
  }

  Step markup() {
    // text_[pos_] == '<'
    if (pos_ + 1 >= text_.size()) return Step::Decline;
    const char c = text_[pos_ + 1];
    if (isNameStart(c)) return startTag();
    if (c == '/') return endTag() ? Step::Continue : Step::Decline;
    if (c == '?') return processingInstruction() ? Step::Continue : Step::Decline;
    if (c == '!') return exclamation() ? Step::Continue : Step::Decline;
    return Step::Decline;
  }

  Step startTag() {
    if (open_.empty() && rootSeen_) return Step::Decline;  // a second root element
    std::size_t i = pos_ + 1;
    const std::size_t nameBegin = i;
    while (i < text_.size() && isNameChar(text_[i])) ++i;
    const std::string_view name = text_.substr(nameBegin, i - nameBegin);
    // The vector is reused for every tag, so the span given to startElement holds only during that
    // call.
    attributes_.clear();
    bool selfClosing = false;
    while (true) {
      if (i >= text_.size()) return Step::Decline;
      const char c = text_[i];
      if (c == '>') {
        ++i;
        break;
      }
      // A slash is accepted only directly before the closing bracket.
      if (c == '/') {
        if (i + 1 < text_.size() && text_[i + 1] == '>') {
          i += 2;
          selfClosing = true;
          break;
        }
        return Step::Decline;
      }
      // Each attribute needs white space before it: after a closing quote the loop returns here,
      // and a name that follows at once is declined.
      if (!isSpace(c)) return Step::Decline;
      while (i < text_.size() && isSpace(text_[i])) ++i;
      if (i >= text_.size()) return Step::Decline;
      // White space before the end of the tag is fine; the next turn of the loop handles the
      // bracket or slash.
      if (text_[i] == '>' || text_[i] == '/') continue;
      if (!isNameStart(text_[i])) return Step::Decline;
      if (!attribute(i)) return Step::Decline;
    }
    pos_ = i;
    rootSeen_ = true;
    if (!handler_.startElement(name, attributes_)) return Step::Stop;
    // A self-closing element gets both events here and never enters open_, so no end tag is
    // expected for it.
    if (selfClosing) {
      handler_.endElement();
    } else {
      open_.push_back(name);
    }
    return Step::Continue;
  }

  // name = "value" at text_[i]; leaves i after the closing quote.
  bool attribute(std::size_t& i) {
    const std::size_t nameBegin = i;
    while (i < text_.size() && isNameChar(text_[i])) ++i;
    const std::string_view name = text_.substr(nameBegin, i - nameBegin);
    while (i < text_.size() && isSpace(text_[i])) ++i;
    if (i >= text_.size() || text_[i] != '=') return false;
    ++i;
    while (i < text_.size() && isSpace(text_[i])) ++i;
    if (i >= text_.size() || (text_[i] != '"' && text_[i] != '\'')) return false;
    const char quote = text_[i++];
    const std::size_t valueBegin = i;
    bool raw = false;
    for (; i < text_.size() && text_[i] != quote; ++i) {
      const char c = text_[i];
      if (c == '&') {
        char32_t codePoint;
        const std::size_t length = referenceAt(text_, i, &codePoint);
        if (length == 0) return false;
        raw = true;
        i += length - 1;
      } else if (c == '\r' || c == '\n' || c == '\t') {
        raw = true;
      } else if (c == '\0') {
        return false;
      }
    }
    if (i >= text_.size()) return false;
    attributes_.push_back(
        {name, text_.substr(valueBegin, i - valueBegin), raw ? Form::RawValue : Form::Decoded});
    ++i;
    return true;
  }

  bool endTag() {
    if (open_.empty()) return false;
    std::size_t i = pos_ + 2;
    const std::size_t nameBegin = i;
    while (i < text_.size() && isNameChar(text_[i])) ++i;
    // The name must equal the innermost open element's byte for byte, prefix and case included;
    // crossed or misspelt end tags decline the text.
    if (text_.substr(nameBegin, i - nameBegin) != open_.back()) return false;
    while (i < text_.size() && isSpace(text_[i])) ++i;
    if (i >= text_.size() || text_[i] != '>') return false;
    pos_ = i + 1;
    open_.pop_back();
    handler_.endElement();
    return true;
  }

  // Skips the XML declaration as well as other instructions, without any event. The search for the
  // end starts after the name, so an instruction with nothing but a name is accepted too.
  bool processingInstruction() {
    std::size_t i = pos_ + 2;
    if (i >= text_.size() || !isNameStart(text_[i])) return false;
    while (i < text_.size() && isNameChar(text_[i])) ++i;
    const std::size_t end = text_.find("?>", i);
    if (end == std::string_view::npos || containsNul(i, end)) return false;
    pos_ = end + 2;
    return true;
  }

  bool exclamation() {
    const std::string_view rest = text_.substr(pos_);
    if (rest.starts_with("<!--")) {
      // Searching from pos_ + 4 keeps the opening dashes from being taken for part of the closing
      // ones.
      const std::size_t end = text_.find("-->", pos_ + 4);
      if (end == std::string_view::npos || containsNul(pos_ + 4, end)) return false;
      pos_ = end + 3;
      return true;
    }
    // A CDATA section is character data, so outside the root it falls through to the refusal
    // below.
    if (rest.starts_with("<![CDATA[") && !open_.empty()) {
      const std::size_t begin = pos_ + 9;
      const std::size_t end = text_.find("]]>", begin);
      if (end == std::string_view::npos) return false;
      if (containsNul(begin, end)) return false;
      const std::string_view content = text_.substr(begin, end - begin);
      if (!content.empty()) {
        // References are not decoded inside CDATA; only a carriage return leaves work to do, the
        // line ends.
        handler_.text(content, content.find('\r') == std::string_view::npos ? Form::Decoded : Form::RawCData);
      }
      pos_ = end + 3;
      return true;
    }
    return false;  // document type declarations and anything else
  }

  // pugixml stops at a NUL character, so text holding one is left to it.
  bool containsNul(std::size_t begin, std::size_t end) const {
    return std::memchr(text_.data() + begin, '\0', end - begin) != nullptr;
  }

  std::string_view text_;
  Handler& handler_;
  std::size_t pos_ = 0;
  bool rootSeen_ = false;
  // Innermost element last. An explicit stack instead of recursion, so deep nesting does not use
  // up the call stack.
  std::vector<std::string_view> open_;
  std::vector<Attribute> attributes_;
};

}  // namespace

// The handler receives views into text, so it must copy whatever it needs after text is gone.
StreamOutcome streamDocument(std::string_view text, Handler& handler) {
  return Streamer(text, handler).run();
}

}  // namespace crestova::xml
