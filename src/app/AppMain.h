// Start-up of the program, shared by the program's entry and the start-up measurements.
#pragma once

#include <functional>

class QWidget;

namespace zentrovia {

class CalcWindow;

// Initialises the modules, creates the calculator window from the user's settings, shows it and
// runs the message loop until the window closes. `shown` runs once the window is shown.
int RunZentrovia(int argc, char** argv, const std::function<void(CalcWindow&)>& shown = {});

// The application-wide set-up that every window of the program relies on (name, font, locale).
void InitialiseApplication();

}  // namespace zentrovia
