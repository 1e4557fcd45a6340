// The window of the Windows program.
#pragma once

namespace zentrovia {

// Creates the calculator window from the user's settings in the registry, runs the message loop
// until it closes and returns the program's exit status.
int RunWin32Window();

}  // namespace zentrovia
