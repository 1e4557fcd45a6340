// The message of a save that fails at exit stays until the user closes it: also after a message at
// start, and also when another close request (a second click on the close button, the session
// ending) arrives while it is shown. Real widgets on the offscreen platform.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "geodesy/NumFormat.h"
#include "magnetic/uIGRF.h"
#include "qt/CalcWindow.h"
#include "settings/RegFileStore.h"

namespace zentrovia {
namespace {

namespace fs = std::filesystem;

TEST(ExitMessage, StaysUntilTheUserClosesIt) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    deklModel = 0;
    igrfGeneration = 12;
    magVarDate = 0;
    const fs::path path = DefaultSettingsPath();
    fs::create_directories(path.parent_path());
    // A value of the wrong kind gives a message at start; a folder where the save's temporary file
    // goes makes the save fail, also for root.
    std::ofstream(path, std::ios::binary)
        << "Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Result]\r\n"
           "\"MagVarDate\"=dword:0000000a\r\n\"SpecialDate\"=\"2025\"\r\n\r\n";
    fs::create_directories(path.string() + ".tmp-" + std::to_string(::getpid()));

    QtDesktop desktop;
    RegFileSettingsStore store(path.string());
    store.OnNotice = [&desktop](const std::string& text) { desktop.ShowMessage(text); };
    BuiltInVersionSource versions;
    TfoCalc form(desktop, store, versions);
    CalcWindow window(form, desktop);

    // The user: closes the message at start at once; at exit, asks to close the window once more
    // while the message is up, then reads the message for a while and closes it.
    QStringList shown;
    QWidget* current = nullptr;
    int ticksShown = 0;
    bool closedByUser = false;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            current = nullptr;
            return;
        }
        if (modal != current) {
            current = modal;
            ticksShown = 0;
            const QLabel* text = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            shown << (text != nullptr ? text->text() : QString());
        }
        ++ticksShown;
        if (shown.size() == 1) {
            modal->close();
        } else if (ticksShown == 2) {
            window.close();  // a second close request
        } else if (ticksShown == 30) {
            closedByUser = true;
            modal->close();
        }
    });
    user.start();

    window.Start();
    window.show();
    window.close();
    user.stop();

    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0],
              QStringLiteral("Invalid data type for 'SpecialDate'\n"
                             "in the key HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Result"));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Failed to set data for 'Left'\n")))
        << shown[1].toStdString();
    EXPECT_TRUE(closedByUser) << "the message at exit went away before the user closed it";
    EXPECT_FALSE(window.isVisible());
    fs::remove(path.string() + ".tmp-" + std::to_string(::getpid()));
}

}  // namespace
}  // namespace zentrovia
