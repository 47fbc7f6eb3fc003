#pragma once
// The Open-Meteo forecast stand-in: GET /v1/forecast with latitude, longitude, daily variables and
// forecast_days answers a plausible deterministic daily forecast for the place, starting today, in
// Open-Meteo's JSON form. Temperatures follow the fixture relief's height at the place.

#include <QByteArray>
#include <QDate>

#include "fixture_server/http_server.h"

namespace crestova::fixture {

void installOpenMeteo(HttpServer& server, const QByteArray& openMeteoPath);

// The answer for a place and a first day; the reason text of a 400 answer when the request is unusable.
QByteArray openMeteoForecast(double lat, double lon, int days, const QDate& first, const QList<QByteArray>& daily);

}  // namespace crestova::fixture
