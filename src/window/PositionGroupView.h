// One position group of the calculator window, the Origin or the Destination, as one object: its
// box, labels, edits and hemisphere buttons, its pop-up menu and its Paste Position item. The
// windows and the handlers ask it for the group's controls instead of choosing between the two
// groups' names each time.
#pragma once

#include <array>

#include "window/Controls.h"

namespace zentrovia {

class TfoCalc;

enum class TPositionGroup { Origin, Destination };

struct TPositionGroupView {
    TPositionGroup which;
    TControlModel& group;  // the group box
    TControlModel &latLabel, &lonLabel;
    TControlModel& variation;  // the magnetic variation at the position
    TSpinEditModel &latD, &latM, &latS, &lonD, &lonM, &lonS;
    TControlModel &latButton, &lonButton;  // the hemispheres, N or S and E or W
    TControlModel& popup;                  // the group's pop-up menu
    TControlModel& paste;                  // its Paste Position item

    // Latitude degrees, minutes, seconds, then longitude's: the order of the Tab key.
    std::array<TSpinEditModel*, 6> Edits() const { return {&latD, &latM, &latS, &lonD, &lonM, &lonS}; }
    std::array<TControlModel*, 2> HemisphereButtons() const { return {&latButton, &lonButton}; }
    std::array<TControlModel*, 3> Labels() const { return {&latLabel, &lonLabel, &variation}; }
    bool Holds(const TControlModel& control) const;
};

TPositionGroupView PositionGroupView(TfoCalc& form, TPositionGroup which);
// The Origin's and the Destination's, in that order.
std::array<TPositionGroupView, 2> PositionGroupViews(TfoCalc& form);

}  // namespace zentrovia
