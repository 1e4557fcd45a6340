// The version resource as Windows hands it out: this test program carries the program's own
// resource (the same .rc as zentrovia.exe), read through GetFileVersionInfoSizeW,
// GetFileVersionInfoW and VerQueryValueW, and the window's caption and top bar made from it.
#include <gtest/gtest.h>

#include <string>

#include "settings/SettingsStore.h"
#include "win32/ResourceVersionSource.h"
#include "window/Tstinv.h"

namespace zentrovia {
namespace {

TEST(VersionResource, TheEightItemsOfTheProgram) {
    ResourceVersionSource source;
    TVersionInfo info(nullptr, source);
    const char* const expected[8] = {
        "Vandrel",       "Zentrovia", "2.14.0.22", "Zentrovia", "Copyright 2014-2026 Vandrel",
        "zentrovia.exe", "Zentrovia", "2.14.0.22",
    };
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(info.GetItemByNumber(n), expected[n - 1]) << "item " << n;
    // The resource names the notice "LegalCopyright"; Windows matches names without regard to case.
    EXPECT_EQ(info.GetItem("LEGALCOPYRIGHT"), "Copyright 2014-2026 Vandrel");
    EXPECT_EQ(info.GetItem("Comments"), "");
}

TEST(VersionResource, AModuleWithoutOneReadsEmpty) {
    ResourceVersionSource source;
    TVersionInfo info(nullptr, source);
    info.LoadVersionInfo("C:\\no\\such\\module.exe");
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(info.GetItemByNumber(n), "") << "item " << n;
}

TEST(VersionResource, CaptionAndTopBarComeFromIt) {
    RecordingDesktop desktop;
    MemorySettingsStore store;
    ResourceVersionSource source;
    TfoCalc form(desktop, store, source);
    form.Create();
    EXPECT_EQ(form.foCalc.Caption(), "Zentrovia - Ver 2.14.0.22");
    EXPECT_EQ(form.pnTop.Caption(), "2014-2026 Vandrel");
    EXPECT_TRUE(desktop.messages.empty());
}

}  // namespace
}  // namespace zentrovia
