// Map links that are refused or that the desktop cannot open: the alert beep and a status-bar
// message saying why; nothing reaches the desktop that is not a plain web address.
#include <stdexcept>

#include "CalcFixture.h"

namespace zentrovia {
namespace {

// A desktop whose opener cannot be started.
class FailingDesktop : public RecordingDesktop {
public:
    void OpenUrl(const std::string& address) override {
        RecordingDesktop::OpenUrl(address);
        throw std::runtime_error("execv: Argument list\ntoo long");
    }
};

using MapLinkRefusals = CalcFixture;

TEST_F(MapLinkRefusals, RefusedLinksBeepAndSayWhy) {
    struct Case {
        std::string google;
        const char* status;  // nullptr: opened
    };
    const char* const notWeb = " Map link refused: it does not start with http:// or https://";
    const char* const control = " Map link refused: it holds control characters";
    const Case cases[] = {
        {"-https://maps.example/?q=<lat>", notWeb},  // would be an option of the opener
        {"file:///etc/passwd?<lat>", notWeb},
        {"https:maps.example/?q=<lat>", notWeb},
        {" https://maps.example/?q=<lat>", notWeb},
        {"https://maps.example/?q=<lat>\r\n--help", control},  // a hex(1) Link with a line break
        {"https://maps.example/?q=<lat>\tx", control},
        {"https://maps.example/?q=<lat>\x7f", control},
        {"https://maps.example/?q=<lat>\u0085", control},   // NEXT LINE, a C1 control
        {"https://maps.example/?q=<lat>\u202e", control},   // RIGHT-TO-LEFT OVERRIDE
        {"https://maps.example/?q=<lat>\u2066x", control},  // LEFT-TO-RIGHT ISOLATE
        {"HTTPS://maps.example/?q=<lat>&k=\u00e4", nullptr},
        {"http://maps.example/?q=<lat> <long>", nullptr},
    };
    for (const Case& c : cases) {
        store = MemorySettingsStore{};
        Store(kSectionGoogle, "Link", TRegValue::Text(c.google));
        desktop = RecordingDesktop{};
        TfoCalc& f = Start();
        f.pnHint.SetCaption(" before");
        f.acGMShowOrig.Execute();
        if (c.status == nullptr) {
            EXPECT_EQ(desktop.openedUrls.size(), 1u) << c.google;
            EXPECT_EQ(desktop.beeps, 0) << c.google;
            EXPECT_EQ(f.pnHint.Caption(), " before") << c.google;
        } else {
            EXPECT_TRUE(desktop.openedUrls.empty()) << c.google;
            EXPECT_EQ(desktop.beeps, 1) << c.google;
            EXPECT_EQ(f.pnHint.Caption(), c.status) << c.google;
        }
    }
}

TEST_F(MapLinkRefusals, EmptyTemplateStaysSilent) {
    Store(kSectionGoogle, "Link", TRegValue::Text(""));
    TfoCalc& f = Start();
    f.pnHint.SetCaption(" before");
    f.acGMShowOrig.Execute();
    EXPECT_TRUE(desktop.openedUrls.empty());
    EXPECT_EQ(desktop.beeps, 0);
    EXPECT_EQ(f.pnHint.Caption(), " before");
}

TEST_F(MapLinkRefusals, LinkTheDesktopCannotOpenSaysWhy) {
    FailingDesktop failing;
    TfoCalc f(failing, store, versions);
    f.Create();
    f.acBingShowCalc.Execute();
    EXPECT_EQ(failing.openedUrls.size(), 1u);
    EXPECT_EQ(failing.beeps, 1);
    EXPECT_EQ(f.pnHint.Caption(), " Map link not opened: execv: Argument list too long");
}

}  // namespace
}  // namespace zentrovia
