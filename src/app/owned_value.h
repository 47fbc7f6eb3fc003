#pragma once
// A piece of the shared state every unit reads and only its owner changes.

namespace crestova::app {

template <typename T, typename Owner>
class OwnedValue {
 public:
  const T& operator*() const { return value_; }
  const T* operator->() const { return &value_; }

 private:
  friend Owner;
  friend struct OwnedValueForTests;  // a unit's test without its owner
  T value_;
};

}  // namespace crestova::app
