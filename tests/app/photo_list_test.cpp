#include "app/photo_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "track/bundle.h"

namespace crestova::app {
namespace {

BundlePhoto photo(const std::string& id) { return BundlePhoto{id, 0, 0, std::nullopt, id + ".jpg", std::nullopt}; }

std::vector<std::string> ids(const PhotoList<BundlePhoto>& list) {
  std::vector<std::string> out;
  for (const auto& record : list.records()) out.push_back(record.id);
  return out;
}

// A bundle stores a, b, c one after the other while the track load lists the store. The listing
// sees the store as it was when it ran: holding the old photo o and the bundle photos stored before.
// Whatever the order, the list ends with each photo exactly once.
TEST(PhotoList, EachPhotoOnceWhateverOrderTheListingAndTheBundleFinishIn) {
  const std::vector<std::string> bundle = {"a", "b", "c"};
  for (std::size_t storedBeforeListing = 0; storedBeforeListing <= bundle.size(); ++storedBeforeListing) {
    for (std::size_t appliedAfter = storedBeforeListing; appliedAfter <= bundle.size(); ++appliedAfter) {
      SCOPED_TRACE("listing ran after " + std::to_string(storedBeforeListing) + " stored, arrived after " +
                   std::to_string(appliedAfter));
      std::vector<BundlePhoto> listing = {photo("o")};
      for (std::size_t k = 0; k < storedBeforeListing; ++k) listing.push_back(photo(bundle[k]));

      PhotoList<BundlePhoto> list;
      list.reset("Trip");
      for (std::size_t k = 0; k <= bundle.size(); ++k) {
        if (k == appliedAfter) list.applyListing("Trip", listing);
        if (k < bundle.size()) list.add("Trip", photo(bundle[k]));
      }
      std::vector<std::string> got = ids(list);
      EXPECT_EQ(std::set<std::string>(got.begin(), got.end()).size(), got.size()) << "no photo twice";
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c", "o"}));
    }
  }
}

TEST(PhotoList, WorkForAnotherTrackKeyIsDropped) {
  PhotoList<BundlePhoto> list;
  list.reset("Old");
  list.add("Old", photo("x"));
  list.reset("New");
  list.applyListing("Old", {photo("x"), photo("y")});
  list.add("Old", photo("z"));
  EXPECT_TRUE(list.records().empty());
  list.add("New", photo("n"));
  EXPECT_EQ(ids(list), std::vector<std::string>{"n"});
}

TEST(PhotoList, AStoredPhotoReplacesTheOneWithItsIdInPlace) {
  PhotoList<BundlePhoto> list;
  list.reset("Trip");
  list.applyListing("Trip", {photo("a"), photo("b"), photo("a")});
  EXPECT_EQ(ids(list), (std::vector<std::string>{"a", "b"})) << "a listing holding an id twice keeps it once";
  BundlePhoto moved = photo("a");
  moved.lng = 7;
  list.add("Trip", moved);
  EXPECT_EQ(ids(list), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(list.records()[0].lng, 7);
}

}  // namespace
}  // namespace crestova::app
