#pragma once
// Points of interest found while planning: 800 ms after the map stops moving, the POIs of the view are
// fetched again unless the view is close to the one explored last.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/place_search_flow.h"

namespace crestova::app {

struct MapView {
  double centerLng = 0.0;
  double centerLat = 0.0;
  double zoom = 0.0;
  double west = 0.0, south = 0.0, east = 0.0, north = 0.0;
};

// Whether a view is worth exploring after `last`: zoom 9 or more, and either no last view, a centre
// moved by more than 0.02 * 2^(14 - zoom) degrees, or a zoom changed by 1 or more.
bool worthExploring(const std::optional<MapView>& last, const MapView& view);

// Where the POIs of a view come from; answers with the records as the caller shows them.
class PoiExplorer {
 public:
  virtual ~PoiExplorer() = default;
  virtual void explore(const MapView& view, const std::vector<std::string>& kinds,
                       std::function<void(bool ok)> done) = 0;
};

// Answers nothing: no POI fetching is available to the editor yet.
class NoPoiExplorer : public PoiExplorer {
 public:
  void explore(const MapView&, const std::vector<std::string>&, std::function<void(bool)>) override {}
};

class PoiExploration {
 public:
  static constexpr int kDelayMs = 800;

  struct Parts {
    PoiExplorer* explorer = nullptr;
    DelayedCall* timer = nullptr;
    std::function<bool()> editorActive;
    std::function<std::optional<MapView>()> currentView;  // none without a map
    std::function<std::vector<std::string>()> visibleKinds;
    std::function<void()> showPois;  // the fetched POIs on the map, filtered to the visible kinds
  };

  explicit PoiExploration(Parts parts) : parts_(std::move(parts)) {}

  // The end of every camera movement.
  void onMoveEnd();
  // Leaving the editor: forget the last view, stop the timer.
  void reset();

 private:
  void explore();

  Parts parts_;
  std::optional<MapView> last_;
};

}  // namespace crestova::app
