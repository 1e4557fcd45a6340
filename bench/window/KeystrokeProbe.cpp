// Keystroke-to-repaint probe: in the real window, types digits into the Origin's latitude minutes
// and measures from the key press to the end of the repaint of the forward azimuth field that the
// recompute changed. Prints the median and the 90th percentile over many keystrokes.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/AppMain.h"
#include "qt/CalcWindow.h"

namespace {

class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted = true;
        return QObject::eventFilter(watched, e);
    }
};

void Measure(zentrovia::CalcWindow& window) {
    QWidget* minutes = window.Widget(QStringLiteral("OLatM"));
    QWidget* forward = window.Widget(QStringLiteral("dFAZ"));
    PaintWatch watch;
    forward->installEventFilter(&watch);
    minutes->setFocus();
    QCoreApplication::processEvents();
    auto* edit = minutes->findChild<QLineEdit*>();
    std::vector<double> micros;
    for (int i = 0; i < 400; ++i) {
        // "2" is in the edit; typing the second digit makes 20 or 25 minutes, which moves every result.
        edit->setText(QStringLiteral("2"));
        edit->setCursorPosition(1);
        QCoreApplication::processEvents();
        watch.painted = false;
        const char digit = i % 2 == 0 ? '5' : '0';
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (digit - '0'), Qt::NoModifier,
                        QString(QLatin1Char(digit)));
        QCoreApplication::sendEvent(minutes, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_0 + (digit - '0'), Qt::NoModifier,
                          QString(QLatin1Char(digit)));
        QCoreApplication::sendEvent(minutes, &release);
        const auto giveUp = start + std::chrono::seconds(2);
        while (!watch.painted && std::chrono::steady_clock::now() < giveUp)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const auto end = std::chrono::steady_clock::now();
        if (!watch.painted) {
            std::printf("keystroke_to_repaint: no repaint after a keystroke\n");
            QCoreApplication::exit(1);
            return;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    std::printf("keystroke_to_repaint_us median=%.0f p90=%.0f n=%zu\n", micros[micros.size() / 2],
                micros[micros.size() * 9 / 10], micros.size());
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    return zentrovia::RunZentrovia(argc, argv, [](zentrovia::CalcWindow& window) {
        QMetaObject::invokeMethod(
            &window, [&window] { Measure(window); }, Qt::QueuedConnection);
    });
}
