// The design's colours for the desktop's palette, and its size for the desktop's font.
#include "window/DesignTheme.h"

#include <algorithm>
#include <cmath>

namespace zentrovia {

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;

int Channel(TColor c, int shift) { return static_cast<int>((c >> shift) & 0xFFu); }

// sRGB channel to linear light, with WCAG 2's threshold and exponent.
double Linear(int channel) {
    const double v = channel / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// `c` moved the fraction `t` of the way to `target`, each channel rounded to the nearest step.
TColor Mix(TColor c, TColor target, double t) {
    TColor mixed = 0;
    for (int shift : {16, 8, 0}) {
        const int from = Channel(c, shift), to = Channel(target, shift);
        const int v = static_cast<int>(std::lround(from + (to - from) * t));
        mixed |= static_cast<TColor>(std::clamp(v, 0, 255)) << shift;
    }
    return mixed;
}

}  // namespace

double RelativeLuminance(TColor c) {
    return 0.2126 * Linear(Channel(c, 16)) + 0.7152 * Linear(Channel(c, 8)) + 0.0722 * Linear(Channel(c, 0));
}

double ContrastRatio(TColor a, TColor b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkPalette(const TDesktopPalette& palette) {
    return RelativeLuminance(palette.face) < RelativeLuminance(palette.faceText);
}

bool IsHighContrastPalette(const TDesktopPalette& palette) {
    if (palette.highContrast) return true;
    const bool pureFace = palette.face == kBlack || palette.face == kWhite;
    return pureFace && ContrastRatio(palette.face, palette.faceText) >= kHighContrastPaletteRatio;
}

TColor DrawnFrameColor(const TDesktopPalette& palette) {
    return IsHighContrastPalette(palette) ? palette.faceText : kParentColor;
}

TColor DrawnDisabledTextColor(TColor disabledText, const TDesktopPalette& palette) {
    if (!IsHighContrastPalette(palette)) return kParentColor;
    if (ContrastRatio(disabledText, palette.face) >= kMinTextContrast) return disabledText;
    return WithContrast(disabledText, palette.face, kDrawnTextContrast);
}

TColor WithContrast(TColor c, TColor background, double ratio) {
    if (ContrastRatio(c, background) >= ratio) return c;
    const TColor target =
        ContrastRatio(kWhite, background) >= ContrastRatio(kBlack, background) ? kWhite : kBlack;
    // The contrast grows steadily with the mixture: bisect for the least that reaches the ratio,
    // on the rounded colour that will be drawn. The target itself is the best there is.
    double reaches = 1.0, fails = 0.0;
    for (int i = 0; i < 24; ++i) {
        const double t = (reaches + fails) / 2;
        (ContrastRatio(Mix(c, target, t), background) >= ratio ? reaches : fails) = t;
    }
    return Mix(c, target, reaches);
}

TColor DrawnFill(TColor designed, const TDesktopPalette& palette) {
    if (designed == kParentColor || IsHighContrastPalette(palette)) return palette.face;
    if (!IsDarkPalette(palette)) return designed;
    return WithContrast(designed, palette.faceText, kDarkFillContrast);
}

TColor DrawnTextColor(TColor designed, TColor background, const TDesktopPalette& palette) {
    return DrawnTextColor(designed, std::span<const TColor>(&background, 1), palette);
}

TColor DrawnTextColor(TColor designed, std::span<const TColor> backgrounds, const TDesktopPalette& palette) {
    if (designed == kParentColor || IsHighContrastPalette(palette)) return palette.faceText;
    const bool reads = std::all_of(backgrounds.begin(), backgrounds.end(), [designed](TColor background) {
        return ContrastRatio(designed, background) >= kMinTextContrast;
    });
    if (reads) return designed;
    // Each lift only moves further towards the same end, so the background that asks the most
    // decides; a second round settles backgrounds that ask for opposite ends as well as can be.
    TColor drawn = designed;
    for (int round = 0; round < 2; ++round)
        for (TColor background : backgrounds) drawn = WithContrast(drawn, background, kDrawnTextContrast);
    return drawn;
}

int DesignDpiForFont(double desktopFontPt) {
    if (!(desktopFontPt > kDesignDesktopFontPt)) return 96;  // also NaN: a font given in pixels only
    return static_cast<int>(std::lround(96 * desktopFontPt / kDesignDesktopFontPt));
}

double FixedTextFontPt(double desktopFontPt, double fixedFontPt) {
    return desktopFontPt > 0 ? desktopFontPt : fixedFontPt;  // also NaN: the fixed font's
}

int ScaleDesignPixels(int designPixels, int dpi) {
    return static_cast<int>(std::lround(static_cast<double>(designPixels) * dpi / 96));
}

TDesignRect ScaleDesignRect(TDesignRect r, int dpi) {
    const int left = ScaleDesignPixels(r.left, dpi), top = ScaleDesignPixels(r.top, dpi);
    return {left, top, ScaleDesignPixels(r.left + r.width, dpi) - left,
            ScaleDesignPixels(r.top + r.height, dpi) - top};
}

}  // namespace zentrovia
