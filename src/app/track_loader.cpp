#include "app/track_loader.h"

#include <exception>
#include <future>
#include <utility>

#include "scene/line_coordinates.h"
#include "scene/slope_gradient.h"

namespace crestova::app {

PreparedTrack prepareTrack(Track read, std::string text, std::vector<Waypoint> waypoints) {
  // A long recording's text is the largest thing a track keeps: it is compressed beside the rest.
  std::future<std::shared_ptr<const TrackText>> kept =
      std::async(text.size() >= TrackText::kCompressFromBytes ? std::launch::async : std::launch::deferred,
                 [&text] { return TrackText::keep(text); });
  PreparedTrack prepared;
  // One copy of the points for everyone: the player, the profile and the sun marks share it.
  prepared.track = std::make_shared<const Track>(std::move(read));
  const Track& track = *prepared.track;
  prepared.stats = computeTrackStats(track);
  prepared.distances = std::make_shared<const std::vector<double>>(cumulativeDistances(track.coordinates));
  auto drawn = std::make_shared<const scene::DrawnLine>(scene::thinLineForDrawing(track.coordinates));
  prepared.slopeGradient = buildSlopeGradient(track, *prepared.distances, *drawn);
  prepared.profileSeries = profile::buildProfileSeries(prepared.track, prepared.distances);
  prepared.packedLine =
      std::make_shared<const std::string>(scene::packLineCoordinates(track.coordinates, drawn->kept));
  prepared.drawnLine = std::move(drawn);
  prepared.keptText = kept.get();
  prepared.text = std::move(text);
  prepared.waypoints = std::move(waypoints);
  return prepared;
}

TrackLoader::Ticket TrackLoader::begin() {
  ++latest_;
  running_ = true;
  latestSeen_->store(latest_);
  return latest_;
}

void TrackLoader::finish(Ticket ticket) {
  if (current(ticket)) running_ = false;
}

void TrackLoader::load(std::function<TrackRead()> read, std::function<void(PreparedTrack)> apply,
                       std::function<void(const LoadFailure&)> fail) {
  const Ticket ticket = begin();
  struct Job {
    TrackRead read;
    std::optional<PreparedTrack> prepared;
  };
  auto job = std::make_shared<Job>();
  auto work = [job, read = std::move(read), latest = latestSeen_, ticket] {
    try {
      job->read = read();
    } catch (const std::exception& error) {
      job->read = TrackRead{};
      job->read.error = error.what();
    }
    // Abandoned: the statistics of a track nobody will see are not worth their time.
    if (latest->load() != ticket) return;
    if (job->read.track && job->read.track->coordinates.size() >= 2) {
      job->prepared = prepareTrack(std::move(*job->read.track), std::move(job->read.text),
                                   std::move(job->read.waypoints));
      job->read.track.reset();
    }
  };
  auto done = [this, alive = lifetime_.token(), job, ticket, apply = std::move(apply),
               fail = std::move(fail)] {
    if (!alive.alive() || !current(ticket)) return;
    running_ = false;
    if (job->prepared) {
      apply(std::move(*job->prepared));
      return;
    }
    // No track read: the reader's message; a track too short to draw: none.
    fail(LoadFailure{job->read.track ? std::string() : job->read.error});
  };
  if (!work_) {
    work();
    done();
    return;
  }
  work_->run(std::move(work), std::move(done));
}

}  // namespace crestova::app
