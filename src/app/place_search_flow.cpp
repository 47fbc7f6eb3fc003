/*
 * Turns typing into geocoder requests and their outcomes into what the list shows. A text change
 * stops the timer, a long enough text starts it again, and when it fires the search replaces the
 * one before it. The id of the request whose answer still counts links these steps, and answers
 * under another id are dropped.
 */
#include "app/place_search_flow.h"

#include "track/decimal_number.h"

namespace crestova::app {

namespace {

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx), so "é" is two bytes but one
// character and does not start a search alone.
std::size_t characterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

PlaceSearchFlow::PlaceSearchFlow(PhotonGeocoder& geocoder, DelayedCall& timer, PlaceSearchList& list,
                                 std::function<std::string()> language)
    : geocoder_(geocoder), timer_(timer), list_(list), language_(std::move(language)) {}

PlaceSearchFlow::~PlaceSearchFlow() {
  // Ended first, so an answer that the cancel below may trigger returns before it touches members.
  lifetime_.end();
  timer_.stop();
  geocoder_.cancel(running_);
}

void PlaceSearchFlow::textChanged(const std::string& text) {
  timer_.stop();
  const std::string query(trimWhiteSpace(text));
  if (characterCount(query) < 2) {
    list_.hideResults();
    return;
  }
  timer_.start(kDelayMs, [this, query] { run(query); });
}

void PlaceSearchFlow::reset() {
  timer_.stop();
  const HttpRequestId running = running_;
  running_ = 0;
  geocoder_.cancel(running);
  list_.hideResults();
}

void PlaceSearchFlow::run(const std::string& query) {
  const HttpRequestId previous = running_;
  // Cleared before the cancel, so an answer arriving during it no longer matches and shows
  // nothing.
  running_ = 0;
  geocoder_.cancel(previous);
  GeocodeOptions options;
  options.limit = kLimit;
  options.lang = language_().substr(0, 2);
  const Lifetime::Token alive = lifetime_.token();
  // The callback has to compare its own id, which is known once geocode returns, so the id sits in
  // a shared holder filled afterwards.
  auto id = std::make_shared<HttpRequestId>(0);
  *id = geocoder_.geocode(query, options, [this, alive, id, query](const GeocodeOutcome& outcome) {
    if (!alive.alive()) return;
    if (const auto* failure = std::get_if<GeocodeFailure>(&outcome)) {
      if (failure->cancelled || running_ != *id) return;
      running_ = 0;
      list_.showSearchError();
      return;
    }
    if (running_ != *id) return;  // an older search answering late
    running_ = 0;
    const auto& places = std::get<std::vector<Place>>(outcome);
    if (places.empty())
      list_.showNoResults(query);
    else
      list_.showResults(places);
  });
  running_ = *id;
}

}  // namespace crestova::app
