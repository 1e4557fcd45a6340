// Reads one position from a text as people paste it: decimal degrees (full stop or decimal comma),
// degrees-minutes(-seconds) with the usual marks or none, UTM/UPS with a hemisphere or a latitude
// band, MGRS, a geo: address, web-map addresses (Google, OpenStreetMap, Bing) and Maidenhead
// locators. GeographicLib's DMS, UTMUPS and MGRS grammars are the reference for what is well
// formed; this module adds the forms they lack and messages a user can act on.
//
// The reader never guesses: a text that could be read two ways, a value out of range or anything it
// does not recognise is refused with a message saying why. Values without a hemisphere letter are
// signed, north and east positive.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zentrovia {

// One stop of a route, as the address gives it: a position, or a place name or address only.
struct RouteStop {
    std::string name;    // as the address writes it, decoded; empty for a stop left to the map
    bool known = false;  // the stop is a position, in latDeg and lonDeg
    double latDeg = 0;
    double lonDeg = 0;
};

struct PositionReading {
    bool ok = false;
    double latDeg = 0;  // north positive
    double lonDeg = 0;  // east positive, -180..180
    std::string error;  // user-facing message when !ok, e.g. "no position found in the text"
    // A web-map address of a route (directions from one place to another): never one position,
    // so ok is false and the error names the stops; here they are in order.
    std::vector<RouteStop> route;
};

PositionReading ReadPosition(std::string_view text);

// True for a single number ("12", "-3.5", "60,25"), which the position edits take as typed text
// rather than as a whole position.
bool IsPlainNumber(std::string_view text);

}  // namespace zentrovia
