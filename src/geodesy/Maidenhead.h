// Maidenhead locators ("KP20le"), the grid radio amateurs exchange positions in. Pairs alternate
// longitude and latitude: a field of letters A..R (20° x 10°), a square of digits (2° x 1°), a
// subsquare of letters a..x (5' x 2.5'), an extended square of digits (30" x 15") and an extended
// subsquare of letters a..x (1.25" x 0.625").
#pragma once

#include <string>
#include <string_view>

namespace zentrovia {

// The locator of a position with `pairs` pairs (1..5): 3 gives the usual six characters. Fields in
// capitals, subsquares in lower case. latDeg in [-90, 90], lonDeg in [-180, 180]; the north pole
// and the antimeridian at +180 fall into the last square.
std::string MaidenheadLocator(double latDeg, double lonDeg, int pairs = 3);

// Reads a locator of 4, 6, 8 or 10 characters in either case as the centre of its square.
// Returns false, with `error` set, for a text that is not a locator; `error` is empty when the text
// does not even have a locator's shape (two letters and two digits), so a caller can try other
// readings.
bool ReadMaidenhead(std::string_view text, double& latDeg, double& lonDeg, std::string& error);

}  // namespace zentrovia
