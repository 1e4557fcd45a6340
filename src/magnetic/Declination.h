// The declination of a position for a model choice carried as a value: which model, which IGRF
// generation, the date and the altitude. The calculation, the command line and the window pass
// their choice here explicitly; only TWPRec::CalcMagVar (defined with these functions) takes it
// from the globals deklModel and igrfGeneration.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zentrovia {

class TWPRec;

enum class DeclinationModel { None, Igrf, Wmm };

struct DeclinationChoice {
    DeclinationModel model = DeclinationModel::None;
    std::uint8_t igrfGeneration = 12;  // 12, 13 or 14; used with DeclinationModel::Igrf
    double decYear = 0;                // decimal year
    double altKm = 0;                  // height above the WGS-84 ellipsoid, km
};

// The integer codes of the settings file and the window's selector: 11 IGRF, 12 WMM, anything
// else no declination.
DeclinationModel DeclinationModelFromCode(std::int32_t code);
std::int32_t DeclinationModelCode(DeclinationModel model);
// True when the window's choice deklModel names a model (IGRF or WMM).
bool HasModel();

// True when the model covers the date: IGRF 2000.0 up to 2020.0 / 2025.0 / 2030.0 for generation
// 12 / 13 / 14, WMM 2010.0 to 2030.0 (both ends inclusive). False without a model.
bool DeclinationCoversDate(const DeclinationChoice& choice);

// "IGRF-14", or the WMM that serves the date ("WMM2025"; "WMM????" outside them); empty without a
// model.
std::string DeclinationModelName(const DeclinationChoice& choice);

// How many decimals show the choice's date without rounding it into a date its named model does
// not cover: at least `least`, more where the date lies that close to the end of its model's years
// (2014.999 under WMM2010 shows as 2014.999, not as 2015.0, a date of WMM2015).
int DeclinationDateDecimals(const DeclinationChoice& choice, int least);

// Declination in degrees, east positive, -180..180. Nothing when there is no model, the position
// is not valid, the date lies outside the model, WMM refuses the position (near a magnetic or a
// geographic pole) or the synthesis faults.
std::optional<double> DeclinationAt(const TWPRec& position, const DeclinationChoice& choice);

// The declination as DeclinationAt gives it, with the horizontal intensity (nT) of the same
// synthesis: that is there also where the declination is refused near a magnetic pole, so the
// refusal can say why; empty where no synthesis ran.
struct DeclinationReading {
    std::optional<double> declination;
    std::optional<double> horizontalNT;
};
DeclinationReading ReadDeclination(const TWPRec& position, const DeclinationChoice& choice);

}  // namespace zentrovia
