// The registry as the settings store, against the registry itself (Wine's, in make test): each kind
// in the representation existing stores hold, what reading accepts, the window's load and save, and
// the read-only store of the command line.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "magnetic/uIGRF.h"
#include "settings/RegistryStore.h"
#include "version/VersInfo.h"
#include "window/Tstinv.h"

namespace zentrovia {
namespace {

// Each test deletes this whole tree before and after it runs, so every test starts with no stored
// values under HKEY_CURRENT_USER.
const wchar_t* const kVendorKey = L"Software\\Vandrel";
const wchar_t* const kTestKey = L"Software\\Vandrel\\Zentrovia\\2.0\\Test";
// The same key as kTestKey, but in the form the store takes it: without the leading Software part.
// The store's messages add HKEY_CURRENT_USER\Software back in front, as the expected errors show.
const char* const kTestSection = "Vandrel\\Zentrovia\\2.0\\Test";

// When the key or the value is missing, exists stays false, type stays REG_NONE and bytes stays
// empty.
struct RawValue {
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> bytes;
    bool exists = false;
};

// A value as the registry holds it, read without the store.
RawValue Raw(const std::wstring& key, const std::wstring& name) {
    RawValue v;
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return v;
    // The first query passes no buffer and only learns the size; the second query fills a buffer
    // of exactly that size.
    DWORD size = 0;
    if (RegQueryValueExW(h, name.c_str(), nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
        v.bytes.resize(size);
        RegQueryValueExW(h, name.c_str(), nullptr, &v.type, v.bytes.data(), &size);
        v.exists = true;
    }
    RegCloseKey(h);
    return v;
}

// RegCreateKeyExW opens the key if it exists and creates it otherwise, so values can be planted
// before any store has run.
void PutRaw(const std::wstring& key, const std::wstring& name, DWORD type,
            const std::vector<std::uint8_t>& bytes) {
    HKEY h = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
        ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(h, name.c_str(), 0, type, bytes.data(), static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(h);
}

// UTF-16LE bytes of an ASCII text with its terminator, as REG_SZ holds it.
std::vector<std::uint8_t> Sz(const std::string& ascii) {
    // Each ASCII character becomes its low byte followed by a zero byte, then two zero bytes end
    // the text. For example, "42" becomes {'4',0,'2',0,0,0}. A character outside ASCII would be
    // split into its separate UTF-8 bytes.
    std::vector<std::uint8_t> out;
    for (char c : ascii) out.insert(out.end(), {static_cast<std::uint8_t>(c), 0});
    out.insert(out.end(), {0, 0});
    return out;
}

bool KeyExists(const std::wstring& key) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

class RegistryStore : public ::testing::Test {
protected:
    // Besides clearing the registry, this resets the shared globals deklModel, igrfGeneration and
    // magVarDate, so the models read the same settings in every test.
    void SetUp() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, kVendorKey);
        deklModel = 0;
        igrfGeneration = 12;
        magVarDate = 0;
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kVendorKey); }
};

// An integer is stored as REG_DWORD: -2 in two's complement, little-endian, is FE FF FF FF. A
// float is stored as an 8-byte little-endian double: 2020.5 is 0x409F920000000000. A bool is
// stored as the text "1" or "0", and text as UTF-16.
TEST_F(RegistryStore, EachKindIsWrittenAsExistingStoresHoldIt) {
    PutRaw(kTestKey, L"AsText", REG_SZ, Sz("5"));
    {
        RegistrySettingsStore store;
        TRegSettings reg(store);
        reg.WriteInteger(kTestSection, "Int", -2);
        reg.WriteInteger(kTestSection, "AsText", 42);  // exists as text: stays text
        reg.WriteBool(kTestSection, "Yes", true);
        reg.WriteBool(kTestSection, "No", false);
        reg.WriteFloat(kTestSection, "Float", 2020.5);
        // The UTF-8 bytes C2 B0 must arrive as the single UTF-16 unit 0x00B0, which is stored as
        // the bytes B0 00.
        reg.WriteString(kTestSection, "Text", "60\xC2\xB0 N");  // a degree sign, UTF-8 in the program
        reg.Close();
    }
    const struct {
        const wchar_t* name;
        DWORD type;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {L"Int", REG_DWORD, {0xFE, 0xFF, 0xFF, 0xFF}},
        {L"AsText", REG_SZ, Sz("42")},
        {L"Yes", REG_SZ, Sz("1")},
        {L"No", REG_SZ, Sz("0")},
        {L"Float", REG_BINARY, {0x00, 0x00, 0x00, 0x00, 0x00, 0x92, 0x9F, 0x40}},
        {L"Text", REG_SZ, {'6', 0, '0', 0, 0xB0, 0, ' ', 0, 'N', 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const RawValue v = Raw(kTestKey, c.name);
        // Each wide character is narrowed one by one; this only serves to name the case in a
        // failure message, and the names are plain ASCII.
        const std::string name(c.name, c.name + wcslen(c.name));
        EXPECT_EQ(v.type, c.type) << name;
        EXPECT_EQ(v.bytes, c.bytes) << name;
    }
}

// Text that parses is read as a number, while text that does not parse falls back to the default
// without raising an error. A nonzero DWORD reads as true. Kinds that do not fit the read are
// reported through OnKindError and also yield the default.
TEST_F(RegistryStore, ReadingAcceptsWhatExistingStoresHold) {
    PutRaw(kTestKey, L"IntText", REG_SZ, Sz("17"));
    PutRaw(kTestKey, L"IntJunk", REG_SZ, Sz("seventeen"));
    PutRaw(kTestKey, L"BoolDword", REG_DWORD, {7, 0, 0, 0});
    PutRaw(kTestKey, L"Expand", REG_EXPAND_SZ, Sz("%TEMP%\\x"));
    PutRaw(kTestKey, L"FloatShort", REG_BINARY, {1, 2, 3, 4});
    PutRaw(kTestKey, L"FloatLong", REG_BINARY, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    PutRaw(kTestKey, L"IntLong", REG_DWORD, {1, 0, 0, 0, 0, 0, 0, 0});
    PutRaw(kTestKey, L"IntQword", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0});
    PutRaw(kTestKey, L"FloatText", REG_SZ, Sz("2020.5"));
    PutRaw(kTestKey, L"TextDword", REG_DWORD, {1, 0, 0, 0});

    RegistrySettingsStore store;
    TRegSettings reg(store);
    std::vector<std::string> errors;
    // The messages are collected in the order of the reads, which is the order the expected list
    // at 234 follows.
    reg.OnKindError = [&errors](const std::string& m) { errors.push_back(m); };

    EXPECT_EQ(reg.ReadInteger(kTestSection, "IntText", 0), 17);
    EXPECT_EQ(reg.ReadInteger(kTestSection, "IntJunk", 3), 3);
    EXPECT_TRUE(reg.ReadBool(kTestSection, "BoolDword", false));
    EXPECT_EQ(reg.ReadString(kTestSection, "Expand", ""), "%TEMP%\\x");  // not expanded
    EXPECT_EQ(reg.ReadInteger(kTestSection, "Missing", 9), 9);
    EXPECT_EQ(reg.ReadInteger("Vandrel\\Zentrovia\\2.0\\NoSuchKey", "Left", 100), 100);
    // None of the reads above, including the ones for a missing value or a missing key, raises a
    // kind error.
    EXPECT_TRUE(errors.empty());

    // As the expected messages show, a value shorter than a double gives "Invalid data type",
    // while a double of 9 bytes or a DWORD of 8 bytes gives "Failed to get data". A QWORD, text
    // read as a float, and a DWORD read as text are all reported as the wrong type.
    EXPECT_EQ(reg.ReadFloat(kTestSection, "FloatShort", 1.5), 1.5);
    EXPECT_EQ(reg.ReadFloat(kTestSection, "FloatLong", 1.5), 1.5);
    EXPECT_EQ(reg.ReadInteger(kTestSection, "IntLong", 4), 4);
    EXPECT_EQ(reg.ReadInteger(kTestSection, "IntQword", 4), 4);
    EXPECT_EQ(reg.ReadFloat(kTestSection, "FloatText", 1.5), 1.5);
    EXPECT_EQ(reg.ReadString(kTestSection, "TextDword", "d"), "d");
    const std::string in = "\nin the key HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Test";
    const std::vector<std::string> expected = {
        "Invalid data type for 'FloatShort'" + in, "Failed to get data for 'FloatLong'" + in,
        "Failed to get data for 'IntLong'" + in,   "Invalid data type for 'IntQword'" + in,
        "Invalid data type for 'FloatText'" + in,  "Invalid data type for 'TextDword'" + in,
    };
    EXPECT_EQ(errors, expected);
}

TEST_F(RegistryStore, WindowSavesAtExitAndLoadsAtTheNextStart) {
    RecordingDesktop desktop;
    BuiltInVersionSource versions;
    {
        RegistrySettingsStore store;
        TfoCalc form(desktop, store, versions);
        form.Create();
        // Choosing the degrees format here is what the stored Format of 2 checked at 251 comes
        // from.
        form.acF3.Execute();  // degrees
        form.cbOnTopClick(nullptr);
        form.Destroy();
    }
    const std::wstring window = L"Software\\Vandrel\\Zentrovia\\2.0\\Window";
    // Left is 100, held as a DWORD: {100,0,0,0}.
    EXPECT_EQ(Raw(window, L"Left").bytes, (std::vector<std::uint8_t>{100, 0, 0, 0}));
    EXPECT_EQ(Raw(window, L"Left").type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(Raw(window, L"Format").bytes, (std::vector<std::uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(Raw(window, L"OnTop").bytes, Sz("1"));
    // The design's Origin latitude as the degrees format showed it at exit, an 8-byte little-endian
    // double.
    const RawValue lat = Raw(L"Software\\Vandrel\\Zentrovia\\2.0\\Origin", L"Latitude");
    ASSERT_EQ(lat.type, static_cast<DWORD>(REG_BINARY));
    ASSERT_EQ(lat.bytes.size(), 8u);
    double latDeg = 0;
    std::memcpy(&latDeg, lat.bytes.data(), 8);
    EXPECT_NEAR(latDeg, 60.33781656, 1e-12);
    EXPECT_EQ(Raw(L"Software\\Vandrel\\Zentrovia\\2.0\\Direct", L"DctFMOrigin").bytes, Sz("1"));
    // Read only, never written: hand-set values survive every run.
    EXPECT_FALSE(KeyExists(L"Software\\Vandrel\\Zentrovia\\2.0\\Google"));
    EXPECT_FALSE(Raw(L"Software\\Vandrel\\Zentrovia\\2.0\\Result", L"MagVarDes").exists);

    // The next start shows what was stored; a value of the wrong kind costs only that value.
    PutRaw(window, L"Top", REG_BINARY, {1, 2});
    RegistrySettingsStore store;
    TfoCalc form(desktop, store, versions);
    form.Create();
    EXPECT_TRUE(form.acF3.Checked());
    EXPECT_TRUE(form.acOnTop.Checked());
    EXPECT_TRUE(desktop.stayOnTop);
    EXPECT_EQ(desktop.messages,
              std::vector<std::string>{"Invalid data type for 'Top'\nin the key "
                                       "HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window"});
    form.Destroy();
    // Destroy writes every value again in its own kind, so the bad value is replaced by a DWORD.
    EXPECT_EQ(Raw(window, L"Top").type, static_cast<DWORD>(REG_DWORD));  // written anew at exit
}

TEST_F(RegistryStore, ReadOnlyStoreNeverCreatesOrSets) {
    RegistrySettingsStore store(RegistrySettingsStore::Access::ReadOnly);
    store.Open();
    // In read-only mode, CreateKey returns false and the key must not appear in the registry
    // either.
    EXPECT_FALSE(store.CreateKey(kTestSection));
    EXPECT_FALSE(KeyExists(kTestKey));
    store.Close();

    // This value is planted after Close and read once the store is opened again.
    PutRaw(kTestKey, L"Kept", REG_DWORD, {5, 0, 0, 0});
    store.Open();
    EXPECT_EQ(store.GetValue(kTestSection, "kept"), TRegValue::Dword(5));  // names ignore case
    // SetValue is refused, and the raw check at 293 shows the registry's bytes are still 5.
    EXPECT_FALSE(store.SetValue(kTestSection, "Kept", TRegValue::Dword(6)));
    store.Close();
    EXPECT_EQ(Raw(kTestKey, L"Kept").bytes, (std::vector<std::uint8_t>{5, 0, 0, 0}));
}

TEST_F(RegistryStore, CommandLineTakesTheWindowsStoredOptions) {
    // Format 2 is the degrees format. The report below shows the latitude as "N 60.33781656" even
    // though it was given in degrees, minutes and seconds.
    PutRaw(L"Software\\Vandrel\\Zentrovia\\2.0\\Window", L"Format", REG_DWORD, {2, 0, 0, 0});
    cli::Environment env = cli::ProcessEnvironment();
    // As the program's entry gives them: the registry, read only.
    env.settings = [](const std::function<void(const std::string&)>&) {
        return std::unique_ptr<ISettingsStore>(
            std::make_unique<RegistrySettingsStore>(RegistrySettingsStore::Access::ReadOnly));
    };
    const std::vector<std::string> args = {"inverse", "60 20 16.1396 N 24 57 13.4278 E",
                                           "60 51 47.8344 N 25 07 37.5467 E"};
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(cli::Run(args, in, out, err, env), 0) << err.str();
    // The process's environment: the report in Windows' line ends.
    const std::string head =
        "BEARING AND DISTANCE BETWEEN\r\nOrigin\r\nLatitude:    N 60.33781656\r\nLongitude:   E "
        "024.95372994\r\n";
    EXPECT_TRUE(out.str().starts_with(head)) << out.str();
    // The command reads settings but never saves them, so the Result key must still be absent.
    EXPECT_FALSE(KeyExists(L"Software\\Vandrel\\Zentrovia\\2.0\\Result"));  // read, never written
}

}  // namespace
}  // namespace zentrovia
