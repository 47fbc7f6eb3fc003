#pragma once
// An in-memory KeyValueStore whose reads and writes can be made to fail, key by key.

#include <map>
#include <set>
#include <string>

#include "storage/key_value_store.h"

namespace crestova::testing_support {

class MemoryKeyValueStore : public KeyValueStore {
 public:
  std::map<std::string, std::string, std::less<>> entries;
  std::set<std::string, std::less<>> refusedWrites;  // set() answers false for these keys
  std::set<std::string, std::less<>> failedReads;    // get() answers nothing for these keys
  bool unreadable = false;                           // every get() answers nothing
  int writes = 0;

  std::optional<std::string> get(std::string_view key) override {
    if (unreadable || failedReads.count(key) > 0) return std::nullopt;
    auto it = entries.find(key);
    if (it == entries.end()) return std::nullopt;
    return it->second;
  }
  bool set(std::string_view key, std::string_view value) override {
    ++writes;
    if (refusedWrites.count(key) > 0) return false;
    entries.insert_or_assign(std::string(key), std::string(value));
    return true;
  }
  bool remove(std::string_view key) override {
    auto it = entries.find(key);
    if (it != entries.end()) entries.erase(it);
    return true;
  }
};

}  // namespace crestova::testing_support
