#pragma once
// The current track's photos. Photos reach it from two sides that may finish in any order: the
// listing of the store after a track load, and photos stored one by one (a bundle import, an ingest).
// Every change goes through the photo's id, so no photo can be held twice, and changes meant for
// another track key are dropped.

#include <algorithm>
#include <string>
#include <vector>

namespace crestova::app {

template <typename Record>
class PhotoList {
 public:
  // A new track key: the list empties and waits for that key's photos.
  void reset(std::string trackKey) {
    key_ = std::move(trackKey);
    records_.clear();
  }

  // A photo stored under the key: replaces the one with its id, else is appended.
  void add(const std::string& trackKey, Record record) {
    if (trackKey != key_) return;
    auto it = find(record.id);
    if (it != records_.end()) {
      *it = std::move(record);
    } else {
      records_.push_back(std::move(record));
    }
  }

  // The key's listing: it becomes the list in its order, followed by the photos stored meanwhile that
  // it does not hold yet.
  void applyListing(const std::string& trackKey, std::vector<Record> listed) {
    if (trackKey != key_) return;
    std::vector<Record> added = std::move(records_);
    records_.clear();
    for (Record& record : listed) add(trackKey, std::move(record));
    for (Record& record : added) {
      if (find(record.id) == records_.end()) records_.push_back(std::move(record));
    }
  }

  const std::vector<Record>& records() const { return records_; }
  const std::string& trackKey() const { return key_; }

 private:
  typename std::vector<Record>::iterator find(const std::string& id) {
    return std::find_if(records_.begin(), records_.end(), [&id](const Record& r) { return r.id == id; });
  }

  std::string key_;
  std::vector<Record> records_;
};

}  // namespace crestova::app
