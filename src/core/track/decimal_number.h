#pragma once
// Reading decimal numbers out of attribute and element texts.
//
// Only plain decimal notation counts: an optional sign, digits with an optional fraction, an optional
// exponent. "NaN", "Infinity" and hexadecimal are not numbers, and neither is a decimal whose value
// lies beyond the finite doubles (1e999): a point with such a coordinate is skipped rather than being
// drawn at infinity. Values too small to represent read as zero.

#include <cstddef>
#include <optional>
#include <string_view>

namespace crestova {

// The longest decimal number at the start of text, after leading white space ("12.5abc" gives 12.5).
std::optional<double> parseLeadingDecimal(std::string_view text);

// text without its surrounding white space must be one decimal number and nothing else.
std::optional<double> parseWholeDecimal(std::string_view text);

// Length of the white-space character starting at text[pos] (tab, line breaks, space, no-break space,
// the Unicode space separators, byte order mark), 0 when there is none.
std::size_t whiteSpaceLengthAt(std::string_view text, std::size_t pos);

std::string_view trimWhiteSpace(std::string_view text);

}  // namespace crestova
