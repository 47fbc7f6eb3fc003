#pragma once
// Loading a track off the event thread: the reading, the statistics and everything the map and the
// profile are drawn from are worked out on a worker, and only the finished result is applied on
// the event thread. A load started while another runs replaces it: the earlier one is abandoned and
// its result, whenever it comes, is dropped.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/background_work.h"
#include "app/lifetime.h"
#include "profile/profile_series.h"
#include "scene/drawn_line.h"
#include "track/track.h"
#include "track/track_stats.h"
#include "track/track_text.h"

namespace crestova::app {

// A track ready to become current.
struct PreparedTrack {
  std::shared_ptr<const Track> track;
  std::string text;  // as read, for the last-track store; dropped once the track is current
  std::shared_ptr<const TrackText> keptText;  // the same text, as the session keeps it
  std::vector<Waypoint> waypoints;
  TrackStats stats;
  std::shared_ptr<const std::vector<double>> distances;  // cumulative, metres to each point
  std::shared_ptr<const scene::DrawnLine> drawnLine;     // the points of the track the map draws
  std::shared_ptr<const std::string> packedLine;        // the drawn line's coordinates as the page takes them
  std::optional<nlohmann::json> slopeGradient;          // the drawn line's colours by slope
  std::optional<profile::ProfileSeries> profileSeries;  // what the elevation profile draws
};

// Statistics, slope colours and profile series of a read track; the expensive part of making it current.
PreparedTrack prepareTrack(Track track, std::string text, std::vector<Waypoint> waypoints);

// What the worker's reading gave: a track with its text and waypoints, or the reader's message.
struct TrackRead {
  std::optional<Track> track;
  std::string text;
  std::vector<Waypoint> waypoints;
  std::string error;
};

// Why a load failed: the reader's message, or a track of fewer than 2 points (empty message).
struct LoadFailure {
  std::string error;
  bool empty() const { return error.empty(); }
};

class TrackLoader {
 public:
  using Ticket = std::uint64_t;

  // Without work, loads run at once on the calling thread.
  explicit TrackLoader(BackgroundWork* work) : work_(work) {}
  ~TrackLoader() { lifetime_.end(); }
  TrackLoader(const TrackLoader&) = delete;
  TrackLoader& operator=(const TrackLoader&) = delete;

  // `read` runs on the worker and must not touch the controller's state; then exactly one of
  // `apply` and `fail` runs on the event thread, unless another load took over meanwhile.
  void load(std::function<TrackRead()> read, std::function<void(PreparedTrack)> apply,
            std::function<void(const LoadFailure&)> fail);

  // For a load run elsewhere (a bundle's own worker): its ticket, which stays current until
  // another load starts or `finish` is called with it.
  Ticket begin();
  bool current(Ticket ticket) const { return ticket == latest_ && running_; }
  void finish(Ticket ticket);
  // A track became current without a load (or the track went): any load under way is abandoned.
  void supersede() {
    begin();
    running_ = false;
  }
  bool busy() const { return running_; }

 private:
  BackgroundWork* work_;
  Ticket latest_ = 0;
  bool running_ = false;
  // Cancellation the worker can see: the ticket it works for is no longer the latest.
  std::shared_ptr<std::atomic<Ticket>> latestSeen_ = std::make_shared<std::atomic<Ticket>>(0);
  Lifetime lifetime_;
};

}  // namespace crestova::app
