// Control models: the numeric spin edit's reading, bounds, decimals and change events; radio items.
#include <gtest/gtest.h>

#include "ScopedLocale.h"
#include "geodesy/NumFormat.h"
#include "window/Controls.h"

namespace zentrovia {
namespace {

class SpinEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetNumberSeparators({".", ","});
        edit.SetDecimals(4);
        edit.SetMinValue(0);
        edit.SetMaxValue(59.9999);
        edit.OnChange = [this](TControlModel*) { ++changes; };
    }
    void TearDown() override { SetNumberSeparators({".", ","}); }
    TSpinEditModel edit{"OLatS"};
    int changes = 0;
};

TEST_F(SpinEditTest, ReadsTheNumberShownOrTyped) {
    struct Case {
        const char* typed;
        double value;
    };
    const Case cases[] = {
        {"12.5", 12.5},
        {"12.7", 12.7},
        {"", 0},
        {"abc", 0},
        {"1e3", 0},
        {" 7 ", 7},
        {"+5", 5},
        {"--5", 0},
        {"5-", 0},
        {".5", 0.5},
        // Typed beyond the bounds: read within them, as the edit shows it once left (a latitude
        // of 180 made the inverse solution return NaN).
        {"-3", 0},
        {"75", 59.9999},
        {"99999999999", 59.9999},
        // Digits of other scripts were shown but read as 0.
        {"\u0664\u0665", 45},           // Arabic-Indic
        {"\u06F1\u06F2.\u06F5", 12.5},  // Extended Arabic-Indic (Persian)
        {"\u0967\u0966", 10},           // Devanagari
        {"\uFF13\uFF10", 30},           // full width
        {"\u0664\u00B2", 0},            // a superscript is no decimal digit
        {"\xD9", 0},                    // broken UTF-8
    };
    // Whatever the text holds (typing refuses most of these; the reading must not rely on it).
    for (const Case& c : cases) {
        edit.SetText(c.typed);
        EXPECT_EQ(edit.Value(), c.value) << "'" << c.typed << "'";
    }
    TSpinEditModel distance{"nDistDirect"};
    distance.SetMinValue(-999999999);
    distance.SetMaxValue(999999999);
    distance.UserType("");
    EXPECT_EQ(distance.Value(), -999999999);  // an emptied edit reads as its lower bound
}

TEST_F(SpinEditTest, ProgramSetValuesAreBoundedAndRoundedAsShown) {
    struct Case {
        double set;
        const char* shown;
        double read;
    };
    const Case cases[] = {
        {16.1396, "16.1396", 16.1396},
        {16.13966, "16.1397", 16.1397},
        {59.99996, "59.9999", 59.9999},
        {75, "59.9999", 59.9999},
        {-1, "0.0000", 0},
        {-0.00001, "0.0000", 0},
    };
    for (const Case& c : cases) {
        edit.SetValue(c.set);
        EXPECT_EQ(edit.Text(), c.shown) << c.set;
        EXPECT_EQ(edit.Value(), c.read) << c.set;
    }
}

TEST_F(SpinEditTest, ChangeEventOnlyWhenTheShownTextChanges) {
    edit.SetValue(10);
    EXPECT_EQ(changes, 1);
    edit.SetValue(10.00001);  // shows the same "10.0000"
    EXPECT_EQ(changes, 1);
    edit.UserType("10.0000");
    EXPECT_EQ(changes, 1);
    edit.UserType("10.5");
    EXPECT_EQ(changes, 2);
    edit.UserType("10.00001");  // a fifth decimal is refused: no change
    EXPECT_EQ(changes, 2);
    edit.UserType("10");
    EXPECT_EQ(changes, 3);
    edit.SetDecimals(2);  // re-shown as "10.00"
    EXPECT_EQ(edit.Text(), "10.00");
    EXPECT_EQ(changes, 4);
    edit.SetDecimals(3);
    EXPECT_EQ(edit.Text(), "10.000");
}

TEST_F(SpinEditTest, LeavingTheEditReshowsTheTypedValueWithItsDecimals) {
    struct Case {
        int decimals;
        const char* typed;
        const char* shown;
        bool changed;  // whether the value read changes, so that the edit's OnChange runs
    };
    const Case cases[] = {
        {4, "75", "59.9999", true},  // beyond the bound: the nearer bound
        {4, "-2", "0.0000", true},
        {4, "12.3", "12.3000", false},  // the same value with the edit's decimals
        {4, " 7 ", "7.0000", false},
        {4, "12.34567", "12.3457", true},  // more decimals than shown: rounded as shown
        {0, "12.7", "13", true},
        {4, "", "", false},  // nothing to re-show: stays empty, read as the lower bound
        {4, "abc", "abc", false},
    };
    // The text as it stands, also one that typing would have refused.
    for (const Case& c : cases) {
        edit.SetDecimals(c.decimals);
        edit.SetText(c.typed);
        const double before = edit.Value();
        const int changesBefore = changes;
        edit.LoseFocus();
        EXPECT_EQ(edit.Text(), c.shown) << "'" << c.typed << "'";
        EXPECT_EQ(changes - changesBefore, c.changed ? 1 : 0) << "'" << c.typed << "'";
        if (!c.changed) {
            EXPECT_EQ(edit.Value(), before) << "'" << c.typed << "'";
        }
    }
    edit.SetDecimals(4);
    edit.UserType("12.3");
    edit.LoseFocus();
    edit.StepBy(1);
    EXPECT_EQ(edit.Text(), "13.3000");
}

TEST_F(SpinEditTest, CommaLocale) {
    SetNumberSeparators({",", "."});
    edit.SetValue(16.1396);
    EXPECT_EQ(edit.Text(), "16,1396");
    EXPECT_EQ(edit.Value(), 16.1396);
    edit.UserType("3,25");
    EXPECT_EQ(edit.Value(), 3.25);
    edit.UserType("3.25");  // pasted from elsewhere
    EXPECT_EQ(edit.Value(), 3.25);

    // U+066B ARABIC DECIMAL SEPARATOR with Arabic-Indic digits, as ar_EG types them.
    SetNumberSeparators({"\u066B", "\u066C"});
    edit.UserType("\u0663\u066B\u0662\u0665");
    EXPECT_EQ(edit.Value(), 3.25);
}

// QApplication sets the process's C locale from the environment; under a comma locale strtod
// rejected "20.5" and "20,5" alike, so every typed number read as 0.
TEST_F(SpinEditTest, ReadingDoesNotDependOnTheProcessLocale) {
    for (const char* name : kTestLocales) {
        ScopedLocale locale(name);
        SetNumberSeparators({",", "."});
        for (const char* typed : {"20,5", "20.5"}) {
            edit.UserType(typed);
            EXPECT_EQ(edit.Value(), 20.5) << name << " '" << typed << "'";
        }
        edit.SetValue(16.1396);
        EXPECT_EQ(edit.Text(), "16,1396") << name;
    }
}

// Bounds and decimals come from the program, but none of them may make the model misbehave.
TEST(SpinEditModel, ReversedBoundsAndOddDecimals) {
    TSpinEditModel edit{"e"};
    edit.SetMinValue(10);
    edit.SetMaxValue(-10);  // the wrong way round: std::clamp was undefined here
    edit.UserType("5");
    EXPECT_EQ(edit.Value(), 10);
    edit.SetDecimals(-3);  // a negative count asked for a string of 2^64 zeros
    edit.SetValue(1.5);
    EXPECT_EQ(edit.Text(), "10");
}

TEST(ControlModel, RadioItemsAndObserver) {
    TControlModel a{"a", TControlKind::MenuItem}, b{"b", TControlKind::MenuItem},
        other{"c", TControlKind::Action};
    std::vector<TControlModel*> all{&a, &b, &other};
    for (TControlModel* c : all) c->Siblings = &all;
    a.GroupIndex = b.GroupIndex = 3;
    a.AutoCheck = b.AutoCheck = true;
    other.SetChecked(true);
    int executed = 0;
    b.OnExecute = [&](TControlModel* s) {
        EXPECT_EQ(s, &b);
        ++executed;
    };
    std::vector<std::pair<std::string, TProp>> seen;
    a.Observer = [&](TControlModel& c, TProp p) { seen.emplace_back(c.Name(), p); };

    a.Execute();
    b.Execute();
    EXPECT_FALSE(a.Checked());
    EXPECT_TRUE(b.Checked());
    EXPECT_TRUE(other.Checked());  // another group is left alone
    EXPECT_EQ(executed, 1);
    ASSERT_EQ(seen.size(), 2u);  // ticked, then unticked
    EXPECT_EQ(seen[1].second, TProp::Checked);

    b.SetEnabled(false);
    b.Execute();
    EXPECT_EQ(executed, 1);  // a disabled command does nothing
}

}  // namespace
}  // namespace zentrovia
