// Measures, in a picture of the calculator's window, the contrast of every label's and caption's
// text against the background it is drawn on, and fails when one is below WCAG's 4.5:1.
//
//   zentrovia_contrast_check <window.png>
//
// The picture is the window without a frame (as a virtual display without a window manager shows
// it), perhaps with a native menu bar above the client area; its width tells how much the design is
// enlarged. In each text's place the most frequent colour is the background; the text's colour is
// the pixel that differs most from it (the glyphs' cores, not their smoothed edges).
// Prints one line a text: its name, the two colours and the ratio; exit status 1 when one fails.
#include <QColor>
#include <QHash>
#include <QImage>
#include <cstdio>

#include "window/DesignTheme.h"

namespace {

using namespace zentrovia;

// Where a text lies in its control: a label fills its place; a button's caption lies inside its
// bevel; a status panel's inside its sunken frame; a group's caption starts on the frame line at
// the group's top left (its first letters are measured; the row where the frame line runs in from
// the left up to the caption is no text: it would pass for one where the caption is invisible).
enum class Part { Whole, InsideBevel, InsideFrame, GroupCaption };

struct Text {
    const char* name;
    Part part;
};

// The texts a user reads: the labels, the groups' captions, the hemisphere, unit, copy and format
// buttons, and the status bar's model and date (the legal notice and the menu bar are measured
// apart). The variation labels and the status panels show text with a declination model on.
constexpr Text kTexts[] = {
    {"lbLat", Part::Whole},           {"lbLon", Part::Whole},           {"Label1", Part::Whole},
    {"Label2", Part::Whole},          {"lbMVOrig", Part::Whole},        {"lbMVDest", Part::Whole},
    {"Label5", Part::Whole},          {"Label6", Part::Whole},          {"Label10", Part::Whole},
    {"lbBrg", Part::Whole},           {"Label3", Part::Whole},          {"g1", Part::GroupCaption},
    {"g2", Part::GroupCaption},       {"g3", Part::GroupCaption},       {"gbDirect", Part::GroupCaption},
    {"btOLat", Part::InsideBevel},    {"btOLon", Part::InsideBevel},    {"btDLat", Part::InsideBevel},
    {"btDLon", Part::InsideBevel},    {"btSI", Part::InsideBevel},      {"btDNM", Part::InsideBevel},
    {"btCopyRes", Part::InsideBevel}, {"btCopyPsn", Part::InsideBevel}, {"btFormat", Part::InsideBevel},
    {"pnModel", Part::InsideFrame},   {"pnDate", Part::InsideFrame},
};

constexpr int kLabelGrowth = 6;

TDesignRect PartOf(const Text& t) {
    const TDesignRect r = DesignRectInClient(t.name);
    switch (t.part) {
        case Part::InsideBevel:
            return {r.left + 3, r.top + 3, r.width - 6, r.height - 6};
        case Part::InsideFrame:
            return {r.left + 2, r.top + 2, r.width - 4, r.height - 4};
        case Part::GroupCaption:
            return {r.left + 7, r.top, 20, 12};
        case Part::Whole:
            break;
    }
    // A caption wider than its place grows away from its field, to the left: the first letters
    // lie a few pixels before the designed place at a larger desktop font.
    return {r.left - kLabelGrowth, r.top, r.width + kLabelGrowth, r.height};
}

constexpr int kBorderedWidth = kDesignClientWidth + 2 * kDesignInnerBorder;
constexpr int kBorderedHeight = kDesignClientHeight + 2 * kDesignInnerBorder;

TColor ColorOf(QRgb p) { return static_cast<TColor>(p & 0xFFFFFFu); }

struct Measure {
    TColor background = 0, text = 0;
    double ratio = 1;
};

// The most frequent colour of the region's rim is its background. A button's face may be a
// gradient, and its caption keeps a margin from the bevel: there the ratio is the text's against
// the rim's colour (of those nearer the background than the text) closest to it.
Measure MeasureText(const QImage& picture, TDesignRect r, bool gradient, bool skipLines) {
    const int left = r.left, top = r.top, width = r.width, height = r.height;
    QHash<TColor, int> rim;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (y == top || y == top + height - 1 || x == left || x == left + width - 1)
                ++rim[ColorOf(picture.pixel(x, y))];
    TColor usual = 0;
    int most = 0;
    for (auto it = rim.cbegin(); it != rim.cend(); ++it)
        if (it.value() > most) most = it.value(), usual = it.key();
    Measure m;
    m.text = m.background = usual;
    // The frame line's row: one run of other pixels from the left edge, the rest background.
    const auto isLine = [&](int y) {
        int x = left;
        while (x < left + width && ColorOf(picture.pixel(x, y)) != usual) ++x;
        if (x == left) return false;
        while (x < left + width && ColorOf(picture.pixel(x, y)) == usual) ++x;
        return x == left + width;
    };
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width && !(skipLines && isLine(y)); ++x)
            if (const TColor c = ColorOf(picture.pixel(x, y));
                ContrastRatio(c, usual) > ContrastRatio(m.text, usual))
                m.text = c;
    m.ratio = ContrastRatio(m.text, usual);
    if (!gradient) return m;
    for (auto it = rim.cbegin(); it != rim.cend(); ++it) {
        const bool background = ContrastRatio(it.key(), usual) < ContrastRatio(it.key(), m.text);
        if (background && ContrastRatio(it.key(), m.text) < m.ratio)
            m.ratio = ContrastRatio(it.key(), m.text), m.background = it.key();
    }
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zentrovia_contrast_check <window.png>\n");
        return 2;
    }
    const QImage picture = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) {
        std::fprintf(stderr, "contrast check: %s is no picture\n", argv[1]);
        return 2;
    }
    int dpi = 96;
    while (dpi < 480 && ScaleDesignPixels(kBorderedWidth, dpi) < picture.width()) ++dpi;
    const int menuHeight = picture.height() - ScaleDesignPixels(kBorderedHeight, dpi);
    if (ScaleDesignPixels(kBorderedWidth, dpi) != picture.width() || menuHeight < 0) {
        std::fprintf(stderr, "contrast check: a %dx%d picture is not the window at any scale\n",
                     picture.width(), picture.height());
        return 2;
    }
    int failures = 0;
    const auto report = [&](const char* name, TDesignRect inPicture, bool gradient, bool skipLines = false) {
        const Measure m = MeasureText(picture, inPicture, gradient, skipLines);
        const bool fails = m.ratio < kMinTextContrast;
        failures += fails ? 1 : 0;
        std::printf("%-10s #%06X on #%06X %5.2f:1%s\n", name, static_cast<unsigned>(m.text),
                    static_cast<unsigned>(m.background), m.ratio, fails ? "  below 4.5:1" : "");
    };
    const auto inPicture = [&](const char* name, TDesignRect r, bool gradient = false,
                               bool skipLines = false) {
        TDesignRect p = ScaleDesignRect(
            {r.left + kDesignInnerBorder, r.top + kDesignInnerBorder, r.width, r.height}, dpi);
        p.top += menuHeight;
        report(name, p, gradient, skipLines);
    };
    for (const Text& t : kTexts)
        inPicture(t.name, PartOf(t), t.part == Part::InsideBevel, t.part == Part::GroupCaption);
    // The legal notice, centred in the top bar: its middle, clear of the menu titles at its left
    // (which reach further than the design's menu bar at a larger font).
    const TDesignRect menu = DesignRectInClient("tbMain"), top = DesignRectInClient("pnTop");
    inPicture("pnTop", {top.left + top.width / 2 - 30, 2, 60, 17});
    // The menu bar's titles: in the client area's top bar, or a native bar above the client area.
    if (menuHeight > 0) {
        report("menu bar", {0, 0, ScaleDesignPixels(menu.width, dpi), menuHeight}, false);
    } else {
        inPicture("menu bar", {menu.left, 2, menu.width, 17});
    }
    return failures == 0 ? 0 : 1;
}
