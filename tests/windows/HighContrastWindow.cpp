// The calculator's Win32 window as a user of Windows' high contrast sees it, with a declination
// model on (the variation labels and the status bar's model and date show). The window comes up
// in the usual colours; then high contrast goes on as when the user switches it while the program
// runs: the system's colours become those of the High Contrast Black scheme and the window hears
// WM_SYSCOLORCHANGE. Wine keeps no high-contrast switch (SPI_SETHIGHCONTRAST fails there and
// SPI_GETHIGHCONTRAST says off), so the desktop services here say when it is on. The colours go
// back when the window closes (as the program's does: File > Exit or a close request).
#include <windows.h>
// After windows.h, whose types they use.
#include <commctrl.h>
#include <objbase.h>

#include <iterator>

#include "geodesy/NumFormat.h"
#include "settings/SettingsSchema.h"
#include "settings/SettingsStore.h"
#include "version/VersInfo.h"
#include "win32/Win32Window.h"

namespace {

class HighContrastDesktop : public zentrovia::Win32Desktop {
public:
    bool on = false;
    bool HighContrast() const override { return on; }
};

// Windows' High Contrast Black: white text on black, yellow links, green disabled text, cyan
// selection.
constexpr int kElements[] = {COLOR_WINDOW,   COLOR_WINDOWTEXT, COLOR_BTNFACE,       COLOR_BTNTEXT,
                             COLOR_3DSHADOW, COLOR_3DHILIGHT,  COLOR_3DDKSHADOW,    COLOR_3DLIGHT,
                             COLOR_GRAYTEXT, COLOR_HIGHLIGHT,  COLOR_HIGHLIGHTTEXT, COLOR_MENU,
                             COLOR_MENUTEXT, COLOR_MENUBAR,    COLOR_HOTLIGHT,      COLOR_INFOBK,
                             COLOR_INFOTEXT, COLOR_WINDOWFRAME};
constexpr COLORREF kHighContrastBlack[] = {
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(0, 0, 0),       RGB(255, 255, 255), RGB(128, 128, 128),
    RGB(255, 255, 255), RGB(128, 128, 128), RGB(192, 192, 192), RGB(63, 242, 63),   RGB(26, 235, 255),
    RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255), RGB(0, 0, 0),       RGB(255, 255, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(255, 255, 255)};
static_assert(std::size(kElements) == std::size(kHighContrastBlack));

}  // namespace

int main() {
    using namespace zentrovia;
    COLORREF before[std::size(kElements)];
    for (size_t i = 0; i < std::size(kElements); ++i) before[i] = GetSysColor(kElements[i]);

    INITCOMMONCONTROLSEX icc{sizeof icc,
                             ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    SetNumberSeparators({".", ","});
    int status = 1;
    {
        HighContrastDesktop desktop;
        MemorySettingsStore store;  // the registry stays as it is
        store.CreateKey(kSectionResult);
        store.SetValue(kSectionResult, "DeklModel", TRegValue::Dword(12));
        store.SetValue(kSectionResult, "MagVarDate", TRegValue::Dword(2));
        BuiltInVersionSource versions;
        TfoCalc form(desktop, store, versions);
        Win32CalcWindow window(form, desktop);
        if (window.Create(SW_SHOWNORMAL)) {
            desktop.on = true;
            SetSysColors(static_cast<int>(std::size(kElements)), kElements, kHighContrastBlack);
            // Windows sends it to every top-level window; Wine's SetSysColors may not.
            SendMessageW(window.Handle(), WM_SYSCOLORCHANGE, 0, 0);
            status = window.Run();
        }
    }
    CoUninitialize();
    SetSysColors(static_cast<int>(std::size(kElements)), kElements, before);
    return status;
}
