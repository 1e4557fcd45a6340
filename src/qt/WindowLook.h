// Where the desktop style's look differs from the window's design: the compact menu bar, group
// boxes with their caption on the frame line, and a visible focus on the Tab stops that the style
// draws none for (the menu bar, the top bar's caption).
#pragma once

#include <QLabel>
#include <QMenuBar>
#include <QProxyStyle>

namespace zentrovia {

// The design's menu bar holds File, View and Options in 121 pixels: no panel margins and narrow
// item padding (a style sheet would do the same at a noticeable cost in start-up time and memory),
// and no rule under the menus.
class CompactMenuBarStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

// Group boxes drawn as the design has them: the caption sits on the frame's top line, which runs
// half a caption height below the group's top, so the first row of controls lies inside the frame.
class ClassicGroupBoxStyle : public QProxyStyle {
public:
    static constexpr int kCaptionLeft = 6;  // the caption's left edge, from the group's left edge

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
};

// The menu bar as a Tab stop: with the focus it marks one of its menus; Left and Right move the
// mark, Down, Up, Return, Enter and Space open the marked menu, as a desktop menu bar does.
class FocusMenuBar : public QMenuBar {
public:
    using QMenuBar::QMenuBar;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // Tells a screen reader that the marked menu has the focus.
    void TellMarked();

    int marked_ = 0;
};

// The top bar's caption, a Tab stop: with the focus its text is framed.
class FocusLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override;
};

}  // namespace zentrovia
