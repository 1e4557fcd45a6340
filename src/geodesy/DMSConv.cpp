// Degree-minute-second conversions.
#include "geodesy/DMSConv.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "geodesy/NumFormat.h"

namespace zentrovia {

namespace {
// Held at extended precision; the sum is formed there and stored once as a 64-bit float.
constexpr long double kDegPerMinute = 1.0L / 60.0L;
constexpr long double kDegPerSecond = 1.0L / 3600.0L;
}  // namespace

double DMSToDeg(int D, int M, double S) {
    const long double sum = static_cast<long double>(std::abs(D)) +
                            static_cast<long double>(M) * kDegPerMinute +
                            static_cast<long double>(S) * kDegPerSecond;
    const double v = static_cast<double>(sum);
    return D < 0 ? -v : v;
}

void DegToDMS(double X, int& D, int& M, double& S) {
    const double a = std::fabs(X);  // callers pass magnitudes; only D would carry a sign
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
