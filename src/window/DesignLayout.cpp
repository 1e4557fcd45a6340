#include "window/DesignLayout.h"

#include <algorithm>
#include <iterator>

namespace zentrovia {

namespace {

constexpr TDesignPlace kPlaces[] = {
    // The top bar: the legal notice centred behind the menu and the format button.
    {"pnTop", "", {0, 0, 400, 21}},
    {"tbMain", "pnTop", {0, 0, 121, 21}},
    {"Panel1", "", {0, 21, 400, 94}},
    {"g1", "Panel1", {0, 0, 200, 94}},
    {"lbLat", "g1", {4, 14, 43, 13}},
    {"OLatD", "g1", {4, 28, 49, 21}},
    {"OLatM", "g1", {52, 28, 44, 21}},
    {"OLatS", "g1", {96, 28, 73, 21}},
    {"btOLat", "g1", {172, 28, 21, 21}},
    {"lbLon", "g1", {4, 52, 51, 13}},
    {"OLonD", "g1", {4, 66, 49, 21}},
    {"OLonM", "g1", {52, 66, 44, 21}},
    {"OLonS", "g1", {96, 66, 73, 21}},
    {"btOLon", "g1", {172, 66, 21, 21}},
    {"lbMVOrig", "g1", {147, 8, 42, 13}},
    {"g2", "Panel1", {200, 0, 200, 94}},
    {"Label1", "g2", {4, 14, 43, 13}},
    {"DLatD", "g2", {4, 28, 49, 21}},
    {"DLatM", "g2", {52, 28, 44, 21}},
    {"DLatS", "g2", {96, 28, 73, 21}},
    {"btDLat", "g2", {172, 28, 21, 21}},
    {"Label2", "g2", {4, 52, 51, 13}},
    {"DLonD", "g2", {4, 66, 49, 21}},
    {"DLonM", "g2", {52, 66, 44, 21}},
    {"DLonS", "g2", {96, 66, 73, 21}},
    {"btDLon", "g2", {172, 66, 21, 21}},
    {"lbMVDest", "g2", {148, 8, 44, 13}},
    {"pnBot", "", {0, 115, 400, 113}},
    {"g3", "pnBot", {0, 0, 190, 113}},
    {"Label5", "g3", {6, 19, 51, 13}},
    {"dFAZ", "g3", {60, 16, 80, 19}},
    {"Label6", "g3", {24, 41, 33, 13}},
    {"dBAZ", "g3", {60, 38, 80, 19}},
    {"btGEORes", "g3", {144, 16, 38, 41}},
    {"Label10", "g3", {8, 67, 29, 13}},
    {"eDIST", "g3", {48, 64, 92, 19}},
    {"btSI", "g3", {144, 63, 38, 19}},
    {"btCopyRes", "g3", {6, 88, 176, 21}},
    {"gbDirect", "pnBot", {190, 0, 210, 113}},
    {"lbBrg", "gbDirect", {16, 20, 49, 13}},
    {"nTrack", "gbDirect", {72, 16, 90, 21}},
    {"btGEO", "gbDirect", {164, 16, 38, 21}},
    // The distance is as wide as its widest text, the bound with five decimals ("-999999999.00000"),
    // beside its arrows: in Tahoma and in the Qt window's narrowed fallback font; its label moves
    // left with it.
    {"Label3", "gbDirect", {8, 44, 29, 13}},
    {"nDistDirect", "gbDirect", {42, 40, 120, 21}},
    {"btDNM", "gbDirect", {164, 40, 38, 21}},
    {"ePXLat", "gbDirect", {6, 64, 92, 19}},
    {"ePXLon", "gbDirect", {100, 64, 101, 19}},
    {"btCopyPsn", "gbDirect", {6, 88, 196, 21}},
    {"btFormat", "pnTop", {352, 0, 46, 21}},
    // The status bar's panels.
    {"pnStatus", "", {0, 228, 400, 18}},
    {"pnModel", "pnStatus", {0, 0, 70, 18}},
    {"pnDate", "pnStatus", {70, 0, 65, 18}},
    {"pnHint", "pnStatus", {135, 0, 265, 18}},
};

// The hemisphere letters stand out from the numbers beside them.
constexpr const char* kBoldControls[] = {"btOLat", "btOLon", "btDLat", "btDLon"};

}  // namespace

std::span<const TDesignPlace> DesignPlaces() { return kPlaces; }

const TDesignPlace* FindDesignPlace(std::string_view name) {
    for (const TDesignPlace& p : kPlaces)
        if (name == p.name) return &p;
    return nullptr;
}

TDesignRect DesignRectInClient(std::string_view name) {
    const TDesignPlace* place = FindDesignPlace(name);
    if (place == nullptr) return {};
    TDesignRect r = place->rect;
    for (const TDesignPlace* p = FindDesignPlace(place->parent); p != nullptr;
         p = FindDesignPlace(p->parent)) {
        r.left += p->rect.left;
        r.top += p->rect.top;
    }
    return r;
}

std::string_view DesignGroupOf(std::string_view name) {
    for (const TDesignPlace* p = FindDesignPlace(name); p != nullptr; p = FindDesignPlace(p->parent)) {
        const std::string_view n = p->name;
        if (n != name && (n == "g1" || n == "g2" || n == "g3" || n == "gbDirect")) return n;
    }
    return {};
}

TDesignFont DesignFontOf(std::string_view name) {
    for (const char* bold : kBoldControls)
        if (name == bold) return TDesignFont::Bold;
    return TDesignFont::Regular;
}

bool LabelFitsCaption(const TControlModel& label) {
    return label.Kind() == TControlKind::Label && !label.AutoSize;
}

TDesignRect FittedLabelRect(TDesignRect designed, int captionWidth) {
    const int needed = captionWidth + 1;
    if (needed <= designed.width) return designed;
    // Every such label stands before the field it names: it grows away from it, keeping the
    // design's gap, and only past its parent's left edge to the right.
    designed.left = std::max(0, designed.left + designed.width - needed);
    designed.width = needed;
    return designed;
}

TDesignRect FittedMenuBarRect(int titlesWidth) {
    TDesignRect bar = FindDesignPlace("tbMain")->rect;
    // The design's gap between the bar and the button when the bar reaches it.
    constexpr int kGapBeforeButton = 2;
    const int room = FindDesignPlace("btFormat")->rect.left - kGapBeforeButton - bar.left;
    bar.width = std::min(std::max(bar.width, titlesWidth), room);
    return bar;
}

}  // namespace zentrovia
