// Maidenhead locators: encoding by repeated subdivision and decoding to the square's centre.
#include "geodesy/Maidenhead.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zentrovia {

namespace {

// Subdivisions per pair, and the size of one step of each pair in degrees of longitude (latitude
// is half of it at every level).
constexpr int kDivisions[5] = {18, 10, 24, 10, 24};

double StepLonDeg(int pair) {
    double step = 360.0;
    for (int i = 0; i <= pair; ++i) step /= kDivisions[i];
    return step;
}

char PairChar(int pair, int index) {
    if (pair % 2 == 1) return static_cast<char>('0' + index);
    return static_cast<char>((pair == 0 ? 'A' : 'a') + index);
}

}  // namespace

std::string MaidenheadLocator(double latDeg, double lonDeg, int pairs) {
    pairs = std::clamp(pairs, 1, 5);
    // Offsets from the south-west corner of the grid, kept inside it so the pole and +180 land in
    // the last square instead of a character past 'R'.
    double lon = std::clamp(lonDeg + 180.0, 0.0, 360.0);
    double lat = std::clamp(latDeg + 90.0, 0.0, 180.0);
    std::string out;
    for (int pair = 0; pair < pairs; ++pair) {
        const double stepLon = StepLonDeg(pair);
        const double stepLat = stepLon / 2;
        const int last = kDivisions[pair] - 1;
        const int iLon = std::min(static_cast<int>(std::floor(lon / stepLon)), last);
        const int iLat = std::min(static_cast<int>(std::floor(lat / stepLat)), last);
        out += PairChar(pair, iLon);
        out += PairChar(pair, iLat);
        lon -= iLon * stepLon;
        lat -= iLat * stepLat;
    }
    return out;
}

bool ReadMaidenhead(std::string_view text, double& latDeg, double& lonDeg, std::string& error) {
    error.clear();
    const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    if (text.size() < 4 || !letter(text[0]) || !letter(text[1]) || !digit(text[2]) || !digit(text[3]))
        return false;
    if (text.size() % 2 != 0 || text.size() > 10) {
        error = "a locator has 4, 6, 8 or 10 characters";
        return false;
    }
    double lon = 0, lat = 0;
    const int pairs = static_cast<int>(text.size() / 2);
    for (int pair = 0; pair < pairs; ++pair) {
        const size_t at = 2 * static_cast<size_t>(pair);
        const char a = text[at], b = text[at + 1];
        int iLon, iLat;
        if (pair % 2 == 1) {
            if (!digit(a) || !digit(b)) {
                error = "a locator has digits in its 3rd-4th and 7th-8th characters";
                return false;
            }
            iLon = a - '0';
            iLat = b - '0';
        } else {
            if (!letter(a) || !letter(b)) {
                error = "a locator has letters in its 1st-2nd, 5th-6th and 9th-10th characters";
                return false;
            }
            iLon = std::toupper(static_cast<unsigned char>(a)) - 'A';
            iLat = std::toupper(static_cast<unsigned char>(b)) - 'A';
            if (iLon >= kDivisions[pair] || iLat >= kDivisions[pair]) {
                error = pair == 0 ? "locator fields run from A to R" : "locator subsquares run from a to x";
                return false;
            }
        }
        const double stepLon = StepLonDeg(pair);
        lon += iLon * stepLon;
        lat += iLat * stepLon / 2;
    }
    const double stepLon = StepLonDeg(pairs - 1);
    lonDeg = lon + stepLon / 2 - 180.0;
    latDeg = lat + stepLon / 4 - 90.0;
    return true;
}

}  // namespace zentrovia
