// Desktop services with Qt.
#include "window/qt/QtDesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

#include "geodesy/NumFormat.h"

namespace zentrovia {

void QtDesktop::Beep() { QApplication::beep(); }

void QtDesktop::SetClipboardText(const std::string& text) {
    // Replaces the application-wide clipboard text.
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::string QtDesktop::ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

void QtDesktop::OpenUrl(const std::string& address) {
    // The address is handed over as it stands; the browser does the rest.
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::TolerantMode));
}

void QtDesktop::ProcessMessages() {
    // Repaints only: a click must not run other user input in the middle of its handler.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TDateValue QtDesktop::Today() {
    const QDate d = QDate::currentDate();
    // The local date from the system clock, converted to the program's date value through
    // EncodeDate.
    return EncodeDate(d.year(), d.month(), d.day());
}

TScreenSize QtDesktop::PrimaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, returns a value-initialized size instead of dereferencing null.
    if (screen == nullptr) return {};
    // The full screen geometry, not the available area that excludes panels.
    const QSize size = screen->geometry().size();
    return {size.width(), size.height()};
}

void QtDesktop::ShowMessage(const std::string& text) {
    QMessageBox::warning(window_.data(), QStringLiteral("Zentrovia"), QString::fromStdString(text));
}

void QtDesktop::SetStayOnTop(bool onTop) {
    if (window_.isNull()) return;
    // Returns early when the window is already created and the flag already matches, since
    // changing flags on a created window hides it. Before creation, the flag is always set.
    if (window_->testAttribute(Qt::WA_WState_Created) &&
        window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool visible = window_->isVisible();
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // Only a window that was visible is shown again, so a hidden window stays hidden.
    if (visible) window_->show();  // changing the flags hides the window
}

void QtDesktop::CloseMainWindow() {
    if (!window_.isNull()) window_->close();
}

int QtDesktop::TextWidth(const std::string& text) {
    // Uses the window's font when there is a window, else the application default. The width is
    // the advance in pixels.
    const QFont font = window_.isNull() ? QApplication::font() : window_->font();
    return QFontMetrics(font).horizontalAdvance(QString::fromStdString(text));
}

void QtDesktop::ApplyLocaleSeparators() {
    const QLocale locale = QLocale::system();
    NumberSeparators separators;
    separators.decimal = locale.decimalPoint().toStdString();
    separators.thousands = locale.groupSeparator().toStdString();
    // Only the decimal separator falls back to a point. The thousands separator stays whatever the
    // locale gives, even empty.
    if (separators.decimal.empty()) separators.decimal = ".";
    // Takes effect program-wide for number formatting.
    SetNumberSeparators(separators);
}

}  // namespace zentrovia
