/*
 * Checks that the tokens a Lifetime gives out count as alive until it is destroyed or ended, also
 * when copied elsewhere.
 */
#include "app/lifetime.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace crestova::app {
namespace {

TEST(Lifetime, ATokenLivesUntilItsUnitEndsOrGoes) {
  std::optional<Lifetime::Token> kept;
  std::function<bool()> later;
  {
    Lifetime lifetime;
    const Lifetime::Token token = lifetime.token();
    // The lambda holds its own copy of the token, so it can still be called after the block has
    // destroyed the Lifetime.
    later = [token] { return token.alive(); };
    kept = lifetime.token();
    EXPECT_TRUE(token.alive());
    EXPECT_TRUE(later());
  }
  EXPECT_FALSE(kept->alive());
  EXPECT_FALSE(later());

  Lifetime ending;
  const Lifetime::Token before = ending.token();
  ending.end();
  EXPECT_FALSE(before.alive());
  EXPECT_FALSE(ending.token().alive()) << "a token taken after the end is dead too";
}

}  // namespace
}  // namespace crestova::app
