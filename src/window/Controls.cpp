// Toolkit-free control models.
#include "window/Controls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geodesy/NumFormat.h"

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

bool ParseShownNumber(const std::string& text, double& value) {
    // The locale's decimal separator becomes a full stop; blanks around the number are dropped.
    const std::string& decimal = GetNumberSeparators().decimal;
    std::string s;
    for (size_t i = 0; i < text.size();) {
        if (!decimal.empty() && text.compare(i, decimal.size(), decimal) == 0) {
            s.push_back('.');
            i += decimal.size();
        } else {
            if (text[i] != ' ' && text[i] != '\t') s.push_back(text[i]);
            ++i;
        }
    }
    if (s.empty()) return false;
    // Only plain decimal numbers: no hexadecimal, exponents, "inf" or "nan".
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+')) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    value = v;
    return true;
}

std::string TSpinEditModel::FormatValue(double v) const {
    std::string picture = "0";
    if (decimals_ > 0) picture += "." + std::string(static_cast<size_t>(decimals_), '0');
    return FormatFloat(picture, v);
}

double TSpinEditModel::Value() const {
    double v = 0;
    return ParseShownNumber(Text(), v) ? v : minValue_;
}

void TSpinEditModel::SetValue(double v) {
    if (std::isnan(v)) v = minValue_;
    v = std::clamp(v, minValue_, maxValue_);
    SetText(FormatValue(v));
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

}  // namespace zentrovia
