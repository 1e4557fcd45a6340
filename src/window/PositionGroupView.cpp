/*
 * Builds a view of the calculator window's Origin or Destination group from references to that
 * window's controls, and tells whether a control belongs to a group. Views hold references into
 * the window, so they must not outlive it.
 */
#include "window/PositionGroupView.h"

#include "window/Tstinv.h"

namespace zentrovia {

bool TPositionGroupView::Holds(const TControlModel& control) const {
    // Compared by address. The group box, its edits, hemisphere buttons and labels count, but not
    // its pop-up menu or Paste item.
    if (&control == &group) return true;
    for (const TControlModel* c : Edits())
        if (c == &control) return true;
    for (const TControlModel* c : HemisphereButtons())
        if (c == &control) return true;
    for (const TControlModel* c : Labels())
        if (c == &control) return true;
    return false;
}

TPositionGroupView PositionGroupView(TfoCalc& f, TPositionGroup which) {
    if (which == TPositionGroup::Origin)
        return {which,   f.g1,    f.lbLat, f.lbLon,  f.lbMVOrig, f.OLatD,    f.OLatM,      f.OLatS,
                f.OLonD, f.OLonM, f.OLonS, f.btOLat, f.btOLon,   f.puOrigin, f.acPasteOrig};
    // Any value other than Origin gets the Destination's controls.
    return {which,   f.g2,    f.Label1, f.Label2, f.lbMVDest, f.DLatD,  f.DLatM,      f.DLatS,
            f.DLonD, f.DLonM, f.DLonS,  f.btDLat, f.btDLon,   f.puDest, f.acPasteDest};
}

std::array<TPositionGroupView, 2> PositionGroupViews(TfoCalc& form) {
    return {PositionGroupView(form, TPositionGroup::Origin),
            PositionGroupView(form, TPositionGroup::Destination)};
}

}  // namespace zentrovia
