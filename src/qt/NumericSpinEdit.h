// A numeric spin edit over a TSpinEditModel: the text is the model's (shown or typed), the arrows
// step the model, leaving the edit lets the model bring the value into its bounds.
#pragma once

#include <QAbstractSpinBox>
#include <QKeySequence>
#include <functional>
#include <vector>

#include "window/Controls.h"

namespace zentrovia {

class NumericSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    NumericSpinEdit(TSpinEditModel& model, QWidget* parent);

    // Mirrors one property of the model onto the widget.
    void Mirror(TProp changed);
    // Key sequences that belong to the window even while this edit has the focus.
    void SetWindowShortcuts(std::vector<QKeySequence> keys) { windowShortcuts_ = std::move(keys); }
    // Asked first on the paste keys; true when it took the paste, so the edit does not.
    void SetPasteHandler(std::function<bool()> handler) { pasteHandler_ = std::move(handler); }
    TSpinEditModel& Model() { return model_; }
    // The text field, for the commands of the edit's menu.
    QLineEdit* Editor() const { return lineEdit(); }

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Shows the model's text where the line edit holds another, keeping the cursor as far from
    // the end as it was.
    void ShowModelText(int charsAfterCursor);

    TSpinEditModel& model_;
    std::vector<QKeySequence> windowShortcuts_;
    std::function<bool()> pasteHandler_;
    mutable bool refusedSeparators_ = false;
};

}  // namespace zentrovia
