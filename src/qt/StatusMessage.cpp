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

QAccessibleInterface* StatusMessageFactory(const QString& className, QObject* object) {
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
}

void StatusMessageLabel::Announce() {
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(this, spokenMessage_);
    QAccessible::updateAccessibility(&announcement);
#endif
}

}  // namespace zentrovia
