// The Qt window with real widgets on the offscreen platform: keys, clicks, menus, hints, clipboard.
// Settings live in a temporary XDG_CONFIG_HOME; a watchdog closes any unexpected modal dialog.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "geodesy/DMSConv.h"
#include "geodesy/NumFormat.h"
#include "magnetic/uIGRF.h"
#include "qt/CalcWindow.h"
#include "qt/NumericSpinEdit.h"
#include "qt/StatusMessage.h"
#include "qt/WindowLook.h"
#include "settings/RegFileStore.h"

namespace zentrovia {
namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        deklModel = 0;
        igrfGeneration = 12;
        magVarDate = 0;
        SetNumberSeparators({".", ","});
        store = std::make_unique<RegFileSettingsStore>(DefaultSettingsPath());
        form = std::make_unique<TfoCalc>(desktop, *store, versions);
        window = std::make_unique<CalcWindow>(*form, desktop);
        window->Start();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        watchdog.setInterval(200);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                unexpectedDialogs++;
                modal->close();
            }
        });
        watchdog.start();
    }
    void TearDown() override {
        watchdog.stop();
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        window->close();
        window.reset();
        form.reset();
        EXPECT_EQ(unexpectedDialogs, 0);
    }

    template <typename T>
    T* W(const char* name) {
        T* w = qobject_cast<T*>(window->Widget(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString Text(const char* name) { return W<QLineEdit>(name)->text(); }

    QTemporaryDir config;
    QtDesktop desktop;
    BuiltInVersionSource versions;
    std::unique_ptr<RegFileSettingsStore> store;
    std::unique_ptr<TfoCalc> form;
    std::unique_ptr<CalcWindow> window;
    QTimer watchdog;
    int unexpectedDialogs = 0;
};

// Waits, processing events, until the condition holds (false after five seconds). QTest's QTRY_
// macros report to QTest's own log and only return: under GoogleTest a failure would pass unseen.
template <typename Condition>
bool WaitFor(Condition condition) {
    return QTest::qWaitFor(condition, 5000);
}

// Regression: a place stored left of a monitor that is gone opened the window off the screen. The
// offscreen platform's one screen (800 x 600 at 0, 0) is the screen the window comes onto.
TEST(WindowPlace, AStoredPlaceOffTheScreenOpensOnIt) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    deklModel = 0;
    igrfGeneration = 12;
    magVarDate = 0;
    {
        RegFileSettingsStore file(DefaultSettingsPath());
        TRegSettings reg(file);
        reg.WriteInteger(kSectionWindow, "Left", -5000);
        reg.WriteInteger(kSectionWindow, "Top", 50);
        reg.Close();
    }
    QtDesktop desktop;
    RegFileSettingsStore store(DefaultSettingsPath());
    BuiltInVersionSource versions;
    TfoCalc form(desktop, store, versions);
    CalcWindow window(form, desktop);
    window.Start();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.pos(), QPoint(0, 50));
    window.close();
    RegFileSettingsStore saved(DefaultSettingsPath());
    TRegSettings reg(saved);
    EXPECT_EQ(reg.ReadInteger(kSectionWindow, "Left", -1), 0);
    EXPECT_EQ(reg.ReadInteger(kSectionWindow, "Top", -1), 50);
}

TEST_F(WindowTest, TypingIntoSecondsRecomputesTheResults) {
    auto* seconds = W<NumericSpinEdit>("OLatS");
    seconds->setFocus();
    QTest::keyClick(seconds, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(seconds, "20.5");
    EXPECT_EQ(seconds->text(), QStringLiteral("20.5"));
    // GeodSolve -i: 9.159638522, 9.310681020 (+ 180), 59181.326828 m (31.955360 NM).
    EXPECT_EQ(Text("dFAZ"), QStringLiteral("009.160"));
    EXPECT_EQ(Text("dBAZ"), QStringLiteral("189.311"));
    EXPECT_EQ(Text("eDIST"), QStringLiteral("31.955"));
}

TEST_F(WindowTest, HemisphereButtonAndDistanceUnits) {
    const QString before = Text("dFAZ");
    QTest::mouseClick(W<QPushButton>("btOLon"), Qt::LeftButton);
    EXPECT_EQ(W<QPushButton>("btOLon")->text(), QStringLiteral("W"));
    EXPECT_NE(Text("dFAZ"), before);

    auto* units = W<QPushButton>("btSI");
    const QString distanceNM = Text("eDIST");
    const char* captions[] = {"km", "m", "ft", "mi", "NM"};
    for (const char* caption : captions) {
        QTest::mouseClick(units, Qt::LeftButton);
        EXPECT_EQ(units->text(), QString::fromLatin1(caption));
    }
    EXPECT_EQ(Text("eDIST"), distanceNM);
}

TEST_F(WindowTest, CtrlDInASpinEditSwitchesToDecimalDegrees) {
    auto* degrees = W<NumericSpinEdit>("OLatD");
    degrees->setFocus();
    QTest::keyClick(degrees, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(W<QPushButton>("btFormat")->text(), QStringLiteral("D.d"));
    EXPECT_FALSE(W<NumericSpinEdit>("OLatM")->isVisible());
    EXPECT_EQ(degrees->text(), QStringLiteral("60.33781656"));
    EXPECT_EQ(degrees->width(), 165);
    QTest::keyClick(W<NumericSpinEdit>("DLonD"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(W<QPushButton>("btFormat")->text(), QStringLiteral("DMS.s"));
    EXPECT_TRUE(W<NumericSpinEdit>("OLatS")->isVisible());
}

TEST_F(WindowTest, HintOfTheExitItem) {
    QMenu* file = window->Menu(QStringLiteral("mnFile"));
    QMenuBar* bar = window->MenuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    ASSERT_TRUE(WaitFor([&] { return file->isVisible(); }));
    QAction* exit = window->Action(QStringLiteral("acExit"));
    QTest::mouseMove(file, file->actionGeometry(exit).center());
    auto* hint = W<QLabel>("pnHint");
    EXPECT_TRUE(WaitFor([&] { return hint->text() == QStringLiteral(" Exit the Zentrovia application"); }))
        << hint->text().toStdString();
    file->close();
    // Tooltips only on the two azimuth labels.
    EXPECT_EQ(W<QLabel>("Label5")->toolTip(), QStringLiteral("Forward azimuth"));
    EXPECT_TRUE(W<QPushButton>("btCopyRes")->toolTip().isEmpty());
    EXPECT_EQ(W<QPushButton>("btCopyRes")->statusTip(), QStringLiteral("Copy calculations to Clipboard"));
}

TEST_F(WindowTest, PopupMenusOfTheGroups) {
    auto* g3 = W<QGroupBox>("g3");
    QContextMenuEvent onResults(QContextMenuEvent::Mouse, QPoint(100, 5), g3->mapToGlobal(QPoint(100, 5)));
    QApplication::sendEvent(g3, &onResults);
    QTest::mouseClick(g3, Qt::RightButton, {}, QPoint(100, 5));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // the Bearing / Distance group has none

    auto* g1 = W<QGroupBox>("g1");
    QContextMenuEvent onOrigin(QContextMenuEvent::Mouse, QPoint(100, 5), g1->mapToGlobal(QPoint(100, 5)));
    QApplication::sendEvent(g1, &onOrigin);
    QMenu* popup = window->Menu(QStringLiteral("puOrigin"));
    ASSERT_TRUE(WaitFor([&] { return popup->isVisible(); }));
    QMenu* format = window->Menu(QStringLiteral("tbFormat"));
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(format->menuAction()).center());
    ASSERT_TRUE(WaitFor([&] { return format->isVisible(); }));
    QAction* dm = window->Action(QStringLiteral("acDM"));
    QTest::mouseClick(format, Qt::LeftButton, {}, format->actionGeometry(dm).center());
    EXPECT_EQ(W<QPushButton>("btFormat")->text(), QStringLiteral("DM.m"));

    // The Options menu shows the same item ticked.
    QMenu* options = window->Menu(QStringLiteral("TBSubmenuItem3"));
    for (QAction* a : options->actions()) {
        if (a->menu() == format) {
            for (QAction* item : a->menu()->actions())
                EXPECT_EQ(item->isChecked(), item == dm) << item->text().toStdString();
        }
    }
}

TEST_F(WindowTest, CopyPutsTheReportOnTheClipboard) {
    QTest::mouseClick(W<QPushButton>("btCopyRes"), Qt::LeftButton);
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("BEARING AND DISTANCE BETWEEN\r\nOrigin\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n-----------------------------\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Forward:     ") + Text("dFAZ")));
}

// Ctrl+V in a position edit: a whole position fills the group, a plain number goes into the edit,
// a text that is no position changes nothing and says why.
TEST_F(WindowTest, CtrlVInAPositionGroup) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* seconds = W<NumericSpinEdit>("DLatS");
    seconds->setFocus();
    clipboard->setText(QStringLiteral("KP20le"));
    QTest::keyClick(seconds, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(W<NumericSpinEdit>("DLatD")->text(), QStringLiteral("60"));
    EXPECT_EQ(W<NumericSpinEdit>("DLatM")->text(), QStringLiteral("11"));
    EXPECT_EQ(seconds->text(), QStringLiteral("15.0000"));
    EXPECT_EQ(W<NumericSpinEdit>("DLonS")->text(), QStringLiteral("30.0000"));
    EXPECT_EQ(Text("dFAZ"), QStringLiteral("179.126"));  // GeodSolve -i: 179.126269550

    clipboard->setText(QStringLiteral("60\u00b060'N 24\u00b0E"));
    QTest::keyClick(seconds, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(seconds->text(), QStringLiteral("15.0000"));
    EXPECT_EQ(W<QLabel>("pnHint")->text(), QStringLiteral(" minutes must be below 60"));

    auto* originSeconds = W<NumericSpinEdit>("OLatS");
    originSeconds->setFocus();
    QTest::keyClick(originSeconds, Qt::Key_A, Qt::ControlModifier);
    clipboard->setText(QStringLiteral("12.5"));
    QTest::keyClick(originSeconds, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(originSeconds->text(), QStringLiteral("12.5"));
    EXPECT_EQ(W<NumericSpinEdit>("OLatD")->text(), QStringLiteral("60"));
    EXPECT_EQ(Text("dFAZ"), QStringLiteral("179.120"));  // GeodSolve -i: 179.120354086
}

// The pop-up menus carry Paste Position, Copy Position As and OpenStreetMap; the View menu too.
TEST_F(WindowTest, PositionsInAndOutOfThePopupMenus) {
    QMenu* popup = window->Menu(QStringLiteral("puOrigin"));
    const QList<QAction*> items = popup->actions();
    EXPECT_TRUE(items.contains(window->Action(QStringLiteral("acOSMShowOrig"))));
    EXPECT_TRUE(items.contains(window->Action(QStringLiteral("acPasteOrig"))));
    EXPECT_EQ(window->Action(QStringLiteral("acPasteOrig"))->text(), QStringLiteral("&Paste Position"));
    QMenu* copyAs = window->Menu(QStringLiteral("mnCopyAsOrig"));
    ASSERT_NE(copyAs, nullptr);
    EXPECT_TRUE(items.contains(copyAs->menuAction()));
    EXPECT_EQ(copyAs->title(), QStringLiteral("Copy Position &As"));
    EXPECT_EQ(copyAs->actions().size(), 5);
    EXPECT_TRUE(window->Menu(QStringLiteral("mnView"))
                    ->actions()
                    .contains(window->Menu(QStringLiteral("mnOSM"))->menuAction()));
    EXPECT_EQ(window->Menu(QStringLiteral("mnCopyAsCalc"))->actions().size(), 5);

    window->Action(QStringLiteral("acCopyOrigLocator"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("KP20li"));
    QGuiApplication::clipboard()->setText(QStringLiteral("-33.8568, 151.2153"));
    window->Action(QStringLiteral("acPasteDest"))->trigger();
    EXPECT_EQ(W<QPushButton>("btDLat")->text(), QStringLiteral("S"));
    EXPECT_EQ(W<NumericSpinEdit>("DLonD")->text(), QStringLiteral("151"));
}

// Regression: a refusal longer than the status panel lost its end ("... a position is a latitude")
// in the fixed-size window. It ends in an ellipsis, and the whole of it is the panel's tooltip
// and accessible description; a message that fits has neither.
TEST_F(WindowTest, LongStatusMessageIsAvailableWhole) {
    auto* hint = W<StatusMessageLabel>("pnHint");
    QApplication::processEvents();  // the start's focus hint first
    QGuiApplication::clipboard()->setText(QStringLiteral("60, 24, 11"));
    window->Action(QStringLiteral("acPasteDest"))->trigger();
    const QString whole =
        QStringLiteral("more than two values found; a position is a latitude and a longitude");
    EXPECT_EQ(hint->text().trimmed().toStdString(), whole.toStdString());
    EXPECT_TRUE(hint->DrawnText().endsWith(QChar(0x2026))) << hint->DrawnText().toStdString();
    EXPECT_LE(hint->fontMetrics().horizontalAdvance(hint->DrawnText()), hint->contentsRect().width());
    EXPECT_EQ(hint->toolTip(), whole);
    EXPECT_EQ(hint->accessibleDescription(), whole);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(hint)->text(QAccessible::Description), whole);

    QGuiApplication::clipboard()->setText(QStringLiteral("60\u00b060'N 24\u00b0E"));
    window->Action(QStringLiteral("acPasteDest"))->trigger();
    EXPECT_EQ(hint->DrawnText(), QStringLiteral(" minutes must be below 60"));
    EXPECT_EQ(hint->toolTip(), QString());
}

TEST_F(WindowTest, LocatorOfTheGroupUnderThePointer) {
    auto hintBecomes = [this](const QString& expected) {
        QLabel* hint = W<QLabel>("pnHint");
        EXPECT_TRUE(WaitFor([&] { return hint->text() == expected; }))
            << hint->text().toStdString() << " instead of " << expected.toStdString();
    };
    QTest::mouseMove(W<QGroupBox>("g1"), QPoint(100, 5));
    hintBecomes(QStringLiteral(" Locator KP20li"));
    QTest::mouseMove(W<NumericSpinEdit>("OLatD"));
    hintBecomes(QStringLiteral(" Degrees (0 - 89) \u00b7 KP20li"));
    QTest::mouseMove(W<QPushButton>("btSI"));
    hintBecomes(QStringLiteral(" Distance units (NM, km, m, ft or mi)"));
}

TEST_F(WindowTest, FixedSizeWindowWithoutMaximise) {
    window->resize(800, 600);
    EXPECT_EQ(window->size(), QSize(408, 254));  // the 400 x 246 client area and its 4-pixel border
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zentrovia - Ver 2.14.0.22"));
}

// F1, wherever the focus is, and Help > Keyboard shortcuts open one box with the list.
TEST_F(WindowTest, F1ListsTheKeyboardShortcuts) {
    QApplication::setActiveWindow(window.get());
    QStringList boxes;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->text().section(QLatin1Char('\n'), 0, 0);
            box->accept();
        }
    });
    closer.start();
    QTest::keyClick(W<NumericSpinEdit>("DLatM"), Qt::Key_F1);
    window->Action(QStringLiteral("acShortcuts"))->trigger();
    closer.stop();
    EXPECT_EQ(boxes.join(QLatin1Char('|')).toStdString(),
              "Ctrl+S: Options > Format > 1) DD MM SS.ssss|Ctrl+S: Options > Format > 1) DD MM SS.ssss");
    EXPECT_EQ(window->Menu(QStringLiteral("mnHelp"))->title(), QStringLiteral("&Help"));
}

// Regression: at a 16 pt desktop font the field's table stayed in the 9 pt fixed font while the
// box's buttons were at 16 pt.
TEST_F(WindowTest, MagneticFieldTableFollowsTheDesktopFontSize) {
    const QFont before = QApplication::font();
    QFont desktopFont = before;
    desktopFont.setPointSize(16);
    QApplication::setFont(desktopFont);
    window->Action(QStringLiteral("acUseWMM"))->trigger();
    double tablePt = 0, buttonPt = 0;
    bool fixedPitch = false;
    QTimer reader;
    reader.setInterval(10);
    QObject::connect(&reader, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr || box->objectName() != QStringLiteral("longText")) return;
        reader.stop();
        const QFont table = box->findChild<QPlainTextEdit*>(QStringLiteral("longTextView"))->font();
        tablePt = table.pointSizeF();
        fixedPitch = QFontInfo(table).fixedPitch();
        buttonPt = box->findChild<QPushButton*>(QStringLiteral("longTextCopy"))->font().pointSizeF();
        box->close();
    });
    reader.start();
    window->Action(QStringLiteral("acField"))->trigger();
    QApplication::setFont(before);
    EXPECT_EQ(tablePt, 16.0);
    EXPECT_EQ(buttonPt, 16.0);
    EXPECT_TRUE(fixedPitch);  // still laid out in columns
}

// View > Magnetic field, chosen with the mouse: a box over the window shows the core's lines in a
// read-only view, and its Copy button puts them on the clipboard with CR LF and leaves it open.
TEST_F(WindowTest, MagneticFieldBoxFromTheViewMenu) {
    window->Action(QStringLiteral("acUseWMM"))->trigger();
    window->Action(QStringLiteral("acD4"))->trigger();  // 1 January 2025
    QApplication::clipboard()->clear();
    QString shown, copied;
    bool openAfterCopy = false;
    QTimer reader;
    reader.setInterval(10);
    QObject::connect(&reader, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr || box->objectName() != QStringLiteral("longText")) return;
        reader.stop();
        shown = box->windowTitle() + QLatin1Char('|') +
                box->findChild<QPlainTextEdit*>(QStringLiteral("longTextView"))->toPlainText();
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("longTextCopy")), Qt::LeftButton);
        copied = QApplication::clipboard()->text();
        openAfterCopy = box->isVisible();
        box->close();
    });
    reader.start();
    QMenu* view = window->Menu(QStringLiteral("mnView"));
    QMenuBar* bar = window->MenuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(view->menuAction()).center());
    ASSERT_TRUE(WaitFor([&] { return view->isVisible(); }));
    QAction* field = window->Action(QStringLiteral("acField"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("&Magnetic field\u2026"));
    QTest::mouseClick(view, Qt::LeftButton, {}, view->actionGeometry(field).center());
    ASSERT_TRUE(WaitFor([&] { return !shown.isEmpty(); }));
    // The default Origin at 2025.0 on the ground; the Destination and the calculated position follow.
    const QStringList lines = shown.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.mid(0, 14).join(QLatin1Char('\n')).toStdString(),
              "Magnetic field|MAGNETIC FIELD\n"
              "Declination: 2025.0 WMM2025\n"
              "Origin\n"
              "Latitude:    N 60:20:16.1396\n"
              "Longitude:   E 024:57:13.4278\n"
              "Element               Value   Change/year\n"
              "Declination D         10.26\u00B0          9.6'/yr\n"
              "Inclination I         73.75\u00B0          1.3'/yr\n"
              "Horizontal H       14,699.5 nT       -4.6 nT/yr\n"
              "North X            14,464.4 nT      -11.8 nT/yr\n"
              "East Y              2,618.2 nT       39.4 nT/yr\n"
              "Down Z             50,447.3 nT       57.3 nT/yr\n"
              "Total F            52,545.2 nT       53.7 nT/yr\n"
              "Destination");
    // Two heading lines, eleven for each position, the rule, and the empty text after its line end.
    EXPECT_EQ(lines.size(), 37);
    EXPECT_TRUE(openAfterCopy);
    QString crlf = shown.section(QLatin1Char('|'), 1);
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    EXPECT_EQ(copied, crlf);
    EXPECT_TRUE(copied.startsWith(QStringLiteral("MAGNETIC FIELD\r\nDeclination: 2025.0 WMM2025\r\n")));
}

// Regression: the window started with the focus on the menu bar, so digits typed at once were
// lost; and a keyboard user never saw the hint a hovering mouse user reads.
TEST_F(WindowTest, FocusStartsInTheOriginAndShowsEachControlsHint) {
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(WaitFor([this] { return W<NumericSpinEdit>("OLatD")->hasFocus(); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    EXPECT_EQ(form->OLatD.Text(), "7");
    const struct {
        const char* control;
        const char* hint;
    } cases[] = {
        {"DLonS", " Seconds (0 - 59.9999)"},          {"OLatD", " Degrees (0 - 89)"},
        {"nDistDirect", " Distance (Nautical Mile)"}, {"btCopyRes", " Copy calculations to Clipboard"},
        {"btFormat", " Format for co-ordinates"},
    };
    for (const auto& c : cases) {
        window->Widget(QString::fromLatin1(c.control))->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(W<QLabel>("pnHint")->text().toStdString(), c.hint) << c.control;
    }
    QTest::keyClick(W<QPushButton>("btCopyRes"), Qt::Key_Space);
    EXPECT_EQ(W<QLabel>("pnHint")->text().toStdString(), " Report copied");
}

// ---- What the user sees ----

// Pixels of a widget whose blue stands well above red and green: navy text, or a blend of it.
int NavyPixels(QWidget* w) {
    const QImage image = w->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() - c.red() > 60 && c.blue() - c.green() > 60) ++count;
        }
    return count;
}

TEST_F(WindowTest, EveryLabelShowsItsWholeTextAndKeepsTheGapToItsField) {
    // Regression: no label was ever fitted, so "Azimuth =" lost its "A" and "Mag brg =" its "M".
    form->acUseWMM.Execute();
    struct Case {
        const char* name;
        int designLeft, designWidth;
        const char* clicked;  // a button that changes the caption first, or nullptr
    };
    const Case cases[] = {
        {"lbLat", 4, 43, nullptr},   {"lbLon", 4, 51, nullptr},   {"Label1", 4, 43, nullptr},
        {"Label2", 4, 51, nullptr},  {"Label5", 6, 51, nullptr},  {"Label6", 24, 33, nullptr},
        {"Label10", 8, 29, nullptr}, {"Label3", 8, 29, nullptr},  {"lbBrg", 16, 49, nullptr},
        {"lbBrg", 16, 49, "btGEO"},  // "Mag brg ="
        {"lbMVOrig", 0, 0, nullptr}, {"lbMVDest", 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        if (c.clicked != nullptr) QTest::mouseClick(W<QPushButton>(c.clicked), Qt::LeftButton);
        auto* label = W<QLabel>(c.name);
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_FALSE(label->text().isEmpty()) << c.name;
        EXPECT_GE(label->width(), textWidth) << c.name << " '" << label->text().toStdString() << "'";
        if (c.designWidth == 0) continue;  // sized by the logic, right edge at 190
        // The gap to the field after the label stays: its right edge is the design's, unless the
        // text is wider than the room up to its group's left edge.
        if (textWidth + 1 <= c.designLeft + c.designWidth) {
            EXPECT_EQ(label->geometry().right(), c.designLeft + c.designWidth - 1) << c.name;
        } else {
            EXPECT_EQ(label->x(), 0) << c.name;
        }
    }
    EXPECT_EQ(W<QLabel>("lbBrg")->text(), QStringLiteral("Mag brg ="));
}

// Regression: the Direct distance showed its largest number cut ("999999999.0000(") in the Windows
// window; here too each unit's decimals with the bounds, the widest texts the edit shows, fit.
TEST_F(WindowTest, TheDistanceShowsItsLargestNumbersWhole) {
    auto* distance = W<NumericSpinEdit>("nDistDirect");
    QLineEdit* edit = distance->Editor();
    // QLineEdit draws its text 2 pixels inside its contents on each side.
    const int room = edit->contentsRect().width() - 2 * 2;
    // Each unit with its lower bound as shown, the widest text of the unit; whole, not cut to the
    // edit's maximum length for typing.
    const struct {
        const char* unit;
        const char* lowest;
    } cases[] = {{"NM", "-999999999.00000"},
                 {"km", "-999999999.00"},
                 {"m", "-999999999.000"},
                 {"ft", "-999999999.00"},
                 {"mi", "-999999999.00000"}};
    for (const auto& c : cases) {
        ASSERT_EQ(form->btDNM.Caption(), c.unit);
        for (const double v : {form->nDistDirect.MinValue(), form->nDistDirect.MaxValue()}) {
            form->nDistDirect.SetValue(v);
            EXPECT_EQ(edit->text().toStdString(), v < 0 ? c.lowest : c.lowest + 1);
            const int drawn = edit->fontMetrics().horizontalAdvance(edit->text());
            EXPECT_LE(drawn, room) << edit->text().toStdString() << " in " << form->btDNM.Caption();
        }
        QTest::mouseClick(W<QPushButton>("btDNM"), Qt::LeftButton);
    }
}

TEST_F(WindowTest, DisabledButtonKeepsTheGreyedText) {
    // Regression: the navy text colour was set for every palette group, so the disabled btGEO
    // looked like the working buttons beside it.
    auto* geo = W<QPushButton>("btGEO");
    auto* units = W<QPushButton>("btDNM");
    const QColor styleGrey = QApplication::palette(geo).color(QPalette::Disabled, QPalette::ButtonText);
    struct Step {
        const char* action;  // run first
        bool enabled;
    };
    const Step steps[] = {
        {nullptr, false}, {"acUseWMM", true}, {"acNewBetween", false}, {"acNewDirect", true}};
    for (const Step& s : steps) {
        if (s.action != nullptr) window->Action(QString::fromLatin1(s.action))->trigger();
        EXPECT_EQ(geo->isEnabled(), s.enabled) << (s.action ? s.action : "start");
        if (s.enabled) {
            EXPECT_GT(NavyPixels(geo), 0) << s.action;
        } else {
            EXPECT_EQ(geo->palette().color(QPalette::Disabled, QPalette::ButtonText), styleGrey);
            EXPECT_EQ(NavyPixels(geo), 0) << (s.action ? s.action : "start");
        }
        EXPECT_GT(NavyPixels(units), 0);  // the live button beside it stays navy
    }
}

TEST_F(WindowTest, InnerBorderOfFourPixelsAroundTheClientArea) {
    const int border = CalcWindow::kInnerBorder;
    EXPECT_EQ(window->size(), QSize(400 + 2 * border, 246 + 2 * border));
    // Every region keeps its design place, inset by the border.
    struct Case {
        const char* name;
        QRect design;  // in the 400 x 246 client area
    };
    const Case cases[] = {
        {"btFormat", {352, 0, 46, 21}},  {"g1", {0, 21, 200, 94}},           {"g2", {200, 21, 200, 94}},
        {"g3", {0, 115, 190, 113}},      {"gbDirect", {190, 115, 210, 113}}, {"pnModel", {0, 228, 70, 18}},
        {"pnHint", {135, 228, 265, 18}},
    };
    for (const Case& c : cases) {
        QWidget* w = window->Widget(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr) << c.name;
        const QRect placed(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        EXPECT_EQ(placed, c.design.translated(border, border)) << c.name;
    }
    // The border itself is plain face colour: nothing is drawn into it.
    const QImage image = window->grab().toImage();
    const QColor face = window->palette().color(QPalette::Window);
    int foreign = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool inBorder =
                x < border || y < border || x >= image.width() - border || y >= image.height() - border;
            if (inBorder && image.pixelColor(x, y) != face) ++foreign;
        }
    EXPECT_EQ(foreign, 0);
}

TEST_F(WindowTest, GroupCaptionsSitOnTheFrameLineAboveEveryControl) {
    // Regression: the style's frame started below its caption, through "Latitude:" and the first
    // fields of the lower groups.
    auto check = [this](const char* name) {
        auto* group = W<QGroupBox>(name);
        const QString caption = group->title().remove(QLatin1Char('&'));
        EXPECT_LT(ClassicGroupBoxStyle::kCaptionLeft + group->fontMetrics().horizontalAdvance(caption),
                  group->width() - 4)
            << name << ": the whole caption inside the group";
        const QImage image = group->grab().toImage();
        const int face = group->palette().color(QPalette::Window).lightness();
        // The frame's top line: the first clearly darker pixel in a column right of all controls.
        const int column = group->width() - 4;
        int frameTop = -1;
        for (int y = 0; y < image.height() && frameTop < 0; ++y)
            if (image.pixelColor(column, y).lightness() < face - 40) frameTop = y;
        ASSERT_GE(frameTop, 0) << name;
        const int captionHeight = group->fontMetrics().height();
        EXPECT_LT(frameTop, captionHeight) << name << ": the caption sits on the line";
        for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible()) continue;
            EXPECT_GT(child->y(), frameTop) << name << ": " << child->objectName().toStdString();
            EXPECT_LT(child->geometry().bottom(), group->height() - 2)
                << name << ": " << child->objectName().toStdString();
        }
    };
    for (const char* name : {"g1", "g2", "g3", "gbDirect"}) check(name);
    window->Action(QStringLiteral("acNewBetween"))->trigger();  // the longest caption
    check("gbDirect");
}

TEST_F(WindowTest, EveryMenuTitleShowsOnTheMenuBar) {
    // Regression: Help lay behind the bar's overflow button, the bar keeping the design's width
    // made for three menus.
    QMenuBar* bar = window->MenuBar();
    QStringList titles;
    for (QAction* a : bar->actions()) {
        if (!a->isVisible()) continue;
        titles << a->text();
        EXPECT_TRUE(bar->rect().contains(bar->actionGeometry(a))) << a->text().toStdString();
    }
    EXPECT_EQ(titles, QStringList({"&File", "&View", "Op&tions", "&Help"}));
    const auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    EXPECT_TRUE(overflow == nullptr || overflow->isHidden());
    const QRect placed(bar->mapTo(window.get(), QPoint(0, 0)), bar->size());
    EXPECT_EQ(placed.topLeft(), QPoint(CalcWindow::kInnerBorder, CalcWindow::kInnerBorder));
    EXPECT_LT(placed.right(), W<QPushButton>("btFormat")->mapTo(window.get(), QPoint(0, 0)).x());
}

TEST_F(WindowTest, MenuBarShowsNoLineBelowItsMenus) {
    // Regression: a grey rule under the three menu titles stopped at the bar's edge.
    QMenuBar* bar = window->MenuBar();
    window->setFocus();  // no focus mark either
    const QImage image = bar->grab().toImage();
    const QColor face = bar->palette().color(QPalette::Window);
    const int bottom = image.height() - 1;
    for (int x = 0; x < image.width(); ++x) EXPECT_EQ(image.pixelColor(x, bottom), face) << "x " << x;
}

TEST_F(WindowTest, WheelTurnsOnlyTheEditWithTheFocus) {
    // Regression: scrolling over a coordinate while the focus was in the menu bar changed it.
    auto* degrees = W<NumericSpinEdit>("OLatD");
    EXPECT_NE(degrees->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);  // the wheel gives no focus
    auto wheel = [&] {
        const QPointF at(degrees->width() / 2.0, degrees->height() / 2.0);
        QWheelEvent e(at, degrees->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(degrees, &e);
    };
    const QString distance = Text("eDIST");
    window->MenuBar()->setFocus();
    wheel();
    EXPECT_EQ(degrees->text(), QStringLiteral("60"));
    EXPECT_EQ(Text("eDIST"), distance);
    EXPECT_TRUE(window->MenuBar()->hasFocus());

    degrees->setFocus();
    wheel();
    EXPECT_EQ(degrees->text(), QStringLiteral("61"));
    EXPECT_NE(Text("eDIST"), distance);
}

TEST_F(WindowTest, EveryTabStopShowsTheFocus) {
    // Regression: the menu bar, the format button and the top bar took the focus invisibly.
    QApplication::setActiveWindow(window.get());
    window->MenuBar()->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> chain;
    std::vector<QImage> focused;
    for (int i = 0; i < 60; ++i) {
        QWidget* current = QApplication::focusWidget();
        ASSERT_NE(current, nullptr);
        if (!chain.empty() && current == chain.front()) break;
        chain.push_back(current);
        QApplication::processEvents();
        focused.push_back(current->grab().toImage());
        QTest::keyClick(current, Qt::Key_Tab);
        // The one before is now without the focus: it must look different.
        EXPECT_NE(current->grab().toImage(), focused.back()) << current->objectName().toStdString();
    }
    ASSERT_GE(chain.size(), 3u);
    EXPECT_EQ(chain[0]->objectName(), QStringLiteral("tbMain"));
    EXPECT_EQ(chain[1]->objectName(), QStringLiteral("btFormat"));
    EXPECT_EQ(chain[2]->objectName(), QStringLiteral("pnTop"));
    EXPECT_EQ(chain.back()->objectName(), QStringLiteral("btCopyPsn"));
}

TEST_F(WindowTest, MenuBarWithTheFocusOpensItsMenusFromTheKeyboard) {
    // Regression: Down and Return did nothing in the focused menu bar.
    QMenuBar* bar = window->MenuBar();
    struct Case {
        std::vector<Qt::Key> keys;
        const char* opened;
    };
    const Case cases[] = {
        {{Qt::Key_Down}, "mnFile"},
        {{Qt::Key_Right, Qt::Key_Return}, "mnView"},
        {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Enter}, "TBSubmenuItem3"},
        {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}, "mnHelp"},
        {{Qt::Key_Left, Qt::Key_Space}, "mnHelp"},  // Left from File wraps to Help
    };
    for (const Case& c : cases) {
        W<QPushButton>("btFormat")->setFocus();
        bar->setFocus(Qt::TabFocusReason);  // tabbed into: the mark starts on File
        ASSERT_TRUE(bar->hasFocus());
        for (Qt::Key k : c.keys) QTest::keyClick(bar, k);
        QMenu* menu = window->Menu(QString::fromLatin1(c.opened));
        ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); })) << c.opened;
        menu->close();
        ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
    }
}

TEST_F(WindowTest, DigitsOfOtherScriptsAreReadAsShownOrRefused) {
    // Regression: any Unicode digit was let in and read as 0 ("٤٥" shown, N 00:20:16 reported).
    auto* degrees = W<NumericSpinEdit>("OLatD");
    degrees->setFocus();
    QTest::keyClick(degrees, Qt::Key_A, Qt::ControlModifier);
    // As an Arabic keyboard types them (QTest::keyClicks knows Latin-1 keys only).
    const auto type = [&](const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, degrees, Qt::Key_unknown, QString(c), Qt::NoModifier);
    };
    type(QStringLiteral("\u0664\u0665"));
    EXPECT_EQ(degrees->text(), QStringLiteral("\u0664\u0665"));
    EXPECT_EQ(form->wpOrigin->LatDeg(), DMSToDeg(45, 20, 16.1396));
    type(QStringLiteral("\u00B2"));  // a superscript two is no decimal digit
    EXPECT_EQ(degrees->text(), QStringLiteral("\u0664\u0665"));
}

// Regression: in a full-stop locale "24,95" became 2495 (179.99999999 on leaving), a typed minus
// read as 0 with the button still N, and 91 degrees showed while 89 was used.
TEST_F(WindowTest, TypedCommaMinusAndRangeReachTheEditAsTheyAreRead) {
    QTest::keyClick(W<NumericSpinEdit>("OLatD"), Qt::Key_D, Qt::ControlModifier);
    auto* lon = W<NumericSpinEdit>("OLonD");
    lon->setFocus();
    QTest::keyClick(lon, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(lon, "24,95");
    EXPECT_EQ(lon->text(), QStringLiteral("24.95"));
    EXPECT_EQ(form->wpOrigin->LonDeg(), 24.95);
    QTest::keyClick(lon, Qt::Key_Tab);
    EXPECT_EQ(lon->text(), QStringLiteral("24.95000000"));

    auto* lat = W<NumericSpinEdit>("OLatD");
    lat->setFocus();
    QTest::keyClick(lat, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(lat, "-33.8568");
    EXPECT_EQ(lat->text(), QStringLiteral("33.8568"));
    EXPECT_EQ(W<QPushButton>("btOLat")->text(), QStringLiteral("S"));
    EXPECT_EQ(form->wpOrigin->LatDeg(), -33.8568);
    // A minus in front of the digits: the cursor stays before them.
    lon->setFocus();
    QTest::keyClick(lon, Qt::Key_Home);
    QTest::keyClick(lon, Qt::Key_Minus);
    EXPECT_EQ(lon->text(), QStringLiteral("24.95000000"));
    EXPECT_EQ(W<QPushButton>("btOLon")->text(), QStringLiteral("W"));
    EXPECT_EQ(lon->findChild<QLineEdit*>()->cursorPosition(), 0);

    lat->setFocus();
    QTest::keyClick(lat, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(lat, "91");
    EXPECT_EQ(lat->text(), QStringLiteral("9"));
    EXPECT_EQ(form->wpOrigin->LatDeg(), -9);
    auto* hint = W<QLabel>("pnHint");
    EXPECT_EQ(hint->text(), QStringLiteral(" Degrees (0 - 89.99999999)"));
    QTest::mouseMove(W<QPushButton>("btCopyRes"));  // where an earlier test left it is no move
    QTest::mouseMove(W<QPushButton>("btSI"));       // the pointer passing over a control keeps it
    QApplication::processEvents();
    EXPECT_EQ(hint->text(), QStringLiteral(" Degrees (0 - 89.99999999)"));
    QTest::keyClick(lat, Qt::Key_Period);  // the next key ends it
    EXPECT_EQ(lat->text(), QStringLiteral("9."));
    EXPECT_EQ(hint->text(), QStringLiteral(" Distance units (NM, km, m, ft or mi)"));
}

// Regression: the line edit's own length limit counted a typed sign, so in DMS "-" in front of
// the latitude's two digits was refused with the beep instead of setting S.
TEST_F(WindowTest, MinusInFrontOfTwoDigitDegrees) {
    auto* lat = W<NumericSpinEdit>("DLatD");
    lat->setFocus();
    QTest::keyClick(lat, Qt::Key_Home);
    QTest::keyClick(lat, Qt::Key_Minus);
    EXPECT_EQ(lat->text(), QStringLiteral("60"));
    EXPECT_EQ(W<QPushButton>("btDLat")->text(), QStringLiteral("S"));
    EXPECT_FALSE(form->HintHeld());  // no refusal
}

TEST_F(WindowTest, LeavingAnEditReshowsTheTypedNumberWithItsDecimals) {
    // Regression: "90" and "5" stayed as typed, and the report read "Azimuth:     90".
    struct Case {
        const char* edit;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"nTrack", "90", "90.000"},
        // A lone separator is the decimal mark: "2,500" was read, and re-shown, as 2500.
        {"nDistDirect", "2,500", "2.50000"},
        {"nDistDirect", "5", "5.00000"},
        {"OLatS", "20.5", "20.5000"},
    };
    for (const Case& c : cases) {
        auto* edit = W<NumericSpinEdit>(c.edit);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
        const QString forward = Text("dFAZ"), target = Text("ePXLat");
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.edit;
        EXPECT_EQ(Text("dFAZ"), forward) << c.edit;  // the same value: nothing recomputed differs
        EXPECT_EQ(Text("ePXLat"), target) << c.edit;
    }
    QTest::mouseClick(W<QPushButton>("btCopyPsn"), Qt::LeftButton);
    const QString report = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(report.contains(QStringLiteral("\r\nAzimuth:     90.000\r\n"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\r\nDistance:    5.00000 NM\r\n"))) << report.toStdString();
}

TEST_F(WindowTest, MapLinkReachesTheDesktopAsBuilt) {
    // Regression: the address went through QUrl, which percent-encoded "<", "|", '"' and a literal
    // %PATH%. A stand-in for the desktop's opener records the argument it is given.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString record = bin.filePath(QStringLiteral("opened.txt"));
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part' && mv '%1.part' '%1'\n")
                     .arg(record)
                     .toLocal8Bit());
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);

    form->googleLink = "https://maps.example/?q=<lat>,<long>&n=<name> x|y\"z&env=%PATH%&pct=%41";
    window->Action(QStringLiteral("acGMShowOrig"))->trigger();
    const bool recorded = WaitFor([&] { return QFile::exists(record); });
    qputenv("PATH", path);
    ASSERT_TRUE(recorded);
    QFile opened(record);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(opened.readAll().toStdString(),
              "https://maps.example/?q=60.33781656,24.95372994&n=<name> x|y\"z&env=%PATH%&pct=%41");
}

// Regression: a link too long for the system to start the opener with only went to standard
// error (Qt's fallback), and the click did nothing the user could see.
TEST_F(WindowTest, MapLinkTheDesktopCannotOpenSaysWhy) {
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString record = bin.filePath(QStringLiteral("opened.txt"));
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(record).toLocal8Bit());
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);

    // One argument of 200 KB: more than the system passes to a program (128 KiB).
    form->googleLink = "https://maps.example/?q=<lat>,<long>&pad=" + std::string(200 * 1024, 'x');
    // Chosen from the Origin's pop-up menu as a user does: the menu closing after the command
    // must not wipe the message from the status bar.
    QMenu* popup = window->Menu(QStringLiteral("puOrigin"));
    QAction* google = window->Action(QStringLiteral("acGMShowOrig"));
    ASSERT_TRUE(popup->actions().contains(google));
    popup->popup(window->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    popup->setActiveAction(google);
    QTest::keyClick(popup, Qt::Key_Return);
    QCoreApplication::processEvents();
    qputenv("PATH", path);
    EXPECT_FALSE(popup->isVisible());
    const QString shown = W<QLabel>("pnHint")->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral(" Map link not opened: "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Argument list too long"))) << shown.toStdString();
    EXPECT_FALSE(QFile::exists(record));
}

// The texts of a menu's items with an access key, and the keys themselves.
std::vector<QChar> AccessKeys(const QList<QAction*>& actions) {
    std::vector<QChar> keys;
    for (const QAction* a : actions) {
        if (a->isSeparator() || !a->isVisible()) continue;
        const QKeySequence mnemonic = QKeySequence::mnemonic(a->text());
        if (!mnemonic.isEmpty()) keys.push_back(QChar(mnemonic[0].key()).toUpper());
    }
    return keys;
}

QString ActionTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    return texts.join(QLatin1Char('|'));
}

// Opens the right-click menu of a widget as a mouse would and returns it.
QMenu* RightClickMenu(QWidget* w) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, w->rect().center(), w->mapToGlobal(w->rect().center()));
    QApplication::sendEvent(w, &event);
    if (!WaitFor([] { return QApplication::activePopupWidget() != nullptr; })) return nullptr;
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        QApplication::processEvents();
    }
}

// Regression: the edit's own menu pasted "59." into the degrees where Ctrl+V filled the group.
TEST_F(WindowTest, AnEditOfAPositionGroupHasOneMenuWithOnePaste) {
    QGuiApplication::clipboard()->setText(QStringLiteral("59.4372, 24.7536"));
    auto* degrees = W<NumericSpinEdit>("OLatD");
    degrees->setFocus();
    QMenu* menu = RightClickMenu(degrees->Editor());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ActionTexts(menu),
              QStringLiteral("&Undo|Cu&t|&Copy|Select All|Origin to &Google Maps|Origin to "
                             "&Bing Maps|Origin to &OpenStreetMap|&Format|&Paste "
                             "Position|Copy Position &As"));
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("&Paste Position")) paste = a;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    CloseMenus();
    EXPECT_EQ(degrees->text(), QStringLiteral("59"));
    EXPECT_EQ(W<NumericSpinEdit>("OLatM")->text(), QStringLiteral("26"));
    EXPECT_EQ(W<NumericSpinEdit>("OLonD")->text(), QStringLiteral("24"));

    // A plain number goes into the edit, over its selection, as Ctrl+V puts it.
    QGuiApplication::clipboard()->setText(QStringLiteral("12"));
    auto* seconds = W<NumericSpinEdit>("DLatS");
    seconds->setFocus();
    seconds->Editor()->selectAll();
    menu = RightClickMenu(seconds->Editor());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(ActionTexts(menu).contains(QStringLiteral("&Dest to Google Maps")));
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("&Paste Position")) a->trigger();
    CloseMenus();
    EXPECT_EQ(seconds->text(), QStringLiteral("12"));
    EXPECT_EQ(W<NumericSpinEdit>("DLatD")->text(), QStringLiteral("60"));
}

// Regression: Copy Position As needed the mouse; the Menu key opened only the edit's own menu.
TEST_F(WindowTest, MenuKeyAndShiftF10OpenTheMenuOfTheFocusedGroup) {
    QApplication::setActiveWindow(window.get());
    struct Case {
        const char* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* lastItem;  // of the menu that opens, nullptr for none
    };
    const Case cases[] = {
        {"OLatS", Qt::Key_Menu, Qt::NoModifier, "Copy Position &As"},
        {"DLonD", Qt::Key_F10, Qt::ShiftModifier, "Copy Position &As"},
        {"btDLon", Qt::Key_Menu, Qt::NoModifier, "Copy Position &As"},
        {"nTrack", Qt::Key_F10, Qt::ShiftModifier, "Copy Position &As"},
        {"btSI", Qt::Key_Menu, Qt::NoModifier, nullptr},  // the Bearing / Distance group has none
    };
    for (const Case& c : cases) {
        QWidget* w = window->Widget(QString::fromLatin1(c.focus));
        w->setFocus();
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        QApplication::processEvents();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (c.lastItem == nullptr) {
            EXPECT_EQ(menu, nullptr) << c.focus;
            continue;
        }
        ASSERT_NE(menu, nullptr) << c.focus;
        EXPECT_EQ(menu->actions().constLast()->text(), QString::fromLatin1(c.lastItem)) << c.focus;
        const bool edit = qobject_cast<NumericSpinEdit*>(w) != nullptr && c.focus[0] != 'n';
        EXPECT_EQ(menu->actions().constFirst()->text() == QStringLiteral("&Undo"), edit) << c.focus;
        CloseMenus();
    }
}

// Regression: the hint of the control under the pointer replaced the reason at once.
TEST_F(WindowTest, ARefusedPastePositionKeepsItsReasonUntilTheNextKeyOrClick) {
    QGuiApplication::clipboard()->setText(QStringLiteral("garbage"));
    window->Action(QStringLiteral("acPasteOrig"))->trigger();
    auto* hint = W<QLabel>("pnHint");
    EXPECT_EQ(hint->text(), QStringLiteral(" no position found in the text"));
    QTest::mouseMove(W<QPushButton>("btSI"));
    QStatusTipEvent passing(QStringLiteral("Distance units (NM, km, m, ft or mi)"));
    QApplication::sendEvent(window.get(), &passing);
    EXPECT_EQ(hint->text(), QStringLiteral(" no position found in the text"));
    QTest::mouseClick(W<QPushButton>("btSI"), Qt::LeftButton);
    EXPECT_EQ(hint->text(), QStringLiteral(" Distance units (NM, km, m, ft or mi)"));
}

// Regression: Alt+P opened Options and only a second press reached the Point between group; in
// the Options menu D opened Deklination, never Direct from Origin; the View sub-menus gave each of
// their three items the same letter.
TEST_F(WindowTest, EveryAccessKeyLeadsToOneTarget) {
    for (bool between : {false, true}) {
        window->Action(QString::fromLatin1(between ? "acNewBetween" : "acNewDirect"))->trigger();
        std::vector<QChar> altKeys = AccessKeys(window->MenuBar()->actions());
        for (const char* g : {"g1", "g2", "g3", "gbDirect"}) {
            const QKeySequence key = QKeySequence::mnemonic(W<QGroupBox>(g)->title());
            ASSERT_FALSE(key.isEmpty()) << g;
            altKeys.push_back(QChar(key[0].key()).toUpper());
        }
        std::sort(altKeys.begin(), altKeys.end());
        EXPECT_EQ(std::adjacent_find(altKeys.begin(), altKeys.end()), altKeys.end())
            << QString(altKeys.data(), static_cast<int>(altKeys.size())).toStdString();
    }
    std::vector<QMenu*> menus;
    for (const char* name : {"mnFile", "mnView", "mnBing", "mnGoogle", "mnOSM", "TBSubmenuItem3", "tbFormat",
                             "tbIGRF", "puOrigin", "puDest", "puCalc", "mnCopyAsOrig"})
        menus.push_back(window->Menu(QString::fromLatin1(name)));
    for (const char* edit : {"OLatD", "DLonS"}) {
        menus.push_back(RightClickMenu(W<NumericSpinEdit>(edit)->Editor()));
        ASSERT_NE(menus.back(), nullptr) << edit;
        for (QMenu* m : menus) {
            ASSERT_NE(m, nullptr);
            std::vector<QChar> keys = AccessKeys(m->actions());
            std::sort(keys.begin(), keys.end());
            EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end())
                << ActionTexts(m).toStdString();
        }
        CloseMenus();
        menus.pop_back();
    }
    EXPECT_EQ(window->Menu(QStringLiteral("TBSubmenuItem3"))->title(), QStringLiteral("Op&tions"));
}

// Every Alt+letter in both modes of the calculated position, from outside the groups and from
// inside the last one: a letter of the menu bar opens its menu, a group's letter moves the focus
// where the core's table of access keys says, and a letter no caption underlines moves nothing
// (Alt+P is the Point between group's only while its caption says so).
TEST_F(WindowTest, EveryAltLetterDoesWhatTheAccessKeyTableSays) {
    for (bool between : {false, true}) {
        window->Action(QString::fromLatin1(between ? "acNewBetween" : "acNewDirect"))->trigger();
        for (const char* from : {"btFormat", "btCopyPsn"}) {
            for (char letter = 'A'; letter <= 'Z'; ++letter) {
                QApplication::setActiveWindow(window.get());
                QWidget* before = window->Widget(QString::fromLatin1(from));
                before->setFocus();
                QTest::keyClick(window.get(), static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')),
                                Qt::AltModifier);
                QWidget* popup = QApplication::activePopupWidget();
                QWidget* focus = QApplication::focusWidget();
                const std::optional<TAccessKey> key = AccessKeyFor(*form, letter);
                const std::string where =
                    std::string(between ? "between" : "direct") + ", from " + from + ", Alt+" + letter;
                if (!key) {
                    EXPECT_EQ(popup, nullptr) << where;
                    EXPECT_EQ(focus, before) << where;
                } else if (key->scope == TAccessScope::MenuBar) {
                    EXPECT_EQ(popup, window->Menu(QString::fromStdString(key->owner))) << where;
                } else {
                    EXPECT_EQ(popup, nullptr) << where;
                    QWidget* target = window->Widget(QString::fromStdString(key->target));
                    ASSERT_NE(target, nullptr) << where;
                    EXPECT_TRUE(focus == target || target->isAncestorOf(focus)) << where;
                }
                CloseMenus();
            }
        }
    }
}

// Regression: after tabbing through the Origin, Alt+O landed on the E button, where digits do
// nothing.
TEST_F(WindowTest, GroupAccessKeysLandOnTheGroupsFirstControl) {
    QApplication::setActiveWindow(window.get());
    struct Case {
        const char* before;  // the control used last in the group
        Qt::Key key;
        const char* lands;
    };
    const Case cases[] = {
        {"btOLon", Qt::Key_O, "OLatD"},
        {"DLonS", Qt::Key_D, "DLatD"},
        {"btCopyRes", Qt::Key_B, "dFAZ"},
        {"btCopyPsn", Qt::Key_I, "nTrack"},
    };
    for (const Case& c : cases) {
        window->Widget(QString::fromLatin1(c.before))->setFocus();
        W<QPushButton>("btFormat")->setFocus();
        QTest::keyClick(window.get(), c.key, Qt::AltModifier);
        QWidget* lands = window->Widget(QString::fromLatin1(c.lands));
        EXPECT_TRUE(lands->hasFocus())
            << c.lands << " instead of " << QApplication::focusWidget()->objectName().toStdString();
    }
    window->Action(QStringLiteral("acNewBetween"))->trigger();
    QTest::keyClick(window.get(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // not the Options menu
    EXPECT_TRUE(W<QGroupBox>("gbDirect")->isAncestorOf(QApplication::focusWidget()));
}

// Regression: the spin boxes, results and buttons were announced by their value alone ("spin
// button 60"): nothing told the Origin's latitude minutes from the Destination's longitude degrees.
TEST_F(WindowTest, EveryControlOfTheFocusChainHasAnAccessibleName) {
    QApplication::setActiveWindow(window.get());
    window->MenuBar()->setFocus(Qt::TabFocusReason);
    QStringList seen;
    for (int i = 0; i < 60; ++i) {
        QWidget* current = QApplication::focusWidget();
        ASSERT_NE(current, nullptr);
        QWidget* control = current;  // a spin box's text field speaks for the spin box
        for (QWidget* w = current; w != nullptr; w = w->parentWidget())
            if (qobject_cast<NumericSpinEdit*>(w) != nullptr) control = w;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(a, nullptr);
        QString name = a->text(QAccessible::Name);
        if (name.startsWith(QStringLiteral("Legal notice, "))) name = QStringLiteral("Legal notice, ...");
        const QString entry = name + QStringLiteral(" | ") + a->text(QAccessible::Description);
        if (!seen.isEmpty() && entry == seen.front()) break;
        seen << entry;
        QTest::keyClick(current, Qt::Key_Tab);
    }
    const QStringList expected = {
        QStringLiteral("Menu bar | "),
        QStringLiteral("Coordinate format, DMS.s | Format for co-ordinates"),
        QStringLiteral("Legal notice, ... | "),
        QStringLiteral("Origin latitude, degrees | Degrees (0 - 89)"),
        QStringLiteral("Origin latitude, minutes | Minutes (0 - 59)"),
        QStringLiteral("Origin latitude, seconds | Seconds (0 - 59.9999)"),
        QStringLiteral("Origin latitude hemisphere, N | Latitude (N or S)"),
        QStringLiteral("Origin longitude, degrees | Degrees (0 - 179)"),
        QStringLiteral("Origin longitude, minutes | Minutes (0 - 59)"),
        QStringLiteral("Origin longitude, seconds | Seconds (0 - 59.9999)"),
        QStringLiteral("Origin longitude hemisphere, E | Longitude (E or W)"),
        QStringLiteral("Destination latitude, degrees | Degrees (0 - 89)"),
        QStringLiteral("Destination latitude, minutes | Minutes (0 - 59)"),
        QStringLiteral("Destination latitude, seconds | Seconds (0 - 59.9999)"),
        QStringLiteral("Destination latitude hemisphere, N | Latitude (N or S)"),
        QStringLiteral("Destination longitude, degrees | Degrees (0 - 179)"),
        QStringLiteral("Destination longitude, minutes | Minutes (0 - 59)"),
        QStringLiteral("Destination longitude, seconds | Seconds (0 - 59.9999)"),
        QStringLiteral("Destination longitude hemisphere, E | Longitude (E or W)"),
        QStringLiteral("Forward azimuth | Azimuth from Origin to Destination"),
        QStringLiteral("Back azimuth | Azimuth from Destination to Origin"),
        QStringLiteral("Distance | Distance between Origin and Destination"),
        QStringLiteral("Distance unit, NM | Distance units (NM, km, m, ft or mi)"),
        QStringLiteral("Copy bearing and distance | Copy calculations to Clipboard"),
        QStringLiteral("Azimuth from Origin | Azimuth in degrees"),
        QStringLiteral("Distance from Origin | Distance (Nautical Mile)"),
        QStringLiteral("Distance from Origin unit, NM | Distance units (NM, km, m, ft or mi)"),
        QStringLiteral("Calculated latitude | Target Latitude"),  // kept although the hint empties
        QStringLiteral("Calculated longitude | Target Longitude"),
        QStringLiteral("Copy calculated position | Copy calculations to Clipboard"),
    };
    EXPECT_EQ(seen.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());

    // A button's name follows its state.
    QTest::mouseClick(W<QPushButton>("btSI"), Qt::LeftButton);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(W<QPushButton>("btSI"))->text(QAccessible::Name),
              QStringLiteral("Distance unit, km"));
}

}  // namespace
}  // namespace zentrovia
