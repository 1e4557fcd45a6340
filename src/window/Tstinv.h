// TfoCalc: the calculator window's state, its recompute and every handler, over toolkit-free
// control models. A toolkit layer builds widgets for the models, mirrors their changes and
// forwards the widgets' events; everything a user can do is done here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calc/Calculation.h"
#include "calc/Report.h"
#include "geodesy/uCalcs.h"
#include "settings/SettingsSchema.h"
#include "settings/SettingsStore.h"
#include "window/Controls.h"
#include "window/DesktopServices.h"
#include "window/PositionGroupView.h"
#include "window/VersInfoLinks.h"

namespace zentrovia {

// The date option of the declination: 1..5 (menu items), 10 (special date from the settings).
extern std::int32_t magVarDate;

// The long form of a hint: the text after "|" where there is one, else the whole hint.
std::string GetLongHint(const std::string& hint);
std::string GetShortHint(const std::string& hint);

class TfoCalc {
public:
    TfoCalc(IDesktopServices& desktop, ISettingsStore& store, IVersionSource& versionSource);
    ~TfoCalc();
    TfoCalc(const TfoCalc&) = delete;
    TfoCalc& operator=(const TfoCalc&) = delete;

    // Window creation and destruction as the toolkit raises them. Create runs FormCreate and shows
    // an error that ends it early (a settings value of the wrong kind, unreadable version data) in
    // a message box, as the toolkit would; Destroy does the same for FormDestroy.
    void Create();
    void Destroy();
    // Why the settings could not be saved when the window was destroyed (the text of the message
    // the user saw); empty when they were.
    const std::string& SaveFailure() const { return saveFailure_; }
    // The program's exit status once the window is gone: 1 when the save failed, as the command
    // line ends after a failure, else 0.
    int ExitStatus() const { return saveFailure_.empty() ? 0 : 1; }
    void FormCreate(TControlModel* sender);
    void FormDestroy(TControlModel* sender);

    // ---- State (all start as 0, false or empty) ----
    double fwdAz = 0;
    double backAz = 0;
    double distM = 0;
    double magVarYear = 0;
    double specialDate = 0;
    double magVarAltKm = 0;
    std::int32_t coordFormat = 0;
    std::int32_t magVarDes = 0;
    bool loaded = false;
    std::unique_ptr<TWPRec> wpOrigin, wpDest, wpCalc;
    std::string googleLink, bingLink, osmLink;
    std::string verText, productText;
    bool dctFMOrigin = false;

    // ---- Recompute and positions ----
    void ChgValues(TControlModel* sender);
    void ReadPositions();
    static int HemiSign(const std::string& text);
    void ShowDistance();
    void btOLatClick(TControlModel* sender);
    void btSIClick(TControlModel* sender);
    void ShowAppHint(const std::string& hint);

    // ---- Calculated position ----
    void btCalcClick(TControlModel* sender);
    void btDNMClick(TControlModel* sender);
    void UpdateCalcGroup();
    void acNewDirectExecute(TControlModel* sender);
    // Options > Rhumb line: the results, Direct and Point between along the rhumb line.
    void acRhumbLineExecute(TControlModel* sender);
    LinePath CurrentLinePath() const;
    void puCalcPopup(TControlModel* sender);
    void TBSubmenuItem3Popup(TControlModel* sender);

    // ---- Coordinate formats ----
    void cbFormatChange(TControlModel* sender);
    void acF1Click(TControlModel* sender);
    void btFormatClick(TControlModel* sender);

    // ---- Declination options ----
    void acNo_DeklExecute(TControlModel* sender);
    void acIGRF12Execute(TControlModel* sender);
    void acD0Click(TControlModel* sender);
    void ApplyMagVarSettings();
    // After a choice of model, generation or date: when IGRF moved the date option chosen to the
    // generation's last 1 January, says so in the status bar and to screen readers.
    void SayDateFitted(std::int32_t chosenDate);
    void tbIGRFPopup(TControlModel* sender);
    void btGEOResClick(TControlModel* sender);
    void btGEOClick(TControlModel* sender);
    void pnHintDblClick(TControlModel* sender);

    // ---- Settings ----
    // One value the window writes at exit, as the window holds it now. Integers and flags are
    // held exactly in the double.
    struct StoredSetting {
        const SettingRow* row;
        double value;
    };
    // The schema's stored rows, in its order.
    std::vector<StoredSetting> SettingsToStore() const;
    void LoadSettings();
    void SaveSettings();
    // What SettingsToStore gave right after loading: a save writes only what differs from it, so
    // that another instance's changes to the same file survive this one's exit.
    std::vector<StoredSetting> settingsAtLoad;
    // After a format change: the values it only rounded keep counting as unchanged.
    void KeepRoundingUnchanged(const std::vector<StoredSetting>& before);
    void cbOnTopClick(TControlModel* sender);
    void acExitExecute(TControlModel* sender);
    void acAboutExecute(TControlModel* sender);
    // Help > Keyboard shortcuts (F1): the keys that work in the window, in a message box.
    void acShortcutsExecute(TControlModel* sender);

    // ---- Clipboard report and map links ----
    void btCopyResClick(TControlModel* sender);
    // The report of the results (tag 1) or of the calculated position (tag 0), line by line.
    std::vector<std::string> BuildReport(int tag);
    // The declination choice, the calculated position's job and the report's style as the
    // controls and the selectors hold them now.
    DeclinationChoice CurrentDeclination() const;
    DirectJob DirectJobOfControls() const;
    BetweenJob BetweenJobOfControls() const;
    ReportStyle CurrentReportStyle() const;
    void acGMShowOrigExecute(TControlModel* sender);
    // View > Magnetic field: the field at the Origin, the Destination and the calculated position
    // in a box whose Copy button puts the same lines on the clipboard.
    void acFieldExecute(TControlModel* sender);
    std::vector<std::string> FieldDialogLines();
    std::string MapAddress(int tag) const;

    // ---- Positions in and out: paste, copy as, the locator in the status hint ----
    // Ctrl+V in a coordinate edit: true when the clipboard held more than a plain number, which
    // then fills the edit's whole group (or is refused with a message); false leaves the paste to
    // the edit.
    bool PasteInEdit(TControlModel* edit);
    // Paste Position of the Origin (tag 0) or Destination (tag 1) pop-up menu.
    void acPastePositionExecute(TControlModel* sender);
    // Fills a group from a text, or both groups from a web-map route between two positions; on a
    // text that is neither nothing changes, the status hint shows why and the program beeps.
    bool PastePosition(bool origin, const std::string& text);
    // Copy Position As items: tag 10 * position (0 Origin, 1 Destination, 2 calculated) + form.
    void acCopyPositionAsExecute(TControlModel* sender);
    std::string PositionTextAs(int tag) const;
    const std::vector<TControlModel*>& CopyAsItems(int position) const { return copyAsItems_[position]; }
    // The pointer entered or left the Origin or Destination group.
    void PositionGroupEnter(TControlModel* group);
    void PositionGroupLeave(TControlModel* group);

    // ---- Typing and the status bar ----
    // A sign typed into the degrees of a position sets its hemisphere: "-" S or W, "+" N or E.
    void PositionSignTyped(TSpinEditModel& edit, int sign);
    // A keystroke an edit refused: the alert beep, and its range (the edit's hint) held in the
    // status bar.
    void EditRefused(TControlModel* edit);
    // Shows why something was refused, or what a command did, and has it read out; the hint of
    // what the pointer passes over does not replace it until the user acts again.
    void HoldHint(const std::string& message);
    // A keystroke, a click or a paste anywhere in the window: a held message gives way to the hint.
    void UserActed();
    // The control the keyboard starts in: the Origin's latitude degrees, so that digits typed as
    // the window opens go into a position.
    TControlModel& StartFocus() { return OLatD; }
    // The keyboard moved to `control`: its hint shows in the status bar as a hovered one does, so
    // that a keyboard user reads what a mouse user reads.
    void ControlFocused(TControlModel* control);
    bool HintHeld() const { return hintHeld_; }

    // ---- Controls ----
    TControlModel foCalc{"foCalc", TControlKind::Form};
    // Regions
    TControlModel pnTop{"pnTop", TControlKind::Panel}, Panel1{"Panel1", TControlKind::Panel},
        pnBot{"pnBot", TControlKind::Panel}, pnStatus{"pnStatus", TControlKind::Panel};
    TControlModel tbMain{"tbMain", TControlKind::Menu};
    TControlModel btFormat{"btFormat", TControlKind::Button};
    // Origin group
    TControlModel g1{"g1", TControlKind::Group};
    TControlModel lbLat{"lbLat", TControlKind::Label}, lbLon{"lbLon", TControlKind::Label};
    TControlModel lbMVOrig{"lbMVOrig", TControlKind::Label};
    TSpinEditModel OLatD{"OLatD"}, OLatM{"OLatM"}, OLatS{"OLatS"};
    TSpinEditModel OLonD{"OLonD"}, OLonM{"OLonM"}, OLonS{"OLonS"};
    TControlModel btOLat{"btOLat", TControlKind::Button}, btOLon{"btOLon", TControlKind::Button};
    // Destination group
    TControlModel g2{"g2", TControlKind::Group};
    TControlModel Label1{"Label1", TControlKind::Label}, Label2{"Label2", TControlKind::Label};
    TControlModel lbMVDest{"lbMVDest", TControlKind::Label};
    TSpinEditModel DLatD{"DLatD"}, DLatM{"DLatM"}, DLatS{"DLatS"};
    TSpinEditModel DLonD{"DLonD"}, DLonM{"DLonM"}, DLonS{"DLonS"};
    TControlModel btDLat{"btDLat", TControlKind::Button}, btDLon{"btDLon", TControlKind::Button};
    // Bearing / Distance group
    TControlModel g3{"g3", TControlKind::Group};
    TControlModel Label5{"Label5", TControlKind::Label}, Label6{"Label6", TControlKind::Label},
        Label10{"Label10", TControlKind::Label};
    TControlModel dFAZ{"dFAZ", TControlKind::ReadOnlyEdit}, dBAZ{"dBAZ", TControlKind::ReadOnlyEdit},
        eDIST{"eDIST", TControlKind::ReadOnlyEdit};
    TControlModel btGEORes{"btGEORes", TControlKind::Button}, btSI{"btSI", TControlKind::Button},
        btCopyRes{"btCopyRes", TControlKind::Button};
    // Calculated-position group
    TControlModel gbDirect{"gbDirect", TControlKind::Group};
    TControlModel lbBrg{"lbBrg", TControlKind::Label}, Label3{"Label3", TControlKind::Label};
    TSpinEditModel nTrack{"nTrack"}, nDistDirect{"nDistDirect"};
    TControlModel btGEO{"btGEO", TControlKind::Button}, btDNM{"btDNM", TControlKind::Button},
        btCopyPsn{"btCopyPsn", TControlKind::Button};
    TControlModel ePXLat{"ePXLat", TControlKind::ReadOnlyEdit}, ePXLon{"ePXLon", TControlKind::ReadOnlyEdit};
    // Status bar
    TControlModel pnModel{"pnModel", TControlKind::Panel}, pnDate{"pnDate", TControlKind::Panel},
        pnHint{"pnHint", TControlKind::Panel};
    // Actions
    TControlModel acExit{"acExit", TControlKind::Action}, acOnTop{"acOnTop", TControlKind::Action};
    TControlModel acAbout{"acAbout", TControlKind::Action};
    TControlModel acDMS{"acDMS", TControlKind::Action}, acDM{"acDM", TControlKind::Action},
        acD{"acD", TControlKind::Action};
    TControlModel acGMShowOrig{"acGMShowOrig", TControlKind::Action},
        acGMShowDest{"acGMShowDest", TControlKind::Action},
        acGMShowCalc{"acGMShowCalc", TControlKind::Action};
    TControlModel acBingShowOrig{"acBingShowOrig", TControlKind::Action},
        acBingShowDest{"acBingShowDest", TControlKind::Action},
        acBingShowCalc{"acBingShowCalc", TControlKind::Action};
    TControlModel acOSMShowOrig{"acOSMShowOrig", TControlKind::Action},
        acOSMShowDest{"acOSMShowDest", TControlKind::Action},
        acOSMShowCalc{"acOSMShowCalc", TControlKind::Action};
    TControlModel acPasteOrig{"acPasteOrig", TControlKind::Action},
        acPasteDest{"acPasteDest", TControlKind::Action};
    TControlModel acNo_Dekl{"acNo_Dekl", TControlKind::Action}, acUseIGRF{"acUseIGRF", TControlKind::Action},
        acUseWMM{"acUseWMM", TControlKind::Action};
    TControlModel acIGRF12{"acIGRF12", TControlKind::Action}, acIGRF13{"acIGRF13", TControlKind::Action},
        acIGRF14{"acIGRF14", TControlKind::Action};
    TControlModel acNewDirect{"acNewDirect", TControlKind::Action},
        acNewBetween{"acNewBetween", TControlKind::Action};
    TControlModel acRhumbLine{"acRhumbLine", TControlKind::Action};
    TControlModel acShortcuts{"acShortcuts", TControlKind::Action};
    TControlModel acField{"acField", TControlKind::Action};
    // The date items of the Deklination sub-menu (plain menu items, one radio group).
    TControlModel acD1{"acD1", TControlKind::MenuItem}, acD2{"acD2", TControlKind::MenuItem},
        acD3{"acD3", TControlKind::MenuItem}, acD4{"acD4", TControlKind::MenuItem},
        acD5{"acD5", TControlKind::MenuItem};
    // Menus that announce their opening.
    TControlModel TBSubmenuItem3{"TBSubmenuItem3", TControlKind::Menu},
        tbFormat{"tbFormat", TControlKind::Menu}, tbIGRF{"tbIGRF", TControlKind::Menu};
    TControlModel puOrigin{"puOrigin", TControlKind::Menu}, puDest{"puDest", TControlKind::Menu},
        puCalc{"puCalc", TControlKind::Menu};
    // The caption of the three groups' Copy Position As sub-menus.
    TControlModel tbCopyAs{"tbCopyAs", TControlKind::Menu};
    // The Format sub-menu items and the Stay On Top item show these actions.
    TControlModel& acF1 = acDMS;
    TControlModel& acF2 = acDM;
    TControlModel& acF3 = acD;
    TControlModel& mnOnTop = acOnTop;

    // Every model of the window, for the toolkit layer and for radio groups.
    const std::vector<TControlModel*>& AllControls() const { return all_; }
    TControlModel* FindControl(const std::string& name) const;
    IDesktopServices& Desktop() { return desktop_; }

private:
    void BuildDesign();
    void BuildCopyAsItems();
    void ConfigureCoordinateEdits();
    void SetTrueBearingState();
    // The results' and the Direct azimuth's names for screen readers, true or magnetic as the
    // bearing buttons say: the caption "MAG" sits on another control.
    void NameBearings();
    void ShowLinePath();
    void ShowVariation(TControlModel& label, TWPRec& position, const Outcome<double>& variation,
                       const CompassCaution& caution);
    void WritePositionEdits(const TPositionGroupView& group, const TWPRec& position);
    const TWPRec* CopyAsPosition(int position) const;
    std::string WithLocator(const std::string& longHint) const;

    IDesktopServices& desktop_;
    ISettingsStore& store_;
    IVersionSource& versionSource_;
    std::vector<TControlModel*> all_;
    std::vector<std::unique_ptr<TControlModel>> copyAsOwned_;
    std::vector<TControlModel*> copyAsItems_[3];
    TControlModel* hoverGroup_ = nullptr;  // the position group under the pointer
    std::string longHint_;                 // the hint last shown, without the locator
    bool hintHeld_ = false;                // pnHint shows a refusal until the user acts again
    std::string saveFailure_;              // the reason the last Destroy could not save
};

}  // namespace zentrovia
