// Waypoints as data: CSV records, JSON objects, a GeoJSON FeatureCollection (RFC 7946) or a GPX 1.1
// route. Positions in decimal degrees with 9 decimals (about 0.1 mm), distances in the run's unit and
// in metres; the same bytes in every locale.
#pragma once

#include <string>

#include "cli/Jobs.h"

namespace zentrovia::cli {

// The waypoints of a solved job in the run's output form (Csv, Json, GeoJson or Gpx); the points
// must be there.
std::string WaypointsData(const Setup& setup, const WaypointsSolution& solution);

}  // namespace zentrovia::cli
