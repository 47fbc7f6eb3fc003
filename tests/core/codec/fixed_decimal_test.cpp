/*
 * Checks that fixedDecimal rounds a double by its exact binary value, with halves going away from
 * zero. Hand-written tables hold the special cases, while two randomized tests compare thousands
 * of values with referenceFixed, a slower second way to the same text. The first randomized test
 * mixes ordinary coordinates with fractions that often tie, and the second builds a tie on purpose
 * for every value.
 */
#include "codec/fixed_decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace crestova::codec {
namespace {

TEST(FixedDecimal, RoundsToTheNearestWithHalvesAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // The sign follows the value and not the rounded text: -1e-9 keeps its minus although its digits
  // are all zero, while negative zero is written without one.
  const Case cases[] = {
      {45.1234567, 6, "45.123457"},
      {1234.56, 1, "1234.6"},
      {2000, 1, "2000.0"},
      {0, 6, "0.000000"},
      {-0.0, 6, "0.000000"},
      {-1e-9, 6, "-0.000000"},
      {9.9999999, 6, "10.000000"},
      {-179.9999996, 6, "-180.000000"},
      {1234.25, 1, "1234.3"},  // an exact half in binary: rounds up, not to even
      {-1234.25, 1, "-1234.3"},
      {0.05, 1, "0.1"},  // 0.05 is a little above the half in binary
      {0.15, 1, "0.1"},  // and 0.15 a little below
      {2.5, 0, "3"},
      {0.5, 0, "1"},
      {-0.5, 0, "-1"},
      {9.5, 0, "10"},
      {-9.5, 0, "-10"},
      {9.96875, 4, "9.9688"},
      {99.95, 1, "100.0"},  // a little above the half
      {2.675, 2, "2.67"},   // a little below
      {5e-7, 6, "0.000000"},
      {1.0000005, 6, "1.000001"},
      {45.0000005, 6, "45.000000"},
      {1125899906842624.25, 1, "1125899906842624.3"},  // 2^50 + 1/4: a half where doubles are sparse
      {1e20, 2, "100000000000000000000.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixedDecimal(c.value, c.decimals), c.text) << c.value;
  }
}

// An independent reference: the exact binary value printed in full, then rounded by hand.
std::string referenceFixed(double value, int decimals) {
  char text[1200];
  // The extra 80 decimals print the values used here to their last digit, so snprintf itself has
  // nothing to round. The sign is taken off here and put back at the end.
  std::snprintf(text, sizeof text, "%.*f", decimals + 80, std::fabs(value));
  std::string digits(text);
  const std::size_t point = digits.find('.');
  std::string kept = digits.substr(0, point) + digits.substr(point + 1, static_cast<std::size_t>(decimals));
  // The first dropped digit decides alone: 5 or more means at least a half, and a half goes away
  // from zero.
  if (digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
    // The carry runs leftwards through the nines. For 9.96 at one decimal the kept digits "99"
    // turn to "00", a 1 is put in front, and "100" is split below into "10" and "0".
    std::size_t i = kept.size();
    while (i-- > 0) {
      if (kept[i] != '9') {
        ++kept[i];
        break;
      }
      kept[i] = '0';
      if (i == 0) kept.insert(0, 1, '1');
    }
  }
  std::string out = value < 0 ? "-" : "";
  out += kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
  if (decimals > 0) out += "." + kept.substr(kept.size() - static_cast<std::size_t>(decimals));
  return out;
}

TEST(FixedDecimal, AgreesWithTheExactReferenceOnManyValues) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> coordinate(-180.0, 180.0);
  std::uniform_int_distribution<int> ticks(-4'000'000, 4'000'000);
  for (int n = 0; n < 20'000; ++n) {
    const double any = coordinate(rng);
    // Multiples of 1/128 and 1/2^20 hold many exact halves at one and six decimals.
    const double half1 = ticks(rng) / 128.0;
    // Here 8192 ticks make 0.0078125, seven decimals ending in 5, so a tie at six.
    const double half6 = ticks(rng) / 1048576.0;
    for (auto [value, decimals] :
         {std::pair{any, 6}, std::pair{any, 1}, std::pair{half1, 1}, std::pair{half6, 6}}) {
      if (value == 0.0) continue;
      ASSERT_EQ(fixedDecimal(value, decimals), referenceFixed(value, decimals)) << std::hexfloat << value;
    }
  }
}

// Covers the ends of the accepted input: up to 100 decimals, counts beyond the range on both
// sides, the smallest and a huge double. NaN and the infinities come out as words, whatever the
// decimals.
TEST(FixedDecimal, TiesFarBehindThePointAndAtTheEdges) {
  struct Case {
    double value;
    int decimals;
    std::string text;
  };
  const Case cases[] = {
      {std::ldexp(1.0, -20), 19, "0.0000009536743164063"},  // 2^-20 has 20 decimals, the last a 5
      {std::ldexp(1.0, -20), 20, "0.00000095367431640625"},
      {-std::ldexp(3.0, -11), 10, "-0.0014648438"},
      {0.5, 100, "0.5" + std::string(99, '0')},
      {1.0 / 3, 150,
       "0."
       "333333333333333314829616256247390992939472198486328125000000000000000000000000000000000000000000000"
       "0"},
      {std::numeric_limits<double>::denorm_min(), 2, "0.00"},
      {1e300, 0,
       "10000000000000000525047602552044202487044685811081591549158541155118024579889081957863713750804478640"
       "43704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953"
       "234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160"},
      {2.5, -3, "3"},  // decimals outside 0…100 are clamped
      {std::numeric_limits<double>::quiet_NaN(), 2, "NaN"},
      {std::numeric_limits<double>::infinity(), 2, "Infinity"},
      {-std::numeric_limits<double>::infinity(), 2, "-Infinity"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixedDecimal(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
  }
}

// Values with exactly one decimal more than kept, that decimal a 5: ties at every place.
TEST(FixedDecimal, AgreesWithTheExactReferenceOnTiesAtEveryPlace) {
  std::mt19937_64 rng(11);
  std::uniform_int_distribution<std::int64_t> odd(-(std::int64_t{1} << 40), std::int64_t{1} << 40);
  for (int decimals = 0; decimals <= 30; ++decimals) {
    for (int n = 0; n < 500; ++n) {
      // Setting the lowest bit makes the integer odd, so the quotient has exactly decimals + 1
      // places and ends in 5. With 3 and one decimal it is 3/4 = 0.75, which must give 0.8.
      // Integers up to 2^40 fit a double exactly, so neither the cast nor ldexp disturbs the tie.
      const double value = std::ldexp(static_cast<double>(odd(rng) | 1), -(decimals + 1));
      ASSERT_EQ(fixedDecimal(value, decimals), referenceFixed(value, decimals))
          << std::hexfloat << value << " with " << decimals;
    }
  }
}

}  // namespace
}  // namespace crestova::codec
