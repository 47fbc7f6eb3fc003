#pragma once
// The editor's place-search box behind its widgets: a search 250 ms after the last change of a text of
// at least 2 characters, at most one request in flight, and what the list shows for each outcome.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/lifetime.h"
#include "services/photon_geocoder.h"

namespace crestova::app {

// One pending call at a time; starting again replaces it.
class DelayedCall {
 public:
  virtual ~DelayedCall() = default;
  virtual void start(int milliseconds, std::function<void()> call) = 0;
  virtual void stop() = 0;
};

class PlaceSearchList {
 public:
  virtual ~PlaceSearchList() = default;
  virtual void hideResults() = 0;
  virtual void showResults(const std::vector<Place>& places) = 0;
  virtual void showNoResults(const std::string& query) = 0;
  virtual void showSearchError() = 0;
};

class PlaceSearchFlow {
 public:
  static constexpr int kDelayMs = 250;
  static constexpr int kLimit = 6;

  // language: the interface language's code ("fr", "pt-BR"); its first two letters are sent.
  PlaceSearchFlow(PhotonGeocoder& geocoder, DelayedCall& timer, PlaceSearchList& list,
                  std::function<std::string()> language);
  ~PlaceSearchFlow();

  void textChanged(const std::string& text);
  // Escape, or the editor closing: nothing pending, nothing shown.
  void reset();

 private:
  void run(const std::string& query);

  PhotonGeocoder& geocoder_;
  DelayedCall& timer_;
  PlaceSearchList& list_;
  std::function<std::string()> language_;
  HttpRequestId running_ = 0;
  Lifetime lifetime_;
};

}  // namespace crestova::app
