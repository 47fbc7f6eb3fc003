#pragma once
// Runs a test in a given time zone (POSIX TZ rules, so no zone database is needed) and puts the
// process's zone back afterwards.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace crestova::testing {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* rules) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    ::setenv("TZ", rules, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (previous_) {
      ::setenv("TZ", previous_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

inline constexpr const char* kLondonZone = "GMT0BST,M3.5.0/1,M10.5.0";
inline constexpr const char* kNewYorkZone = "EST5EDT,M3.2.0,M11.1.0";
inline constexpr const char* kDenverZone = "MST7MDT,M3.2.0,M11.1.0";
inline constexpr const char* kSydneyZone = "AEST-10AEDT,M10.1.0,M4.1.0/3";
inline constexpr const char* kTokyoZone = "JST-9";
inline constexpr const char* kCentralEuropeZone = "CET-1CEST,M3.5.0,M10.5.0/3";

}  // namespace crestova::testing
