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
    // Has the message read out now, also when it repeats. The status bar's name changes; from
    // Qt 6.8 the message goes out as an announcement. Before, Qt has no announcement event, its
    // AT-SPI bridge drops Alert and sends a name change without the new name, and a screen
    // reader reads name changes of the focused control only: what it reads out wherever the
    // focus is, is a notification that shows, so one with the message as its name shows anew.
    void Announce();

private:
    QString spokenMessage_;
    QWidget* note_ = nullptr;  // the notification, an empty widget inside the label
};

// The notification that carries the status bar's message to a screen reader.
class StatusNote : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

}  // namespace zentrovia
