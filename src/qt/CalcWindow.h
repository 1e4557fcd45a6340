// The calculator's Qt window: builds a widget for every control model of TfoCalc at its place,
// mirrors the models onto the widgets and forwards the widgets' events to the handlers. It makes
// no decision of its own.
#pragma once

#include <QAction>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <vector>

#include "qt/QtDesktop.h"
#include "window/DesignLayout.h"
#include "window/MenuDesign.h"
#include "window/PositionGroupView.h"
#include "window/Tstinv.h"

namespace zentrovia {

class NumericSpinEdit;

class CalcWindow;

// Sees every key press and click of the application before the widget it goes to.
class AppEventFilter : public QObject {
public:
    AppEventFilter(TfoCalc& form, CalcWindow* window) : QObject(nullptr), form_(form), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TfoCalc& form_;
    CalcWindow* window_;
};

class CalcWindow : public QWidget {
    Q_OBJECT
public:
    // The design's client area; the window's inner border lies around it in the face colour.
    static constexpr int kClientWidth = kDesignClientWidth;
    static constexpr int kClientHeight = kDesignClientHeight;
    static constexpr int kInnerBorder = kDesignInnerBorder;

    CalcWindow(TfoCalc& form, QtDesktop& desktop);
    ~CalcWindow() override;

    // Runs window creation (settings, version texts, declination options) and focuses the menu bar.
    void Start();

    // By component name, for the binding and for tests.
    QWidget* Widget(const QString& name) const { return widgets_.value(name); }
    QAction* Action(const QString& name) const { return actions_.value(name); }
    QMenu* Menu(const QString& name) const { return menus_.value(name); }
    QMenuBar* MenuBar() const { return menuBar_; }

    // The Menu key or Shift+F10: the menu of the group that has the focus (an edit of a position
    // group: its edit menu). True when one opened.
    bool OpenMenuOfFocus();

    // The window's font: Tahoma 8 pt (11 pixels) where installed, else the desktop's sans serif;
    // enlarged as the desktop's font is.
    static QFont DesignFont();
    // The DPI the design is laid out at for the desktop's font (96: as designed).
    static int DesktopFontDpi();
    // The pictures of the actions: 0 exit, 1 unused, 2 Bing Maps, 3 Google Maps.
    static QIcon Picture(int index);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    void BuildRegions();
    void BuildPositionGroup(QGroupBox* box, const TPositionGroupView& view);
    void BuildResultGroups();
    void BuildMenus();
    void SetTabOrder();
    // Names the widget after its model, puts it at the model's design place and binds the two.
    QWidget* Place(QWidget* w, TControlModel& m);
    void Bind(TControlModel& m, QWidget* w);
    void BindAction(TControlModel& m, QAction* a);
    void Mirror(TControlModel& m, QWidget* w, TProp p);
    void MirrorAction(TControlModel& m, QAction* a, TProp p);
    void MirrorColor(TControlModel& m, QWidget* w);
    void MirrorAccessible(TControlModel& m, QWidget* w, TProp p);
    void MirrorSpin(TControlModel& m, NumericSpinEdit* spin, TProp p);
    void ColorChanged(TControlModel& m, QWidget* w);
    void RecolorAll();
    // The colours the style paints a button's face in, for the captions that must read on it.
    std::vector<TColor> ButtonFaceColors() const;
    // Puts the widget at a design rectangle, enlarged for the desktop's font.
    void SetScaledGeometry(QWidget* w, TDesignRect designed) const;
    void SetDesignedGeometry(QWidget* region) const;
    void FitMenuBar();
    void FitLabel(TControlModel& m, QLabel* l);
    QMenu* NewMenu(const QString& title, const QString& name, QWidget* parent);
    // A right click on the group opens its pop-up menu; a group without one shows none.
    void BindGroupMenu(QGroupBox* box);
    // The pop-up menu of a group, over `over` at `pos`; false where the group has none.
    bool ShowGroupMenu(QWidget* group, QWidget* over, const QPoint& pos);
    // Gives the actions their pictures, once, when the first menu opens.
    void LoadPictures();
    // One menu for an edit of a position group: the edit's Undo, Cut, Copy and Select All, then
    // the group's items, with one paste item that does what Ctrl+V does.
    void ShowEditMenu(NumericSpinEdit* edit, const QPoint& pos);
    void RunEditCommand(NumericSpinEdit* edit, TEditCommand command);
    // Alt with a letter a group's caption underlines: the focus goes where the core's table of
    // access keys says. Any other key moves nothing.
    void PressAccessKey(const QKeySequence& key);

    TfoCalc& form_;
    QtDesktop& desktop_;
    int dpi_;                    // the design's pixels are laid out at this DPI (the desktop's font)
    QWidget* client_ = nullptr;  // the 400 x 246 area inside the inner border
    QMenuBar* menuBar_ = nullptr;
    QStyle* groupBoxStyle_ = nullptr;  // shared by the group boxes
    QHash<QString, QWidget*> widgets_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    AppEventFilter* appEvents_ = nullptr;
    std::vector<TColor> buttonFaces_;  // for the palette in use; found again when it changes
    bool destroyed_ = false;
    bool picturesLoaded_ = false;
    bool syncingPosition_ = false;
};

}  // namespace zentrovia
