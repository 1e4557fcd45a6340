// How the design's colours and sizes follow the desktop: the colours a window draws for a light,
// dark or high-contrast palette, the contrast they are measured by, and the enlargement a larger
// desktop font asks for. Both windows (Qt and Win32) draw what these give; neither decides.
#pragma once

#include <span>

#include "window/Controls.h"
#include "window/DesignLayout.h"

namespace zentrovia {

// Relative luminance of an sRGB colour as WCAG 2 defines it: 0 for black, 1 for white.
double RelativeLuminance(TColor c);
// WCAG 2 contrast ratio of two colours: 1 (the same) up to 21 (black on white), either order.
double ContrastRatio(TColor a, TColor b);
// The least contrast WCAG 2 (AA) asks of text of normal size against its background.
inline constexpr double kMinTextContrast = 4.5;
// The contrast a design colour is brought to where it falls short of kMinTextContrast: a little
// more, because at the design's 8 pt (11 pixels) smoothing leaves even the glyphs' cores short of
// the colour set (a 4.5:1 colour measures 4.2:1 in the drawn caption of a button).
inline constexpr double kDrawnTextContrast = 4.8;
// The contrast a dark palette's text has on a group's darkened fill: a little above
// kDrawnTextContrast, so that a design colour lifted towards the text keeps its hue there.
inline constexpr double kDarkFillContrast = 5.0;

// The desktop's colours as a window sees them: the face its labels, groups and panels lie on, the
// text drawn on it, and Windows' high-contrast mode (the system's colours everywhere).
struct TDesktopPalette {
    TColor face = 0xF0F0F0;
    TColor faceText = 0x000000;
    bool highContrast = false;
};

// A dark palette is one whose face is darker than its text (Breeze Dark, Adwaita dark, a
// high-contrast black scheme).
bool IsDarkPalette(const TDesktopPalette& palette);

// The contrast of text against its window from which a palette on a pure black or white face is
// a high-contrast one (WCAG's enhanced level, AAA).
inline constexpr double kHighContrastPaletteRatio = 7.0;
// A high-contrast palette is the user's choice of colours, kept everywhere: one flagged by the
// system (Windows' high-contrast mode), or text at kHighContrastPaletteRatio or more on a face of
// pure black or white. The usual light and dark faces (#F0F0F0, Breeze Dark, Adwaita dark) are
// greys whose text also reads at 7:1, and they keep the design's colours.
bool IsHighContrastPalette(const TDesktopPalette& palette);

// `c` itself when it already has `ratio` against `background`; otherwise the least mixture of `c`
// with white or black (whichever contrasts more with the background) that has it. Mixing with
// white or black keeps the colour's hue: navy becomes a light blue, not a grey.
TColor WithContrast(TColor c, TColor background, double ratio);

// The colour a group is filled with. `designed` is its model's colour (kParentColor: none of its
// own). A light palette keeps the design's colour; a dark one darkens it in its hue until the
// palette's text reads on it at kDarkFillContrast; high contrast drops it for the face.
TColor DrawnFill(TColor designed, const TDesktopPalette& palette);
// The colour a caption or label text is drawn in on `background` (what the window actually paints
// behind it: the face, a group's drawn fill, a button's face). `designed` is its model's colour
// (kParentColor: the palette's text). The design's colour where it reaches kMinTextContrast on the
// background; otherwise the least mixture in its hue with white or black that reaches
// kDrawnTextContrast (on a dark palette: navy and maroon lifted; on a light face: teal darkened).
// High contrast uses the palette's text.
TColor DrawnTextColor(TColor designed, TColor background, const TDesktopPalette& palette);
// The same on a background of several colours (a style's gradient on a button face): the colour
// reads on every one of them.
TColor DrawnTextColor(TColor designed, std::span<const TColor> backgrounds, const TDesktopPalette& palette);
// The colour group frames and edit borders are drawn in: on a high-contrast palette the palette's
// text (a style draws them in shades of the face, which vanish on pure black); otherwise
// kParentColor, the style's own.
TColor DrawnFrameColor(const TDesktopPalette& palette);
// The colour disabled text is drawn in, given the palette's own (`disabledText`): on a high-contrast
// palette the palette's own where it reads at kMinTextContrast on the face, otherwise the least
// mixture of it towards the text that reaches kDrawnTextContrast (a scheme that fades disabled
// text into its black face leaves greyed buttons and menu items blank); elsewhere kParentColor,
// the style's own greyed text.
TColor DrawnDisabledTextColor(TColor disabledText, const TDesktopPalette& palette);

// The design is laid out for a desktop font of this size; a larger desktop font enlarges the whole
// window by the same ratio, as a screen of higher DPI does. A smaller one leaves the design as is:
// its 8 pt text is already the smallest that reads.
inline constexpr double kDesignDesktopFontPt = 9.0;
// The DPI that enlarges the 96-dpi design as much as a desktop font of `desktopFontPt` points asks
// for: 96 up to kDesignDesktopFontPt, proportionally above it; 96 for a size that is not a size.
int DesignDpiForFont(double desktopFontPt);
// The size of the fixed-width font a long text is shown in (the field's table, the licences): the
// desktop font's, so that the table reads as large as the box's buttons; the fixed font's own
// size where the desktop's is not given in points.
double FixedTextFontPt(double desktopFontPt, double fixedFontPt);
// Design pixels at `dpi` (96: as designed), rounded half away from zero as MulDiv does.
int ScaleDesignPixels(int designPixels, int dpi);
// A design rectangle at `dpi`: its edges scaled, not its size, so that neighbours stay touching.
TDesignRect ScaleDesignRect(TDesignRect r, int dpi);

}  // namespace zentrovia
