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
    // Has the message read out now. Qt 6.4 has no announcement event and its AT-SPI bridge drops
    // Alert; a name change of a status bar is what reaches a screen reader, so one is sent even
    // when the message repeats. From Qt 6.8 the message also goes out as an announcement.
    void Announce();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QString spokenMessage_;
};

}  // namespace zentrovia
