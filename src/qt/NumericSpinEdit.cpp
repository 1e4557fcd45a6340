// Numeric spin edit widget bound to its model.
#include "qt/NumericSpinEdit.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

namespace zentrovia {

NumericSpinEdit::NumericSpinEdit(TSpinEditModel& model, QWidget* parent)
    : QAbstractSpinBox(parent), model_(model) {
    setObjectName(QString::fromStdString(model.Name()));
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // Clicked or tabbed into, never focused by the wheel: see wheelEvent.
    setFocusPolicy(Qt::StrongFocus);
    // What the user types goes to the model as it stands; the model decides what it reads.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        model_.UserType(text.toStdString());
        // The model may have taken the text otherwise (a sign moved to the hemisphere button,
        // "," as the locale's separator): show what it holds, the cursor where the user typed.
        ShowModelText(static_cast<int>(text.size()) - lineEdit()->cursorPosition());
    });
    // Refused by the validator below, which holds the model's maximum length too: QLineEdit's own
    // limit would also cut a number the program sets ("-999999999.00000" shown as "-999999999.000").
    connect(lineEdit(), &QLineEdit::inputRejected, this,
            [this] { model_.RefuseTyping(std::exchange(refusedSeparators_, false)); });
    announcedValue_ = model_.Value();
    for (TProp p : {TProp::Text, TProp::Alignment, TProp::Enabled, TProp::Visible, TProp::Width, TProp::Hint})
        Mirror(p);
}

void NumericSpinEdit::Mirror(TProp changed) {
    switch (changed) {
        case TProp::Text: {
            const QString text = QString::fromStdString(model_.Text());
            if (lineEdit()->text() != text) {
                const QSignalBlocker block(lineEdit());
                const int cursor = lineEdit()->cursorPosition();
                lineEdit()->setText(text);
                if (hasFocus())
                    lineEdit()->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
            }
            AnnounceValue();
            break;
        }
        case TProp::Alignment:
            setAlignment(model_.Alignment() == TAlignment::Right ? (Qt::AlignRight | Qt::AlignVCenter)
                                                                 : (Qt::AlignLeft | Qt::AlignVCenter));
            break;
        case TProp::Enabled:
            setEnabled(model_.Enabled());
            break;
        case TProp::Visible:
            setVisible(model_.Visible());
            break;
        case TProp::Width:
            if (model_.Width() > 0) resize(model_.Width(), height());
            break;
        case TProp::Hint:
            setStatusTip(QString::fromStdString(model_.Hint()));
            break;
        default:
            break;
    }
}

void NumericSpinEdit::ShowModelText(int charsAfterCursor) {
    const QString text = QString::fromStdString(model_.Text());
    if (lineEdit()->text() == text) return;
    const QSignalBlocker block(lineEdit());
    lineEdit()->setText(text);
    const int size = static_cast<int>(text.size());  // an edit holds far fewer than 2^31 characters
    lineEdit()->setCursorPosition(std::clamp(size - charsAfterCursor, 0, size));
}

void NumericSpinEdit::stepBy(int steps) { model_.StepBy(steps); }

void NumericSpinEdit::TypeAccessibleValue(double v) { model_.UserType(model_.FormatValue(v)); }

void NumericSpinEdit::AnnounceValue() {
    const double value = model_.Value();
    if (value == announcedValue_) return;
    announcedValue_ = value;
    QAccessibleValueChangeEvent changed(this, value);
    QAccessible::updateAccessibility(&changed);
}

bool NumericSpinEdit::RefusedTyping(const QKeyEvent* event) {
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.front().isPrint()) return false;  // Backspace, Enter, arrows
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Control chords are commands; Ctrl with Alt is AltGr on Windows keyboards, which types.
    if ((mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier)) return false;
    return RefusedInsertion(typed);
}

bool NumericSpinEdit::RefusedInsertion(const QString& typed) {
    QLineEdit* line = lineEdit();
    QString proposed = line->text();
    int at = line->cursorPosition();
    if (line->hasSelectedText()) {
        at = line->selectionStart();
        proposed.remove(at, static_cast<int>(line->selectedText().size()));
    }
    proposed.insert(at, typed);
    const TTypedText result = model_.TypedText(proposed.toStdString());
    if (result.accepted) return false;
    model_.RefuseTyping(result.separatorsRefused);
    return true;
}

void NumericSpinEdit::PasteNumber() {
    const QString clip = QGuiApplication::clipboard()->text();
    if (!clip.isEmpty() && RefusedInsertion(clip)) return;
    lineEdit()->paste();
}

QAbstractSpinBox::StepEnabled NumericSpinEdit::stepEnabled() const {
    if (!isEnabled()) return StepNone;
    StepEnabled e = StepNone;
    if (model_.Value() < model_.MaxValue()) e |= StepUpEnabled;
    if (model_.Value() > model_.MinValue()) e |= StepDownEnabled;
    return e;
}

QValidator::State NumericSpinEdit::validate(QString& input, int& pos) const {
    (void)pos;
    // The model decides which keystrokes it takes; a refused one leaves the text as it was.
    const TTypedText typed = model_.TypedText(input.toStdString());
    refusedSeparators_ = typed.separatorsRefused;  // for the refusal the line edit reports next
    return typed.accepted ? QValidator::Acceptable : QValidator::Invalid;
}

void NumericSpinEdit::fixup(QString& input) const { (void)input; }

void NumericSpinEdit::wheelEvent(QWheelEvent* event) {
    // The wheel turns only the edit the user is working in; a wheel passing over another edit
    // while scrolling must not change a coordinate.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QAbstractSpinBox::wheelEvent(event);
}

void NumericSpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    model_.LoseFocus();
}

bool NumericSpinEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QKeySequence& s : windowShortcuts_) {
            if (s.matches(pressed) == QKeySequence::ExactMatch) {
                event->ignore();  // let the window's shortcut have it
                return true;
            }
        }
    }
    return QAbstractSpinBox::event(event);
}

void NumericSpinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        if (!pasteHandler_ || !pasteHandler_()) PasteNumber();
        event->accept();
        return;
    }
    if (RefusedTyping(event)) {
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void NumericSpinEdit::SetBorderColor(const QColor& color) {
    if (color == borderColor_) return;
    borderColor_ = color;
    update();
}

void NumericSpinEdit::paintEvent(QPaintEvent* event) {
    QAbstractSpinBox::paintEvent(event);
    if (!borderColor_.isValid()) return;
    // Over the style's frame, outside the text field, which lies inside the frame's width.
    QPainter painter(this);
    painter.setPen(QPen(borderColor_, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace zentrovia
