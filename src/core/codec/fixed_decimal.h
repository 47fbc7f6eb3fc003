#pragma once
// Numbers with a fixed count of decimals, as JavaScript's toFixed writes them: the exact binary value is
// rounded, and only a true tie goes away from zero. 0.25 -> "0.3", but 1.005 -> "1.00" (it is 1.00499…).

#include <string>

namespace crestova::codec {

// `value` with exactly `decimals` decimals (clamped to 0…100), never in exponent form. A value that
// rounds to zero keeps its minus ("-0.00"), except -0 itself. NaN and the infinities read "NaN",
// "Infinity" and "-Infinity".
std::string fixedDecimal(double value, int decimals);

}  // namespace crestova::codec
