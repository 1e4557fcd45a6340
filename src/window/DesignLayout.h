// Where every control of the calculator window sits, in the pixels of a 96-dpi screen: the one
// table both windows (Qt and Win32) place their controls by, so that the two cannot drift apart.
#pragma once

#include <span>
#include <string_view>

#include "window/Controls.h"

namespace zentrovia {

// The design's client area; the window's inner border lies around it in the face colour.
inline constexpr int kDesignClientWidth = 400;
inline constexpr int kDesignClientHeight = 246;
inline constexpr int kDesignInnerBorder = 4;

struct TDesignRect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct TDesignPlace {
    const char* name;    // the control model's name
    const char* parent;  // the region or group it lies in, "" for the client area itself
    TDesignRect rect;    // relative to the parent
};

// Parents before their children; within each group the controls in Tab order, each label before
// the control it names (so that a window whose Tab order is its creation order can use it as is).
std::span<const TDesignPlace> DesignPlaces();
const TDesignPlace* FindDesignPlace(std::string_view name);
// The control's rectangle in the client area (its parents' offsets added); empty when unknown.
TDesignRect DesignRectInClient(std::string_view name);
// The nearest group (g1, g2, g3 or gbDirect) the control lies in, or "" when none.
std::string_view DesignGroupOf(std::string_view name);

// The design's fonts: the window's, and its bold cut for the hemisphere letters.
enum class TDesignFont { Regular, Bold };
TDesignFont DesignFontOf(std::string_view name);

// A label of fixed width (not one whose width follows its caption, not a panel) keeps its whole
// caption in a font wider than the design's.
bool LabelFitsCaption(const TControlModel& label);
// Where such a label lies when its caption is `captionWidth` pixels wide: a caption wider than
// the design grows the label to the left, away from the field after it, so that the gap between
// them stays (a font at 144 dpi is not exactly 1.5 times as wide); one pixel wider than the text,
// and never past its parent's left edge, where it grows to the right instead.
TDesignRect FittedLabelRect(TDesignRect designed, int captionWidth);

// The menu bar in the top row when its menus' titles take `titlesWidth` pixels: the design's
// width, widened so that every title shows (none hidden behind an overflow button) but never
// over the format button at the row's right end.
TDesignRect FittedMenuBarRect(int titlesWidth);

}  // namespace zentrovia
