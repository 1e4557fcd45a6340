// The About box's text, which both windows show as it is: the program's name, version and
// copyright, then the licence notices of the program and of everything it is linked with. On
// Windows the same notices ship beside the program as LICENSES.txt.
#pragma once

#include <string>

namespace zentrovia {

// The notices, gathered by the build from the licence files of this system's libraries
// (tools/licence_notices.py); lines end in LF.
std::string LicenceNotices();

// "About Zentrovia": the box's title and the Help menu's item.
std::string AboutTitle();
// The name and version, the copyright, a blank line, then LicenceNotices(); lines end in LF.
std::string AboutText();

}  // namespace zentrovia
