// Start-up probe: starts the program (or, built with EMPTY_WINDOW, an empty Qt window made the same
// way; with LABEL_WINDOW as well, that window holding one label, so that the text stack of fonts,
// shaping and glyphs is loaded as any window with text loads it) and ends at the first paint of
// the window, printing the monotonic clock at that moment and the peak resident memory so far.
// scripts/measure-window runs them and compares.
#include <sys/resource.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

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
                    // Where the resident memory lies (libraries, fonts, heap, X images), by mapping.
                    if (const char* path = std::getenv("ZENTROVIA_PROBE_SMAPS")) {
                        std::ifstream in("/proc/self/smaps");
                        std::ofstream(path) << in.rdbuf();
                    }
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
#ifdef LABEL_WINDOW
    QLabel label(QStringLiteral("Zentrovia"), &window);
    label.move(8, 8);
#endif
    window.installEventFilter(&probe);
    window.show();
    return QApplication::exec();
#else
    return zentrovia::RunZentrovia(argc, argv,
                                   [&probe](zentrovia::CalcWindow& w) { w.installEventFilter(&probe); });
#endif
}
