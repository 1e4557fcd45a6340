// What must hold for the calculator after anything: every position it holds is a real one and no
// field shows a number that is not one. Shared by the targets that drive the whole calculator.
#pragma once

#include <cmath>
#include <string>
#include <utility>

#include "FuzzCheck.h"
#include "magnetic/uIGRF.h"
#include "window/Tstinv.h"

namespace zentrovia {

inline void ResetProgramWide() {
    deklModel = 0;
    igrfGeneration = 12;
    magVarDate = 0;
}

inline void CheckPosition(const TWPRec& p) {
    if (!p.Valid) return;
    FUZZ_CHECK(std::fabs(p.LatDeg()) <= 90);
    FUZZ_CHECK(std::fabs(p.LonDeg()) <= 180);
}

inline void CheckText(const std::string& text) {
    FUZZ_CHECK(text.find("NAN") == std::string::npos && text.find("INF") == std::string::npos);
}

inline void CheckCalculator(const TfoCalc& f) {
    CheckPosition(*f.wpOrigin);
    CheckPosition(*f.wpDest);
    CheckPosition(*f.wpCalc);
    for (const TControlModel* c : f.AllControls()) {
        CheckText(c->Caption());
        if (c->Kind() != TControlKind::SpinEdit) CheckText(c->Text());  // an edit shows what was typed
        if (c->Kind() == TControlKind::SpinEdit) {
            const auto* e = static_cast<const TSpinEditModel*>(c);
            if (e->MinValue() <= e->MaxValue())
                FUZZ_CHECK(e->Value() >= e->MinValue() && e->Value() <= e->MaxValue());
        }
    }
    // The shown degrees of the calculated position stay within the globe ("E 14498:47:01.3666" once).
    for (const auto& [text, bound] : {std::pair{&f.ePXLat.Text(), 90L}, std::pair{&f.ePXLon.Text(), 180L}}) {
        long degrees = 0;
        for (size_t i = 2; i < text->size() && (*text)[i] >= '0' && (*text)[i] <= '9' && degrees <= bound;
             ++i)
            degrees = degrees * 10 + ((*text)[i] - '0');
        FUZZ_CHECK(degrees <= bound);
    }
}

}  // namespace zentrovia
