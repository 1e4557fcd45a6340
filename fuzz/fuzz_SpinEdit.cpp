// The typed-text reading of the numeric spin edit with any text, bounds, decimals and separators:
// nothing may crash, a read value lies within the bounds, a value the model shows reads back as
// itself, and a keystroke it takes is read as the number it shows.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "geodesy/NumFormat.h"
#include "window/Controls.h"

using namespace zentrovia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    static const NumberSeparators kChoices[] = {
        {".", ","}, {",", "."}, {",", "\u202F"}, {"\u066B", "\u066C"}};
    SetNumberSeparators(kChoices[in.ConsumeIntegralInRange<size_t>(0, std::size(kChoices) - 1)]);
    TSpinEditModel edit{"e"};
    int changes = 0;
    edit.OnChange = [&](TControlModel*) { ++changes; };
    edit.SetDecimals(in.ConsumeIntegralInRange<int>(-3, 12));
    edit.SetMinValue(in.ConsumeFloatingPoint<double>());
    edit.SetMaxValue(in.ConsumeFloatingPoint<double>());
    const bool ordered = edit.MinValue() <= edit.MaxValue();

    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange<int>(0, 5)) {
            case 0:
                // A keystroke the edit takes leaves a text read as exactly the number it shows.
                if (edit.UserType(in.ConsumeRandomLengthString(40))) {
                    double shown = 0;
                    if (ParseShownNumber(edit.Text(), shown)) FUZZ_CHECK(edit.Value() == shown);
                }
                break;
            case 4:
                edit.SetText(in.ConsumeRandomLengthString(40));  // the reading holds for any text
                break;
            case 1:
                edit.SetValue(in.ConsumeFloatingPoint<double>());
                break;
            case 2:
                edit.LoseFocus();
                break;
            case 3:
                edit.StepBy(in.ConsumeIntegralInRange<int>(-3, 3));
                break;
            default:
                edit.SetDecimals(in.ConsumeIntegralInRange<int>(0, 10));
                break;
        }
        const double v = edit.Value();
        if (ordered && !std::isnan(edit.MinValue()) && !std::isnan(edit.MaxValue()))
            FUZZ_CHECK(v >= edit.MinValue() && v <= edit.MaxValue());
        // What the model shows reads back as the same number, shown the same way.
        if (std::isfinite(v)) {
            const std::string shown = edit.FormatValue(v);
            double back = 0;
            FUZZ_CHECK(ParseShownNumber(shown, back));
            FUZZ_CHECK(edit.FormatValue(back) == shown);
        }
    }
    return 0;
}
