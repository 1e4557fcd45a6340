// The position reader with any text: nothing may crash or hang, a reading is in range and a
// refusal says why in valid UTF-8, and what it reads survives the clipboard forms and back.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "geodesy/Maidenhead.h"
#include "geodesy/PositionReader.h"
#include "geodesy/PositionText.h"
#include "text/Utf8.h"

using namespace zentrovia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PositionReading r = ReadPosition(text);
    if (!r.ok) {
        FUZZ_CHECK(!r.error.empty());
        FUZZ_CHECK(r.error.size() <= size + 200);  // a message quotes at most a piece of the text
        // A message quoting a broken piece of text would break the status bar; valid input
        // must give a valid message.
        if (IsValidUtf8(text)) FUZZ_CHECK(IsValidUtf8(r.error));
        return 0;
    }
    FUZZ_CHECK(r.error.empty());
    FUZZ_CHECK(std::isfinite(r.latDeg) && std::fabs(r.latDeg) <= 90);
    FUZZ_CHECK(std::isfinite(r.lonDeg) && std::fabs(r.lonDeg) <= 180);

    // What was read goes out as the copy forms and comes back to the same place.
    for (const std::string& form : {DecimalDegreesText(r.latDeg, r.lonDeg), GeoUriText(r.latDeg, r.lonDeg)}) {
        const PositionReading back = ReadPosition(form);
        FUZZ_CHECK(back.ok);
        FUZZ_CHECK(std::fabs(back.latDeg - r.latDeg) <= 5.1e-7);
        FUZZ_CHECK(std::fabs(back.lonDeg - r.lonDeg) <= 5.1e-7 ||
                   std::fabs(std::fabs(back.lonDeg) - 180) <= 5.1e-7);
    }
    const std::string locator = MaidenheadLocator(r.latDeg, r.lonDeg, 5);
    double lat = 0, lon = 0;
    std::string error;
    FUZZ_CHECK(ReadMaidenhead(locator, lat, lon, error));
    FUZZ_CHECK(MaidenheadLocator(lat, lon, 5) == locator);
    const std::string mgrs = MgrsText(r.latDeg, r.lonDeg);
    FUZZ_CHECK(!mgrs.empty());
    FUZZ_CHECK(ReadPosition(mgrs).ok);
    return 0;
}
