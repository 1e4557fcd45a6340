// A numeric spin edit over a TSpinEditModel: the text is the model's (shown or typed), the arrows
// step the model, leaving the edit lets the model bring the value into its bounds.
#pragma once

#include <QAbstractSpinBox>
#include <QKeySequence>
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
    TSpinEditModel& Model() { return model_; }

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    TSpinEditModel& model_;
    std::vector<QKeySequence> windowShortcuts_;
};

}  // namespace zentrovia
