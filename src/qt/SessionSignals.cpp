// Signals into the event loop through a pipe: the handler only writes a byte (all it may safely
// do); the window closes when the loop reads it.
#include "qt/SessionSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace zentrovia {

namespace {

#ifdef Q_OS_UNIX
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int wakeFds[2] = {-1, -1};
volatile sig_atomic_t signalled = 0;
volatile sig_atomic_t messageOpen = 0;

void OnSignal(int sig) {
    if (signalled != 0 && messageOpen != 0) {
        // Asked twice while a message waits for an answer: end now, as the signal would have
        // without the handler, and write nothing.
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    signalled = 1;
    const int saved = errno;
    const char byte = static_cast<char>(sig);
    [[maybe_unused]] const ssize_t written = write(wakeFds[1], &byte, 1);
    errno = saved;
}
#endif

}  // namespace

SessionSignals::SessionSignals(std::function<void()> close, QObject* parent)
    : QObject(parent), close_(std::move(close)) {
#ifdef Q_OS_UNIX
    if (pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (read(wakeFds[0], bytes, sizeof bytes) > 0) {
        }
        if (closing_) return;
        closing_ = true;
        close_();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kSignals) sigaction(sig, &action, nullptr);
#endif
}

SessionSignals::~SessionSignals() {
#ifdef Q_OS_UNIX
    for (int sig : kSignals) signal(sig, SIG_DFL);
    delete notifier_;
    for (int& fd : wakeFds) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
#endif
}

void SessionSignals::SetMessageOpen(bool open) {
#ifdef Q_OS_UNIX
    messageOpen = open ? 1 : 0;
#else
    (void)open;
#endif
}

}  // namespace zentrovia
