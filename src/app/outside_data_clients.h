#pragma once
// The clients of the outside data (points of interest, road surfaces, the forecast), built once by
// the wiring and handed to the controller.

#include <memory>

#include "app/background_work.h"
#include "app/outside_data_commands.h"
#include "app/wall_clock.h"
#include "services/forecast_client.h"
#include "services/http_client.h"
#include "services/poi_lookup.h"
#include "services/service_hosts.h"
#include "services/surface_lookup.h"
#include "storage/key_value_store.h"

namespace crestova::app {

struct OutsideDataClients {
  std::unique_ptr<PoiLookup> pois;
  std::unique_ptr<SurfaceLookup> surfaces;
  std::unique_ptr<ForecastClient> forecast;

  // What the controller draws them with on `map`.
  OutsideDataServices services(OutsideDataMap* map) const {
    return {pois.get(), surfaces.get(), forecast.get(), map};
  }
};

// Overpass answers can run to tens of megabytes: they are read on `work` when one is given.
OutsideDataClients makeOutsideDataClients(HttpClient& http, KeyValueStore& store, const ServiceHosts& hosts,
                                          WallClock clock, BackgroundWork* work);

}  // namespace crestova::app
