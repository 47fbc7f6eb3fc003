#pragma once
// The persistent key-value store: text keys and values. It may refuse writes when full;
// callers treat every failure as nothing stored.

#include <optional>
#include <string>
#include <string_view>

namespace crestova {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual std::optional<std::string> get(std::string_view key) = 0;
  // false when the write was refused or failed.
  virtual bool set(std::string_view key, std::string_view value) = 0;
  virtual bool remove(std::string_view key) = 0;
};

}  // namespace crestova
