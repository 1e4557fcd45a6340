// The status bar's message as a screen reader should meet it: a status bar whose name is the
// message, and an event each time the window has something to say there. The window's size is
// fixed, so a message longer than the panel ends in an ellipsis; the whole of it is the panel's
// tooltip and its accessible description.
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
    // The message as drawn: its text, cut with an ellipsis where it is wider than the panel.
    QString DrawnText() const;
    // Sets the tooltip and accessible description: the whole message while it is cut, none
    // while it shows whole. Called after the text or the size changed.
    void UpdateWholeText();
    // Has the message read out now, also when it repeats. The status bar's name changes; from
    // Qt 6.8 the message goes out as an announcement. Before, Qt has no announcement event, its
    // AT-SPI bridge drops Alert and sends a name change without the new name, and a screen
    // reader reads name changes of the focused control only: what it reads out wherever the
    // focus is, is a notification that shows, so one with the message as its name shows anew.
    void Announce();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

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
