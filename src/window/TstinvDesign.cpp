// TfoCalc's design: every control's caption, hint, place, colour and start value, and the wiring
// of events to handlers. Kept apart so Tstinv.cpp shows only behaviour.
#include <iterator>

#include "window/Tstinv.h"
#include "window/TstinvTexts.h"

namespace zentrovia {

namespace {

constexpr TColor kNavy = 0x000080;
constexpr TColor kMaroon = 0x800000;
constexpr TColor kTeal = 0x008080;

const char* const kBearingHint = "Bearing as TRUE (=GEO) or magnetic";
const char* const kUnitsHint = "Distance units (NM, km, m, ft or mi)";
const char* const kCopyHint = "Copy calculations to Clipboard";

}  // namespace

// Runs in a fixed order: collect every designed control into all_, add the copy items, give each
// control the shared list, set captions, limits and start values, then accessible names, the
// action table and finally the event handlers.
void TfoCalc::BuildDesign() {
    all_ = {&foCalc,         &pnTop,          &Panel1,         &pnBot,
            &pnStatus,       &tbMain,         &btFormat,       &g1,
            &lbLat,          &lbLon,          &lbMVOrig,       &OLatD,
            &OLatM,          &OLatS,          &OLonD,          &OLonM,
            &OLonS,          &btOLat,         &btOLon,         &g2,
            &Label1,         &Label2,         &lbMVDest,       &DLatD,
            &DLatM,          &DLatS,          &DLonD,          &DLonM,
            &DLonS,          &btDLat,         &btDLon,         &g3,
            &Label5,         &Label6,         &Label10,        &dFAZ,
            &dBAZ,           &eDIST,          &btGEORes,       &btSI,
            &btCopyRes,      &gbDirect,       &lbBrg,          &Label3,
            &nTrack,         &nDistDirect,    &btGEO,          &btDNM,
            &btCopyPsn,      &ePXLat,         &ePXLon,         &pnModel,
            &pnDate,         &pnHint,         &acExit,         &acOnTop,
            &acAbout,        &acDMS,          &acDM,           &acD,
            &acGMShowOrig,   &acGMShowDest,   &acGMShowCalc,   &acBingShowOrig,
            &acBingShowDest, &acBingShowCalc, &acOSMShowOrig,  &acOSMShowDest,
            &acOSMShowCalc,  &acPasteOrig,    &acPasteDest,    &acNo_Dekl,
            &acUseIGRF,      &acUseWMM,       &acIGRF12,       &acIGRF13,
            &acIGRF14,       &acNewDirect,    &acNewBetween,   &acRhumbLine,
            &acShortcuts,    &acD1,           &acD2,           &acD3,
            &acD4,           &acD5,           &TBSubmenuItem3, &tbFormat,
            &tbIGRF,         &puOrigin,       &puDest,         &puCalc,
            &tbCopyAs,       &acField};
    // Must come before the Siblings loop and the OnRefused loop, because both walk all_. Controls
    // added to all_ after this line would get neither.
    BuildCopyAsItems();
    // Siblings points at all_ itself rather than at a copy, so each control sees the full list,
    // including the copy items.
    for (TControlModel* c : all_) c->Siblings = &all_;

    foCalc.SetCaption("Zentrovia with IGRF");
    foCalc.SetLeft(416);
    foCalc.SetTop(112);
    pnTop.SetColor(kTeal);
    btFormat.SetCaption("DMS.s");
    btFormat.SetHint("Format for co-ordinates");

    // Position groups: the design shows the default positions in DMS.
    struct PositionGroup {
        TControlModel& group;
        const char* caption;
        TControlModel &latLabel, &lonLabel, &variation;
        TSpinEditModel &latD, &latM, &latS, &lonD, &lonM, &lonS;
        TControlModel &latButton, &lonButton;
        int latTag;
        double latDeg, latMin, latSec, lonDeg, lonMin, lonSec;
        int variationLeft, variationWidth, latDegreesMaxLength;
    };
    // The Origin row reads latTag 10, latitude 60 20 16.1396, longitude 24 57 13.4278, variation
    // label at left 147 with width 42, and latitude degrees length 3. The Destination row uses
    // latTag 20.
    PositionGroup groups[] = {
        {g1,     "&Origin", lbLat, lbLon, lbMVOrig, OLatD, OLatM, OLatS,   OLonD, OLonM, OLonS, btOLat,
         btOLon, 10,        60,    20,    16.1396,  24,    57,    13.4278, 147,   42,    3},
        {g2,    "&Destination", Label1, Label2, lbMVDest, DLatD, DLatM, DLatS,   DLonD,
         DLonM, DLonS,          btDLat, btDLon, 20,       60,    51,    47.8344, 25,
         7,     37.5467,        148,    44,     3},
    };
    for (PositionGroup& p : groups) {
        p.group.SetCaption(p.caption);
        p.latLabel.SetCaption("Latitude:");
        p.latLabel.SetColor(kNavy);
        p.lonLabel.SetCaption("Longitude:");
        p.lonLabel.SetColor(kNavy);
        p.variation.SetColor(kMaroon);
        p.variation.SetAlignment(TAlignment::Right);
        p.variation.SetHint("Magnetic variation");
        p.variation.SetLeft(p.variationLeft);
        p.variation.SetWidth(p.variationWidth);
        p.variation.AutoSize = true;
        // The lambda captures this and calls desktop_ each time it measures, so the variation
        // label sizes itself by the window's current text metrics.
        p.variation.MeasureText = [this](const std::string& s) { return desktop_.TextWidth(s); };
        struct Edit {
            TSpinEditModel& edit;
            const char* hint;
            int decimals;
            double max, value;
            int maxLength, width;
            bool right;
        };
        // Lengths fit the largest value in each field: 2 characters for "59", 7 for "59.9999" with
        // its 4 decimals. Every field here starts in degrees-minutes-seconds form.
        const Edit edits[] = {
            {p.latD, "Degrees (0 - 89)", 0, 89, p.latDeg, p.latDegreesMaxLength, 49, true},
            {p.latM, "Minutes (0 - 59)", 0, 59, p.latMin, 2, 44, true},
            {p.latS, "Seconds (0 - 59.9999)", 4, 59.9999, p.latSec, 7, 73, false},
            {p.lonD, "Degrees (0 - 179)", 0, 179, p.lonDeg, 4, 49, true},
            {p.lonM, "Minutes (0 - 59)", 0, 59, p.lonMin, 2, 44, true},
            {p.lonS, "Seconds (0 - 59.9999)", 4, 59.9999, p.lonSec, 7, 73, false},
        };
        for (const Edit& e : edits) {
            e.edit.SetHint(e.hint);
            e.edit.SetDecimals(e.decimals);
            // Every edit holds a magnitude from 0 upward. North or south and east or west are held
            // by the hemisphere buttons set below.
            e.edit.SetMinValue(0);
            e.edit.SetMaxValue(e.max);
            e.edit.SetMaxLength(e.maxLength);
            e.edit.SetWidth(e.width);
            if (e.right) e.edit.SetAlignment(TAlignment::Right);
            e.edit.SetValue(e.value);
            // Every change in any of the twelve edits recomputes through ChgValues, with the edit
            // passed as the sender.
            e.edit.OnChange = [this](TControlModel* s) { ChgValues(s); };
        }
        // Only the degrees edits take a typed sign. The edit and the sign are handed to
        // PositionSignTyped.
        for (TSpinEditModel* degrees : {&p.latD, &p.lonD})
            degrees->OnSignTyped = [this](TSpinEditModel& e, int sign) { PositionSignTyped(e, sign); };
        p.latButton.SetCaption("N");
        p.latButton.SetHint("Latitude (N or S)");
        // Tags 10 and 11 mark the Origin latitude and longitude buttons, 20 and 21 the Destination
        // ones. btOLatClick serves all four buttons and can only tell them apart by these tags.
        p.latButton.SetTag(p.latTag);
        p.latButton.SetColor(kNavy);
        p.lonButton.SetCaption("E");
        p.lonButton.SetHint("Longitude (E or W)");
        p.lonButton.SetTag(p.latTag + 1);
        p.lonButton.SetColor(kNavy);
        p.latButton.OnClick = [this](TControlModel* s) { btOLatClick(s); };
        p.lonButton.OnClick = [this](TControlModel* s) { btOLatClick(s); };
    }

    // Names for screen readers: a spin box announced by its value alone ("spin button 60") does
    // not say which of the twelve it is.
    for (const PositionGroup& p : groups) {
        // The group is recognised by address, so only g1 is named Origin and any other group is
        // named Destination.
        const std::string group = &p.group == &g1 ? "Origin" : "Destination";
        const std::pair<TControlModel*, const char*> named[] = {
            {&p.latD, " latitude, degrees"},  {&p.latM, " latitude, minutes"},
            {&p.latS, " latitude, seconds"},  {&p.latButton, " latitude hemisphere"},
            {&p.lonD, " longitude, degrees"}, {&p.lonM, " longitude, minutes"},
            {&p.lonS, " longitude, seconds"}, {&p.lonButton, " longitude hemisphere"}};
        // Builds, for example, "Destination longitude, seconds" by joining the group name with the
        // suffix.
        for (const auto& [control, name] : named) control->AccessibleName = group + name;
        p.latButton.AccessibleNameAddsCaption = p.lonButton.AccessibleNameAddsCaption = true;
    }
    // Fixed names for controls whose caption or value alone would not say what they are.
    const std::pair<TControlModel*, const char*> named[] = {{&tbMain, "Menu bar"},
                                                            {&btFormat, "Coordinate format"},
                                                            {&pnTop, "Legal notice"},
                                                            {&btGEORes, "Bearings"},
                                                            {&eDIST, "Distance"},
                                                            {&btSI, "Distance unit"},
                                                            {&btCopyRes, "Copy bearing and distance"},
                                                            {&btGEO, "Azimuth bearing"},
                                                            {&nDistDirect, "Distance from Origin"},
                                                            {&btDNM, "Distance from Origin unit"},
                                                            {&ePXLat, "Calculated latitude"},
                                                            {&ePXLon, "Calculated longitude"},
                                                            {&btCopyPsn, "Copy calculated position"}};
    for (const auto& [control, name] : named) control->AccessibleName = name;
    // Runs after the fixed names so the bearing fields take names that match the current GEO or
    // MAG tags.
    NameBearings();
    // These six controls have short captions such as "GEO" or "NM", so each is set to add its
    // caption to its name.
    for (TControlModel* c : {&btFormat, &pnTop, &btGEORes, &btSI, &btGEO, &btDNM})
        c->AccessibleNameAddsCaption = true;

    // Bearing / Distance group.
    g3.SetCaption("&Bearing / Distance");
    Label5.SetCaption("Forward =");
    Label5.SetHint("Forward azimuth");
    Label5.ShowHint = true;
    Label6.SetCaption("Back =");
    Label6.SetHint("Back azimuth");
    Label6.ShowHint = true;
    Label10.SetCaption("Dist =");
    for (TControlModel* l : {&Label5, &Label6, &Label10, &lbBrg, &Label3}) l->SetColor(kNavy);
    dFAZ.SetHint(kAzimuthOrigDest);
    dBAZ.SetHint(kAzimuthDestOrig);
    eDIST.SetHint("Distance between Origin and Destination");
    btGEORes.SetCaption("GEO");
    btGEORes.SetHint(kBearingHint);
    // Stays disabled until a model is in force; acD0Click enables it only when HasModel is true.
    btGEORes.SetEnabled(false);
    btSI.SetCaption("NM");
    btSI.SetHint(kUnitsHint);
    btCopyRes.SetCaption("Copy");
    btCopyRes.SetHint(kCopyHint);
    // The tag separates the two Copy buttons that share btCopyResClick: 1 here for the results, 0
    // for the calculated position.
    btCopyRes.SetTag(1);

    // Calculated-position group.
    gbDirect.SetCaption("D&irect from Origin (Calc new PSN)");
    lbBrg.SetCaption("Azimuth =");
    lbBrg.SetAlignment(TAlignment::Right);
    Label3.SetCaption("Dist =");
    nTrack.SetHint(kTrackTrueHint);
    nTrack.SetDecimals(3);
    nTrack.SetMinValue(0);
    // The track accepts 0 to 359.999 in steps of a thousandth of a degree.
    nTrack.SetMaxValue(359.999);
    nTrack.SetMaxLength(8);
    nTrack.SetValue(0);
    btGEO.SetCaption("GEO");
    btGEO.SetHint(kBearingHint);
    nDistDirect.SetHint("Distance");
    nDistDirect.SetDecimals(5);
    // Unlike the position edits, this distance accepts negative values, down to -999999999.
    nDistDirect.SetMinValue(-999999999);
    nDistDirect.SetMaxValue(999999999);
    nDistDirect.SetMaxLength(14);
    nDistDirect.SetValue(0);
    btDNM.SetCaption("NM");
    btDNM.SetHint(kUnitsHint);
    ePXLat.SetHint("Target Latitude");
    ePXLon.SetHint("Target Longitude");
    // The recompute empties these hints or puts a remark there; what the fields are stays.
    ePXLat.AccessibleDescription = ePXLat.Hint();
    ePXLon.AccessibleDescription = ePXLon.Hint();
    btCopyPsn.SetCaption("Copy");
    btCopyPsn.SetHint(kCopyHint);
    btCopyPsn.SetTag(0);
    for (TControlModel* b : {&btSI, &btCopyRes, &btGEO, &btDNM, &btCopyPsn}) b->SetColor(kNavy);

    // Status bar.
    pnModel.SetHint("Magnetic Model");
    pnModel.SetColor(kMaroon);
    pnDate.SetHint("Mag var date");
    pnDate.SetColor(kMaroon);
    // The variations' hints are their compass zones, empty away from the poles.
    lbMVOrig.AccessibleDescription = "Magnetic variation at the Origin";
    lbMVDest.AccessibleDescription = "Magnetic variation at the Destination";
    // Marks the hint panel as the window's status message.
    pnHint.IsStatusMessage = true;

    // Actions and menu items. Every access key leads to one item in each menu that shows it: the
    // map items are in a View sub-menu per map and in a pop-up menu per position, so each has a
    // letter of its own in both; Alt+T opens Options, as Alt+P is the Point between group's.
    struct Command {
        TControlModel& action;
        int tag;
        const char* caption;
        const char* hint;
        const char* shortCut;
        int image;
        int group;
        bool autoCheck;
    };
    // Several handlers depend on these tags. Models are 10 to 12, generations 12 to 14, date
    // options 1 to 5 and formats 0 to 2. Map tags are ten times the map plus the position, so
    // acBingShowDest is 11. Group indices 1, 2 and 3 join the formats, the modes and the dates.
    const Command commands[] = {
        {acExit, 0, "&Exit", "Exit|Exit the Zentrovia application", "", 0, 0, false},
        {acOnTop, 0, "&Stay On Top", "Keep this form on top of all other forms", "", -1, 0, false},
        {acAbout, 0, "&About Zentrovia", "The version, the copyright and the licences", "", -1, 0, false},
        {acDMS, 0, "&1) DD MM SS.ssss", "Degrees : Minutes : Seconds.Decimals", "Ctrl+S", -1, 1, true},
        {acDM, 1, "&2) DD MM.mmmmmm", "Degrees : Minutes.Decimals", "Ctrl+M", -1, 1, true},
        {acD, 2, "&3) DD.dddddddd", "Degrees.Decimals", "Ctrl+D", -1, 1, true},
        {acGMShowOrig, 0, "Origin to &Google Maps", "Show on Google Maps", "", 3, 0, false},
        {acGMShowDest, 1, "&Dest to Google Maps", "Show on Google Maps", "", 3, 0, false},
        {acGMShowCalc, 2, "&New PSN to Google Maps", "Show on Google Maps", "", 3, 0, false},
        {acBingShowOrig, 10, "Origin to &Bing Maps", "Show on Bing Maps", "", 2, 0, false},
        {acBingShowDest, 11, "Dest to B&ing Maps", "Show on Bing Maps", "", 2, 0, false},
        {acBingShowCalc, 12, "New PSN to Bin&g Maps", "Show on Bing Maps", "", 2, 0, false},
        {acOSMShowOrig, 20, "Origin to &OpenStreetMap", "Show on OpenStreetMap", "", 4, 0, false},
        {acOSMShowDest, 21, "Dest to Open&StreetMap", "Show on OpenStreetMap", "", 4, 0, false},
        {acOSMShowCalc, 22, "N&ew PSN to OpenStreetMap", "Show on OpenStreetMap", "", 4, 0, false},
        {acPasteOrig, 0, "&Paste Position", "Fill Origin with a position from the clipboard", "", -1, 0,
         false},
        {acPasteDest, 1, "&Paste Position", "Fill Destination with a position from the clipboard", "", -1, 0,
         false},
        {acNo_Dekl, 10, "&a) Not used", "", "", -1, 0, false},
        {acUseIGRF, 11, "b) Use &IGRF model", "", "", -1, 0, false},
        {acUseWMM, 12, "c) Use &WMM model", "", "", -1, 0, false},
        {acIGRF12, 12, "&d) IGRF-12 (2000.0-2020.0)", "", "", -1, 0, false},
        {acIGRF13, 13, "&e) IGRF-13 (2000.0-2025.0)", "", "", -1, 0, false},
        {acIGRF14, 14, "&f) IGRF-14 (2000.0-2030.0)", "", "", -1, 0, false},
        {acNewDirect, 10, "D&irect from Origin", "", "", -1, 2, true},
        {acNewBetween, 20, "&Point between ", "", "", -1, 2, true},
        {acRhumbLine, 0, "&Rhumb line",
         "Rhumb line|Measure along the rhumb line: one course all the way, straight on a Mercator chart", "",
         -1, 0, true},
        {acD1, 1, "&1) Use current date values", "", "", -1, 3, true},
        {acD2, 2, "&2) Use 01 JAN current year values", "", "", -1, 3, true},
        {acD3, 3, "&3) Use 01 JAN 2020 values", "", "", -1, 3, true},
        {acD4, 4, "&4) Use 01 JAN 2025 values", "", "", -1, 3, true},
        {acD5, 5, "&5) Use 01 JAN 2030 values", "", "", -1, 3, true},
        {acField, 0, "&Magnetic field\u2026",
         "Magnetic field|The magnetic field at the Origin, the Destination and the calculated position", "",
         -1, 0, false},
        {acShortcuts, 0, "&Keyboard shortcuts", "Keyboard shortcuts|The keys that work in this window", "F1",
         -1, 0, false},
    };
    for (const Command& c : commands) {
        c.action.SetTag(c.tag);
        c.action.SetCaption(c.caption);
        c.action.SetHint(c.hint);
        // Shortcuts are held as text, and an empty string means the action has none.
        c.action.ShortCut = c.shortCut;
        c.action.ImageIndex = c.image;
        c.action.GroupIndex = c.group;
        c.action.AutoCheck = c.autoCheck;
    }
    TBSubmenuItem3.SetCaption("Op&tions");
    tbFormat.SetCaption("&Format");
    tbFormat.SetHint("Format for co-ordinates");
    tbIGRF.SetCaption("&Deklination");
    tbIGRF.SetHint("Magnetic Delination, (2000- 2030) values");
    tbCopyAs.SetCaption("Copy Position &As");
    tbCopyAs.SetHint("Copy the position in the form another program reads");

    // Events.
    // Between the two ends nTrack only shows the forward azimuth, set by the recompute itself.
    nTrack.OnChange = [this](TControlModel* s) {
        if (dctFMOrigin) btCalcClick(s);
    };
    nDistDirect.OnChange = [this](TControlModel* s) { btCalcClick(s); };
    // Runs after the copy items are added, so every spin edit listed in all_ reports refused input
    // through EditRefused.
    for (TControlModel* c : all_)
        if (c->Kind() == TControlKind::SpinEdit)
            static_cast<TSpinEditModel*>(c)->OnRefused = [this](TControlModel* s) { EditRefused(s); };
    btSI.OnClick = [this](TControlModel* s) { btSIClick(s); };
    btDNM.OnClick = [this](TControlModel* s) { btDNMClick(s); };
    btCopyRes.OnClick = [this](TControlModel* s) { btCopyResClick(s); };
    // Both Copy buttons share one handler, which tells them apart by the tags 1 and 0 set above.
    btCopyPsn.OnClick = [this](TControlModel* s) { btCopyResClick(s); };
    btGEORes.OnClick = [this](TControlModel* s) { btGEOResClick(s); };
    btGEO.OnClick = [this](TControlModel* s) { btGEOClick(s); };
    btFormat.OnClick = [this](TControlModel* s) { btFormatClick(s); };
    pnHint.OnDblClick = [this](TControlModel* s) { pnHintDblClick(s); };
    acExit.OnExecute = [this](TControlModel* s) { acExitExecute(s); };
    acShortcuts.OnExecute = [this](TControlModel* s) { acShortcutsExecute(s); };
    acOnTop.OnExecute = [this](TControlModel* s) { cbOnTopClick(s); };
    acAbout.OnExecute = [this](TControlModel* s) { acAboutExecute(s); };
    acField.OnExecute = [this](TControlModel* s) { acFieldExecute(s); };
    // The three format actions share acF1Click, which reads the format from their tag.
    for (TControlModel* a : {&acDMS, &acDM, &acD}) a->OnExecute = [this](TControlModel* s) { acF1Click(s); };
    for (TControlModel* a : {&acGMShowOrig, &acGMShowDest, &acGMShowCalc, &acBingShowOrig, &acBingShowDest,
                             &acBingShowCalc, &acOSMShowOrig, &acOSMShowDest, &acOSMShowCalc})
        a->OnExecute = [this](TControlModel* s) { acGMShowOrigExecute(s); };
    for (TControlModel* a : {&acPasteOrig, &acPasteDest})
        a->OnExecute = [this](TControlModel* s) { acPastePositionExecute(s); };
    for (TControlModel* a : {&acNo_Dekl, &acUseIGRF, &acUseWMM})
        a->OnExecute = [this](TControlModel* s) { acNo_DeklExecute(s); };
    for (TControlModel* a : {&acIGRF12, &acIGRF13, &acIGRF14})
        a->OnExecute = [this](TControlModel* s) { acIGRF12Execute(s); };
    for (TControlModel* a : {&acNewDirect, &acNewBetween})
        a->OnExecute = [this](TControlModel* s) { acNewDirectExecute(s); };
    for (TControlModel* a : {&acD1, &acD2, &acD3, &acD4, &acD5})
        a->OnExecute = [this](TControlModel* s) { acD0Click(s); };
    acRhumbLine.OnExecute = [this](TControlModel* s) { acRhumbLineExecute(s); };
    TBSubmenuItem3.OnPopup = [this](TControlModel* s) { TBSubmenuItem3Popup(s); };
    // The declination menu refreshes its checks each time it opens.
    tbIGRF.OnPopup = [this](TControlModel* s) { tbIGRFPopup(s); };
    puCalc.OnPopup = [this](TControlModel* s) { puCalcPopup(s); };
    // A position group's pop-up menu takes the pointer off the group (and its locator off the hint).
    puOrigin.OnPopup = [this](TControlModel*) { PositionGroupLeave(&g1); };
    puDest.OnPopup = [this](TControlModel*) { PositionGroupLeave(&g2); };
}

// Copy Position As: one item per position and form, tag 10 * position + form.
void TfoCalc::BuildCopyAsItems() {
    // The index into this array is the tens digit of the tag, and it also names the item.
    static const char* const kPositions[] = {"Orig", "Dest", "Calc"};
    struct Form {
        const char* name;
        const char* caption;
        const char* hint;
    };
    static const Form kForms[] = {
        {"Shown", "As &Shown", "Copy the position as the window shows it"},
        {"Decimal", "&Decimal Degrees",
         "Copy as decimal degrees with a full stop, for web maps and GPS tools"},
        {"Geo", "&geo: Address", "Copy as a geo: address"},
        {"Mgrs", "&MGRS", "Copy as an MGRS grid reference"},
        {"Locator", "Maidenhead &Locator", "Copy the 6-character Maidenhead locator"},
    };
    // Three positions times five forms gives fifteen items, held in three lists of five.
    for (int p = 0; p < 3; ++p) {
        for (int f = 0; f < static_cast<int>(std::size(kForms)); ++f) {
            // Names are built by joining parts; for example, position Calc with form Mgrs gives
            // "acCopyCalcMgrs".
            auto item = std::make_unique<TControlModel>(
                std::string("acCopy") + kPositions[p] + kForms[f].name, TControlKind::Action);
            // For example, Calc is p = 2 and MGRS is f = 3, which gives tag 23.
            item->SetTag(10 * p + f);
            item->SetCaption(kForms[f].caption);
            item->SetHint(kForms[f].hint);
            item->OnExecute = [this](TControlModel* s) { acCopyPositionAsExecute(s); };
            // copyAsItems_ keeps each position's items in form order, and all_ lets them receive
            // Siblings like every other control.
            copyAsItems_[p].push_back(item.get());
            all_.push_back(item.get());
            // The unique_ptr moves into copyAsOwned_ while the object stays where it is, so the
            // raw pointers already stored in the two lists stay valid.
            copyAsOwned_.push_back(std::move(item));
        }
    }
}

}  // namespace zentrovia
