// Toolkit-free control models.
#include "window/Controls.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "geodesy/NumFormat.h"
#include "text/Utf8.h"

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
    return ParseShownNumber(Text(), v) ? WithinBounds(v) : minValue_;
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
    if (!ParseShownNumber(Text(), typed)) return;  // an empty or unreadable text stays as it is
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

// What a typed text holds so far, while it is read one character at a time.
struct TypingState {
    bool separator = false, hasSign = false;
    int fractionDigits = 0;
};

// What the edit takes from its model for reading a typed text.
struct TypingRules {
    const std::string& decimal;  // the locale's decimal separator
    int decimals;
    double minValue;
    bool signToButton;  // a sign goes to the hemisphere button, not into the text
};

// Takes one typed character (`raw`, its bytes as typed) into `typed`; false refuses the whole text.
bool TakeTypedChar(char32_t cp, std::string_view raw, const TypingRules& rules, TypingState& state,
                   TTypedText& typed) {
    std::string& text = typed.text;
    if (cp == U' ' || cp == U'\t') return true;  // pasted numbers come with blanks around
    if (cp == U'.' || cp == U',') {
        // A whole-number edit takes no fraction: "12.7" in the degrees of a DMS position was
        // read as 12 and shown as 13 once left.
        if (state.separator || rules.decimals <= 0) return false;
        state.separator = true;
        text += rules.decimal;
        return true;
    }
    if (DecimalDigitValue(cp) >= 0) {
        // Digits beyond the decimals shown would be read but never shown.
        if (state.separator && ++state.fractionDigits > rules.decimals) return false;
        text.append(raw);
        return true;
    }
    if (cp != U'-' && cp != U'+') return false;
    if (state.hasSign) return false;
    state.hasSign = true;
    if (rules.signToButton) {
        typed.sign = cp == U'-' ? -1 : 1;
        return true;
    }
    // A minus in a minutes edit, or behind the digits, is refused.
    if (!text.empty() || rules.minValue >= 0) return false;
    text.push_back(static_cast<char>(cp));
    return true;
}

// The characters a UTF-8 text shows.
int ShownLength(const std::string& text) {
    int shown = 0;
    for (const unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++shown;
    return shown;
}

}  // namespace

TTypedText TSpinEditModel::TypedText(const std::string& proposed) const {
    TTypedText typed;
    const TypingRules rules{GetNumberSeparators().decimal, decimals_, minValue_, OnSignTyped != nullptr};
    TypingState state;
    for (size_t i = 0; i < proposed.size();) {
        const size_t start = i;
        char32_t cp = 0;
        if (!rules.decimal.empty() && proposed.compare(i, rules.decimal.size(), rules.decimal) == 0) {
            cp = U'.';
            i += rules.decimal.size();
        } else if (!NextUtf8(proposed, i, cp)) {
            return typed;
        }
        const std::string_view raw = std::string_view(proposed).substr(start, i - start);
        if (!TakeTypedChar(cp, raw, rules, state, typed)) return typed;
    }
    // The edit's length limit counts what it would show: a sign that goes to the hemisphere button
    // and dropped blanks do not count ("-" typed in front of the two digits of a latitude).
    if (maxLength_ > 0 && ShownLength(typed.text) > maxLength_) return typed;
    // A number beyond the bounds is refused as it is typed, not cut to the bound in silence.
    double v = 0;
    if (ParseShownNumber(typed.text, v) && (v > maxValue_ || v < minValue_)) return typed;
    typed.accepted = true;
    return typed;
}

bool TSpinEditModel::UserType(const std::string& proposed) {
    const TTypedText typed = TypedText(proposed);
    if (!typed.accepted) {
        RefuseTyping();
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

void TSpinEditModel::RefuseTyping() {
    if (OnRefused) OnRefused(this);
}

}  // namespace zentrovia
