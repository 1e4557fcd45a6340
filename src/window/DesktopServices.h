// What the calculator logic needs from the desktop, behind one small interface: the toolkit layer
// implements it, tests use RecordingDesktop.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "geodesy/uCalcs.h"

namespace zentrovia {

struct TScreenSize {
    int width = 0;
    int height = 0;
};

// A rectangle on the desktop in screen pixels; the primary screen's top-left corner is 0, 0, so a
// screen left of or above it has negative coordinates.
struct TScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// One screen: the whole of it, and its work area (without the task bars and panels on it).
struct TScreenArea {
    TScreenRect bounds;
    TScreenRect workArea;
};

class IDesktopServices {
public:
    virtual ~IDesktopServices() = default;
    virtual void Beep() = 0;                                     // the system's default alert sound
    virtual void SetClipboardText(const std::string& text) = 0;  // plain text, replaces the clipboard
    virtual std::string ClipboardText() = 0;                     // plain text; empty when it holds none
    // In the default web browser, without waiting for it. Throws std::runtime_error with the
    // reason, in words for the user, when the desktop cannot be asked to open it.
    virtual void OpenUrl(const std::string& address) = 0;
    virtual void ProcessMessages() = 0;  // let pending repaints happen
    virtual TDateValue Today() = 0;      // local calendar date
    virtual TScreenSize PrimaryScreenSize() = 0;
    virtual std::vector<TScreenArea> Screens() = 0;  // every screen of the desktop
    // The main window's outer size (its frame, where the toolkit knows it), in screen pixels.
    virtual TScreenSize MainWindowSize() = 0;
    virtual void ShowMessage(const std::string& text) = 0;  // a modal message box
    // A modal box with a title and a long text to scroll through (lines end in LF) and a button
    // that closes it.
    virtual void ShowLongText(const std::string& title, const std::string& text) = 0;
    // The same box with a Copy button beside Close: the button calls `copy`, which decides what goes
    // on the clipboard; the box stays open.
    virtual void ShowCopyableText(const std::string& title, const std::string& text,
                                  const std::function<void()>& copy) = 0;
    // A modal box that tells, not warns (the keyboard's shortcuts); a warning box where the desktop
    // has no other.
    virtual void ShowInformation(const std::string& text) { ShowMessage(text); }
    virtual void SetStayOnTop(bool onTop) = 0;
    virtual void CloseMainWindow() = 0;
    virtual int TextWidth(const std::string& text) = 0;  // pixels, in the window's font
};

// Records every request; for tests of the logic.
class RecordingDesktop : public IDesktopServices {
public:
    int beeps = 0;
    std::string clipboard;
    std::vector<std::string> openedUrls;
    int processMessagesCalls = 0;
    TDateValue today = EncodeDate(2026, 12, 13);
    TScreenSize screen{1920, 1080};
    // One screen of `screen`'s size with a task bar of 40 pixels at its bottom, unless a test
    // sets others.
    std::vector<TScreenArea> screens{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}};
    TScreenSize windowSize{392, 418};
    std::vector<std::string> messages;
    std::vector<std::pair<std::string, std::string>> longTexts;      // title, text
    std::vector<std::pair<std::string, std::string>> copyableTexts;  // title, text
    std::function<void()> lastCopy;                                  // the last box's Copy button
    bool stayOnTop = false;
    int closeRequests = 0;

    void Beep() override { ++beeps; }
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    std::string ClipboardText() override { return clipboard; }
    void OpenUrl(const std::string& address) override { openedUrls.push_back(address); }
    void ProcessMessages() override { ++processMessagesCalls; }
    TDateValue Today() override { return today; }
    TScreenSize PrimaryScreenSize() override { return screen; }
    std::vector<TScreenArea> Screens() override { return screens; }
    TScreenSize MainWindowSize() override { return windowSize; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowLongText(const std::string& title, const std::string& text) override {
        longTexts.emplace_back(title, text);
    }
    void ShowCopyableText(const std::string& title, const std::string& text,
                          const std::function<void()>& copy) override {
        copyableTexts.emplace_back(title, text);
        lastCopy = copy;
    }
    void SetStayOnTop(bool onTop) override { stayOnTop = onTop; }
    void CloseMainWindow() override { ++closeRequests; }
    // Tahoma 8 pt is about 6 pixels per character for digits and capitals.
    int TextWidth(const std::string& text) override {
        int chars = 0;
        for (unsigned char c : text)
            if ((c & 0xC0) != 0x80) ++chars;
        return chars * 6;
    }
};

}  // namespace zentrovia
