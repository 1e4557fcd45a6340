// What a screen reader meets in the Qt window, in-process: the accessible names, descriptions and
// values, and the events the accessibility bridge receives while the user types. Runs where the
// bridge is on (tests/gui/a11y-session.sh: an X display and an accessibility bus).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "geodesy/NumFormat.h"
#include "magnetic/uIGRF.h"
#include "qt/CalcWindow.h"
#include "qt/NumericSpinEdit.h"
#include "settings/RegFileStore.h"

namespace zentrovia {
namespace {
// Accessibility events as a screen reader's bridge receives them.
struct HeardEvent {
    QAccessible::Event type;
    QObject* object;
    QString text;  // inserted text, the name after a name change, of what took the focus or of
                   // a notification shown
    double value;
};
std::vector<HeardEvent> heard;

void Hear(QAccessibleEvent* event) {
    HeardEvent e{event->type(), event->object(), {}, 0};
    if (event->type() == QAccessible::TextInserted)
        e.text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
    if (event->type() == QAccessible::NameChanged || event->type() == QAccessible::Focus)
        e.text = event->accessibleInterface()->text(QAccessible::Name);
    if (event->type() == QAccessible::ObjectShow &&
        event->accessibleInterface()->role() == QAccessible::Notification)
        e.text = event->accessibleInterface()->text(QAccessible::Name);
    if (event->type() == QAccessible::ValueChanged)
        e.value = static_cast<QAccessibleValueChangeEvent*>(event)->value().toDouble();
    heard.push_back(e);
}

class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        deklModel = 0;
        igrfGeneration = 12;
        magVarDate = 0;
        SetNumberSeparators({".", ","});
        // The bridge switches itself on once it has found the accessibility bus.
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
            << "no accessibility bus: run under tests/gui/a11y-session.sh";
        store = std::make_unique<RegFileSettingsStore>(DefaultSettingsPath());
        form = std::make_unique<TfoCalc>(desktop, *store, versions);
        window = std::make_unique<CalcWindow>(*form, desktop);
        window->Start();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        heard.clear();
        QAccessible::installUpdateHandler(Hear);
    }
    void TearDown() override {
        QAccessible::installUpdateHandler(nullptr);
        window->close();
        window.reset();
        form.reset();
    }

    template <typename T>
    T* W(const char* name) {
        T* w = qobject_cast<T*>(window->Widget(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QAccessibleInterface* A(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }
    // What a screen reader reads of a spin edit: value, minimum and maximum.
    static QString ValueAndBounds(QWidget* w) {
        QAccessibleValueInterface* v = A(w)->valueInterface();
        if (v == nullptr) return QStringLiteral("no value interface");
        return QStringLiteral("%1 in %2..%3")
            .arg(v->currentValue().toDouble())
            .arg(v->minimumValue().toDouble())
            .arg(v->maximumValue().toDouble());
    }

    QTemporaryDir config;
    QtDesktop desktop;
    BuiltInVersionSource versions;
    std::unique_ptr<RegFileSettingsStore> store;
    std::unique_ptr<TfoCalc> form;
    std::unique_ptr<CalcWindow> window;
};

// Regression: every spin edit read as 0 within 0..0, whatever it showed.
TEST_F(AccessibilityTest, SpinEditsShowTheirValueAndBounds) {
    struct Case {
        const char* edit;
        const char* expected;
    };
    const Case cases[] = {
        {"OLatD", "60 in 0..89"},      {"OLonS", "13.4278 in 0..59.9999"},    {"DLonD", "25 in 0..179"},
        {"nTrack", "0 in 0..359.999"}, {"nDistDirect", "0 in -1e+09..1e+09"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueAndBounds(W<NumericSpinEdit>(c.edit)).toStdString(), c.expected) << c.edit;
}

// Regression: a refused "5" after "9" in the latitude degrees was announced as "inserted 5" with
// no deletion, and the refusal in the status bar was never announced.
TEST_F(AccessibilityTest, TypingIsHeardAsItIsTakenAndARefusalAsAMessage) {
    auto* degrees = W<NumericSpinEdit>("OLatD");
    QWidget* status = window->Widget(QStringLiteral("pnHint"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(A(status)->role(), QAccessible::StatusBar);
    degrees->setFocus();
    QTest::keyClick(degrees, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(degrees, Qt::Key_9);
    EXPECT_EQ(ValueAndBounds(degrees), QStringLiteral("9 in 0..89"));  // followed while typing
    const auto valueChanges = std::count_if(heard.begin(), heard.end(), [degrees](const HeardEvent& e) {
        return e.type == QAccessible::ValueChanged && e.object == degrees && e.value == 9;
    });
    EXPECT_EQ(valueChanges, 1);

    heard.clear();
    QTest::keyClick(degrees, Qt::Key_5);
    EXPECT_EQ(degrees->text(), QStringLiteral("9"));
    auto said = [&] {
        QStringList said;
        for (const HeardEvent& e : heard) {
            if (e.type == QAccessible::TextInserted) said << QStringLiteral("inserted ") + e.text;
            if (e.type == QAccessible::TextRemoved || e.type == QAccessible::TextUpdated)
                said << QStringLiteral("text changed");
            if (e.type == QAccessible::ValueChanged) said << QStringLiteral("value changed");
            if (e.type == QAccessible::NameChanged && e.object == status)
                said << QStringLiteral("status: ") + e.text;
            if (e.type == QAccessible::ObjectShow && !e.text.isEmpty())
                said << QStringLiteral("notification: ") + e.text;
        }
        heard.clear();
        return said.join(QLatin1Char('\n')).toStdString();
    };
    // A screen reader reads a notification that shows wherever the focus is: the reason is
    // heard each time the key is refused, though it repeats the edit's own hint.
    const char* const refusal = "status: Degrees (0 - 89)\nnotification: Degrees (0 - 89)";
    EXPECT_EQ(said(), refusal);
    QTest::keyClick(degrees, Qt::Key_5);
    EXPECT_EQ(said(), refusal);

    // Typing into the whole-degrees edit a value that fits: the insertion is heard.
    heard.clear();
    QTest::keyClick(degrees, Qt::Key_Backspace);
    QTest::keyClick(degrees, Qt::Key_7);
    const bool inserted = std::any_of(heard.begin(), heard.end(), [](const HeardEvent& e) {
        return e.type == QAccessible::TextInserted && e.text == QLatin1String("7");
    });
    EXPECT_TRUE(inserted);
    EXPECT_EQ(ValueAndBounds(degrees), QStringLiteral("7 in 0..89"));

    // A pasted number the edit refuses is not heard as inserted either.
    QGuiApplication::clipboard()->setText(QStringLiteral("95"));
    QTest::keyClick(degrees, Qt::Key_A, Qt::ControlModifier);
    heard.clear();
    QTest::keyClick(degrees, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(degrees->text(), QStringLiteral("7"));
    const bool pasteHeard = std::any_of(
        heard.begin(), heard.end(), [](const HeardEvent& e) { return e.type == QAccessible::TextInserted; });
    EXPECT_FALSE(pasteHeard);
    QGuiApplication::clipboard()->setText(QStringLiteral("12"));
    QTest::keyClick(degrees, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ValueAndBounds(degrees), QStringLiteral("12 in 0..89"));
}

// A command's outcome in the status bar is shown to a screen reader as a notification, which
// it reads out wherever the focus is.
TEST_F(AccessibilityTest, ACommandsMessageIsShownAsANotification) {
    auto* copy = W<QPushButton>("btCopyRes");
    copy->setFocus(Qt::TabFocusReason);
    for (int press = 0; press < 2; ++press) {  // the same message again is news again
        heard.clear();
        QTest::keyClick(copy, Qt::Key_Space);
        QStringList shown;
        for (const HeardEvent& e : heard)
            if (e.type == QAccessible::ObjectShow && !e.text.isEmpty()) shown << e.text;
        EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(), "Report copied") << press;
    }
}

// Regression: Tab to the menu bar gave a screen reader no focus event (a silent stop), and the
// menu bar and the format button were children of the legal notice's label.
TEST_F(AccessibilityTest, TheMenuBarIsATabStopThatSaysWhereItIs) {
    EXPECT_EQ(A(window->Widget(QStringLiteral("pnTop")))->childCount(), 0);
    QWidget* last = window->Widget(QStringLiteral("btCopyPsn"));
    last->setFocus(Qt::TabFocusReason);
    heard.clear();
    QTest::keyClick(last, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window->MenuBar());
    QTest::keyClick(window->MenuBar(), Qt::Key_Right);
    QTest::keyClick(window->MenuBar(), Qt::Key_Left);
    QStringList focused;
    for (const HeardEvent& e : heard)
        if (e.type == QAccessible::Focus) focused << e.text;
    EXPECT_EQ(focused.join(QLatin1Char('|')).toStdString(), "File|View|File");
}

// The read-only text of the Magnetic field and About boxes is named after its box.
TEST_F(AccessibilityTest, TheTextOfALongTextBoxIsNamed) {
    struct Case {
        const char* action;
        const char* name;
    };
    for (const Case c : {Case{"acField", "Magnetic field"}, Case{"acAbout", "About Zentrovia"}}) {
        QString name;
        QTimer reader;
        reader.setInterval(10);
        QObject::connect(&reader, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (box == nullptr || box->objectName() != QStringLiteral("longText")) return;
            reader.stop();
            name =
                A(box->findChild<QPlainTextEdit*>(QStringLiteral("longTextView")))->text(QAccessible::Name);
            box->close();
        });
        reader.start();
        window->Action(QString::fromLatin1(c.action))->trigger();
        EXPECT_EQ(name.toStdString(), c.name) << c.action;
    }
}

// With MAG on the results are named magnetic; the status panels and variations carry their
// descriptions.
TEST_F(AccessibilityTest, MagneticNamesAndTheDescriptionsOfTheShownValues) {
    window->Action(QStringLiteral("acUseWMM"))->trigger();
    QTest::mouseClick(W<QPushButton>("btGEORes"), Qt::LeftButton);
    QStringList read;
    for (const char* name : {"dFAZ", "dBAZ", "pnModel", "pnDate", "lbMVOrig", "lbMVDest"}) {
        QAccessibleInterface* a = A(window->Widget(QString::fromLatin1(name)));
        read << a->text(QAccessible::Name) + QStringLiteral(" | ") + a->text(QAccessible::Description);
    }
    // Today's date picks the model and the variations: only their form is fixed here.
    const QString all = read.join(QLatin1Char('\n'));
    const QRegularExpression expected(
        QStringLiteral("^Forward bearing, magnetic \\| Mag bearing from Origin to Destination\n"
                       "Back bearing, magnetic \\| Mag bearing from Destination to Origin\n"
                       "WMM20[0-9][0-9] \\| Magnetic Model\n"
                       "20[0-9][0-9]\\.[0-9] \\| Mag var date\n"
                       "[0-9.]+\u00B0 [EW] \\| Magnetic variation at the Origin\n"
                       "[0-9.]+\u00B0 [EW] \\| Magnetic variation at the Destination$"));
    EXPECT_TRUE(expected.match(all).hasMatch()) << all.toStdString();

    QTest::mouseClick(W<QPushButton>("btGEORes"), Qt::LeftButton);
    EXPECT_EQ(A(W<QLineEdit>("dFAZ"))->text(QAccessible::Name), QStringLiteral("Forward azimuth"));
}

}  // namespace
}  // namespace zentrovia
