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
    reg.Close();
    if (!kindErrors.empty()) desktop_.ShowMessage(kindErrors);
}

void TfoCalc::SaveSettings() {
    TRegSettings reg(store_);
    reg.WriteInteger(kSectionWindow, "Left", foCalc.Left());
    reg.WriteInteger(kSectionWindow, "Top", foCalc.Top());
    reg.WriteInteger(kSectionWindow, "Format", coordFormat);
    reg.WriteBool(kSectionWindow, "OnTop", acOnTop.Checked());

    reg.WriteInteger(kSectionResult, "Format", btSI.Tag());
    reg.WriteInteger(kSectionResult, "MagVarDate", magVarDate);
    reg.WriteInteger(kSectionResult, "DeklModel", deklModel);
    reg.WriteInteger(kSectionResult, "IGRFGeneration", igrfGeneration);

    reg.WriteFloat(kSectionOrigin, "Latitude", wpOrigin->LatDeg());
    reg.WriteFloat(kSectionOrigin, "Longitude", wpOrigin->LonDeg());
    reg.WriteFloat(kSectionDestination, "Latitude", wpDest->LatDeg());
    reg.WriteFloat(kSectionDestination, "Longitude", wpDest->LonDeg());

    reg.WriteBool(kSectionDirect, "DctFMOrigin", dctFMOrigin);
    reg.WriteFloat(kSectionDirect, "Dist", nDistDirect.Value());
    reg.WriteInteger(kSectionDirect, "Format", btDNM.Tag());
    reg.WriteFloat(kSectionDirect, "Track", nTrack.Value());
    reg.Close();  // a store that writes on closing reports its failure here
}

}  // namespace zentrovia
