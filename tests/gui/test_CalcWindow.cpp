// The Qt window with real widgets on the offscreen platform: keys, clicks, menus, hints, clipboard.
// Settings live in a temporary XDG_CONFIG_HOME; a watchdog closes any unexpected modal dialog.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "geodesy/DMSConv.h"
#include "geodesy/NumFormat.h"
#include "magnetic/uIGRF.h"
#include "window/RegFileStore.h"
#include "window/qt/CalcWindow.h"
#include "window/qt/NumericSpinEdit.h"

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

    static std::string Azimuth(double lat1, double lon1, double lat2, double lon2, bool back,
                               double* s12 = nullptr) {
        static const GeographicLib::Geodesic g(kWgs84SemiMajorM, kWgs84Flattening);
        double s = 0, azi1 = 0, azi2 = 0;
        g.Inverse(lat1, lon1, lat2, lon2, s, azi1, azi2);
        if (s12 != nullptr) *s12 = s;
        return FormatFloat("000.000", back ? azi2 + 180 : azi1);
    }

    QTemporaryDir config;
    QtDesktop desktop;
    BuiltInVersionSource versions;
    std::unique_ptr<RegFileSettingsStore> store;
    std::unique_ptr<TfoCalc> form;
    std::unique_ptr<CalcWindow> window;
    QTimer watchdog;
    int unexpectedDialogs = 0;
};

const double kDestLat = DMSToDeg(60, 51, 47.8344), kDestLon = DMSToDeg(25, 7, 37.5467);

TEST_F(WindowTest, TypingIntoSecondsRecomputesTheResults) {
    auto* seconds = W<NumericSpinEdit>("OLatS");
    seconds->setFocus();
    QTest::keyClick(seconds, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(seconds, "20.5");
    EXPECT_EQ(seconds->text(), QStringLiteral("20.5"));
    const double lat = DMSToDeg(60, 20, 20.5), lon = DMSToDeg(24, 57, 13.4278);
    double s12 = 0;
    EXPECT_EQ(Text("dFAZ").toStdString(), Azimuth(lat, lon, kDestLat, kDestLon, false, &s12));
    EXPECT_EQ(Text("dBAZ").toStdString(), Azimuth(lat, lon, kDestLat, kDestLon, true));
    EXPECT_EQ(Text("eDIST").toStdString(), FormatFloat("#,##0.000", s12 / 1852));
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
    QTRY_VERIFY(file->isVisible());
    QAction* exit = window->Action(QStringLiteral("acExit"));
    QTest::mouseMove(file, file->actionGeometry(exit).center());
    QTRY_COMPARE(W<QLabel>("pnHint")->text(), QStringLiteral(" Exit the Zentrovia application"));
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
    QTRY_VERIFY(popup->isVisible());
    QMenu* format = window->Menu(QStringLiteral("tbFormat"));
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(format->menuAction()).center());
    QTRY_VERIFY(format->isVisible());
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

TEST_F(WindowTest, FixedSizeWindowWithoutMaximise) {
    window->resize(800, 600);
    EXPECT_EQ(window->size(), QSize(400, 246));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zentrovia - Ver 2.14.0.22"));
    EXPECT_TRUE(window->MenuBar()->hasFocus());
}

}  // namespace
}  // namespace zentrovia

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
