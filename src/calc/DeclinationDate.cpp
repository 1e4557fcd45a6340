// The date of the declination, fitted to the model.
#include "calc/DeclinationDate.h"

namespace zentrovia {

// Gives the last fixed-year option that IGRF generations 12, 13 and 14 cover; any other generation
// gives 0, which FitDateOption reads as no limit to fit to.
std::int32_t IgrfLastDateOption(std::uint8_t generation) {
    switch (generation) {
        case 12:
            return static_cast<std::int32_t>(DateOption::Y2020);
        case 13:
            return static_cast<std::int32_t>(DateOption::Y2025);
        case 14:
            return static_cast<std::int32_t>(DateOption::Y2030);
        default:
            return 0;
    }
}

// The year of that same last option, for the same three generations, so both switches must change
// together.
int IgrfLastYear(std::uint8_t generation) {
    switch (generation) {
        case 12:
            return 2020;
        case 13:
            return 2025;
        case 14:
            return 2030;
        default:
            return 0;
    }
}

// Only IGRF dates are fitted. An option numbered past the last one, a previous year past the last
// year, or Today or ThisYear falling after it all give the last option. For example, generation 13
// with Today in 2027 gives a decimal year above 2025, so Y2025 is chosen.
std::int32_t FitDateOption(DeclinationModel model, std::uint8_t generation, std::int32_t option,
                           double previousYear, TDateValue today) {
    if (model != DeclinationModel::Igrf) return option;
    const std::int32_t lastOption = IgrfLastDateOption(generation);
    if (lastOption == 0) return option;
    const int lastYear = IgrfLastYear(generation);
    const bool fromToday = option == static_cast<std::int32_t>(DateOption::Today) ||
                           option == static_cast<std::int32_t>(DateOption::ThisYear);
    if (option > lastOption || previousYear > lastYear || (fromToday && DateToDecimalYear(today) > lastYear))
        return lastOption;
    return option;
}

// Today gives the decimal year of the day itself and ThisYear that of 1 January. Any option
// outside the switch keeps previousYear.
double DateOptionYear(std::int32_t option, double previousYear, double specialDate, TDateValue today) {
    int day = 0, month = 0, year = 0;
    switch (static_cast<DateOption>(option)) {
        case DateOption::Today:
            DecodeDate(today, year, month, day);
            return DecimalYear(day, month, year);
        case DateOption::ThisYear:
            DecodeDate(today, year, month, day);
            return DecimalYear(1, 1, year);
        case DateOption::Y2020:
            return 2020.0;
        case DateOption::Y2025:
            return 2025.0;
        case DateOption::Y2030:
            return 2030.0;
        case DateOption::Special:
            return specialDate;
        default:
            return previousYear;
    }
}

DeclinationDate ResolveDeclinationDate(DeclinationModel model, std::uint8_t generation, std::int32_t option,
                                       double previousYear, double specialDate, TDateValue today) {
    DeclinationDate d;
    // The option is fitted first, so the year below is read from the fitted option, not the
    // requested one.
    d.option = FitDateOption(model, generation, option, previousYear, today);
    d.decYear = DateOptionYear(d.option, previousYear, specialDate, today);
    return d;
}

}  // namespace zentrovia
