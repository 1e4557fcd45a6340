// The session ending the program: SIGTERM (logout, a kill), SIGHUP (the terminal that started it
// closed) and SIGINT (Ctrl+C there) close the window as File > Exit does, so what the user changed
// in this run is saved and the program ends with status 0. A second signal while a message box
// is open (the save reporting a failure, waiting for a user who is gone) ends it at once.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace zentrovia {

class SessionSignals : public QObject {
public:
    // `close` runs on the window's thread, from its event loop, once per run.
    SessionSignals(std::function<void()> close, QObject* parent);
    ~SessionSignals() override;
    SessionSignals(const SessionSignals&) = delete;
    SessionSignals& operator=(const SessionSignals&) = delete;

    // Around every message box: a second signal then ends the program without waiting for it.
    static void SetMessageOpen(bool open);

private:
    std::function<void()> close_;
    QSocketNotifier* notifier_ = nullptr;
    bool closing_ = false;
};

}  // namespace zentrovia
