// TfoCalc's declination options: the model, the IGRF generation, the date option, and the
// bearing buttons that switch between true azimuths and magnetic bearings; beside them the window
// commands Stay On Top, Exit and About.
#include "calc/DeclinationDate.h"
#include "geodesy/NumFormat.h"
#include "magnetic/uIGRF.h"
#include "magnetic/uWMM.h"
#include "version/AboutText.h"
#include "window/Tstinv.h"
#include "window/TstinvTexts.h"

namespace zentrovia {

// Only tags 10, 11 and 12 are acted on, which are the tags the design gives the Not used, IGRF and
// WMM actions; a call from any other control returns before anything changes.
void TfoCalc::acNo_DeklExecute(TControlModel* sender) {
    if (sender == nullptr) return;
    const int tag = sender->Tag();
    if (tag != 10 && tag != 11 && tag != 12) return;
    // The date option is kept from before the switch so that SayDateFitted can tell afterwards
    // whether the new model moved it.
    const std::int32_t chosenDate = magVarDate;
    deklModel = tag;
    // A null sender keeps magVarDate as it is and only refits it to the new model; it also either
    // enables the GEO buttons or returns them to true azimuths when no model is in force.
    acD0Click(nullptr);
    ApplyMagVarSettings();
    SayDateFitted(chosenDate);
}

// Accepts tags 12 to 14 only, and each tag is the generation number itself: acIGRF13 has tag 13
// and sets igrfGeneration to 13.
void TfoCalc::acIGRF12Execute(TControlModel* sender) {
    if (sender == nullptr) return;
    const int tag = sender->Tag();
    if (tag < 12 || tag > 14) return;
    const std::int32_t chosenDate = magVarDate;
    igrfGeneration = static_cast<std::uint8_t>(tag);
    // No acD0Click here, so any change to the date option comes only from the resolved date that
    // ApplyMagVarSettings writes back to magVarDate.
    ApplyMagVarSettings();
    SayDateFitted(chosenDate);
}

void TfoCalc::SayDateFitted(std::int32_t chosenDate) {
    // Speaks only under IGRF and only if the option really moved. If IgrfLastYear(12) returns 2020
    // and 1 January 2025 was chosen, the hint reads "IGRF-12 ends at 2020.0: the date is now 1
    // January 2020".
    if (DeclinationModelFromCode(deklModel) != DeclinationModel::Igrf || magVarDate == chosenDate) return;
    const int lastYear = IgrfLastYear(igrfGeneration);
    // A zero last year means no end is known for the generation. The hint is given only when the
    // option was fitted onto that generation's last date option, not when it moved for any other
    // reason.
    if (lastYear == 0 || magVarDate != IgrfLastDateOption(igrfGeneration)) return;
    HoldHint(FormatText("IGRF-%d ends at %d.0: the date is now 1 January %d",
                        {static_cast<int>(igrfGeneration), lastYear, lastYear}));
}

// Used when no model is in force: both bearing buttons go back to GEO with tag 0 and are disabled,
// so no magnetic bearing can be chosen without a declination.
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
    NameBearings();
}

// The names depend only on the tags, with tag 1 meaning MAG as set by the click handlers. It
// therefore has to run after every change of those tags.
void TfoCalc::NameBearings() {
    const bool resultsMagnetic = btGEORes.Tag() == 1;
    dFAZ.SetAccessibleName(resultsMagnetic ? "Forward bearing, magnetic" : "Forward azimuth");
    dBAZ.SetAccessibleName(resultsMagnetic ? "Back bearing, magnetic" : "Back azimuth");
    nTrack.SetAccessibleName(btGEO.Tag() == 1 ? "Bearing from Origin, magnetic" : "Azimuth from Origin");
}

void TfoCalc::acD0Click(TControlModel* sender) {
    // The date actions carry tags 1 to 5, and the tag becomes the date option. A null sender keeps
    // the current option.
    if (sender != nullptr) magVarDate = sender->Tag();
    const std::int32_t chosenDate = magVarDate;
    if (HasModel()) {
        // With IGRF the date never lies after 1 January of the generation's last year.
        magVarDate = FitDateOption(DeclinationModelFromCode(deklModel), igrfGeneration, magVarDate,
                                   magVarYear, desktop_.Today());
        btGEORes.SetEnabled(true);
        // The magnetic input bearing is offered only in Direct from Origin mode. Between the two
        // ends, nTrack only shows the computed azimuth.
        btGEO.SetEnabled(dctFMOrigin);
    } else {
        SetTrueBearingState();
    }
    ApplyMagVarSettings();
    if (sender != nullptr) SayDateFitted(chosenDate);  // the start fits a stored option silently
}

void TfoCalc::ApplyMagVarSettings() {
    // Each action is first unchecked, and the generation actions are also disabled; afterwards the
    // switch checks and enables only what the current model uses.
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
        // Codes 10, 11 and 12 match the model actions' tags. Any other code falls to default, and
        // no model action is then checked.
        case 0:  // none chosen yet: none is in force, which is what "Not used" says
        case 10:
            acNo_Dekl.SetChecked(true);
            break;
        case 11:
            acUseIGRF.SetChecked(true);
            pnModel.SetCaption(FormatText("IGRF-%d", {static_cast<int>(igrfGeneration)}));
            for (TControlModel* g : generations) {
                g->SetEnabled(true);
                // The check follows the tag, so only the action whose tag equals igrfGeneration
                // ends up checked.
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
        const DeclinationDate date =
            ResolveDeclinationDate(DeclinationModelFromCode(deklModel), igrfGeneration, magVarDate,
                                   magVarYear, specialDate, desktop_.Today());
        // The resolved option and decimal year are written back, so the stored date always matches
        // the one the model actually uses.
        magVarDate = date.option;
        magVarYear = date.decYear;
        // The year is shown with one decimal, for example 2025.0. A year of zero or less leaves
        // the caption empty.
        if (magVarYear > 0) pnDate.SetCaption(FormatText("%0.1f", {magVarYear}));
        // Under WMM, the model caption is taken from the resolved year rather than left as the
        // plain "WMM" set above.
        if (deklModel == 12) pnModel.SetCaption(WMM_ModelName(magVarYear));
    } else {
        for (TControlModel* d : dates) d->SetEnabled(false);
    }
    // Every path ends in a recompute, so the variations and bearings shown always follow the
    // settings just applied.
    ChgValues(nullptr);
}

void TfoCalc::tbIGRFPopup(TControlModel* sender) {
    (void)sender;
    // Opening the declination menu refreshes its checks and enabled states before they are shown.
    ApplyMagVarSettings();
}

void TfoCalc::btGEOResClick(TControlModel* sender) {
    // The caption is the state: anything other than "GEO" switches back to true azimuths. The tag
    // mirrors the caption for NameBearings.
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
    NameBearings();
    ChgValues(sender);
}

void TfoCalc::btGEOClick(TControlModel* sender) {
    // The caption is compared after FoldName, so this branch does not depend on how the caption is
    // written.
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
    NameBearings();
    ChgValues(sender);  // the number in nTrack is not converted
}

void TfoCalc::pnHintDblClick(TControlModel* sender) { (void)sender; }

void TfoCalc::cbOnTopClick(TControlModel* sender) {
    (void)sender;
    // acOnTop has AutoCheck off, so its check is flipped here by hand, and the window follows the
    // new check.
    acOnTop.SetChecked(!acOnTop.Checked());
    desktop_.SetStayOnTop(acOnTop.Checked());
}

void TfoCalc::acAboutExecute(TControlModel* /*sender*/) { desktop_.ShowLongText(AboutTitle(), AboutText()); }

void TfoCalc::acExitExecute(TControlModel* sender) {
    (void)sender;
    desktop_.CloseMainWindow();
}

}  // namespace zentrovia
