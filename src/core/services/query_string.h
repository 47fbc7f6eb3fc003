#pragma once
// Query strings written the way browsers form-encode them: letters, digits and *-._ as they are, space
// as '+', every other byte as %XX.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace crestova {

std::string formEncode(std::string_view text);
// "a=1&b=2", in the given order.
std::string formQuery(const std::vector<std::pair<std::string, std::string>>& parameters);

}  // namespace crestova
