// The settings schema: every value the program keeps in the settings store, once, with its
// section, name, kind, default and the rule that brings a stored value into range. The window reads
// and writes through these rows; the command line reads the ones that shape its answers.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "geodesy/DMSConv.h"
#include "settings/SettingsStore.h"

namespace zentrovia {

// Section keys, below "Software".
inline constexpr const char* kSectionWindow = "Vandrel\\Zentrovia\\2.0\\Window";
inline constexpr const char* kSectionGoogle = "Vandrel\\Zentrovia\\2.0\\Google";
inline constexpr const char* kSectionBing = "Vandrel\\Zentrovia\\2.0\\Bing";
inline constexpr const char* kSectionOSM = "Vandrel\\Zentrovia\\2.0\\OSM";
inline constexpr const char* kSectionResult = "Vandrel\\Zentrovia\\2.0\\Result";
inline constexpr const char* kSectionOrigin = "Vandrel\\Zentrovia\\2.0\\Origin";
inline constexpr const char* kSectionDestination = "Vandrel\\Zentrovia\\2.0\\Destination";
inline constexpr const char* kSectionDirect = "Vandrel\\Zentrovia\\2.0\\Direct";

// Default map-link templates (placeholders <lat>, <long>, <name>; see acGMShowOrigExecute).
inline constexpr const char* kDefaultGoogleLink = "https://maps.google.com/?q=<lat>,<long>";
inline constexpr const char* kDefaultBingLink =
    "https://www.bing.com/maps/default.aspx?sty=a&cp=<lat>~<long>&lvl=15"
    "&rtp=pos.<lat>_<long>_<name>~pos.<lat2>_<long2>_<name2>";
inline constexpr const char* kDefaultOsmLink =
    "https://www.openstreetmap.org/?mlat=<lat>&mlon=<long>#map=15/<lat>/<long>";

// How a value is held in the store: an integer as a DWORD (or decimal text where it exists as
// text), a flag as the text "1" or "0", a float as 8 little-endian bytes, a text as itself.
enum class SettingKind { Integer, Bool, Float, Text };

// What reading does with a value outside [low, high].
enum class SettingRule {
    Any,       // every value of the kind is taken
    FallBack,  // outside, or not a number: the default
    Keep,      // outside: not taken, the reader keeps the value it holds
    Clamp,     // outside: the nearer bound; not a number: the default
    AtLeast,   // below low: low; not a number is taken as it is
};

// One value of the store. `low` and `high` bound it as the rule says (unused under Any).
struct SettingRow {
    const char* section;
    const char* name;
    SettingKind kind;
    // Written by the window at exit. A value that is never written is only read, so a value set
    // by hand survives every run.
    bool stored;
    double defaultValue;  // of Integer, Bool (0 or 1) and Float rows
    SettingRule rule;
    double low, high;
    const char* defaultText = nullptr;  // of Text rows
    // False for an option added later: at its default it is written only where the store already
    // holds it, so the files of those who never turn it on stay as they were.
    bool writtenAtDefault = true;
};

// The rows. A coordinate format is 0 DMS, 1 DM, 2 D; a distance unit 0 NM, 1 km, 2 m, 3 ft, 4 mi.
namespace setting {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kLastUnit = 4;
using enum SettingKind;
using enum SettingRule;

// clang-format off
//                                            section              name                kind     stored default                    rule      low     high  (text default)
// The window's place; the window keeps it on the primary screen, whose size only it knows.
inline constexpr SettingRow kWindowLeft{      kSectionWindow,      "Left",             Integer, true,  100,                       Any,      0,      0};
inline constexpr SettingRow kWindowTop{       kSectionWindow,      "Top",              Integer, true,  100,                       Any,      0,      0};
inline constexpr SettingRow kCoordFormat{     kSectionWindow,      "Format",           Integer, true,  0,                         FallBack, 0,      2};
inline constexpr SettingRow kOnTop{           kSectionWindow,      "OnTop",            Bool,    true,  0,                         Any,      0,      0};
// Map-link templates, only ever read.
inline constexpr SettingRow kGoogleLink{      kSectionGoogle,      "Link",             Text,    false, 0,                         Any,      0,      0,        kDefaultGoogleLink};
inline constexpr SettingRow kBingLink{        kSectionBing,        "Link",             Text,    false, 0,                         Any,      0,      0,        kDefaultBingLink};
inline constexpr SettingRow kOsmLink{         kSectionOSM,         "Link",             Text,    false, 0,                         Any,      0,      0,        kDefaultOsmLink};
// The distance unit of the Bearing / Distance group; then the declination options: the date option
// (1..5 the menu's dates, 10 the special date, 0 never stored: see ReadStoredDeclination), the model
// (11 IGRF, 12 WMM, anything else none), the IGRF generation, the special date (a decimal year),
// the decimals of the variation texts and the altitude in km above mean sea level.
inline constexpr SettingRow kResultUnit{      kSectionResult,      "Format",           Integer, true,  0,                         FallBack, 0,      kLastUnit};
inline constexpr SettingRow kMagVarDate{      kSectionResult,      "MagVarDate",       Integer, true,  0,                         Any,      0,      0};
inline constexpr SettingRow kDeklModel{       kSectionResult,      "DeklModel",        Integer, true,  0,                         Any,      0,      0};
inline constexpr SettingRow kIgrfGeneration{  kSectionResult,      "IGRFGeneration",   Integer, true,  12,                        Keep,     12,     14};
inline constexpr SettingRow kSpecialDate{     kSectionResult,      "SpecialDate",      Float,   false, 2020.0,                    Clamp,    2000.0, 2030.0};
inline constexpr SettingRow kMagVarDes{       kSectionResult,      "MagVarDes",        Integer, false, 1,                         Clamp,    1,      3};
inline constexpr SettingRow kMagVarAltKm{     kSectionResult,      "MagVarAlt_km_msl", Float,   false, 0.0,                       AtLeast,  0.0,    kInf};
// The line the results measure along: 0 the geodesic, 1 the rhumb line.
inline constexpr SettingRow kLinePath{        kSectionResult,      "Line",             Integer, true,  0,                         FallBack, 0,      1,        nullptr, false};
// Positions in signed decimal degrees; the defaults are the positions the window's design shows,
// formed from their degrees, minutes and seconds as everywhere else (so not constant expressions).
inline const SettingRow kOriginLatitude{      kSectionOrigin,      "Latitude",         Float,   true,  DMSToDeg(60, 20, 16.1396), FallBack, -90,    90};
inline const SettingRow kOriginLongitude{     kSectionOrigin,      "Longitude",        Float,   true,  DMSToDeg(24, 57, 13.4278), FallBack, -180,   180};
inline const SettingRow kDestinationLatitude{ kSectionDestination, "Latitude",         Float,   true,  DMSToDeg(60, 51, 47.8344), FallBack, -90,    90};
inline const SettingRow kDestinationLongitude{kSectionDestination, "Longitude",        Float,   true,  DMSToDeg(25, 7, 37.5467),  FallBack, -180,   180};
// The calculated position: Direct from Origin (true) or Point between (false), the distance in
// the group's unit, the group's unit, the azimuth in degrees (read only when direct).
inline constexpr SettingRow kDctFMOrigin{     kSectionDirect,      "DctFMOrigin",      Bool,    true,  1,                         Any,      0,      0};
inline constexpr SettingRow kDirectDist{      kSectionDirect,      "Dist",             Float,   true,  0.0,                       Any,      0,      0};
inline constexpr SettingRow kDirectUnit{      kSectionDirect,      "Format",           Integer, true,  0,                         FallBack, 0,      kLastUnit};
inline constexpr SettingRow kDirectTrack{     kSectionDirect,      "Track",            Float,   true,  0.0,                       Any,      0,      0};
// clang-format on

}  // namespace setting

// Every row; the stored ones in the order the window writes them.
// clang-format off
inline constexpr std::array<const SettingRow*, 23> kSettingsSchema = {
    &setting::kWindowLeft,      &setting::kWindowTop,           &setting::kCoordFormat,
    &setting::kOnTop,           &setting::kGoogleLink,          &setting::kBingLink,
    &setting::kOsmLink,         &setting::kResultUnit,          &setting::kMagVarDate,
    &setting::kDeklModel,       &setting::kIgrfGeneration,      &setting::kSpecialDate,
    &setting::kMagVarDes,       &setting::kMagVarAltKm,         &setting::kLinePath,
    &setting::kOriginLatitude,
    &setting::kOriginLongitude, &setting::kDestinationLatitude, &setting::kDestinationLongitude,
    &setting::kDctFMOrigin,     &setting::kDirectDist,          &setting::kDirectUnit,
    &setting::kDirectTrack,
};
// clang-format on

// What a reader takes for `value` read from `row` (its default when the store has none): the
// row's rule applied, with `held` the value the reader holds (used by SettingRule::Keep).
double ApplySettingRule(const SettingRow& row, double value, double held);

// Typed reading of a row through the store's kind rules: a missing value reads as the row's
// default, one of the wrong kind as TRegSettings has it (an error, or a notice and the default),
// then the row's rule. `held` is what a SettingRule::Keep row keeps; the row's default if not given.
std::int32_t ReadIntegerSetting(TRegSettings& reg, const SettingRow& row,
                                std::optional<std::int32_t> held = std::nullopt);
bool ReadBoolSetting(TRegSettings& reg, const SettingRow& row);  // flags have no rule
double ReadFloatSetting(TRegSettings& reg, const SettingRow& row);
std::string ReadTextSetting(TRegSettings& reg, const SettingRow& row);

// Writing a row's value in its kind (a Text row is never written through this); an integer or a flag is
// held exactly in the double.
void WriteSetting(TRegSettings& reg, const SettingRow& row, double value);
// Whether the store holds a value of the row that reads as its kind without falling back to the
// default.
bool HoldsSetting(TRegSettings& reg, const SettingRow& row);

// The declination options as both the window and the command line take them, read in this order:
// DeklModel, MagVarDate (0, never stored: no model and the first date option), IGRFGeneration
// (kept as `heldGeneration` outside 12..14), SpecialDate only with the date option 10, MagVarDes,
// MagVarAlt_km_msl.
struct StoredDeclination {
    std::int32_t modelCode = 0;
    std::int32_t dateOption = 1;
    std::uint8_t generation = 12;
    std::optional<double> specialDate;  // read only with the date option 10
    std::int32_t decimals = 1;
    double altKm = 0.0;
};
StoredDeclination ReadStoredDeclination(TRegSettings& reg, std::uint8_t heldGeneration);

}  // namespace zentrovia
