// Toolkit-free control models.
#include "window/Controls.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "geodesy/NumFormat.h"
#include "text/AsciiText.h"
#include "text/Utf8.h"
#include "window/Tstinv.h"

namespace zentrovia {

// ---- TComponentModel ----

TComponentModel::~TComponentModel() {
    // Tell everyone who refers to this component, then drop our own registrations with them.
    const auto listeners = notify_;
    for (TComponentModel* c : listeners) {
        c->Notification(this);
        c->RemoveFreeNotification(this);
    }
}

void TComponentModel::FreeNotification(TComponentModel* other) {
    if (other == nullptr || other == this) return;
    if (std::find(other->notify_.begin(), other->notify_.end(), this) == other->notify_.end())
        other->notify_.push_back(this);
    // Symmetric, so that whichever goes first unregisters itself from the other.
    if (std::find(notify_.begin(), notify_.end(), other) == notify_.end()) notify_.push_back(other);
}

void TComponentModel::RemoveFreeNotification(TComponentModel* other) {
    if (other == nullptr) return;
    other->notify_.erase(std::remove(other->notify_.begin(), other->notify_.end(), this),
                         other->notify_.end());
    notify_.erase(std::remove(notify_.begin(), notify_.end(), other), notify_.end());
}

// ---- TControlModel ----

void TControlModel::Changed(TProp what) {
    if (Observer) Observer(*this, what);
}

void TControlModel::SetCaption(const std::string& v) {
    if (caption_ == v) return;
    caption_ = v;
    if (AutoSize && MeasureText) {
        const int w = MeasureText(caption_);
        if (w != width_) {
            width_ = w;
            Changed(TProp::Width);
        }
    }
    Changed(TProp::Caption);
}

void TControlModel::SetText(const std::string& v) {
    if (text_ == v) return;
    text_ = v;
    Changed(TProp::Text);
    if (OnChange) OnChange(this);
}

void TControlModel::ReshowText(const std::string& v) {
    if (text_ == v) return;
    text_ = v;
    Changed(TProp::Text);
}

void TControlModel::SetHint(const std::string& v) {
    if (hint_ == v) return;
    hint_ = v;
    Changed(TProp::Hint);
}

void TControlModel::SetAccessibleName(const std::string& v) {
    if (AccessibleName == v) return;
    AccessibleName = v;
    Changed(TProp::Accessible);
}

std::string TControlModel::SpokenDescription() const {
    std::string hint = GetLongHint(hint_);
    if (hint.empty() || hint == AccessibleDescription) return AccessibleDescription;
    if (AccessibleDescription.empty()) return hint;
    return AccessibleDescription + ". " + hint;
}

std::string TControlModel::SpokenCaption() const { return std::string(Trim(caption_)); }

void TControlModel::Announce() { Changed(TProp::Announce); }

void TControlModel::SetTag(int v) {
    if (tag_ == v) return;
    tag_ = v;
    Changed(TProp::Tag);
}

void TControlModel::SetEnabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    Changed(TProp::Enabled);
}

void TControlModel::SetVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    Changed(TProp::Visible);
}

void TControlModel::SetChecked(bool v) {
    if (checked_ == v) return;
    checked_ = v;
    Changed(TProp::Checked);
}

void TControlModel::SetLeft(int v) {
    if (left_ == v) return;
    left_ = v;
    Changed(TProp::Left);
}

void TControlModel::SetTop(int v) {
    if (top_ == v) return;
    top_ = v;
    Changed(TProp::Top);
}

void TControlModel::SetWidth(int v) {
    if (width_ == v) return;
    width_ = v;
    Changed(TProp::Width);
}

void TControlModel::SetColor(TColor v) {
    if (color_ == v) return;
    color_ = v;
    Changed(TProp::Color);
}

void TControlModel::SetAlignment(TAlignment v) {
    if (alignment_ == v) return;
    alignment_ = v;
    Changed(TProp::Alignment);
}

void TControlModel::Click() {
    if (enabled_ && OnClick) OnClick(this);
}

void TControlModel::Execute() {
    if (!enabled_) return;
    if (AutoCheck) {
        if (GroupIndex > 0 && Siblings != nullptr) {
            for (TControlModel* c : *Siblings)
                if (c != this && c->GroupIndex == GroupIndex) c->SetChecked(false);
            SetChecked(true);
        } else {
            SetChecked(!checked_);
        }
    }
    if (OnExecute) OnExecute(this);
}

void TControlModel::Popup() {
    if (OnPopup) OnPopup(this);
}

void TControlModel::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

// ---- TSpinEditModel ----

namespace {

// The zero of every run of ten decimal digits (Unicode category Nd) that a desktop's input method
// or a paste can bring into an edit; each run is the digits 0..9 in order.
constexpr char32_t kDigitZeros[] = {
    0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6, 0x0C66, 0x0CE6, 0x0D66,
    0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0, 0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90,
    0x1B50, 0x1BB0, 0x1C40, 0x1C50, 0xA620, 0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10,
};

// The ASCII digit of a decimal digit of any script, or 0 when cp is none.
char AsciiDigit(char32_t cp) {
    const int value = DecimalDigitValue(cp);
    return value < 0 ? '\0' : static_cast<char>('0' + value);
}

bool ParsePlain(const std::string& s, double& value) {
    // One optional sign in front; std::from_chars reads the rest the same in every C locale.
    size_t start = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) start = 1;
    if (start == s.size() || s[start] == '-' || s[start] == '+') return false;
    double v = 0;
    const auto [end, error] =
        std::from_chars(s.data() + start, s.data() + s.size(), v, std::chars_format::fixed);
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    value = negative ? -v : v;
    return true;
}

}  // namespace

int DecimalDigitValue(char32_t cp) {
    if (cp >= U'0' && cp <= U'9') return static_cast<int>(cp - U'0');
    for (char32_t zero : kDigitZeros)
        if (cp >= zero && cp <= zero + 9) return static_cast<int>(cp - zero);
    return -1;
}

bool ParseShownNumber(const std::string& text, double& value) {
    // The locale's decimal separator becomes a full stop (a full stop is read as one too, as
    // numbers pasted from elsewhere have it); digits of any script become ASCII digits, so that
    // "٤٥" reads as the 45 it shows; blanks around the number are dropped.
    const std::string& decimal = GetNumberSeparators().decimal;
    std::string s;
    for (size_t i = 0; i < text.size();) {
        if (!decimal.empty() && text.compare(i, decimal.size(), decimal) == 0) {
            s.push_back('.');
            i += decimal.size();
            continue;
        }
        char32_t cp = 0;
        if (!NextUtf8(text, i, cp)) return false;
        if (cp == U' ' || cp == U'\t') continue;
        if (const char digit = AsciiDigit(cp)) {
            s.push_back(digit);
        } else if (cp == U'.' || cp == U'-' || cp == U'+') {
            s.push_back(static_cast<char>(cp));
        } else {
            return false;  // no hexadecimal, exponents, "inf" or "nan"
        }
    }
    return ParsePlain(s, value);
}

std::string TSpinEditModel::FormatValue(double v) const {
    std::string picture = "0";
    if (decimals_ > 0)
        picture += "." + std::string(static_cast<size_t>(std::min(decimals_, kMaxDecimals)), '0');
    return FormatFloat(picture, v);
}

double TSpinEditModel::Value() const {
    // A typed value is read within the bounds, as the edit will show it once the focus leaves:
    // the logic never sees a number the edit cannot hold (a latitude of 180, 99999999999 degrees).
    double v = 0;
    return ReadShown(v) ? WithinBounds(v) : minValue_;
}

double TSpinEditModel::WithinBounds(double v) const {
    // Not std::clamp: bounds set the wrong way round must not be undefined behaviour.
    if (v > maxValue_) v = maxValue_;
    if (v < minValue_) v = minValue_;
    return v;
}

void TSpinEditModel::SetValue(double v) {
    if (std::isnan(v)) v = minValue_;
    SetText(FormatValue(WithinBounds(v)));
}

void TSpinEditModel::SetDecimals(int d) {
    if (d == decimals_) return;
    const double v = Value();
    decimals_ = d;
    Changed(TProp::Decimals);
    SetText(FormatValue(v));
}

void TSpinEditModel::SetMinValue(double v) {
    if (v == minValue_) return;
    minValue_ = v;
    Changed(TProp::Bounds);
}

void TSpinEditModel::SetMaxValue(double v) {
    if (v == maxValue_) return;
    maxValue_ = v;
    Changed(TProp::Bounds);
}

void TSpinEditModel::SetMaxLength(int n) {
    if (n == maxLength_) return;
    maxLength_ = n;
    Changed(TProp::MaxLength);
}

void TSpinEditModel::LoseFocus() {
    double typed = 0;
    if (!ReadShown(typed)) return;  // an empty or unreadable text stays as it is
    const std::string shown = FormatValue(std::clamp(typed, minValue_, maxValue_));
    double reread = 0;
    // "90" becomes "90.000" without a recompute; "75" at most 59.9999, or "12.7" shown as "13"
    // with no decimals, is another value and raises OnChange like any other change.
    if (ParseShownNumber(shown, reread) && reread == typed) {
        ReshowText(shown);
    } else {
        SetText(shown);
    }
}

void TSpinEditModel::StepBy(int steps) { SetValue(Value() + steps); }

namespace {

// A typed text taken apart: the digit runs between the separators ("," "." or the locale's
// decimal separator), the sign kept in the text, and the sign handed to a button.
struct ScannedNumber {
    std::string sign;
    int signTyped = 0;
    int leadingDigit = -1;  // the value of the number's first digit, -1 before one is typed
    std::vector<std::string> runs{std::string()};  // raw bytes of each run of digits
    std::vector<int> runDigits{0};                 // the digits each run shows
    std::vector<std::string> separators;           // as typed, between the runs
};

// What the edit takes from its model for reading a typed text.
struct TypingRules {
    const NumberSeparators& locale;
    int decimals;
    double minValue;
    bool signToButton;  // a sign goes to the hemisphere button, not into the text
    bool grouping;      // the edit's numbers reach the thousands, so a separator may group them
};

TypingRules RulesOf(const TSpinEditModel& edit) {
    return {GetNumberSeparators(), edit.Decimals(), edit.MinValue(), edit.OnSignTyped != nullptr,
            edit.TakesGrouping()};
}

// A separator that may be the decimal mark: "," and "." in every locale, and the locale's own.
bool IsDecimalMark(std::string_view sep, const TypingRules& rules) {
    return sep == "." || sep == "," || sep == rules.locale.decimal;
}

// A separator that may group thousands: "," and "." in every locale, and the locale's own.
bool IsGroupMark(std::string_view sep, const TypingRules& rules) {
    return sep == "." || sep == "," || sep == rules.locale.thousands;
}

// The locale's grouping separator where it can never be a decimal mark (U+202F in French,
// U+066C in Arabic): a number copied from the results holds it.
bool IsGroupOnlyMark(std::string_view sep, const TypingRules& rules) {
    return rules.grouping && !sep.empty() && sep == rules.locale.thousands && !IsDecimalMark(sep, rules);
}

// Takes one typed character (`raw`, its bytes as typed) into `scan`; false refuses the whole text.
bool TakeTypedChar(char32_t cp, std::string_view raw, const TypingRules& rules, ScannedNumber& scan) {
    if (cp == U' ' || cp == U'\t') return true;  // pasted numbers come with blanks around
    if (cp == U'.' || cp == U',' || raw == rules.locale.decimal || IsGroupOnlyMark(raw, rules)) {
        scan.separators.emplace_back(raw);
        scan.runs.emplace_back();
        scan.runDigits.push_back(0);
        return true;
    }
    if (const int digit = DecimalDigitValue(cp); digit >= 0) {
        if (scan.runs.size() == 1 && scan.runDigits[0] == 0) scan.leadingDigit = digit;
        scan.runs.back().append(raw);
        ++scan.runDigits.back();
        return true;
    }
    if (cp != U'-' && cp != U'+') return false;
    if (!scan.sign.empty() || scan.signTyped != 0) return false;
    if (rules.signToButton) {
        scan.signTyped = cp == U'-' ? -1 : 1;
        return true;
    }
    // A minus in a minutes edit, or behind the digits, is refused.
    if (scan.runs.size() > 1 || !scan.runs[0].empty() || rules.minValue >= 0) return false;
    scan.sign = static_cast<char>(cp);
    return true;
}

// Whether the runs up to `lastGroupRun` group thousands as a locale writes them: one to three
// digits, the first not 0 ("0.551" is never 551), then three at every separator ("1,234,567").
bool GroupsThousands(const ScannedNumber& scan, size_t lastGroupRun) {
    if (scan.runDigits[0] < 1 || scan.runDigits[0] > 3 || scan.leadingDigit == 0) return false;
    for (size_t r = 1; r <= lastGroupRun; ++r)
        if (scan.runDigits[r] != 3) return false;
    return true;
}

enum class SeparatorReading { Decimal, Grouping, GroupingThenDecimal, Refused };

// Which of its separators group thousands and which is the decimal one. One separator alone is
// the decimal mark, whatever the locale groups with: "2.000" is 2 in German as in English, and
// "12,500" in English is 12.5. Grouping is read only where the text cannot be a decimal, in an
// edit whose numbers reach the thousands: the locale's grouping separator twice or more
// ("1.234.567" in German), a grouping separator with a decimal mark of another kind after it
// ("1,000.5", "1.000,5"), or a separator that is never a decimal mark ("1 234" with U+202F in
// French). The last group may still be being typed; anything else cannot be read and is refused.
SeparatorReading ReadSeparators(const ScannedNumber& scan, const TypingRules& rules) {
    const auto& seps = scan.separators;
    const size_t n = seps.size();
    if (n == 0 || (n == 1 && IsDecimalMark(seps[0], rules))) return SeparatorReading::Decimal;
    const std::string& group = seps[0];
    const bool oneGroupMark =
        std::all_of(seps.begin(), seps.end() - 1, [&](const std::string& s) { return s == group; });
    if (!rules.grouping || !oneGroupMark || !IsGroupMark(group, rules) || !GroupsThousands(scan, n - 1))
        return SeparatorReading::Refused;
    if (seps[n - 1] != group)
        return IsDecimalMark(seps[n - 1], rules) ? SeparatorReading::GroupingThenDecimal
                                                 : SeparatorReading::Refused;
    const bool localeGroups = group == rules.locale.thousands && group != rules.locale.decimal;
    return localeGroups && scan.runDigits[n] <= 3 ? SeparatorReading::Grouping : SeparatorReading::Refused;
}

// Whether a lone separator read as the decimal mark may still turn out to group once another
// follows ("1,234" on the way to "1,234,567" in English, "1.000" to "1.000,5" in French): it then
// stays as typed, so that typing a number reads it as pasting it does.
bool MayStillGroup(const ScannedNumber& scan, const TypingRules& rules) {
    if (!rules.grouping || scan.separators.size() != 1) return false;
    const std::string& sep = scan.separators[0];
    return IsGroupMark(sep, rules) && sep != rules.locale.decimal && GroupsThousands(scan, 0) &&
           scan.runDigits[1] <= 3;
}

// The characters a UTF-8 text shows.
int ShownLength(const std::string& text) {
    int shown = 0;
    for (const unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++shown;
    return shown;
}

// The number with ASCII digits and a full stop, for std::from_chars.
std::string PlainNumber(const ScannedNumber& scan, SeparatorReading reading) {
    std::string plain = scan.sign;
    for (size_t r = 0; r < scan.runs.size(); ++r) {
        const bool decimalBefore =
            r > 0 && (reading == SeparatorReading::Decimal ||
                      (reading == SeparatorReading::GroupingThenDecimal && r + 1 == scan.runs.size()));
        if (decimalBefore) plain.push_back('.');
        const std::string& run = scan.runs[r];
        for (size_t i = 0; i < run.size();) {
            char32_t cp = 0;
            NextUtf8(run, i, cp);
            plain.push_back(AsciiDigit(cp));
        }
    }
    return plain;
}

// Reads a typed text by the rules; `plain` receives the number as ASCII (possibly unfinished).
TTypedText ReadTyped(const std::string& proposed, const TypingRules& rules, std::string& plain) {
    TTypedText typed;
    ScannedNumber scan;
    for (size_t i = 0; i < proposed.size();) {
        const size_t start = i;
        char32_t cp = 0;
        const std::string& decimal = rules.locale.decimal;
        const std::string& thousands = rules.locale.thousands;
        if (!decimal.empty() && proposed.compare(i, decimal.size(), decimal) == 0) {
            cp = U'.';
            i += decimal.size();
        } else if (IsGroupOnlyMark(thousands, rules) &&
                   proposed.compare(i, thousands.size(), thousands) == 0) {
            i += thousands.size();  // taken whole, as TakeTypedChar compares it
        } else if (!NextUtf8(proposed, i, cp)) {
            return typed;
        }
        const std::string_view raw = std::string_view(proposed).substr(start, i - start);
        if (!TakeTypedChar(cp, raw, rules, scan)) return typed;
    }
    const SeparatorReading reading = ReadSeparators(scan, rules);
    if (reading == SeparatorReading::Refused) {
        typed.separatorsRefused = true;
        return typed;
    }
    const bool hasDecimal = reading == SeparatorReading::GroupingThenDecimal ||
                            (reading == SeparatorReading::Decimal && !scan.separators.empty());
    // A whole-number edit takes no fraction: "12.7" in the degrees of a DMS position was read
    // as 12 and shown as 13 once left. Digits beyond the decimals shown would be read but never
    // shown.
    if (hasDecimal && (rules.decimals <= 0 || scan.runDigits.back() > rules.decimals)) return typed;

    // The edit shows a lone decimal separator as the locale's; grouping stays as typed, and so
    // does a separator that may still turn out to group.
    const bool normalise = reading == SeparatorReading::Decimal && !MayStillGroup(scan, rules);
    std::string& text = typed.text;
    text = scan.sign + scan.runs[0];
    for (size_t s = 0; s < scan.separators.size(); ++s) {
        text += normalise ? rules.locale.decimal : scan.separators[s];
        text += scan.runs[s + 1];
    }
    typed.sign = scan.signTyped;
    plain = PlainNumber(scan, reading);
    typed.accepted = true;
    return typed;
}

}  // namespace

TTypedText TSpinEditModel::TypedText(const std::string& proposed) const {
    std::string plain;
    TTypedText typed = ReadTyped(proposed, RulesOf(*this), plain);
    if (!typed.accepted) return typed;
    typed.accepted = false;
    // The edit's length limit counts what it would show: a sign that goes to the hemisphere button
    // and dropped blanks do not count ("-" typed in front of the two digits of a latitude).
    if (maxLength_ > 0 && ShownLength(typed.text) > maxLength_) return typed;
    // A number beyond the bounds is refused as it is typed, not cut to the bound in silence.
    double v = 0;
    if (ParsePlain(plain, v) && (v > maxValue_ || v < minValue_)) return typed;
    typed.accepted = true;
    return typed;
}

bool TSpinEditModel::UserType(const std::string& proposed) {
    const TTypedText typed = TypedText(proposed);
    if (!typed.accepted) {
        RefuseTyping(typed.separatorsRefused);
        return false;
    }
    if (typed.sign != 0 && OnSignTyped) {
        OnSignTyped(*this, typed.sign);
        // The signed value changed even where the digits did not ("-" typed in front of "60").
        if (typed.text == Text()) {
            if (OnChange) OnChange(this);
            return true;
        }
    }
    SetText(typed.text);
    return true;
}

void TSpinEditModel::RefuseTyping(bool separators) {
    refusedSeparators_ = separators;
    if (OnRefused) OnRefused(this);
}

bool TSpinEditModel::ReadShown(double& v) const {
    // The text as typed may group thousands ("1,000.5"); one the program set is read as shown.
    std::string plain;
    if (ReadTyped(Text(), RulesOf(*this), plain).accepted) return ParsePlain(plain, v);
    return ParseShownNumber(Text(), v);
}

bool TSpinEditModel::TakesGrouping() const { return maxValue_ >= 1000 || minValue_ <= -1000; }

std::string HowToWriteNumber(const TSpinEditModel& edit) {
    if (edit.Decimals() <= 0) return {};
    const NumberSeparators& s = GetNumberSeparators();
    if (!edit.TakesGrouping()) return "Write the number as 12" + s.decimal + "5";
    return "Write the number as 1234" + s.decimal + "5 or 1" + s.thousands + "234" + s.decimal + "5";
}

}  // namespace zentrovia
