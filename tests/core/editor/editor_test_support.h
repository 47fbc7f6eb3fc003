/*
 * Lets tests decide when and how routing ends, without a network or a disk. FakeRouter records
 * each request as an open call and returns at once; the call closes when a test answers it or when
 * the code under test cancels it, and either way its callback runs exactly once. MemoryStore keeps
 * its entries in a map that tests can read, damage or make refuse writes.
 */
#pragma once
// Fakes for the editor's tests: ids counted up, a router answered by hand, a memory store.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "services/route_result.h"
#include "storage/key_value_store.h"

namespace crestova::testing {

// The counter is shared by copies of the returned function, so ids go on from w1, w2 wherever a
// copy is used. A new countingIds() starts at w1 again.
inline WaypointIdSource countingIds() {
  auto next = std::make_shared<int>(0);
  return [next] { return "w" + std::to_string(++*next); };
}

class FakeRouter : public SegmentRouter {
 public:
  struct Call {
    RouteRequestId id = 0;
    LngLat start, end;
    std::string profile;
    std::function<void(const RouteOutcome&)> done;
    bool open = true;
  };

  RouteRequestId routeSegment(LngLat start, LngLat end, const std::string& profile,
                              std::function<void(const RouteOutcome&)> done) override {
    calls.push_back({++lastId, start, end, profile, std::move(done), true});
    return lastId;
  }
  void cancel(RouteRequestId id) override {
    for (auto& call : calls) {
      if (call.id == id && call.open) {
        // Closed before the callback runs, so that code called from it no longer sees this request
        // as open.
        call.open = false;
        ++cancelled;
        // A new call may make the vector reallocate, which would destroy the callback while it
        // runs and leave the loop's reference dangling. Hence the copy, and the return straight
        // after it.
        auto done = call.done;  // answering may add calls
        done(RoutingError{RoutingErrorType::Aborted, "cancelled"});
        return;
      }
    }
  }
  std::size_t openCount() const {
    std::size_t n = 0;
    for (const auto& call : calls) n += call.open;
    return n;
  }
  // Counts from zero, oldest first. The pointer holds only until the next request is recorded.
  Call* openCall(std::size_t nth = 0) {
    for (auto& call : calls) {
      // nth goes down only on open calls, as the right side is skipped for closed ones: with calls
      // closed, open, open, an nth of 1 gives the third.
      if (call.open && nth-- == 0) return &call;
    }
    return nullptr;
  }
  // Answers an open call; returns false when it was not open.
  bool answer(RouteRequestId id, const RouteOutcome& outcome) {
    for (auto& call : calls) {
      if (call.id == id && call.open) {
        call.open = false;
        auto done = call.done;
        done(outcome);
        return true;
      }
    }
    return false;
  }
  // A routed leg along the call's own ends, with a middle point so it is told from a straight one.
  static RouteResult legFor(const Call& call, double metres = 1000.0) {
    RouteResult r;
    r.geometry = {{call.start.lon, call.start.lat, 100.0},
                  {(call.start.lon + call.end.lon) / 2, (call.start.lat + call.end.lat) / 2 + 0.001, 150.0},
                  {call.end.lon, call.end.lat, 120.0}};
    r.distanceM = metres;
    r.ascentM = 50;
    r.descentM = 30;
    r.durationS = metres;
    return r;
  }
  // Null gives false, so the result of openCall can be passed on unchecked.
  bool answerRouted(Call* call) { return call && answer(call->id, legFor(*call)); }

  std::vector<Call> calls;
  RouteRequestId lastId = 0;
  int cancelled = 0;
};

class MemoryStore : public KeyValueStore {
 public:
  std::optional<std::string> get(std::string_view key) override {
    auto it = entries.find(std::string(key));
    if (it == entries.end()) return std::nullopt;
    return it->second;
  }
  bool set(std::string_view key, std::string_view value) override {
    // Refused writes are counted too.
    ++writes;
    if (refuseWrites) return false;
    entries[std::string(key)] = std::string(value);
    return true;
  }
  bool remove(std::string_view key) override { return entries.erase(std::string(key)) > 0; }

  std::map<std::string, std::string> entries;
  bool refuseWrites = false;
  int writes = 0;
};

}  // namespace crestova::testing
