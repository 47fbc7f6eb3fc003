#pragma once
// Sends one Overpass query to the interpreter endpoints in a fresh random order, moving on to the
// next one on a failed connection, a status outside 200-299 or an answer the caller cannot read.

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "services/http_client.h"

namespace crestova {

// Runs `work` off the event thread, then `done` on it. Empty: both at once, in turn.
using OffThread = std::function<void(std::function<void()> work, std::function<void()> done)>;

class OverpassClient {
 public:
  // endpoints: full interpreter addresses. random: the source of the shuffles. offThread: where
  // answers are read, since they can run to tens of megabytes.
  OverpassClient(HttpClient& http, std::array<std::string, 3> endpoints, std::function<std::uint32_t()> random,
                 OffThread offThread = {});
  ~OverpassClient();

  // read(body) returns false for an answer it cannot use (not JSON): the next endpoint is asked. It runs
  // through offThread, so it touches nothing but its own captures. done(true) after the first answer
  // read, done(false) when every endpoint failed; done runs later on the event thread, never after the
  // client is gone.
  void post(const std::string& query, std::function<bool(const std::string& body)> read,
            std::function<void(bool answered)> done);

  // The order the next call would use, for checks of the shuffle.
  std::array<std::string, 3> shuffledEndpoints();

 private:
  struct Call;
  void tryNext(const std::shared_ptr<Call>& call);

  HttpClient& http_;
  std::array<std::string, 3> endpoints_;
  std::function<std::uint32_t()> random_;
  OffThread offThread_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace crestova
