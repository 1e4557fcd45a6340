// TfoCalc: window state, start-up and shutdown, the recompute and every handler.
#include "window/Tstinv.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "geodesy/DMSConv.h"
#include "geodesy/NumFormat.h"
#include "magnetic/uIGRF.h"
#include "magnetic/uWMM.h"
#include "window/TstinvTexts.h"

namespace zentrovia {

std::int32_t magVarDate = 0;

namespace {

// Right edge of the variation labels, from the left edge of their group.
constexpr int kVariationLabelRight = 190;

const char* const kReportRule = "-----------------------------";

bool HasModel() { return deklModel == 11 || deklModel == 12; }

// A stored unit code outside the unit table is taken as NM.
int ValidUnit(int tag) { return (tag >= 0 && tag < static_cast<int>(kDistanceUnits.size())) ? tag : 0; }

// The edits bound what reaches here; the range check keeps the cast defined whatever comes.
int WholePart(double v) {
    if (!(std::fabs(v) < 2147483647.0)) return v > 0 ? std::numeric_limits<int>::max() : 0;
    return static_cast<int>(std::trunc(v));
}

// A result that is not a number (there should be none) shows as an empty field, the failure text
// of a result field, never as "NAN" or "INF".
std::string ResultText(std::string_view picture, double value) {
    return std::isfinite(value) ? FormatFloat(picture, value) : std::string();
}

// A stored position is used only when it is a real one; anything else was never stored.
double StoredCoordinate(double stored, double bound, double fallback) {
    return std::isfinite(stored) && std::fabs(stored) <= bound ? stored : fallback;
}

std::uint8_t FormatCode(std::int32_t coordFormat) { return static_cast<std::uint8_t>(coordFormat); }

// Only web addresses are handed to the desktop: a template edited by hand must not be able to open
// a local file or start another program through a different scheme.
bool IsWebAddress(const std::string& address) {
    const size_t colon = address.find(':');
    if (colon == std::string::npos) return false;
    const std::string scheme = FoldName(address.substr(0, colon));
    return scheme == "http" || scheme == "https";
}

// Sets `loaded` true when it goes out of scope, on every path.
struct LoadedOnExit {
    bool& loaded;
    ~LoadedOnExit() { loaded = true; }
};

}  // namespace

std::string GetLongHint(const std::string& hint) {
    const size_t bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

std::string GetShortHint(const std::string& hint) {
    const size_t bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

// ---- Construction ----

TfoCalc::TfoCalc(IDesktopServices& desktop, ISettingsStore& store, IVersionSource& versionSource)
    : desktop_(desktop), store_(store), versionSource_(versionSource) {
    BuildDesign();
}

TfoCalc::~TfoCalc() {
    for (TControlModel* c : all_) c->Observer = nullptr;
}

TControlModel* TfoCalc::FindControl(const std::string& name) const {
    for (TControlModel* c : all_)
        if (c->Name() == name) return c;
    return nullptr;
}

// ---- Start-up and shutdown ----

void TfoCalc::Create() {
    try {
        FormCreate(&foCalc);
    } catch (const std::exception& e) {
        desktop_.ShowMessage(e.what());
    }
}

void TfoCalc::Destroy() {
    try {
        FormDestroy(&foCalc);
    } catch (const std::exception& e) {
        desktop_.ShowMessage(e.what());
    }
    loaded = false;  // nothing may recompute from here on
}

void TfoCalc::FormCreate(TControlModel* sender) {
    (void)sender;
    lbMVOrig.SetCaption("");
    lbMVDest.SetCaption("");
    wpOrigin = std::make_unique<TWPRec>();
    wpDest = std::make_unique<TWPRec>();
    wpCalc = std::make_unique<TWPRec>();
    // The hint handler is the toolkit layer's status-tip hook calling ShowAppHint.
    loaded = false;
    LoadSettings();

    {
        TVersionInfo versionInfo(&foCalc, versionSource_);
        verText = FormatText("Ver %s", {versionInfo.GetItemByNumber(3)});
        productText = versionInfo.GetItemByNumber(2);
        foCalc.SetCaption(FormatText("%s - %s", {productText, verText}));
        std::string notice = versionInfo.GetItemByNumber(5);
        if (notice.rfind("Copyright ", 0) == 0) notice.erase(0, 10);
        pnTop.SetCaption(notice);
    }

    acD0Click(nullptr);
}

void TfoCalc::FormDestroy(TControlModel* sender) {
    (void)sender;
    SaveSettings();
    loaded = false;
    wpCalc.reset();
    wpOrigin.reset();
    wpDest.reset();
}

// ---- Recompute ----

int TfoCalc::HemiSign(const std::string& text) { return (text == "N" || text == "E") ? 1 : -1; }

void TfoCalc::ChgValues(TControlModel* sender) {
    if (!loaded) return;
    ReadPositions();
    if (wpOrigin->SameAs(*wpDest)) {
        desktop_.Beep();
        fwdAz = 0;
        backAz = 0;
        distM = 0;
        eDIST.SetText("");  // the azimuth texts keep showing the previous result
    } else {
        wpOrigin->Inverse(*wpDest, fwdAz, backAz, distM);
        if (HasModel() && btGEORes.Tag() == 1) {
            // Each bearing is the true azimuth minus the variation at its own starting point.
            dFAZ.SetText(ResultText("000.000", NormAz(-wpOrigin->MagVar, fwdAz)));
            dBAZ.SetText(ResultText("000.000", NormAz(-wpDest->MagVar, backAz)));
        } else {
            dFAZ.SetText(ResultText("000.000", NormAz(0, fwdAz)));
            dBAZ.SetText(ResultText("000.000", NormAz(0, backAz)));
        }
        ShowDistance();
    }
    btCalcClick(sender);
}

void TfoCalc::ReadPositions() {
    wpOrigin->Clear();
    wpDest->Clear();
    auto coordinate = [this](TSpinEditModel& d, TSpinEditModel& m, TSpinEditModel& s,
                             const TControlModel& hemi) {
        const double sign = HemiSign(hemi.Caption());
        switch (coordFormat) {
            case 0:
                return sign * DMSToDeg(WholePart(d.Value()), WholePart(m.Value()), s.Value());
            case 1:
                return sign * (WholePart(d.Value()) + m.Value() / 60);
            case 2:
                return sign * d.Value();
            default:
                return 0.0;
        }
    };
    const double oLat = coordinate(OLatD, OLatM, OLatS, btOLat);
    const double oLon = coordinate(OLonD, OLonM, OLonS, btOLon);
    wpOrigin->SetDeg(oLat, oLon);
    const double dLat = coordinate(DLatD, DLatM, DLatS, btDLat);
    const double dLon = coordinate(DLonD, DLonM, DLonS, btDLon);
    wpDest->SetDeg(dLat, dLon);

    if (!HasModel()) {
        lbMVOrig.SetCaption("");
        lbMVDest.SetCaption("");
        return;
    }
    try {
        ShowVariation(lbMVOrig, *wpOrigin);
        ShowVariation(lbMVDest, *wpDest);
    } catch (const std::exception&) {
        lbMVOrig.SetCaption("");
        lbMVDest.SetCaption("");
    }
}

void TfoCalc::ShowVariation(TControlModel& label, TWPRec& position) {
    const bool ok = position.CalcMagVar(magVarYear, magVarAltKm);
    label.SetCaption(ok ? position.MagVarText(magVarDes) : "???");
    label.SetLeft(kVariationLabelRight - label.Width());  // keep the right edge in place
}

void TfoCalc::ShowDistance() {
    const int unit = ValidUnit(btSI.Tag());
    btSI.SetCaption(kDistanceUnits[static_cast<size_t>(unit)].label);
    switch (unit) {
        case 0:
            eDIST.SetText(ResultText("#,##0.000", MToNM(distM)));
            break;
        case 1:
            eDIST.SetText(ResultText("#,##0.000", MToKm(distM)));
            break;
        case 2:
            eDIST.SetText(ResultText("#,##0.00", distM));
            break;
        case 3:
            eDIST.SetText(ResultText("#,##0.00", MToFt(distM)));
            break;
        default:
            eDIST.SetText(ResultText("#,##0.000", MToMi(distM)));
            break;
    }
}

void TfoCalc::btOLatClick(TControlModel* sender) {
    if (!loaded || sender == nullptr) return;
    // The flip only finds the new hemisphere letter; the recompute reads the edits again.
    switch (sender->Tag()) {
        case 10:
            wpOrigin->FlipLat();
            btOLat.SetCaption(wpOrigin->LatHemi());
            break;
        case 11:
            wpOrigin->FlipLon();
            btOLon.SetCaption(wpOrigin->LonHemi());
            break;
        case 20:
            wpDest->FlipLat();
            btDLat.SetCaption(wpDest->LatHemi());
            break;
        case 21:
            wpDest->FlipLon();
            btDLon.SetCaption(wpDest->LonHemi());
            break;
        default:
            break;
    }
    desktop_.ProcessMessages();
    ChgValues(sender);
}

void TfoCalc::btSIClick(TControlModel* sender) {
    (void)sender;
    int tag = btSI.Tag() + 1;
    if (tag > 4) tag = 0;
    btSI.SetTag(tag);
    ShowDistance();
}

void TfoCalc::ShowAppHint(const std::string& hint) {
    longHint_ = GetLongHint(hint);
    pnHint.SetCaption(" " + WithLocator(longHint_));
}

// ---- Calculated position ----

void TfoCalc::btCalcClick(TControlModel* sender) {
    (void)sender;
    if (!loaded) return;
    ePXLat.SetText("");
    ePXLon.SetText("");
    ePXLat.SetHint("");
    ePXLon.SetHint("");

    const int u = ValidUnit(btDNM.Tag());
    const TDistanceUnit& unit = kDistanceUnits[static_cast<size_t>(u)];
    btDNM.SetCaption(unit.label);
    nDistDirect.SetHint(std::string("Distance ") + unit.description);
    nDistDirect.SetDecimals(unit.entryDecimals);  // re-shows the number: it is then read as shown
    // Between the two ends nTrack shows the forward azimuth, also at distance 0 (the report reads
    // it); the azimuth used below is fwdAz itself, not the value shown.
    if (!dctFMOrigin) nTrack.SetValue(fwdAz);

    const double v = nDistDirect.Value();
    double d = 0;
    switch (u) {
        case 0:
            d = NMToM(v);
            break;
        case 1:
            d = v * 1000;
            break;
        case 2:
            d = v;
            break;
        case 3:
            d = FtToM(v);
            break;
        default:
            d = MiToM(v);
            break;
    }

    if (v == 0) {
        ePXLat.SetText(wpOrigin->LatText(FormatCode(coordFormat)));
        ePXLon.SetText(wpOrigin->LonText(FormatCode(coordFormat)));
        wpCalc->Assign(*wpOrigin);
        return;
    }

    double a = 0;
    if (dctFMOrigin) {
        a = btGEO.Tag() == 0 ? nTrack.Value() : NormAz(nTrack.Value(), wpOrigin->MagVar);
        if (d < 0) a = NormAz(a, 180);
    } else {
        a = v >= 0 ? fwdAz : NormAz(fwdAz, 180);
    }

    if (wpOrigin->Direct(*wpCalc, a, std::fabs(d))) {
        ePXLat.SetText(wpCalc->LatText(FormatCode(coordFormat)));
        ePXLon.SetText(wpCalc->LonText(FormatCode(coordFormat)));
        if (!dctFMOrigin) {
            if (d < 0) {
                ePXLat.SetHint("Calc PSN is before Origin");
            } else if (d > distM) {
                ePXLat.SetHint("Calc PSN is beyond Destination");
            }
            ePXLon.SetHint(ePXLat.Hint());
        }
    }
}

void TfoCalc::btDNMClick(TControlModel* sender) {
    if (sender != nullptr) {
        int tag = btDNM.Tag() + 1;
        if (tag > 4) tag = 0;
        btDNM.SetTag(tag);
    }
    btCalcClick(sender);  // the number is not converted: 10 NM becomes 10 km
}

void TfoCalc::UpdateCalcGroup() {
    if (dctFMOrigin) {
        gbDirect.SetCaption("D&irect from Origin (Calc new PSN)");
        nTrack.SetEnabled(true);
        btGEO.SetEnabled(HasModel());
    } else {
        gbDirect.SetCaption("&Point between Origin and Destination");
        nTrack.SetEnabled(false);
        nTrack.SetValue(fwdAz);
        btGEO.SetCaption("MAG");
        btGEOClick(nullptr);  // flips it back to the true state and recomputes
        btGEO.SetEnabled(false);
    }
    btCalcClick(nullptr);
}

void TfoCalc::acNewDirectExecute(TControlModel* sender) {
    dctFMOrigin = sender != nullptr && sender->Tag() == 10;
    UpdateCalcGroup();
    ChgValues(sender);
}

void TfoCalc::puCalcPopup(TControlModel* sender) {
    (void)sender;
    acNewDirect.SetChecked(dctFMOrigin);
    acNewBetween.SetChecked(!dctFMOrigin);
}

void TfoCalc::TBSubmenuItem3Popup(TControlModel* sender) { puCalcPopup(sender); }

// ---- Coordinate formats ----

void TfoCalc::ConfigureCoordinateEdits() {
    struct Config {
        const char* hint;
        int decimals, maxLength, width;
        double max;
        std::optional<TAlignment> alignment;
    };
    auto configure = [](TSpinEditModel& e, const Config& c) {
        e.SetValue(0);
        if (c.alignment) e.SetAlignment(*c.alignment);
        e.SetDecimals(c.decimals);
        e.SetHint(c.hint);
        e.SetMaxLength(c.maxLength);
        e.SetMaxValue(c.max);
        e.SetWidth(c.width);
        e.SetVisible(true);
    };
    struct Coordinate {
        TSpinEditModel &d, &m, &s;
        bool latitude;
        bool originLatitude;
    };
    Coordinate coords[] = {
        {OLatD, OLatM, OLatS, true, true},
        {OLonD, OLonM, OLonS, false, false},
        {DLatD, DLatM, DLatS, true, false},
        {DLonD, DLonM, DLonS, false, false},
    };
    // The Origin latitude degrees take two characters, the Destination's three (both bounded to 89).
    auto degrees = [](const Coordinate& c, bool decimal) -> Config {
        if (decimal) {
            return c.latitude
                       ? Config{"Degrees (0 - 89.99999999)", 8, 11, 165, 89.99999999, TAlignment::Left}
                       : Config{"Degrees (0 - 179.99999999)", 8, 12, 165, 179.99999999, TAlignment::Left};
        }
        return c.latitude ? Config{"Degrees (0 - 89)", 0, c.originLatitude ? 2 : 3, 49, 89, TAlignment::Right}
                          : Config{"Degrees (0 - 179)", 0, 3, 49, 179, TAlignment::Right};
    };
    const Config minutesDMS{"Minutes (0 - 59)", 0, 2, 44, 59, TAlignment::Right};
    const Config minutesDM{"Minutes (0 - 59.99999999)", 8, 11, 117, 59.99999999, TAlignment::Left};
    const Config seconds{"Seconds (0 - 59.9999)", 4, 7, 73, 59.9999, std::nullopt};

    switch (coordFormat) {
        case 0:
            btFormat.SetCaption("DMS.s");
            for (const Coordinate& c : coords) {
                configure(c.d, degrees(c, false));
                configure(c.m, minutesDMS);
                configure(c.s, seconds);
            }
            break;
        case 1:
            btFormat.SetCaption("DM.m");
            for (const Coordinate& c : coords) {
                c.s.SetVisible(false);
                configure(c.d, degrees(c, false));
                configure(c.m, minutesDM);
            }
            break;
        case 2:
            btFormat.SetCaption("D.d");
            for (const Coordinate& c : coords) {
                c.s.SetVisible(false);
                c.m.SetVisible(false);
                configure(c.d, degrees(c, true));
            }
            break;
        default:
            return;
    }

    // Values only after every edit is configured, so each is bounded and shown the new way.
    WritePositionEdits(true, *wpOrigin);
    WritePositionEdits(false, *wpDest);
}

void TfoCalc::WritePositionEdits(bool origin, const TWPRec& position) {
    // The split carries seconds that would show as 60 into the degrees: at the top of a range that
    // makes 90 or 180, which the degrees edit would cut to 89 or 179, a whole degree off. So the
    // magnitude is first brought to the largest value the format shows (89:59:59.9999 rather
    // than 89:00:00), and only then split.
    const bool decimalDegrees = coordFormat == 2;
    const double topLat = decimalDegrees ? 89.99999999 : DMSToDeg(89, 59, 59.9999);
    const double topLon = decimalDegrees ? 179.99999999 : DMSToDeg(179, 59, 59.9999);
    auto withinTop = [](double deg, double top) { return std::copysign(std::min(std::fabs(deg), top), deg); };
    TWPRec shown;
    shown.SetDeg(withinTop(position.LatDeg(), topLat), withinTop(position.LonDeg(), topLon));
    struct Split {
        TSpinEditModel &d, &m, &s;
        bool latitude;
    };
    const Split splits[] = {{origin ? OLatD : DLatD, origin ? OLatM : DLatM, origin ? OLatS : DLatS, true},
                            {origin ? OLonD : DLonD, origin ? OLonM : DLonM, origin ? OLonS : DLonS, false}};
    for (const Split& sp : splits) {
        switch (coordFormat) {
            case 0: {
                int d = 0, m = 0;
                double s = 0;
                sp.latitude ? shown.LatDMS(d, m, s) : shown.LonDMS(d, m, s);
                sp.d.SetValue(d);
                sp.m.SetValue(m);
                sp.s.SetValue(s);
                break;
            }
            case 1: {
                int d = 0;
                double m = 0;
                sp.latitude ? shown.LatDM(d, m) : shown.LonDM(d, m);
                sp.d.SetValue(d);
                sp.m.SetValue(m);
                sp.s.SetValue(0);
                break;
            }
            default:
                sp.d.SetValue(std::fabs(sp.latitude ? shown.LatDeg() : shown.LonDeg()));
                sp.m.SetValue(0);
                sp.s.SetValue(0);
                break;
        }
    }
}

void TfoCalc::cbFormatChange(TControlModel* sender) {
    loaded = false;
    try {
        acDMS.SetChecked(acDMS.Tag() == coordFormat);
        acDM.SetChecked(acDM.Tag() == coordFormat);
        acD.SetChecked(acD.Tag() == coordFormat);
        ConfigureCoordinateEdits();
        btOLat.SetCaption(wpOrigin->LatHemi());
        btOLon.SetCaption(wpOrigin->LonHemi());
        btDLat.SetCaption(wpDest->LatHemi());
        btDLon.SetCaption(wpDest->LonHemi());
    } catch (const std::exception&) {
        // Whatever happened, the edits are live again and the recompute runs.
    }
    loaded = true;
    ChgValues(sender);
}

void TfoCalc::acF1Click(TControlModel* sender) {
    if (sender != nullptr) coordFormat = sender->Tag();
    cbFormatChange(sender);
}

void TfoCalc::btFormatClick(TControlModel* sender) {
    coordFormat = coordFormat >= 2 ? 0 : coordFormat + 1;
    cbFormatChange(sender);
}

// ---- Declination options ----

void TfoCalc::acNo_DeklExecute(TControlModel* sender) {
    if (sender == nullptr) return;
    const int tag = sender->Tag();
    if (tag != 10 && tag != 11 && tag != 12) return;
    deklModel = tag;
    acD0Click(nullptr);
    ApplyMagVarSettings();
}

void TfoCalc::acIGRF12Execute(TControlModel* sender) {
    if (sender == nullptr) return;
    const int tag = sender->Tag();
    if (tag < 12 || tag > 14) return;
    igrfGeneration = static_cast<std::uint8_t>(tag);
    ApplyMagVarSettings();
}

void TfoCalc::SetTrueBearingState() {
    for (TControlModel* b : {&btGEORes, &btGEO}) {
        b->SetCaption("GEO");
        b->SetTag(0);
        b->SetEnabled(false);
    }
    lbBrg.SetCaption("Azimuth =");
    nTrack.SetHint(kTrackTrueHint);
    dFAZ.SetHint(kAzimuthOrigDest);
    dBAZ.SetHint(kAzimuthDestOrig);
    g3.SetColor(kParentColor);
    gbDirect.SetColor(kParentColor);
}

void TfoCalc::acD0Click(TControlModel* sender) {
    if (sender != nullptr) magVarDate = sender->Tag();
    if (HasModel()) {
        if (deklModel == 11) {
            // With IGRF the date never lies after 1 January of the generation's last year L.
            int lastYear = 0, lastOption = 0;
            switch (igrfGeneration) {
                case 12:
                    lastYear = 2020, lastOption = 3;
                    break;
                case 13:
                    lastYear = 2025, lastOption = 4;
                    break;
                case 14:
                    lastYear = 2030, lastOption = 5;
                    break;
                default:
                    break;
            }
            if (lastOption != 0) {
                const double todayYear = DateToDecimalYear(desktop_.Today());
                if (magVarDate > lastOption || magVarYear > lastYear ||
                    ((magVarDate == 1 || magVarDate == 2) && todayYear > lastYear))
                    magVarDate = lastOption;
            }
        }
        btGEORes.SetEnabled(true);
        btGEO.SetEnabled(dctFMOrigin);
    } else {
        SetTrueBearingState();
    }
    ApplyMagVarSettings();
}

void TfoCalc::ApplyMagVarSettings() {
    TControlModel* generations[] = {&acIGRF12, &acIGRF13, &acIGRF14};
    TControlModel* dates[] = {&acD1, &acD2, &acD3, &acD4, &acD5};
    for (TControlModel* g : generations) {
        g->SetChecked(false);
        g->SetEnabled(false);
    }
    for (TControlModel* d : dates) d->SetChecked(false);
    pnModel.SetCaption("");
    acNo_Dekl.SetChecked(false);
    acUseIGRF.SetChecked(false);
    acUseWMM.SetChecked(false);

    switch (deklModel) {
        case 10:
            acNo_Dekl.SetChecked(true);
            break;
        case 11:
            acUseIGRF.SetChecked(true);
            pnModel.SetCaption(FormatText("IGRF-%d", {static_cast<int>(igrfGeneration)}));
            for (TControlModel* g : generations) {
                g->SetEnabled(true);
                g->SetChecked(g->Tag() == igrfGeneration);
            }
            break;
        case 12:
            acUseWMM.SetChecked(true);
            pnModel.SetCaption("WMM");
            break;
        default:
            break;
    }

    pnDate.SetCaption("");
    if (HasModel()) {
        for (TControlModel* d : dates) {
            d->SetEnabled(true);
            d->SetChecked(d->Tag() == magVarDate);
        }
        if (deklModel == 11) {
            if (igrfGeneration == 12 && magVarYear > 2020) magVarDate = 3;
            if (igrfGeneration == 13 && magVarYear > 2025) magVarDate = 4;
            if (igrfGeneration == 14 && magVarYear > 2030) magVarDate = 5;
        }
        int day = 0, month = 0, year = 0;
        switch (magVarDate) {
            case 1:
                DecodeDate(desktop_.Today(), year, month, day);
                magVarYear = DecimalYear(day, month, year);
                break;
            case 2:
                DecodeDate(desktop_.Today(), year, month, day);
                magVarYear = DecimalYear(1, 1, year);
                break;
            case 3:
                magVarYear = 2020.0;
                break;
            case 4:
                magVarYear = 2025.0;
                break;
            case 5:
                magVarYear = 2030.0;
                break;
            case 10:
                magVarYear = specialDate;
                break;
            default:
                break;
        }
        if (magVarYear > 0) pnDate.SetCaption(FormatText("%0.1f", {magVarYear}));
        if (deklModel == 12) pnModel.SetCaption(WMM_ModelName(magVarYear));
    } else {
        for (TControlModel* d : dates) d->SetEnabled(false);
    }
    ChgValues(nullptr);
}

void TfoCalc::tbIGRFPopup(TControlModel* sender) {
    (void)sender;
    ApplyMagVarSettings();
}

void TfoCalc::btGEOResClick(TControlModel* sender) {
    if (btGEORes.Caption() != "GEO") {
        btGEORes.SetCaption("GEO");
        btGEORes.SetTag(0);
        dFAZ.SetHint(kAzimuthOrigDest);
        dBAZ.SetHint(kAzimuthDestOrig);
        g3.SetColor(kParentColor);
    } else {
        btGEORes.SetCaption("MAG");
        btGEORes.SetTag(1);
        dFAZ.SetHint("Mag bearing from Origin to Destination");
        dBAZ.SetHint("Mag bearing from Destination to Origin");
        g3.SetColor(kMagneticGreen);
    }
    ChgValues(sender);
}

void TfoCalc::btGEOClick(TControlModel* sender) {
    if (FoldName(btGEO.Caption()) == "geo") {
        btGEO.SetCaption("MAG");
        btGEO.SetTag(1);
        nTrack.SetHint("Mag bearing in degrees");
        lbBrg.SetCaption("Mag brg =");
        gbDirect.SetColor(kMagneticGreen);
    } else {
        btGEO.SetCaption("GEO");
        btGEO.SetTag(0);
        nTrack.SetHint(kTrackTrueHint);
        lbBrg.SetCaption("Azimuth =");
        gbDirect.SetColor(kParentColor);
    }
    ChgValues(sender);  // the number in nTrack is not converted
}

void TfoCalc::pnHintDblClick(TControlModel* sender) { (void)sender; }

// ---- Settings ----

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

    btSI.SetTag(ValidUnit(reg.ReadInteger(kSectionResult, "Format", 0)));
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
    btDNM.SetTag(ValidUnit(reg.ReadInteger(kSectionDirect, "Format", 0)));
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

void TfoCalc::cbOnTopClick(TControlModel* sender) {
    (void)sender;
    acOnTop.SetChecked(!acOnTop.Checked());
    desktop_.SetStayOnTop(acOnTop.Checked());
}

void TfoCalc::acExitExecute(TControlModel* sender) {
    (void)sender;
    desktop_.CloseMainWindow();
}

// ---- Clipboard report ----

std::string TfoCalc::Angle(double x) const { return ResultText("000.000", NormAz(x, 0)); }

void TfoCalc::AddPositionPair(std::vector<std::string>& lines, const TWPRec& position) const {
    lines.push_back(FormatText("%-13s%s", {lbLat.Caption(), position.LatText(FormatCode(coordFormat))}));
    lines.push_back(FormatText("%-13s%s", {lbLon.Caption(), position.LonText(FormatCode(coordFormat))}));
}

void TfoCalc::AddDeclinationLines(std::vector<std::string>& lines) const {
    if (magVarDate <= 0) return;
    if (deklModel == 11)
        lines.push_back(
            FormatText("Declination: %0.1f IGRF-%d", {magVarYear, static_cast<int>(igrfGeneration)}));
    if (deklModel == 12)
        lines.push_back(FormatText("Declination: %0.1f %s", {magVarYear, WMM_ModelName(magVarYear)}));
    if (magVarAltKm > 0) lines.push_back(FormatText("Altitude:      %0.3f km MSL", {magVarAltKm}));
}

// A variation that could not be computed leaves MagVar at 0 and its label showing "???" (or
// nothing); the report then leaves the text empty rather than print that 0 as a declination.
std::string TfoCalc::ComputedVariationText(const TWPRec& position, const TControlModel& label) const {
    std::string text = position.MagVarText(magVarDes);
    return label.Caption() == text ? text : std::string();
}

std::vector<std::string> TfoCalc::BuildReport(int tag) {
    std::vector<std::string> lines;
    const bool magneticOn = magVarDate > 0 && HasModel();
    if (tag == 1) {
        lines.push_back("BEARING AND DISTANCE BETWEEN");
        AddDeclinationLines(lines);
        lines.push_back("Origin");
        AddPositionPair(lines, *wpOrigin);
        lines.push_back("Destination");
        AddPositionPair(lines, *wpDest);
        if (magneticOn) {
            // Destination first, then Origin; the bearings below take Origin first.
            lines.push_back("Mag Decl:    " + ComputedVariationText(*wpDest, lbMVDest));
            lines.push_back("Mag Decl:    " + ComputedVariationText(*wpOrigin, lbMVOrig));
        }
        lines.push_back("Azimuth (GEO)");
        lines.push_back("Forward:     " + Angle(fwdAz));
        lines.push_back("Back:        " + Angle(backAz));
        if (magneticOn) {
            lines.push_back("Bearing (MAG)");
            lines.push_back("Forward:     " + Angle(fwdAz - wpOrigin->MagVar));
            lines.push_back("Back:        " + Angle(backAz - wpDest->MagVar));
        }
        lines.push_back("Distance:    " + eDIST.Text() + " " + btSI.Caption());
        lines.push_back("Other units");
        lines.push_back("NM:          " + ResultText("#,##0.00000", MToNM(distM)));
        const char* metricPicture = distM > 100000 ? "#,##0.00" : "#,##0.00000";
        lines.push_back("Metres:      " + ResultText(metricPicture, distM));
        lines.push_back("ft:          " + ResultText(metricPicture, MToFt(distM)));
        lines.push_back("mi:          " + ResultText("#,##0.00000", MToMi(distM)));
    } else if (dctFMOrigin) {
        lines.push_back("DIRECT FROM ORIGIN");
        if (btGEO.Tag() > 0) AddDeclinationLines(lines);
        lines.push_back("Origin");
        AddPositionPair(lines, *wpOrigin);
        lines.push_back("Parameters");
        if (btGEO.Tag() == 0) {
            lines.push_back("Azimuth:     " + nTrack.Text());
        } else {
            lines.push_back("Mag bearing: " + nTrack.Text());
            lines.push_back("Azimuth:     " + Angle(nTrack.Value() + wpOrigin->MagVar));
        }
        lines.push_back("Distance:    " + nDistDirect.Text() + " " + btDNM.Caption());
        lines.push_back("Calculated position");
        AddPositionPair(lines, *wpCalc);
    } else {
        lines.push_back("POINT BETWEEN ORIGIN AND DESTINATION");
        lines.push_back("Origin");
        AddPositionPair(lines, *wpOrigin);
        lines.push_back("Destination");
        AddPositionPair(lines, *wpDest);
        lines.push_back("Parameters");
        lines.push_back("Azimuth:     " + nTrack.Text());
        lines.push_back("Distance:    " + nDistDirect.Text() + " " + btDNM.Caption());
        lines.push_back("Calculated position");
        AddPositionPair(lines, *wpCalc);
        if (!ePXLat.Hint().empty()) lines.push_back(FormatText("- %s", {ePXLat.Hint()}));
    }
    lines.push_back(kReportRule);
    return lines;
}

void TfoCalc::btCopyResClick(TControlModel* sender) {
    if (dFAZ.Text().empty()) ChgValues(sender);
    const int tag = sender != nullptr ? sender->Tag() : 0;
    std::string text;
    for (const std::string& line : BuildReport(tag)) text += line + "\r\n";
    desktop_.SetClipboardText(text);
}

// ---- Map links ----

std::string TfoCalc::MapAddress(int tag) const {
    const TWPRec* position = nullptr;
    const TWPRec* other = nullptr;  // fills the second route entry of a Bing template
    const char* name = nullptr;
    const char* otherName = nullptr;
    std::string address;
    switch (tag) {
        case 0:
            address = googleLink, position = wpOrigin.get();
            break;
        case 1:
            address = googleLink, position = wpDest.get();
            break;
        case 2:
            address = googleLink, position = wpCalc.get();
            break;
        case 10:
            address = bingLink, position = wpOrigin.get(), name = "Orig", other = wpDest.get(),
            otherName = "Dest";
            break;
        case 11:
            address = bingLink, position = wpDest.get(), name = "Dest", other = wpOrigin.get(),
            otherName = "Orig";
            break;
        case 12:
            address = bingLink, position = wpCalc.get(), name = "Calc", other = wpDest.get(),
            otherName = "Dest";
            break;
        case 20:
            address = osmLink, position = wpOrigin.get();
            break;
        case 21:
            address = osmLink, position = wpDest.get();
            break;
        case 22:
            address = osmLink, position = wpCalc.get();
            break;
        default:
            return std::string();
    }
    if (position == nullptr) return std::string();
    address = ReplaceAllNoCase(address, "<lat>", position->LatText(3));
    address = ReplaceAllNoCase(address, "<long>", position->LonText(3));
    if (name != nullptr) {
        address = ReplaceAllNoCase(address, "<name>", name);
        // The default template routes between two real positions.
        if (other != nullptr) {
            address = ReplaceAllNoCase(address, "<lat2>", other->LatText(3));
            address = ReplaceAllNoCase(address, "<long2>", other->LonText(3));
            address = ReplaceAllNoCase(address, "<name2>", otherName);
        }
    }
    return address;
}

void TfoCalc::acGMShowOrigExecute(TControlModel* sender) {
    if (sender == nullptr) return;
    const std::string address = MapAddress(sender->Tag());
    if (address.empty() || !IsWebAddress(address)) return;
    try {
        desktop_.OpenUrl(address);
    } catch (...) {
        // The desktop's answer is not examined and its errors are not reported.
    }
}

}  // namespace zentrovia
