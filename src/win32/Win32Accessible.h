// What a screen reader reads of the Win32 window's controls. Windows makes an accessible object for
// a control from its class and its text alone: an edit named after the label before it, the arrows
// of a spin edit at a position of their own, an owner-drawn status bar without words. The window
// answers WM_GETOBJECT with that standard object wrapped, so that the name, description, value and
// role come from the control's model whenever a screen reader asks, and so follow every change.
#pragma once

#include <windows.h>
// After windows.h, which they need.
#include <oleacc.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zentrovia {

// What the window says of a control (child 0) or of one of its parts (a status bar's panel, 1 up);
// what is left empty Windows says.
struct AccessibleFacts {
    std::optional<std::wstring> name, description, value;
    LONG role = 0;         // a ROLE_SYSTEM_ constant; 0: Windows' role
    LONG childCount = -1;  // parts without windows of their own; -1: Windows' count
};

// Fills the facts of `control`'s part `child`; false where the window knows nothing of the control.
using AccessibleFactsSource = std::function<bool(HWND control, LONG child, AccessibleFacts& facts)>;

// The answer to WM_GETOBJECT for the client object of `control`, or 0 for another object or where
// Windows could not make its own (the caller then passes the message on). The object asks `source`
// while it lives; once the window is gone (the source reset) it says what Windows says.
LRESULT AnswerAccessibleObject(HWND control, WPARAM wp, LPARAM lp,
                               const std::shared_ptr<AccessibleFactsSource>& source);

}  // namespace zentrovia
