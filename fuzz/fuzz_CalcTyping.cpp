// Typed text driven through the headless calculator: any edit, any text, any format switch,
// hemisphere, unit, mode and model change, in any order. After every step the positions are real
// positions, no field shows a non-finite number, and the report and links can be built.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "CalcChecks.h"
#include "geodesy/NumFormat.h"
#include "settings/SettingsStore.h"
#include "version/VersInfo.h"
#include "window/DesktopServices.h"
#include "window/Tstinv.h"

using namespace zentrovia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    ResetProgramWide();
    static const NumberSeparators kChoices[] = {{".", ","}, {",", "."}, {"\u066B", "\u066C"}};
    SetNumberSeparators(kChoices[in.ConsumeIntegralInRange<size_t>(0, std::size(kChoices) - 1)]);
    RecordingDesktop desktop;
    MemorySettingsStore store;
    BuiltInVersionSource versions;
    TfoCalc f(desktop, store, versions);
    f.Create();

    TSpinEditModel* const edits[] = {&f.OLatD, &f.OLatM, &f.OLatS,  &f.OLonD,      &f.OLonM,
                                     &f.OLonS, &f.DLatD, &f.DLatM,  &f.DLatS,      &f.DLonD,
                                     &f.DLonM, &f.DLonS, &f.nTrack, &f.nDistDirect};
    TControlModel* const clicks[] = {&f.btOLat, &f.btOLon,   &f.btDLat, &f.btDLon,    &f.btSI,
                                     &f.btDNM,  &f.btGEORes, &f.btGEO,  &f.btCopyRes, &f.btCopyPsn};
    TControlModel* const actions[] = {
        &f.acDMS,    &f.acDM,     &f.acD,  &f.acNewDirect,  &f.acNewBetween,   &f.acNo_Dekl,    &f.acUseIGRF,
        &f.acUseWMM, &f.acIGRF13, &f.acD3, &f.acGMShowCalc, &f.acBingShowCalc, &f.acOSMShowCalc};
    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange<int>(0, 4)) {
            case 0:
            case 1: {
                TSpinEditModel* e = edits[in.ConsumeIntegralInRange<size_t>(0, std::size(edits) - 1)];
                const std::string typed = in.ConsumeRandomLengthString(16);
                // A refused keystroke changes nothing; the text set as it stands checks the
                // reading of texts typing never leaves.
                if (!e->UserType(typed) && in.ConsumeBool()) e->SetText(typed);
                if (in.ConsumeBool()) e->LoseFocus();
                break;
            }
            case 2:
                clicks[in.ConsumeIntegralInRange<size_t>(0, std::size(clicks) - 1)]->Click();
                break;
            case 3:
                actions[in.ConsumeIntegralInRange<size_t>(0, std::size(actions) - 1)]->Execute();
                break;
            default:
                edits[in.ConsumeIntegralInRange<size_t>(0, std::size(edits) - 1)]->StepBy(
                    in.ConsumeIntegralInRange<int>(-2, 2));
                break;
        }
        CheckCalculator(f);
    }
    for (const std::string& url : desktop.openedUrls) FUZZ_CHECK(url.find("\u066B") == std::string::npos);
    CheckText(desktop.clipboard);
    f.Destroy();
    return 0;
}
