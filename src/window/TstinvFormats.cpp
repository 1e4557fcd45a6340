// TfoCalc's coordinate formats: the edits of both positions switched between degrees-minutes-
// seconds, decimal minutes and decimal degrees without moving the positions.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

#include "geodesy/DMSConv.h"
#include "window/Tstinv.h"

namespace zentrovia {

void TfoCalc::ConfigureCoordinateEdits() {
    struct Config {
        const char* hint;
        int decimals, maxLength, width;
        double max;
        std::optional<TAlignment> alignment;
    };
    auto configure = [](TSpinEditModel& e, const Config& c) {
        e.SetValue(0);
        if (c.alignment) e.SetAlignment(*c.alignment);
        e.SetDecimals(c.decimals);
        e.SetHint(c.hint);
        e.SetMaxLength(c.maxLength);
        e.SetMaxValue(c.max);
        e.SetWidth(c.width);
        e.SetVisible(true);
    };
    struct Coordinate {
        TSpinEditModel &d, &m, &s;
        bool latitude;
        bool originLatitude;
    };
    Coordinate coords[] = {
        {OLatD, OLatM, OLatS, true, true},
        {OLonD, OLonM, OLonS, false, false},
        {DLatD, DLatM, DLatS, true, false},
        {DLonD, DLonM, DLonS, false, false},
    };
    // The Origin latitude degrees take two characters, the Destination's three (both bounded to 89).
    auto degrees = [](const Coordinate& c, bool decimal) -> Config {
        if (decimal) {
            return c.latitude
                       ? Config{"Degrees (0 - 89.99999999)", 8, 11, 165, 89.99999999, TAlignment::Left}
                       : Config{"Degrees (0 - 179.99999999)", 8, 12, 165, 179.99999999, TAlignment::Left};
        }
        return c.latitude ? Config{"Degrees (0 - 89)", 0, c.originLatitude ? 2 : 3, 49, 89, TAlignment::Right}
                          : Config{"Degrees (0 - 179)", 0, 3, 49, 179, TAlignment::Right};
    };
    const Config minutesDMS{"Minutes (0 - 59)", 0, 2, 44, 59, TAlignment::Right};
    const Config minutesDM{"Minutes (0 - 59.99999999)", 8, 11, 117, 59.99999999, TAlignment::Left};
    const Config seconds{"Seconds (0 - 59.9999)", 4, 7, 73, 59.9999, std::nullopt};

    switch (coordFormat) {
        case 0:
            btFormat.SetCaption("DMS.s");
            for (const Coordinate& c : coords) {
                configure(c.d, degrees(c, false));
                configure(c.m, minutesDMS);
                configure(c.s, seconds);
            }
            break;
        case 1:
            btFormat.SetCaption("DM.m");
            for (const Coordinate& c : coords) {
                c.s.SetVisible(false);
                configure(c.d, degrees(c, false));
                configure(c.m, minutesDM);
            }
            break;
        case 2:
            btFormat.SetCaption("D.d");
            for (const Coordinate& c : coords) {
                c.s.SetVisible(false);
                c.m.SetVisible(false);
                configure(c.d, degrees(c, true));
            }
            break;
        default:
            return;
    }

    // Values only after every edit is configured, so each is bounded and shown the new way.
    WritePositionEdits(PositionGroupView(*this, TPositionGroup::Origin), *wpOrigin);
    WritePositionEdits(PositionGroupView(*this, TPositionGroup::Destination), *wpDest);
}

void TfoCalc::WritePositionEdits(const TPositionGroupView& group, const TWPRec& position) {
    // The split carries seconds that would show as 60 into the degrees: at the top of a range that
    // makes 90 or 180, which the degrees edit would cut to 89 or 179, a whole degree off. So the
    // magnitude is first brought to the largest value the format shows (89:59:59.9999 rather
    // than 89:00:00), and only then split.
    const bool decimalDegrees = coordFormat == 2;
    const double topLat = decimalDegrees ? 89.99999999 : DMSToDeg(89, 59, 59.9999);
    const double topLon = decimalDegrees ? 179.99999999 : DMSToDeg(179, 59, 59.9999);
    auto withinTop = [](double deg, double top) { return std::copysign(std::min(std::fabs(deg), top), deg); };
    TWPRec shown;
    shown.SetDeg(withinTop(position.LatDeg(), topLat), withinTop(position.LonDeg(), topLon));
    struct Split {
        TSpinEditModel &d, &m, &s;
        bool latitude;
    };
    const Split splits[] = {{group.latD, group.latM, group.latS, true},
                            {group.lonD, group.lonM, group.lonS, false}};
    for (const Split& sp : splits) {
        switch (coordFormat) {
            case 0: {
                int d = 0, m = 0;
                double s = 0;
                sp.latitude ? shown.LatDMS(d, m, s) : shown.LonDMS(d, m, s);
                sp.d.SetValue(d);
                sp.m.SetValue(m);
                sp.s.SetValue(s);
                break;
            }
            case 1: {
                int d = 0;
                double m = 0;
                sp.latitude ? shown.LatDM(d, m) : shown.LonDM(d, m);
                sp.d.SetValue(d);
                sp.m.SetValue(m);
                sp.s.SetValue(0);
                break;
            }
            default:
                sp.d.SetValue(std::fabs(sp.latitude ? shown.LatDeg() : shown.LonDeg()));
                sp.m.SetValue(0);
                sp.s.SetValue(0);
                break;
        }
    }
}

void TfoCalc::cbFormatChange(TControlModel* sender) {
    const bool afterLoad = !settingsAtLoad.empty() && wpOrigin && wpDest;
    const std::vector<StoredSetting> before = afterLoad ? SettingsToStore() : std::vector<StoredSetting>{};
    loaded = false;
    try {
        acDMS.SetChecked(acDMS.Tag() == coordFormat);
        acDM.SetChecked(acDM.Tag() == coordFormat);
        acD.SetChecked(acD.Tag() == coordFormat);
        ConfigureCoordinateEdits();
        btOLat.SetCaption(wpOrigin->LatHemi());
        btOLon.SetCaption(wpOrigin->LonHemi());
        btDLat.SetCaption(wpDest->LatHemi());
        btDLon.SetCaption(wpDest->LonHemi());
    } catch (const std::exception&) {
        // Whatever happened, the edits are live again and the recompute runs.
    }
    loaded = true;
    ChgValues(sender);
    if (afterLoad) KeepRoundingUnchanged(before);
}

// The positions are read back from the edits of the new format, so a format change rounds them,
// and the forward azimuth that follows them between the two ends with them. That is no change of
// the user's: a value the user had left as loaded counts as loaded in its rounded form, so that the
// exit does not write it over what another window stored meanwhile.
void TfoCalc::KeepRoundingUnchanged(const std::vector<StoredSetting>& before) {
    namespace s = setting;
    const SettingRow* rounded[] = {&s::kOriginLatitude, &s::kOriginLongitude, &s::kDestinationLatitude,
                                   &s::kDestinationLongitude, &s::kDirectTrack};
    const std::vector<StoredSetting> after = SettingsToStore();
    for (size_t i = 0; i < after.size() && i < before.size() && i < settingsAtLoad.size(); ++i) {
        if (std::find(std::begin(rounded), std::end(rounded), after[i].row) == std::end(rounded)) continue;
        if (before[i].value == settingsAtLoad[i].value) settingsAtLoad[i].value = after[i].value;
    }
}

void TfoCalc::acF1Click(TControlModel* sender) {
    if (sender != nullptr) coordFormat = sender->Tag();
    cbFormatChange(sender);
}

void TfoCalc::btFormatClick(TControlModel* sender) {
    coordFormat = coordFormat >= 2 ? 0 : coordFormat + 1;
    cbFormatChange(sender);
}

}  // namespace zentrovia
