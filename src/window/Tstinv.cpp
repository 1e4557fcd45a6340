// TfoCalc: window state, start-up and shutdown, the recompute and every handler.
#include "window/Tstinv.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "calc/Report.h"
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

std::uint8_t FormatCode(std::int32_t coordFormat) { return static_cast<std::uint8_t>(coordFormat); }

GeoPoint PointOf(const TWPRec& r) { return {r.LatDeg(), r.LonDeg()}; }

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
    saveFailure_.clear();
    try {
        FormDestroy(&foCalc);
    } catch (const std::exception& e) {
        saveFailure_ = e.what();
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
    // The hint may show the locator of the position about to change (the user types into the
    // group under the pointer): it follows the new position below.
    const bool hintShowsLocator = hoverGroup_ != nullptr && pnHint.Caption() == " " + WithLocator(longHint_);
    ReadPositions();
    const InverseResult r =
        SolveInverse({PointOf(*wpOrigin), PointOf(*wpDest), CurrentDeclination(), CurrentLinePath()});
    ShowVariation(lbMVOrig, *wpOrigin, r.originVariation, r.originCaution);
    ShowVariation(lbMVDest, *wpDest, r.destinationVariation, r.destinationCaution);
    if (!r.fwdAzDeg || !r.distM) {
        if (r.fwdAzDeg.failure == Failure::IdenticalPositions) desktop_.Beep();
        fwdAz = 0;
        backAz = 0;
        distM = 0;
        eDIST.SetText("");  // the azimuth texts keep showing the previous result
    } else {
        fwdAz = *r.fwdAzDeg;
        backAz = *r.backAzDeg;
        distM = *r.distM;
        if (HasModel() && btGEORes.Tag() == 1) {
            // A bearing whose starting point has no variation stays empty: never the true azimuth.
            dFAZ.SetText(r.fwdMagDeg ? ResultText("000.000", *r.fwdMagDeg) : std::string());
            dBAZ.SetText(r.backMagDeg ? ResultText("000.000", *r.backMagDeg) : std::string());
        } else {
            dFAZ.SetText(ResultText("000.000", NormAz(0, fwdAz)));
            dBAZ.SetText(ResultText("000.000", NormAz(0, backAz)));
        }
        ShowDistance();
    }
    if (hintShowsLocator) pnHint.SetCaption(" " + WithLocator(longHint_));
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
}

DeclinationChoice TfoCalc::CurrentDeclination() const {
    return {DeclinationModelFromCode(deklModel), igrfGeneration, magVarYear, magVarAltKm};
}

void TfoCalc::ShowVariation(TControlModel& label, TWPRec& position, const Outcome<double>& variation,
                            const CompassCaution& caution) {
    // The record keeps 0 for a variation that could not be computed; what is shown and reported
    // comes from the outcome, which says it failed.
    position.MagVar = variation ? *variation : 0.0;
    // Near a magnetic pole the variation carries its zone as its hint, which the status bar shows
    // when the pointer rests on it; elsewhere the label has no hint, as before.
    label.SetHint(HasModel() ? CautionText(caution) : std::string());
    if (!HasModel()) {
        label.SetCaption("");
        return;
    }
    label.SetCaption(variation ? position.MagVarText(magVarDes) : "???");
    label.SetLeft(kVariationLabelRight - label.Width());  // keep the right edge in place
}

void TfoCalc::ShowDistance() {
    const LengthUnit unit = LengthUnitOfCode(btSI.Tag());
    btSI.SetCaption(DistanceUnit(unit).label);
    eDIST.SetText(DistanceText(distM, unit));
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
    if (hintHeld_) return;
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

    const TDistanceUnit& unit = DistanceUnit(LengthUnitOfCode(btDNM.Tag()));
    btDNM.SetCaption(unit.label);
    nDistDirect.SetHint(std::string("Distance ") + unit.description);
    nDistDirect.SetDecimals(unit.entryDecimals);  // re-shows the number: it is then read as shown
    // Between the two ends nTrack shows the forward azimuth, also at distance 0 (the report reads
    // it); the azimuth used is the line's own, not the value shown.
    if (!dctFMOrigin) nTrack.SetValue(fwdAz);

    Outcome<GeoPoint> position;
    BetweenRemark remark = BetweenRemark::None;
    if (dctFMOrigin) {
        position = SolveDirect(DirectJobOfControls()).position;
    } else {
        const BetweenResult r = SolveBetween(BetweenJobOfControls());
        position = r.position;
        remark = r.remark;
    }
    if (!position) {
        wpCalc->Clear();  // a solution that failed is no position: the fields stay empty
        // Empty fields alone would not tell that the rhumb line, not the entry, is at fault.
        if (position.failure == Failure::RhumbThroughPole) HoldHint(FailureText(position.failure));
        return;
    }
    if (nDistDirect.Value() == 0) {
        wpCalc->Assign(*wpOrigin);  // the Origin itself, with its variation
    } else {
        wpCalc->SetDeg(position->latDeg, position->lonDeg);
    }
    ePXLat.SetText(wpCalc->LatText(FormatCode(coordFormat)));
    ePXLon.SetText(wpCalc->LonText(FormatCode(coordFormat)));
    if (remark != BetweenRemark::None) {
        ePXLat.SetHint(BetweenRemarkText(remark));
        ePXLon.SetHint(ePXLat.Hint());
    }
}

DirectJob TfoCalc::DirectJobOfControls() const {
    DirectJob job;
    job.origin = PointOf(*wpOrigin);
    job.azDeg = nTrack.Value();
    job.azMagnetic = btGEO.Tag() != 0;
    job.distM = DistanceToM(nDistDirect.Value(), LengthUnitOfCode(btDNM.Tag()));
    job.declination = CurrentDeclination();
    job.path = CurrentLinePath();
    return job;
}

BetweenJob TfoCalc::BetweenJobOfControls() const {
    return {PointOf(*wpOrigin), PointOf(*wpDest),
            DistanceToM(nDistDirect.Value(), LengthUnitOfCode(btDNM.Tag())), CurrentLinePath()};
}

LinePath TfoCalc::CurrentLinePath() const {
    return acRhumbLine.Checked() ? LinePath::Rhumb : LinePath::Geodesic;
}

void TfoCalc::ShowLinePath() {
    // The access key stays B either way.
    g3.SetCaption(acRhumbLine.Checked() ? "Rhum&b line" : "&Bearing / Distance");
}

void TfoCalc::acRhumbLineExecute(TControlModel* sender) {
    ShowLinePath();
    ChgValues(sender);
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

// ---- Clipboard report ----

ReportStyle TfoCalc::CurrentReportStyle() const {
    return {CoordFormatOfCode(coordFormat), magVarDes, magVarDate > 0, CurrentDeclination()};
}

std::vector<std::string> TfoCalc::BuildReport(int tag) {
    const ReportStyle style = CurrentReportStyle();
    if (tag == 1) {
        const InverseJob job{PointOf(*wpOrigin), PointOf(*wpDest), style.declination, CurrentLinePath()};
        return InverseReport(job, SolveInverse(job), LengthUnitOfCode(btSI.Tag()), style);
    }
    const EntryTexts entries{nTrack.Text(), nDistDirect.Text(), btDNM.Caption()};
    if (dctFMOrigin) {
        const DirectJob job = DirectJobOfControls();
        return DirectReport(job, SolveDirect(job), entries, style);
    }
    const BetweenJob job = BetweenJobOfControls();
    return BetweenReport(job, SolveBetween(job), entries, style);
}

void TfoCalc::btCopyResClick(TControlModel* sender) {
    if (dFAZ.Text().empty()) ChgValues(sender);
    const int tag = sender != nullptr ? sender->Tag() : 0;
    desktop_.SetClipboardText(JoinReport(BuildReport(tag), "\r\n"));
    // A copy shows nothing else: say it happened.
    HoldHint("Report copied");
}

}  // namespace zentrovia
