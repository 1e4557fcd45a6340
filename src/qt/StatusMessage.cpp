// The status message label and its accessible interface.
#include "qt/StatusMessage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace zentrovia {

namespace {

// Presents the label as a status bar whose name is the whole spoken message, not the possibly cut
// drawn text; its description is whatever UpdateWholeText last set.
class StatusMessageAccessible : public QAccessibleWidget {
public:
    explicit StatusMessageAccessible(StatusMessageLabel* label)
        : QAccessibleWidget(label, QAccessible::StatusBar) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<const StatusMessageLabel*>(widget())->SpokenMessage();
        if (t == QAccessible::Description) return widget()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
};

// The hidden child reported as a notification: it takes its name from its parent label, and falls
// back to the base name when the parent is not a StatusMessageLabel.
class StatusNoteAccessible : public QAccessibleWidget {
public:
    explicit StatusNoteAccessible(StatusNote* note) : QAccessibleWidget(note, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        const auto* label = qobject_cast<const StatusMessageLabel*>(widget()->parentWidget());
        if (t == QAccessible::Name && label != nullptr) return label->SpokenMessage();
        return QAccessibleWidget::text(t);
    }
};

// Qt asks installed factories by class name; any other class gets nullptr, leaving it to the other
// interfaces, and qobject_cast keeps a matching name on an unexpected object from being wrapped.
QAccessibleInterface* StatusMessageFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(StatusNote::staticMetaObject.className())) {
        auto* note = qobject_cast<StatusNote*>(object);
        return note != nullptr ? new StatusNoteAccessible(note) : nullptr;
    }
    if (className != QLatin1String(StatusMessageLabel::staticMetaObject.className())) return nullptr;
    auto* label = qobject_cast<StatusMessageLabel*>(object);
    return label != nullptr ? new StatusMessageAccessible(label) : nullptr;
}

}  // namespace

StatusMessageLabel::StatusMessageLabel(QWidget* parent) : QLabel(parent) {
    // A function-local static runs the factory install once per process, however many labels are
    // made, so the factory is never registered twice.
    static const bool installed = [] {
        QAccessible::installFactory(StatusMessageFactory);
        return true;
    }();
    (void)installed;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Below Qt 6.8 there is no announcement event, so Announce hides and shows this child instead.
    note_ = new StatusNote(this);
    note_->setObjectName(QStringLiteral("statusNote"));
    note_->setGeometry(0, 0, 1, 1);  // nothing to see: it shows only to a screen reader
    note_->setAttribute(Qt::WA_TransparentForMouseEvents);
    note_->hide();
#endif
}

// The name change comes first, so a reader asking for the name gets the new message; on older Qt
// an empty message skips the re-show of the note.
void StatusMessageLabel::Announce() {
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(this, spokenMessage_);
    QAccessible::updateAccessibility(&announcement);
#else
    if (spokenMessage_.isEmpty()) return;
    note_->hide();
    note_->show();
#endif
}

// Elided at the right to the width left after the indent; an indent wider than the contents gives
// a negative room, clamped to 0.
QString StatusMessageLabel::DrawnText() const {
    const int room = contentsRect().width() - indent();
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(room, 0));
}

void StatusMessageLabel::UpdateWholeText() {
    // Tooltip and description hold the trimmed whole text only while the drawing cuts it; when all
    // of it fits, both are cleared to an empty string.
    const QString whole = DrawnText() == text() ? QString() : text().trimmed();
    setToolTip(whole);
    setAccessibleDescription(whole);
}

// Replaces QLabel's own drawing so that the text painted is the same elided text UpdateWholeText
// compares against.
void StatusMessageLabel::paintEvent(QPaintEvent* e) {
    // The frame as QLabel draws it, then the text, cut where it would be cut off.
    (void)e;
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(indent(), 0, 0, 0);
    style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(), DrawnText(),
                          foregroundRole());
}

// A new width can start or end the cut, so the tooltip and description are worked out again after
// every resize.
void StatusMessageLabel::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    UpdateWholeText();
}

}  // namespace zentrovia
