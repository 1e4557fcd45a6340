// Start-up of the program: initialise, create the window, run the message loop.
#include "app/AppMain.h"

#include <QApplication>

#include "geodesy/NumFormat.h"
#include "qt/CalcWindow.h"
#include "qt/QtDesktop.h"
#include "qt/SessionSignals.h"
#include "settings/RegFileStore.h"
#include "version/VersInfo.h"
#include "window/Tstinv.h"

namespace zentrovia {

void InitialiseApplication() {
    QApplication::setApplicationName(QStringLiteral("Zentrovia"));
    QApplication::setOrganizationName(QStringLiteral("Vandrel"));
    QApplication::setDesktopFileName(QStringLiteral("org.vandrel.Zentrovia"));
    QApplication::setFont(CalcWindow::DesignFont());
    // The C library's LC_NUMERIC, as the command line reads it: the window's report and the
    // command line's are the same text in every locale. Qt's own locale data differs from it in
    // places (Arabic separators for ar_EG, which belong with Arabic-Indic digits, not the Latin
    // ones the program writes; a no-break space for fi_FI where the C library has a narrow one).
    SetNumberSeparators(NumberSeparatorsFromEnvironment());
}

int RunZentrovia(int argc, char** argv, const std::function<void(CalcWindow&)>& shown) {
    QApplication app(argc, argv);
    InitialiseApplication();

    QtDesktop desktop;
    RegFileSettingsStore store(DefaultSettingsPath());
    store.OnNotice = [&desktop](const std::string& text) { desktop.ShowMessage(text); };
    BuiltInVersionSource versions;
    TfoCalc form(desktop, store, versions);
    CalcWindow window(form, desktop);
    // A signal while the window starts (a message box about the settings file waiting for its
    // OK) closes the box and ends the program with status 0; nothing of this run is saved, and a
    // file that was refused stays as it is. Once the window is up it closes as File > Exit does.
    bool started = false, ending = false;
    SessionSignals sessionSignals(
        [&] {
            if (started) {
                form.acExit.Execute();
                return;
            }
            ending = true;
            desktop.SilenceMessages();
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        },
        nullptr);
    window.Start();
    if (ending) return 0;
    started = true;
    window.show();
    if (shown) shown(window);
    const int status = QApplication::exec();
    // The message of a save that failed has been shown and closed by now; the status tells a
    // script or a session manager the same.
    return status != 0 ? status : form.ExitStatus();
}

}  // namespace zentrovia
