// The Qt window's colours follow the desktop's palette while it runs: the design's navy, maroon
// and green on a light palette, the same hues lifted (text) or darkened (fills) on a dark one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "magnetic/uIGRF.h"
#include "qt/CalcWindow.h"
#include "settings/RegFileStore.h"

namespace zentrovia {
namespace {

// KDE's Breeze Dark: window 49,54,59 with text 239,240,241.
QPalette BreezeDark() {
    QPalette p(QColor(239, 240, 241), QColor(49, 54, 59));
    p.setColor(QPalette::Window, QColor(49, 54, 59));
    p.setColor(QPalette::WindowText, QColor(239, 240, 241));
    p.setColor(QPalette::Button, QColor(49, 54, 59));
    p.setColor(QPalette::ButtonText, QColor(239, 240, 241));
    p.setColor(QPalette::Base, QColor(35, 38, 41));
    p.setColor(QPalette::Text, QColor(239, 240, 241));
    return p;
}

// A palette of two colours only, as a high-contrast scheme sets it: text on face everywhere.
QPalette TwoColours(const QColor& face, const QColor& text) {
    QPalette p(text, face);  // Qt derives the shades (light, dark) from the button colour: the face
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        p.setColor(role, face);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, text);
    return p;
}

class WindowThemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        deklModel = 0;
        magVarDate = 0;
        light = QApplication::palette();
        store = std::make_unique<RegFileSettingsStore>(DefaultSettingsPath());
        form = std::make_unique<TfoCalc>(desktop, *store, versions);
        window = std::make_unique<CalcWindow>(*form, desktop);
        window->Start();
        window->show();
    }
    void TearDown() override {
        QApplication::setPalette(light);
        window->close();
        window.reset();
        form.reset();
    }
    QString TextColor(const char* name, QPalette::ColorRole role = QPalette::WindowText) {
        QWidget* w = window->Widget(QString::fromLatin1(name));
        return w == nullptr ? QStringLiteral("missing") : w->palette().color(role).name().toUpper();
    }
    QString Fill(const char* name) { return TextColor(name, QPalette::Window); }

    QTemporaryDir config;
    QtDesktop desktop;
    BuiltInVersionSource versions;
    std::unique_ptr<RegFileSettingsStore> store;
    std::unique_ptr<TfoCalc> form;
    std::unique_ptr<CalcWindow> window;
    QPalette light;
};

TEST_F(WindowThemeTest, ColoursFollowThePaletteWhileRunning) {
    QTest::mouseClick(qobject_cast<QPushButton*>(window->Widget(QStringLiteral("btGEORes"))), Qt::LeftButton);
    // With a model off the GEO button is disabled: the green comes from the presenter directly.
    form->g3.SetColor(kMagneticGreen);
    const struct {
        const char *name, *onLight, *onDark;
    } labels[] = {
        {"lbLat", "#000080", "#9F9FCF"},    // navy on the dark face
        {"pnModel", "#800000", "#CA9696"},  // maroon on the dark face
        {"Label5", "#000080", "#EBEBF5"},   // navy on the darkened green
    };
    for (const auto& l : labels) EXPECT_EQ(TextColor(l.name), QLatin1String(l.onLight)) << l.name;
    EXPECT_EQ(Fill("g3"), QLatin1String("#C0DCC0"));

    QApplication::setPalette(BreezeDark());
    QApplication::processEvents();  // the change reaches the widgets as posted events
    for (const auto& l : labels) EXPECT_EQ(TextColor(l.name), QLatin1String(l.onDark)) << l.name;
    EXPECT_EQ(Fill("g3"), QLatin1String("#5C6A5C"));  // the text reads on it at 5:1
    EXPECT_EQ(Fill("g1"), QLatin1String("#31363B"));

    QApplication::setPalette(light);
    QApplication::processEvents();
    for (const auto& l : labels) EXPECT_EQ(TextColor(l.name), QLatin1String(l.onLight)) << l.name;
    EXPECT_EQ(Fill("g3"), QLatin1String("#C0DCC0"));
}

// Regression: white text on black, the user's 21:1, turned the design's navy into a 4.5:1 purple,
// and group frames, edit borders and status panels, drawn in shades of black, vanished.
TEST_F(WindowThemeTest, HighContrastKeepsThePalettesTextAndVisibleFrames) {
    form->g3.SetColor(kMagneticGreen);
    const struct {
        QColor face, text;
    } palettes[] = {{Qt::black, Qt::white}, {Qt::white, Qt::black}, {Qt::black, Qt::yellow}};
    for (const auto& p : palettes) {
        QApplication::setPalette(TwoColours(p.face, p.text));
        QApplication::processEvents();
        const QString text = p.text.name().toUpper(), face = p.face.name().toUpper();
        for (const char* name : {"lbLat", "pnModel", "Label5", "pnTop"})
            EXPECT_EQ(TextColor(name), text) << name << " on " << face.toStdString();
        for (const char* name : {"btOLat", "btSI"})
            EXPECT_EQ(TextColor(name, QPalette::ButtonText), text) << name << " on " << face.toStdString();
        EXPECT_EQ(Fill("g3"), face);
        // The frames' left edges, half-way down, as drawn.
        for (const char* name : {"g1", "g3", "OLatD", "nTrack", "pnDate", "pnHint"}) {
            QWidget* w = window->Widget(QString::fromLatin1(name));
            const QImage drawn = w->grab().toImage();
            EXPECT_EQ(drawn.pixelColor(0, drawn.height() / 2).name().toUpper(), text)
                << name << " on " << face.toStdString();
        }
    }
}

// Regression: a window started on a high-contrast palette (as a session gives it) drew the Direct
// group's edits without a border: only a palette change recoloured them.
TEST_F(WindowThemeTest, StartedInHighContrastEveryEditHasItsBorder) {
    QApplication::setPalette(TwoColours(Qt::black, Qt::white));
    window->close();
    window = std::make_unique<CalcWindow>(*form, desktop);
    window->Start();
    window->show();
    QApplication::processEvents();
    for (const char* name : {"OLatD", "nTrack", "nDistDirect"}) {
        const QImage drawn = window->Widget(QString::fromLatin1(name))->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(0, drawn.height() / 2).name().toUpper(), "#FFFFFF") << name;
    }
}

// Regression: a high-contrast scheme that fades disabled text into its black face (as KDE's effects
// do) left the greyed GEO buttons without a caption and the disabled menu items blank.
TEST_F(WindowThemeTest, DisabledTextReadsInHighContrast) {
    QPalette faded = TwoColours(Qt::black, Qt::white);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        faded.setColor(QPalette::Disabled, role, QColor(0x10, 0x10, 0x10));
    QApplication::setPalette(faded);
    QApplication::processEvents();
    QWidget* geo = window->Widget(QStringLiteral("btGEORes"));
    ASSERT_FALSE(geo->isEnabled());  // no declination model at first start
    EXPECT_EQ(geo->palette().color(QPalette::Disabled, QPalette::ButtonText).name().toUpper(), "#797979");
    const QList<QMenu*> menus = window->findChildren<QMenu*>();
    ASSERT_FALSE(menus.isEmpty());
    for (QMenu* menu : menus)
        EXPECT_EQ(menu->palette().color(QPalette::Disabled, QPalette::WindowText).name().toUpper(), "#797979")
            << menu->title().toStdString();
    // Back on a light palette the style's own greyed text returns.
    QApplication::setPalette(TwoColours(QColor(0xF0, 0xF0, 0xF0), Qt::black));
    QApplication::processEvents();
    EXPECT_EQ(geo->palette().color(QPalette::Disabled, QPalette::ButtonText).name().toUpper(), "#000000");
}

TEST_F(WindowThemeTest, ButtonCaptionsStayNavyOnALightPalette) {
    for (const char* name : {"btOLat", "btSI", "btCopyRes", "btCopyPsn"})
        EXPECT_EQ(TextColor(name, QPalette::ButtonText), QLatin1String("#000080")) << name;
}

}  // namespace
}  // namespace zentrovia
