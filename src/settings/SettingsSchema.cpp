// The settings schema: the rules that bring a stored value into range, and typed reading and
// writing of a row.
#include "settings/SettingsSchema.h"

#include <cmath>

namespace zentrovia {

double ApplySettingRule(const SettingRow& row, double value, double held) {
    switch (row.rule) {
        case SettingRule::Any:
            return value;
        case SettingRule::FallBack:
            // Written so that a NaN, which compares false, falls back too.
            return value >= row.low && value <= row.high ? value : row.defaultValue;
        case SettingRule::Keep:
            return value >= row.low && value <= row.high ? value : held;
        case SettingRule::Clamp:
            if (std::isnan(value)) return row.defaultValue;
            return value < row.low ? row.low : value > row.high ? row.high : value;
        case SettingRule::AtLeast:
            return value < row.low ? row.low : value;
    }
    return value;
}

std::int32_t ReadIntegerSetting(TRegSettings& reg, const SettingRow& row, std::optional<std::int32_t> held) {
    const auto def = static_cast<std::int32_t>(row.defaultValue);
    const std::int32_t v = reg.ReadInteger(row.section, row.name, def);
    // Bounds and defaults of integer rows are integers: the result is one too.
    return static_cast<std::int32_t>(ApplySettingRule(row, v, held.value_or(def)));
}

bool ReadBoolSetting(TRegSettings& reg, const SettingRow& row) {
    return reg.ReadBool(row.section, row.name, row.defaultValue != 0);
}

double ReadFloatSetting(TRegSettings& reg, const SettingRow& row) {
    return ApplySettingRule(row, reg.ReadFloat(row.section, row.name, row.defaultValue), row.defaultValue);
}

std::string ReadTextSetting(TRegSettings& reg, const SettingRow& row) {
    return reg.ReadString(row.section, row.name, row.defaultText);
}

void WriteSetting(TRegSettings& reg, const SettingRow& row, double value) {
    switch (row.kind) {
        case SettingKind::Integer:
            reg.WriteInteger(row.section, row.name, static_cast<std::int32_t>(value));
            break;
        case SettingKind::Bool:
            reg.WriteBool(row.section, row.name, value != 0);
            break;
        case SettingKind::Float:
            reg.WriteFloat(row.section, row.name, value);
            break;
        case SettingKind::Text:
            break;
    }
}

bool HoldsSetting(TRegSettings& reg, const SettingRow& row) {
    // A flag reads as an integer (its text "1" or "0" included).
    return row.kind == SettingKind::Float ? reg.HoldsFloat(row.section, row.name)
                                          : reg.HoldsInteger(row.section, row.name);
}

StoredDeclination ReadStoredDeclination(TRegSettings& reg, std::uint8_t heldGeneration) {
    StoredDeclination d;
    d.modelCode = ReadIntegerSetting(reg, setting::kDeklModel);
    d.dateOption = ReadIntegerSetting(reg, setting::kMagVarDate);
    if (d.dateOption == 0) {  // never stored: no model chosen yet
        d.modelCode = 0;
        d.dateOption = 1;
    }
    d.generation =
        static_cast<std::uint8_t>(ReadIntegerSetting(reg, setting::kIgrfGeneration, heldGeneration));
    constexpr std::int32_t kSpecialDateOption = 10;
    if (d.dateOption == kSpecialDateOption) d.specialDate = ReadFloatSetting(reg, setting::kSpecialDate);
    d.decimals = ReadIntegerSetting(reg, setting::kMagVarDes);
    d.altKm = ReadFloatSetting(reg, setting::kMagVarAltKm);
    return d;
}

}  // namespace zentrovia
