// Start-up of the program: initialise, create the window, run the message loop.
#include "app/AppMain.h"

#include <QApplication>

#include "qt/CalcWindow.h"
#include "qt/QtDesktop.h"
#include "qt/SessionSignals.h"
#include "settings/RegFileStore.h"
#include "window/Tstinv.h"
#include "window/VersInfo.h"

namespace zentrovia {

void InitialiseApplication() {
    QApplication::setApplicationName(QStringLiteral("Zentrovia"));
    QApplication::setOrganizationName(QStringLiteral("Vandrel"));
    QApplication::setDesktopFileName(QStringLiteral("org.vandrel.Zentrovia"));
    QApplication::setFont(CalcWindow::DesignFont());
    QtDesktop::ApplyLocaleSeparators();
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
    window.Start();
    // Once the window holds the user's settings: a signal before that ends the program as it
    // would any other, with nothing of this run to save.
    SessionSignals sessionSignals([&form] { form.acExit.Execute(); }, nullptr);
    window.show();
    if (shown) shown(window);
    return QApplication::exec();
}

}  // namespace zentrovia
