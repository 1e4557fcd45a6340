// The program's entry: initialise, create the calculator window, run the message loop.
#include <QApplication>

#include "window/RegFileStore.h"
#include "window/Tstinv.h"
#include "window/VersInfo.h"
#include "window/qt/CalcWindow.h"
#include "window/qt/QtDesktop.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zentrovia"));
    QApplication::setOrganizationName(QStringLiteral("Vandrel"));
    QApplication::setDesktopFileName(QStringLiteral("zentrovia"));
    QApplication::setFont(zentrovia::CalcWindow::DesignFont());
    zentrovia::QtDesktop::ApplyLocaleSeparators();

    zentrovia::QtDesktop desktop;
    zentrovia::RegFileSettingsStore store(zentrovia::DefaultSettingsPath());
    store.OnNotice = [&desktop](const std::string& text) { desktop.ShowMessage(text); };
    zentrovia::BuiltInVersionSource versions;
    zentrovia::TfoCalc form(desktop, store, versions);
    zentrovia::CalcWindow window(form, desktop);
    window.Start();
    window.show();
    return QApplication::exec();
}
