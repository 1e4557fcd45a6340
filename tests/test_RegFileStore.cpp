// The settings file: registry-export syntax, hand-written files kept, safe saving, bad files set
// aside, UTF-16 files from the Windows registry editor.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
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
    EXPECT_EQ(desktop.messages[0].rfind("Failed to set data for 'Left'\n", 0), 0u) << desktop.messages[0];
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
        {"REGEDIT5\r\n", "line 1: not a registry file: \"REGEDIT5\""},
        {"\r\n\r\n", "the file is empty"},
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
         {"Invalid data type for 'SpecialDate'", "Failed to set data for 'Left'\nThe settings file " + p +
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

// Found by fuzzing: a REGEDIT4 file (Windows-1252) kept its header and old lines while values
// written anew were UTF-8, so a non-ASCII name read back garbled ("MÃ¡gVarDate") at the next start.
TEST(RegFileSyntax, Regedit4FileIsWrittenInOneEncoding) {
    const std::string file =
        "REGEDIT4\r\n\r\n; \xE9t\xE9\r\n[K\xE4]\r\n\"M\xE1g\"=dword:0000000a\r\n\"Kept\"=\"\x80 5\"\r\n"
        "\"Path\"=hex(2):25,41,25,00\r\n";
    RegFileDocument doc = ParseRegFile(file);
    ASSERT_EQ(doc.keys.size(), 1u);
    EXPECT_EQ(doc.keys[0].path, "K\u00E4");
    doc.keys[0].lines[0].dirty = true;  // set by the program
    const std::string written = SerializeRegFile(doc);
    EXPECT_EQ(written,
              "Windows Registry Editor Version 5.00\r\n\r\n; \u00E9t\u00E9\r\n[K\u00E4]\r\n"
              "\"M\u00E1g\"=dword:0000000a\r\n\"Kept\"=\"\u20AC 5\"\r\n"
              "\"Path\"=hex(2):25,00,41,00,25,00,00,00\r\n\r\n");
    const RegFileDocument again = ParseRegFile(written);
    EXPECT_EQ(again.keys[0].path, "K\u00E4");
    EXPECT_EQ(again.keys[0].lines[0].name, "M\u00E1g");
    EXPECT_EQ(again.keys[0].lines[1].value, TRegValue::Text("\u20AC 5"));
    // A text in hex form is ANSI in REGEDIT4 and UTF-16 in version 5: kept as it was, it changed.
    EXPECT_EQ(again.keys[0].lines[2].value, (TRegValue{kRegExpandSz, {'%', 'A', '%'}}));
}

// Found by fuzzing: a NUL typed into a text value was kept in the value read but ended the text
// written, so the value changed at every save.
TEST(RegFileSyntax, TextEndsAtItsFirstNul) {
    const std::string file =
        std::string("Windows Registry Editor Version 5.00\r\n\r\n[K]\r\n@=\"ab\0cd\"\r\n", 56);
    RegFileDocument doc = ParseRegFile(file);
    ASSERT_EQ(doc.keys[0].lines.size(), 1u);
    EXPECT_EQ(doc.keys[0].lines[0].value, TRegValue::Text("ab"));
    doc.keys[0].lines[0].dirty = true;
    EXPECT_EQ(ParseRegFile(SerializeRegFile(doc)).keys[0].lines[0].value, TRegValue::Text("ab"));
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
