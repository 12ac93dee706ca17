// The relubrication calculator: its rules and value tables, its screen in both modes, and the
// hand-over of a calculation to the registration screen.
//
// Expected numbers are worked out by hand from the rules (single-precision quantities and factors,
// double-precision steps, Int(x * 100 + 0.51) / 100), never by calling the code under test.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

#include "calculator/CalcRecord.h"
#include "calculator/CalcRules.h"
#include "calculator/fmCalculation.h"
#include "platform/System.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/Texts.h"
#include "registration/fmRegistration.h"
#include "shared/Controls.h"
#include "shell/Screens.h"
#include "support/Fixture.h"

using Platform::Answer;
using Platform::Buttons;
using Platform::DefaultButton;
using Platform::Icon;
using Platform::Script::answer;

// =============================================================================================
// A stand-in for the registration screen: the controls the calculator writes, under their names,
// and option handlers that keep or reset the entry as the switch flags say. Registered as the
// factory of the registration screen; swap it for the real screen by dropping the setFactory call.

class Fake_Registration : public WorkingScreen {
public:
    // Builds the controls under fixed object names, because the calculator's hand-over and the
    // tests' accessors reach them by name. The tests look at the texts, the lists and the option
    // states afterwards, so a control renamed here must be renamed in the accessors' callers too.
    Fake_Registration() : WorkingScreen(ScreenCode::Registration, "fmRegistration") {
        auto* layout = new QVBoxLayout(this);
        for (const char* name : {"txInterval", "txVolume", "txG_Day", "txG_Week", "txG_Month", "txSet_Period_Ref",
                                 "txAdjust_Date"}) {
            auto* box = new QLineEdit(this);
            box->setObjectName(name);
            layout->addWidget(box);
        }
        // The placeholder takes index 0 in both lists, so the list index equals the month number:
        // index 11 is the entry "11". The tests read " --- " as a setting that was left alone.
        for (const char* name : {"cobInitial_Setting", "cobActive_Setting"}) {
            auto* list = new QComboBox(this);
            list->setObjectName(name);
            list->addItem(" --- ");
            for (int m = 1; m <= 12; ++m) list->addItem(QString::number(m));
            layout->addWidget(list);
        }
        // Makes one radio button and wires its click to two globals passed by reference. The click
        // handler keeps those references after this function has returned, which works because
        // they name globals and not locals. Pass globals here, not temporaries.
        auto option = [this, layout](const char* name, QButtonGroup* group, int& type, int value, bool& skip) {
            auto* o = new QRadioButton(name, this);
            o->setObjectName(name);
            group->addButton(o);
            layout->addWidget(o);
            // As on the registration screen, the click handling runs for a user's click and for a
            // selection from code.
            QObject::connect(o, &QRadioButton::clicked, this, [this, &type, value, &skip] {
                // The type is stored before the skip flag is looked at, so a click made during the
                // hand-over still changes the equipment or lubricator type. Just the reset of the
                // entry is held back.
                type = value;
                // A skip flag covers one click: the handler consumes it and clears it. A flag left
                // set would swallow the next real choice by the user, which is why the tests check
                // after a hand-over that the flags are false.
                if (skip)
                    skip = false;
                else
                    ++entryResets;  // the new-entry mode
            });
        };
        // Two button groups keep size and kind independent. Radio buttons under one parent exclude
        // each other by default, so without the groups choosing op250 would untick
        // opElectric_Motor.
        auto* sizes = new QButtonGroup(this);
        auto* kinds = new QButtonGroup(this);
        // The value passed here is the number stored in lubricator_type and equ_type: 0 for op150
        // and opGeneral_Bearing, 1 for op250 and opElectric_Motor.
        option("op150", sizes, gLubricator_Type, 0, gSkip_150_Click);
        option("op250", sizes, gLubricator_Type, 1, gSkip_250_Click);
        option("opGeneral_Bearing", kinds, gEquipment_Type, 0, gSkip_Bearing_Click);
        option("opElectric_Motor", kinds, gEquipment_Type, 1, gSkip_Motor_Click);
    }

    // The accessors use the found control directly, so the name must be one given in the
    // constructor and must belong to the asked control type: texts for line edits, listText for
    // the two lists, selected and choose for the options.
    QString text(const char* name) const { return findChild<QLineEdit*>(name)->text(); }
    QString listText(const char* name) const { return findChild<QComboBox*>(name)->currentText(); }
    bool selected(const char* name) const { return findChild<QRadioButton*>(name)->isChecked(); }
    // Goes through click() because setChecked() would not emit clicked, and the handler that sets
    // the type and counts the reset would not run.
    void choose(const char* name) { findChild<QRadioButton*>(name)->click(); }

    // Counts the option clicks that arrived without a skip flag, each standing for an entry thrown
    // away. After a hand-over the tests expect 0 here: the calculator may switch the type and size
    // but must keep what the user typed.
    int entryResets = 0;

protected:
    // Loading puts both types at -1, meaning nothing chosen yet, and marks the calculator as
    // entered from registration for a new serial number. Opening the screen again from scratch
    // would therefore lose a type chosen earlier.
    void Form_Load() override {
        Close_Other_Child_Forms(quint8(ScreenCode::Registration));
        gCalc_From_Registration = gCalc_New_Serial = true;
        gEquipment_Type = gLubricator_Type = -1;
    }
};

namespace {

QString T(int n);

// The program started with a site record and one registered lubricator (so the first screen is
// the home page), the stand-in registration screen in place.
struct Calc_Fixture {
    Fixture fx;
    // The database rows go in before start, since they decide which screen comes up first. The
    // factory is replaced before a test opens the registration screen, and the record of shown
    // dialogs is emptied last so that each test counts from zero.
    Calc_Fixture() {
        fx.addSiteRecord();
        fx.addLubricator("EXIST1", 1);
        fx.start();
        Screens::setFactory(ScreenCode::Registration, [] { return new Fake_Registration; });
        Platform::Script::clearShown();
    }
    // The cast relies on the factory set in the constructor. A test that works with the real
    // registration screen must use the plain Fixture and must not call this.
    Fake_Registration* registration() const {
        return static_cast<Fake_Registration*>(Screens::instance(ScreenCode::Registration));
    }
    // The registration screen open, the user's type and size chosen there, then Go.
    fmCalculation* openFromRegistration(const QString& serial, bool newSerial, int equType, int lubType) {
        // The registration screen has to come up before the globals are set: its load sets
        // gCalc_New_Serial to true and both types to -1, which would overwrite values assigned
        // earlier. The two choose calls then set the types through the click handlers, as a user
        // would.
        auto* reg = static_cast<Fake_Registration*>(Screens::bringToFront(ScreenCode::Registration));
        reg->choose(equType == 0 ? "opGeneral_Bearing" : "opElectric_Motor");
        reg->choose(lubType == 1 ? "op250" : "op150");
        // The two choices above were made with no skip flag set and counted as resets. Zeroing the
        // count here means that a later value other than 0 comes from the calculator's hand-over.
        reg->entryResets = 0;
        gCalc_Serial_No = serial;
        // Overrides the true set by the screen's load. False stands for a lubricator that is
        // already registered, whose stored calculation the calculator then shows.
        gCalc_New_Serial = newSerial;
        return Screens::bringToFrontAs<fmCalculation>(ScreenCode::Calculation);
    }
    // With no registration screen opened first and an empty serial number, the calculator comes up
    // in its look-up mode. menuModeLookUp checks that gCalc_From_Registration is false after this
    // call.
    fmCalculation* openFromMenu() {
        gCalc_Serial_No.clear();
        return Screens::bringToFrontAs<fmCalculation>(ScreenCode::Calculation);
    }
    // Returns the calculator's own lines from the process log, in the order written. Lines of
    // other screens are dropped, so the tests may compare the exact count. If the log cannot be
    // opened the list is empty and the count comparison fails.
    QStringList traceLines() const {
        QFile f(fx.path("Process_Log.txt"));
        QStringList out;
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QString& line : QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts))
            if (line.startsWith("fmCalculation/")) out << line;
        return out;
    }
};

template <typename W>
W* child(QWidget* screen, const QString& name) {
    // Finds a control by its object name, where members of a control array carry their index in
    // the name, as in "txVolume(1)". A wrong name or type ends the whole run with qFatal and names
    // the control, instead of failing later on a null pointer.
    W* w = screen->findChild<W*>(name);
    if (!w) qFatal("no control %s", qPrintable(name));
    return w;
}
QLineEdit* box(QWidget* s, const QString& name) { return child<QLineEdit>(s, name); }
QCheckBox* check(QWidget* s, const QString& name) { return child<QCheckBox>(s, name); }
QRadioButton* option(QWidget* s, const QString& name) { return child<QRadioButton>(s, name); }
QComboBox* list(QWidget* s, const QString& name) { return child<QComboBox>(s, name); }

// Typing into a box and leaving it for the next control, as a user does.
void typeInto(QLineEdit* b, const QString& keys) { QTest::keyClicks(b, keys); }
// Sends the focus-out event straight to the box, so the recalculation on leaving does not depend
// on the test window being active. sendEvent delivers before it returns, and the callers read the
// results on the next line.
void leave(QLineEdit* b) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(b, &out);
}

// Tab 0 worked example: D 100, B 25 from the side (12.5 g), deep groove ball bearing 2700-3600
// rpm (1000 h), lubricator 1M away: 700 h, 0.43 g/day, 3 g/week, 12.86 g/month, 11 months at 150 ml.
void enterWorkedExample(fmCalculation* c) {
    // Each box is emptied before typing because keys are added to the text it already holds.
    // Leaving a box is what passes its value on to the calculation, so typing alone would not be
    // enough.
    box(c, "txOutside_Diameter")->clear();
    typeInto(box(c, "txOutside_Diameter"), "100");
    leave(box(c, "txOutside_Diameter"));
    box(c, "txTotal_Bearing_Width")->clear();
    typeInto(box(c, "txTotal_Bearing_Width"), "25");
    leave(box(c, "txTotal_Bearing_Width"));
    // The check boxes are clicked, and a click toggles. Call this once per screen with these boxes
    // unticked: a second call would take the position and the 1M condition away again. The
    // lubricator size is not chosen here, so menu-mode tests must add it themselves.
    check(c, "ckCondition1(0)")->click();
    option(c, "opType_of_Bearing(0)")->click();
    // Index 4 is the range 2700-3600, as index 0 is the placeholder. It stands for 1000 h, which
    // the 1M condition ticked next brings down to 700 h: 1000 / 1.4285715.
    list(c, "cobRotation_Speeds(0)")->setCurrentIndex(4);
    check(c, "ckLubricator1(1)")->click();
}

// Returns interval, g/day, g/week, g/month and months as shown, in the same order as the expected
// lists. The interval box is named differently on the two tabs, while the other boxes share a name
// and differ in the tab index.
QStringList results(fmCalculation* c, int tab) {
    const QString interval = tab == 0 ? "txInterval(0)" : "txInterval1(0)";
    return {box(c, interval)->text(), box(c, QString("txG_Day(%1)").arg(tab))->text(),
            box(c, QString("txG_Week(%1)").arg(tab))->text(), box(c, QString("txG_Month(%1)").arg(tab))->text(),
            box(c, QString("txM(%1)").arg(tab))->text()};
}

QString T(int n) { return Get_Res_Text(n); }

// A failing QCOMPARE returns from this helper and not from the calling test. The test is marked as
// failed but carries on with its next statement.
void expectDialog(const Platform::DialogRecord& d, const QString& text, Buttons buttons, Icon icon,
                  const QString& title, DefaultButton def = DefaultButton::First) {
    QCOMPARE(d.text, text);
    QCOMPARE(d.buttons, buttons);
    QCOMPARE(d.icon, icon);
    QCOMPARE(d.title, title);
    QCOMPARE(d.def, def);
}

}  // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. The screen tests build their own
// fixture, so they share no database or screens by design.
class TestCalculator : public QObject {
    Q_OBJECT
private slots:
    void calculationIsSavedWithTheLubricator();
    // rules
    void roundUp2_data();
    void roundUp2();
    void feedRate_data();
    void feedRate();
    void bearingVolume_data();
    void bearingVolume();
    void speedRanges_data();
    void speedRanges();
    void motorTables_data();
    void motorTables();
    void conditionFactors();
    void storedCodes();
    void commaSeparatorLocale();
    void workedExampleUnderAnySeparator_data();
    void workedExampleUnderAnySeparator();
    void calculationRows();
    // screen
    void newGeneralBearingHandsResultsBack();
    void newMotorHandsResultsBack();
    void calculationOnOtherTabSwitchesRegistration();
    void registeredLubricatorShownAgain();
    void registeredMotorShownAgainAndActiveSettingQuestion();
    void menuModeLookUp();
    void enterRefusesIncompleteResult_data();
    void enterRefusesIncompleteResult();
    void cancelChangesNothing();
    void kvTmpIsReplacedInOneTransaction();
    void keyFilters_data();
    void keyFilters();
    void pastedBadInputStoresNumbers();
    void motorSizeWithoutRpmRange();
    void conditionsAreExclusivePerGroup();
    void conditionChosenOnOtherTabStaysTicked();
    void resetAndTabChange();
    void captionsByLanguage_data();
    void captionsByLanguage();
};

// =============================================================================================
// Rules

void TestCalculator::roundUp2_data() {
    QTest::addColumn<float>("x");
    QTest::addColumn<QString>("shown");
    // 0.125 * 100 + 0.51 is 13.01, cut to 13 and shown as 0.13.
    QTest::newRow("0.125 up") << 0.125f << "0.13";
    QTest::newRow("12.857143 up") << 12.857143f << "12.86";
    QTest::newRow("0.2 stays") << 0.2f << "0.2";
    // 0.4 + 0.51 is 0.91, which cuts to 0. A small positive quantity can therefore show as "0".
    QTest::newRow("0.004 down") << 0.004f << "0";
    // As a single 1.2349 is 1.2348999977: 123.48999977 + 0.51 stays below 124.
    QTest::newRow("1.2349 single") << 1.2349f << "1.23";
    // 200.49 + 0.51 reaches 201 in decimals; 2.0049 as a single (2.0048999786) stays below.
    QTest::newRow("2.0049 single") << 2.0049f << "2";
    QTest::newRow("0.51 fraction up") << 2.0051f << "2.01";
    // 200.48 + 0.51 is 200.99, just short of 201, so the value falls back to 2. Together with the
    // row above it pins the added constant between two neighbouring inputs.
    QTest::newRow("0.48 fraction down") << 2.0048f << "2";
    // Hundredths fractions from 0.49 to below 0.50 round up (adding 0.5 would not).
    QTest::newRow("0.495 fraction up") << 2.00495f << "2.01";   // 200.4950047
    QTest::newRow("0.49497 fraction up") << 12.34495f << "12.35";  // 1234.494972
    // 12.495 + 0.51 is 13.005, so it shows 0.13. With 0.5 added it would stop at 12.995 and show
    // 0.12.
    QTest::newRow("0.495 below one") << 0.12495f << "0.13";
}

void TestCalculator::roundUp2() {
    QFETCH(float, x);
    QFETCH(QString, shown);
    // Compares the displayed text, not the number, so the expected values depend on a decimal
    // point in the default locale. Tests that change the default locale must put the C locale
    // back.
    QCOMPARE(Calc_Text(Round_Up_2(x)), shown);
}

void TestCalculator::feedRate_data() {
    QTest::addColumn<bool>("ml250");
    QTest::addColumn<float>("volume");
    QTest::addColumn<int>("hours");
    QTest::addColumn<QList<int>>("boxes");  // ticked box of each condition group, -1 none
    QTest::addColumn<int>("stage");
    QTest::addColumn<QStringList>("shown");  // interval, g/day, g/week, g/month, months

    // One entry per condition group, holding the index of the ticked box. -1 means no box, which
    // gives a factor of 1 and leaves the interval as it is.
    const QList<int> none{-1, -1, -1, -1, -1, -1};
    const auto only = [](int group, int box) {
        QList<int> b{-1, -1, -1, -1, -1, -1};
        b[group] = box;
        return b;
    };
    using R = Feed_Rate_Result;
    // 1000 / 1.4285715 = 699.99998, lifted to 700 by the 0.01; g/week from the unrounded 0.42857143.
    QTest::newRow("worked example 150") << false << 12.5f << 1000 << only(0, 1) << int(R::Complete)
                                        << QStringList{"700", "0.43", "3", "12.86", "11"};
    // The larger lubricator changes the months and not the rates. At 0.43 g/day the 150 ml size
    // reaches 11 months, since its 12-month rate 150 / 360 is about 0.41 and too low. The 250 ml
    // size would last longer than a year and stops at 12.
    QTest::newRow("worked example 250") << true << 12.5f << 1000 << only(0, 1) << int(R::Complete)
                                        << QStringList{"700", "0.43", "3", "12.86", "12"};
    // The factors multiply: 1000 / 1.4285715 / 1.4285715 is 490 h. Then 12.5 g * 24 / 490 is
    // 0.6122 g/day, and week and month are taken from that unrounded value: 4.2857 shows 4.29,
    // where 7 * 0.61 would give 4.27.
    QTest::newRow("two 0.7 factors") << false << 12.5f << 1000 << QList<int>{1, -1, 1, -1, -1, -1}
                                     << int(R::Complete) << QStringList{"490", "0.61", "4.29", "18.37", "8"};
    QTest::newRow("vibration 0.6") << false << 12.5f << 1000 << only(4, 1) << int(R::Complete)
                                   << QStringList{"600", "0.5", "3.5", "15", "10"};
    // 1000 h * 0.3 is 300 h and 12.5 * 24 / 300 is exactly 1 g/day. For 150 ml that is the 5-month
    // rate, 150 / 5 / 30, and a rate equal to the limit still earns that month.
    QTest::newRow("vertical shaft 0.3") << false << 12.5f << 1000 << only(5, 2) << int(R::Complete)
                                        << QStringList{"300", "1", "7", "30", "5"};
    // An interval of 20 h gives 12.5 * 24 / 20 = 15 g/day, more than the 5 g/day at which 150 ml
    // lasts one month. The calculation is still complete; months 0 tells that no setting fits.
    QTest::newRow("temperature and contamination") << false << 12.5f << 1000 << QList<int>{-1, 3, 3, -1, -1, -1}
                                                   << int(R::Complete)
                                                   << QStringList{"20", "15", "105", "450", "0"};
    // Below 0.001 g/day floors to 0.01 before week and month; 0.0024 shows 0 (not floored).
    QTest::newRow("floored g/day") << false << 0.1f << 3000 << none << int(R::Complete)
                                   << QStringList{"3000", "0.01", "0.07", "0.3", "12"};
    // 0.1 * 24 / 1000 is 0.0024 g/day. Rounded it shows 0, yet the week (0.0168) and month (0.072)
    // come from the unrounded rate and show 0.02 and 0.07.
    QTest::newRow("g/day between 0.001 and 0.0049") << false << 0.1f << 1000 << none << int(R::Complete)
                                                    << QStringList{"1000", "0", "0.02", "0.07", "12"};
    // 4.575 is 4.5749998 as a single: 0.0548999980 g/day gives 5.9999998 + ... -> 0.05 (0.06 in
    // double precision).
    QTest::newRow("single precision g/day") << false << 4.575f << 2000 << none << int(R::Complete)
                                            << QStringList{"2000", "0.05", "0.38", "1.65", "12"};
    // g/day 0.05496 and g/week 0.41496 (as singles) have hundredths fractions just below 0.50.
    QTest::newRow("g/day fraction 0.496") << false << 2.29f << 1000 << none << int(R::Complete)
                                          << QStringList{"1000", "0.06", "0.38", "1.65", "12"};
    // 2.47 * 24 / 1000 is 0.05928 g/day, times 7 is 0.41496. 41.496 + 0.51 reaches 42, so the week
    // shows 0.42.
    QTest::newRow("g/week fraction 0.496") << false << 2.47f << 1000 << none << int(R::Complete)
                                           << QStringList{"1000", "0.06", "0.42", "1.78", "12"};
    // 34.58 * 24 / 1000 is 0.82992, shown as 0.83. The 6-month rate of 150 ml is 150 / 180 =
    // 0.8333, cut to 0.83, so the two meet and the answer is 6.
    QTest::newRow("equal to 6-month rate") << false << 34.58f << 1000 << none << int(R::Complete)
                                           << QStringList{"1000", "0.83", "5.81", "24.9", "6"};
    QTest::newRow("equal to 1-month rate 150") << false << 125.0f << 600 << none << int(R::Complete)
                                               << QStringList{"600", "5", "35", "150", "1"};
    // 130 * 24 / 600 is 5.2 g/day. The row above sits exactly on the 5 g/day limit and gets 1
    // month; this one lies over it and gets 0.
    QTest::newRow("above 1-month rate 150") << false << 130.0f << 600 << none << int(R::Complete)
                                            << QStringList{"600", "5.2", "36.4", "156", "0"};
    // 208.25 * 24 / 600 is 8.33, the same as 250 / 30 cut to two decimals. One hundredth more
    // would leave no month.
    QTest::newRow("equal to 1-month rate 250") << true << 208.25f << 600 << none << int(R::Complete)
                                               << QStringList{"600", "8.33", "58.31", "249.9", "1"};
    // 4.17 exceeds the cut 2-month rate 4.16.
    QTest::newRow("cut 250 rate") << true << 173.75f << 1000 << none << int(R::Complete)
                                  << QStringList{"1000", "4.17", "29.19", "125.1", "1"};
    // 360 * 24 / 3000 is 2.88 g/day. That is above the 3-month rate 250 / 90 = 2.77 and below the
    // 2-month rate 4.16, hence 2. newMotorHandsResultsBack reaches the same numbers through the
    // screen.
    QTest::newRow("motor 63xx 25/28 250") << true << 360.0f << 3000 << none << int(R::Complete)
                                          << QStringList{"3000", "2.88", "20.16", "86.4", "2"};
    // The combined factors bring 300 h below one hour, which is cut to 0. The stage then stops at
    // Zero_Interval: the interval shows "0" and the rates stay empty, as a rate would need a
    // division by the interval.
    QTest::newRow("corrected interval 0") << false << 10.0f << 300 << QList<int>{-1, 3, 3, 3, -1, -1}
                                          << int(R::Zero_Interval) << QStringList{"0", "", "", "", "0"};
    QTest::newRow("every group at its highest") << false << 300.0f << 3000 << QList<int>{3, 3, 3, 3, 2, 2}
                                                << int(R::Zero_Interval) << QStringList{"0", "", "", "", "0"};
    // Without a quantity, or without hours in the next row, there is nothing to start from. The
    // interval text is empty here, unlike the "0" of an interval that was computed and came out
    // too small.
    QTest::newRow("no quantity") << false << 0.0f << 1000 << none << int(R::No_Base)
                                 << QStringList{"", "", "", "", "0"};
    QTest::newRow("no interval") << false << 12.5f << 0 << none << int(R::No_Base)
                                 << QStringList{"", "", "", "", "0"};
}

void TestCalculator::feedRate() {
    QFETCH(bool, ml250);
    QFETCH(float, volume);
    QFETCH(int, hours);
    QFETCH(QList<int>, boxes);
    QFETCH(int, stage);
    QFETCH(QStringList, shown);
    Condition_Factors factors;
    // Turns box indexes into factors one group at a time. The dereference needs an index the group
    // has: the vibration and shaft groups end at 2, which is why the row with every group at its
    // highest uses 2 for the last two.
    for (int g = 0; g < kCondition_Groups; ++g) factors[size_t(g)] = *Condition_Factor(g, boxes[g]);
    // The two size flags are passed separately, as the screen has two options that may both be
    // off. The last check of this test passes false for both and expects the calculation to stop
    // for want of a capacity.
    const Feed_Rate_Result r = Calc_Feed_Rate(!ml250, ml250, volume, qint16(hours), factors);
    QCOMPARE(int(r.stage), stage);
    QCOMPARE((QStringList{r.interval, r.gDayText, r.gWeekText, r.gMonthText, QString::number(r.months)}), shown);
    // The dial picture is picked by the months text, so "11" gives Dial-11. Months 0 is also a
    // complete result and has its own picture name.
    if (r.stage == Feed_Rate_Result::Complete) QCOMPARE(Dial_Picture(shown[4]), "Logo\\Dial\\Dial-" + shown[4] + ".gif");

    // Without a capacity nothing is computed.
    QCOMPARE(int(Calc_Feed_Rate(false, false, volume, qint16(hours), factors).stage), int(Feed_Rate_Result::No_Capacity));
}

void TestCalculator::bearingVolume_data() {
    QTest::addColumn<QString>("d");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("side");
    QTest::addColumn<bool>("groove");
    QTest::addColumn<QString>("shown");
    // From the side the quantity is D * B * 0.005, so 100 * 25 gives 12.5 g. Through the groove,
    // in the next row, the factor is 0.002 and the same bearing takes 5 g.
    QTest::newRow("from the side") << "100" << "25" << true << false << "12.5";
    QTest::newRow("through the groove") << "100" << "25" << false << true << "5";
    QTest::newRow("35 x 11 groove") << "35" << "11" << false << true << "0.77";
    QTest::newRow("62 x 16 side") << "62" << "16" << true << false << "4.96";
    QTest::newRow("100 x 20 side") << "100" << "20" << true << false << "10";
    // The largest values that four digits allow. 9999 * 9999 * 0.005 is 499900.005, and the single
    // holds 499900; the text must come out in plain digits.
    QTest::newRow("largest dimensions") << "9999" << "9999" << true << false << "499900";
    QTest::newRow("B empty") << "120" << "" << true << false << "0";
    QTest::newRow("B blanks") << "120" << "  " << true << false << "0";
    // With neither position chosen there is no factor to apply, so the quantity is 0 even though
    // both dimensions are given.
    QTest::newRow("no position") << "100" << "25" << false << false << "0";
    QTest::newRow("one dimension 0") << "0" << "25" << true << false << "0";
    // "1e2" would read as 100 if it were parsed as a decimal number. A dimension must consist of
    // digits, so such pasted text counts as 0, and so does the minus sign in the next row.
    QTest::newRow("pasted letters") << "1e2" << "25" << true << false << "0";
    QTest::newRow("pasted minus") << "-100" << "25" << true << false << "0";
}

void TestCalculator::bearingVolume() {
    QFETCH(QString, d);
    QFETCH(QString, b);
    QFETCH(bool, side);
    QFETCH(bool, groove);
    QFETCH(QString, shown);
    QCOMPARE(Calc_Text(Calc_Bearing_Volume(d, b, side, groove)), shown);
}

void TestCalculator::speedRanges_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("speeds");
    QTest::addColumn<QStringList>("hours");
    // Speeds and hours are parallel lists: the chosen index in one gives the interval in the
    // other. Both start with the placeholder at index 0, so real ranges begin at 1, and an entry
    // added to one list must be added to the other.
    QTest::newRow("deep groove ball") << 0
        << QStringList{" --- ", "under 1000", "1200-1800", "1900-2600", "2700-3600", "over 3600"}
        << QStringList{" --- ", "3000", "2000", "1500", "1000", "500"};
    QTest::newRow("self-aligning ball") << 1
        << QStringList{" --- ", "under 1000", "1200-1800", "1900-2600", "2700-3000", "over 3000"}
        << QStringList{" --- ", "2000", "1500", "1000", "500", "300"};
    QTest::newRow("cylindrical roller") << 2
        << QStringList{" --- ", "under 1000", "1200-1800", "1900-2600", "2700-3000", "over 3000"}
        << QStringList{" --- ", "2000", "1200", "900", "500", "300"};
    // The taper and spherical roller types have three ranges where the first three types have
    // five, so an index valid for one type need not exist for another.
    QTest::newRow("taper roller") << 3 << QStringList{" --- ", "under 900", "1000-1500", "over 1500"}
                                  << QStringList{" --- ", "1000", "500", "300"};
    QTest::newRow("spherical roller") << 4 << QStringList{" --- ", "under 900", "1000-1500", "over 1500"}
                                      << QStringList{" --- ", "1000", "500", "300"};
}

void TestCalculator::speedRanges() {
    QFETCH(int, type);
    QFETCH(QStringList, speeds);
    QFETCH(QStringList, hours);
    QCOMPARE(Bearing_Types()[size_t(type)].speeds, speeds);
    QCOMPARE(Bearing_Types()[size_t(type)].hours, hours);
    // The captions are consecutive text numbers in the order of the types, 192 for type 0 to 196
    // for type 4. Reordering the types would shift the captions against their tables.
    QCOMPARE(Bearing_Types()[size_t(type)].captionText, 192 + type);
}

void TestCalculator::motorTables_data() {
    QTest::addColumn<int>("series");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("ranges");  // rpm = hours, first to last
    // Series and size are indexes into one row of check boxes: the rows here use 0 to 7 for the
    // series and 8 to 22 for the sizes. The group is worked out from the family and the size
    // together.
    QTest::newRow("62xx 10/12") << 0 << 8 << 40 << 0
        << QStringList{"under 1800=3000", "1900-2900=2000", "3000-3600=1000", "over 3600=500"};
    // The quantity goes by the series, the ranges by the family: 73xx takes 50 g where 62xx takes
    // 40 g for the same size, while both share the same rpm ranges.
    QTest::newRow("73xx 10/12 medium") << 5 << 8 << 50 << 0
        << QStringList{"under 1800=3000", "1900-2900=2000", "3000-3600=1000", "over 3600=500"};
    QTest::newRow("63xx 25/28") << 4 << 14 << 360 << 4
        << QStringList{"under 900=3000", "1000-1200=2000", "1300-1800=1000", "1900-2300=500", "over 2400=300"};
    QTest::newRow("62xx 19/20 ball") << 0 << 12 << 100 << 2
        << QStringList{"under 1200=3000", "1300-1800=2000", "1900-2900=1000", "3000-3600=500", "over 3600=300"};
    // The same size index 12 lies in group 3 here and in group 2 for the ball bearing row above. A
    // group number therefore means nothing without its family.
    QTest::newRow("NU2xx 19/20 cylindrical") << 2 << 12 << 100 << 3
        << QStringList{"under 900=3000", "1000-1200=2000", "1300-1800=1000", "1900-2900=500", "over 3000=300"};
    QTest::newRow("72xx 37/38 last ball group") << 1 << 19 << 350 << 6
        << QStringList{"under 720=3000", "750-900=2000", "1000-1200=1000", "1300-1400=500", "over 1500=300"};
    // The size has a quantity but no rpm ranges. The screen answers such a choice with a message
    // and takes the size back; see motorSizeWithoutRpmRange.
    QTest::newRow("62xx 39/40 no ranges") << 0 << 20 << 400 << 7 << QStringList{};
    QTest::newRow("63xx 45/48 no ranges") << 4 << 22 << 1000 << 7 << QStringList{};
    QTest::newRow("NU3xx 45/48") << 6 << 22 << 1000 << 8
        << QStringList{"under 720=1000", "750-900=500", "over 900=300"};
    QTest::newRow("222xx 21/24 spherical") << 3 << 13 << 120 << 3
        << QStringList{"under 900=1000", "1000-1200=500", "1300-1800=300"};
    QTest::newRow("223xx 45/48") << 7 << 22 << 1000 << 6 << QStringList{"under 720=300"};
    QTest::newRow("223xx 31/32") << 7 << 16 << 500 << 4
        << QStringList{"under 720=1000", "750-900=500", "1000-1200=300"};
    QTest::newRow("NU2xx 29/30") << 2 << 15 << 180 << 4
        << QStringList{"under 900=3000", "1000-1200=1500", "1300-1800=720", "over 1800=300"};
    QTest::newRow("222xx 15/16") << 3 << 10 << 60 << 1
        << QStringList{"under 1200=2500", "1300-1800=1800", "1900-2900=1300", "over 3000=800"};
}

void TestCalculator::motorTables() {
    QFETCH(int, series);
    QFETCH(int, size);
    QFETCH(int, volume);
    QFETCH(int, group);
    QFETCH(QStringList, ranges);
    const auto& captions = Motor_Box_Captions();
    // The quantity is looked up by the caption texts of the two boxes and not by their indexes, so
    // the captions are keys of the table as well as labels.
    QCOMPARE(Motor_Volume(captions[size_t(series)], captions[size_t(size)]), volume);
    const int family = Motor_Family(series);
    // Family first, then group, then the table row: the lookup has to run in this order, because
    // the group boundaries differ between families.
    QCOMPARE(Motor_Size_Group(family, size), group);
    QStringList got;
    for (const RPM_Pair& p : Motor_RPM_Table()[size_t(family)][size_t(group)])
        if (!p.first.isEmpty()) got << p.first + "=" + p.second;
    QCOMPARE(got, ranges);
}

void TestCalculator::conditionFactors() {
    // The reciprocals are held as singles; 1 / 0.7 is 1.4285714626.
    QCOMPARE(*Condition_Factor(Group_Lubricator, 1), 1.4285715f);
    QCOMPARE(*Condition_Factor(Group_Lubricator, 3), 3.3333333f);
    QCOMPARE(*Condition_Factor(Group_Vibration, 1), 1.6666666f);
    QCOMPARE(*Condition_Factor(Group_Moisture, 3), 10.0f);
    QCOMPARE(*Condition_Factor(Group_Contamination, 2), 2.5f);
    QCOMPARE(*Condition_Factor(Group_Shaft, 1), 2.0f);
    // No ticked box gives the neutral factor 1, so dividing by all six factors works without
    // asking which groups are in use.
    QCOMPARE(*Condition_Factor(Group_Temperature, -1), 1.0f);
    // An index past the last box gives no value at all, instead of 1. Callers must check before
    // they dereference unless they know the index is in range. These two groups have three boxes,
    // so 2 is their highest.
    QVERIFY(!Condition_Factor(Group_Vibration, 3));
    QVERIFY(!Condition_Factor(Group_Shaft, 3));
    QCOMPARE(Condition_Box_Count(Group_Vibration), 3);
    QCOMPARE(Condition_Caption_Text(Group_Contamination, 3), 272);
    QCOMPARE(Condition_Caption_Text(Group_Shaft, 2), 211);
}

void TestCalculator::storedCodes() {
    QCOMPARE(Get_Vibration_Moisture_Code(-1, -1), 99);
    // The tens digit holds the first argument and the units digit the second, with 9 for no box.
    // Judging by the row test, where moisture 2 and vibration 0 are stored as 20, the first
    // argument is the moisture.
    QCOMPARE(Get_Vibration_Moisture_Code(2, 0), 20);
    QCOMPARE(Get_Vibration_Moisture_Code(-1, 1), 91);
    QCOMPARE(Get_Vibration_Moisture_Code(3, 2), 32);
    // The vibration box is the units digit, so 91 means no moisture box and vibration box 1. A
    // units digit of 9 reads back as -1, and so does a stored -1.
    QCOMPARE(Vibration_Box_Of_Code(91), 1);
    QCOMPARE(Vibration_Box_Of_Code(99), -1);
    QCOMPARE(Vibration_Box_Of_Code(20), 0);
    QCOMPARE(Vibration_Box_Of_Code(-1), -1);
    QCOMPARE(Shaft_Flags_Text({false, true, false}), QString("F,T,F"));
    // Reading is more lenient than writing: a small t counts as set, and flags missing at the end
    // count as not set. An empty text gives three unset boxes.
    QCOMPARE(Shaft_Boxes_Of_Flags("t,F,T"), (std::array<bool, 3>{true, false, true}));
    QCOMPARE(Shaft_Boxes_Of_Flags("T"), (std::array<bool, 3>{true, false, false}));
    QCOMPARE(Shaft_Boxes_Of_Flags(""), (std::array<bool, 3>{false, false, false}));
    QCOMPARE(Motor_Boxes_Of_Type("0,8"), std::make_pair(0, 8));
    QCOMPARE(Motor_Boxes_Of_Type("-1,-1"), std::make_pair(-1, -1));
    QCOMPARE(Motor_Boxes_Of_Type("3"), std::make_pair(3, -1));
    QCOMPARE(Motor_Boxes_Of_Type("x,9"), std::make_pair(-1, 9));
    // Each half must lie in its own range. 8 is not a series and 3 is not a size, so both are
    // dropped. In the row above one unreadable half does not cost the other.
    QCOMPARE(Motor_Boxes_Of_Type("8,3"), std::make_pair(-1, -1));
    QCOMPARE(Leading_Zero(".25"), QString("0.25"));
    QCOMPARE(Leading_Zero(""), QString(""));
}

void TestCalculator::commaSeparatorLocale() {
    // Shown with the system's separator, read back whatever it is.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Feed_Rate_Result r = Calc_Feed_Rate(true, false, 12.5f, 1000, {*Condition_Factor(0, 1), 1, 1, 1, 1, 1});
    const QStringList shown{r.gDayText, r.gWeekText, r.gMonthText, QString::number(r.months)};
    // Str_Dot writes a point whatever the locale, unlike the rate texts gathered above, which
    // follow it.
    const QString dot = Str_Dot(4.96f);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(shown, (QStringList{"0,43", "3", "12,86", "11"}));
    QCOMPARE(dot, QString("4.96"));
    QCOMPARE(Box_Decimal("12,86"), 12.86);
    // Box_Number stops at the first character that is no digit or point, so "2,5" reads as 2,
    // while Box_Decimal takes the comma as a decimal separator. The two must not be swapped: one
    // box is stored through both.
    QCOMPARE(Box_Number("2,5"), 2.0);
    // A box that holds no finite decimal reads as no number.
    for (const char* text : {"nan", "inf", "-inf", "1e999", "-1e999"}) {
        QCOMPARE(Box_Decimal(text), 0.0);
        QCOMPARE(Box_Number(text), 0.0);
    }
}

void TestCalculator::workedExampleUnderAnySeparator_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("shown");
    const QStringList dot{"700", "0.43", "3", "12.86", "11"};
    // These locales may bring their own digits and separators. The screen is expected to keep to
    // plain digits and a point here, while German changes just the separator.
    QTest::newRow("Arabic") << "ar_EG" << dot;
    QTest::newRow("Persian") << "fa_IR" << dot;
    QTest::newRow("English") << "en_US" << dot;
    QTest::newRow("German") << "de_DE" << QStringList{"700", "0,43", "3", "12,86", "11"};
}

void TestCalculator::workedExampleUnderAnySeparator() {
    QFETCH(QString, locale);
    QFETCH(QStringList, shown);
    QLocale::setDefault(QLocale(locale));
    // The guard puts the locale back even when a QCOMPARE returns early. It is declared before the
    // fixture, so the fixture is taken down first, still under the locale it ran with.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    Calc_Fixture cf;
    fmCalculation* c = cf.openFromRegistration("NEW1", true, 0, 0);
    QVERIFY(c);
    enterWorkedExample(c);
    // The quantity shown is read back as the same number for the feed rates and the months.
    QCOMPARE(results(c, 0), shown);
    QCOMPARE(Val_Dot(box(c, "txVolume(0)")->text()), 12.5f);
    // Text and number must convert back without loss, since the screen reads its own display as
    // input for the next step. A text that rounded would shift the feed rates.
    for (float v : {12.5f, 0.43f, 700.0f, 1e-5f})
        QCOMPARE(Val_Dot(Calc_Text(v)), v);
    QCOMPARE(Str_Dot(4.96f), QString("4.96"));
}

void TestCalculator::calculationRows() {
    General_Bearing_Entry g;
    // The blanks and the comma in this entry are deliberate, as they show which columns tidy the
    // input and which keep it.
    g.serialNo = " SN7 ";
    g.equipmentType = 0;
    g.lubricatorType = 1;
    g.designation = "6205,2RS ";
    g.outsideDiameter = "62";
    g.totalWidth = "16";
    g.volume = "4,96";
    g.interval = "31";
    g.ownVolume = "";
    // Trailing words are allowed: the leading number is taken, so "1500 hrs" is stored as 1500
    // and, further down, "1500 rpm" likewise.
    g.ownInterval = "1500 hrs";
    g.bearingType = 2;
    g.speedIndex = 2;
    g.moisture = 2;
    g.vibration = 0;
    g.shaftFlags = "F,F,F";
    g.gDay = "3,84";
    g.gWeek = "26.88";
    g.gMonth = "115.2";
    g.months = "2";
    g.rotation = "1500 rpm";
    const Calculation_Row gr = General_Bearing_Row(g);
    QCOMPARE(gr.size(), 29);
    QHash<QString, QVariant> v;
    // Indexes the row by column name, so the checks do not depend on the column order. The size
    // was compared before this, as a column listed twice would disappear in the hash.
    for (const auto& [c, x] : gr) v[c] = x;
    QCOMPARE(v["serial_no"].toString(), QString("SN7"));
    // The designation goes into two columns. The B_ column keeps it as typed, trailing blank
    // included; the P_ column is trimmed and has its comma turned into a point.
    QCOMPARE(v["B_designation"].toString(), QString("6205,2RS "));
    QCOMPARE(v["P_designation"].toString(), QString("6205.2RS"));
    // An empty own quantity is stored as the number 0 and not as null.
    QCOMPARE(v["B_replenishing1"].toDouble(), 0.0);
    QCOMPARE(v["P_greasing"].toDouble(), 0.0);
    QCOMPARE(v["B_interval1"].toDouble(), 1500.0);
    // Moisture 2 and vibration 0 share this column as 20, by the coding checked in storedCodes.
    QCOMPARE(v["B_vibrtaion"].toInt(), 20);
    QCOMPARE(v["g_day"].toDouble(), 3.84);
    QCOMPARE(v["P_rotation"].toDouble(), 1500.0);
    QCOMPARE(v["current_replenishing"].toDouble(), 4.96);  // the single's text, not 4.96000003...
    QCOMPARE(v["current_interval"].toLongLong(), 31);

    // The fields not set here keep the defaults of a new entry. The vibration code 99 at the end
    // comes from those defaults: no box in either group.
    Electric_Motor_Entry m;
    m.series = 0;
    m.size = 8;
    m.ownVolume = "12.5";
    m.designation = " 6305,ZZ ";
    const Calculation_Row mr = Electric_Motor_Row(m);
    QCOMPARE(mr.size(), 25);
    v.clear();
    for (const auto& [c, x] : mr) v[c] = x;
    QCOMPARE(v["M_type"].toString(), QString("0,8"));
    // The user's own quantity 12.5 goes to P_greasing, and M_replenishing1 stays 0. Code that
    // reads the own quantity of a motor back must therefore take P_greasing.
    QCOMPARE(v["M_replenishing1"].toInt(), 0);
    QCOMPARE(v["P_greasing"].toDouble(), 12.5);
    // For a motor the designation is trimmed but keeps its comma, unlike the bearing's
    // P_designation above.
    QCOMPARE(v["P_designation"].toString(), QString("6305,ZZ"));
    QCOMPARE(v["M_vibrtaion"].toInt(), 99);
}

// =============================================================================================
// Screen: registration mode and the hand-over

void TestCalculator::newGeneralBearingHandsResultsBack() {
    Calc_Fixture cf;
    fmCalculation* c = cf.openFromRegistration("NEW1", true, 0, 0);
    QVERIFY(c);
    QCOMPARE(c->SSTab1->currentIndex(), 0);
    QVERIFY(c->SSTab1->isTabEnabled(0));
    // The equipment type chosen in registration decides the tab, and the other tab is locked. The
    // size is ticked but locked as well, until Reset frees both.
    QVERIFY(!c->SSTab1->isTabEnabled(1));
    QVERIFY(c->op150[0]->isChecked());
    QVERIFY(!c->op150[0]->isEnabled() && !c->op250[0]->isEnabled());
    QVERIFY(c->buEnter[0]->isEnabled() && c->buReset[0]->isEnabled());
    QVERIFY(!c->buBack[0]->isEnabled() && !c->txSerial_No->isEnabled() && !c->buEnter_for_Serial->isEnabled());
    QCOMPARE(c->txSerial_No->text(), QString("NEW1"));

    enterWorkedExample(c);
    typeInto(box(c, "Txt_designation"), "6205,2RS ");
    QCOMPARE(results(c, 0), (QStringList{"700", "0.43", "3", "12.86", "11"}));
    QCOMPARE(box(c, "txVolume(0)")->text(), QString("12.5"));
    // A screen reader tells what the dial picture shows.
    QCOMPARE(c->Image2->accessibleDescription(), T(40) + ": 11 " + T(187));

    // The answer is queued before the click, because the dialog opens and is answered while
    // click() is still running.
    answer(Answer::OK);
    c->buEnter[0]->click();
    QCOMPARE(cf.fx.dialogs().size(), 1);
    expectDialog(cf.fx.dialogs()[0], T(134), Buttons::OKCancel, Icon::Exclamation, T(161), DefaultButton::Second);

    // The waiting row.
    const auto rows = cf.fx.rows("select * from kv_tmp");
    QCOMPARE(rows.size(), 1);
    const QSqlRecord& r = rows[0];
    QCOMPARE(r.value("serial_no").toString(), QString("NEW1"));
    QCOMPARE(r.value("equ_type").toInt(), 0);
    QCOMPARE(r.value("lubricator_type").toInt(), 0);
    QCOMPARE(r.value("B_designation").toString(), QString("6205,2RS "));
    QCOMPARE(r.value("P_designation").toString(), QString("6205.2RS"));
    QCOMPARE(r.value("B_outside_diameter").toDouble(), 100.0);
    QCOMPARE(r.value("B_total_bearing_width").toDouble(), 25.0);
    // The choices are stored as box and list indexes: 0 is the position from the side, 4 the speed
    // range 2700-3600, 1 the 1M box. -1 marks a group without a choice. Reordering boxes on the
    // screen would change the meaning of stored rows.
    QCOMPARE(r.value("B_condition").toInt(), 0);
    QCOMPARE(r.value("B_replenishing0").toDouble(), 12.5);
    QCOMPARE(r.value("B_interval0").toDouble(), 700.0);
    QCOMPARE(r.value("B_type_of_bearing").toInt(), 0);
    QCOMPARE(r.value("B_rotation_speeds").toInt(), 4);
    QCOMPARE(r.value("B_lubricator").toInt(), 1);
    QCOMPARE(r.value("B_temperature").toInt(), -1);
    QCOMPARE(r.value("B_vibrtaion").toInt(), 99);
    QCOMPARE(r.value("B_others").toString(), QString("F,F,F"));
    QCOMPARE(r.value("g_day").toDouble(), 0.43);
    QCOMPARE(r.value("g_week").toDouble(), 3.0);
    QCOMPARE(r.value("g_month").toDouble(), 12.86);
    QCOMPARE(r.value("ref_month").toInt(), 11);
    QCOMPARE(r.value("current_replenishing").toDouble(), 12.5);
    QCOMPARE(r.value("current_interval").toInt(), 700);
    // The motor columns are left null for a bearing, so the row tells the two kinds apart by more
    // than equ_type.
    QVERIFY(r.value("M_type").isNull());

    // The registration screen's results; the initial setting for a new lubricator.
    Fake_Registration* reg = cf.registration();
    QVERIFY(reg);
    QCOMPARE(reg->text("txInterval"), QString("700"));
    QCOMPARE(reg->text("txVolume"), QString("12.5"));
    QCOMPARE(reg->text("txG_Day"), QString("0.43"));
    QCOMPARE(reg->text("txG_Week"), QString("3"));
    QCOMPARE(reg->text("txG_Month"), QString("12.86"));
    QCOMPARE(reg->text("txSet_Period_Ref"), QString("11"));
    // A new lubricator gets its months as initial setting; the active setting and the adjustment
    // date stay untouched. For a registered one it is the other way round, see
    // registeredLubricatorShownAgain.
    QCOMPARE(reg->listText("cobInitial_Setting"), QString("11"));
    QCOMPARE(reg->listText("cobActive_Setting"), QString(" --- "));
    QCOMPARE(reg->text("txAdjust_Date"), QString());
    QCOMPARE(reg->entryResets, 0);
    QVERIFY(gCalc_Pending);
    QVERIFY(gCalc_Serial_No.isEmpty() && gReg_Serial_No.isEmpty());
    // All four flags must be down again, whether or not the hand-over needed them, or the next
    // click on that option would keep an entry it should reset.
    QVERIFY(!gSkip_Bearing_Click && !gSkip_Motor_Click && !gSkip_150_Click && !gSkip_250_Click);
    QVERIFY(!Screens::instance(ScreenCode::Calculation));
    QVERIFY(!Screens::isOpen(ScreenCode::Calculation));

    // The trace of the load: the reset, then the load itself.
    const QStringList trace = cf.traceLines();
    // The exact count also shows that no stored calculation was read for a new serial number; a
    // registered one adds a third line between these two.
    QCOMPARE(trace.size(), 2);
    QCOMPARE(trace[0], QString("fmCalculation/Reset_Values -> 1 : 1 2026/03/10 09:30:00"));
    QCOMPARE(trace[1], QString("fmCalculation/Form_Load -> 1 : 1 2026/03/10 09:30:00"));
}

void TestCalculator::newMotorHandsResultsBack() {
    Calc_Fixture cf;
    fmCalculation* c = cf.openFromRegistration("NEW2", true, 1, 1);
    QCOMPARE(c->SSTab1->currentIndex(), 1);
    QVERIFY(!c->SSTab1->isTabEnabled(0));
    QVERIFY(c->op250[1]->isChecked() && !c->op250[1]->isEnabled());
    check(c, "ck_Serial(4)")->click();   // 63xx
    check(c, "ck_Serial(14)")->click();  // 25/28
    QCOMPARE(box(c, "txVolume1(0)")->text(), QString("360"));
    QCOMPARE(list(c, "cobRPM")->count(), 5);
    // The first range is chosen as soon as series and size are both ticked, so 360 g at 3000 h
    // gives results without a touch of the rpm list.
    QCOMPARE(list(c, "cobRPM")->currentText(), QString("under 900"));
    QCOMPARE(results(c, 1), (QStringList{"3000", "2.88", "20.16", "86.4", "2"}));
    typeInto(box(c, "txDesignation"), ",A");  // after the load text "0"

    answer(Answer::OK);
    c->buEnter[1]->click();
    const auto rows = cf.fx.rows("select * from kv_tmp");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value("equ_type").toInt(), 1);
    QCOMPARE(rows[0].value("lubricator_type").toInt(), 1);
    QCOMPARE(rows[0].value("M_type").toString(), QString("4,14"));
    QCOMPARE(rows[0].value("M_rpm").toString(), QString("under 900"));
    QCOMPARE(rows[0].value("M_replenishing0").toDouble(), 360.0);
    QCOMPARE(rows[0].value("M_interval0").toDouble(), 3000.0);
    QCOMPARE(rows[0].value("M_replenishing1").toDouble(), 0.0);
    QCOMPARE(rows[0].value("M_vibrtaion").toInt(), 99);
    QCOMPARE(rows[0].value("P_designation").toString(), QString("0,A"));
    QCOMPARE(rows[0].value("g_month").toDouble(), 86.4);
    QCOMPARE(rows[0].value("ref_month").toInt(), 2);
    QCOMPARE(rows[0].value("current_replenishing").toDouble(), 360.0);
    QVERIFY(rows[0].value("B_others").isNull());
    Fake_Registration* reg = cf.registration();
    QCOMPARE(reg->text("txVolume"), QString("360"));
    QCOMPARE(reg->text("txInterval"), QString("3000"));
    QCOMPARE(reg->listText("cobInitial_Setting"), QString("2"));
    QVERIFY(reg->selected("opElectric_Motor") && reg->selected("op250"));
    QCOMPARE(reg->entryResets, 0);
}

void TestCalculator::calculationOnOtherTabSwitchesRegistration() {
    // Entered as a 150 ml general bearing; after Reset calculated on the motor tab at 250 ml.
    Calc_Fixture cf;
    fmCalculation* c = cf.openFromRegistration("NEW3", true, 0, 0);
    // Reset frees the other tab and the sizes, which makes it possible to calculate for a type
    // other than the one registration asked for.
    c->buReset[0]->click();
    QVERIFY(c->SSTab1->isTabEnabled(1) && c->op250[1]->isEnabled());
    c->SSTab1->setCurrentIndex(1);
    check(c, "ck_Serial(0)")->click();  // 62xx
    check(c, "ck_Serial(8)")->click();  // 10/12: 40 g, under 1800 rpm 3000 h
    option(c, "op250(1)")->click();
    // 40 g * 24 / 3000 h is 0.32 g/day, below the 12-month rate of the 250 ml size (about 0.69),
    // so the months stop at 12.
    QCOMPARE(results(c, 1), (QStringList{"3000", "0.32", "2.24", "9.6", "12"}));

    answer(Answer::OK);
    c->buEnter[1]->click();
    const auto rows = cf.fx.rows("select equ_type, lubricator_type, M_type from kv_tmp");
    QCOMPARE(rows.size(), 1);
    // The types in force when Enter was pressed.
    QCOMPARE(rows[0].value("equ_type").toInt(), 0);
    QCOMPARE(rows[0].value("lubricator_type").toInt(), 0);
    // The registration screen switched to the calculation's type and size, its entry kept.
    Fake_Registration* reg = cf.registration();
    QVERIFY(reg->selected("opElectric_Motor"));
    QVERIFY(reg->selected("op250"));
    // The types changed because the click handlers ran, and the reset count stayed 0 because the
    // skip flags were set before those clicks. Setting the options without a click would leave
    // these globals at 0.
    QCOMPARE(gEquipment_Type, 1);
    QCOMPARE(gLubricator_Type, 1);
    QCOMPARE(reg->entryResets, 0);
    QVERIFY(!gSkip_Motor_Click && !gSkip_250_Click);
}

namespace {
// A registered 250 ml general bearing with its calculation: D 62, B 16 from the side (4.96 g),
// cylindrical roller 1200-1800 rpm (1200 h), mounting 1 to 3M, 70 to 85 °C, humidity 80-90 %,
// vibration above 0.4 ips (code 12), 45 degree shaft.
void insertRegisteredBearing(Fixture& fx, const QString& serial) {
    // The third argument is the lubricator type and the fourth the equipment type;
    // registeredMotorShownAgainAndActiveSettingQuestion passes them as 0 and 1 for a 150 ml motor.
    fx.addLubricator(serial, 2, 1, 0);
    // The stored figures agree with each other: 4.96 g * 24 / 31 h is 3.84 g/day, then 26.88 per
    // week and 115.2 per month. At 250 ml this lies under the 2-month rate 4.16, so ref_month is
    // 2. Change one and the others must follow.
    fx.sql("update kv_ref set B_designation='6205', B_outside_diameter=62, B_total_bearing_width=16, "
           "B_condition=0, B_replenishing0=4.96, B_interval0=31, B_replenishing1=0, B_interval1=0, "
           "B_type_of_bearing=2, B_rotation_speeds=2, B_lubricator=2, B_temperature=1, B_contamination=-1, "
           "B_vibrtaion=12, B_moisture=1, B_others='F,T,F', g_day=3.84, g_week=26.88, g_month=115.2, "
           "ref_month=2, P_greasing=5.5, P_interval=1500, P_designation='6205', P_rotation=1450, "
           "current_replenishing=4.96, current_interval=31 where serial_no=?",
           {serial});
}
}  // namespace

void TestCalculator::registeredLubricatorShownAgain() {
    Calc_Fixture cf;
    insertRegisteredBearing(cf.fx, "REG1");
    fmCalculation* c = cf.openFromRegistration("REG1", false, 0, 1);
    QVERIFY(c->op250[0]->isChecked());
    QCOMPARE(box(c, "txOutside_Diameter")->text(), QString("62"));
    QCOMPARE(box(c, "txTotal_Bearing_Width")->text(), QString("16"));
    QVERIFY(check(c, "ckCondition1(0)")->isChecked());
    QVERIFY(option(c, "opType_of_Bearing(2)")->isChecked());
    QCOMPARE(list(c, "cobRotation_Speeds(2)")->currentIndex(), 2);
    QVERIFY(list(c, "cobRotation_Speeds(2)")->isEnabled());
    QVERIFY(check(c, "ckLubricator1(2)")->isChecked());
    QVERIFY(check(c, "ckTemperature1(1)")->isChecked());
    QVERIFY(check(c, "ckMoisture1(1)")->isChecked());
    // The stored code 12 splits into moisture box 1 and vibration box 2, so these two checks
    // together prove the digits are not swapped.
    QVERIFY(check(c, "ckVibrtaion1(2)")->isChecked());
    QVERIFY(check(c, "ckOthers1(1)")->isChecked());
    QVERIFY(!check(c, "ckContamination1(0)")->isChecked());
    QCOMPARE(c->mShaft_Flags, QString("F,T,F"));
    QCOMPARE(box(c, "txVolume(0)")->text(), QString("4.96"));
    // The second box of each pair holds the user's own value and is filled from the P_ columns:
    // 5.5 from P_greasing here, although B_replenishing1 is 0 in the same row.
    QCOMPARE(box(c, "txVolume(1)")->text(), QString("5.5"));
    QCOMPARE(box(c, "txInterval(1)")->text(), QString("1500"));
    QCOMPARE(box(c, "Txt_designation")->text(), QString("6205"));
    QCOMPARE(box(c, "Text1")->text(), QString("1450"));
    // The interval recalculated from the restored inputs, the feed rates and months as stored.
    QCOMPARE(results(c, 0), (QStringList{"31", "3.84", "26.88", "115.2", "2"}));
    // A registered lubricator is saved only after Reset.
    QVERIFY(!c->buEnter[0]->isEnabled() && !c->buEnter[1]->isEnabled());
    const QStringList trace = cf.traceLines();
    QCOMPARE(trace.size(), 3);
    QVERIFY(trace[0].startsWith("fmCalculation/Reset_Values -> 1 : 1 "));
    QVERIFY(trace[1].startsWith("fmCalculation/Read_General_bearing -> 1 : 1 "));
    QVERIFY(trace[2].startsWith("fmCalculation/Form_Load -> 1 : 1 "));

    // Reset, then Enter: the stored active setting 6 differs from 2 months; the user agrees.
    c->buReset[0]->click();
    QVERIFY(c->buEnter[0]->isEnabled());
    // Two answers are queued in the order the dialogs appear: OK for the save, then Yes for taking
    // over the new active setting.
    answer(Answer::OK);
    answer(Answer::Yes);
    c->buEnter[0]->click();
    QCOMPARE(cf.fx.dialogs().size(), 2);
    expectDialog(cf.fx.dialogs()[1], T(319), Buttons::YesNo, Icon::Exclamation, T(320), DefaultButton::Second);
    Fake_Registration* reg = cf.registration();
    // A registered lubricator gets its months as active setting, with the current day as
    // adjustment date, and the initial setting is left alone.
    QCOMPARE(reg->listText("cobActive_Setting"), QString("2"));
    QCOMPARE(reg->listText("cobInitial_Setting"), QString(" --- "));
    QCOMPARE(reg->text("txAdjust_Date"), QString("2026/03/10"));
    QCOMPARE(reg->text("txVolume"), QString("4.96"));
    // Reset alone keeps the conditions in the saved row. They are dropped once the tab changes
    // after a Reset, as resetAndTabChange shows.
    QCOMPARE(cf.fx.value("select count(*) from kv_tmp where serial_no='REG1' and B_lubricator=2 and "
                         "B_vibrtaion=12 and B_others='F,T,F' and lubricator_type=1").toInt(),
             1);
}

void TestCalculator::registeredMotorShownAgainAndActiveSettingQuestion() {
    Calc_Fixture cf;
    cf.fx.addLubricator("MOT1", 2, 0, 1);
    // The stored rates belong to 2000 h without conditions: 360 * 24 / 2000 is 4.32. With the
    // conditions the interval is 480 h, which would give 18 g/day, so the check below can tell
    // stored rates from recalculated ones.
    cf.fx.sql("update kv_ref set M_type='4,14', M_rpm='1000-1200', M_replenishing0=360, M_interval0=2000, "
              "M_lubricator=-1, M_temperature=-1, M_contamination=2, M_moisture=-1, M_vibrtaion=91, "
              "M_others='t,f,f', g_day=4.32, g_week=30.24, g_month=129.6, ref_month=1, P_greasing=0.5, "
              "P_interval=900, P_designation='6305', P_rotation=1100, active_setting=1 where serial_no='MOT1'");
    fmCalculation* c = cf.openFromRegistration("MOT1", false, 1, 0);
    QVERIFY(check(c, "ck_Serial(4)")->isChecked() && check(c, "ck_Serial(14)")->isChecked());
    QCOMPARE(list(c, "cobRPM")->currentText(), QString("1000-1200"));
    QVERIFY(check(c, "ckContamination2(2)")->isChecked());
    QVERIFY(check(c, "ckVibrtaion2(1)")->isChecked());
    QVERIFY(check(c, "ckOthers2(0)")->isChecked());
    QVERIFY(!check(c, "ckMoisture2(0)")->isChecked());
    QCOMPARE(box(c, "txVolume1(1)")->text(), QString("0.5"));
    QCOMPARE(box(c, "txDesignation")->text(), QString("6305"));
    // 2000 / 2.5 / 1.6666666 = 480.0000115 -> 480 h; the stored rates are written last.
    QCOMPARE(results(c, 1), (QStringList{"480", "4.32", "30.24", "129.6", "1"}));
    // Same months as the stored active setting: no question.
    c->buReset[1]->click();
    // One answer is enough, because the stored active setting 1 equals the calculated month and
    // the second question is not asked. The adjustment date is set all the same.
    answer(Answer::OK);
    c->buEnter[1]->click();
    QCOMPARE(cf.fx.dialogs().size(), 1);
    QCOMPARE(cf.registration()->text("txAdjust_Date"), QString("2026/03/10"));
    QCOMPARE(cf.fx.value("select M_rpm from kv_tmp").toString(), QString("1000-1200"));
}

void TestCalculator::menuModeLookUp() {
    Calc_Fixture cf;
    insertRegisteredBearing(cf.fx, "REG1");
    cf.fx.addLubricator("RPT1", 3, 0, 2);
    fmCalculation* c = cf.openFromMenu();
    QVERIFY(!gCalc_From_Registration);
    QVERIFY(c->SSTab1->isTabEnabled(0) && c->SSTab1->isTabEnabled(1));
    // In menu mode nothing can be saved: Enter and Reset are locked and Back is open, the reverse
    // of the registration mode. Both tabs and all sizes are free.
    QVERIFY(!c->buEnter[0]->isEnabled() && !c->buReset[0]->isEnabled() && c->buBack[0]->isEnabled());
    QVERIFY(c->op150[1]->isEnabled() && !c->op150[0]->isChecked());
    QVERIFY(c->txSerial_No->isEnabled());

    // The button with an empty box changes nothing.
    enterWorkedExample(c);
    // The size comes last here. Without a capacity no rates are computed, so choosing it is what
    // completes the results.
    option(c, "op150(0)")->click();
    QCOMPARE(results(c, 0), (QStringList{"700", "0.43", "3", "12.86", "11"}));
    // The button ignores an empty serial box, while the Return key in the same empty box clears
    // both tabs, as the end of this test shows. The two paths look alike but must stay apart.
    c->buEnter_for_Serial->click();
    QCOMPARE(results(c, 0), (QStringList{"700", "0.43", "3", "12.86", "11"}));

    // A registered serial no. typed with blanks around it, then Enter in the box.
    typeInto(c->txSerial_No, "  REG1 ");
    QTest::keyClick(c->txSerial_No, Qt::Key_Return);
    // The lookup trims the blanks, and the box keeps them as typed. The type of the lubricator
    // found replaces the 150 ml chosen by hand.
    QCOMPARE(gLubricator_Type, 1);
    QVERIFY(c->op250[0]->isChecked());
    QCOMPARE(results(c, 0), (QStringList{"31", "3.84", "26.88", "115.2", "2"}));
    QCOMPARE(c->txSerial_No->text(), QString("  REG1 "));

    // A repeater loads nothing: both tabs as the clearing left them.
    c->txSerial_No->setText("RPT1");
    c->buEnter_for_Serial->click();
    // Clearing leaves "0" in the interval and nothing in the other boxes. Code that tests for an
    // empty result must allow for both.
    QCOMPARE(results(c, 0), (QStringList{"0", "", "", "", ""}));
    QVERIFY(!option(c, "opType_of_Bearing(2)")->isChecked());

    // Enter in the empty box clears both tabs and loads nothing. Back brings the home page, whose
    // load drops any waiting calculation, as every screen but registration and calculator does.
    c->txSerial_No->clear();
    QTest::keyClick(c->txSerial_No, Qt::Key_Return);
    QVERIFY(!check(c, "ckLubricator1(2)")->isChecked());
    cf.fx.sql("insert into kv_tmp(serial_no) values('KEEP')");
    c->buBack[0]->click();
    QVERIFY(!Screens::instance(ScreenCode::Calculation));
    QVERIFY(Screens::instance(ScreenCode::Home_Page));
    QCOMPARE(cf.fx.value("select count(*) from kv_tmp").toInt(), 0);
}

void TestCalculator::enterRefusesIncompleteResult_data() {
    QTest::addColumn<int>("kase");
    QTest::newRow("setting period 0") << 0;
    QTest::newRow("speed range taken back") << 1;
    QTest::newRow("quantity taken back") << 2;
    QTest::newRow("corrected interval 0") << 3;
    QTest::newRow("motor size taken back") << 4;
    QTest::newRow("stored bearing calculation on the motor tab") << 5;
}

void TestCalculator::enterRefusesIncompleteResult() {
    QFETCH(int, kase);
    Calc_Fixture cf;
    fmCalculation* c = nullptr;
    int tab = 0;
    switch (kase) {
        case 0:  // 9999 x 9999 gives far more than 5 g/day: months 0
            c = cf.openFromRegistration("NEW4", true, 0, 0);
            enterWorkedExample(c);
            // D 9999 with B still 25 gives 1249.875 g. At 700 h that is about 42.85 g/day, far
            // over the 5 g/day that 150 ml can deliver for one month, so the months are 0.
            box(c, "txOutside_Diameter")->setText("9999");
            leave(box(c, "txOutside_Diameter"));
            QCOMPARE(box(c, "txM(0)")->text(), QString("0"));
            break;
        case 1:  // " --- " leaves the earlier results on the screen
            c = cf.openFromRegistration("NEW4", true, 0, 0);
            enterWorkedExample(c);
            // The interval drops to 0 while the rates and months keep their old texts. A check on
            // the months alone would let this stale result through.
            list(c, "cobRotation_Speeds(0)")->setCurrentIndex(0);
            QCOMPARE(results(c, 0), (QStringList{"0", "0.43", "3", "12.86", "11"}));
            break;
        case 2:
            c = cf.openFromRegistration("NEW4", true, 0, 0);
            enterWorkedExample(c);
            // Here the quantity falls to 0 and the months still show 11, so the quantity has to be
            // checked by itself as well.
            box(c, "txTotal_Bearing_Width")->clear();
            leave(box(c, "txTotal_Bearing_Width"));
            QCOMPARE(box(c, "txVolume(0)")->text(), QString("0"));
            QCOMPARE(box(c, "txM(0)")->text(), QString("11"));
            break;
        case 3:  // taper roller over 1500 rpm (300 h), over 100 °C, water on housing, abrasive dust
            c = cf.openFromRegistration("NEW4", true, 0, 0);
            enterWorkedExample(c);
            option(c, "opType_of_Bearing(3)")->click();
            list(c, "cobRotation_Speeds(3)")->setCurrentIndex(3);
            // The box is already ticked by the worked example, so this click takes the 1M
            // condition away. The three clicks that follow tick new ones, and together they press
            // 300 h below one hour.
            check(c, "ckLubricator1(1)")->click();  // untick 1M
            check(c, "ckTemperature1(3)")->click();
            check(c, "ckMoisture1(3)")->click();
            check(c, "ckContamination1(3)")->click();
            QCOMPARE(box(c, "txInterval(0)")->text(), QString("0"));
            QVERIFY(!box(c, "txM(0)")->text().isEmpty());
            break;
        case 4:
            tab = 1;
            c = cf.openFromRegistration("NEW4", true, 1, 0);
            check(c, "ck_Serial(0)")->click();
            check(c, "ck_Serial(8)")->click();
            // 40 g at 3000 h is 0.32 g/day, under the 12-month rate of 150 ml (about 0.41), so a
            // valid 12 stands there before the size is taken back.
            QCOMPARE(box(c, "txM(1)")->text(), QString("12"));
            check(c, "ck_Serial(8)")->click();  // unticked: the rpm list empties, the results stay
            QCOMPARE(list(c, "cobRPM")->count(), 0);
            QCOMPARE(box(c, "txM(1)")->text(), QString("12"));
            break;
        case 5:  // stored as a general bearing, now entered as an electric motor
            tab = 1;
            insertRegisteredBearing(cf.fx, "REG1");
            // The stored columns are those of a bearing, but the type now says motor. The motor
            // tab then shows the stored rates and months without a motor series, size or quantity
            // behind them.
            cf.fx.sql("update kv_ref set equ_type=1 where serial_no='REG1'");
            c = cf.openFromRegistration("REG1", false, 1, 1);
            c->buReset[1]->click();
            QCOMPARE(box(c, "txM(1)")->text(), QString("2"));
            QCOMPARE(box(c, "txG_Day(1)")->text(), QString("3.84"));
            break;
    }
    QVERIFY(c);
    // An older waiting row lets the test see that a refusal comes before the delete: it must still
    // be there afterwards.
    cf.fx.sql("insert into kv_tmp(serial_no, g_day) values('OLD', 1.5)");
    // Drops dialogs shown while the case was set up, so the count of two covers the confirmation
    // and the refusal. Both need an answer queued.
    Platform::Script::clearShown();
    answer(Answer::OK);
    answer(Answer::OK);
    c->buEnter[tab]->click();
    QCOMPARE(cf.fx.dialogs().size(), 2);
    expectDialog(cf.fx.dialogs()[1], "Calculation error !", Buttons::OK, Icon::Exclamation, "Error");
    // Nothing saved or handed over; the calculator stays.
    const auto rows = cf.fx.rows("select serial_no from kv_tmp");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value(0).toString(), QString("OLD"));
    QCOMPARE(cf.registration()->text("txInterval"), QString());
    QVERIFY(!gCalc_Pending);
    QCOMPARE(Screens::instance(ScreenCode::Calculation), c);
}

void TestCalculator::cancelChangesNothing() {
    Calc_Fixture cf;
    fmCalculation* c = cf.openFromRegistration("NEW5", true, 0, 0);
    enterWorkedExample(c);
    answer(Answer::Cancel);
    c->buEnter[0]->click();
    QCOMPARE(cf.fx.value("select count(*) from kv_tmp").toInt(), 0);
    QVERIFY(!gCalc_Pending);
    QCOMPARE(Screens::instance(ScreenCode::Calculation), c);
}

void TestCalculator::kvTmpIsReplacedInOneTransaction() {
    Calc_Fixture cf;
    fmCalculation* c = cf.openFromRegistration("NEW6", true, 0, 0);
    enterWorkedExample(c);
    // The old row has the same serial number but a g_day of 9.5, which differs from the 0.43 now
    // calculated. The value tells which of the two rows survived.
    cf.fx.sql("insert into kv_tmp(serial_no, g_day) values('NEW6', 9.5)");
    // The trigger lets the delete pass and stops the insert that follows. In SQLite raise(abort)
    // undoes just the failing statement and leaves the transaction open, so the deleted row comes
    // back only if the save rolls back.
    cf.fx.sql("create trigger refuse_insert before insert on kv_tmp begin select raise(abort, 'disk is full'); end");
    Platform::Script::clearShown();
    answer(Answer::OK);
    answer(Answer::OK);
    c->buEnter[0]->click();
    QCOMPARE(cf.fx.dialogs().size(), 2);
    // A database failure shows the database's own message under the heading and a critical icon,
    // where an incomplete result shows the bare text with an exclamation icon.
    QVERIFY(cf.fx.dialogs()[1].text.startsWith("Calculation error !\n"));
    QVERIFY(cf.fx.dialogs()[1].text.contains("disk is full"));
    QCOMPARE(cf.fx.dialogs()[1].icon, Icon::Critical);
    // The delete was undone with the failed insert; nothing was handed over.
    QCOMPARE(cf.fx.value("select g_day from kv_tmp where serial_no='NEW6'").toDouble(), 9.5);
    QCOMPARE(cf.fx.value("select count(*) from kv_tmp").toInt(), 1);
    QCOMPARE(cf.registration()->text("txInterval"), QString());
    QVERIFY(!gCalc_Pending);
    // The failed save must not leave a skip flag behind, as the registration screen is still open
    // and its next click has to work as usual.
    QVERIFY(!gSkip_Bearing_Click && !gSkip_150_Click && !gSkip_250_Click && !gSkip_Motor_Click);
    QCOMPARE(Screens::instance(ScreenCode::Calculation), c);

    // Once the database takes it, the row is replaced whole.
    cf.fx.sql("drop trigger refuse_insert");
    // The calculator stayed usable after the failure, so the same Enter is simply pressed again
    // without entering anything anew.
    answer(Answer::OK);
    c->buEnter[0]->click();
    QCOMPARE(cf.fx.value("select count(*) from kv_tmp").toInt(), 1);
    QCOMPARE(cf.fx.value("select g_day from kv_tmp where serial_no='NEW6'").toDouble(), 0.43);
}

// =============================================================================================
// Input boxes

void TestCalculator::keyFilters_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    // Refused keys are dropped and the digits around them are kept, so "1a2.-3 x" leaves 123.
    QTest::newRow("D digits only") << "txOutside_Diameter" << "" << "1a2.-3 x" << "123";
    QTest::newRow("D four characters") << "txOutside_Diameter" << "" << "123456" << "1234";
    QTest::newRow("B digits only") << "txTotal_Bearing_Width" << "" << "2,5+" << "25";
    QTest::newRow("interval no point") << "txInterval(1)" << "" << "1.500h" << "1500";
    QTest::newRow("motor interval four") << "txInterval1(1)" << "" << "123456" << "1234";
    // Without a decimal point four digits are the limit. With one, the next row allows two
    // decimals and drops the third.
    QTest::newRow("volume four without point") << "txVolume(1)" << "" << "12345" << "1234";
    QTest::newRow("volume two decimals") << "txVolume(1)" << "" << "1.234" << "1.23";
    QTest::newRow("volume 12.5 stays") << "txVolume(1)" << "" << "12.5" << "12.5";
    // A second point is let through, so the text of this box need not be a valid number. Whoever
    // reads it has to cope with "1.2.".
    QTest::newRow("volume second point") << "txVolume(1)" << "" << "1.2." << "1.2.";
    // A point typed first gets a 0 in front of it at once. The motor tab's box leaves it as ".5",
    // so the two boxes have different rules.
    QTest::newRow("volume leading point") << "txVolume(1)" << "" << "." << "0.";
    QTest::newRow("volume leading point then 5") << "txVolume(1)" << "" << ".5" << "0.5";
    QTest::newRow("volume no letters or minus") << "txVolume(1)" << "" << "-a 7" << "7";
    QTest::newRow("motor volume keeps its point") << "txVolume1(1)" << "" << ".5" << ".5";
    QTest::newRow("motor volume four") << "txVolume1(1)" << "" << "1234567" << "1234";
    QTest::newRow("motor volume decimals") << "txVolume1(1)" << "" << "123.456" << "123.45";
    // The two typed digits become 1 after the backspace and 13 after the last key: a filter must
    // let editing keys pass.
    QTest::newRow("backspace passes") << "txOutside_Diameter" << "" << "12\b3" << "13";
    QTest::newRow("designation takes all") << "Txt_designation" << "" << "6205-2RS, C3" << "6205-2RS, C3";
    // This box holds "0" after the load and the test leaves that in place, hence "0 x". The other
    // boxes are set to the start text first.
    QTest::newRow("rotation takes all") << "txRotation_speed" << "" << " x" << "0 x";
}

void TestCalculator::keyFilters() {
    QFETCH(QString, name);
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    Calc_Fixture cf;
    fmCalculation* c = cf.openFromMenu();
    QLineEdit* b = box(c, name);
    if (!name.startsWith("txRotation")) b->setText(start);
    // The keys are sent one by one, since the filters act per key; setText would go round them,
    // which the paste test uses on purpose.
    for (const QChar k : keys) {
        if (k == '\b')
            QTest::keyClick(b, Qt::Key_Backspace);
        else
            QTest::keyClicks(b, QString(k));
    }
    QCOMPARE(b->text(), shown);
    // Enter and arrows type nothing.
    QTest::keyClick(b, Qt::Key_Return);
    QTest::keyClick(b, Qt::Key_Left);
    QCOMPARE(b->text(), shown);
}

void TestCalculator::pastedBadInputStoresNumbers() {
    Calc_Fixture cf;
    fmCalculation* c = cf.openFromRegistration("NEW7", true, 0, 0);
    enterWorkedExample(c);
    // A pasted decimal comma is cut after two decimals at the next key release.
    box(c, "txVolume(1)")->setText("3,456");
    // Any key release runs the cut to two decimals, even one that types nothing. Without it the
    // pasted text would stay at three decimals.
    QTest::keyRelease(box(c, "txVolume(1)"), Qt::Key_Control);
    QCOMPARE(box(c, "txVolume(1)")->text(), QString("3,45"));
    // Pasted text that holds no usable number is stored as 0, never as infinity or NaN.
    box(c, "txInterval(1)")->setText("9e999");
    box(c, "Text1")->setText("1e400 rpm");
    QLineEdit* d = box(c, "txOutside_Diameter");
    // In a dimension box "1e9" counts as 0, so the quantity drops to 0. The valid 100 entered next
    // must bring the full results back, which shows that the bad value left nothing behind.
    d->setText("1e9");
    leave(d);
    QCOMPARE(box(c, "txVolume(0)")->text(), QString("0"));
    QCOMPARE(c->mBase_Volume, 0.0f);
    d->setText("100");
    leave(d);
    QCOMPARE(results(c, 0), (QStringList{"700", "0.43", "3", "12.86", "11"}));
    answer(Answer::OK);
    c->buEnter[0]->click();
    // typeof reveals how SQLite stored the value: a NaN would have become null, and a text would
    // show as text. Real with the value 0 is what later calculations can use.
    const auto rows = cf.fx.rows("select typeof(B_interval1) t1, B_interval1, typeof(P_rotation) t2, P_rotation, "
                                 "B_replenishing1, P_greasing from kv_tmp");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value("t1").toString(), QString("real"));
    QCOMPARE(rows[0].value("B_interval1").toDouble(), 0.0);
    QCOMPARE(rows[0].value("t2").toString(), QString("real"));
    QCOMPARE(rows[0].value("P_rotation").toDouble(), 0.0);
    // One box, "3,45", fills two columns through different readings: as a decimal it is 3.45,
    // while the plain number reading stops at the comma and gives 3.
    QCOMPARE(rows[0].value("B_replenishing1").toDouble(), 3.45);
    QCOMPARE(rows[0].value("P_greasing").toDouble(), 3.0);
}

void TestCalculator::motorSizeWithoutRpmRange() {
    Calc_Fixture cf;
    fmCalculation* c = cf.openFromMenu();
    c->SSTab1->setCurrentIndex(1);
    check(c, "ck_Serial(0)")->click();  // 62xx
    // The message comes up inside the click on the size box, so its answer has to be queued before
    // that click.
    answer(Answer::OK);
    check(c, "ck_Serial(20)")->click();  // 39/40
    QCOMPARE(cf.fx.dialogs().size(), 1);
    expectDialog(cf.fx.dialogs()[0], T(132), Buttons::OK, Icon::Exclamation, T(122));
    QVERIFY(!check(c, "ck_Serial(20)")->isChecked());
    // The size is taken back together with its tick, and the rpm list stays empty. The quantity
    // 400 looked up for it stays on the screen.
    QCOMPARE(c->mMotor_Size, -1);
    QCOMPARE(list(c, "cobRPM")->count(), 0);
    QCOMPARE(box(c, "txVolume1(0)")->text(), QString("400"));
    // The spherical roller's largest size has one range.
    check(c, "ck_Serial(7)")->click();   // 223xx unticks 62xx
    QVERIFY(!check(c, "ck_Serial(0)")->isChecked());
    check(c, "ck_Serial(22)")->click();  // 45/48
    // A list with one range is still filled and chosen at once, so 300 h appears without a further
    // step.
    QCOMPARE(list(c, "cobRPM")->count(), 1);
    QCOMPARE(list(c, "cobRPM")->currentText(), QString("under 720"));
    QCOMPARE(box(c, "txInterval1(0)")->text(), QString("300"));
    QCOMPARE(box(c, "txVolume1(0)")->text(), QString("1000"));
}

void TestCalculator::conditionsAreExclusivePerGroup() {
    Calc_Fixture cf;
    fmCalculation* c = cf.openFromMenu();
    enterWorkedExample(c);
    option(c, "op150(0)")->click();
    QCOMPARE(box(c, "txInterval(0)")->text(), QString("700"));
    check(c, "ckLubricator1(3)")->click();  // over 3M unticks 1M
    QVERIFY(!check(c, "ckLubricator1(1)")->isChecked());
    QCOMPARE(c->mCondition_Group_Index[Group_Lubricator], 3);
    // 1000 h divided by this factor gives 300 h. The index and the factor of a group have to
    // change together, as the index is saved and the factor is calculated with.
    QCOMPARE(c->mFactor[Group_Lubricator], 3.3333333f);
    QCOMPARE(box(c, "txInterval(0)")->text(), QString("300"));
    // Unticking is a choice too: the index goes to -1, the factor back to 1, and the interval
    // returns to the uncorrected 1000 h at once.
    check(c, "ckLubricator1(3)")->click();  // unticked: factor 1, recalculated
    QCOMPARE(c->mCondition_Group_Index[Group_Lubricator], -1);
    QCOMPARE(box(c, "txInterval(0)")->text(), QString("1000"));
    check(c, "ckOthers1(1)")->click();
    QCOMPARE(c->mShaft_Flags, QString("F,T,F"));
    // The replenishing positions exclude each other: groove gives 5 g.
    check(c, "ckCondition1(1)")->click();
    QVERIFY(!check(c, "ckCondition1(0)")->isChecked());
    QCOMPARE(box(c, "txVolume(0)")->text(), QString("5"));
    // Changing a condition on tab 0 leaves tab 1 alone.
    QCOMPARE(results(c, 1), (QStringList{"", "", "", "", ""}));
}

void TestCalculator::conditionChosenOnOtherTabStaysTicked() {
    // The groups' choice is shared by the tabs: a box ticked on tab 1 at the index chosen on tab 0
    // stays ticked and counts.
    Calc_Fixture cf;
    insertRegisteredBearing(cf.fx, "REG1");
    fmCalculation* c = cf.openFromMenu();
    c->txSerial_No->setText("REG1");
    c->buEnter_for_Serial->click();
    QCOMPARE(c->mCondition_Group_Index[Group_Temperature], 1);
    c->SSTab1->setCurrentIndex(1);  // a serial no. in the box: the tabs keep their data
    QVERIFY(check(c, "ckTemperature1(1)")->isChecked());
    // The shared index is already 1 from the other tab. Taking an equal index for a second click
    // on the same box would untick this one, so the handling has to look at the box and not just
    // at the index.
    check(c, "ckTemperature2(1)")->click();
    QVERIFY(check(c, "ckTemperature2(1)")->isChecked());
    QCOMPARE(c->mCondition_Group_Index[Group_Temperature], 1);
    QCOMPARE(c->mFactor[Group_Temperature], 2.0f);
}

void TestCalculator::resetAndTabChange() {
    Calc_Fixture cf;
    insertRegisteredBearing(cf.fx, "REG1");
    fmCalculation* c = cf.openFromRegistration("REG1", false, 0, 1);
    c->buReset[0]->click();
    QCOMPARE(c->mPending_Reset, 1);
    // Reset only marks the change as pending; moving to the other tab carries it out. The boxes
    // keep their ticks while the indexes and factors go back to none, so ticks and calculation
    // differ from here on.
    c->SSTab1->setCurrentIndex(1);
    c->SSTab1->setCurrentIndex(0);
    // Every condition counts as none although the boxes keep their marks; the results stay.
    QCOMPARE(c->mPending_Reset, 0);
    QCOMPARE(c->mCondition_Group_Index, (std::array<int, 6>{-1, -1, -1, -1, -1, -1}));
    QCOMPARE(c->mFactor[Group_Lubricator], 1.0f);
    QVERIFY(check(c, "ckLubricator1(2)")->isChecked());
    QCOMPARE(results(c, 0), (QStringList{"31", "3.84", "26.88", "115.2", "2"}));
    // In the menu mode with an empty serial box, a change of tab clears both tabs.
    Screens::unload(ScreenCode::Calculation);
    fmCalculation* m = cf.openFromMenu();
    enterWorkedExample(m);
    option(m, "op150(0)")->click();
    m->SSTab1->setCurrentIndex(1);
    // The serial box decides: empty, a change of tab clears both tabs, sizes included; filled, the
    // data stays, as conditionChosenOnOtherTabStaysTicked relies on.
    QCOMPARE(results(m, 0), (QStringList{"0", "", "", "", ""}));
    QVERIFY(!option(m, "opType_of_Bearing(0)")->isChecked());
    QVERIFY(!option(m, "op150(0)")->isChecked());
}

// =============================================================================================
// Captions

void TestCalculator::captionsByLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("serialButtonText");
    QTest::addColumn<int>("motorNoteText");
    QTest::addColumn<qreal>("notePoints");
    QTest::addColumn<QRect>("rpmUnit");  // in pixels
    // Language 0 is the one row where the button and the motor note have their own texts; the
    // other three share text numbers and differ in font size and in the place of the rpm unit.
    QTest::newRow("English") << 0 << 149 << 59 << 6.75 << QRect(208, 3, 20, 20);
    QTest::newRow("Traditional Chinese") << 1 << 268 << 94 << 6.75 << QRect(173, 3, 66, 20);
    QTest::newRow("Simplified Chinese") << 2 << 268 << 94 << 6.75 << QRect(173, 3, 66, 20);
    QTest::newRow("Spanish") << 3 << 268 << 94 << 8.0 << QRect(221, 3, 20, 20);
}

void TestCalculator::captionsByLanguage() {
    QFETCH(int, language);
    QFETCH(int, serialButtonText);
    QFETCH(int, motorNoteText);
    QFETCH(qreal, notePoints);
    QFETCH(QRect, rpmUnit);
    Calc_Fixture cf;
    // The language is set before the calculator is opened, because the captions and positions are
    // laid out when it loads. The expected texts are looked up under the same language.
    gLanguage = quint8(language);
    fmCalculation* c = cf.openFromMenu();
    QCOMPARE(c->windowTitle(), T(25));
    QCOMPARE(c->buEnter_for_Serial->text(), T(serialButtonText));
    QCOMPARE(c->laDescription2->text(), T(motorNoteText));
    QCOMPARE(c->laDescription1->text(), T(59));
    QCOMPARE(c->laDescription1->font().pointSizeF(), notePoints);
    QCOMPARE(c->laDescription2->font().pointSizeF(), notePoints);
    QCOMPARE(c->laRPM1->geometry(), rpmUnit);
    QCOMPARE(c->SSTab1->tabText(1), T(58));
    QCOMPARE(check(c, "ckMoisture2(3)")->text(), T(278));
    QCOMPARE(check(c, "ckVibrtaion1(0)")->text(), T(273));
    QCOMPARE(option(c, "opType_of_Bearing(4)")->text(), T(196));
    QCOMPARE(option(c, "op150(1)")->text(), QString("150ml"));
    QCOMPARE(c->laSpeed->text(), T(89));
    // The accessible name is the visible caption without its surrounding blanks, so a screen
    // reader names the box by the same words.
    QCOMPARE(box(c, "txOutside_Diameter")->accessibleName(), T(62).trimmed());
    // The moisture boxes keep their designed font; the rest is Arial 8.
    QCOMPARE(check(c, "ckMoisture1(0)")->font().pointSizeF(), 7.0);
    QCOMPARE(check(c, "ckTemperature1(0)")->font().pointSizeF(), 8.0);
    QCOMPARE(check(c, "ckTemperature1(0)")->font().family(), QString("Arial"));
}

// From the registration screen through Go, the calculation and its Enter, back to the
// registration screen's Enter: the lubricator is registered with its calculation.
void TestCalculator::calculationIsSavedWithTheLubricator() {
    Fixture fx;
    fx.addSiteRecord();
    fx.addLubricator("EXIST1", 1);
    fx.start();
    auto* reg = Screens::bringToFrontAs<fmRegistration>(ScreenCode::Registration);
    QVERIFY(reg);
    // Add comes before the fields are filled, as it begins the new entry.
    reg->buAdd_Click();
    reg->txInstall_Region->setText("Hall 4");
    reg->txApplication->setText("Blower");
    reg->txInstall_Date->setText("2026/03/10");
    reg->txEquipment_No->setText("EQ-4");
    reg->txGrease_No->setText("EP2");
    // The options go through helpers so that the click handling of the screen runs along with the
    // selection; the types it stores decide what the calculator opens with.
    Select_Option(reg->op150);
    Select_Option(reg->opGeneral_Bearing);
    Set_List_Index(reg->cobOperator, 1);
    reg->txSerial_No->setText("NEW1");
    reg->buGo_Click();
    auto* c = Screens::instanceOf<fmCalculation>(ScreenCode::Calculation);
    QVERIFY(c);
    QCOMPARE(Screens::instance(ScreenCode::Registration), reg);  // kept open behind the calculator

    enterWorkedExample(c);
    answer(Answer::OK);
    c->buEnter[0]->click();
    // No event loop runs in between, so a screen closed with deleteLater would still be waiting.
    // This carries out the pending deletions before the checks go on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Screens::instance(ScreenCode::Calculation));
    QCOMPARE(reg->txInterval->text(), QString("700"));
    QCOMPARE(reg->txVolume->text(), QString("12.5"));
    QCOMPARE(reg->txG_Day->text(), QString("0.43"));
    QCOMPARE(reg->txSet_Period_Ref->text(), QString("11"));
    QCOMPARE(reg->cobInitial_Setting->currentText(), QString("11"));
    QVERIFY(gCalc_Pending);
    // An enabled serial box shows that the screen is still in its new-entry state. A reset during
    // the hand-over would have thrown away the fields filled above.
    QVERIFY(reg->txSerial_No->isEnabled());  // the entry was kept
    QCOMPARE(fx.value("select count(*) from kv_tmp where serial_no='NEW1'").toInt(), 1);

    answer(Answer::Yes);
    reg->buEnter_Click();
    const QSqlRecord r = fx.rows("select * from kv_ref where serial_no='NEW1'").value(0);
    // The calculator filled in just the initial setting, yet both columns hold 11: for a new
    // lubricator the save takes the initial setting as the active one too.
    QCOMPARE(r.value("initial_setting").toInt(), 11);
    QCOMPARE(r.value("active_setting").toInt(), 11);
    QCOMPARE(r.value("B_outside_diameter").toDouble(), 100.0);
    QCOMPARE(r.value("B_replenishing0").toDouble(), 12.5);
    QCOMPARE(r.value("B_interval0").toDouble(), 700.0);
    QCOMPARE(r.value("g_day").toDouble(), 0.43);
    QCOMPARE(r.value("ref_month").toInt(), 11);
    QCOMPARE(r.value("current_interval").toInt(), 700);
    QCOMPARE(r.value("equ_type").toInt(), 0);
    QCOMPARE(r.value("lubricator_type").toInt(), 0);
    // Saving moves the calculation from the waiting row into kv_ref, removes the waiting row and
    // clears the pending mark, so it cannot be attached to the next lubricator.
    QCOMPARE(fx.value("select count(*) from kv_tmp").toInt(), 0);
    QVERIFY(!gCalc_Pending);
    // The list shows the interval and quantity in force.
    bool listed = false;
    for (int i = 0; i < reg->lvRegModel->rowCount(); ++i)
        if (reg->lvRegModel->cell(i, 2) == "NEW1") {
            // Remembers that the row was found. Without this a list lacking the lubricator would
            // pass, since the comparisons inside the loop would not run.
            listed = true;
            QCOMPARE(reg->lvRegModel->cell(i, 9), QString("700"));
            QCOMPARE(reg->lvRegModel->cell(i, 10), QString("12.5"));
        }
    QVERIFY(listed);
}

QTEST_MAIN(TestCalculator)
#include "tst_calculator.moc"
