// Desktop services with Qt: beep, clipboard, opening web addresses, messages, stay on top, the
// primary screen, today's date and text widths in the window's font.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "window/DesktopServices.h"

namespace zentrovia {

class QtDesktop : public IDesktopServices {
public:
    // The window that messages belong to and that stays on top; set once it exists.
    void SetWindow(QWidget* window) { window_ = window; }
    // The DPI the window lays its design out at; TextWidth reports its widths in design pixels.
    void SetLayoutDpi(int dpi) { layoutDpi_ = dpi > 0 ? dpi : 96; }

    void Beep() override;
    void SetClipboardText(const std::string& text) override;
    std::string ClipboardText() override;
    void OpenUrl(const std::string& address) override;
    void ProcessMessages() override;
    TDateValue Today() override;
    TScreenSize PrimaryScreenSize() override;
    std::vector<TScreenArea> Screens() override;
    // The window's frame where the window system has given it one, else the window's own size.
    TScreenSize MainWindowSize() override;
    void ShowMessage(const std::string& text) override;
    // A dialog named "longText" holding a read-only QPlainTextEdit and a Close button.
    void ShowLongText(const std::string& title, const std::string& text) override;
    // The same dialog with a button "longTextCopy" beside Close.
    void ShowCopyableText(const std::string& title, const std::string& text,
                          const std::function<void()>& copy) override;
    void ShowInformation(const std::string& text) override;
    // From here on messages are not shown: the program is ending before its window came up.
    void SilenceMessages() { silenced_ = true; }
    void SetStayOnTop(bool onTop) override;
    void CloseMainWindow() override;
    int TextWidth(const std::string& text) override;

private:
    void ShowTextBox(const std::string& title, const std::string& text, const std::function<void()>* copy);

    bool silenced_ = false;
    QPointer<QWidget> window_;
    int layoutDpi_ = 96;
};

}  // namespace zentrovia
