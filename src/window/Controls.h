// Toolkit-free models of the window's controls and actions. The calculator logic reads and writes
// only these; a toolkit layer mirrors them onto real widgets (through the observer) and forwards
// the widgets' events into them (Click, Execute, Popup, UserType, LoseFocus).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zentrovia {

class TControlModel;

// What changed, for the observer that mirrors a model onto a widget.
enum class TProp {
    Caption,
    Text,
    Hint,
    Tag,
    Enabled,
    Visible,
    Checked,
    Left,
    Top,
    Width,
    Color,
    Alignment,
    Decimals,
    Bounds,
    MaxLength,
    Accessible,  // the name a screen reader reads changed (SetAccessibleName)
    Announce,    // a screen reader is to read the caption now (Announce)
};

enum class TAlignment { Left, Right, Center };

// Colours as 0xRRGGBB; kParentColor means "take the parent's colour".
using TColor = std::uint32_t;
inline constexpr TColor kParentColor = 0xFF000000u;
inline constexpr TColor kMagneticGreen = 0xC0DCC0u;  // red 192, green 220, blue 192

enum class TControlKind {
    Form,
    Label,
    Group,
    Panel,
    SpinEdit,
    ReadOnlyEdit,
    Button,
    Action,
    MenuItem,
    Menu,
};

// Every control model takes part in this: the owner, free notifications (a component that refers to
// another hears when that one goes away) and the radio groups of actions and menu items.
class TComponentModel {
public:
    explicit TComponentModel(std::string name) : name_(std::move(name)) {}
    virtual ~TComponentModel();
    TComponentModel(const TComponentModel&) = delete;
    TComponentModel& operator=(const TComponentModel&) = delete;

    const std::string& Name() const { return name_; }

    // Asks to hear (through Notification) when `other` is destroyed.
    void FreeNotification(TComponentModel* other);
    void RemoveFreeNotification(TComponentModel* other);

protected:
    // Called on the components that asked, while `removed` is being destroyed.
    virtual void Notification(TComponentModel* removed) { (void)removed; }

private:
    std::string name_;
    std::vector<TComponentModel*> notify_;
};

using TNotifyEvent = std::function<void(TControlModel* sender)>;
using TObserver = std::function<void(TControlModel& control, TProp changed)>;

class TControlModel : public TComponentModel {
public:
    TControlModel(std::string name, TControlKind kind) : TComponentModel(std::move(name)), kind_(kind) {}

    TControlKind Kind() const { return kind_; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& v);
    // The text of an edit (for a spin edit: the number as shown or as being typed).
    const std::string& Text() const { return text_; }
    void SetText(const std::string& v);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& v);
    int Tag() const { return tag_; }
    void SetTag(int v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    int Left() const { return left_; }
    void SetLeft(int v);
    int Top() const { return top_; }
    void SetTop(int v);
    int Width() const { return width_; }
    void SetWidth(int v);
    TColor Color() const { return color_; }
    void SetColor(TColor v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);

    // A label whose width follows its caption (measured by the window's text measurer).
    bool AutoSize = false;
    std::function<int(const std::string&)> MeasureText;

    // Actions and menu items: radio group (0 none) and whether executing ticks the item.
    int GroupIndex = 0;
    bool AutoCheck = false;
    std::string ShortCut;  // e.g. "Ctrl+S"
    int ImageIndex = -1;
    bool ShowHint = false;  // tooltip

    // What a screen reader calls the control, from its group and label ("Origin latitude,
    // minutes"); a button whose caption is a state adds it ("Distance unit, NM"). Empty: the
    // toolkit's own name (a label's text) stands.
    std::string AccessibleName;
    bool AccessibleNameAddsCaption = false;
    std::string SpokenName() const {
        return AccessibleNameAddsCaption ? AccessibleName + ", " + Caption() : AccessibleName;
    }
    // For a name that follows a state the caption does not show (a result that turns magnetic);
    // observers hear TProp::Accessible.
    void SetAccessibleName(const std::string& v);
    // What a screen reader reads after the name where the hint alone does not say what the
    // control is: the hint may be empty or turn into a remark ("Calc PSN is before Origin").
    std::string AccessibleDescription;
    // The description read after the name: AccessibleDescription, then the hint (its long part)
    // where that says something else. Follows TProp::Hint.
    std::string SpokenDescription() const;
    // The status bar's message: a screen reader hears each new one without moving there, and
    // the control is presented as a status bar. Its message is SpokenCaption.
    bool IsStatusMessage = false;
    // The caption without the blanks that pad it inside its panel.
    std::string SpokenCaption() const;
    // Asks a screen reader to read the caption now, as news: a refusal or a command's outcome,
    // also when the same message stands already (the hint of the focused edit is its range, and
    // the refusal repeats it). A caption changed without this is read only when asked for.
    void Announce();

    // Events, raised by the toolkit layer or by the model itself.
    TNotifyEvent OnClick;    // buttons
    TNotifyEvent OnChange;   // edits: raised only when the shown text changes
    TNotifyEvent OnExecute;  // actions and menu items
    TNotifyEvent OnPopup;    // menus and sub-menus, when they open
    TNotifyEvent OnDblClick;

    void Click();
    // Runs the command; a radio item with AutoCheck ticks itself and unticks its group first.
    void Execute();
    void Popup();
    void DblClick();

    // Siblings for radio groups: every model of one window shares one list.
    std::vector<TControlModel*>* Siblings = nullptr;

    TObserver Observer;

protected:
    void Changed(TProp what);
    // Shows a new text that stands for the same value: mirrored, but no OnChange.
    void ReshowText(const std::string& v);

private:
    TControlKind kind_;
    std::string caption_, text_, hint_;
    int tag_ = 0;
    bool enabled_ = true, visible_ = true, checked_ = false;
    int left_ = 0, top_ = 0, width_ = 0;
    TColor color_ = kParentColor;
    TAlignment alignment_ = TAlignment::Left;
};

// What a keystroke makes of a spin edit's text.
struct TTypedText {
    bool accepted = false;
    // The text the edit then shows: blanks dropped, a lone "," or "." as the locale's decimal
    // separator, a sign that a button shows taken out. A lone separator is always the decimal
    // mark ("2.000" is 2 in every locale). In an edit whose numbers reach the thousands, grouping
    // is read only where the text cannot be a decimal: the locale's grouping separator twice or
    // more ("1.234.567" in German), a grouping separator before a decimal mark of the other kind
    // ("1,000.5", "1.000,5"), or the locale's grouping separator where it is never a decimal mark
    // (U+202F in French). Grouping stays as typed, and so does a lone "," or "." other than the
    // locale's decimal separator, which another may yet turn into grouping ("1,234" in English);
    // a number whose first group is 0 groups nothing ("0.551" is shown "0,551" in German).
    std::string text;
    int sign = 0;  // -1 or +1 when a sign was typed for OnSignTyped, else 0
    // Refused for its "," and ".": neither a decimal separator nor thousands grouped ("1,2,3").
    bool separatorsRefused = false;
};

// A numeric spin edit: a floating value shown with a fixed number of decimals, within bounds.
// Value() reads the number shown or being typed; an empty text or one that is not a number reads
// as the lower bound. A value set by the program is brought into the bounds, rounded half away
// from zero to the decimals, and re-read as shown. OnChange is raised only when the text changes.
class TSpinEditModel : public TControlModel {
public:
    explicit TSpinEditModel(std::string name) : TControlModel(std::move(name), TControlKind::SpinEdit) {}

    double Value() const;
    void SetValue(double v);
    int Decimals() const { return decimals_; }
    void SetDecimals(int d);  // re-shows the number with the new decimals
    double MinValue() const { return minValue_; }
    double MaxValue() const { return maxValue_; }
    void SetMinValue(double v);
    void SetMaxValue(double v);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n);
    // Whether its numbers reach the thousands, so that a typed or pasted text may group them.
    bool TakesGrouping() const;

    // A keystroke, or a paste into the edit: `proposed` is the text as it would then stand. It is
    // taken (normalised, see TypedText) only when it is a number within the bounds with at most
    // the edit's decimals and length (the sign and blanks not counted), or one being started
    // ("", "-", "."); otherwise nothing changes and
    // OnRefused is raised. So the edit never holds a number other than the one it is read as.
    // A sign typed where OnSignTyped is set goes to that handler, not into the text; then
    // OnChange follows even when the text itself stays the same.
    bool UserType(const std::string& proposed);
    // What UserType would make of `proposed`, changing nothing (the toolkit's validator asks).
    TTypedText TypedText(const std::string& proposed) const;
    // A keystroke refused by the toolkit (beyond the maximum length; `separators`: its validator
    // found the separators unreadable) or by UserType.
    void RefuseTyping(bool separators = false);
    // Whether the last refusal was for the separators, not for the range or the length.
    bool RefusedSeparators() const { return refusedSeparators_; }

    TNotifyEvent OnRefused;
    // Set for an edit whose sign a button shows (the degrees of a position): a typed "-" or "+"
    // reaches it as -1 or +1. Without it a sign is taken only in front, where the lower bound is
    // negative.
    std::function<void(TSpinEditModel& edit, int sign)> OnSignTyped;
    // Leaving the edit re-shows a typed number with the edit's decimals, a value outside the
    // bounds at the nearer bound. OnChange follows only when that changes the value read.
    void LoseFocus();
    // The arrows step by 1.
    void StepBy(int steps);

    // The text a value is shown as, at the current decimals (no bounds applied).
    std::string FormatValue(double v) const;

private:
    double WithinBounds(double v) const;
    // Reads the text as typed (thousands grouped or not) or as the program set it.
    bool ReadShown(double& v) const;
    bool refusedSeparators_ = false;

    int decimals_ = 0;
    double minValue_ = 0, maxValue_ = 0;
    int maxLength_ = 0;
};

// Number as the user sees it in an edit: the locale's decimal separator (a full stop is also
// accepted), optional sign and blanks around. False when the text is not a number.
// Digits of any script are read as the digits they are ("٤٥" is 45).
bool ParseShownNumber(const std::string& text, double& value);

// What the status bar says when a keystroke's separators cannot be read: how to write a number in
// this edit with the locale's separators ("Write the number as 1234.5 or 1,234.5" where thousands
// may be grouped, "Write the number as 12.5" elsewhere). Empty for an edit that takes no fraction:
// its range says it better.
std::string HowToWriteNumber(const TSpinEditModel& edit);

// The value 0..9 of a decimal digit that ParseShownNumber reads, or -1. The window's edits accept
// exactly these, so that no digit is shown that is read as something else.
int DecimalDigitValue(char32_t cp);

}  // namespace zentrovia
