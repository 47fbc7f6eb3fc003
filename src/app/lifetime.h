#pragma once
// Work that comes back later (an answer, a timer, a worker's result) runs only while the unit that
// asked for it still exists: the unit holds one Lifetime and hands a token to each callback.

#include <memory>

namespace crestova::app {

class Lifetime {
 public:
  class Token {
   public:
    bool alive() const { return !flag_.expired(); }

   private:
    friend class Lifetime;
    explicit Token(std::weak_ptr<const bool> flag) : flag_(std::move(flag)) {}
    std::weak_ptr<const bool> flag_;
  };

  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  Token token() const { return Token(flag_); }
  // From now on every token is dead, before the unit's own teardown runs.
  void end() { flag_.reset(); }

 private:
  std::shared_ptr<const bool> flag_ = std::make_shared<const bool>(true);
};

}  // namespace crestova::app
