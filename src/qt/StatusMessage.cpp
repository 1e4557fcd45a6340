// The status message label and its accessible interface.
#include "qt/StatusMessage.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace zentrovia {

namespace {

class StatusMessageAccessible : public QAccessibleWidget {
public:
    explicit StatusMessageAccessible(StatusMessageLabel* label)
        : QAccessibleWidget(label, QAccessible::StatusBar) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<const StatusMessageLabel*>(widget())->SpokenMessage();
        return QAccessibleWidget::text(t);
    }
};

class StatusNoteAccessible : public QAccessibleWidget {
public:
    explicit StatusNoteAccessible(StatusNote* note) : QAccessibleWidget(note, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        const auto* label = qobject_cast<const StatusMessageLabel*>(widget()->parentWidget());
        if (t == QAccessible::Name && label != nullptr) return label->SpokenMessage();
        return QAccessibleWidget::text(t);
    }
};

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
    static const bool installed = [] {
        QAccessible::installFactory(StatusMessageFactory);
        return true;
    }();
    (void)installed;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    note_ = new StatusNote(this);
    note_->setObjectName(QStringLiteral("statusNote"));
    note_->setGeometry(0, 0, 1, 1);  // nothing to see: it shows only to a screen reader
    note_->setAttribute(Qt::WA_TransparentForMouseEvents);
    note_->hide();
#endif
}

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

}  // namespace zentrovia
