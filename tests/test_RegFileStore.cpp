// The settings file: registry-export syntax, hand-written files kept, safe saving, bad files set
// aside, UTF-16 files from the Windows registry editor.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CalcFixture.h"
#include "window/RegFileStore.h"

namespace zentrovia {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// A window over a settings file in a fresh temporary folder.
class FileSettings : public CalcFixture {
protected:
    void SetUp() override {
        CalcFixture::SetUp();
        char pattern[] = "/tmp/zentrovia-settings-XXXXXX";
        dir = mkdtemp(pattern);
        path = dir / "Vandrel/Zentrovia/2.0/settings.reg";
    }
    void TearDown() override {
        CalcFixture::TearDown();
        fs::remove_all(dir);
    }
    TfoCalc& StartWithFile() {
        fileStore = std::make_unique<RegFileSettingsStore>(path.string());
        fileStore->OnNotice = [this](const std::string& m) { notices.push_back(m); };
        fileStore->Now = [] { return std::string("20261213-120000"); };
        form = std::make_unique<TfoCalc>(desktop, *fileStore, versions);
        form->Create();
        return *form;
    }
    void StopWindow() {
        form->Destroy();
        form.reset();
    }

    fs::path dir, path;
    std::unique_ptr<RegFileSettingsStore> fileStore;
    std::vector<std::string> notices;
};

TEST_F(FileSettings, RoundTripThroughTheFile) {
    TfoCalc& f = StartWithFile();
    f.btOLat.Click();
    f.nTrack.UserType("45.5");
    f.acUseWMM.Execute();
    StopWindow();

    const std::string text = ReadFile(path);
    EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\r\n\r\n", 0), 0u);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window]\r\n"
                        "\"Left\"=dword:00000064\r\n\"Top\"=dword:00000064\r\n\"Format\"=dword:00000000\r\n"
                        "\"OnTop\"=\"0\"\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\"Track\"=hex:00,00,00,00,00,c0,46,40\r\n"),
              std::string::npos);  // 45.5, little-endian
    EXPECT_NE(text.find("\"DeklModel\"=dword:0000000c"), std::string::npos);

    ResetGlobals();
    TfoCalc& g = StartWithFile();
    EXPECT_EQ(g.btOLat.Caption(), "S");
    EXPECT_EQ(g.nTrack.Text(), "45.500");
    EXPECT_EQ(deklModel, 12);
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(FileSettings, HandWrittenFileIsKeptAroundTheProgramsValues) {
    const std::string original =
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "; my settings, edited by hand\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window]\r\n"
        "\"Left\"=\"250\"\r\n"
        "; keep the window low\r\n"
        "\"Top\"=dword:000000c8\r\n"
        "\"Colour\"=\"teal\"\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Google]\r\n"
        "\"Link\"=hex(2):68,00,74,00,74,00,70,00,3a,00,2f,00,2f,00,25,00,48,00,4f,00,53,00,54,00,25,00,2f,"
        "\\\r\n"
        "  00,3c,00,6c,00,61,00,74,00,3e,00,00,00\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Other\\Tool]\r\n"
        "\"Anything\"=hex(7):61,00,00,00,00,00\r\n"
        "\"Gone\"=-\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Result]\r\n"
        "\"MagVarDes\"=dword:00000002\r\n"
        "\r\n";
    WriteFile(path, original);
    TfoCalc& f = StartWithFile();
    EXPECT_EQ(f.foCalc.Left(), 250);
    EXPECT_EQ(f.foCalc.Top(), 200);
    EXPECT_EQ(f.googleLink, "http://%HOST%/<lat>");  // an expandable text is taken literally
    EXPECT_EQ(f.magVarDes, 2);
    StopWindow();

    const std::string saved = ReadFile(path);
    // Everything the program does not write is still there, in place.
    for (const char* kept :
         {"; my settings, edited by "
          "hand\r\n[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window]\r\n"
          "\"Left\"=\"250\"\r\n; keep the window low\r\n\"Top\"=dword:000000c8\r\n\"Colour\"=\"teal\"\r\n",
          "\"Link\"=hex(2):68,00,74,00,74,00,70,00,3a,00,2f,00,2f,00,25,00,48,00,4f,00,53,00,54,00,25,00,2f,"
          "\\\r\n"
          "  00,3c,00,6c,00,61,00,74,00,3e,00,00,00\r\n",
          "[HKEY_CURRENT_USER\\Software\\Other\\Tool]\r\n\"Anything\"=hex(7):61,00,00,00,00,00\r\n\"Gone\"=-"
          "\r\n",
          "\"MagVarDes\"=dword:00000002\r\n"}) {
        EXPECT_NE(saved.find(kept), std::string::npos) << kept;
    }
    EXPECT_NE(saved.find("\"Colour\"=\"teal\"\r\n\"Format\"=dword:00000000\r\n\"OnTop\"=\"0\"\r\n"),
              std::string::npos);
    EXPECT_NE(saved.find("[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Origin]"),
              std::string::npos);
    // Saving again without changes gives the same file.
    ResetGlobals();
    StartWithFile();
    StopWindow();
    EXPECT_EQ(ReadFile(path), saved);
}

TEST_F(FileSettings, InterruptedSaveLeavesTheOldFileWhole) {
    StartWithFile();
    StopWindow();
    const std::string before = ReadFile(path);

    TfoCalc& f = StartWithFile();
    f.btOLat.Click();
    fileStore->BeforeRename = [](const std::string& temp) {
        EXPECT_TRUE(fs::exists(temp));  // the new file is complete on disk, not yet in place
        throw std::runtime_error("killed");
    };
    StopWindow();
    EXPECT_EQ(ReadFile(path), before);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0], "Failed to set data for 'Left'");

    // The next run reads the old file and saves normally.
    ResetGlobals();
    TfoCalc& g = StartWithFile();
    EXPECT_EQ(g.btOLat.Caption(), "N");
    g.btOLat.Click();
    StopWindow();
    EXPECT_NE(ReadFile(path), before);
}

TEST_F(FileSettings, UnparsableFileIsSetAsideNotOverwritten) {
    const std::string garbage = "this is not\na registry file\n\x01\x02";
    WriteFile(path, garbage);
    TfoCalc& f = StartWithFile();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("settings.reg.bad-20261213-120000"), std::string::npos);
    EXPECT_EQ(f.foCalc.Left(), 100);  // defaults
    EXPECT_TRUE(desktop.messages.empty());
    StopWindow();
    EXPECT_EQ(ReadFile(path.string() + ".bad-20261213-120000"), garbage);
    EXPECT_EQ(ReadFile(path).rfind("Windows Registry Editor Version 5.00", 0), 0u);
    EXPECT_EQ(notices.size(), 1u);

    // A bad line in an otherwise good file counts as unparsable too: nothing is guessed.
    WriteFile(
        path,
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\X]\r\n\"A\"=dword:zz\r\n");
    notices.clear();
    ResetGlobals();
    StartWithFile();
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(FileSettings, WrongKindInTheFileKeepsTheFile) {
    WriteFile(path,
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Origin]\r\n"
              "\"Latitude\"=\"12.5\"\r\n\"Note\"=\"mine\"\r\n\r\n");
    StartWithFile();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0], "Invalid data type for 'Latitude'");
    EXPECT_TRUE(notices.empty());
    StopWindow();
    const std::string saved = ReadFile(path);
    EXPECT_NE(saved.find("\"Note\"=\"mine\""), std::string::npos);
    EXPECT_FALSE(fs::exists(path.string() + ".bad-20261213-120000"));
}

TEST_F(FileSettings, Utf16FileFromTheRegistryEditor) {
    const std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window]\r\n"
        "\"Left\"=dword:0000012c\r\n\"OnTop\"=\"1\"\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Bing]\r\n"
        "\"Link\"=\"https://b.example/K\u00F6ln?<lat>\"\r\n\r\n";
    std::string utf16 = "\xFF\xFE";
    std::u32string cps;
    for (size_t i = 0; i < text.size();) {  // UTF-8 to UTF-16LE, as the registry editor writes it
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp = c;
        if (c >= 0xC0) {
            cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            i += 2;
        } else {
            ++i;
        }
        utf16 += static_cast<char>(cp & 0xFF);
        utf16 += static_cast<char>(cp >> 8);
    }
    WriteFile(path, utf16);
    TfoCalc& f = StartWithFile();
    EXPECT_EQ(f.foCalc.Left(), 300);
    EXPECT_TRUE(f.acOnTop.Checked());
    EXPECT_EQ(f.bingLink, "https://b.example/K\u00F6ln?<lat>");
    StopWindow();
    const std::string saved = ReadFile(path);
    EXPECT_EQ(saved.rfind("Windows Registry Editor Version 5.00", 0), 0u);  // written back as UTF-8
    EXPECT_NE(saved.find("\"Link\"=\"https://b.example/K\u00F6ln?<lat>\""), std::string::npos);
}

TEST_F(FileSettings, FolderThatCannotBeCreated) {
    WriteFile(dir / "Vandrel", "a file where the folder should be");
    TfoCalc& f = StartWithFile();
    EXPECT_EQ(f.foCalc.Left(), 100);
    StopWindow();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0], std::string("Failed to create key ") + kSectionWindow);
}

TEST(RegFileSyntax, ValuesRoundTrip) {
    struct Case {
        TRegValue value;
        const char* text;
    };
    const Case cases[] = {
        {TRegValue::Dword(100), "dword:00000064"},
        {TRegValue::Dword(-1), "dword:ffffffff"},
        {TRegValue::Text("say \"hi\" C:\\x"), "\"say \\\"hi\\\" C:\\\\x\""},
        {TRegValue::Binary({0, 0, 0, 0, 0, 0, 0xf0, 0x3f}), "hex:00,00,00,00,00,00,f0,3f"},
        {TRegValue{kRegExpandSz, {'%', 'A', '%'}}, "hex(2):25,00,41,00,25,00,00,00"},
        {TRegValue{11, {1, 2, 3, 4, 5, 6, 7, 8}}, "hex(b):01,02,03,04,05,06,07,08"},
        {TRegValue{kRegDword, {1, 2}}, "hex(4):01,02"},  // a DWORD of the wrong size: written as it is, no recursion
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatRegValue(c.value), c.text);
        const RegFileDocument doc = ParseRegFile(
            std::string("Windows Registry Editor Version 5.00\r\n\r\n[K]\r\n\"v\"=") + c.text + "\r\n");
        ASSERT_EQ(doc.keys.size(), 1u);
        ASSERT_EQ(doc.keys[0].lines.size(), 1u);
        EXPECT_EQ(doc.keys[0].lines[0].value, c.value) << c.text;
    }
    // Long binary data wraps over continuation lines and reads back whole.
    RegFileDocument doc;
    doc.preamble = {"Windows Registry Editor Version 5.00", ""};
    RegFileKey key;
    key.path = "K";
    RegFileLine line;
    line.isValue = true;
    line.name = "Blob";
    for (int i = 0; i < 60; ++i) line.value.data.push_back(static_cast<std::uint8_t>(i * 7));
    line.value.type = kRegBinary;
    key.lines.push_back(line);
    doc.keys.push_back(key);
    const std::string text = SerializeRegFile(doc);
    EXPECT_NE(text.find(",\\\r\n  "), std::string::npos);
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) EXPECT_LE(l.size(), 81u) << l;
    EXPECT_EQ(ParseRegFile(text).keys[0].lines[0].value, line.value);
    EXPECT_THROW(ParseRegFile("REGEDIT5\r\n"), RegFileParseError);
    EXPECT_THROW(ParseRegFile("Windows Registry Editor Version 5.00\r\n\"v\"=\"outside\"\r\n"),
                 RegFileParseError);
}

TEST(RegFilePath, FollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = saved != nullptr ? saved : "";
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    setenv("XDG_CONFIG_HOME", "/srv/cfg", 1);
    EXPECT_EQ(DefaultSettingsPath(), "/srv/cfg/Vandrel/Zentrovia/2.0/settings.reg");
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(DefaultSettingsPath(), "/home/u/.config/Vandrel/Zentrovia/2.0/settings.reg");
    setenv("HOME", home.c_str(), 1);
    if (saved != nullptr) {
        setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
}  // namespace zentrovia
