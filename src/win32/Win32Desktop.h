// Desktop services with the Win32 API: the alert sound, the clipboard, the shell's "open" verb,
// message boxes and the window's font metrics.
#pragma once

#include <windows.h>

#include <vector>

#include "window/DesktopServices.h"

namespace zentrovia {

// The window class of the long-text box (the About box), by which tests find it.
inline constexpr const wchar_t* kLongTextClass = L"ZentroviaLongText";

class Win32Desktop : public IDesktopServices {
public:
    // The main window: owner of message boxes and of the clipboard, closed by CloseMainWindow.
    void SetWindow(HWND window) { window_ = window; }
    // The window's font, drawn at `dpi`; TextWidth reports its widths in the pixels of a 96-dpi
    // screen, as the design's, rounded up so that a text measured fits where it is drawn.
    void SetMeasureFont(HFONT font, int dpi) {
        measureFont_ = font;
        measureDpi_ = dpi > 0 ? dpi : 96;
    }

    void Beep() override;
    void SetClipboardText(const std::string& text) override;
    std::string ClipboardText() override;
    void OpenUrl(const std::string& address) override;
    void ProcessMessages() override;
    TDateValue Today() override;
    TScreenSize PrimaryScreenSize() override;
    std::vector<TScreenArea> Screens() override;  // every monitor, its work area without the task bar
    TScreenSize MainWindowSize() override;        // the window with its frame
    void ShowMessage(const std::string& text) override;
    // Win32LongText.cpp: a box of the class kLongTextClass, owned by the main window.
    void ShowLongText(const std::string& title, const std::string& text) override;
    // The same box with a Copy button (id 101) left of Close.
    void ShowCopyableText(const std::string& title, const std::string& text,
                          const std::function<void()>& copy) override;
    void ShowInformation(const std::string& text) override;
    void SetStayOnTop(bool onTop) override;
    void CloseMainWindow() override;
    int TextWidth(const std::string& text) override;
    // Windows' high-contrast mode is on: the window draws in the system's colours only.
    virtual bool HighContrast() const;

private:
    void ShowTextBox(const std::string& title, const std::string& text, const std::function<void()>* copy);
    HWND window_ = nullptr;
    HFONT measureFont_ = nullptr;
    int measureDpi_ = 96;
};

}  // namespace zentrovia
