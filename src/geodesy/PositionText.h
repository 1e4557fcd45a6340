// Texts of one position in the forms other programs read: decimal degrees with a full stop, a
// geo: address (RFC 5870) and MGRS. All are independent of the locale: a web map or a GPS tool
// expects "60.337817" wherever the user lives. (Maidenhead locators are in Maidenhead.h.)
#pragma once

#include <string>

namespace zentrovia {

// "60.337817, 24.953730": six decimals, about 0.1 m, the form web maps and GPS tools read.
std::string DecimalDegreesText(double latDeg, double lonDeg);

// "geo:60.337817,24.953730".
std::string GeoUriText(double latDeg, double lonDeg);

// MGRS to one metre, "35VLG8520790435"; UPS letters near the poles. Empty if GeographicLib cannot
// place the position (only for a latitude beyond 90°).
std::string MgrsText(double latDeg, double lonDeg);

}  // namespace zentrovia
