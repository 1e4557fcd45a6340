// The status bar's message as a screen reader should meet it: a status bar whose name is the
// message, and an event each time the window has something to say there.
#pragma once

#include <QLabel>
#include <QString>

namespace zentrovia {

class StatusMessageLabel : public QLabel {
    Q_OBJECT
public:
    explicit StatusMessageLabel(QWidget* parent);

    // The message as read out (the shown text keeps its padding).
    const QString& SpokenMessage() const { return spokenMessage_; }
    void SetSpokenMessage(const QString& message) { spokenMessage_ = message; }
    // Has the message read out now. Qt 6.4 has no announcement event and its AT-SPI bridge drops
    // Alert; a name change of a status bar is what reaches a screen reader, so one is sent even
    // when the message repeats. From Qt 6.8 the message also goes out as an announcement.
    void Announce();

private:
    QString spokenMessage_;
};

}  // namespace zentrovia
