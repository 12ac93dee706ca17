// Monitoring: the level estimate, the level check on the database, the daily timer, start and
// stop, the gateway's events and the System Parameters window.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTest>

#include "monitoring/GatewayEvents.h"
#include "monitoring/LevelCheck.h"
#include "monitoring/fmComm.h"
#include "monitoring/fmSystem_Parameters.h"
#include "platform/System.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/LongWork.h"
#include "platform/Progress.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "shell/StartupData.h"
#include "support/Fixture.h"

#include <QFile>
#include <limits>

using Platform::Answer;
using Platform::Script::answer;

namespace {

// Stands in for the pre-warning board: counts its re-filters.
class FakeBoard : public QWidget {
    Q_OBJECT
public:
    // opAll starts checked or not according to `all`. That state picks which slot a re-filter
    // reaches: the tests below expect opAll_Click when it is checked and opWarning_Click when it
    // is not. Both object names can be looked up through QObject without knowing this class, so
    // keep them as they are.
    explicit FakeBoard(bool all) {
        setObjectName("fmPre_Warning");
        auto* a = new QRadioButton(this);
        a->setObjectName("opAll");
        a->setChecked(all);
    }
    // Two separate counters, so that a test can tell that the right filter was used and also that
    // the other one was left alone.
    int allClicks = 0, warningClicks = 0;
public slots:
    // These have to stay slots under these names. A caller that knows the board as a plain widget
    // can reach them through the meta-object, which Q_OBJECT and the slots section provide.
    void opAll_Click() { ++allClicks; }
    void opWarning_Click() { ++warningClicks; }
};

// A register row with the level columns given; a link-status row beside it.
void addRow(Fixture& fx, const QString& serial, int autoId, int lubricatorType, int equType,
            const QString& inspection, int inspectionCapacity, const QVariant& setting, int node = 0) {
    // The last value bound is inspectionCapacity again, for the balance column. A row that no
    // check has touched therefore still shows its full capacity as balance, for example 15000,
    // while a checked row shows whole millilitres. Several tests use that difference to prove that
    // a row was not written. The etr and modify_balance_date columns are left out and start as
    // null.
    fx.sql("insert into kv_ref(serial_no, auto_id, lubricator_type, equ_type, date_of_inspection, "
           "inspection_capacity, active_setting, zb_node, install_region, application, equipment_no, balance) "
           "values(?,?,?,?,?,?,?,?,'Hall 1','Conveyor','EQ-1',?)",
           {serial, autoId, lubricatorType, equType, inspection, inspectionCapacity, setting, node,
            inspectionCapacity});
    // The warning state of a lubricator is kept in this row and not in the register, so a test
    // that looks at warnings needs both rows. Node 0, the default, means that the lubricator has
    // no node.
    fx.sql("insert into connect_status(serial_no, auto_id, zb_node) values(?,?,?)", {serial, autoId, node});
}

// Opens the program's own connection on the fixture's file. The fixture's sql, rows and value
// calls work without it, so tests lay their rows first and open gConn afterwards, as a program
// start would find them.
void openDatabase(Fixture& fx) {
    if (!gConn.open(fx.path("system_data.mdb"))) QFAIL("the database does not open");
}

// An empty serial checks the whole register; a serial restricts the check to that lubricator.
// Going through instance() also creates fmComm on first use, which sets gLast_Check_Date to the
// current test date.
void check(const QString& serial = QString()) { fmComm::instance()->Check_Low_Level(serial); }

// The column name is pasted into the statement because SQL cannot bind an identifier; the serial
// is bound. The match is on the exact serial, so a row whose serial was set to null is not found
// this way and has to be read by auto_id.
QVariant kvRef(Fixture& fx, const QString& serial, const QString& column) {
    return fx.value("select " + column + " from kv_ref where serial_no=?", {serial});
}
// A missing row and a null both come back as 0 here, so a result of 0 means "no warning found" and
// does not prove that the link row exists.
int warning(Fixture& fx, const QString& serial) {
    return fx.value("select warning_type1 from connect_status where serial_no=?", {serial}).toInt();
}
// Counts history rows of every cause for the serial, open or closed. The warning tests use it to
// show that repeated checks do not add a second row for the same low level.
int historyRows(Fixture& fx, const QString& serial) {
    return fx.value("select count(*) from kv_history where serial_no=?", {serial}).toInt();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot with the same name before the ending, and that slot then runs once
// per table row. The two names have to be changed together, or the test runs without its data.
class TestMonitoring : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    // the estimate
    void estimate_data();
    void estimate();
    void estimateBySetting_data();
    void estimateBySetting();
    void repeaterYearlyDueDate_data();
    void repeaterYearlyDueDate();
    void rowsThatCannotBeEstimated_data();
    void rowsThatCannotBeEstimated();
    void roundUp_data();
    void roundUp();
    void balanceDateForms_data();
    void balanceDateForms();

    // the check on the database
    void checkWritesEtrAndBalance();
    void warningRaisedOnceKeptAndCleared();
    void repeaterWarning();
    void oneSerialLeavesOthersUntouched();
    void nothingToCheck_data();
    void nothingToCheck();
    void failureMidwayLeavesEveryLubricator_data();
    void failureMidwayLeavesEveryLubricator();
    void damagedPageStopsTheWork_data();
    void damagedPageStopsTheWork();
    void rowsBeyondReachAreLeftAsTheyAre_data();
    void rowsBeyondReachAreLeftAsTheyAre();
    void missingSettingDoesNotBlockTheCheck();
    void serialsTheLinkRowsCannotTellApart();
    void storedDateFormsInTheCheck_data();
    void storedDateFormsInTheCheck();

    // timers, start and stop
    void dailyTimerChecksOnFirstTickOfNewDay();
    void startAndStop();
    void startReopensConnectionAndRefreshesBoardTwice_data();
    void startReopensConnectionAndRefreshesBoardTwice();

    // gateway
    void recoveryClosesNewestOpenLinkLossRecord();
    void writersWaitForLongWork();
    void nodeEventsThatChangeNothing_data();
    void nodeEventsThatChangeNothing();
    void bytesToText_data();
    void bytesToText();
    void dataArrivalWritesNothing();
    void timeSyncEveryNTicks();

    // System Parameters window
    void parametersLoad_data();
    void parametersLoad();
    void panIdCheck_data();
    void panIdCheck();
    void saveWithoutManagingOperator_data();
    void saveWithoutManagingOperator();
    void saveRefused_data();
    void saveRefused();
    void keyFiltersTakeDigitsOnly();
    void backSavesNothing();
    void menuShowsTheWindow();
};

// Qt Test calls this after every test function and after every data row, also when a check failed
// and the function returned early. The resets belong here for that reason and not at the end of
// the tests.
void TestMonitoring::cleanup() {
    // Some tests leave the window open, as the refused saves do. Removing it makes the next
    // showWindow build a new window that loads that test's database. Deleting a null instance does
    // nothing.
    delete fmSystem_Parameters::instance();
    // The boards are local variables of the tests and are already destroyed at this point. Without
    // the reset the next check could re-filter a board that no longer exists.
    gPre_Warning_Open = nullptr;
}

// ---- the estimate ---------------------------------------------------------------------------

void TestMonitoring::estimate_data() {
    // Type 0 is the 150 ml size and type 1 the 250 ml size. Capacity is in hundredths of a
    // millilitre, so 20000 is 200 ml, while the balance columns are in whole millilitres.
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QString>("inspection");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("etr");
    QTest::addColumn<QString>("preWarning");
    QTest::addColumn<bool>("due");
    QTest::addColumn<int>("balance");
    QTest::addColumn<int>("warned");
    // A month counts as 30 days. The days to the E.T.R. are ml left x months x 30 / size, and the
    // pre-warning date lies 15 days earlier. The raw balance is ml left - days passed x size /
    // (months x 30), then passed through the upward rounding. For the first row: 200 x 180 / 250 =
    // 144 days, and 200 - 51 x 250 / 180 = 129 1/6, which becomes 130.
    const QVariant six(6), one(1);
    // 250 ml, 200 ml left, 6 months: 144 days to the E.T.R., warned 129 days after the inspection.
    QTest::newRow("250 51 days on") << 1 << six << 20000 << "2024/01/10" << QDate(2024, 3, 1) << "2024/06/02"
                                    << "2024/05/18" << false << 130 << 130;
    // 128 days on, 200 - 177.8 = 22.2 is written as 23. This row and the next two pin the change
    // of `due` to a single day: false on 17 May, true on 18 May and true again on 19 May.
    QTest::newRow("250 day before pre-warning") << 1 << six << 20000 << "2024/01/10" << QDate(2024, 5, 17)
                                                << "2024/06/02" << "2024/05/18" << false << 23 << 23;
    // The pre-warning day itself already counts as due, so the comparison of today with that date
    // has to include equality. 129 days on, 200 - 179.2 = 20.8 gives 21.
    QTest::newRow("250 on pre-warning") << 1 << six << 20000 << "2024/01/10" << QDate(2024, 5, 18) << "2024/06/02"
                                        << "2024/05/18" << true << 21 << 21;
    QTest::newRow("250 day after pre-warning") << 1 << six << 20000 << "2024/01/10" << QDate(2024, 5, 19)
                                               << "2024/06/02" << "2024/05/18" << true << 20 << 20;
    // 143 days on, 200 - 198.6 = 1.4 gives 2, so a balance is still shown on the last day before
    // the E.T.R.
    QTest::newRow("250 day before E.T.R.") << 1 << six << 20000 << "2024/01/10" << QDate(2024, 6, 1) << "2024/06/02"
                                           << "2024/05/18" << true << 2 << 2;
    // Exactly 144 days use up the 200 ml: 144 x 250 / 180 = 200, so the raw balance is a whole 0
    // and stays 0 instead of being raised to 1.
    QTest::newRow("250 on E.T.R.") << 1 << six << 20000 << "2024/01/10" << QDate(2024, 6, 2) << "2024/06/02"
                                   << "2024/05/18" << true << 0 << 0;
    // Past the E.T.R. the balance is 0 and the lubricator stays due. The E.T.R. and the
    // pre-warning date keep their values, since they depend on the inspection and not on today.
    QTest::newRow("250 after E.T.R.") << 1 << six << 20000 << "2024/01/10" << QDate(2024, 6, 3) << "2024/06/02"
                                      << "2024/05/18" << true << 0 << 0;
    // 149 ml of 150: 178.8 days round to 179; on that day raw is -1/6, which rounds up to 1.
    QTest::newRow("150 149 ml on E.T.R.") << 0 << six << 14900 << "2024/01/10" << QDate(2024, 7, 7) << "2024/07/07"
                                          << "2024/06/22" << true << 1 << 1;
    // One day after the E.T.R. the rounding no longer decides: the balance is set to 0, where the
    // day before the same row still showed 1.
    QTest::newRow("150 149 ml after E.T.R.") << 0 << six << 14900 << "2024/01/10" << QDate(2024, 7, 8)
                                             << "2024/07/07" << "2024/06/22" << true << 0 << 0;
    // 14950 stands for 149.5 ml. The half millilitre is dropped before anything is calculated, so
    // the dates and the balance equal those of the 14900 row. Keeping it would give 149.5 x 180 /
    // 150 = 179.4 days and a positive raw balance on that day.
    QTest::newRow("150 14950 rounds down to 149 ml") << 0 << six << 14950 << "2024/01/10" << QDate(2024, 7, 7)
                                                     << "2024/07/07" << "2024/06/22" << true << 1 << 1;
    // 6 days on, 150 - 6 x 150 / 180 = 145 with no remainder. A whole value must pass through the
    // upward rounding unchanged and not become 146.
    QTest::newRow("150 full, whole raw kept") << 0 << six << 15000 << "2024/01/10" << QDate(2024, 1, 16)
                                              << "2024/07/08" << "2024/06/23" << false << 145 << 145;
    // With today before the inspection the number of days passed is negative, so the balance grows
    // above the 200 ml inspected: 200 + 10 x 250 / 180 = 213.9, written as 214. There is no cap at
    // the inspected amount.
    QTest::newRow("inspection 10 days ahead") << 1 << six << 20000 << "2024/01/20" << QDate(2024, 1, 10)
                                              << "2024/06/12" << "2024/05/28" << false << 214 << 214;
    // Nothing left gives 0 days, so the E.T.R. falls on the inspection day and the pre-warning 15
    // days before it, in the previous year.
    QTest::newRow("empty on inspection day") << 0 << six << 0 << "2024/01/10" << QDate(2024, 1, 10) << "2024/01/10"
                                             << "2023/12/26" << true << 0 << 0;
    // The first due day of an empty lubricator. 15 days before the inspection the formula gives 0
    // + 15 x 150 / 180 = 12.5, written as 13, even though the capacity is 0.
    QTest::newRow("empty, 15 days before inspection") << 0 << six << 0 << "2024/01/10" << QDate(2023, 12, 26)
                                                      << "2024/01/10" << "2023/12/26" << true << 13 << 13;
    // One day earlier it is not yet due: 25 December lies before the pre-warning date. The balance
    // is 16 x 150 / 180 = 13.3, written as 14.
    QTest::newRow("empty, 16 days before inspection") << 0 << six << 0 << "2024/01/10" << QDate(2023, 12, 25)
                                                      << "2024/01/10" << "2023/12/26" << false << 14 << 14;
    // With one month a full 150 ml lasts 30 days at 5 ml a day, so 14 days leave 150 - 70 = 80.
    QTest::newRow("150 1 month, day before pre-warning") << 0 << one << 15000 << "2024/01/10" << QDate(2024, 1, 24)
                                                         << "2024/02/09" << "2024/01/25" << false << 80 << 80;
    QTest::newRow("150 1 month on pre-warning") << 0 << one << 15000 << "2024/01/10" << QDate(2024, 1, 25)
                                                << "2024/02/09" << "2024/01/25" << true << 75 << 75;
    // 100 ml of the 250 ml size last 100 x 30 / 250 = 12 days, less than the 15 days of notice.
    // The pre-warning date then lies before the inspection, and the lubricator is due on the very
    // day it was inspected, with its 100 ml still in it.
    QTest::newRow("under 15 days: due at once") << 1 << one << 10000 << "2024/01/10" << QDate(2024, 1, 10)
                                                << "2024/01/22" << "2024/01/07" << true << 100 << 100;
    // 1.5 months are 45 days; 75 of 150 ml gives 22.5 days, rounded to the even 22.
    QTest::newRow("half days to even") << 0 << QVariant("1.5") << 7500 << "2024/01/10" << QDate(2024, 1, 11)
                                       << "2024/02/01" << "2024/01/17" << false << 72 << 72;
    // 22 of 250 ml a month: 2.64 days round to 3; on the E.T.R. raw is -3, written as 0, and the
    // pre-warning raised that day records 0 as well.
    QTest::newRow("overshoot on E.T.R.") << 1 << one << 2200 << "2024/01/10" << QDate(2024, 1, 13) << "2024/01/13"
                                         << "2023/12/29" << true << 0 << 0;
    // Month and day may be stored with one digit and with dashes. The dates that come out are
    // still in the yyyy/MM/dd form, and the figures equal those of the first row.
    QTest::newRow("inspection date with dashes") << 1 << six << 20000 << "2024-1-10" << QDate(2024, 3, 1)
                                                 << "2024/06/02" << "2024/05/18" << false << 130 << 130;
    // No setting: nothing is dispensed until the E.T.R., which is the inspection day.
    QTest::newRow("no setting, on inspection day") << 0 << QVariant(0) << 15000 << "2024/01/10" << QDate(2024, 1, 10)
                                                   << "2024/01/10" << "2023/12/26" << true << 150 << 150;
    // An empty text is read like a setting of 0. From the day after the inspection the lubricator
    // counts as past its E.T.R., so the balance drops from 150 to 0 without any daily use being
    // calculated. A rate with 0 months would have to divide by zero.
    QTest::newRow("no setting, after inspection day") << 0 << QVariant("") << 15000 << "2024/01/10"
                                                      << QDate(2024, 1, 11) << "2024/01/10" << "2023/12/26" << true
                                                      << 0 << 0;
}

void TestMonitoring::estimate() {
    QFETCH(int, type);
    QFETCH(QVariant, setting);
    QFETCH(int, capacity);
    QFETCH(QString, inspection);
    QFETCH(QDate, today);
    QFETCH(QString, etr);
    QFETCH(QString, preWarning);
    QFETCH(bool, due);
    QFETCH(int, balance);
    QFETCH(int, warned);
    // The row is filled by position: serial, auto_id, equipment type, size type, inspection date,
    // setting, capacity. Equipment type 0 takes the lubricator path; 2 is a repeater. Several
    // neighbouring fields are numbers, so a swapped pair would compile and change the case being
    // tested.
    Level_Row row{"SN1", 1, 0, type, inspection, setting, capacity};
    const auto e = Estimate_Level(row, today);
    // Checked before the result is used, because dereferencing an empty optional is undefined. A
    // failed QVERIFY returns from the function.
    QVERIFY(e.has_value());
    QVERIFY(!e->repeater);
    QCOMPARE(e->etr, etr);
    QCOMPARE(e->preWarning, preWarning);
    QCOMPARE(e->due, due);
    QVERIFY(e->balance.has_value());
    QCOMPARE(*e->balance, balance);
    // warnedBalance is the figure for the history row of a pre-warning. In this table it equals
    // the balance in every row, including the ones clamped to 0.
    QCOMPARE(e->warnedBalance, warned);
}

void TestMonitoring::estimateBySetting_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QString>("etr");
    QTest::addColumn<QString>("preWarning");
    QTest::addColumn<bool>("due");
    QTest::addColumn<int>("balance");
    struct Case {
        int type, months, capacity;
        const char *etr, *pre;
        bool due;
        int balance;
    };
    // Inspected 2025/12/01, checked 2026/03/10: full, and part-filled (99 of 150 ml, 100 of 250 ml).
    const Case cases[] = {
        {0, 1, 15000, "2025/12/31", "2025/12/16", true, 0},    {0, 1, 9900, "2025/12/21", "2025/12/06", true, 0},
        {0, 2, 15000, "2026/01/30", "2026/01/15", true, 0},    {0, 2, 9900, "2026/01/10", "2025/12/26", true, 0},
        {0, 3, 15000, "2026/03/01", "2026/02/14", true, 0},    {0, 3, 9900, "2026/01/29", "2026/01/14", true, 0},
        {0, 4, 15000, "2026/03/31", "2026/03/16", false, 27},  {0, 4, 9900, "2026/02/18", "2026/02/03", true, 0},
        {0, 5, 15000, "2026/04/30", "2026/04/15", false, 51},  {0, 5, 9900, "2026/03/10", "2026/02/23", true, 0},
        {0, 6, 15000, "2026/05/30", "2026/05/15", false, 68},  {0, 6, 9900, "2026/03/30", "2026/03/15", false, 17},
        {0, 7, 15000, "2026/06/29", "2026/06/14", false, 80},  {0, 7, 9900, "2026/04/19", "2026/04/04", false, 29},
        {0, 8, 15000, "2026/07/29", "2026/07/14", false, 89},  {0, 8, 9900, "2026/05/08", "2026/04/23", false, 38},
        {0, 9, 15000, "2026/08/28", "2026/08/13", false, 95},  {0, 9, 9900, "2026/05/28", "2026/05/13", false, 44},
        {0, 10, 15000, "2026/09/27", "2026/09/12", false, 101}, {0, 10, 9900, "2026/06/17", "2026/06/02", false, 50},
        {0, 11, 15000, "2026/10/27", "2026/10/12", false, 105}, {0, 11, 9900, "2026/07/07", "2026/06/22", false, 54},
        {0, 12, 15000, "2026/11/26", "2026/11/11", false, 109}, {0, 12, 9900, "2026/07/27", "2026/07/12", false, 58},
        {1, 1, 25000, "2025/12/31", "2025/12/16", true, 0},    {1, 1, 10000, "2025/12/13", "2025/11/28", true, 0},
        {1, 2, 25000, "2026/01/30", "2026/01/15", true, 0},    {1, 2, 10000, "2025/12/25", "2025/12/10", true, 0},
        {1, 3, 25000, "2026/03/01", "2026/02/14", true, 0},    {1, 3, 10000, "2026/01/06", "2025/12/22", true, 0},
        {1, 4, 25000, "2026/03/31", "2026/03/16", false, 44},  {1, 4, 10000, "2026/01/18", "2026/01/03", true, 0},
        {1, 5, 25000, "2026/04/30", "2026/04/15", false, 85},  {1, 5, 10000, "2026/01/30", "2026/01/15", true, 0},
        {1, 6, 25000, "2026/05/30", "2026/05/15", false, 113}, {1, 6, 10000, "2026/02/11", "2026/01/27", true, 0},
        {1, 7, 25000, "2026/06/29", "2026/06/14", false, 133}, {1, 7, 10000, "2026/02/23", "2026/02/08", true, 0},
        {1, 8, 25000, "2026/07/29", "2026/07/14", false, 147}, {1, 8, 10000, "2026/03/07", "2026/02/20", true, 0},
        {1, 9, 25000, "2026/08/28", "2026/08/13", false, 159}, {1, 9, 10000, "2026/03/19", "2026/03/04", true, 9},
        {1, 10, 25000, "2026/09/27", "2026/09/12", false, 168}, {1, 10, 10000, "2026/03/31", "2026/03/16", false, 18},
        {1, 11, 25000, "2026/10/27", "2026/10/12", false, 175}, {1, 11, 10000, "2026/04/12", "2026/03/28", false, 25},
        {1, 12, 25000, "2026/11/26", "2026/11/11", false, 182}, {1, 12, 10000, "2026/04/24", "2026/04/09", false, 32},
    };
    // The row names are built from the figures so that a failure names its case. The C strings are
    // turned into QString because a value streamed into a test table must have exactly the type
    // its column was declared with.
    for (const Case& c : cases)
        QTest::addRow("%d ml, %d months, %d", c.type ? 250 : 150, c.months, c.capacity)
            << c.type << c.months << c.capacity << QString(c.etr) << QString(c.pre) << c.due << c.balance;
}

void TestMonitoring::estimateBySetting() {
    QFETCH(int, type);
    QFETCH(int, months);
    QFETCH(int, capacity);
    QFETCH(QString, etr);
    QFETCH(QString, preWarning);
    QFETCH(bool, due);
    QFETCH(int, balance);
    const auto e = Estimate_Level({"SN1", 1, 0, type, "2025/12/01", months, capacity}, QDate(2026, 3, 10));
    QVERIFY(e.has_value());
    QCOMPARE(e->etr, etr);
    QCOMPARE(e->preWarning, preWarning);
    QCOMPARE(e->due, due);
    // No balance in the table is negative, so the stand-by value -1 makes a missing balance fail
    // the comparison instead of passing as 0.
    QCOMPARE(e->balance.value_or(-1), balance);
}

void TestMonitoring::repeaterYearlyDueDate_data() {
    // The E.T.R. of a repeater is the same calendar day one year later, not 365 days later, and
    // its pre-warning comes 7 days before that, against 15 for a lubricator. A 29 February has no
    // match in the next year and falls back to the 28th.
    QTest::addColumn<QString>("inspection");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("etr");
    QTest::addColumn<QString>("preWarning");
    QTest::addColumn<bool>("due");
    QTest::newRow("29 February, day before") << "2024/02/29" << QDate(2025, 2, 20) << "2025/02/28" << "2025/02/21"
                                             << false;
    // The pre-warning day counts as due for a repeater too. 2025/02/28 less 7 days is 2025/02/21.
    QTest::newRow("29 February, on pre-warning") << "2024/02/29" << QDate(2025, 2, 21) << "2025/02/28"
                                                 << "2025/02/21" << true;
    // The day of the month is kept: 28 February 2023 leads to 28 February 2024 and not to the
    // 29th, the last day of that month.
    QTest::newRow("28 February into a leap year") << "2023/02/28" << QDate(2024, 2, 20) << "2024/02/28"
                                                  << "2024/02/21" << false;
    // The 7 days before 1 March 2024 include the leap day, so the pre-warning falls on 23
    // February. In the next row, with no leap day in between, it falls on 22 February.
    QTest::newRow("1 March into a leap year") << "2023/03/01" << QDate(2024, 2, 23) << "2024/03/01" << "2024/02/23"
                                              << true;
    QTest::newRow("1 March after a leap day") << "2024/03/01" << QDate(2025, 2, 21) << "2025/03/01" << "2025/02/22"
                                              << false;
}

void TestMonitoring::repeaterYearlyDueDate() {
    QFETCH(QString, inspection);
    QFETCH(QDate, today);
    QFETCH(QString, etr);
    QFETCH(QString, preWarning);
    QFETCH(bool, due);
    // A repeater has no size or setting of its own.
    const auto e = Estimate_Level({"R1", 5, 2, -1, inspection, 0, 0}, today);
    QVERIFY(e.has_value());
    QVERIFY(e->repeater);
    QCOMPARE(e->etr, etr);
    QCOMPARE(e->preWarning, preWarning);
    QCOMPARE(e->due, due);
    // A repeater holds no grease, so its balance is absent and not 0. The check on the database
    // relies on that difference and leaves the balance and its date unwritten.
    QVERIFY(!e->balance.has_value());
}

void TestMonitoring::rowsThatCannotBeEstimated_data() {
    QTest::addColumn<qint64>("autoId");
    QTest::addColumn<int>("equType");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("inspection");
    // The auto_id is also the index of the lubricator's entry in the flag lists such as
    // gLow_Level_Flag. An id outside their range has to be turned away before any list is touched.
    QTest::newRow("auto_id 10000") << qint64(10000) << 0 << 0 << "2026/01/01";
    QTest::newRow("auto_id -1") << qint64(-1) << 0 << 0 << "2026/01/01";
    // Type -1 means that no size is stored. It stops the estimate of a lubricator, while a
    // repeater with the same type is still estimated, as repeaterYearlyDueDate shows.
    QTest::newRow("no size") << qint64(1) << 0 << -1 << "2026/01/01";
    QTest::newRow("no inspection date") << qint64(1) << 1 << 0 << "";
    // Month 13 must be refused as a whole and not rolled over into the next year or read in
    // another order.
    QTest::newRow("inspection date no date") << qint64(1) << 0 << 1 << "2026/13/01";
    QTest::newRow("repeater without inspection date") << qint64(1) << 2 << 0 << "";
}

void TestMonitoring::rowsThatCannotBeEstimated() {
    QFETCH(qint64, autoId);
    QFETCH(int, equType);
    QFETCH(int, type);
    QFETCH(QString, inspection);
    // The setting 6 and the capacity 15000 are good values, so the empty result can only come from
    // the column that the data row spoils.
    QVERIFY(!Estimate_Level({"X", autoId, equType, type, inspection, 6, 15000}, QDate(2026, 3, 10)).has_value());
}

void TestMonitoring::roundUp_data() {
    // A value with a remainder is cut towards zero and then raised by 1; a whole value stays. 775
    // / 6 is cut to 129 and gives 130. For negative values this is not the mathematical ceiling:
    // -1/6 is cut to 0 and gives 1, -1.5 gives 0 and -2.5 gives -1. The estimate depends on it, as
    // the 149 ml row shows 1 ml on its E.T.R.
    QTest::addColumn<qint64>("num");
    QTest::addColumn<qint64>("den");
    QTest::addColumn<qint64>("result");
    QTest::newRow("129 1/6") << qint64(775) << qint64(6) << qint64(130);
    QTest::newRow("145") << qint64(870) << qint64(6) << qint64(145);
    QTest::newRow("-1/6") << qint64(-1) << qint64(6) << qint64(1);
    QTest::newRow("-1.5") << qint64(-3) << qint64(2) << qint64(0);
    QTest::newRow("-2.5") << qint64(-5) << qint64(2) << qint64(-1);
    QTest::newRow("-3") << qint64(-6) << qint64(2) << qint64(-3);
}

void TestMonitoring::roundUp() {
    QFETCH(qint64, num);
    QFETCH(qint64, den);
    QFETCH(qint64, result);
    // Numerator and denominator are passed as integers, so whether there is a remainder is decided
    // exactly. With floating point a whole result such as 145 could come out slightly above and be
    // raised to 146.
    QCOMPARE(Round_Up(num, den), result);
}

void TestMonitoring::balanceDateForms_data() {
    // A text that starts with the year is read the same way under both locales. Otherwise the
    // locale's order decides: 3/10/2026 is 10 March in en_US, and 10/03/2026 is the same day in
    // en_GB.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("stored form") << "en_US" << "2026/03/10" << QDate(2026, 3, 10);
    QTest::newRow("year first, dashes") << "en_GB" << "2026-3-10" << QDate(2026, 3, 10);
    QTest::newRow("month first by locale") << "en_US" << "3/10/2026" << QDate(2026, 3, 10);
    QTest::newRow("day first by locale") << "en_GB" << "10/03/2026" << QDate(2026, 3, 10);
    // There is no month 25, so the month-first order of en_US fails and the day-first reading is
    // taken, because it is the one that gives a date.
    QTest::newRow("day first, only reading") << "en_US" << "25/03/2026" << QDate(2026, 3, 25);
    // A two-digit 26 has to become 2026 and not 1926.
    QTest::newRow("two-digit year") << "en_US" << "3/10/26" << QDate(2026, 3, 10);
    // An unreadable text gives an invalid QDate, which a caller can test for, and not some default
    // day.
    QTest::newRow("not a date") << "en_US" << "soon" << QDate();
}

void TestMonitoring::balanceDateForms() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // Parse_Date takes its day and month order from the default locale, which is shared by the
    // whole process. It is set before the call and put back afterwards so that later tests read
    // dates as before.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(Parse_Date(text), date);
    QLocale::setDefault(QLocale::system());
    // Checked after the locale is back: the text that gets written has a fixed year-first form
    // with two-digit month and day, whatever order was used for reading.
    QCOMPARE(Balance_Date_Text(QDate(2026, 3, 10)), QString("2026/03/10"));
}

// ---- the check on the database ------------------------------------------------------------

void TestMonitoring::checkWritesEtrAndBalance() {
    Fixture fx;  // today 2026/03/10
    addRow(fx, "L250", 1, 1, 0, "2026/01/10", 20000, 6);
    addRow(fx, "R1", 2, -1, 2, "2025/06/01", 0, 0);
    openDatabase(fx);
    check();
    // 59 days after the inspection: 200 - 59 x 250 / 180 = 118 1/18.
    QCOMPARE(kvRef(fx, "L250", "etr").toString(), QString("2026/06/03"));
    // 118 1/18 has a remainder and is written as 119.
    QCOMPARE(kvRef(fx, "L250", "balance").toInt(), 119);
    QCOMPARE(kvRef(fx, "L250", "modify_balance_date").toString(), QString("2026/03/10"));
    // A repeater gets its E.T.R. only.
    QCOMPARE(kvRef(fx, "R1", "etr").toString(), QString("2026/06/01"));
    // The 0 comes from addRow. Together with the null date in the next check it shows that the
    // balance columns of a repeater were not written at all.
    QCOMPARE(kvRef(fx, "R1", "balance").toInt(), 0);
    QVERIFY(kvRef(fx, "R1", "modify_balance_date").isNull());
    // Neither row is within its notice period on 2026/03/10: L250 is warned from 2026/05/19 and R1
    // from 2026/05/25.
    QCOMPARE(fx.value("select count(*) from kv_history").toInt(), 0);
    QVERIFY(fmComm::instance()->Timer2.enabled());
    // The check of every lubricator counts its rows; it cannot be stopped halfway.
    QCOMPARE(Platform::Script::progress().size(), 1);
    const Platform::ProgressRecord& p = Platform::Script::progress()[0];
    QCOMPARE(p.label, Get_Work_Text(Work_Text::Level_Check));
    QCOMPARE(p.unit, Platform::ProgressUnit::Rows);
    QCOMPARE(p.total, qint64(2));
    QCOMPARE(p.value, qint64(2));
    QVERIFY(!p.everCancellable && p.finished);
}

void TestMonitoring::warningRaisedOnceKeptAndCleared() {
    Fixture fx;
    // 150 ml a month, inspected 18 days ago: E.T.R. 2026/03/22, warned from 2026/03/07.
    addRow(fx, "SN1", 7, 0, 0, "2026/02/20", 15000, 1);
    // A null in the register must arrive in the history as an empty text. The null is set here and
    // checked on the copied row further down.
    fx.sql("update kv_ref set install_region=null where serial_no='SN1'");
    // History numbers go past the 16-bit range.
    fx.sql("insert into kv_history(auto_serial, serial_no) values(32767, 'OLD')");
    openDatabase(fx);
    // The first run raises the warning. The other two find the lubricator still due and already
    // warned, and must not add another history row.
    for (int run = 0; run < 3; ++run) check();
    QCOMPARE(historyRows(fx, "SN1"), 1);
    const QSqlRecord h = fx.rows("select * from kv_history where serial_no='SN1'").first();
    // The new number is the highest one present plus 1, here 32767 + 1. A 16-bit counter would
    // overflow at exactly this step.
    QCOMPARE(h.value("auto_serial").toLongLong(), 32768);
    QCOMPARE(h.value("auto_id").toInt(), 7);
    QCOMPARE(h.value("install_region").toString(), QString(""));
    // toString gives an empty text for a null as well, so the comparison above cannot tell the two
    // apart. This line is the one that proves an empty text was stored.
    QVERIFY(!h.value("install_region").isNull());
    QCOMPARE(h.value("application").toString(), QString("Conveyor"));
    QCOMPARE(h.value("equipment_no").toString(), QString("EQ-1"));
    QCOMPARE(h.value("grease_no").toString(), QString(""));
    // The date recorded is the day the pre-warning fell due, 15 days before the E.T.R., and not
    // the day of the check, which is 2026/03/10.
    QCOMPARE(h.value("warning_date").toString(), QString("2026/03/07"));
    // The maintenance date is filled in at once with the same day, so a lubricator's pre-warning
    // enters the history as a closed record. A repeater's stays open, see repeaterWarning.
    QCOMPARE(h.value("maintenance_date").toString(), QString("2026/03/07"));
    QCOMPARE(h.value("index_of_cause").toInt(), 12);
    QCOMPARE(h.value("cause_of_issues").toString(), QString("Low level"));
    QCOMPARE(h.value("index_of_maintain").toInt(), 0);
    QCOMPARE(h.value("maintain_properly").toString(), QString("Pre-Warning"));
    // 150 - 18 x 150 / 30 = 60
    QCOMPARE(h.value("grease_capacity_balance").toInt(), 60);
    QCOMPARE(h.value("grease_capacity_after").toInt(), 60);
    QCOMPARE(h.value("active_setting").toInt(), 1);
    QCOMPARE(warning(fx, "SN1"), 1);
    // The warning is held twice, in connect_status and in this flag under the auto_id 7. Both have
    // to change together, because the flags are loaded again from the database at a start.
    QVERIFY(gLow_Level_Flag[7]);

    // Kept while due, also after the E.T.R.; the balance goes on being written.
    Platform::setNow(QDateTime(QDate(2026, 3, 25), QTime(8, 0)));
    check();
    QCOMPARE(historyRows(fx, "SN1"), 1);
    QCOMPARE(warning(fx, "SN1"), 1);
    QCOMPARE(kvRef(fx, "SN1", "balance").toInt(), 0);
    QCOMPARE(kvRef(fx, "SN1", "modify_balance_date").toString(), QString("2026/03/25"));

    // A refill: no longer due, the warning is cleared and the history stays.
    fx.sql("update kv_ref set date_of_inspection='2026/03/25', inspection_capacity=15000 where serial_no='SN1'");
    check("SN1");
    QCOMPARE(warning(fx, "SN1"), 0);
    // The flag must be cleared along with the database. If it stayed set, the lubricator would
    // still count as warned, and the next low level would add no history row.
    QVERIFY(!gLow_Level_Flag[7]);
    QCOMPARE(historyRows(fx, "SN1"), 1);

    // Due again: a new pre-warning row.
    Platform::setNow(QDateTime(QDate(2026, 4, 9), QTime(8, 0)));
    check();
    QCOMPARE(historyRows(fx, "SN1"), 2);
    // max() works on the stored texts. Their year-first form with leading zeros makes the order of
    // the texts the order of the dates.
    QCOMPARE(fx.value("select max(warning_date) from kv_history where serial_no='SN1'").toString(),
             QString("2026/04/09"));
    QCOMPARE(warning(fx, "SN1"), 1);
}

void TestMonitoring::repeaterWarning() {
    Fixture fx;
    // Inspected 2025/03/15, so the E.T.R. is 2026/03/15 and the warning starts on 2026/03/08, two
    // days before the fixture's date.
    addRow(fx, "R1", 4, -1, 2, "2025/03/15", 0, 0, 301);
    fx.sql("insert into kv_history(auto_serial, serial_no) values(40, 'OLD')");
    openDatabase(fx);
    check();
    // The second check must find the warning already raised and add nothing.
    check();
    const QList<QSqlRecord> rows = fx.rows("select * from kv_history where serial_no='R1'");
    QCOMPARE(rows.size(), 1);
    const QSqlRecord& h = rows.first();
    QCOMPARE(h.value("auto_serial").toLongLong(), 41);
    // The node is copied from the register row into the history row.
    QCOMPARE(h.value("zb_node").toInt(), 301);
    QCOMPARE(h.value("auto_id").toInt(), 4);
    // A repeater's warning records the moment of the check with its time, where a lubricator's
    // records the pre-warning day without a time.
    QCOMPARE(h.value("warning_date").toString(), QString("2026/03/10 09:30:00"));
    // The text of the cause is the same as for a lubricator, but the index is 1 and not 12. Code
    // that tells the two kinds apart has to use the index.
    QCOMPARE(h.value("index_of_cause").toInt(), 1);
    QCOMPARE(h.value("cause_of_issues").toString(), QString("Low level"));
    QVERIFY(h.value("maintenance_date").isNull());  // an open record
    QVERIFY(h.value("maintain_properly").isNull());
    QVERIFY(h.value("install_region").isNull());
    QCOMPARE(warning(fx, "R1"), 1);

    // A newer inspection clears it; a year later it is due again.
    fx.sql("update kv_ref set date_of_inspection='2026/03/10' where serial_no='R1'");
    check("R1");
    QCOMPARE(warning(fx, "R1"), 0);
    QVERIFY(!gLow_Level_Flag[4]);
    // Inspected 2026/03/10, the repeater is due on 2027/03/10 and warned from 7 days before, so
    // 2027/03/03 is the first day that can raise the second row.
    Platform::setNow(QDateTime(QDate(2027, 3, 3), QTime(7, 0)));
    check();
    QCOMPARE(historyRows(fx, "R1"), 2);
    QVERIFY(gLow_Level_Flag[4]);
}

void TestMonitoring::oneSerialLeavesOthersUntouched() {
    Fixture fx;
    addRow(fx, "A", 1, 0, 0, "2025/01/01", 15000, 6);
    addRow(fx, "B", 2, 0, 0, "2025/01/01", 15000, 6);
    openDatabase(fx);
    check("a");  // serial nos. compare without regard to case
    // A was inspected on 2025/01/01 and lasts 180 days, which gives 2025/06/30. Finding it here
    // proves that the lower-case serial reached the row.
    QCOMPARE(kvRef(fx, "A", "etr").toString(), QString("2025/06/30"));
    QCOMPARE(warning(fx, "A"), 1);
    QVERIFY(kvRef(fx, "B", "etr").isNull());
    // B is as long overdue as A, so a check that strayed beyond the given serial would change all
    // the values looked at here. 15000 is the start value from addRow.
    QCOMPARE(kvRef(fx, "B", "balance").toInt(), 15000);
    QCOMPARE(warning(fx, "B"), 0);
    QCOMPARE(historyRows(fx, "B"), 0);
}

void TestMonitoring::nothingToCheck_data() {
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QString>("serial");
    // Both cases end with no row to work on, one because the register is empty and one because the
    // serial matches nothing. Neither may be treated as an error.
    QTest::newRow("empty register") << false << "";
    QTest::newRow("serial not registered") << true << "NONE";
}

void TestMonitoring::nothingToCheck() {
    QFETCH(bool, registered);
    QFETCH(QString, serial);
    Fixture fx;
    if (registered) addRow(fx, "A", 1, 0, 0, "2025/01/01", 15000, 6);
    openDatabase(fx);
    FakeBoard board(false);
    gPre_Warning_Open = &board;
    // Turned off first, so that the last line of the test shows that the check itself turned it
    // on.
    fmComm::instance()->Timer2.setEnabled(false);
    check(serial);
    QCOMPARE(fx.value("select count(*) from kv_ref where etr is not null").toInt(), 0);
    QCOMPARE(fx.value("select count(*) from kv_history").toInt(), 0);
    // The board is re-filtered once even though nothing was checked. Its opAll is not selected, so
    // the call goes to the warnings filter.
    QCOMPARE(board.warningClicks, 1);
    QCOMPARE(board.allClicks, 0);
    QVERIFY(fmComm::instance()->Timer2.enabled());
}

void TestMonitoring::failureMidwayLeavesEveryLubricator_data() {
    // The two triggers stop the work at different points. The first fails on the second register
    // row, after SN1 has been handled. The second fails on the pre-warning of SN3, when one
    // pre-warning could already have been written.
    QTest::addColumn<QString>("trigger");
    QTest::newRow("update of the register") << "before update on kv_ref when new.serial_no='SN2'";
    QTest::newRow("insert of a pre-warning") << "before insert on kv_history when new.serial_no='SN3'";
}

void TestMonitoring::failureMidwayLeavesEveryLubricator() {
    QFETCH(QString, trigger);
    Fixture fx;
    addRow(fx, "SN1", 1, 0, 0, "2025/01/01", 15000, 6);  // due
    addRow(fx, "SN2", 2, 1, 0, "2026/03/01", 25000, 6);  // fine
    addRow(fx, "SN3", 3, 0, 0, "2025/01/01", 15000, 6);  // due
    addRow(fx, "SN4", 4, 0, 0, "2026/03/01", 15000, 6);  // warned before, no longer due
    // SN4 starts as warned in the database, and the flag set below matches it. Its new inspection
    // means that a successful check clears both, so a half-done check could be seen in either
    // place.
    fx.sql("update connect_status set warning_type1=1 where serial_no='SN4'");
    // raise(abort) undoes the failing statement but leaves an open transaction standing. The
    // earlier rows return to their old state only if the check rolls the whole transaction back.
    fx.sql("create trigger fail " + trigger + " begin select raise(abort, 'disk trouble'); end");
    openDatabase(fx);
    gLow_Level_Flag[4] = true;
    fmComm::instance()->Timer2.setEnabled(false);
    // Queued before the check because the error message is modal and takes its answer from this
    // script.
    answer(Answer::OK);
    check();

    // No row may keep a new E.T.R. or balance date, not even SN1, which came before the failure in
    // both cases.
    QCOMPARE(fx.value("select count(*) from kv_ref where etr is not null or modify_balance_date is not null").toInt(),
             0);
    QCOMPARE(fx.value("select group_concat(balance) from kv_ref").toString(), QString("15000,25000,15000,15000"));
    QCOMPARE(fx.value("select count(*) from kv_history").toInt(), 0);
    QCOMPARE(fx.value("select group_concat(warning_type1) from connect_status").toString(), QString("0,0,0,1"));
    // The flags in memory have to follow the rollback. If flag 1 stayed set without its database
    // row, the next check would take SN1 as warned already and leave its pre-warning out.
    QVERIFY(!gLow_Level_Flag[1] && !gLow_Level_Flag[3]);
    // Still set, because the cleared warning of SN4 was rolled back too. The flags can therefore
    // be changed only once the database work has held.
    QVERIFY(gLow_Level_Flag[4]);
    QCOMPARE(fx.dialogs().size(), 1);
    const auto& d = fx.dialogs().first();
    QVERIFY2(d.text.startsWith("Access failed:\n") && d.text.contains("disk trouble"), qPrintable(d.text));
    QCOMPARE(d.icon, Platform::Icon::Critical);
    QCOMPARE(d.buttons, Platform::Buttons::OK);
    QCOMPARE(d.title, QString("Error"));
    // The daily timer is on after the check, failed or not.
    QVERIFY(fmComm::instance()->Timer2.enabled());

    // Once the fault is gone the next check does the whole work.
    fx.sql("drop trigger fail");
    check();
    // SN1 and SN3 are the two due lubricators. SN4 loses its old warning in the same run, which
    // gives 1,0,1,0.
    QCOMPARE(fx.value("select count(*) from kv_history").toInt(), 2);
    QCOMPARE(fx.value("select group_concat(warning_type1) from connect_status").toString(), QString("1,0,1,0"));
}

namespace {
// Overwrites the database page that holds `marker` with bytes that are no page (a disk fault).
void damagePageHolding(Fixture& fx, const QByteArray& marker) {
    QFile f(fx.path("system_data.mdb"));
    QVERIFY(f.open(QIODevice::ReadWrite));
    const QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf(marker);
    QVERIFY(at > 0);
    // 4096 is the page size taken for the file. The division finds the page that holds the marker,
    // and the write below covers that page from its first byte to its last.
    const qint64 page = at / 4096;
    // Page 0 holds the file header and the start of the schema. Destroying it would make the file
    // unusable from the opening on, instead of failing in the middle of a read.
    QVERIFY(page > 0);
    QVERIFY(f.seek(page * 4096));
    // The first byte of a table page tells its kind, and 0xA5 is none of the kinds SQLite knows.
    // The read therefore ends in an error and not in wrong data.
    QCOMPARE(f.write(QByteArray(4096, '\xA5')), qint64(4096));
}

// The rows of the register as a text (rowid:etr:balance), read only as far as the first 20 rows,
// which lie before a damaged page.
QString firstRows(Fixture& fx) {
    // The range on rowid, read in rowid order, lets the query stop before it reaches the damaged
    // page. A query over the whole table would fail itself.
    QStringList out;
    for (const QSqlRecord& r : fx.rows("select rowid, etr, balance from kv_ref where rowid <= 20 order by rowid"))
        out << r.value(0).toString() + ":" + r.value(1).toString() + ":" + r.value(2).toString();
    return out.join(' ');
}
}  // namespace

void TestMonitoring::damagedPageStopsTheWork_data() {
    QTest::addColumn<bool>("start");
    QTest::newRow("level check") << false;
    QTest::newRow("start of the program") << true;
}

void TestMonitoring::damagedPageStopsTheWork() {
    QFETCH(bool, start);
    Fixture fx;
    fx.addSiteRecord();
    // Enough lubricators for many pages; every one of them is due.
    fx.sql("begin");
    for (int i = 1; i <= 400; ++i) {
        const QString serial = QString("S%1").arg(i, 4, 10, QChar('0'));
        addRow(fx, serial, i, 0, 0, "2025/01/01", 15000, 6);
        // The numbered mark makes one row findable in the raw file, and the 300 filler characters
        // spread the register over many pages. At roughly ten rows to a page, row 250 lies well
        // behind the first 20 rows that firstRows reads.
        fx.sql("update kv_ref set install_region=? where serial_no=?",
               {QString("MARK%1").arg(i, 4, 10, QChar('0')) + QString(300, 'x'), serial});
    }
    fx.sql("commit");
    // Taken before the damage, so that the comparison at the end has the state from before the
    // check.
    const QString before = firstRows(fx);
    damagePageHolding(fx, "MARK0250");
    answer(Answer::OK);
    // A start reads the register as part of loading and has to end the program. The check alone
    // shows the error and returns, so the second branch has no programEnded to look at.
    if (start) {
        fx.start();
        QVERIFY(Platform::programEnded());
    } else {
        openDatabase(fx);
        check();
    }
    // Nothing was estimated or warned: a failed read is not the end of the rows.
    QCOMPARE(firstRows(fx), before);
    QCOMPARE(fx.value("select count(*) from kv_history").toInt(), 0);
    QCOMPARE(fx.value("select count(*) from connect_status where rowid <= 20 and warning_type1 <> 0").toInt(), 0);
    // One message for the one fault. A second one would also find no answer queued.
    QCOMPARE(fx.dialogs().size(), 1);
    QVERIFY2(fx.dialogs().first().text.startsWith("Access failed:\n"), qPrintable(fx.dialogs().first().text));
    QCOMPARE(fx.dialogs().first().icon, Platform::Icon::Critical);
}

void TestMonitoring::rowsBeyondReachAreLeftAsTheyAre_data() {
    QTest::addColumn<int>("equType");
    QTest::addColumn<QString>("inspection");
    QTest::addColumn<QVariant>("capacity");
    QTest::addColumn<QVariant>("setting");
    // SQLite stores the infinities as real numbers, so such a setting can come out of a file and
    // reach the estimate.
    const double inf = std::numeric_limits<double>::infinity();
    // These values are too large for the whole-number arithmetic or the dates of the estimate.
    // They have to be caught before a conversion to an integer, because converting a double that
    // does not fit is undefined in C++.
    QTest::newRow("capacity 1e17") << 0 << "2026/01/01" << QVariant(1e17) << QVariant(6);
    QTest::newRow("setting 1e300") << 0 << "2026/01/01" << QVariant(15000) << QVariant(1e300);
    QTest::newRow("setting infinite") << 0 << "2026/01/01" << QVariant(15000) << QVariant(inf);
    QTest::newRow("setting minus infinite") << 0 << "2026/01/01" << QVariant(15000) << QVariant(-inf);
    // 180 days from 9999/12/01 end in the year 10000, which the stored form with its four-digit
    // year cannot hold. The repeater in the next row passes the same limit with its one year.
    QTest::newRow("E.T.R. past year 9999") << 0 << "9999/12/01" << QVariant(15000) << QVariant(6);
    QTest::newRow("repeater due past year 9999") << 2 << "9999/06/01" << QVariant(0) << QVariant(0);
}

void TestMonitoring::rowsBeyondReachAreLeftAsTheyAre() {
    QFETCH(int, equType);
    QFETCH(QString, inspection);
    QFETCH(QVariant, capacity);
    QFETCH(QVariant, setting);
    Fixture fx;
    // addRow takes the capacity as an int, so the row is made with zeros and the real test values
    // are bound by the update that follows. The old E.T.R. and the balance 7 are markers that no
    // calculation here would produce.
    addRow(fx, "BAD", 1, 0, equType, inspection, 0, 0);
    fx.sql("update kv_ref set inspection_capacity=?, active_setting=?, etr='2020/01/01', balance=7 "
           "where serial_no='BAD'", {capacity, setting});
    addRow(fx, "OK", 2, 0, 0, "2025/01/01", 15000, 6);  // due
    openDatabase(fx);
    check();
    // The row is skipped as it stands. Clearing the old values would lose the last good estimate.
    QCOMPARE(kvRef(fx, "BAD", "etr").toString(), QString("2020/01/01"));
    QCOMPARE(kvRef(fx, "BAD", "balance").toInt(), 7);
    QVERIFY(kvRef(fx, "BAD", "modify_balance_date").isNull());
    QCOMPARE(historyRows(fx, "BAD"), 0);
    QCOMPARE(warning(fx, "BAD"), 0);
    // The other lubricators are checked as usual.
    QCOMPARE(kvRef(fx, "OK", "etr").toString(), QString("2025/06/30"));
    QCOMPARE(historyRows(fx, "OK"), 1);
    // An E.T.R. outside the range must not get into the history as an empty date either.
    QCOMPARE(fx.value("select count(*) from kv_history where warning_date is null or maintenance_date is null")
                 .toInt(), 0);
}

void TestMonitoring::missingSettingDoesNotBlockTheCheck() {
    Fixture fx;
    // A converted file whose register has no NOT NULL rules.
    fx.sql("create table kv_ref_loose as select * from kv_ref");
    fx.sql("drop table kv_ref");
    fx.sql("alter table kv_ref_loose rename to kv_ref");
    addRow(fx, "NONE", 1, 0, 0, "2025/01/01", 15000, 6);
    addRow(fx, "SIX", 2, 0, 0, "2025/01/01", 15000, 6);
    fx.sql("update kv_ref set active_setting=null where serial_no='NONE'");
    openDatabase(fx);
    check();
    // Read as no setting: the E.T.R. is the inspection day; the pre-warning row records 0.
    QCOMPARE(kvRef(fx, "NONE", "etr").toString(), QString("2025/01/01"));
    QCOMPARE(fx.value("select active_setting from kv_history where serial_no='NONE'").toInt(), 0);
    // The row after the one without a setting is still handled. A null that caused an error would
    // have rolled back the whole check, and SIX would have no warning.
    QCOMPARE(historyRows(fx, "SIX"), 1);
    QCOMPARE(warning(fx, "NONE"), 1);
}

void TestMonitoring::serialsTheLinkRowsCannotTellApart() {
    Fixture fx;
    // Serials are compared without regard to case, so "ab" and "AB" are the same to the link rows
    // although they are two lubricators, one due and one not. An empty and a null serial are added
    // as further cases in which the serial does not identify a row.
    addRow(fx, "ab", 1, 0, 0, "2025/01/01", 15000, 6);  // due: E.T.R. 2025/06/30
    addRow(fx, "AB", 2, 0, 0, "2026/03/01", 15000, 6);  // E.T.R. 2026/08/28
    addRow(fx, "", 3, 0, 0, "2025/01/01", 15000, 6);
    addRow(fx, "NUL", 4, 0, 0, "2025/02/01", 15000, 6);
    fx.sql("update kv_ref set serial_no=null where serial_no='NUL'");
    fx.sql("update connect_status set serial_no=null where serial_no='NUL'");
    openDatabase(fx);
    // Three starts: the flags come from the database each time.
    for (int run = 0; run < 3; ++run) {
        // Emptying the flags and loading them from connect_status imitates a new start. A warning
        // whose link row cannot be matched would be lost at this point and raised again by the
        // next check.
        gLow_Level_Flag.fill(false);
        Load_Low_Level_Flags();
        check();
    }
    // Each row gets its own estimate.
    QCOMPARE(fx.value("select etr from kv_ref where auto_id=1").toString(), QString("2025/06/30"));
    QCOMPARE(fx.value("select etr from kv_ref where auto_id=2").toString(), QString("2026/08/28"));
    QCOMPARE(fx.value("select etr from kv_ref where auto_id=3").toString(), QString("2025/06/30"));
    QCOMPARE(fx.value("select etr from kv_ref where auto_id=4").toString(), QString("2025/07/31"));
    // No lubricator is warned twice.
    QCOMPARE(fx.value("select count(*) from (select auto_id from kv_history group by auto_id having count(*) > 1)")
                 .toInt(), 0);
}

void TestMonitoring::storedDateFormsInTheCheck_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("inspection");
    // All four texts mean 5 January 2026 under their locale, so one set of expected figures serves
    // the whole table. Read the other way round, 1/5/2026 would be 1 May.
    QTest::newRow("one-digit month and day") << "en_US" << "2026/1/5";
    QTest::newRow("month first") << "en_US" << "1/5/2026";
    QTest::newRow("day first") << "en_GB" << "05/01/2026";
    QTest::newRow("two-digit year") << "en_US" << "1/5/26";
}

void TestMonitoring::storedDateFormsInTheCheck() {
    QFETCH(QString, locale);
    QFETCH(QString, inspection);
    // Set before the check, which reads the stored text by the default locale, and put back before
    // the comparisons so that a failing one does not leave it changed.
    QLocale::setDefault(QLocale(locale));
    Fixture fx;
    addRow(fx, "OLD", 1, 1, 0, inspection, 25000, 6);
    openDatabase(fx);
    check();
    QLocale::setDefault(QLocale::system());
    // 250 ml over 180 days from 2026/01/05; 64 days on: 250 - 64 x 250 / 180 = 161 1/9.
    QCOMPARE(kvRef(fx, "OLD", "etr").toString(), QString("2026/07/04"));
    QCOMPARE(kvRef(fx, "OLD", "balance").toInt(), 162);
    QCOMPARE(kvRef(fx, "OLD", "modify_balance_date").toString(), QString("2026/03/10"));
}

// ---- timers, start and stop ---------------------------------------------------------------

void TestMonitoring::dailyTimerChecksOnFirstTickOfNewDay() {
    Fixture fx;
    addRow(fx, "SN1", 1, 0, 0, "2026/03/01", 15000, 6);
    openDatabase(fx);
    // The instance has to exist before the clock is moved. Otherwise its load would take the new
    // day as already checked, and the tick on that day would do nothing.
    fmComm* comm = fmComm::instance();  // its load takes today as the last check date
    QCOMPARE(gLast_Check_Date, QDate(2026, 3, 10));
    comm->Timer2.setInterval(1000);
    comm->Timer2.setEnabled(true);
    QVERIFY(comm->Timer2.fire());
    // The tick on the same day ran, as fire() reports, but made no check: the row still has no
    // E.T.R.
    QVERIFY(kvRef(fx, "SN1", "etr").isNull());

    // One second after midnight is enough. The timer compares calendar days and does not wait for
    // 24 hours to pass.
    Platform::setNow(QDateTime(QDate(2026, 3, 11), QTime(0, 0, 1)));
    QVERIFY(comm->Timer2.fire());
    QCOMPARE(kvRef(fx, "SN1", "modify_balance_date").toString(), QString("2026/03/11"));
    QCOMPARE(gLast_Check_Date, QDate(2026, 3, 11));
    QVERIFY(comm->Timer2.enabled());

    // The E.T.R. is emptied so that another check would show. The tick at 23:59:59 belongs to the
    // day already checked and must leave it null.
    fx.sql("update kv_ref set etr=null");
    Platform::setNow(QDateTime(QDate(2026, 3, 11), QTime(23, 59, 59)));
    QVERIFY(comm->Timer2.fire());
    QVERIFY(kvRef(fx, "SN1", "etr").isNull());
}

void TestMonitoring::startAndStop() {
    Fixture fx;
    fx.addSiteRecord();
    addRow(fx, "SN1", 1, 0, 0, "2026/03/01", 15000, 6);
    MDIForm1* w = fx.start();
    fmComm* comm = fmComm::instance();
    QVERIFY(comm->Timer2.enabled());  // the home page came first: monitoring started
    // Timer1 and Timer3 are turned on by hand, so that the stop has something to turn off in all
    // three cases.
    comm->Timer1.setEnabled(true);
    comm->Timer3.setEnabled(true);
    w->mStop_Click();
    QVERIFY(!comm->Timer1.enabled() && !comm->Timer2.enabled() && !comm->Timer3.enabled());

    // A check of one lubricator (the record screen's) turns the daily timer on, even when stopped.
    comm->Check_Low_Level("SN1");
    QVERIFY(comm->Timer2.enabled());
    // Stopped again, because the check of one lubricator has just turned Timer2 on, and the start
    // below is to be seen turning it on itself.
    w->mStop_Click();

    Platform::setNow(QDateTime(QDate(2026, 3, 12), QTime(14, 5, 6)));
    w->mStart_Click();
    QVERIFY(comm->Timer2.enabled());
    // gStart_Time holds the full moment of the start, while the balance date of the check that the
    // start makes holds the day alone.
    QCOMPARE(gStart_Time, QString("2026/03/12 14:05:06"));
    QCOMPARE(kvRef(fx, "SN1", "modify_balance_date").toString(), QString("2026/03/12"));
}

void TestMonitoring::startReopensConnectionAndRefreshesBoardTwice_data() {
    QTest::addColumn<bool>("all");
    QTest::newRow("board shows all") << true;
    QTest::newRow("board shows warnings") << false;
}

void TestMonitoring::startReopensConnectionAndRefreshesBoardTwice() {
    QFETCH(bool, all);
    Fixture fx;
    fx.addSiteRecord();
    addRow(fx, "SN1", 1, 0, 0, "2026/03/01", 15000, 6);
    MDIForm1* w = fx.start();
    // The board is made after fx.start(), so its counters hold just the calls that come from
    // mStart_Click.
    FakeBoard board(all);
    gPre_Warning_Open = &board;
    fx.sql("update kv_ref set etr=null");
    // The start has to open the connection before its check. With the connection closed the check
    // could not write the E.T.R. expected below.
    gConn.close();
    w->mStart_Click();
    QVERIFY(gConn.isOpen());
    QCOMPARE(kvRef(fx, "SN1", "etr").toString(), QString("2026/08/28"));
    // One re-filter comes from the level check, as nothingToCheck shows, and the other from the
    // start itself. Both follow the board's current choice, so the other counter stays at 0.
    QCOMPARE(board.allClicks, all ? 2 : 0);
    QCOMPARE(board.warningClicks, all ? 0 : 2);
}

// ---- gateway --------------------------------------------------------------------------------

namespace {
void addHistory(Fixture& fx, int autoSerial, const QString& serial, int cause, int maintain, const QString& warned,
                const QVariant& done) {
    // The moment of the warning and the maintenance date are stored as texts. `done` is a QVariant
    // so that a caller can store a null, an empty text or a date; the first two both stand for an
    // open record.
    fx.sql("insert into kv_history(auto_serial, serial_no, index_of_cause, index_of_maintain, warning_date, "
           "maintenance_date) values(?,?,?,?,?,?)",
           {autoSerial, serial, cause, maintain, warned, done});
}
QString historyState(Fixture& fx) {
    QStringList out;
    // Gives the records in one text as number:maintain index:maintain text:maintenance date,
    // ordered by number. A single comparison then covers all of them, including those that must
    // not change. Null and empty text look the same here, so record 2 reads "2:0::".
    for (const QSqlRecord& r :
         fx.rows("select auto_serial, index_of_maintain, maintain_properly, maintenance_date from kv_history "
                 "order by auto_serial"))
        out << QString("%1:%2:%3:%4")
                   .arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString());
    return out.join(" ");
}

// Node 5 is SN5 (auto_id 5): two open link-loss records (1, 2), a closed one (3), an open
// low-level one (4), a cause-4 row with maintenance (5); node 6 is SN6 with an open one (6).
// Every lubricator without a node has node 0; NN has an open link-loss record (7).
void buildLinkHistory(Fixture& fx) {
    // NN has node 0 and an open link-loss record. A search that took 0 as a real node number would
    // find it, which nodeEventsThatChangeNothing uses.
    addRow(fx, "NN", 3, 0, 0, "2026/03/01", 15000, 6, 0);
    addRow(fx, "SN5", 5, 0, 0, "2026/03/01", 15000, 6, 5);
    addRow(fx, "SN6", 6, 0, 0, "2026/03/01", 15000, 6, 6);
    // Records 1 and 2 are both open, one with a null and one with an empty maintenance date, so
    // both forms have to be recognised.
    addHistory(fx, 1, "SN5", 4, 0, "2026/01/01 10:00:00", QVariant());
    addHistory(fx, 2, "SN5", 4, 0, "2026/02/01 10:00:00", "");
    addHistory(fx, 3, "SN5", 4, 7, "2026/03/01 10:00:00", "2026/03/02 10:00:00");
    addHistory(fx, 4, "SN5", 12, 0, "2026/03/05", QVariant());
    // The newest of SN5's link-loss rows by date, and without a maintenance date. Its maintain
    // index is 3 and not 0, so it must not be taken as an open record.
    addHistory(fx, 5, "SN5", 4, 3, "2026/03/06 10:00:00", QVariant());
    addHistory(fx, 6, "SN6", 4, 0, "2026/03/07 10:00:00", QVariant());
    addHistory(fx, 7, "NN", 4, 0, "2026/03/07 10:00:00", QVariant());
    // The flag lists are indexed by auto_id, not by node. Here the two numbers agree for 5 and 6,
    // while auto_id 3 belongs to node 0.
    for (int id : {3, 5, 6}) gNot_Heard[size_t(id)] = gLink_Lost[size_t(id)] = true;
}
}  // namespace

void TestMonitoring::recoveryClosesNewestOpenLinkLossRecord() {
    Fixture fx;
    buildLinkHistory(fx);
    openDatabase(fx);
    FakeBoard board(true);
    gPre_Warning_Open = &board;
    Platform::Gateway& gateway = fmComm::instance()->IPLink1;
    const QString before = historyState(fx);

    // Status 0xEE reports that the node is heard again. Record 2 is chosen because its warning
    // date is later than that of record 1; 3 is closed, 4 has another cause and 5 has maintenance
    // entered.
    gateway.raiseNodeStatus(5, 0xEE);
    QCOMPARE(fx.value("select maintenance_date from kv_history where auto_serial=2").toString(),
             QString("2026/03/10 09:30:00"));
    QCOMPARE(fx.value("select index_of_maintain from kv_history where auto_serial=2").toInt(), 7);
    QCOMPARE(fx.value("select maintain_properly from kv_history where auto_serial=2").toString(),
             QString("Connection recovery"));
    QString expected = before;
    // "2:0::" occurs once in the text, so the replacement changes record 2 alone. Comparing the
    // whole text then proves that the other six records are untouched.
    expected.replace("2:0::", "2:7:Connection recovery:2026/03/10 09:30:00");
    QCOMPARE(historyState(fx), expected);
    QVERIFY(!gNot_Heard[5] && !gLink_Lost[5]);
    // The recovery of node 5 must not clear the flags of another lubricator that is still lost.
    QVERIFY(gNot_Heard[6] && gLink_Lost[6]);
    QCOMPARE(board.allClicks, 1);

    // The closed record is not taken again: the older open one is next.
    Platform::advanceClock(60);
    gateway.raiseNodeStatus(5, 0xEE);
    QCOMPARE(fx.value("select maintenance_date from kv_history where auto_serial=1").toString(),
             QString("2026/03/10 09:31:00"));
    QCOMPARE(fx.value("select maintenance_date from kv_history where auto_serial=2").toString(),
             QString("2026/03/10 09:30:00"));
    QCOMPARE(board.allClicks, 2);

    // Nothing left open: nothing written, the flags are cleared all the same.
    const QString closed = historyState(fx);
    gNot_Heard[5] = gLink_Lost[5] = true;
    gateway.raiseNodeStatus(5, 0xEE, 17, 42);
    QCOMPARE(historyState(fx), closed);
    QVERIFY(!gNot_Heard[5] && !gLink_Lost[5]);
    // The count stays at 2: the board is refreshed when a record was closed, not for each event.
    QCOMPARE(board.allClicks, 2);
    QCOMPARE(fx.dialogs().size(), 0);
}

// While long work shows its progress, the gateway's events and the daily tick wait, then run in
// their order (the ticks once) when it ends.
void TestMonitoring::writersWaitForLongWork() {
    Fixture fx;
    buildLinkHistory(fx);
    addRow(fx, "SN1", 1, 0, 0, "2026/03/01", 15000, 6);
    openDatabase(fx);
    // Connects the progress display with the holding back of writers. It is called before the
    // Progress object exists, because that object's lifetime marks the long work.
    Install_Long_Work();
    fmComm* comm = fmComm::instance();
    comm->Timer2.setInterval(1000);
    comm->Timer2.setEnabled(true);
    const QString before = historyState(fx);
    {
        Platform::Progress work("Backup", "Copying", Platform::ProgressUnit::Bytes, 10);
        QVERIFY(Writers_Held());
        comm->IPLink1.raiseNodeStatus(5, 0xEE);
        Platform::advanceClock(60);
        comm->IPLink1.raiseNodeStatus(5, 0xEE);
        Platform::setNow(QDateTime(QDate(2026, 3, 11), QTime(0, 0, 1)));
        // The tick itself is accepted both times, but the daily check that belongs to it is put
        // off. The two ticks lead to one check.
        QVERIFY(comm->Timer2.fire());
        QVERIFY(comm->Timer2.fire());
        work.setValue(10);
        // Even after the progress has reached its total nothing may be written, since the work
        // ends with its object and not with its last value.
        QCOMPARE(historyState(fx), before);
        QVERIFY(kvRef(fx, "SN1", "etr").isNull());
    }
    QVERIFY(!Writers_Held());
    // Both events ran, in order, at the time they ran: the newer record first, then the older.
    QCOMPARE(fx.value("select maintenance_date from kv_history where auto_serial=2").toString(),
             QString("2026/03/11 00:00:01"));
    QCOMPARE(fx.value("select maintenance_date from kv_history where auto_serial=1").toString(),
             QString("2026/03/11 00:00:01"));
    QCOMPARE(kvRef(fx, "SN1", "modify_balance_date").toString(), QString("2026/03/11"));
    QCOMPARE(gLast_Check_Date, QDate(2026, 3, 11));
    QCOMPARE(fx.dialogs().size(), 0);
}

void TestMonitoring::nodeEventsThatChangeNothing_data() {
    QTest::addColumn<int>("node");
    QTest::addColumn<int>("status");
    // 0xEE is the status that closes a record in the recovery test. 0xED and 0x00 must leave the
    // history and the flags alone, although both nodes have open records.
    QTest::newRow("status ED") << 5 << 0xED;
    QTest::newRow("status 0") << 6 << 0x00;
    QTest::newRow("unknown node") << 99 << 0xEE;
    // Lubricators without a node share the number 0. Without this rule an event for node 0 would
    // close the open record of NN.
    QTest::newRow("node 0 is no node") << 0 << 0xEE;
}

void TestMonitoring::nodeEventsThatChangeNothing() {
    QFETCH(int, node);
    QFETCH(int, status);
    Fixture fx;
    buildLinkHistory(fx);
    openDatabase(fx);
    const QString before = historyState(fx);
    // The status travels as one byte, so the table's int is narrowed to quint8 for the call.
    fmComm::instance()->IPLink1.raiseNodeStatus(node, quint8(status));
    QCOMPARE(historyState(fx), before);
    for (int id : {3, 5, 6}) QVERIFY(gNot_Heard[size_t(id)] && gLink_Lost[size_t(id)]);
}

void TestMonitoring::bytesToText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("text");
    // Bytes that are all printable are given as text. One byte that is not turns the whole result
    // into upper-case hex with two digits a byte, and `force` does the same for printable bytes.
    QTest::newRow("printable") << QByteArray("Hi") << 2 << false << "Hi";
    // The length is given explicitly because QByteArray would otherwise stop at the zero byte and
    // the case would test a single letter.
    QTest::newRow("a zero byte") << QByteArray("H\0", 2) << 2 << false << "4800";
    // Carriage return and line feed count as printable, although their codes lie below the space.
    QTest::newRow("CR LF") << QByteArray("\r\n") << 2 << false << "\r\n";
    QTest::newRow("forced") << QByteArray("AB") << 2 << true << "4142";
    QTest::newRow("7F is printable") << QByteArray("a\x7F") << 2 << false << "a\x7F";
    QTest::newRow("80 is not") << QByteArray("a\x80") << 2 << false << "6180";
    // The third byte is not printable, but the count of 2 leaves it out before the bytes are
    // judged. The text form is therefore kept.
    QTest::newRow("count below the bytes") << QByteArray("Hi\x01") << 2 << false << "Hi";
    // A count larger than the data is cut down to the bytes present, so nothing is read past the
    // end.
    QTest::newRow("count beyond the bytes") << QByteArray("Hi") << 9 << false << "Hi";
    QTest::newRow("single digit") << QByteArray("\x0A\x05", 2) << 2 << false << "0A05";
}

void TestMonitoring::bytesToText() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(bool, force);
    QFETCH(QString, text);
    QCOMPARE(Bytes_To_Text(bytes, count, force), text);
}

void TestMonitoring::dataArrivalWritesNothing() {
    Fixture fx;
    buildLinkHistory(fx);
    openDatabase(fx);
    const QString before = historyState(fx);
    // The count limits the text to "xEA". "EA" inside it is enough for the event to answer just
    // "EA".
    QCOMPARE(Data_Arrival_Event(5, 3, "xEAy"), QString("EA"));
    // The byte 0xEA is not printable and becomes the hex text "EA", so the byte and the two
    // letters give the same answer.
    QCOMPARE(Data_Arrival_Event(5, 1, QByteArray("\xEA", 1)), QString("EA"));
    // The hex text here is "0EA1". "EA" is found across the border of the two bytes, since the
    // search runs on the text and not on the bytes.
    QCOMPARE(Data_Arrival_Event(5, 2, QByteArray("\x0E\xA1", 2)), QString("EA"));
    QCOMPARE(Data_Arrival_Event(5, 2, "OK"), QString("OK"));
    // A node that belongs to no lubricator gives an empty answer, even with the data that is
    // recognised for node 5.
    QCOMPARE(Data_Arrival_Event(99, 2, "EA"), QString());
    fmComm::instance()->IPLink1.raiseDataArrival(5, 2, "EA");
    QCOMPARE(historyState(fx), before);
    // Data from a node does not count as recovery. The flags and the open record wait for a node
    // status, see recoveryClosesNewestOpenLinkLossRecord.
    QVERIFY(gNot_Heard[5]);
}

void TestMonitoring::timeSyncEveryNTicks() {
    Fixture fx;
    // The program started with monitoring running (home page first).
    fx.addSiteRecord();
    fx.addLubricator("L1", 1);
    fx.start();
    fmComm* comm = fmComm::instance();
    QVERIFY(comm->Timer2.enabled());
    gTime_Sync_Ticks = 3;
    gPan_Id = 4660;
    // The handler is called directly because Timer3 is off and fire() on it would do nothing. With
    // 3 ticks set, the first two calls only count and the third one sends.
    comm->Timer3_Timer();
    comm->Timer3_Timer();
    QCOMPARE(comm->IPLink1.commandCount(), 0);
    comm->Timer3_Timer();
    QCOMPARE(comm->IPLink1.commandCount(), 1);
    QCOMPARE(comm->IPLink1.lastPanId(), 4660);
    QCOMPARE(int(comm->IPLink1.lastNumber()), 199);
    // The count starts again from 0 after sending, so the next command would follow after three
    // more ticks.
    QCOMPARE(gTime_Sync_Count, qint16(0));
    // Nothing turns the time-sync timer on: neither the start nor starting monitoring again.
    fx.window()->mStart_Click();
    QVERIFY(!comm->Timer3.enabled());
    // fire() returns false on a timer that is off, and the unchanged command count below confirms
    // that the handler did not run.
    QVERIFY(!comm->Timer3.fire());
    QCOMPARE(comm->IPLink1.commandCount(), 1);
}

// ---- System Parameters window ----------------------------------------------------------------

namespace {
// A working screen that the window's load must close.
class DummyScreen : public WorkingScreen {
public:
    // The screen code is what Screens uses to ask whether the screen is open, so it has to match
    // the code under which the test registers its factory.
    DummyScreen() : WorkingScreen(ScreenCode::Guidebook, "fmOperating_System") {}
};

// The flag decides whether Enter will ask for an account. With the full site record the account
// check comes up; with a user_ref row that has just a company name it is skipped. The row is
// written before the database is opened and the window loaded.
fmSystem_Parameters* openParameters(Fixture& fx, bool managingOperator = false) {
    if (managingOperator)
        fx.addSiteRecord();
    else
        fx.sql("insert into user_ref(u_company_name) values('Plant')");
    openDatabase(fx);
    return fmSystem_Parameters::showWindow(nullptr);
}

// The five columns in a fixed order, so that a test can compare the whole record at once. The
// expected lists have to name their values in this order: port, channel, PAN ID, heartbeat, timer
// interval.
QVariantList storedParameters(Fixture& fx) {
    const QSqlRecord r = fx.rows("select com_port, rf_channel, pan_id, hb_interval, timer_interval from system_para")
                             .first();
    return {r.value(0), r.value(1), r.value(2), r.value(3), r.value(4)};
}

void pressEnter(fmSystem_Parameters* w) { QTest::mouseClick(w->buEnter, Qt::LeftButton); }

void expectMessage(Fixture& fx, int index, const QString& text, Platform::Icon icon, Platform::Buttons buttons,
                   const QString& title) {
    // The size is checked first, because the index below would otherwise run past the end of the
    // list when the message did not come.
    QVERIFY(fx.dialogs().size() > index);
    const auto& d = fx.dialogs()[index];
    QCOMPARE(d.text, text);
    QCOMPARE(d.icon, icon);
    QCOMPARE(d.buttons, buttons);
    QCOMPARE(d.title, title);
}

void expectConfirmation(Fixture& fx) {
    expectMessage(fx, 0, "Are you sure ?", Platform::Icon::Exclamation, Platform::Buttons::YesNo, "Confirm");
    // The second button of Yes and No is the default, so pressing Enter by accident does not save.
    QCOMPARE(fx.dialogs()[0].def, Platform::DefaultButton::Second);
}
}  // namespace

void TestMonitoring::parametersLoad_data() {
    QTest::addColumn<int>("comPort");
    QTest::addColumn<int>("rfChannel");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("channel");
    // The two lists are stored differently. The port is stored as its number, so 3 selects "3".
    // The channel is stored as a position counted from 0, and each step adds 0.005 GHz: 2.405 + 15
    // x 0.005 = 2.480.
    QTest::newRow("stored entries") << 3 << 15 << "3" << "2.480 GHZ";
    QTest::newRow("first entries") << 1 << 0 << "1" << "2.405 GHZ";
    // Port 17 and channel 16 each lie one past the end of their list of 16. The boxes then show no
    // choice and no message appears; a save is refused until something is chosen.
    QTest::newRow("outside the lists") << 17 << 16 << "" << "";
}

void TestMonitoring::parametersLoad() {
    QFETCH(int, comPort);
    QFETCH(int, rfChannel);
    QFETCH(QString, port);
    QFETCH(QString, channel);
    Fixture fx;
    fx.sql("update system_para set com_port=?, rf_channel=?, pan_id=4660, hb_interval=7200, timer_interval=60",
           {comPort, rfChannel});
    Screens::setFactory(ScreenCode::Guidebook, [] { return new DummyScreen; });
    fx.sql("insert into user_ref(u_company_name) values('Plant')");
    openDatabase(fx);
    // Opens the dummy screen so that the window's load has something to close. The check after it
    // makes sure that the later "not open" is an effect of the load.
    Screens::bringToFront(ScreenCode::Guidebook);
    QVERIFY(Screens::isOpen(ScreenCode::Guidebook));

    fmSystem_Parameters* w = fmSystem_Parameters::showWindow(nullptr);
    // The factory is global, so it is removed right after use and before the checks, where a
    // failure would return early.
    Screens::setFactory(ScreenCode::Guidebook, nullptr);
    QVERIFY(!Screens::isOpen(ScreenCode::Guidebook));
    QVERIFY(w->isWindow() && w->isVisible());
    QCOMPARE(fmSystem_Parameters::showWindow(nullptr), w);  // one window only
    QCOMPARE(w->windowTitle(), QString("System parameters"));
    QCOMPARE(w->laCOM_Port->text(), QString("COM Port"));
    QCOMPARE(w->laRF_Channel->text(), QString("RF channel"));
    QCOMPARE(w->laPAN_ID->text(), QString("PAN ID"));
    QCOMPARE(w->laHB_Time->text(), QString("Heartbeat interval"));
    QCOMPARE(w->laSec2->text(), QString("sec."));
    QCOMPARE(w->buEnter->text(), QString("Enter"));
    QCOMPARE(w->buBack->text(), QString("Back"));
    QCOMPARE(w->cobPort->count(), 16);
    QCOMPARE(w->cobPort->itemText(15), QString("16"));
    QCOMPARE(w->cobRF_Channel->count(), 16);
    QCOMPARE(w->cobRF_Channel->itemText(1), QString("2.410 GHZ"));
    QCOMPARE(w->cobPort->currentText(), port);
    QCOMPARE(w->cobRF_Channel->currentText(), channel);
    QCOMPARE(w->txPAN_ID->text(), QString("4660"));
    QCOMPARE(w->txHB_Interval->text(), QString("7200"));
    QCOMPARE(w->txTimer_Interval->text(), QString("60"));
    // isVisibleTo looks at the field's own state inside the window. The timer interval is loaded
    // into the field but not shown to the user.
    QVERIFY(!w->txTimer_Interval->isVisibleTo(w));
    QCOMPARE(w->txPAN_ID->accessibleName(), QString("PAN ID"));
    QCOMPARE(fx.dialogs().size(), 0);
}

void TestMonitoring::panIdCheck_data() {
    QTest::addColumn<QString>("pan");
    QTest::addColumn<QString>("message");
    // 65535 is the largest 16-bit value and still accepted; one more is refused.
    QTest::newRow("65535 taken") << "65535" << "";
    QTest::newRow("65536 refused") << "65536" << "PAN ID  error !";
    // Pasted texts (the key filter takes digits only).
    QTest::newRow("beyond a double refused") << "1e999" << "PAN ID  error !";
    QTest::newRow("below 0 refused") << "-1e999" << "PAN ID  error !";
    // The text is read up to the first character that does not belong to a number. "nan" has no
    // leading number, so it counts as 0, which is in range, and not as the floating-point value of
    // that name.
    QTest::newRow("no leading number reads 0") << "nan" << "";
    // Blanks are treated as an empty field and get the message for a missing entry, not the one
    // for a bad value.
    QTest::newRow("blanks refused") << "   " << "PAN ID must key in !";
}

void TestMonitoring::panIdCheck() {
    QFETCH(QString, pan);
    QFETCH(QString, message);
    Fixture fx;
    fmSystem_Parameters* w = openParameters(fx);
    // setText does not pass through the key filter, so it can bring in texts that typing could
    // not.
    w->txPAN_ID->setText(pan);
    // An answer is queued only when a message is expected, which keeps the script free of unused
    // answers in the accepted cases.
    if (!message.isEmpty()) answer(Answer::OK);
    QCOMPARE(w->Check_PAN_ID(), message.isEmpty());
    if (message.isEmpty()) {
        QCOMPARE(fx.dialogs().size(), 0);
        return;
    }
    expectMessage(fx, 0, message, Platform::Icon::Exclamation, Platform::Buttons::OK, "Error");
}

void TestMonitoring::saveWithoutManagingOperator_data() {
    QTest::addColumn<QString>("heartbeat");
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<int>("step");
    // Up to a heartbeat of 60 the stored timer interval of 1 second applies: 1000 ms and a step of
    // 1. From 61 on the timers run once a minute, 60000 ms, with a step of 60.
    QTest::newRow("heartbeat 60 keeps the timer interval") << "60" << 1000 << 1;
    QTest::newRow("heartbeat 61 gives one minute") << "61" << 60000 << 60;
}

void TestMonitoring::saveWithoutManagingOperator() {
    QFETCH(QString, heartbeat);
    QFETCH(int, intervalMs);
    QFETCH(int, step);
    Fixture fx;
    fx.sql("update system_para set timer_interval=1");
    fmSystem_Parameters* w = openParameters(fx);
    fmComm* comm = fmComm::instance();
    // One timer on and one off before the save, so that the test can see that changing the
    // interval leaves both states alone.
    comm->Timer2.setEnabled(true);
    w->cobPort->setCurrentIndex(4);
    w->cobRF_Channel->setCurrentIndex(2);
    w->txPAN_ID->setText(" 65535 ");
    w->txHB_Interval->setText(heartbeat);
    answer(Answer::Yes);
    pressEnter(w);
    QCOMPARE(fx.dialogs().size(), 1);  // the confirmation only: no account to check
    expectConfirmation(fx);
    // Index 4 in the port list is stored as 5, while index 2 in the channel list is stored as 2.
    // The blanks around the PAN ID are dropped. The timer interval stays 1 in the database even
    // when the running timers have changed to a minute.
    QCOMPARE(storedParameters(fx), (QVariantList{5, 2, 65535, heartbeat.toInt(), 1}));
    QCOMPARE(int(gCom_Port), 5);
    // 65535 does not fit a signed 16-bit number, where it would turn into -1.
    QCOMPARE(gPan_Id, 65535);
    QCOMPARE(int(gHeartbeat_Interval), heartbeat.toInt());
    QCOMPARE(gTimer_Step, step);
    QCOMPARE(comm->Timer1.interval(), intervalMs);
    QCOMPARE(comm->Timer2.interval(), intervalMs);
    QVERIFY(comm->Timer2.enabled() && !comm->Timer1.enabled());  // on and off as they were
    // The window removes itself with a deferred delete, which waits for the event loop. The test
    // has no loop running at this point and has to deliver that event itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!fmSystem_Parameters::instance());
}

void TestMonitoring::saveRefused_data() {
    QTest::addColumn<QString>("why");
    // The cases follow the steps of a save: first the confirmation, then the account check where
    // one is needed, then the entries. Each of them stops the save at a different step.
    QTest::newRow("answer No") << "no";
    QTest::newRow("account check closed without passing") << "account";
    QTest::newRow("no COM port chosen") << "port";
    QTest::newRow("no RF channel chosen") << "channel";
    // The part after the colon is the text typed into the heartbeat field. 40000 is above 32767,
    // the largest signed 16-bit value.
    QTest::newRow("heartbeat beyond 32767") << "heartbeat:40000";
    QTest::newRow("heartbeat beyond a double") << "heartbeat:1e999";
    QTest::newRow("heartbeat below 16 bits") << "heartbeat:-1e999";
}

void TestMonitoring::saveRefused() {
    QFETCH(QString, why);
    Fixture fx;
    fmSystem_Parameters* w = openParameters(fx, why == "account");
    const QVariantList before = storedParameters(fx);
    w->txPAN_ID->setText("77");
    // The first answer belongs to the confirmation. Where a field is wrong, an OK for the error
    // message is queued behind it, in the order in which the two dialogs appear.
    answer(why == "no" ? Answer::No : Answer::Yes);
    // The account check is a dialog of its own and not a message box, so it is closed by a handler
    // that has to be in place before Enter is pressed.
    if (why == "account") Platform::Script::onModal([](QDialog* d) { d->reject(); });
    if (why == "port") {
        w->cobPort->setCurrentIndex(-1);
        answer(Answer::OK);
    }
    if (why == "channel") {
        w->cobRF_Channel->setCurrentIndex(-1);
        answer(Answer::OK);
    }
    if (why.startsWith("heartbeat")) {
        w->txHB_Interval->setText(why.section(':', 1));
        answer(Answer::OK);
    }
    pressEnter(w);
    expectConfirmation(fx);
    // The record is compared as a whole, because a refused save must not store the valid PAN ID 77
    // either.
    QCOMPARE(storedParameters(fx), before);
    // The value in memory is unchanged too. It may follow the database only after the save has
    // gone through.
    QCOMPARE(gPan_Id, 0);
    QCOMPARE(fmSystem_Parameters::instance(), w);
    // The window stays open with the typed text, so the user can correct the entry instead of
    // starting again.
    QVERIFY(w->isVisible());
    QCOMPARE(w->txPAN_ID->text(), QString("77"));
    if (why == "no") QCOMPARE(fx.dialogs().size(), 1);
    if (why == "account") {
        QCOMPARE(fx.dialogs().size(), 2);  // no message after the closed check
        QCOMPARE(fx.dialogs()[1].kind, QString("modal"));
        QCOMPARE(fx.dialogs()[1].text, QString("fmCheck_Account"));
    }
    const auto error = [&](const QString& text) {
        // Two dialogs in total: the confirmation and one error. The entries are therefore judged
        // after the user has said Yes.
        QCOMPARE(fx.dialogs().size(), 2);
        expectMessage(fx, 1, text, Platform::Icon::Exclamation, Platform::Buttons::OK, "Error");
    };
    if (why == "port") error("COM Port must be selected !");
    if (why == "channel") error("RF channel must be selected !");
    if (why.startsWith("heartbeat")) error("Heartbeat interval  error !");
}

void TestMonitoring::keyFiltersTakeDigitsOnly() {
    Fixture fx;
    fmSystem_Parameters* w = openParameters(fx);
    for (QLineEdit* box : {w->txPAN_ID, w->txHB_Interval}) {
        box->clear();
        // Letters, the minus sign, the point and the blank are dropped one by one, and the digits
        // around them are kept.
        QTest::keyClicks(box, "1a2-.3 ");
        QCOMPARE(box->text(), QString("123"));
        // Editing keys have to pass the filter. Backspace takes the 3, Left puts the cursor
        // between 1 and 2, and Delete then takes the 2.
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QString("12"));
        QTest::keyClick(box, Qt::Key_Left);
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->text(), QString("1"));
    }
}

void TestMonitoring::backSavesNothing() {
    Fixture fx;
    fmSystem_Parameters* w = openParameters(fx);
    const QVariantList before = storedParameters(fx);
    w->txPAN_ID->setText("99");
    QTest::mouseClick(w->buBack, Qt::LeftButton);
    // Back discards the typed 99 and asks nothing, which the empty dialog list at the end
    // confirms.
    QCOMPARE(storedParameters(fx), before);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!fmSystem_Parameters::instance());
    QCOMPARE(fx.dialogs().size(), 0);
}

void TestMonitoring::menuShowsTheWindow() {
    Fixture fx;
    fx.addSiteRecord();
    MDIForm1* w = fx.start();
    w->mSystem_Para_Click();
    QVERIFY(fmSystem_Parameters::instance());
    // The window has the main window as parent and is still a window of its own. The window flag
    // is what keeps it from being drawn inside the main window.
    QCOMPARE(fmSystem_Parameters::instance()->parentWidget(), w);
    QVERIFY(fmSystem_Parameters::instance()->isWindow());
    // The menu entry itself is not visible, so the handler is called directly instead of through
    // the menu.
    QVERIFY(!w->mSystem_Para->isVisible());
}

// Creates the QApplication that the widgets need and runs the slots of the class. The moc file is
// included after it because the classes with Q_OBJECT are declared in a .cpp file, and their
// generated code needs those declarations before it.
QTEST_MAIN(TestMonitoring)
#include "tst_monitoring.moc"
