// TfoCalc's settings: read once when the window is created, written once when it is destroyed.
#include <algorithm>
#include <cmath>

#include "geodesy/DMSConv.h"
#include "magnetic/uIGRF.h"
#include "window/Tstinv.h"

namespace zentrovia {

namespace {

// A stored position is used only when it is a real one; anything else was never stored.
double StoredCoordinate(double stored, double bound, double fallback) {
    return std::isfinite(stored) && std::fabs(stored) <= bound ? stored : fallback;
}

// Sets `loaded` true when it goes out of scope, on every path.
struct LoadedOnExit {
    bool& loaded;
    ~LoadedOnExit() { loaded = true; }
};

}  // namespace

void TfoCalc::LoadSettings() {
    LoadedOnExit setLoaded{loaded};  // also when an error ends the load
    TRegSettings reg(store_);
    // A value of the wrong kind reads as its default and the rest still loads: one mistyped value
    // must not cost the stored positions, nor the save at exit that writes what the window shows.
    std::string kindErrors;
    reg.OnKindError = [&kindErrors](const std::string& message) {
        kindErrors += (kindErrors.empty() ? "" : "\n") + message;
    };

    const TScreenSize screen = desktop_.PrimaryScreenSize();
    int left = reg.ReadInteger(kSectionWindow, "Left", 100);
    if (left > screen.width - 100) left = 100;
    foCalc.SetLeft(left);
    int top = reg.ReadInteger(kSectionWindow, "Top", 100);
    if (top >= screen.height - 100) top = 100;
    foCalc.SetTop(top);
    coordFormat = reg.ReadInteger(kSectionWindow, "Format", 0);
    if (coordFormat < 0 || coordFormat > 2) coordFormat = 0;
    acOnTop.SetChecked(reg.ReadBool(kSectionWindow, "OnTop", false));
    desktop_.SetStayOnTop(acOnTop.Checked());
    acF1.SetChecked(coordFormat == 0);
    acF2.SetChecked(coordFormat == 1);
    acF3.SetChecked(coordFormat == 2);

    googleLink = reg.ReadString(kSectionGoogle, "Link", kDefaultGoogleLink);
    bingLink = reg.ReadString(kSectionBing, "Link", kDefaultBingLink);
    osmLink = reg.ReadString(kSectionOSM, "Link", kDefaultOsmLink);

    btSI.SetTag(ValidUnitIndex(reg.ReadInteger(kSectionResult, "Format", 0)));
    deklModel = reg.ReadInteger(kSectionResult, "DeklModel", 0);
    magVarDate = reg.ReadInteger(kSectionResult, "MagVarDate", 0);
    if (magVarDate == 0) {  // never stored: no model chosen yet
        deklModel = 0;
        magVarDate = 1;
    }
    const int generation = reg.ReadInteger(kSectionResult, "IGRFGeneration", 12);
    if (generation >= 12 && generation <= 14) igrfGeneration = static_cast<std::uint8_t>(generation);
    if (magVarDate == 10) {
        specialDate = reg.ReadFloat(kSectionResult, "SpecialDate", 2020.0);
        if (std::isnan(specialDate)) specialDate = 2020.0;  // not a date at all: the default
        specialDate = std::clamp(specialDate, 2000.0, 2030.0);
    }
    magVarDes = reg.ReadInteger(kSectionResult, "MagVarDes", 1);
    magVarAltKm = reg.ReadFloat(kSectionResult, "MagVarAlt_km_msl", 0.0);
    magVarDes = std::clamp(magVarDes, 1, 3);
    if (magVarAltKm < 0) magVarAltKm = 0.0;

    const double oLatDefault = DMSToDeg(60, 20, 16.1396), oLonDefault = DMSToDeg(24, 57, 13.4278);
    const double oLat =
        StoredCoordinate(reg.ReadFloat(kSectionOrigin, "Latitude", oLatDefault), 90, oLatDefault);
    const double oLon =
        StoredCoordinate(reg.ReadFloat(kSectionOrigin, "Longitude", oLonDefault), 180, oLonDefault);
    wpOrigin->SetDeg(oLat, oLon);
    btOLat.SetCaption(wpOrigin->LatHemi());
    btOLon.SetCaption(wpOrigin->LonHemi());
    const double dLatDefault = DMSToDeg(60, 51, 47.8344), dLonDefault = DMSToDeg(25, 7, 37.5467);
    const double dLat =
        StoredCoordinate(reg.ReadFloat(kSectionDestination, "Latitude", dLatDefault), 90, dLatDefault);
    const double dLon =
        StoredCoordinate(reg.ReadFloat(kSectionDestination, "Longitude", dLonDefault), 180, dLonDefault);
    wpDest->SetDeg(dLat, dLon);
    btDLat.SetCaption(wpDest->LatHemi());
    btDLon.SetCaption(wpDest->LonHemi());

    dctFMOrigin = reg.ReadBool(kSectionDirect, "DctFMOrigin", true);
    nDistDirect.SetValue(reg.ReadFloat(kSectionDirect, "Dist", 0.0));
    btDNM.SetTag(ValidUnitIndex(reg.ReadInteger(kSectionDirect, "Format", 0)));
    if (dctFMOrigin) nTrack.SetValue(reg.ReadFloat(kSectionDirect, "Track", 0.0));

    cbFormatChange(nullptr);
    UpdateCalcGroup();
    settingsAtLoad = SettingsToStore();
    reg.Close();
    if (!kindErrors.empty()) desktop_.ShowMessage(kindErrors);
}

std::vector<TfoCalc::StoredSetting> TfoCalc::SettingsToStore() const {
    using K = StoredSetting::Kind;
    return {
        {kSectionWindow, "Left", K::Integer, static_cast<double>(foCalc.Left())},
        {kSectionWindow, "Top", K::Integer, static_cast<double>(foCalc.Top())},
        {kSectionWindow, "Format", K::Integer, static_cast<double>(coordFormat)},
        {kSectionWindow, "OnTop", K::Bool, acOnTop.Checked() ? 1.0 : 0.0},
        {kSectionResult, "Format", K::Integer, static_cast<double>(btSI.Tag())},
        {kSectionResult, "MagVarDate", K::Integer, static_cast<double>(magVarDate)},
        {kSectionResult, "DeklModel", K::Integer, static_cast<double>(deklModel)},
        {kSectionResult, "IGRFGeneration", K::Integer, static_cast<double>(igrfGeneration)},
        {kSectionOrigin, "Latitude", K::Float, wpOrigin->LatDeg()},
        {kSectionOrigin, "Longitude", K::Float, wpOrigin->LonDeg()},
        {kSectionDestination, "Latitude", K::Float, wpDest->LatDeg()},
        {kSectionDestination, "Longitude", K::Float, wpDest->LonDeg()},
        {kSectionDirect, "DctFMOrigin", K::Bool, dctFMOrigin ? 1.0 : 0.0},
        {kSectionDirect, "Dist", K::Float, nDistDirect.Value()},
        {kSectionDirect, "Format", K::Integer, static_cast<double>(btDNM.Tag())},
        {kSectionDirect, "Track", K::Float, nTrack.Value()},
    };
}

// Only what this run changed is written, into the store as it is now (a file is read again when
// opened for saving): a second window on the same settings that exits later keeps the first one's
// changes. A value missing from the store, or one that does not read as its kind, is written
// whether changed or not, so that a first exit leaves every value stored.
void TfoCalc::SaveSettings() {
    TRegSettings reg(store_);
    const std::vector<StoredSetting> now = SettingsToStore();
    for (size_t i = 0; i < now.size(); ++i) {
        const StoredSetting& s = now[i];
        const bool isFloat = s.kind == StoredSetting::Kind::Float;
        const bool unchanged = i < settingsAtLoad.size() && settingsAtLoad[i].value == s.value;
        if (unchanged && (isFloat ? reg.HoldsFloat(s.section, s.name) : reg.HoldsInteger(s.section, s.name)))
            continue;
        switch (s.kind) {
            case StoredSetting::Kind::Integer:
                reg.WriteInteger(s.section, s.name, static_cast<std::int32_t>(s.value));
                break;
            case StoredSetting::Kind::Bool:
                reg.WriteBool(s.section, s.name, s.value != 0);
                break;
            case StoredSetting::Kind::Float:
                reg.WriteFloat(s.section, s.name, s.value);
                break;
        }
    }
    reg.Close();  // a store that writes on closing reports its failure here
}

}  // namespace zentrovia
