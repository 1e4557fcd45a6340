// Position texts for the clipboard: fixed decimals with a full stop, and MGRS from GeographicLib.
#include "geodesy/PositionText.h"

#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <charconv>
#include <cmath>

namespace zentrovia {

namespace {

// Six decimals through to_chars, which never consults the locale; a value that rounds to zero
// loses its minus sign.
std::string Fixed6(double v) {
    if (std::fabs(v) < 5e-7) v = 0.0;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    return std::string(buf, res.ptr);
}

}  // namespace

std::string DecimalDegreesText(double latDeg, double lonDeg) {
    return Fixed6(latDeg) + ", " + Fixed6(lonDeg);
}

std::string GeoUriText(double latDeg, double lonDeg) {
    return "geo:" + Fixed6(latDeg) + "," + Fixed6(lonDeg);
}

std::string MgrsText(double latDeg, double lonDeg) {
    try {
        int zone;
        bool northp;
        double x, y;
        GeographicLib::UTMUPS::Forward(latDeg, lonDeg, zone, northp, x, y);
        std::string mgrs;
        GeographicLib::MGRS::Forward(zone, northp, x, y, latDeg, 5, mgrs);
        return mgrs;
    } catch (const GeographicLib::GeographicErr&) {
        return "";
    }
}

}  // namespace zentrovia
