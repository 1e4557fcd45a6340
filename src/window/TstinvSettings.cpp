// TfoCalc's settings: read once when the window is created, written once when it is destroyed.
#include "magnetic/uIGRF.h"
#include "window/Tstinv.h"
#include "window/WindowPlace.h"

namespace zentrovia {

namespace {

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

    // The window opens where it was, unless that is too near the primary screen's right or bottom
    // edge to be grabbed, or off every screen (stored on a screen that is gone, or typed in):
    // then it comes onto the nearest one.
    const TScreenSize screen = desktop_.PrimaryScreenSize();
    const int storedLeft = ReadIntegerSetting(reg, setting::kWindowLeft);
    int left = storedLeft;
    if (left > screen.width - 100) left = static_cast<int>(setting::kWindowLeft.defaultValue);
    const int storedTop = ReadIntegerSetting(reg, setting::kWindowTop);
    int top = storedTop;
    if (top >= screen.height - 100) top = static_cast<int>(setting::kWindowTop.defaultValue);
    const TScreenPoint place = PlaceOnAScreen({left, top}, desktop_.MainWindowSize(), desktop_.Screens());
    foCalc.SetLeft(place.left);
    foCalc.SetTop(place.top);
    coordFormat = ReadIntegerSetting(reg, setting::kCoordFormat);
    acOnTop.SetChecked(ReadBoolSetting(reg, setting::kOnTop));
    desktop_.SetStayOnTop(acOnTop.Checked());
    acF1.SetChecked(coordFormat == 0);
    acF2.SetChecked(coordFormat == 1);
    acF3.SetChecked(coordFormat == 2);

    googleLink = ReadTextSetting(reg, setting::kGoogleLink);
    bingLink = ReadTextSetting(reg, setting::kBingLink);
    osmLink = ReadTextSetting(reg, setting::kOsmLink);

    btSI.SetTag(ReadIntegerSetting(reg, setting::kResultUnit));
    const StoredDeclination declination = ReadStoredDeclination(reg, igrfGeneration);
    deklModel = declination.modelCode;
    magVarDate = declination.dateOption;
    igrfGeneration = declination.generation;
    if (declination.specialDate) specialDate = *declination.specialDate;
    magVarDes = declination.decimals;
    magVarAltKm = declination.altKm;

    // Latitude before longitude, one statement each: the order of the kind errors' notices.
    const double oLat = ReadFloatSetting(reg, setting::kOriginLatitude);
    const double oLon = ReadFloatSetting(reg, setting::kOriginLongitude);
    wpOrigin->SetDeg(oLat, oLon);
    btOLat.SetCaption(wpOrigin->LatHemi());
    btOLon.SetCaption(wpOrigin->LonHemi());
    const double dLat = ReadFloatSetting(reg, setting::kDestinationLatitude);
    const double dLon = ReadFloatSetting(reg, setting::kDestinationLongitude);
    wpDest->SetDeg(dLat, dLon);
    btDLat.SetCaption(wpDest->LatHemi());
    btDLon.SetCaption(wpDest->LonHemi());

    dctFMOrigin = ReadBoolSetting(reg, setting::kDctFMOrigin);
    nDistDirect.SetValue(ReadFloatSetting(reg, setting::kDirectDist));
    btDNM.SetTag(ReadIntegerSetting(reg, setting::kDirectUnit));
    if (dctFMOrigin) nTrack.SetValue(ReadFloatSetting(reg, setting::kDirectTrack));
    acRhumbLine.SetChecked(ReadIntegerSetting(reg, setting::kLinePath) == 1);
    ShowLinePath();

    cbFormatChange(nullptr);
    UpdateCalcGroup();
    settingsAtLoad = SettingsToStore();
    // A place the window could not open at is replaced in the store by where it opened.
    for (StoredSetting& at : settingsAtLoad) {
        if (at.row == &setting::kWindowLeft) at.value = storedLeft;
        if (at.row == &setting::kWindowTop) at.value = storedTop;
    }
    reg.Close();
    if (!kindErrors.empty()) desktop_.ShowMessage(kindErrors);
}

std::vector<TfoCalc::StoredSetting> TfoCalc::SettingsToStore() const {
    namespace s = setting;
    return {
        {&s::kWindowLeft, static_cast<double>(foCalc.Left())},
        {&s::kWindowTop, static_cast<double>(foCalc.Top())},
        {&s::kCoordFormat, static_cast<double>(coordFormat)},
        {&s::kOnTop, acOnTop.Checked() ? 1.0 : 0.0},
        {&s::kResultUnit, static_cast<double>(btSI.Tag())},
        {&s::kMagVarDate, static_cast<double>(magVarDate)},
        {&s::kDeklModel, static_cast<double>(deklModel)},
        {&s::kIgrfGeneration, static_cast<double>(igrfGeneration)},
        {&s::kLinePath, acRhumbLine.Checked() ? 1.0 : 0.0},
        {&s::kOriginLatitude, wpOrigin->LatDeg()},
        {&s::kOriginLongitude, wpOrigin->LonDeg()},
        {&s::kDestinationLatitude, wpDest->LatDeg()},
        {&s::kDestinationLongitude, wpDest->LonDeg()},
        {&s::kDctFMOrigin, dctFMOrigin ? 1.0 : 0.0},
        {&s::kDirectDist, nDistDirect.Value()},
        {&s::kDirectUnit, static_cast<double>(btDNM.Tag())},
        {&s::kDirectTrack, nTrack.Value()},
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
        const bool unchanged = i < settingsAtLoad.size() && settingsAtLoad[i].value == s.value;
        const bool leftOut = !s.row->writtenAtDefault && s.value == s.row->defaultValue;
        if (unchanged && (HoldsSetting(reg, *s.row) || leftOut)) continue;
        WriteSetting(reg, *s.row, s.value);
    }
    reg.Close();  // a store that writes on closing reports its failure here
}

}  // namespace zentrovia
