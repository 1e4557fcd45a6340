// How the window's widgets look where the desktop style differs from the design.
#include "qt/WindowLook.h"

#include <qdrawutil.h>

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <QStyleOptionMenuItem>
#include <algorithm>

namespace zentrovia {

int CompactMenuBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                     const QWidget* widget) const {
    switch (metric) {
        case PM_MenuBarPanelWidth:
        case PM_MenuBarHMargin:
        case PM_MenuBarVMargin:
        case PM_MenuBarItemSpacing:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize CompactMenuBarStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                            const QWidget* widget) const {
    if (type == CT_MenuBarItem) {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item != nullptr) {
            const int text =
                item->fontMetrics.horizontalAdvance(QString(item->text).remove(QLatin1Char('&')));
            return {text + 8, std::max(size.height(), item->fontMetrics.height() + 6)};
        }
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void CompactMenuBarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const {
    // No line under the menus: the bar's free space is plain face colour, and a closed menu's
    // title is drawn without its bottom row (where some styles draw a rule).
    if (element == CE_MenuBarEmptyArea) {
        painter->fillRect(option->rect, option->palette.window());
        return;
    }
    const bool open = (option->state & State_Selected) && (option->state & State_Sunken);
    if (element == CE_MenuBarItem && !open) {
        const QRect bottomRow(option->rect.left(), option->rect.bottom(), option->rect.width(), 1);
        painter->save();
        painter->setClipRect(option->rect.adjusted(0, 0, 0, -1), Qt::IntersectClip);
        QProxyStyle::drawControl(element, option, painter, widget);
        painter->restore();
        painter->fillRect(bottomRow, option->palette.window());
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QRect ClassicGroupBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                           SubControl sub, const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const int captionHeight = box->fontMetrics.height();
    switch (sub) {
        case SC_GroupBoxFrame:
            return option->rect.adjusted(0, captionHeight / 2, 0, 0);
        case SC_GroupBoxContents:
            return option->rect.adjusted(2, captionHeight, -2, -2);
        case SC_GroupBoxLabel: {
            const int width =
                box->fontMetrics.horizontalAdvance(QString(box->text).remove(QLatin1Char('&'))) + 4;
            return QRect(option->rect.left() + kCaptionLeft, option->rect.top(), width, captionHeight);
        }
        default:
            return QRect();
    }
}

void ClassicGroupBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                              QPainter* painter, const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // An etched frame (a dark line with a light one inside and below it); the base style's own
    // group frame would add its own caption margin.
    qDrawShadeRect(painter, subControlRect(control, option, SC_GroupBoxFrame, widget), box->palette, true, 1,
                   0);
    if (box->text.isEmpty()) return;
    // The caption breaks the frame line, on the group's own background.
    const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
    painter->fillRect(caption, box->palette.window());
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget)) flags |= Qt::TextHideMnemonic;
    proxy()->drawItemText(painter, caption, flags, box->palette, (box->state & State_Enabled) != 0, box->text,
                          QPalette::WindowText);
}

namespace {
// The mark of the keyboard focus on a control whose style draws none: a frame in the highlight
// colour.
void DrawFocusMark(QPainter& painter, const QRect& r, const QPalette& palette) {
    painter.save();
    painter.setPen(QPen(palette.color(QPalette::Highlight), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.restore();
}
}  // namespace

void FocusMenuBar::focusInEvent(QFocusEvent* e) {
    QMenuBar::focusInEvent(e);
    // Coming back from an open menu or another window keeps the mark; arriving starts at File.
    if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason) marked_ = 0;
    update();
    TellMarked();
}

void FocusMenuBar::TellMarked() {
    // Qt sends a screen reader no focus event for a menu bar, only for the menus of its own
    // keyboard navigation: without this one the bar would be a Tab stop where nothing is said.
    const QList<QAction*> menus = actions();
    if (!hasFocus() || menus.isEmpty() || activeAction() != nullptr) return;
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(this);
    QAccessibleInterface* item =
        bar != nullptr ? bar->child(std::clamp(marked_, 0, bar->childCount() - 1)) : nullptr;
    if (item == nullptr) return;
    QAccessibleEvent focused(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&focused);
}

void FocusMenuBar::focusOutEvent(QFocusEvent* e) {
    QMenuBar::focusOutEvent(e);
    update();
}

void FocusMenuBar::keyPressEvent(QKeyEvent* e) {
    const QList<QAction*> menus = actions();
    if (activeAction() == nullptr && !menus.isEmpty()) {
        const int count = static_cast<int>(menus.size());
        marked_ = std::clamp(marked_, 0, count - 1);
        switch (e->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
                marked_ = (marked_ + (e->key() == Qt::Key_Right ? 1 : count - 1)) % count;
                update();
                TellMarked();
                return;
            case Qt::Key_Down:
            case Qt::Key_Up:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                setActiveAction(menus[marked_]);  // opens its menu
                return;
            default:
                break;
        }
    }
    QMenuBar::keyPressEvent(e);
}

void FocusMenuBar::paintEvent(QPaintEvent* e) {
    QMenuBar::paintEvent(e);
    const QList<QAction*> menus = actions();
    if (!hasFocus() || menus.isEmpty()) return;
    // The bar's own keyboard navigation (after Alt, or a menu closed with Escape) has a current
    // menu that not every style shows: the mark follows it while no menu is open.
    QAction* current = activeAction();
    if (current != nullptr && current->menu() != nullptr && current->menu()->isVisible()) return;
    if (current == nullptr) current = menus[std::clamp(marked_, 0, static_cast<int>(menus.size()) - 1)];
    QPainter painter(this);
    DrawFocusMark(painter, actionGeometry(current), palette());
}

void FocusLabel::paintEvent(QPaintEvent* e) {
    QLabel::paintEvent(e);
    if (!hasFocus()) return;
    QPainter painter(this);
    const QRect text =
        fontMetrics().boundingRect(contentsRect(), static_cast<int>(alignment()), this->text());
    DrawFocusMark(painter, text.adjusted(-3, -2, 3, 2).intersected(rect()), palette());
}

}  // namespace zentrovia
