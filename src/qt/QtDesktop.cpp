// Desktop services with Qt.
#include "qt/QtDesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>
#include <string>

#include "geodesy/NumFormat.h"
#include "qt/SessionSignals.h"
#include "window/DesignTheme.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>
#endif

namespace zentrovia {

void QtDesktop::Beep() { QApplication::beep(); }

void QtDesktop::SetClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::string QtDesktop::ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

void QtDesktop::OpenUrl(const std::string& address) {
    // The address goes to the desktop exactly as the template made it: a QUrl would re-encode it
    // ("<" as %3C, a literal %PATH% as %25PATH%25) and the map service would get another query.
    const QString text = QString::fromStdString(address);
#ifdef _WIN32
    // The shell's "open" verb, shown normally, owned by the window.
    const HWND owner = window_.isNull() ? nullptr : reinterpret_cast<HWND>(window_->winId());
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
        owner, L"open", reinterpret_cast<const wchar_t*>(text.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32)
        throw std::runtime_error("the system could not open it (error " + std::to_string(result) + ")");
#else
    // The desktop's opener, with the address as one argument (no shell in between).
#ifdef Q_OS_MACOS
    const QString opener = QStringLiteral("open");
#else
    const QString opener = QStringLiteral("xdg-open");
#endif
    QProcess process;
    process.setProgram(opener);
    process.setArguments({text});
    if (process.startDetached()) return;
    // Without an opener, Qt's own search for a browser (which hands over an encoded address); an
    // opener that is there but cannot be started (an address too long for the system) says why.
    if (QStandardPaths::findExecutable(opener).isEmpty()) {
        if (QDesktopServices::openUrl(QUrl(text, QUrl::TolerantMode))) return;
        throw std::runtime_error("no program to open web addresses was found (" + opener.toStdString() + ")");
    }
    throw std::runtime_error(process.errorString().toStdString());
#endif
}

void QtDesktop::ProcessMessages() {
    // Repaints only: a click must not run other user input in the middle of its handler.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TDateValue QtDesktop::Today() {
    const QDate d = QDate::currentDate();
    return EncodeDate(d.year(), d.month(), d.day());
}

TScreenSize QtDesktop::PrimaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QSize size = screen->geometry().size();
    return {size.width(), size.height()};
}

std::vector<TScreenArea> QtDesktop::Screens() {
    auto rect = [](const QRect& r) { return TScreenRect{r.x(), r.y(), r.width(), r.height()}; };
    std::vector<TScreenArea> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back({rect(screen->geometry()), rect(screen->availableGeometry())});
    return areas;
}

TScreenSize QtDesktop::MainWindowSize() {
    if (window_ == nullptr) return {};
    const QSize size = window_->frameGeometry().size();
    return {size.width(), size.height()};
}

void QtDesktop::ShowMessage(const std::string& text) {
    if (silenced_) return;
    SessionSignals::SetMessageOpen(true);
    QMessageBox::warning(window_.data(), QStringLiteral("Zentrovia"), QString::fromStdString(text));
    SessionSignals::SetMessageOpen(false);
}

void QtDesktop::ShowLongText(const std::string& title, const std::string& text) {
    ShowTextBox(title, text, nullptr);
}

void QtDesktop::ShowCopyableText(const std::string& title, const std::string& text,
                                 const std::function<void()>& copy) {
    ShowTextBox(title, text, copy ? &copy : nullptr);
}

void QtDesktop::ShowTextBox(const std::string& title, const std::string& text,
                            const std::function<void()>* copy) {
    if (silenced_) return;
    QDialog box(window_.data());
    box.setObjectName(QStringLiteral("longText"));
    box.setWindowTitle(QString::fromStdString(title));
    auto* view = new QPlainTextEdit(QString::fromStdString(text), &box);
    view->setObjectName(QStringLiteral("longTextView"));
    // A screen reader names the text after the box, as the title names the box for the eye.
    view->setAccessibleName(QString::fromStdString(title));
    view->setReadOnly(true);
    // The licence files and the field's table are laid out in columns, for a fixed-width font.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // At the desktop's size: its theme's font, the program's own (which the box inherits) being the
    // design's, or a larger one the application was given.
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const double desktopPt = std::max(desktop.pointSizeF(), box.font().pointSizeF());
    fixed.setPointSizeF(FixedTextFontPt(desktopPt, fixed.pointSizeF()));
    view->setFont(fixed);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &box);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    if (copy != nullptr) {
        QPushButton* copyButton = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
        copyButton->setObjectName(QStringLiteral("longTextCopy"));
        // An action button would close the box: the copy leaves it open.
        QObject::connect(copyButton, &QPushButton::clicked, &box, [copy] { (*copy)(); });
    }
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(view);
    layout->addWidget(buttons);
    int height = box.fontMetrics().height() * 36;
    if (copy != nullptr) {
        // A table to read whole: tall enough for every line where the screen allows, for a
        // scrolled-off half would be easy to miss.
        const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
        height = view->fontMetrics().lineSpacing() * lines + 2 * view->frameWidth() +
                 2 * static_cast<int>(view->document()->documentMargin()) + buttons->sizeHint().height() +
                 3 * layout->contentsMargins().top();
        if (const QScreen* screen = box.screen())
            height = std::min(height, screen->availableGeometry().height() * 9 / 10);
    }
    box.resize(box.fontMetrics().horizontalAdvance(QLatin1Char('0')) * 90, height);
    SessionSignals::SetMessageOpen(true);
    box.exec();
    SessionSignals::SetMessageOpen(false);
}

void QtDesktop::ShowInformation(const std::string& text) {
    if (silenced_) return;
    SessionSignals::SetMessageOpen(true);
    QMessageBox::information(window_.data(), QStringLiteral("Zentrovia"), QString::fromStdString(text));
    SessionSignals::SetMessageOpen(false);
}

void QtDesktop::SetStayOnTop(bool onTop) {
    if (window_.isNull()) return;
    if (window_->testAttribute(Qt::WA_WState_Created) &&
        window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool visible = window_->isVisible();
    // Changing the flags remakes the window: it is hidden, and the control that had the focus
    // loses it (Tab would start again at the menu bar). Both come back.
    const QPointer<QWidget> focus = window_->focusWidget();
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) {
        window_->show();
        window_->activateWindow();
        if (!focus.isNull()) focus->setFocus(Qt::OtherFocusReason);
    }
}

void QtDesktop::CloseMainWindow() {
    if (!window_.isNull()) window_->close();
}

int QtDesktop::TextWidth(const std::string& text) {
    const QFont font = window_.isNull() ? QApplication::font() : window_->font();
    const int drawn = QFontMetrics(font).horizontalAdvance(QString::fromStdString(text));
    return (drawn * 96 + layoutDpi_ - 1) / layoutDpi_;  // rounded up: never a pixel short
}

}  // namespace zentrovia
