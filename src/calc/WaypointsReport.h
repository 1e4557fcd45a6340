// The plain-text report of waypoints along a line: the line's ends and length, the spacing, then
// one row per point in aligned columns. Numbers take the separators given, as every report does.
#pragma once

#include <string>
#include <vector>

#include "calc/Report.h"
#include "calc/Waypoints.h"

namespace zentrovia {

// The report of a solved job; the rows are left out when the points failed.
std::vector<std::string> WaypointsReport(const WaypointsJob& job, const WaypointsResult& result,
                                         LengthUnit unit, const ReportStyle& style,
                                         const NumberSeparators& separators = GetNumberSeparators());

// The name of the point at `index` (from 0): WP001, WP002, ..., WP999, WP1000, ...
std::string WaypointName(std::size_t index);

}  // namespace zentrovia
