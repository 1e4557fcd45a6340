// Degree-minute-second conversions.
#include "geodesy/DMSConv.h"

#include <cmath>
#include <limits>
#include <string>

#include "geodesy/NumFormat.h"

namespace zentrovia {

namespace {
// Held at extended precision; the sum is formed there and stored once as a 64-bit float.
constexpr long double kDegPerMinute = 1.0L / 60.0L;
constexpr long double kDegPerSecond = 1.0L / 3600.0L;
}  // namespace

double DMSToDeg(int D, int M, double S) {
    // |D| taken as a float: std::abs(INT_MIN) would overflow.
    const long double sum = std::fabs(static_cast<long double>(D)) +
                            static_cast<long double>(M) * kDegPerMinute +
                            static_cast<long double>(S) * kDegPerSecond;
    const double v = static_cast<double>(sum);
    return D < 0 ? -v : v;
}

void DegToDMS(double X, int& D, int& M, double& S) {
    const double a = std::fabs(X);  // callers pass magnitudes; only D would carry a sign
    // Whole degrees must fit an int: beyond it (or for a value that is not a number) there is no
    // split to show. D saturates and the seconds carry the non-finite value, if any, so that the
    // text shows it instead of a wrong number.
    if (!(a < static_cast<double>(std::numeric_limits<int>::max()))) {
        D = std::isnan(a) ? 0 : std::numeric_limits<int>::max();
        M = 0;
        S = std::isnan(a) ? a : 0.0;
        if (X < 0) D = -D;
        return;
    }
    const double m = (a - std::trunc(a)) * 60.0;
    D = static_cast<int>(std::trunc(a));
    M = static_cast<int>(std::trunc(m));
    S = (m - std::trunc(m)) * 60.0;

    // Seconds carry: decided on the text at four decimals, because that is what the user would see.
    const std::string shown = RoundedMagnitude(S, 4);
    if (S >= 60.0 || shown.rfind("60", 0) == 0) {
        S = S - 60.0;
        M = M + 1;
    }
    if (M >= 60) {
        M = M - 60;
        D = D + 1;
    }
    if (X < 0) D = -D;
}

}  // namespace zentrovia
