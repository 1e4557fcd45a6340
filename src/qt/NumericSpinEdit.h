// A numeric spin edit over a TSpinEditModel: the text is the model's (shown or typed), the arrows
// step the model, leaving the edit lets the model bring the value into its bounds.
#pragma once

#include <QAbstractSpinBox>
#include <QColor>
#include <QKeySequence>
#include <functional>
#include <vector>

#include "window/Controls.h"

namespace zentrovia {

class NumericSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    // Qt's accessible spin box reads its value and bounds from these properties: the number the
    // model reads (as typed, before leaving the edit) and its bounds. A value set by an assistive
    // tool is typed in, so the model takes or refuses it as it would a keystroke.
    Q_PROPERTY(double value READ AccessibleValue WRITE TypeAccessibleValue)
    Q_PROPERTY(double minimum READ AccessibleMinimum)
    Q_PROPERTY(double maximum READ AccessibleMaximum)
    Q_PROPERTY(double stepSize READ AccessibleStep)
public:
    NumericSpinEdit(TSpinEditModel& model, QWidget* parent);

    // Mirrors one property of the model onto the widget.
    void Mirror(TProp changed);
    // Key sequences that belong to the window even while this edit has the focus.
    void SetWindowShortcuts(std::vector<QKeySequence> keys) { windowShortcuts_ = std::move(keys); }
    // Asked first on the paste keys; true when it took the paste, so the edit does not.
    void SetPasteHandler(std::function<bool()> handler) { pasteHandler_ = std::move(handler); }
    TSpinEditModel& Model() { return model_; }
    // Pastes a number from the clipboard as the line edit would, unless the model refuses it: the
    // line edit would report the insertion before its validator undid it.
    void PasteNumber();
    // The text field, for the commands of the edit's menu.
    QLineEdit* Editor() const { return lineEdit(); }

    // The colour the edit's border is drawn in over the style's; an invalid colour leaves the
    // style's own.
    void SetBorderColor(const QColor& color);

    void stepBy(int steps) override;

    double AccessibleValue() const { return model_.Value(); }
    void TypeAccessibleValue(double v);
    double AccessibleMinimum() const { return model_.MinValue(); }
    double AccessibleMaximum() const { return model_.MaxValue(); }
    static double AccessibleStep() { return 1; }  // the arrows step by 1

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Shows the model's text where the line edit holds another, keeping the cursor as far from
    // the end as it was.
    void ShowModelText(int charsAfterCursor);
    // Tells a screen reader of a new value read from the text.
    void AnnounceValue();
    // A key that would type text: asked of the model before the line edit takes it, since the
    // line edit reports an insertion before its validator refuses it.
    bool RefusedTyping(const QKeyEvent* event);
    // Whether the model refuses `typed` put where the cursor or the selection is (then refused).
    bool RefusedInsertion(const QString& typed);

    TSpinEditModel& model_;
    std::vector<QKeySequence> windowShortcuts_;
    std::function<bool()> pasteHandler_;
    mutable bool refusedSeparators_ = false;
    double announcedValue_ = 0;
    QColor borderColor_;
};

}  // namespace zentrovia
