// TfoCalc: map links. A position filled into the Google, Bing or OpenStreetMap link template and
// handed to the desktop to open in the browser. A link that is refused, or that the desktop cannot
// open, says why in the status bar with the alert beep: a click must never do nothing in silence.
#include <exception>

#include "geodesy/uCalcs.h"
#include "text/AsciiText.h"
#include "window/MenuDesign.h"
#include "window/Tstinv.h"

namespace zentrovia {

namespace {

// Why an address is not handed to the desktop ("" when it may be). Only web addresses: a template
// edited by hand must not open a local file or start another program through another scheme, nor
// pass an option to the opener (a leading "-"). Control characters (a line break in a binary Link)
// and bidirectional overrides would reach the opener inside the address.
std::string LinkRefusal(const std::string& address) {
    for (size_t i = 0; i < address.size(); ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        const bool c1 = c == 0xC2 && i + 1 < address.size() &&
                        static_cast<unsigned char>(address[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(address[i + 1]) <= 0x9F;  // U+0080..U+009F in UTF-8
        // U+202A..U+202E and U+2066..U+2069 reorder what follows them: an address holding one is
        // not shown as it would be opened.
        const bool bidi = c == 0xE2 && i + 2 < address.size() &&
                          ((static_cast<unsigned char>(address[i + 1]) == 0x80 &&
                            static_cast<unsigned char>(address[i + 2]) >= 0xAA &&
                            static_cast<unsigned char>(address[i + 2]) <= 0xAE) ||
                           (static_cast<unsigned char>(address[i + 1]) == 0x81 &&
                            static_cast<unsigned char>(address[i + 2]) >= 0xA6 &&
                            static_cast<unsigned char>(address[i + 2]) <= 0xA9));
        if (c < 0x20 || c == 0x7F || c1 || bidi) return "Map link refused: it holds control characters";
    }
    if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://"))
        return "Map link refused: it does not start with http:// or https://";
    return std::string();
}

// The desktop's reason on one line of the status bar.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

}  // namespace

std::string TfoCalc::MapAddress(int tag) const {
    const TWPRec* position = nullptr;
    const TWPRec* other = nullptr;  // fills the second route entry of a Bing template
    const char* name = nullptr;
    const char* otherName = nullptr;
    std::string address;
    switch (tag) {
        case 0:
            address = googleLink, position = wpOrigin.get();
            break;
        case 1:
            address = googleLink, position = wpDest.get();
            break;
        case 2:
            address = googleLink, position = wpCalc.get();
            break;
        case 10:
            address = bingLink, position = wpOrigin.get(), name = "Orig", other = wpDest.get(),
            otherName = "Dest";
            break;
        case 11:
            address = bingLink, position = wpDest.get(), name = "Dest", other = wpOrigin.get(),
            otherName = "Orig";
            break;
        case 12:
            address = bingLink, position = wpCalc.get(), name = "Calc", other = wpDest.get(),
            otherName = "Dest";
            break;
        case 20:
            address = osmLink, position = wpOrigin.get();
            break;
        case 21:
            address = osmLink, position = wpDest.get();
            break;
        case 22:
            address = osmLink, position = wpCalc.get();
            break;
        default:
            return std::string();
    }
    if (position == nullptr) return std::string();
    address = ReplaceAllNoCase(address, "<lat>", position->LatText(3));
    address = ReplaceAllNoCase(address, "<long>", position->LonText(3));
    if (name != nullptr) {
        address = ReplaceAllNoCase(address, "<name>", name);
        // The default template routes between two real positions.
        if (other != nullptr) {
            address = ReplaceAllNoCase(address, "<lat2>", other->LatText(3));
            address = ReplaceAllNoCase(address, "<long2>", other->LonText(3));
            address = ReplaceAllNoCase(address, "<name2>", otherName);
        }
    }
    return address;
}

void TfoCalc::acGMShowOrigExecute(TControlModel* sender) {
    if (sender == nullptr) return;
    const std::string address = MapAddress(sender->Tag());
    if (address.empty()) return;  // an empty template switches the link off
    std::string why = LinkRefusal(address);
    if (why.empty()) {
        try {
            desktop_.OpenUrl(address);
            return;
        } catch (const std::exception& e) {
            why = "Map link not opened: " + OneLine(e.what());
        } catch (...) {
            why = "Map link not opened";
        }
    }
    HoldHint(why);  // chosen from a menu: the pointer passing on must not wipe the reason out
    desktop_.Beep();
}

void TfoCalc::acShortcutsExecute(TControlModel* sender) {
    (void)sender;
    desktop_.ShowInformation(JoinReport(KeyboardShortcuts(*this), "\n"));
}

}  // namespace zentrovia
