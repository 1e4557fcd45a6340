// Declination for an explicit model choice.
#include "magnetic/Declination.h"

#include <charconv>
#include <cmath>

#include "geodesy/FpGuard.h"
#include "geodesy/NumFormat.h"
#include "geodesy/uCalcs.h"
#include "magnetic/uIGRF.h"
#include "magnetic/uWMM.h"

namespace zentrovia {

// Only 11 and 12 name a model; every other code, 0 and 10 included, gives None.
DeclinationModel DeclinationModelFromCode(std::int32_t code) {
    return code == 11 ? DeclinationModel::Igrf : code == 12 ? DeclinationModel::Wmm : DeclinationModel::None;
}

// None maps to 10, so the code 0 (nothing chosen yet) comes back as 10 after a round trip.
std::int32_t DeclinationModelCode(DeclinationModel model) {
    return model == DeclinationModel::Igrf ? 11 : model == DeclinationModel::Wmm ? 12 : 10;
}

bool HasModel() { return DeclinationModelFromCode(deklModel) != DeclinationModel::None; }

// Both ends are inclusive. The last IGRF date depends on the generation, which WMM ignores.
bool DeclinationCoversDate(const DeclinationChoice& choice) {
    const double y = choice.decYear;
    switch (choice.model) {
        case DeclinationModel::Igrf:
            return y >= 2000.0 && y <= IGRF_LastDate(choice.igrfGeneration);
        case DeclinationModel::Wmm:
            return y >= 2010.0 && y <= 2030.0;
        default:
            return false;
    }
}

std::string DeclinationModelName(const DeclinationChoice& choice) {
    switch (choice.model) {
        case DeclinationModel::Igrf:
            return "IGRF-" + std::to_string(choice.igrfGeneration);
        case DeclinationModel::Wmm:
            return WMM_ModelName(choice.decYear);
        default:
            return std::string();
    }
}

// Tries counts from least up to 11. The date is rounded, parsed back, and the first count whose
// shown date keeps both the coverage and the model name of the true date is returned. For example,
// 2014.999 under WMM2010 reads 2015.0 and 2015.00 (both WMM2015) and is accepted at 3.
int DeclinationDateDecimals(const DeclinationChoice& choice, int least) {
    const std::string name = DeclinationModelName(choice);
    const bool covered = DeclinationCoversDate(choice);
    constexpr int kMost = 12;
    for (int decimals = least; decimals < kMost; ++decimals) {
        // Rounded as the report and the records round it.
        const std::string text = RoundedMagnitude(choice.decYear, decimals);
        DeclinationChoice shown = choice;
        std::from_chars(text.data(), text.data() + text.size(), shown.decYear);
        if (DeclinationCoversDate(shown) == covered && DeclinationModelName(shown) == name) return decimals;
    }
    // No count below 12 kept both, so 12 is given anyway.
    return kMost;
}

// Takes the declination alone and discards the horizontal intensity.
std::optional<double> DeclinationAt(const TWPRec& position, const DeclinationChoice& choice) {
    return ReadDeclination(position, choice).declination;
}

DeclinationReading ReadDeclination(const TWPRec& position, const DeclinationChoice& choice) {
    DeclinationReading reading;
    // Each early return leaves both values empty, because no synthesis has run.
    if (choice.model == DeclinationModel::None) return reading;
    if (!position.Valid) return reading;
    if (!(choice.decYear > 0)) return reading;  // also a year that is not a number

    // A floating-point fault in either synthesis discards both values below.
    FpGuard guard;
    double declination = 0;
    double horizontal = NAN;
    bool ok = false;
    if (choice.model == DeclinationModel::Igrf) {
        double X = 0, Y = 0, Z = 0, F = 0;
        // Both models take the altitude as height above the ellipsoid (no geoid correction).
        ok = IGRF_SynthesisOf(choice.igrfGeneration, choice.decYear, choice.altKm, 90 - position.LatDeg(),
                              position.LonDeg(), X, Y, Z, F);
        if (ok) {
            // atan2 of east over north, so the result is in -180..180 with east positive.
            declination = Rad2Deg(ArcTan2(Y, X));
            horizontal = std::sqrt(X * X + Y * Y);
        }
    } else {
        ok = WMM_MagVar(position, declination, horizontal, choice.decYear, choice.altKm);
    }
    if (guard.Faulted()) return reading;
    // Kept whether or not the synthesis succeeded, so a refused WMM declination still carries the
    // intensity it produced.
    if (std::isfinite(horizontal)) reading.horizontalNT = horizontal;
    if (ok && std::isfinite(declination)) reading.declination = declination;
    return reading;
}

// A member of the position record, defined beside the models it calls so that the record's module
// needs nothing above it.
bool TWPRec::CalcMagVar(double decYear, double altKm) {
    // Reset first so that every false return leaves MagVar at 0.
    MagVar = 0;
    // Takes the model from deklModel and the generation from the global igrfGeneration.
    const DeclinationChoice choice{DeclinationModelFromCode(deklModel), igrfGeneration, decYear, altKm};
    const std::optional<double> declination = DeclinationAt(*this, choice);
    if (!declination) return false;
    MagVar = *declination;
    return true;
}

}  // namespace zentrovia
