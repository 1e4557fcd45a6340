// TfoCalc: positions in and out. Pasting a position written any common way into the Origin or
// Destination group, copying a position in the form another program reads, the Maidenhead locator
// of the group under the pointer in the status hint; a sign typed into the degrees, and the
// reasons for a refused keystroke or paste, which the status bar keeps until the user acts again.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "geodesy/Maidenhead.h"
#include "geodesy/PositionReader.h"
#include "geodesy/PositionText.h"
#include "window/Tstinv.h"

namespace zentrovia {

namespace {

enum CopyForm { kShown, kDecimal, kGeo, kMgrs, kLocator };

}  // namespace

bool TfoCalc::PasteInEdit(TControlModel* edit) {
    const auto views = PositionGroupViews(*this);
    const TPositionGroupView* group = nullptr;
    for (const TPositionGroupView& view : views) {
        const auto edits = view.Edits();
        if (std::find(edits.begin(), edits.end(), edit) != edits.end()) group = &view;
    }
    if (group == nullptr) return false;
    const std::string text = desktop_.ClipboardText();
    // A single number is an edit's own business, as it always was, also in the locale's digits
    // and decimal separator.
    double number = 0;
    if (IsPlainNumber(text) || ParseShownNumber(text, number)) return false;
    PastePosition(group->which == TPositionGroup::Origin, text);
    return true;
}

void TfoCalc::acPastePositionExecute(TControlModel* sender) {
    if (sender == nullptr || (sender->Tag() != 0 && sender->Tag() != 1)) return;
    PastePosition(sender->Tag() == 0, desktop_.ClipboardText());
}

bool TfoCalc::PastePosition(bool origin, const std::string& text) {
    UserActed();  // a paste ends what an earlier one held in the status bar
    const PositionReading reading = ReadPosition(text);
    // A route from one position to another is the whole line: its start is the Origin and its
    // end the Destination, whichever group it was pasted into.
    const std::vector<RouteStop>& route = reading.route;
    const bool line = route.size() == 2 && route.front().known && route.back().known;
    if (!reading.ok && !line) {
        HoldHint(reading.error);
        desktop_.Beep();
        return false;
    }
    std::vector<std::pair<TPositionGroup, GeoPoint>> fills;
    if (line) {
        fills = {{TPositionGroup::Origin, {route.front().latDeg, route.front().lonDeg}},
                 {TPositionGroup::Destination, {route.back().latDeg, route.back().lonDeg}}};
    } else {
        fills = {{origin ? TPositionGroup::Origin : TPositionGroup::Destination,
                  {reading.latDeg, reading.lonDeg}}};
    }
    // One bulk update of the edits and buttons, then one recompute.
    const bool wasLoaded = loaded;
    loaded = false;
    try {
        for (const auto& [which, point] : fills) {
            TWPRec position;
            position.SetDeg(point.latDeg, point.lonDeg);
            const TPositionGroupView group = PositionGroupView(*this, which);
            WritePositionEdits(group, position);
            group.latButton.SetCaption(position.LatHemi());
            group.lonButton.SetCaption(position.LonHemi());
        }
    } catch (const std::exception&) {
        // Whatever happened, the edits are live again and the recompute runs.
    }
    loaded = wasLoaded;
    ChgValues(nullptr);
    return true;
}

const TWPRec* TfoCalc::CopyAsPosition(int position) const {
    switch (position) {
        case 0:
            return wpOrigin.get();
        case 1:
            return wpDest.get();
        case 2:
            return wpCalc.get();
        default:
            return nullptr;
    }
}

std::string TfoCalc::PositionTextAs(int tag) const {
    const TWPRec* p = CopyAsPosition(tag / 10);
    if (p == nullptr || !p->Valid) return std::string();
    const double lat = p->LatDeg(), lon = p->LonDeg();
    switch (tag % 10) {
        case kShown:
            return p->LatText(static_cast<std::uint8_t>(coordFormat)) + " " +
                   p->LonText(static_cast<std::uint8_t>(coordFormat));
        case kDecimal:
            return DecimalDegreesText(lat, lon);
        case kGeo:
            return GeoUriText(lat, lon);
        case kMgrs:
            return MgrsText(lat, lon);
        case kLocator:
            return MaidenheadLocator(lat, lon, 3);
        default:
            return std::string();
    }
}

void TfoCalc::acCopyPositionAsExecute(TControlModel* sender) {
    if (sender == nullptr) return;
    const std::string text = PositionTextAs(sender->Tag());
    if (text.empty()) {
        // Only a calculated position that could not be computed has no text.
        HoldHint("No position to copy");
        desktop_.Beep();
        return;
    }
    desktop_.SetClipboardText(text);
}

void TfoCalc::PositionGroupEnter(TControlModel* group) {
    hoverGroup_ = (group == &g1 || group == &g2) ? group : nullptr;
    ShowAppHint(group != nullptr ? group->Hint() : std::string());
}

void TfoCalc::PositionGroupLeave(TControlModel* group) {
    if (group != nullptr && group != hoverGroup_) return;
    // The toolkit may raise the hint of what the pointer moved onto before this leave; that hint
    // must not keep the locator of the group just left. Any other text in the panel stays.
    const bool showsLocator = pnHint.Caption() == " " + WithLocator(longHint_);
    hoverGroup_ = nullptr;
    if (showsLocator) pnHint.SetCaption(" " + longHint_);
}

void TfoCalc::PositionSignTyped(TSpinEditModel& edit, int sign) {
    if (!loaded) return;
    TControlModel* button = &edit == &OLatD   ? &btOLat
                            : &edit == &OLonD ? &btOLon
                            : &edit == &DLatD ? &btDLat
                            : &edit == &DLonD ? &btDLon
                                              : nullptr;
    if (button == nullptr) return;
    const bool latitude = button == &btOLat || button == &btDLat;
    // The caption alone carries the sign: the recompute that follows the typing reads it.
    button->SetCaption(sign < 0 ? (latitude ? "S" : "W") : (latitude ? "N" : "E"));
}

void TfoCalc::EditRefused(TControlModel* edit) {
    desktop_.Beep();
    if (edit == nullptr) return;
    // A range says nothing to one who wrote "1.2,3": say how a number is written instead.
    const auto* spin = edit->Kind() == TControlKind::SpinEdit ? static_cast<TSpinEditModel*>(edit) : nullptr;
    const std::string advice = spin != nullptr && spin->RefusedSeparators() ? HowToWriteNumber(*spin) : "";
    HoldHint(advice.empty() ? GetLongHint(edit->Hint()) : advice);
}

void TfoCalc::ControlFocused(TControlModel* control) {
    if (control != nullptr && !control->Hint().empty()) ShowAppHint(control->Hint());
}

void TfoCalc::HoldHint(const std::string& message) {
    pnHint.SetCaption(" " + message);
    pnHint.Announce();
    hintHeld_ = true;
}

void TfoCalc::UserActed() {
    if (!hintHeld_) return;
    hintHeld_ = false;
    pnHint.SetCaption(" " + WithLocator(longHint_));
}

std::string TfoCalc::WithLocator(const std::string& longHint) const {
    const TWPRec* p = hoverGroup_ == &g1 ? wpOrigin.get() : hoverGroup_ == &g2 ? wpDest.get() : nullptr;
    if (p == nullptr || !p->Valid) return longHint;
    const std::string locator = MaidenheadLocator(p->LatDeg(), p->LonDeg(), 3);
    return longHint.empty() ? "Locator " + locator : longHint + " \xC2\xB7 " + locator;
}

}  // namespace zentrovia
