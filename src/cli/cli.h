#pragma once
// crestova-cli: track statistics, GPX export and share-link decoding for users and scripts.

#include <iosfwd>
#include <string>
#include <vector>

namespace crestova::cli {

inline constexpr int kExitOk = 0;
// Usage errors and inputs that cannot be read.
inline constexpr int kExitFailure = 2;

// args without the program name. Answers the exit status.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

const char* usageText();

}  // namespace crestova::cli
