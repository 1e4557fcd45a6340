// Start-up probe: starts the program (or, built with EMPTY_WINDOW, an empty Qt window made the same
// way) and ends at the first paint of the window, printing the monotonic clock at that moment and
// the peak resident memory so far. scripts/measure-window runs both and compares.
#include <sys/resource.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#ifndef EMPTY_WINDOW
#include "app/AppMain.h"
#include "qt/CalcWindow.h"
#endif

namespace {

// Ends the process right after the window's first paint has been flushed.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QMetaObject::invokeMethod(
                this,
                [] {
                    rusage usage{};
                    getrusage(RUSAGE_SELF, &usage);
                    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count();
                    std::printf("first_paint_ns=%lld maxrss_kb=%ld\n", static_cast<long long>(now),
                                usage.ru_maxrss);
                    std::fflush(stdout);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, e);
    }

private:
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    FirstPaint probe;
#ifdef EMPTY_WINDOW
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(408, 254);  // the calculator's size, inner border included
    window.installEventFilter(&probe);
    window.show();
    return QApplication::exec();
#else
    return zentrovia::RunZentrovia(argc, argv,
                                   [&probe](zentrovia::CalcWindow& w) { w.installEventFilter(&probe); });
#endif
}
