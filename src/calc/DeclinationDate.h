// The date of the declination: which date an option stands for, and how the option is fitted to
// the chosen model. The window (its Deklination menu) and the command line (the stored options)
// both go through here, so a stored option gives the same decimal year in either.
#pragma once

#include <cstdint>

#include "geodesy/uCalcs.h"
#include "magnetic/Declination.h"

namespace zentrovia {

// The date options as the menu and the settings file number them.
enum class DateOption : std::int32_t {
    None = 0,      // never stored: no model chosen yet
    Today = 1,     // today's decimal year
    ThisYear = 2,  // 1 January of this year
    Y2020 = 3,     // 1 January 2020
    Y2025 = 4,     // 1 January 2025
    Y2030 = 5,     // 1 January 2030
    Special = 10,  // the date of the settings file (SpecialDate)
};

// The last date option an IGRF generation covers (3, 4 or 5 for generation 12, 13 or 14), and that
// option's year; 0 for a generation that does not exist.
std::int32_t IgrfLastDateOption(std::uint8_t generation);
int IgrfLastYear(std::uint8_t generation);

// The option fitted to the model: with IGRF the date never lies after 1 January of the
// generation's last year, so an option that would (a later fixed year, today or this year once
// they are past it, or a previous date past it) becomes that year's option. Other models keep it.
std::int32_t FitDateOption(DeclinationModel model, std::uint8_t generation, std::int32_t option,
                           double previousYear, TDateValue today);

// The decimal year an option stands for; an option that names no date keeps previousYear.
double DateOptionYear(std::int32_t option, double previousYear, double specialDate, TDateValue today);

struct DeclinationDate {
    std::int32_t option = 0;
    double decYear = 0;
};

// Both steps, as a change of model, generation or date option makes them.
DeclinationDate ResolveDeclinationDate(DeclinationModel model, std::uint8_t generation, std::int32_t option,
                                       double previousYear, double specialDate, TDateValue today);

}  // namespace zentrovia
