// The About box's text from the build's version data and the gathered licence notices.
#include "version/AboutText.h"

#include "version/BuildVersion.h"

namespace zentrovia {

std::string AboutTitle() { return std::string("About ") + ZENTROVIA_PRODUCT_NAME; }

std::string AboutText() {
    return std::string(ZENTROVIA_PRODUCT_NAME) + " " + ZENTROVIA_FILE_VERSION + "\n" +
           ZENTROVIA_LEGAL_COPYRIGHT + "\n\n" + LicenceNotices();
}

}  // namespace zentrovia
