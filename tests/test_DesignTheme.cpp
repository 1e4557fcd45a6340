// The colours the windows draw for light, dark and high-contrast palettes, and the design's size
// for the desktop's font.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "window/DesignTheme.h"

namespace zentrovia {
namespace {

std::string Hex(TColor c) {
    char s[16];
    std::snprintf(s, sizeof s, "#%06X", static_cast<unsigned>(c));
    return s;
}

TEST(DesignTheme, ContrastRatioMatchesPublishedValues) {
    // WebAIM's contrast checker: #767676 is the lightest grey that passes AA on white, #777777
    // just fails; black on white is the largest ratio there is.
    const struct {
        TColor a, b;
        double ratio;
    } cases[] = {
        {0x000000, 0xFFFFFF, 21.0}, {0xFFFFFF, 0x000000, 21.0}, {0x767676, 0xFFFFFF, 4.54},
        {0x777777, 0xFFFFFF, 4.48}, {0x0000FF, 0xFFFFFF, 8.59}, {0xFF0000, 0xFFFFFF, 4.0},
        {0x808080, 0x808080, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.005) << Hex(c.a) << " on " << Hex(c.b);
}

// Palettes users have: Windows' classic light face, Breeze Dark (KDE), Adwaita dark (GNOME), and
// Windows' high-contrast black and white schemes.
constexpr TDesktopPalette kLight{0xF0F0F0, 0x000000, false};
constexpr TDesktopPalette kBreezeDark{0x31363B, 0xEFF0F1, false};
constexpr TDesktopPalette kAdwaitaDark{0x242424, 0xFFFFFF, false};
constexpr TDesktopPalette kHighContrastBlack{0x000000, 0xFFFFFF, true};
constexpr TDesktopPalette kHighContrastWhite{0xFFFFFF, 0x000000, true};

TEST(DesignTheme, DarkIsAFaceDarkerThanItsText) {
    EXPECT_FALSE(IsDarkPalette(kLight));
    EXPECT_FALSE(IsDarkPalette(kHighContrastWhite));
    EXPECT_TRUE(IsDarkPalette(kBreezeDark));
    EXPECT_TRUE(IsDarkPalette(kAdwaitaDark));
    EXPECT_TRUE(IsDarkPalette(kHighContrastBlack));
}

TEST(DesignTheme, LightPaletteKeepsTheDesignsColours) {
    for (TColor designed : {0x000080u, 0x800000u}) {
        EXPECT_EQ(Hex(DrawnTextColor(designed, kLight.face, kLight)), Hex(designed));
        EXPECT_EQ(Hex(DrawnTextColor(designed, 0xC0DCC0, kLight)), Hex(designed));
    }
    // Regression: the teal notice read 3.98:1 on #EFEFEF and 3.09:1 on #D6D2D0. Teal is below
    // 4.5:1 on light faces: darkened in its hue to 4.8:1.
    const struct {
        TColor face;
        const char* drawn;
    } teal[] = {{0xF0F0F0, "#007575"}, {0xEFEFEF, "#007575"}, {0xD6D2D0, "#006161"}, {0xC0DCC0, "#006363"}};
    for (const auto& t : teal)
        EXPECT_EQ(Hex(DrawnTextColor(0x008080, t.face, TDesktopPalette{t.face, 0x000000, false})), t.drawn)
            << Hex(t.face);
    EXPECT_EQ(Hex(DrawnFill(kMagneticGreen, kLight)), "#C0DCC0");
    EXPECT_EQ(Hex(DrawnFill(kParentColor, kLight)), "#F0F0F0");
    EXPECT_EQ(Hex(DrawnTextColor(kParentColor, kLight.face, kLight)), "#000000");
}

TEST(DesignTheme, HighContrastDrawsThePalettesColoursOnly) {
    for (const TDesktopPalette& p : {kHighContrastBlack, kHighContrastWhite}) {
        for (TColor designed : {0x000080u, 0x800000u, 0x008080u, kParentColor})
            EXPECT_EQ(Hex(DrawnTextColor(designed, p.face, p)), Hex(p.faceText)) << Hex(designed);
        EXPECT_EQ(Hex(DrawnFill(kMagneticGreen, p)), Hex(p.face));
    }
}

// Regression: a high-contrast scheme that fades disabled text into its black face left the greyed
// GEO buttons without a caption and the disabled menu items blank.
TEST(DesignTheme, DisabledTextReadsInHighContrast) {
    const struct {
        TDesktopPalette palette;
        TColor disabled;
        const char* drawn;
    } cases[] = {
        // Faded into the face: the least grey that reaches 4.8:1 (#797979 is 4.82:1 on black,
        // #787878 4.76:1; #727272 is 4.82:1 on white, #737373 4.74:1).
        {kHighContrastBlack, 0x000000, "#797979"},
        {kHighContrastBlack, 0x101010, "#797979"},
        {kHighContrastBlack, 0x00FF00, "#00FF00"},  // the scheme's own where it reads
        {kHighContrastWhite, 0xFFFFFF, "#727272"},
        {kLight, 0x787878, "#FF000000"},  // elsewhere the style's own
        {kBreezeDark, 0x202020, "#FF000000"},
    };
    for (const auto& c : cases) {
        const TColor drawn = DrawnDisabledTextColor(c.disabled, c.palette);
        EXPECT_EQ(Hex(drawn), c.drawn) << Hex(c.palette.face) << " " << Hex(c.disabled);
        if (drawn != kParentColor) {
            EXPECT_GE(ContrastRatio(drawn, c.palette.face), kMinTextContrast);
        }
    }
}

// Regression: a black-and-white palette that Qt reads from the desktop carries no high-contrast
// flag; the design's navy was lifted to a 4.5:1 purple over the user's 21:1 white, and group
// frames drawn in shades of black vanished.
TEST(DesignTheme, PureFaceWithSevenToOneTextIsHighContrast) {
    const struct {
        TDesktopPalette palette;
        const char *navyText, *greenFill, *frame;
    } cases[] = {
        {{0x000000, 0xFFFFFF, false}, "#FFFFFF", "#000000", "#FFFFFF"},
        {{0xFFFFFF, 0x000000, false}, "#000000", "#FFFFFF", "#000000"},
        {{0x000000, 0xFFFF00, false}, "#FFFF00", "#000000", "#FFFF00"},
        {{0x000000, 0x959595, false}, "#959595", "#000000", "#959595"},  // 7.01:1
        // Below 7:1, or on a grey face: the design's colours, the style's frames.
        {{0x000000, 0x949494, false}, "#7272B9", "#222722", "#FF000000"},
        {kLight, "#000080", "#C0DCC0", "#FF000000"},
        {kBreezeDark, "#9F9FCF", "#5C6A5C", "#FF000000"},
    };
    for (const auto& c : cases) {
        const std::string what = Hex(c.palette.face) + "/" + Hex(c.palette.faceText);
        EXPECT_EQ(Hex(DrawnTextColor(0x000080, c.palette.face, c.palette)), c.navyText) << what;
        EXPECT_EQ(Hex(DrawnFill(kMagneticGreen, c.palette)), c.greenFill) << what;
        EXPECT_EQ(Hex(DrawnFrameColor(c.palette)), c.frame) << what;
    }
}

// True when `c` has the hue of `designed`: the same channels are the largest and the smallest,
// and those that are equal stay equal.
bool SameHue(TColor designed, TColor c) {
    const auto ch = [](TColor v, int i) { return static_cast<int>((v >> (16 - 8 * i)) & 0xFF); };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int a = ch(designed, i) - ch(designed, j), b = ch(c, i) - ch(c, j);
            if ((a > 0) != (b > 0) || (a == 0) != (b == 0)) return false;
        }
    return true;
}

TEST(DesignTheme, DarkPaletteReachesTheContrastInTheDesignsHue) {
    // The colours that read 1.3:1 (navy) and 1.1:1 (maroon) on a dark face. The darkest face
    // that is not high contrast: a step above black.
    constexpr TDesktopPalette kNearBlack{0x010101, 0xFFFFFF, false};
    for (const TDesktopPalette& p : {kBreezeDark, kAdwaitaDark, kNearBlack}) {
        const TDesktopPalette dark{p.face, p.faceText, false};
        const TColor green = DrawnFill(kMagneticGreen, dark);
        EXPECT_GE(ContrastRatio(green, dark.faceText), kDarkFillContrast) << Hex(green);
        EXPECT_TRUE(SameHue(kMagneticGreen, green)) << Hex(green);
        for (TColor background : {dark.face, green}) {
            for (TColor designed : {0x000080u, 0x800000u, 0x008080u}) {
                const TColor drawn = DrawnTextColor(designed, background, dark);
                const std::string what = Hex(designed) + " on " + Hex(background) + ": " + Hex(drawn);
                EXPECT_GE(ContrastRatio(drawn, background), kDrawnTextContrast) << what;
                EXPECT_TRUE(SameHue(designed, drawn)) << what;
            }
        }
    }
}

TEST(DesignTheme, DarkPaletteLiftsNoMoreThanNeeded) {
    // Navy and maroon on Breeze Dark's face: the least mixture with white that reaches 4.8:1 (so
    // that the drawn glyphs reach 4.5:1), one step of the mixture less falls short.
    const struct {
        TColor designed, drawn, lessLifted;
    } cases[] = {
        {0x000080, 0x9F9FCF, 0x9E9ECF},
        {0x800000, 0xCA9696, 0xC99595},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(DrawnTextColor(c.designed, kBreezeDark.face, kBreezeDark)), Hex(c.drawn));
        EXPECT_GE(ContrastRatio(c.drawn, kBreezeDark.face), kDrawnTextContrast);
        EXPECT_LT(ContrastRatio(c.lessLifted, kBreezeDark.face), kDrawnTextContrast);
    }
    // On a button face drawn as a gradient, the lightest of its colours decides.
    const TColor gradient[] = {0x31363B, 0x3C4146, 0x484D52};
    EXPECT_EQ(Hex(DrawnTextColor(0x000080, gradient, kBreezeDark)), "#C0C0DF");
    EXPECT_LT(ContrastRatio(0xBFBFDF, 0x484D52), kDrawnTextContrast);
    // A colour that already reads on the background stays: the palette's own text.
    EXPECT_EQ(Hex(WithContrast(0xEFF0F1, 0x31363B, kMinTextContrast)), "#EFF0F1");
}

TEST(DesignTheme, DesktopFontEnlargesTheDesignAsDpiDoes) {
    const struct {
        double pt;
        int dpi;
    } cases[] = {
        {8, 96}, {9, 96}, {10, 107}, {12, 128}, {14, 149}, {18, 192}, {-1, 96}, {NAN, 96},
    };
    for (const auto& c : cases) EXPECT_EQ(DesignDpiForFont(c.pt), c.dpi) << c.pt << " pt";

    // The edges scaled, not the sizes: 43 + 4 scaled is 70.5, half away from zero 71.
    const TDesignRect r = ScaleDesignRect({4, 14, 43, 13}, 144);
    EXPECT_EQ(r.left, 6);
    EXPECT_EQ(r.top, 21);
    EXPECT_EQ(r.width, 65);
    EXPECT_EQ(r.height, 20);
    // The client area at a 14 pt desktop font.
    EXPECT_EQ(ScaleDesignPixels(kDesignClientWidth, 149), 621);
    EXPECT_EQ(ScaleDesignPixels(kDesignClientHeight, 149), 382);
    EXPECT_EQ(ScaleDesignPixels(11, 96), 11);
}

}  // namespace
}  // namespace zentrovia
