// The settings file: registry-export syntax, hand-written files kept, safe saving, bad files set
// aside, UTF-16 files from the Windows registry editor.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "CalcFixture.h"
#include "settings/RegFileStore.h"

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

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Root reads and writes every file whatever its mode, so the permission cases run as an
// unprivileged user: as the test's own user when that is not root, otherwise in a child process
// switched to "nobody" (uid and gid 65534) that owns `dir`. Failures inside show in the output and
// fail the test.
void RunUnprivileged(const fs::path& dir, const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    const uid_t nobody = 65534;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        ASSERT_EQ(::lchown(entry.path().c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chown(dir.c_str(), nobody, nobody), 0);
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            std::fprintf(stderr, "cannot become an unprivileged user\n");
            ::_exit(2);
        }
        body();
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged part failed (see above)";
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
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
            if (!entry.is_symlink())
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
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

    // A valid hand-edited file with values the program never writes.
    static std::string HandEdited() {
        return "Windows Registry Editor Version 5.00\r\n\r\n; mine\r\n"
               "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Google]\r\n"
               "\"Link\"=\"https://maps.example/?q=<lat>,<long>\"\r\n\r\n"
               "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Origin]\r\n"
               "\"Latitude\"=hex:00,00,00,00,00,c0,40,c0\r\n\"Longitude\"=hex:00,00,00,00,00,00,14,"
               "40\r\n\r\n";
    }
    std::vector<fs::path> Leftovers() const {  // temporary files and files set aside
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (Contains(entry.path().filename().string(), ".tmp-") ||
                Contains(entry.path().filename().string(), ".bad-"))
                found.push_back(entry.path());
        return found;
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
    // Named by the first value the save wrote: the only one changed.
    EXPECT_EQ(desktop.messages[0].rfind("Failed to set data for 'Latitude'\n", 0), 0u) << desktop.messages[0];
    EXPECT_TRUE(Leftovers().empty());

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
    EXPECT_EQ(desktop.messages[0],
              "Invalid data type for 'Latitude'\nin the key "
              "HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Origin");
    EXPECT_TRUE(notices.empty());
    StopWindow();
    const std::string saved = ReadFile(path);
    EXPECT_NE(saved.find("\"Note\"=\"mine\""), std::string::npos);
    EXPECT_FALSE(fs::exists(path.string() + ".bad-20261213-120000"));
}

// What the program writes into an empty store, with a hand comment and a Bing link it only reads.
const std::string kFullExport =
    "Windows Registry Editor Version 5.00\r\n\r\n; from the K\u00F6ln office\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window]\r\n"
    "\"Left\"=dword:00000064\r\n\"Top\"=dword:00000064\r\n\"Format\"=dword:00000000\r\n\"OnTop\"="
    "\"0\"\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Bing]\r\n"
    "\"Link\"=\"https://b.example/K\u00F6ln?<lat>\"\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Result]\r\n"
    "\"Format\"=dword:00000000\r\n\"MagVarDate\"=dword:00000001\r\n\"DeklModel\"=dword:00000000\r\n"
    "\"IGRFGeneration\"=dword:0000000c\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Origin]\r\n"
    "\"Latitude\"=hex:49,14,a9,92,3d,2b,4e,40\r\n\"Longitude\"=hex:d3,9a,48,a5,27,f4,38,40\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Destination]\r\n"
    "\"Latitude\"=hex:de,db,07,33,80,6e,4e,40\r\n\"Longitude\"=hex:b4,cd,2b,62,89,20,39,40\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Direct]\r\n"
    "\"DctFMOrigin\"=\"1\"\r\n\"Dist\"=hex:00,00,00,00,00,00,00,00\r\n\"Format\"=dword:00000000\r\n"
    "\"Track\"=hex:00,00,00,00,00,00,00,00\r\n\r\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// UTF-8 (up to three bytes a character, as the tests use) to UTF-16.
std::string Utf16(const std::string& utf8, bool bigEndian) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : (c & 0x0F);
        for (size_t k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += len;
        const char hi = static_cast<char>(cp >> 8), lo = static_cast<char>(cp & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

// A file moved from Windows comes back as it went: same encoding, byte-order mark and line ends,
// nothing changed but the value the user changed (the Origin turned south). A REGEDIT4 file is
// the exception: its code page cannot hold every value, so it comes back as version 5.00 UTF-8.
TEST_F(FileSettings, FileComesBackInItsOwnEncoding) {
    const std::string southText = Replaced(kFullExport, "\"Latitude\"=hex:49,14,a9,92,3d,2b,4e,40",
                                           "\"Latitude\"=hex:49,14,a9,92,3d,2b,4e,c0");
    const std::string regedit4 =
        Replaced(Replaced(kFullExport, "Windows Registry Editor Version 5.00", "REGEDIT4"), "\u00F6", "\xF6");
    struct Case {
        const char* what;
        std::string file, saved;
    };
    const Case cases[] = {
        {"UTF-16LE, BOM, CR LF (registry editor)", "\xFF\xFE" + Utf16(kFullExport, false),
         "\xFF\xFE" + Utf16(southText, false)},
        {"UTF-16LE without BOM", Utf16(kFullExport, false), Utf16(southText, false)},
        {"UTF-16BE with BOM", "\xFE\xFF" + Utf16(kFullExport, true), "\xFE\xFF" + Utf16(southText, true)},
        {"UTF-16BE without BOM", Utf16(kFullExport, true), Utf16(southText, true)},
        {"UTF-8 with BOM, LF", "\xEF\xBB\xBF" + Replaced(kFullExport, "\r\n", "\n"),
         "\xEF\xBB\xBF" + Replaced(southText, "\r\n", "\n")},
        {"REGEDIT4", regedit4, southText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, c.file);
        ResetGlobals();
        TfoCalc& f = StartWithFile();
        EXPECT_EQ(f.bingLink, "https://b.example/K\u00F6ln?<lat>");
        f.btOLat.Click();
        StopWindow();
        EXPECT_EQ(ReadFile(path), c.saved);
        EXPECT_TRUE(notices.empty());
        EXPECT_TRUE(desktop.messages.empty());
    }
}

// Read as a registry import applies the file: later lines win, "name"=- deletes a value and
// [-key] a key with all below it.
TEST(RegFileImport, LaterLinesWin) {
    struct Case {
        const char* body;            // after the header line
        std::optional<TRegValue> v;  // of "v" in [A\K]
    };
    const Case cases[] = {
        {"[A\\K]\r\n\"v\"=dword:1\r\n[B]\r\n[A\\K]\r\n\"v\"=dword:2\r\n", TRegValue::Dword(2)},
        {"[A\\K]\r\n\"v\"=dword:1\r\n\"V\"=dword:2\r\n", TRegValue::Dword(2)},
        {"[A\\K]\r\n\"v\"=dword:1\r\n\"v\"=-\r\n", std::nullopt},
        {"[A\\K]\r\n\"v\"=-\r\n\"v\"=dword:3\r\n", TRegValue::Dword(3)},
        {"[A\\K]\r\n\"v\"=dword:1\r\n[-A\\K]\r\n", std::nullopt},
        {"[A\\K]\r\n\"v\"=dword:1\r\n[-a]\r\n", std::nullopt},
        {"[A\\K]\r\n\"v\"=dword:1\r\n[-A\\K2]\r\n[-A\\]\r\n", TRegValue::Dword(1)},  // not above it
        {"[-A]\r\n\"v\"=dword:5\r\n[A\\K]\r\n\"v\"=dword:4\r\n", TRegValue::Dword(4)},
        // Blanks around '=' before a value that goes on over continuation lines.
        {"[A\\K]\r\n\"v\" = hex:01,\\\r\n  02\r\n", TRegValue::Binary({1, 2})},
        {"[A\\K]\r\n\"v\"\t=\tHEX(4):03,00,\\\r\n  00,00\r\n", TRegValue::Dword(3)},
    };
    for (const Case& c : cases) {
        const RegFileDocument doc =
            ParseRegFile(std::string("Windows Registry Editor Version 5.00\r\n") + c.body);
        EXPECT_EQ(doc.Value("a\\k", "v"), c.v) << c.body;
    }
}

// A key the program writes is written once and each of its values once, so that importing the
// file means what the program read and set; keys it does not write stay as they were.
TEST(RegFileImport, KeysAndValuesTheProgramWritesComeOutOnce) {
    struct Case {
        const char* body;
        std::vector<std::pair<const char*, TRegValue>> set;  // into [K]
        const char* written;
    };
    const Case cases[] = {
        {"[K]\r\n\"a\"=dword:00000001\r\n; first\r\n\"v\"=dword:00000001\r\n\r\n"
         "[L]\r\n\"x\"=\"y\"\r\n\"x\"=\"z\"\r\n\r\n[K]\r\n\"v\"=-\r\n; second\r\n\"b\"=dword:00000002\r\n",
         {{"v", TRegValue::Dword(5)}, {"a", TRegValue::Dword(1)}, {"c", TRegValue::Text("new")}},
         "[K]\r\n\"a\"=dword:00000001\r\n; first\r\n\"v\"=dword:00000005\r\n; second\r\n"
         "\"b\"=dword:00000002\r\n\"c\"=\"new\"\r\n[L]\r\n\"x\"=\"y\"\r\n\"x\"=\"z\"\r\n\r\n"},
        // The program's value goes where the deletion line was, not before it.
        {"[K]\r\n\"v\"=dword:00000001\r\n\"v\"=-\r\n",
         {{"v", TRegValue::Dword(7)}},
         "[K]\r\n\"v\"=dword:00000007\r\n"},
        // Its key is deleted further down: it is written again after the deletion.
        {"[K]\r\n\"v\"=dword:00000001\r\n[-K]\r\n",
         {{"v", TRegValue::Dword(2)}},
         "[K]\r\n\"v\"=dword:00000001\r\n[-K]\r\n\r\n[K]\r\n\"v\"=dword:00000002\r\n\r\n"},
        // Regression: the file's last line, without a line end, belonged to a later section of
        // the key; taken up, it ran into the next key's line and that key was lost.
        {"[K]\r\n\"v\"=dword:00000001\r\n[L]\r\n\"x\"=\"y\"\r\n[K]\r\n; my note",
         {{"v", TRegValue::Dword(3)}},
         "[K]\r\n\"v\"=dword:00000003\r\n; my note\r\n[L]\r\n\"x\"=\"y\"\r\n"},
        {"[K]\r\n\"v\"=dword:00000001\r\n[L]\r\n\"x\"=\"y\"\r\n[K]\r\n\"Custom\"=\"x\"",
         {{"v", TRegValue::Dword(3)}},
         "[K]\r\n\"v\"=dword:00000003\r\n\"Custom\"=\"x\"\r\n[L]\r\n\"x\"=\"y\"\r\n"},
    };
    const std::string header = "Windows Registry Editor Version 5.00\r\n\r\n";
    for (const Case& c : cases) {
        RegFileDocument doc = ParseRegFile(header + c.body);
        for (const auto& [name, value] : c.set) doc.Set("K", name, value);
        const std::string written = SerializeRegFile(doc);
        EXPECT_EQ(written, header + c.written) << c.body;
        const RegFileDocument again = ParseRegFile(written);
        for (const auto& [name, value] : c.set) EXPECT_EQ(again.Value("K", name), value) << c.body << name;
        EXPECT_EQ(again.Imported(), doc.Imported()) << c.body;
    }
}

// Regression: with a key given twice the window read the first copy and saved into it, so the
// stale later copy won at the next registry import; after two saves the key held two values.
TEST_F(FileSettings, KeyGivenTwiceReadsAndSavesAsAnImport) {
    const std::string origin = "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Origin]\r\n";
    WriteFile(path, "Windows Registry Editor Version 5.00\r\n\r\n" + origin +
                        "\"Latitude\"=hex:00,00,00,00,00,00,24,40\r\n\r\n" + origin +
                        "\"Latitude\"=hex:00,00,00,00,00,c0,40,c0\r\n\"Latitude\"=-\r\n"
                        "\"Latitude\"=hex:00,00,00,00,00,c0,40,c0\r\n\r\n");
    for (int run = 0; run < 2; ++run) {
        ResetGlobals();
        TfoCalc& f = StartWithFile();
        EXPECT_EQ(f.btOLat.Caption(), "S");  // -33.5, the later copy
        EXPECT_EQ(f.OLatD.Value(), 33);
        StopWindow();
    }
    const std::string saved = ReadFile(path);
    EXPECT_EQ(saved.find(origin), saved.rfind(origin)) << saved;
    const size_t start = saved.find(origin) + origin.size();
    const std::string section = saved.substr(start, saved.find('[', start) - start);
    EXPECT_EQ(
        section,
        "\"Latitude\"=hex:00,00,00,00,00,c0,40,c0\r\n\"Longitude\"=hex:d3,9a,48,a5,27,f4,38,40\r\n\r\n");
    EXPECT_TRUE(notices.empty());
}

// Regression: two windows on one file, the second to close wrote back the format the first had
// changed and saved.
TEST_F(FileSettings, TwoWindowsOnOneFileKeepBothChanges) {
    TfoCalc& first = StartWithFile();
    RegFileSettingsStore secondStore(path.string());
    TfoCalc second(desktop, secondStore, versions);
    second.Create();
    first.acD.Execute();  // Ctrl+D: the format with decimal degrees
    first.OLatD.UserType("12.5");
    StopWindow();
    second.btSI.Click();
    second.Destroy();

    const RegFileDocument saved = ParseRegFile(ReadFile(path));
    const std::string root = "HKEY_CURRENT_USER\\Software\\";
    EXPECT_EQ(saved.Value(root + kSectionWindow, "Format"), TRegValue::Dword(2));
    EXPECT_EQ(saved.Value(root + kSectionResult, "Format"), TRegValue::Dword(1));
    EXPECT_EQ(saved.Value(root + kSectionOrigin, "Latitude"),
              TRegValue::Binary({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x29, 0x40}));
    EXPECT_TRUE(notices.empty());
}

// A file larger than any settings file is refused by its size before it is read, by the window
// and the command line alike; it is left as it is and not written at exit. 16 MiB is still read.
TEST_F(FileSettings, FileLargerThan16MiBIsRefusedBySize) {
    const std::string values = HandEdited();
    const std::string comment = "; " + std::string(16 * 1024 * 1024 - values.size() - 4, 'x') + "\r\n";
    WriteFile(path, values + comment);  // exactly 16 MiB
    TfoCalc& f = StartWithFile();
    EXPECT_EQ(f.btOLat.Caption(), "S");  // -33.5 from the file
    EXPECT_TRUE(notices.empty());
    StopWindow();

    const std::string big = values + comment + "\n";
    WriteFile(path, big);
    for (const auto access :
         {RegFileSettingsStore::Access::ReadWrite, RegFileSettingsStore::Access::ReadOnly}) {
        notices.clear();
        ResetGlobals();
        RegFileSettingsStore store(path.string(), access);
        store.OnNotice = [this](const std::string& m) { notices.push_back(m); };
        TfoCalc g(desktop, store, versions);
        g.Create();
        EXPECT_EQ(g.btOLat.Caption(), "N");  // the defaults
        g.btOLat.Click();
        g.Destroy();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0],
                  "The settings file " + path.string() +
                      " is 16777217 bytes, larger than a settings file can be (16 MiB). Zentrovia "
                      "starts with its default settings and will not change the file.");
    }
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(fs::file_size(path), 16777217u);
    EXPECT_TRUE(ReadFile(path) == big);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(FileSettings, FolderThatCannotBeCreated) {
    WriteFile(dir / "Vandrel", "a file where the folder should be");
    TfoCalc& f = StartWithFile();
    EXPECT_EQ(f.foCalc.Left(), 100);
    StopWindow();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0], std::string("Failed to create key ") + kSectionWindow + "\nThe folder " +
                                       path.parent_path().string() +
                                       " could not be created: Not a directory.");
}

TEST_F(FileSettings, ParseErrorNamesTheLineAndQuotesIt) {
    struct Case {
        std::string file;
        std::string reason;
    };
    const std::string head =
        "Windows Registry Editor Version "
        "5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window]"
        "\r\n";
    const Case cases[] = {
        {head + "\"Left\"=dword:00000064\r\nTop\"=dword:00000064\r\n",
         "line 5: unexpected line: \"Top\"=dword:00000064\""},
        {head + "\"Left\"=dwrod:64\r\n", "line 4: unknown value syntax: \"\"Left\"=dwrod:64\""},
        {head + "\"Note\"=\"" + std::string(60, 'x') + "\r\n",
         "line 4: unterminated text value: \"\"Note\"=\"" + std::string(32, 'x') + "...\""},
        {head + "\"Blob\"=hex:00,01,\\\r\n  02,zz\r\n", "line 4: bad hex bytes: \"\"Blob\"=hex:00,01,\\\""},
        {head + "[HKEY_CURRENT_USER\r\n", "line 4: bad key line: \"[HKEY_CURRENT_USER\""},
        {head + "\"Name\"=\"a\x01\xff\"\r\n", "line 4: not UTF-8 text: \"\"Name\"=\"a??\"\""},
        {head + "\"Name\"=\"\xed\xa0\x80\"\r\n", "line 4: not UTF-8 text: \"\"Name\"=\"???\"\""},
        {"REGEDIT5\r\n", "line 1: not a registry file: \"REGEDIT5\""},
        {"\r\n\r\n", "the file is empty"},
        {"\xFF\xFE" + Utf16(head, false) + Utf16("\"N\"=\"a", false) + std::string("\x00\xD8", 2) +
             Utf16("\"\r\n", false),
         "line 4: not UTF-16 text (a lone surrogate): \"\"N\"=\"a\uFFFD\"\""},
        {"\xFF\xFE" + Utf16("Windows Registry Editor Version 5.00\r\n", false) + "x",
         "UTF-16 text with an odd number of bytes (79)"},
    };
    for (const Case& c : cases) {
        notices.clear();
        desktop.messages.clear();
        fs::remove_all(path.parent_path());
        WriteFile(path, c.file);
        ResetGlobals();
        TfoCalc& f = StartWithFile();
        ASSERT_EQ(notices.size(), 1u) << c.reason;
        EXPECT_EQ(notices[0], "The settings file " + path.string() + " could not be read (" + c.reason +
                                  "). It was kept as " + path.string() +
                                  ".bad-20261213-120000; Zentrovia starts with its default settings.");
        EXPECT_EQ(f.foCalc.Left(), 100);
        StopWindow();
        EXPECT_EQ(ReadFile(path.string() + ".bad-20261213-120000"), c.file);
        EXPECT_TRUE(desktop.messages.empty());
    }
}

// A file that exists but cannot be read is never written over in that run; the user is told once,
// with the file and the system's reason; the window runs on its defaults.
TEST_F(FileSettings, UnreadableFileIsLeftAlone) {
    WriteFile(path, HandEdited());
    RunUnprivileged(dir, [this] {
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        TfoCalc& f = StartWithFile();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0], "The settings file " + path.string() +
                                  " could not be read (Permission denied). Zentrovia starts with its default "
                                  "settings and will not change the file.");
        EXPECT_EQ(f.btOLat.Caption(), "N");  // the default, not the file's -33.5
        EXPECT_TRUE(fileStore->LeftAlone());
        f.btOLat.Click();
        StopWindow();
        EXPECT_EQ(notices.size(), 1u);
        EXPECT_TRUE(desktop.messages.empty());
    });
    EXPECT_EQ(ReadFile(path), HandEdited());
    EXPECT_TRUE(Leftovers().empty());
}

// In a folder the user cannot write: every problem is told once, in words that fit the moment.
TEST_F(FileSettings, ReadOnlyFolder) {
    struct Case {
        std::string file;
        std::vector<std::string> notices, messages;  // the beginnings of what the user is told
    };
    const std::string p = path.string();
    const Case cases[] = {
        {"garbage\r\n",
         {"The settings file " + p +
          " could not be read (line 1: not a registry file: \"garbage\") and could not be set aside "
          "(Permission "
          "denied). Zentrovia starts with its default settings and will not change the file."},
         {}},
        {HandEdited() + "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Result]\r\n\"MagVarDate\"="
                        "dword:0000000a\r\n"
                        "\"SpecialDate\"=\"2025\"\r\n",
         {},
         {"Invalid data type for 'SpecialDate'\nin the key "
          "HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Result",
          "Failed to set data for 'Left'\nThe settings file " + p +
              " could not be saved: Permission denied."}},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        fs::permissions(path.parent_path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path.parent_path());
        WriteFile(path, c.file);
        RunUnprivileged(dir, [&] {
            ASSERT_EQ(::chmod(path.parent_path().c_str(), 0555), 0);
            ResetGlobals();
            TfoCalc& f = StartWithFile();
            EXPECT_EQ(f.foCalc.Caption(), "Zentrovia - Ver 2.14.0.22");
            f.btOLat.Click();
            StopWindow();
            EXPECT_EQ(notices, c.notices);
            EXPECT_EQ(desktop.messages, c.messages);
        });
        EXPECT_EQ(ReadFile(path), c.file);
        EXPECT_TRUE(Leftovers().empty());
    }
}

// Anything at the path but a regular file (or a link to one) is refused with a message naming the
// path, never moved, never opened in a way that blocks.
TEST_F(FileSettings, NotAFileAtThePath) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"a folder",
         [](const fs::path& p) {
             fs::create_directories(p);
             WriteFile(p / "inside.txt", "kept");
         }},
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a folder",  // through a link
         [this](const fs::path& p) {
             fs::create_directories(dir / "elsewhere");
             fs::create_symlink(dir / "elsewhere", p);
         }},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(path.parent_path());
        c.make(path);
        const auto type = fs::symlink_status(path).type();
        notices.clear();
        desktop.messages.clear();
        ResetGlobals();
        TfoCalc& f = StartWithFile();
        ASSERT_EQ(notices.size(), 1u) << c.what;
        EXPECT_EQ(notices[0],
                  "The settings file " + path.string() + " is " + c.what +
                      ", not a file. Zentrovia starts with its default settings and will not change "
                      "the file.");
        EXPECT_EQ(f.foCalc.Left(), 100);
        StopWindow();
        EXPECT_EQ(notices.size(), 1u);
        EXPECT_TRUE(desktop.messages.empty()) << desktop.messages[0];
        EXPECT_EQ(fs::symlink_status(path).type(), type) << c.what;
        EXPECT_TRUE(Leftovers().empty());
    }
    EXPECT_TRUE(fs::is_directory(dir / "elsewhere"));
}

// A settings file that is a link (a dotfiles repository) stays a link: the save replaces the
// link's target, in the target's folder.
TEST_F(FileSettings, LinkedFileStaysALink) {
    struct Case {
        const char* what;
        std::string target;   // relative to the link's folder, or absolute
        std::string content;  // "" for a dangling link
    };
    const fs::path dotfiles = dir / "dotfiles";
    const Case cases[] = {
        {"absolute", (dotfiles / "zentrovia.reg").string(), HandEdited()},
        {"relative", "../../../dotfiles/zentrovia.reg", HandEdited()},
        {"dangling", (dotfiles / "zentrovia.reg").string(), ""},
        {"unparsable", (dotfiles / "zentrovia.reg").string(), "garbage"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(path.parent_path());
        fs::create_directories(dotfiles);
        if (!c.content.empty()) WriteFile(dotfiles / "zentrovia.reg", c.content);
        fs::create_symlink(c.target, path);
        notices.clear();
        ResetGlobals();
        TfoCalc& f = StartWithFile();
        EXPECT_EQ(f.btOLat.Caption(), c.content == HandEdited() ? "S" : "N") << c.what;
        f.btOLon.Click();
        StopWindow();
        EXPECT_TRUE(desktop.messages.empty()) << c.what;
        ASSERT_TRUE(fs::is_symlink(path)) << c.what;
        EXPECT_EQ(fs::read_symlink(path).string(), c.target) << c.what;
        const std::string saved = ReadFile(dotfiles / "zentrovia.reg");
        EXPECT_TRUE(Contains(saved, "\"Longitude\"=hex:")) << c.what;
        if (c.content == HandEdited()) {
            EXPECT_TRUE(Contains(saved, "maps.example")) << c.what;
        }
        if (c.content == "garbage") {
            EXPECT_EQ(ReadFile(dotfiles / "zentrovia.reg.bad-20261213-120000"), "garbage");
        } else {
            EXPECT_TRUE(Leftovers().empty()) << c.what;
        }
    }
}

// Past a file size limit the save fails with the reason; the program is not killed by SIGXFSZ,
// and neither the old file nor a partial temporary file is left damaged or behind.
TEST_F(FileSettings, FileSizeLimit) {
    const std::string big = HandEdited() + "; " + std::string(200 * 1024, 'x') + "\r\n";
    WriteFile(path, big);
    TfoCalc& f = StartWithFile();
    f.btOLat.Click();
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 100 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    StopWindow();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0], "Failed to set data for 'Left'\nThe settings file " + path.string() +
                                       " could not be saved: File too large.");
    EXPECT_EQ(ReadFile(path), big);
    EXPECT_TRUE(Leftovers().empty());
}

// A file that was fine at start but was damaged while the program ran is not set aside nor written
// over at exit: the save is refused and says why.
TEST_F(FileSettings, FileDamagedDuringTheRunIsNotOverwritten) {
    WriteFile(path, HandEdited());
    TfoCalc& f = StartWithFile();
    f.btOLat.Click();
    WriteFile(path, HandEdited() + "oops\r\n");
    StopWindow();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0], "Failed to set data for 'Left'\nThe settings file " + path.string() +
                                       " was changed while Zentrovia ran and can no longer be read (line 11: "
                                       "unexpected line: \"oops\"); it was left as it is.");
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(ReadFile(path), HandEdited() + "oops\r\n");
    EXPECT_TRUE(Leftovers().empty());
}

// A start removes the temporary files of saves whose process no longer runs, and only those.
TEST_F(FileSettings, StaleTemporaryFilesAreRemoved) {
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string stale = path.string() + ".tmp-" + std::to_string(gone);
    const std::string running = path.string() + ".tmp-" + std::to_string(::getppid());
    const std::string other = path.string() + ".tmp-mine";
    for (const std::string& p : {stale, running, other}) WriteFile(p, "partial");
    StartWithFile();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(other));
}

// Loading without saving (a reader of the settings that must never change them): nothing is
// written, moved or removed, whatever the file holds.
TEST_F(FileSettings, ReadOnlyAccessChangesNothing) {
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string stale = path.string() + ".tmp-" + std::to_string(gone);
    for (const std::string& content : {HandEdited(), std::string("garbage")}) {
        fs::remove_all(path.parent_path());
        WriteFile(path, content);
        WriteFile(stale, "partial");
        notices.clear();
        ResetGlobals();
        fileStore =
            std::make_unique<RegFileSettingsStore>(path.string(), RegFileSettingsStore::Access::ReadOnly);
        fileStore->OnNotice = [this](const std::string& m) { notices.push_back(m); };
        form = std::make_unique<TfoCalc>(desktop, *fileStore, versions);
        form->Create();
        EXPECT_EQ(form->btOLat.Caption(), content == HandEdited() ? "S" : "N");
        EXPECT_EQ(notices.size(), content == HandEdited() ? 0u : 1u);
        form->btOLon.Click();
        StopWindow();
        EXPECT_TRUE(desktop.messages.empty());
        EXPECT_EQ(ReadFile(path), content);
        EXPECT_EQ(Leftovers(), std::vector<fs::path>{stale});
    }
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
        {TRegValue{kRegDword, {1, 2}},
         "hex(4):01,02"},  // a DWORD of the wrong size: written as it is, no recursion
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatRegValue(c.value), c.text);
        const RegFileDocument doc = ParseRegFile(
            std::string("Windows Registry Editor Version 5.00\r\n\r\n[K]\r\n\"v\"=") + c.text + "\r\n");
        EXPECT_EQ(doc.Value("K", "v"), c.value) << c.text;
    }
    // Long binary data wraps over continuation lines and reads back whole.
    RegFileDocument doc = ParseRegFile("Windows Registry Editor Version 5.00\r\n\r\n");
    TRegValue blob{kRegBinary, {}};
    for (int i = 0; i < 60; ++i) blob.data.push_back(static_cast<std::uint8_t>(i * 7));
    doc.Set("K", "Blob", blob);
    const std::string text = SerializeRegFile(doc);
    EXPECT_NE(text.find(",\\\r\n  "), std::string::npos);
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) EXPECT_LE(l.size(), 81u) << l;
    EXPECT_EQ(ParseRegFile(text).Value("K", "Blob"), blob);
    EXPECT_THROW(ParseRegFile("REGEDIT5\r\n"), RegFileParseError);
    EXPECT_THROW(ParseRegFile("Windows Registry Editor Version 5.00\r\n\"v\"=\"outside\"\r\n"),
                 RegFileParseError);
}

// Found by fuzzing: a REGEDIT4 file (Windows-1252) kept its header and old lines while values
// written anew were UTF-8, so a non-ASCII name read back garbled ("MÃ¡gVarDate") at the next start.
TEST(RegFileSyntax, Regedit4FileIsWrittenInOneEncoding) {
    const std::string file =
        "REGEDIT4\r\n\r\n; \xE9t\xE9\r\n[K\xE4]\r\n\"M\xE1g\"=dword:0000000a\r\n\"Kept\"=\"\x80 5\"\r\n"
        "\"Path\"=hex(2):25,41,25,00\r\n";
    RegFileDocument doc = ParseRegFile(file);
    EXPECT_TRUE(doc.KeyExists("K\u00E4"));
    doc.Set("K\u00E4", "M\u00E1g", TRegValue::Dword(10));  // set by the program
    const std::string written = SerializeRegFile(doc);
    EXPECT_EQ(written,
              "Windows Registry Editor Version 5.00\r\n\r\n; \u00E9t\u00E9\r\n[K\u00E4]\r\n"
              "\"M\u00E1g\"=dword:0000000a\r\n\"Kept\"=\"\u20AC 5\"\r\n"
              "\"Path\"=hex(2):25,00,41,00,25,00,00,00\r\n");
    const RegFileDocument again = ParseRegFile(written);
    EXPECT_EQ(again.Value("K\u00E4", "M\u00E1g"), TRegValue::Dword(10));
    EXPECT_EQ(again.Value("K\u00E4", "Kept"), TRegValue::Text("\u20AC 5"));
    // A text in hex form is ANSI in REGEDIT4 and UTF-16 in version 5: kept as it was, it changed.
    EXPECT_EQ(again.Value("K\u00E4", "Path"), (TRegValue{kRegExpandSz, {'%', 'A', '%'}}));
}

// Found by fuzzing: a NUL typed into a text value was kept in the value read but ended the text
// written, so the value changed at every save.
TEST(RegFileSyntax, TextEndsAtItsFirstNul) {
    const std::string file =
        std::string("Windows Registry Editor Version 5.00\r\n\r\n[K]\r\n@=\"ab\0cd\"\r\n", 56);
    RegFileDocument doc = ParseRegFile(file);
    EXPECT_EQ(doc.Value("K", ""), TRegValue::Text("ab"));
    doc.Set("K", "", TRegValue::Text("ab"));
    EXPECT_EQ(ParseRegFile(SerializeRegFile(doc)).Value("K", ""), TRegValue::Text("ab"));
}

TEST(RegFilePath, FromTheEnvironmentOrTheAccount) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* account;  // home folder in the password database
        const char* path;
    };
    const Case cases[] = {
        {"/srv/cfg", "/home/u", "/home/a", "/srv/cfg/Vandrel/Zentrovia/2.0/settings.reg"},
        {"relative/ignored", "/home/u", "/home/a", "/home/u/.config/Vandrel/Zentrovia/2.0/settings.reg"},
        // Regression: without HOME the path was /.config/..., in the root folder.
        {nullptr, nullptr, "/home/a", "/home/a/.config/Vandrel/Zentrovia/2.0/settings.reg"},
        {nullptr, "", "/home/a", "/home/a/.config/Vandrel/Zentrovia/2.0/settings.reg"},
        {"/srv/cfg", nullptr, "", "/srv/cfg/Vandrel/Zentrovia/2.0/settings.reg"},
        {nullptr, nullptr, "", ""},  // nowhere to keep settings
        {"", "relative", "", ""},
        // A home that does not exist (system accounts' "/nonexistent") is no place for settings.
        {nullptr, "/nonexistent", "/home/a", "/home/a/.config/Vandrel/Zentrovia/2.0/settings.reg"},
        {nullptr, nullptr, "/nonexistent", ""},
        {"/srv/cfg", nullptr, "/nonexistent", "/srv/cfg/Vandrel/Zentrovia/2.0/settings.reg"},
    };
    const auto isFolder = [](const std::string& path) { return path != "/nonexistent"; };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsPathFrom(c.xdg, c.home, c.account, isFolder), c.path)
            << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-") << " " << c.account;
}

// An unprivileged user started without HOME (nor XDG_CONFIG_HOME) keeps the settings below the
// home folder the password database gives the account.
TEST_F(FileSettings, WithoutHomeTheAccountsHomeIsUsed) {
    const char* savedHome = std::getenv("HOME");
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string home = savedHome ? savedHome : "", xdg = savedXdg ? savedXdg : "";
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    RunUnprivileged(dir, [] {
        const passwd* account = ::getpwuid(::getuid());
        ASSERT_NE(account, nullptr);
        ASSERT_NE(std::string(account->pw_dir), "");
        // Run as root the test becomes "nobody", whose home does not exist: no settings file then.
        const bool homeExists = fs::is_directory(account->pw_dir);
        EXPECT_EQ(
            DefaultSettingsPath(),
            homeExists ? std::string(account->pw_dir) + "/.config/Vandrel/Zentrovia/2.0/settings.reg" : "");
    });
    if (savedHome) setenv("HOME", home.c_str(), 1);
    if (savedXdg) setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
}

// With no home at all the window runs on its defaults and says once that nothing will be saved;
// the command line says only that the defaults are used.
TEST_F(FileSettings, NoHomeAtAllRunsOnDefaults) {
    struct Case {
        RegFileSettingsStore::Access access;
        const char* notice;
    };
    const Case cases[] = {
        {RegFileSettingsStore::Access::ReadWrite,
         "No home folder was found for this account, so there is no settings file: Zentrovia runs with its "
         "default settings and nothing will be saved."},
        {RegFileSettingsStore::Access::ReadOnly,
         "No home folder was found for this account, so there is no settings file: the default settings are "
         "used."},
    };
    for (const Case& c : cases) {
        notices.clear();
        ResetGlobals();
        RegFileSettingsStore store("", c.access);
        store.OnNotice = [this](const std::string& m) { notices.push_back(m); };
        TfoCalc f(desktop, store, versions);
        f.Create();
        EXPECT_EQ(f.foCalc.Left(), 100);
        f.btOLat.Click();
        f.Destroy();
        EXPECT_EQ(notices, std::vector<std::string>{c.notice});
        EXPECT_TRUE(desktop.messages.empty());  // no failed save at exit
    }
}

}  // namespace
}  // namespace zentrovia
