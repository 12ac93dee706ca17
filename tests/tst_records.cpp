// Maintenance records: the general record screen, its history search and grid, the update panel,
// the code lists, saving a maintenance record, error reports, miss-out points and their dialog.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

#include "monitoring/LevelCheck.h"
#include "monitoring/fmComm.h"
#include "platform/System.h"
#include "records/History.h"
#include "records/Maintenance.h"
#include "records/dgRemoveMissOut.h"
#include "records/fmGeneral_Record.h"
#include "records/fmIndividual_Record.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/Texts.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "platform/Progress.h"
#include "shared/LongWork.h"
#include "support/Fixture.h"

using Platform::Answer;
using Platform::Script::answer;
using Platform::Script::onModal;

namespace {

// A registered lubricator (150 ml, general bearing) with its link-status row. In service when it
// has a calculated interval and quantity.
void addLubricator(Fixture& fx, const QString& serial, int autoId, bool inService = false,
                   const QString& inspected = "2026/01/01", int inspectionCapacity = 15000, int setting = 6,
                   int balance = 150, double volume = 5.5, int equType = 0) {
    // setting is bound twice, so the active and the initial setting agree. inspection_capacity is
    // in hundredths of the balance's unit: 15000 goes with a balance of 150. The fixed texts, such
    // as EP2, Boss and setting 6, are what later tests compare with.
    fx.sql("insert into kv_ref(serial_no, auto_id, lubricator_type, equ_type, install_date, date_of_inspection, "
           "inspection_capacity, active_setting, initial_setting, balance, install_region, application, "
           "equipment_no, grease_no, rfid_code, operator, B_replenishing0, g_day, ref_month, current_interval, "
           "current_replenishing, approval_by) "
           "values(?,?,0,?,'2025/12/01 00:00:00',?,?,?,?,?,'Hall 1','Conveyor','EQ-1','EP2','RF1','Olga',?,0.8,6,?,?,"
           "'Boss')",
           {serial, autoId, equType, inspected, inspectionCapacity, setting, setting, balance, volume,
            inService ? 2000 : 0, inService ? 2.5 : 0});
    // The warning flags live in this table. A lubricator without its row here would have no place
    // for warning_type1, which the level check and the save update.
    fx.sql("insert into connect_status(serial_no, auto_id) values(?,?)", {serial, autoId});
}

// A history row.
void addHistory(Fixture& fx, qint64 autoSerial, const QString& serial, int cause, const QString& causeText,
                int maintain, const QString& maintainText, const QVariant& date, const QString& person = "Fitter",
                const QString& description = QString(), int setting = 6, int after = 100) {
    // A null description is stored as NULL, an empty one as empty text. Passing QVariant() as the
    // date makes an open row, one without a maintenance date, which the screen lets the user
    // complete.
    fx.sql("insert into kv_history(auto_serial, serial_no, index_of_cause, cause_of_issues, index_of_maintain, "
           "maintain_properly, maintenance_date, maintenance, description, active_setting, grease_capacity_after, "
           "install_region, application, equipment_no) values(?,?,?,?,?,?,?,?,?,?,?,'Hall 1','Conveyor','EQ-1')",
           {autoSerial, serial, cause, causeText, maintain, maintainText, date, person,
            description.isNull() ? QVariant() : QVariant(description), setting, after});
}

// A patrol report.
void addReport(Fixture& fx, qint64 autoSerial, const QString& serial, int cause = 12, int maintain = 15,
               int after = 130, int setting = 0, const QString& greaseNo = "EP3", const QString& date = "2026/03/08") {
    // maintain_properly is always 'x', so a sensible text on the screen must come from the code
    // and not from this column. An after of 0 or a setting of 0 stands for a value the patrol did
    // not give.
    fx.sql("insert into kv_history_pda(auto_serial, serial_no, index_of_cause, index_of_maintain, maintain_properly, "
           "maintenance_date, grease_no, maintenance, description, grease_capacity_after, active_setting) "
           "values(?,?,?,?,'x',?,?,'Manager','seen on patrol',?,?)",
           {autoSerial, serial, cause, maintain, date, greaseNo, after, setting});
}

// The screen reads gSelected_Serial while it opens. A test that wants the hand-over sets it before
// this call; the others get the screen as from the menu.
fmGeneral_Record* openScreen() { return Screens::bringToFrontAs<fmGeneral_Record>(ScreenCode::General_Record); }

// The screen opened from the menu on one lubricator with `rows` history rows, numbered 1, 2, ...
fmGeneral_Record* openOnHistory(Fixture& fx, int rows) {
    fx.addSiteRecord();
    addLubricator(fx, "S1", 1);
    // One recursive statement numbers the rows, 1, 2, 3 for rows = 3, which is much quicker than
    // thousands of single inserts. It starts from row 1 before it tests the limit, so rows must be
    // at least 1.
    fx.sql("with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
           "insert into kv_history(auto_serial, serial_no, index_of_cause, cause_of_issues, maintenance_date) "
           "select i, 'S1', 11, 'Nil', '2026/01/01 10:00:00' from n",
           {rows});
    // The data must be in place first: the start runs the level check over it, and the screen
    // opens on what is there then.
    fx.start();
    return openScreen();
}

// The serial nos. of the grid's rows, in order.
QStringList gridSerials(fmGeneral_Record* s) {
    QStringList out;
    // An empty result still shows one blank row, so rowCount() is 1 while total() is 0. Without
    // this line an empty search would give a list with one empty serial no.
    if (s->fGrid1Model->total() == 0) return out;
    for (int r = 0; r < s->fGrid1Model->rowCount(); ++r) out << s->fGrid1Model->cell(r, 2);
    return out;
}
// Counts by total(), so the blank row of an empty result is left out without a check of its own.
// Column 0 is the running number, 1 the auto_serial and 2 the serial no.
QStringList gridColumn(fmGeneral_Record* s, int column) {
    QStringList out;
    for (int r = 0; r < s->fGrid1Model->total(); ++r) out << s->fGrid1Model->cell(r, column);
    return out;
}

// Makes a grid row current and loads it, as a click does.
void clickRow(fmGeneral_Record* s, qint64 autoSerial) {
    // Rows are found by their auto_serial, because the position depends on the search and its
    // order. Looking through the cells also makes the model read the pages on the way.
    for (int r = 0; r < s->fGrid1Model->total(); ++r)
        if (s->fGrid1Model->cell(r, 1) == QString::number(autoSerial)) {
            // The click handler takes no argument and works on the current row, so the index has
            // to be set first.
            s->fGrid1->setCurrentIndex(s->fGrid1Model->index(r, 2));
            s->fGrid1_Click();
            return;
        }
    // QFAIL leaves just this helper; the calling test goes on, though it is already marked as
    // failed.
    QFAIL("no such grid row");
}

// Add mode with a lubricator chosen and the entries every save needs.
void enterRecord(fmGeneral_Record* s, const QString& serial, int cause, int maintain, const QString& capacity) {
    // Add mode comes first, then the lubricator, then the entries, so that what is typed stays on
    // top of what choosing a lubricator fills in. cause and maintain are list positions; a record
    // stores position + 11, so cause 1 is saved as 12 and maintain 4 as 15.
    s->buAdd_Click();
    QVERIFY(Set_List_Text(s->cobSerial_No, serial));
    s->cobCause_Of_Issues->setCurrentIndex(cause);
    s->cobMaintain_Properly->setCurrentIndex(maintain);
    s->txGrease_Capacity->setText(capacity);
    s->txMaintenance_Date->setText("2026/03/09");
    s->cobMaintenance->setCurrentIndex(0);
}

// Every row of the tables a save touches, as text.
QStringList snapshot(Fixture& fx) {
    // A save writes to several tables, and a refused one must leave them all alone. Comparing two
    // of these lists shows a changed, added or removed row in any of the six, with the table's
    // name in front.
    QStringList out;
    for (const char* t : {"kv_history", "kv_ref", "connect_status", "kv_history_pda", "cause_of_issues",
                          "maintain_properly"})
        for (const QSqlRecord& r : fx.rows(QStringLiteral("select * from %1 order by rowid").arg(t))) {
            QStringList v;
            for (int i = 0; i < r.count(); ++i) v << r.value(i).toString();
            out << QString(t) + ": " + v.join('|');
        }
    return out;
}

// A query without a result, or with NULL, counts as 0, since an empty QVariant converts to 0.
int count(Fixture& fx, const QString& query, const QVariantList& binds = {}) { return fx.value(query, binds).toInt(); }

}  // namespace

// The tests call the screen's handlers, such as buEnter_Click, and read its widgets directly.
// Dialogs are answered from the script, so an answer has to be queued before the handler that
// asks. What a save did is checked in the database as well as on the screen.
class TestRecords : public QObject {
    Q_OBJECT
private slots:
    // rules
    void codeTexts_data();
    void codeTexts();
    void descriptionBreaks_data();
    void descriptionBreaks();
    void maintenancePersons();
    void patrolBaseline_data();
    void patrolBaseline();

    // the screen
    void loadFromMenu();
    void olderDatabaseGetsTheHistoryIndexes_data();
    void olderDatabaseGetsTheHistoryIndexes();
    void handOverOpensOnTheLubricatorsLastRow();
    void searchByField_data();
    void searchByField();
    void serialSearchBlockedUntilRegistered();
    void gridReadsOnlyWhatItShows();
    void gridReadsOnAfterTheDatabaseIsReopened();
    void gridKeepsItsRowsWhileTheLevelCheckWrites();
    void keysAndMouse();
    void accessibleNames_data();
    void accessibleNames();

    // the panel
    void inspectionClearsLowLevelWarning();
    void openRecordCompletedThenReadOnly_data();
    void openRecordCompletedThenReadOnly();
    void nullRegisterTextsStoredEmpty();
    void settingQuestion_data();
    void settingQuestion();
    void badInputRefused_data();
    void badInputRefused();
    void blankCapacityKeepsTheBalance();
    void textThatLooksLikeSqlStoredLiterally();
    void saveIsAllOrNothing_data();
    void saveIsAllOrNothing();
    void updateWithoutOpenRowWritesNothing();
    void dailyCheckDuringQuestion();
    void codeListEntries();

    // patrol reports and miss-out points
    void errorReportSavedAndConsumed();
    void reportKeptUnlessLoaded();
    void missOutSet_data();
    void missOutSet();
    void patrolGate_data();
    void patrolGate();
    void missOutDialog();
};

// ---- rules ------------------------------------------------------------------------------------------

void TestRecords::codeTexts_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("cause");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // The stored "x" is ignored: the text of a built-in code follows the language, whatever the
    // row holds.
    QTest::newRow("built-in cause in English") << 0 << true << 12 << "x" << "Low level";
    QTest::newRow("built-in cause in Spanish") << 3 << true << 12 << "Low level" << Res_Text(47, 3);
    QTest::newRow("user cause keeps its text") << 0 << true << 20 << QString::fromUtf8("油封") << QString::fromUtf8("油封");
    // The cause list has six built-in entries with the codes 11 to 16, so 17 is the first one a
    // user can add.
    QTest::newRow("cause 17 is a user entry") << 0 << true << 17 << "own" << "own";
    QTest::newRow("miss-out keeps its text") << 1 << true << 0 << "Miss out patrol" << "Miss out patrol";
    QTest::newRow("repeater code has no text") << 0 << true << 1 << "Low level" << "";
    // Maintenance has eight built-in entries, codes 11 to 18. The limit is therefore not the same
    // as for causes, where 18 would be a user's entry.
    QTest::newRow("maintenance 18 is built in") << 0 << false << 18 << "x" << "Reinstall";
    QTest::newRow("recovery has no text") << 0 << false << 7 << "Connection recovery" << "";
    QTest::newRow("maintenance above the built-ins") << 0 << false << 19 << "grease gun" << "grease gun";
}

void TestRecords::codeTexts() {
    QFETCH(int, language);
    QFETCH(bool, cause);
    QFETCH(int, code);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    Fixture fx;
    fx.addSiteRecord();
    fx.start();
    gLanguage = quint8(language);
    // The texts are looked up at each call, so the language set just before counts, although the
    // program has already started.
    QCOMPARE(cause ? Cause_Text(code, stored) : Maintain_Text(code, stored), shown);
    gLanguage = 0;
    // The colon appears just when both parts have text; with one part empty the other stands
    // alone.
    QCOMPARE(Maintain_Cell("Refill grease", "leak"), QString("Refill grease:leak"));
    QCOMPARE(Maintain_Cell("", "leak"), QString("leak"));
    QCOMPARE(Maintain_Cell("Refill grease", ""), QString("Refill grease"));
}

void TestRecords::descriptionBreaks_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("20") << 20 << QList<int>{20};
    // A last length of 0 means that the text ends with a line break. The lengths add up to the
    // input, 41 + 39 + 20 = 100 in the last row, so the breaks are added and no character is
    // replaced or lost.
    QTest::newRow("21") << 21 << QList<int>{21, 0};
    QTest::newRow("41") << 41 << QList<int>{41, 0};
    QTest::newRow("60") << 60 << QList<int>{41, 19, 0};
    QTest::newRow("100") << 100 << QList<int>{41, 39, 20};
}

void TestRecords::descriptionBreaks() {
    QFETCH(int, length);
    QFETCH(QList<int>, lines);
    const QString text = Description_With_Breaks(QString(length, 'a'));
    QList<int> got;
    // split gives an empty last piece after a closing break, which is where the 0 in the expected
    // lists comes from.
    for (const QString& l : text.split("\r\n")) got << int(l.size());
    QCOMPARE(got, lines);
}

void TestRecords::maintenancePersons() {
    Fixture fx;
    // Staff are kept as name,number pairs joined by semicolons. The two lists hold the same
    // awkward entry "A;B,0912" on purpose: u_staff_mobile yields A and B as two names,
    // c_staff_mobile keeps "A;B" as one. The empty second director is left out.
    fx.sql("insert into user_ref(u_operating_director_0, u_operating_director_1, u_staff_mobile, c_sales_manager, "
           "c_servicing_director, c_staff_mobile) values('Mia', '', 'Ann,0911;A;B,0912;Bob,0922', 'Sam', 'Dora', "
           "'Cy,0933;A;B,0912;Di,0944')");
    fx.start();
    QCOMPARE(Maintenance_Person_Names(),
             (QStringList{"Mia", "Ann", "A", "B", "Bob", "Sam", "Dora", "Cy", "A;B", "Di"}));
}

void TestRecords::patrolBaseline_data() {
    // n is a number of history rows, and the baseline is the auto_serial of the row at that place.
    // With the serials 10, 20 and 30, n = 2 gives 20. For 0, and for 9 where just three rows
    // exist, the baseline is 0.
    QTest::addColumn<int>("n");
    QTest::addColumn<qint64>("baseline");
    QTest::newRow("no download") << 0 << qint64(0);
    QTest::newRow("the second row") << 2 << qint64(20);
    QTest::newRow("more than there are") << 9 << qint64(0);
}

void TestRecords::patrolBaseline() {
    QFETCH(int, n);
    QFETCH(qint64, baseline);
    Fixture fx;
    for (int s : {10, 20, 30}) addHistory(fx, s, "S1", 11, "Nil", 11, "Routine inspect", "2026/01/02 10:00:00");
    fx.sql("update patrol_time set kv_history_record_num=?", {n});
    fx.start();
    QCOMPARE(Patrol_Baseline_Serial(), baseline);
}

// ---- the screen --------------------------------------------------------------------------------------

void TestRecords::olderDatabaseGetsTheHistoryIndexes_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("made") << false;
    QTest::newRow("cancelled, made at the next opening") << true;
}

// A database of an older release lacks some of the history's indexes: the first opening makes them,
// counting them; a cancel leaves the database as it was and the screen works all the same.
void TestRecords::olderDatabaseGetsTheHistoryIndexes() {
    QFETCH(bool, cancel);
    Fixture fx;
    // Dropped before the screen is opened for the first time, because the opening is what looks
    // for missing indexes.
    const QStringList dropped = {"kv_history_after", "kv_history_maintenance", "kv_history_serial_date"};
    for (const QString& i : dropped) fx.sql("drop index " + i);
    auto present = [&] {
        return fx.value("select count(*) from sqlite_master where name in ('kv_history_after', "
                        "'kv_history_maintenance', 'kv_history_serial_date')").toInt();
    };
    const QString label = Get_Work_Text(Work_Text::Index_Creation);
    // The cancel is tied to this label, so other progress on the way, such as at the start, does
    // not use it up.
    if (cancel) Platform::Script::cancelProgressAt(1, label);
    fmGeneral_Record* s = openOnHistory(fx, 30);
    QVERIFY(s);
    // The history is complete in both cases: the indexes speed up the search and do not decide
    // what it finds.
    QCOMPARE(s->fGrid1Model->rowCount(), 30);
    const auto& p = Platform::Script::progress();
    auto made = std::find_if(p.begin(), p.end(), [&](const Platform::ProgressRecord& r) { return r.label == label; });
    QVERIFY(made != p.end());
    QCOMPARE(made->unit, Platform::ProgressUnit::Items);
    // The total counts the missing indexes, not every index of the history.
    QCOMPARE(made->total, qint64(3));
    QCOMPARE(made->cancelled, cancel);
    QVERIFY(made->finished);
    // The cancel comes at the first of three, and still none is left behind: a cancelled creation
    // is undone as a whole.
    QCOMPARE(present(), cancel ? 0 : 3);
    if (cancel) {
        // The screen must be unloaded, or opening would just bring the existing one to the front
        // without making indexes. The cancel was used up, so this time all three are made.
        Screens::unload(ScreenCode::General_Record);
        QVERIFY(openScreen());
        QCOMPARE(present(), 3);
    }
    // Once made, an opening makes nothing.
    Screens::unload(ScreenCode::General_Record);
    // p refers to the living list, so its present length is copied before the next opening.
    // Skipping that many records leaves those of the last opening; made is not used after this, as
    // a growing list may move its records.
    const qsizetype count = p.size();
    QVERIFY(openScreen());
    QVERIFY(std::none_of(p.begin() + count, p.end(), [&](const Platform::ProgressRecord& r) { return r.label == label; }));
}

void TestRecords::loadFromMenu() {
    Fixture fx;
    fx.addSiteRecord();
    addLubricator(fx, "S1", 1, true);
    addLubricator(fx, "S2", 2);
    // S1 is registered and in service, S2 registered but not in service. The row of GONE belongs
    // to no registered lubricator and must stay out of the grid.
    addHistory(fx, 1, "S1", 11, "Nil", 15, "Refill grease", "2026/02/01 10:00:00", "Fitter", "leak");
    addHistory(fx, 2, "GONE", 11, "Nil", 11, "Routine inspect", "2026/02/02 10:00:00");
    addReport(fx, 5, "S2");
    MDIForm1* w = fx.start();
    w->mGeneral_Record_Click();
    auto* s = Screens::instanceOf<fmGeneral_Record>(ScreenCode::General_Record);
    QVERIFY(s);
    QCOMPARE(s->windowTitle(), QString("General Record"));
    // The whole history of registered lubricators.
    QCOMPARE(gridSerials(s), QStringList{"S1"});
    QCOMPARE(s->fGrid1Model->cell(0, 8), QString("Refill grease:leak"));
    QCOMPARE(s->fGrid1Model->headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Record date"));
    // Search field 0 covers the whole history, so both bounds are empty and disabled, and the
    // order starts as ascending.
    QCOMPARE(s->cobSite_Search->currentIndex(), 0);
    QVERIFY(!s->txFrom->isEnabled() && !s->txTo->isEnabled() && s->txFrom->text().isEmpty());
    QVERIFY(s->opAsc->isChecked() && !s->opAsc->isEnabled());
    QVERIFY(!s->buEnter->isEnabled());
    QCOMPARE(s->cobSerial_No->count(), 2);
    // The list is filled with both lubricators but none is chosen, which is why Enter is disabled.
    QCOMPARE(s->cobSerial_No->currentIndex(), -1);
    QCOMPARE(s->cobCause_Of_Issues->count(), 6);
    QCOMPARE(s->cobMaintain_Properly->count(), 8);
    QCOMPARE(s->cobActive_Setting->count(), 12);
    QCOMPARE(s->cobMaintenance->count(), 1);
    QCOMPARE(s->Label1->text(), QString("Error report(1)"));
    // None is missed: S1 has a history row since the baseline, and S2 is not in service.
    QCOMPARE(s->Label2->text(), QString("Miss Out(0)"));
    QCOMPARE(s->txContact->toPlainText(),
             QString("Service center: \nService Co\nTel: 0800\nFax: 0801\nEMail: svc@example.com\n"));
    QVERIFY(gGeneral_Record_Open);
    s->buBack_Click();
    QVERIFY(!gGeneral_Record_Open);
    // The closed screen is deleted later by a posted event, and no event loop is running here.
    // Sending these events by hand finishes the closing before the home page is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(Screens::instance(ScreenCode::Home_Page));
}

void TestRecords::handOverOpensOnTheLubricatorsLastRow() {
    Fixture fx;
    fx.addSiteRecord();
    addLubricator(fx, "S1", 1);
    addLubricator(fx, "S2", 2);
    addHistory(fx, 1, "S1", 11, "Nil", 11, "Routine inspect", "2026/02/01 10:00:00");
    addHistory(fx, 2, "S2", 11, "Nil", 11, "Routine inspect", "2026/02/01 11:00:00");
    addHistory(fx, 3, "S1", 13, "Feed clogged", 15, "Refill grease", "2026/02/03 10:00:00", "Manager");
    addHistory(fx, 4, "S2", 11, "Nil", 11, "Routine inspect", "2026/02/04 10:00:00");
    fx.start();
    // Setting the serial before the opening is the hand-over from another screen. It makes the
    // screen go to the last row of S1 instead of starting without a choice.
    gSelected_Serial = "S1";
    fmGeneral_Record* s = openScreen();
    QCOMPARE(s->txFrom->text(), QString("S1"));
    // The loaded row is already completed, so it is shown without being open to changes.
    QVERIFY(!s->cobSerial_No->isEnabled() && !s->cobCause_Of_Issues->isEnabled());
    // The whole history stays in the grid in the order 1, 2, 3, 4. The last row of S1 is
    // auto_serial 3, at position 2 when counted from 0.
    QCOMPARE(s->fGrid1->currentIndex().row(), 2);
    QCOMPARE(s->Loaded_Auto_Serial, 3);
    QCOMPARE(s->cobCause_Of_Issues->currentText(), QString("Feed clogged"));
    QCOMPARE(s->txMaintenance_Date->text(), QString("2026/02/03"));
    QCOMPARE(gSelected_Row, 0);
    // Under other orders the row is counted in that order.
    QCOMPARE(Last_Row_Of_Serial(Build_Record_Query(2, "", "", "asc"), "S1"), qint64(2));
    QCOMPARE(Last_Row_Of_Serial(Build_Record_Query(2, "", "", "desc"), "S1"), qint64(4));
    QCOMPARE(Last_Row_Of_Serial(Build_Record_Query(0, "", "", "desc"), "S1"), qint64(4));
    // Field 1 keeps the last row of each lubricator, 3 for S1 and 4 for S2, so S2 stands second.
    QCOMPARE(Last_Row_Of_Serial(Build_Record_Query(1, "", "", "asc"), "S2"), qint64(2));
    QCOMPARE(Last_Row_Of_Serial(Build_Record_Query(0, "", "", "asc"), "s1"), qint64(0));  // letter case counts
    // The counters keep their empty parentheses.
    QCOMPARE(s->Label1->text(), QString("Error report()"));
    // Opening the screen does not use up the handed-over serial; it is still set afterwards.
    QCOMPARE(gSelected_Serial, QString("S1"));
}

void TestRecords::searchByField_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("serials");
    // Rows: 1 A 2026/01/15 08:00 setting 3 after 10; 2 B 2026/01/15 23:59 setting 10 after 20;
    // 3 C 2026/01/20 setting 12 after 30; 4 A open; 5 d 2026/01/16 setting 2 after 25.
    QTest::newRow("all ascending") << 0 << "" << "" << false << QStringList{"A", "B", "C", "A", "d"};
    QTest::newRow("all descending") << 0 << "" << "" << true << QStringList{"d", "A", "C", "B", "A"};
    // A's last row is the open one, 4, so the order is by serial no. and not by auto_serial.
    QTest::newRow("last one of all") << 1 << "" << "" << false << QStringList{"A", "B", "C", "d"};
    // Its order knows no direction: Descending chosen before changes nothing.
    QTest::newRow("last one of all after descending") << 1 << "" << "" << true << QStringList{"A", "B", "C", "d"};
    QTest::newRow("serial from a, case ignored") << 2 << "a" << "" << false << QStringList{"A", "A", "B", "C", "d"};
    // The bounds of a serial no. are taken as given, so a From above the To finds nothing. The
    // record date further down exchanges them instead.
    QTest::newRow("serial from B to A finds nothing") << 2 << "B" << "A" << false << QStringList{};
    QTest::newRow("serial descending") << 2 << "" << "" << true << QStringList{"d", "C", "B", "A", "A"};
    // The To day counts to its end, so the row of 23:59 is found. The open row has no date and is
    // left out of a date search with bounds.
    QTest::newRow("record date one day") << 8 << "2026/01/15" << "2026/01/15" << false << QStringList{"A", "B"};
    QTest::newRow("record date exchanged") << 8 << "2026/01/20" << "2026/01/15" << false
                                           << QStringList{"A", "B", "d", "C"};
    QTest::newRow("record date to alone") << 8 << "" << "2026/01/16" << false << QStringList{"A", "B", "d"};
    // Compared as text, "10" and "12" would come before "3", and B and C would be lost. As numbers
    // 3, 10 and 12 pass, while 0 and 2 do not.
    QTest::newRow("setting from 3 as numbers") << 10 << "3" << "" << false << QStringList{"A", "B", "C"};
    QTest::newRow("setting not a number") << 10 << "x" << "" << false << QStringList{};
    // The values up to 20 are 0, 10 and 20, from rows 4, 1 and 2. That is why A comes twice before
    // B.
    QTest::newRow("balance to 20") << 11 << "" << "20" << false << QStringList{"A", "A", "B"};
    // Some number conversions accept "inf" and "nan". As a bound they must behave like the "x"
    // above and find nothing, instead of letting everything through.
    QTest::newRow("balance to inf is no number") << 11 << "" << "inf" << false << QStringList{};
    QTest::newRow("balance from nan is no number") << 11 << "nan" << "" << false << QStringList{};
    // The tilde sorts after the letters and the space, so the range from "Feed" to "Feed~" takes
    // in a text that begins with Feed, here "Feed clogged".
    QTest::newRow("cause text") << 6 << "Feed" << "Feed~" << false << QStringList{"C"};
    // Both rows of "Refill grease" are ordered by their description, aa of C before zz of A. The
    // open row has no maintenance text and comes first.
    QTest::newRow("maintenance then description") << 7 << "" << "" << false << QStringList{"A", "C", "A", "B", "d"};
    QTest::newRow("sql-like text is a value") << 3 << "' or 1=1 --" << "' or 1=1 --" << false << QStringList{};
    // Applications App1 to App5, equipment nos. EQ-5 down to EQ-1, persons P1 P2 P0 (none) P2.
    QTest::newRow("application") << 4 << "app2" << "App4" << false << QStringList{"B", "C", "A"};
    QTest::newRow("equipment no. descending") << 5 << "" << "" << true << QStringList{"A", "B", "C", "A", "d"};
    // The persons of rows 1 to 5 are P1, P2, P0, none and P2. Up to P1 leaves P0 and P1, rows 3
    // and 1; the row without a person is not found.
    QTest::newRow("maintenance person") << 9 << "" << "P1" << false << QStringList{"C", "A"};
}

void TestRecords::searchByField() {
    QFETCH(int, field);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, descending);
    QFETCH(QStringList, serials);
    Fixture fx;
    fx.addSiteRecord();
    // The letter's character code serves as the auto_id, 65 for A and 100 for d, which gives each
    // lubricator a number of its own.
    for (const char* s : {"A", "B", "C", "d"}) addLubricator(fx, s, s[0]);
    addHistory(fx, 1, "A", 11, "Nil", 15, "Refill grease", "2026/01/15 08:00:00", "F", "zz", 3, 10);
    addHistory(fx, 2, "B", 11, "Nil", 11, "Routine inspect", "2026/01/15 23:59:00", "F", "", 10, 20);
    addHistory(fx, 3, "C", 13, "Feed clogged", 15, "Refill grease", "2026/01/20 10:00:00", "F", "aa", 12, 30);
    addHistory(fx, 4, "A", 1, "Low level", 0, QString(), QVariant(), QString(), QString(), 0, 0);
    addHistory(fx, 5, "d", 11, "Nil", 16, "Suspend", "2026/01/16 10:00:00", "F", "", 2, 25);
    // The columns are derived from auto_serial so that each row gets a known value: row 2 becomes
    // App2, EQ-4 and P2. The case keeps the open row without a maintenance person.
    fx.sql("update kv_history set application='App' || auto_serial, equipment_no='EQ-' || (6 - auto_serial), "
           "maintenance=case when maintenance is null then null else 'P' || (auto_serial % 3) end");
    fx.start();
    fmGeneral_Record* s = openScreen();
    Set_List_Index(s->cobSite_Search, field);
    if (descending) Select_Option(s->opDesc);
    s->txFrom->setText(from);
    s->txTo->setText(to);
    s->Search_Records();
    QCOMPARE(gridSerials(s), serials);
    if (serials.isEmpty()) QCOMPARE(s->fGrid1Model->rowCount(), 1);  // the titles and one empty row
    // Column 0 counts the rows as shown, from 1, whatever the search and its order.
    for (int r = 0; r < serials.size(); ++r) QCOMPARE(s->fGrid1Model->cell(r, 0), QString::number(r + 1));
    // The serial nos. alone cannot tell A's two rows apart. The auto_serial shows that row 4 was
    // taken and not row 1.
    if (field == 1) QCOMPARE(gridColumn(s, 1), (QStringList{"4", "2", "3", "5"}));
}

void TestRecords::serialSearchBlockedUntilRegistered() {
    Fixture fx;
    fx.addSiteRecord();
    addLubricator(fx, "A", 1);
    addLubricator(fx, "B", 2);
    addHistory(fx, 1, "A", 11, "Nil", 11, "Routine inspect", "2026/01/15 08:00:00");
    addHistory(fx, 2, "B", 11, "Nil", 11, "Routine inspect", "2026/01/15 09:00:00");
    fx.start();
    fmGeneral_Record* s = openScreen();
    Set_List_Index(s->cobSite_Search, 2);
    s->txFrom->setText("Z9");
    answer(Answer::OK);
    // Leaving the field is what checks the serial no., so the handler is called directly. The
    // answer is queued first because the message appears inside it.
    s->txFrom_LostFocus();
    QCOMPARE(fx.dialogs().last().text, QString("Z9 doesn't exist !"));
    QCOMPARE(fx.dialogs().last().title, QString("Error"));
    QCOMPARE(fx.dialogs().last().icon, Platform::Icon::Exclamation);
    QVERIFY(s->Serial_Not_Found);
    // With the flag set a search does nothing, even though To holds a registered serial no. The
    // grid keeps the result it had.
    s->txTo->setText("A");
    s->Search_Records();
    QCOMPARE(gridSerials(s), (QStringList{"A", "B"}));  // unchanged
    s->txFrom->setText("B");
    // B is registered, so leaving the field lifts the block and searches at once, without a call
    // of Search_Records. From B to A then finds nothing.
    s->txFrom_LostFocus();
    QCOMPARE(gridSerials(s), QStringList{});  // From B to A
}

void TestRecords::gridReadsOnlyWhatItShows() {
    Fixture fx;
    fmGeneral_Record* s = openOnHistory(fx, 5000);
    // The number of visible rows decides how many pages are read, so the window gets a fixed size
    // before it is shown.
    s->resize(1000, 700);
    s->show();
    QCoreApplication::processEvents();
    QCOMPARE(s->fGrid1Model->rowCount(), 5000);
    // 5000 rows are known by their number while no more than three pages have been read.
    QVERIFY(s->fGrid1Model->pagesRead() <= 3);
    // Jumping to the end must read the rows there and not those passed over. Row 4999 then shows
    // auto_serial 5000, since rows count from 0 and the history from 1.
    s->fGrid1->verticalScrollBar()->setValue(s->fGrid1->verticalScrollBar()->maximum());
    s->fGrid1->viewport()->repaint();
    QCOMPARE(s->fGrid1Model->cell(4999, 0), QString("5000"));
    QCOMPARE(s->fGrid1Model->cell(4999, 1), QString("5000"));
    QCOMPARE(s->fGrid1Model->cell(2500, 1), QString("2501"));
    // The end and the one row in the middle add a few pages at most; reading all rows in between
    // would exceed this limit.
    QVERIFY(s->fGrid1Model->pagesRead() <= 6);
    // Descending: the first row is the last one written.
    Select_Option(s->opDesc);
    QCOMPARE(s->fGrid1Model->cell(0, 1), QString("5000"));
    QCOMPARE(s->fGrid1Model->cell(4999, 1), QString("1"));
    s->hide();
}

// A restore that fails closes the database and opens it again while the screen stays open: the
// grid's pages not read yet still come from the database.
void TestRecords::gridReadsOnAfterTheDatabaseIsReopened() {
    Fixture fx;
    fmGeneral_Record* s = openOnHistory(fx, 500);
    QCOMPARE(s->fGrid1Model->cell(0, 1), QString("1"));
    // The path is copied first, so that opening again does not depend on what close() leaves in
    // the connection.
    const QString db = gConn.path();
    gConn.close();
    QVERIFY(gConn.open(db));
    // The first cell was read before the closing. These two rows lie further down and are asked
    // for after it, so the model has to work with the reopened connection and not with a query
    // kept from before.
    QCOMPARE(s->fGrid1Model->cell(499, 1), QString("500"));
    QCOMPARE(s->fGrid1Model->cell(100, 1), QString("101"));
}

// The daily level check writes pre-warning rows while the screen shows the history: the pages
// read afterwards belong to the same search, without rows moved, doubled or left out.
void TestRecords::gridKeepsItsRowsWhileTheLevelCheckWrites() {
    Fixture fx;
    fmGeneral_Record* s = openOnHistory(fx, 500);
    // Kept before the check writes, as the grid has to stay at this number.
    const int total = int(s->fGrid1Model->total());
    // Reading a cell fixes the search before the new row is written.
    QCOMPARE(s->fGrid1Model->cell(0, 1), QString("1"));
    // Long since inspected: the check warns it and writes its pre-warning row.
    fx.sql("update kv_ref set date_of_inspection='2020/01/01'");
    fmComm::instance()->Check_Low_Level(QString());
    // The database now holds 501 rows and the grid still 500: the new row belongs to a later
    // search.
    QCOMPARE(count(fx, "select count(*) from kv_history"), total + 1);
    QCOMPARE(s->fGrid1Model->total(), qint64(total));
    QStringList numbers, expected;
    // The last 30 rows lie on pages that the read at the top did not need. Row 470 must give
    // "471:471", running number and auto_serial alike; a row shifted by one would break the pair.
    for (int r = total - 30; r < total; ++r) {
        numbers << s->fGrid1Model->cell(r, 0) + ":" + s->fGrid1Model->cell(r, 1);
        expected << QString("%1:%1").arg(r + 1);
    }
    QCOMPARE(numbers, expected);
}

void TestRecords::keysAndMouse() {
    Fixture fx;
    fx.addSiteRecord();
    addLubricator(fx, "S1", 1);
    addHistory(fx, 1, "S1", 11, "Nil", 11, "Routine inspect", "2026/01/15 08:00:00", "Manager", QString(320, 'd'));
    addHistory(fx, 2, "S1", 13, "Feed clogged", 11, "Routine inspect", "2026/01/16 08:00:00");
    fx.start();
    fmGeneral_Record* s = openScreen();
    // A search date takes no typing: the message, then the date picked last.
    Set_List_Index(s->cobSite_Search, 8);
    answer(Answer::OK);
    // The key is refused with a message, and the field receives the date picked last instead of
    // the 5.
    QTest::keyClick(s->txFrom, Qt::Key_5);
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(fx.dialogs()[0].text, QString("Please double click the field instead of key in !"));
    QCOMPARE(fx.dialogs()[0].title, QString("Information"));
    QCOMPARE(s->txFrom->text(), Date_Text(fmGeneral_Record::Last_Picked_Date));
    // setText is not typing, so it passes without a message.
    s->txTo->setText("2026/01/15");
    QTest::keyClick(s->txTo, Qt::Key_Return);  // Enter searches
    QCOMPARE(fx.dialogs().size(), 1);
    answer(Answer::OK);
    // The maintenance date in the panel follows the same rule as the search dates and asks for a
    // second answer.
    QTest::keyClick(s->txMaintenance_Date, Qt::Key_7);
    QCOMPARE(fx.dialogs().size(), 2);
    // The grease capacity takes digits only.
    QTest::keyClicks(s->txGrease_Capacity, "12a.5");
    QCOMPARE(s->txGrease_Capacity->text(), QString("125"));
    // A key on the grid loads the row that was current when it went down.
    Set_List_Index(s->cobSite_Search, 0);
    s->fGrid1->setCurrentIndex(s->fGrid1Model->index(0, 2));
    // The key moves the current row from 0 to 1, yet the record loaded is that of row 0,
    // auto_serial 1.
    QTest::keyClick(s->fGrid1, Qt::Key_Down);
    QCOMPARE(s->Loaded_Auto_Serial, 1);
    QCOMPARE(s->fGrid1->currentIndex().row(), 1);
    // A loaded description of 320 characters is cut to 300 at the first key released in it.
    QCOMPARE(s->txDescription->toPlainText().size(), 320 + 8);  // eight line breaks
    // The limit of 300 counts the line breaks as characters: 328 are there before the key and 300
    // after it, breaks included.
    QTest::keyClick(s->txDescription, Qt::Key_End);
    QCOMPARE(s->txDescription->toPlainText().size(), 300);
    // A double click opens the individual record of the row's lubricator and closes this screen.
    s->fGrid1_DblClick();
    QVERIFY(!gGeneral_Record_Open);
    auto* individual = Screens::instanceOf<fmIndividual_Record>(ScreenCode::Individual_Record);
    QVERIFY(individual);
    QCOMPARE(individual->cobSerial_No->currentText(), QString("S1"));
}

void TestRecords::accessibleNames_data() {
    QTest::addColumn<int>("language");
    // Each row is named after its language, with text 1 in that language.
    for (int l = 0; l < 4; ++l) QTest::newRow(qPrintable(Res_Text(1, l))) << l;
}

// Every control a user reads or types into is named, and no two by the same name.
void TestRecords::accessibleNames() {
    QFETCH(int, language);
    Fixture fx;
    fx.addSiteRecord();
    addLubricator(fx, "S1", 1);
    fx.start();
    // Set before the opening, because the screen takes its texts and names while it is built.
    gLanguage = quint8(language);
    fmGeneral_Record* s = openScreen();
    // Maps a name to the object that has it, so that a clash can report both objects.
    QMap<QString, QString> seen;
    for (QWidget* w : s->findChildren<QWidget*>()) {
        const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
                           qobject_cast<QTableView*>(w);
        // The line edit inside a combo box is part of that box and needs no name of its own.
        // isVisibleTo asks whether a widget would show together with the screen, so the answer
        // does not depend on the screen being on display.
        if (!input || w->isHidden() || qobject_cast<QComboBox*>(w->parentWidget()) || !w->isVisibleTo(s)) continue;
        if (qobject_cast<QAbstractButton*>(w) && w->parentWidget() && w->parentWidget()->inherits("QScrollBar")) continue;
        auto* button = qobject_cast<QAbstractButton*>(w);
        // A button without an accessible name is read out by its text, so the text counts as its
        // name. Other inputs have no such substitute.
        const QString name = !w->accessibleName().isEmpty() ? w->accessibleName() : button ? button->text() : QString();
        QVERIFY2(!name.isEmpty(), qPrintable(w->objectName()));
        QVERIFY2(!seen.contains(name), qPrintable(w->objectName() + " and " + seen.value(name) + ": " + name));
        seen.insert(name, w->objectName());
    }
    // The language is global, so it is set back to English for the tests that follow.
    gLanguage = 0;
}

// ---- the panel -----------------------------------------------------------------------------------------

void TestRecords::inspectionClearsLowLevelWarning() {
    Fixture fx;
    fx.addSiteRecord();
    // Inspected long ago: the start's level check raises its pre-warning.
    addLubricator(fx, "S1", 1, false, "2025/08/01", 15000, 6, 150);
    fx.start();
    QCOMPARE(count(fx, "select warning_type1 from connect_status where serial_no='S1'"), 1);
    // The flags in memory are indexed by auto_id, 1 for S1. They have to agree with warning_type1
    // in the database, both now and after the save.
    QVERIFY(gLow_Level_Flag[1]);
    const int before = count(fx, "select count(*) from kv_history");
    QCOMPARE(before, 1);
    fmGeneral_Record* s = openScreen();
    // Cause position 1 is "Low level" with code 12, maintenance position 4 is "Refill grease" with
    // code 15. The new capacity of 120 is what should end the warning.
    enterRecord(s, "S1", 1, 4, "120");
    QCOMPARE(s->laBalance->text(), QString("( 0 )"));
    s->buEnter_Click();
    // No question comes: the setting is still the registered 6, and S1 is not in service, so no
    // miss-out point stands in the way.
    QCOMPARE(fx.dialogs().size(), 0);
    QCOMPARE(count(fx, "select count(*) from kv_history"), before + 1);
    const QSqlRecord row = fx.rows("select * from kv_history order by auto_serial desc").first();
    // The new record takes the number after the pre-warning's 1.
    QCOMPARE(row.value("auto_serial").toInt(), 2);
    QCOMPARE(row.value("index_of_cause").toInt(), 12);
    QCOMPARE(row.value("cause_of_issues").toString(), QString("Low level"));
    QCOMPARE(row.value("index_of_maintain").toInt(), 15);
    QCOMPARE(row.value("maintain_properly").toString(), QString("Refill grease"));
    // The balance before the refill was 0, as shown in the panel, and the entered 120 goes to the
    // column for after.
    QCOMPARE(row.value("grease_capacity_balance").toInt(), 0);
    QCOMPARE(row.value("grease_capacity_after").toInt(), 120);
    // The panel holds a date alone; the save adds the time of the clock.
    QCOMPARE(row.value("maintenance_date").toString(), QString("2026/03/09 09:30:00"));
    QCOMPARE(row.value("maintenance").toString(), QString("Manager"));
    QCOMPARE(count(fx, "select warning_type1 from connect_status where serial_no='S1'"), 0);
    QVERIFY(!gLow_Level_Flag[1]);
    // Balance and E.T.R. are what the level check gives for the new inspection.
    Level_Row lr{"S1", 1, 0, 0, "2026/03/09", 6, 12000};
    const auto e = Estimate_Level(lr, Platform::today());
    // Both the result and its balance may be absent, so they are checked before the next lines use
    // them.
    QVERIFY(e && e->balance);
    QCOMPARE(fx.value("select etr from kv_ref where serial_no='S1'").toString(), e->etr);
    QCOMPARE(fx.value("select balance from kv_ref where serial_no='S1'").toInt(), *e->balance);
    QCOMPARE(fx.value("select inspection_capacity from kv_ref where serial_no='S1'").toInt(), 12000);
    QCOMPARE(fx.value("select date_of_inspection from kv_ref where serial_no='S1'").toString(), QString("2026/03/09"));
    // The panel is reset into error-report mode.
    QVERIFY(s->cobSerial_No->currentText().isEmpty());
    QCOMPARE(s->laBalance->text(), QString("(0)"));
    QVERIFY(!s->cobMaintain_Properly->isEnabled());
    // The grid was read again after the save and shows the pre-warning and the new record.
    QCOMPARE(s->fGrid1Model->total(), 2);
}

void TestRecords::openRecordCompletedThenReadOnly_data() {
    QTest::addColumn<qint64>("autoSerial");
    QTest::newRow("row 7") << qint64(7);
    // 2147483653 lies above the signed 32-bit limit of 2147483647. The row number has to pass
    // through the grid, the panel and the update at full width. The conversion comes before the
    // shift, or the shift itself would overflow.
    QTest::newRow("row beyond 32 bits") << (qint64(1) << 31) + 5;
}

void TestRecords::openRecordCompletedThenReadOnly() {
    QFETCH(qint64, autoSerial);
    Fixture fx;
    fx.addSiteRecord();
    // Equipment type 2 with setting, capacity, balance and volume at 0: a repeater, which has no
    // grease to account for. That lets the capacity stay blank at the save.
    addLubricator(fx, "R1", 1, false, "2026/01/01", 0, 0, 0, 0, 2);
    // A warning date without a maintenance date makes the row open.
    fx.sql("insert into kv_history(auto_serial, serial_no, index_of_cause, cause_of_issues, warning_date) "
           "values(?, 'R1', 1, 'Low level', '2026/03/01 08:00:00')",
           {autoSerial});
    fx.start();
    fmGeneral_Record* s = openScreen();
    clickRow(s, autoSerial);
    QCOMPARE(s->Loaded_Auto_Serial, autoSerial);
    // Cause code 1 has no text for display, so the field is empty although the row has a cause.
    QCOMPARE(s->cobCause_Of_Issues->currentText(), QString());
    // An open row has no record date yet, so the panel offers today's.
    QCOMPARE(s->txMaintenance_Date->text(), QString("2026/03/10"));
    QVERIFY(!s->cobSerial_No->isEnabled() && !s->cobCause_Of_Issues->isEnabled());
    QVERIFY(s->cobMaintain_Properly->isEnabled() && s->txGrease_Capacity->isEnabled() && s->buEnter->isEnabled());
    QVERIFY(!s->txDescription->isReadOnly());
    // Position 6 is saved as 6 + 11 = 17.
    s->cobMaintain_Properly->setCurrentIndex(6);  // Renew battery
    s->cobMaintenance->setCurrentIndex(0);
    s->txDescription->setPlainText("new cell");
    answer(Answer::Yes);  // the repeater has no setting 1 to 12: the question comes
    s->buEnter_Click();
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(fx.dialogs()[0].text, QString("Active setting changed.\r\nAre you sure ?"));
    // Still one row: completing an open record updates it in place and adds none.
    QCOMPARE(count(fx, "select count(*) from kv_history"), 1);
    const QSqlRecord row = fx.rows("select * from kv_history").first();
    QCOMPARE(row.value("auto_serial").toLongLong(), autoSerial);
    // The cause stays 1. The empty field on the screen must not overwrite it.
    QCOMPARE(row.value("index_of_cause").toInt(), 1);
    QCOMPARE(row.value("index_of_maintain").toInt(), 17);
    QCOMPARE(row.value("maintenance_date").toString(), QString("2026/03/10 09:30:00"));
    QCOMPARE(row.value("description").toString(), QString("new cell"));
    // Completed, it shows read-only.
    clickRow(s, autoSerial);
    QCOMPARE(s->cobMaintain_Properly->currentText(), QString("Renew battery"));
    for (QWidget* w : std::initializer_list<QWidget*>{s->cobSerial_No, s->cobCause_Of_Issues, s->cobMaintain_Properly,
                                                      s->cobActive_Setting, s->txGrease_Capacity,
                                                      s->txMaintenance_Date, s->cobMaintenance, s->buEnter})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // The description is set to read-only instead of being disabled like the rest.
    QVERIFY(s->txDescription->isReadOnly());
}

// Older or converted data may hold no register texts: the rows a save and a miss-out write add
// hold the empty text, so a search with only a To bound finds them like any other row.
void TestRecords::nullRegisterTextsStoredEmpty() {
    Fixture fx;
    fx.addSiteRecord();
    // M1 is in service without any record, which makes it a miss-out point. S1 is not in service,
    // so it can be recorded without being one.
    addLubricator(fx, "M1", 1, true);
    addLubricator(fx, "S1", 2);
    fx.sql("update kv_ref set install_region=NULL, application=NULL, equipment_no=NULL, grease_no=NULL");
    fx.start();
    fmGeneral_Record* s = openScreen();
    enterRecord(s, "S1", 0, 0, "140");
    // No declines to patrol first and leads on to the dialog, which is modal. Its handling must
    // therefore be set up before Enter is clicked.
    answer(Answer::No);
    onModal([](QDialog* d) {
        auto* dialog = qobject_cast<dgRemoveMissOut*>(d);
        QVERIFY(dialog);
        dialog->maintenanceCB->setEditText("Visitor");
        dialog->yesBTN_Click();
    });
    // This save writes the row for M1 and nothing of the panel, so the record of S1 has to be
    // entered a second time.
    s->buEnter_Click();  // the miss-out row of M1
    enterRecord(s, "S1", 0, 0, "140");
    s->buEnter_Click();  // the record of S1
    QCOMPARE(fx.rows("select serial_no from kv_history order by serial_no").size(), 2);
    // In SQL a comparison with NULL is not true, so counting the rows equal to '' proves that both
    // hold empty text and not NULL.
    QCOMPARE(count(fx, "select count(*) from kv_history where grease_no = ''"), 2);
    // Search fields Install region, Application and Equipment No.
    const std::pair<const char*, int> searched[] = {{"install_region", 3}, {"application", 4}, {"equipment_no", 5}};
    for (const auto& [column, field] : searched) {
        QCOMPARE(count(fx, QStringLiteral("select count(*) from kv_history where %1 = ''").arg(column)), 2);
        Set_List_Index(s->cobSite_Search, field);
        // With NULL in the column the condition "up to zzz" would not be met, and the rows would
        // be missing here without any message.
        s->txTo->setText("zzz");
        s->Search_Records();
        QCOMPARE(gridSerials(s), (QStringList{"M1", "S1"}));
    }
}

void TestRecords::settingQuestion_data() {
    QTest::addColumn<int>("setting");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<Answer>("reply");
    QTest::addColumn<int>("stored");
    // Settings count from 1 and list positions from 0, so position 5 is the registered setting 6.
    // In the column stored, -1 means that nothing may be written.
    QTest::newRow("unchanged: no question") << 5 << false << Answer::Yes << 6;
    QTest::newRow("changed, Yes") << 8 << true << Answer::Yes << 9;
    QTest::newRow("changed, No") << 8 << true << Answer::No << -1;
    QTest::newRow("none chosen, Yes") << -1 << true << Answer::Yes << 0;
}

void TestRecords::settingQuestion() {
    QFETCH(int, setting);
    QFETCH(bool, asked);
    QFETCH(Answer, reply);
    QFETCH(int, stored);
    Fixture fx;
    fx.addSiteRecord();
    addLubricator(fx, "S1", 1);
    fx.start();
    fmGeneral_Record* s = openScreen();
    enterRecord(s, "S1", 0, 0, "140");
    s->cobActive_Setting->setCurrentIndex(setting);
    // An answer is queued just where a question is due. A question that comes unasked would then
    // show as an unexpected dialog, and a missing one in the number of dialogs.
    if (asked) answer(reply);
    s->buEnter_Click();
    QCOMPARE(fx.dialogs().size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(fx.dialogs()[0].buttons, Platform::Buttons::YesNo);
        // The second button is the default, so a hurried Enter key means No.
        QCOMPARE(fx.dialogs()[0].def, Platform::DefaultButton::Second);
        QCOMPARE(fx.dialogs()[0].title, QString("Confirm"));
    }
    if (stored < 0) {
        QCOMPARE(count(fx, "select count(*) from kv_history"), 0);
        QCOMPARE(s->cobSerial_No->currentText(), QString("S1"));  // the panel keeps its entries
        return;
    }
    QCOMPARE(fx.value("select active_setting from kv_history").toInt(), stored);
    // The record stores 0 for no choice, but the register keeps its 6: a missing choice does not
    // wipe the setting in use.
    QCOMPARE(fx.value("select active_setting from kv_ref").toInt(), stored == 0 ? 6 : stored);
    // No setting chosen: the register's adjust date is not written.
    QCOMPARE(fx.value("select adjust_date from kv_ref").isNull(), stored == 0);
}

void TestRecords::badInputRefused_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank serial") << "serial blank" << "Serial No. error !";
    QTest::newRow("unknown serial") << "serial unknown" << "Serial No.:ZZ doesn't exist !";
    QTest::newRow("no maintenance item") << "maintain" << "Maintain properly error !";
    QTest::newRow("no record date") << "date" << "Record date must key in !";
    QTest::newRow("no maintenance person") << "person" << "Maintenance must be selected !";
    QTest::newRow("no grease capacity") << "capacity" << "Grease capacity error !";
    QTest::newRow("capacity too large") << "huge" << "Grease capacity error !";
    // Spellings that a number conversion may turn into something that is not finite. They are set
    // by setText, as the keyboard filter lets digits through alone.
    for (const char* text : {"nan", "inf", "-inf", "1e999"})
        QTest::addRow("capacity %s", text) << QString("capacity:") + text << "Grease capacity error !";
}

void TestRecords::badInputRefused() {
    QFETCH(QString, field);
    QFETCH(QString, message);
    Fixture fx;
    fx.addSiteRecord();
    addLubricator(fx, "S1", 1);
    fx.start();
    fmGeneral_Record* s = openScreen();
    enterRecord(s, "S1", 0, 0, "140");
    // Two blanks count as no serial no., and get another message than an unknown one.
    if (field == "serial blank") s->cobSerial_No->setEditText("  ");
    if (field == "serial unknown") s->cobSerial_No->setEditText("ZZ");
    if (field == "maintain") Choose_List_Position(s->cobMaintain_Properly, -1);
    if (field == "date") s->txMaintenance_Date->setText(" ");
    if (field == "person") s->cobMaintenance->setCurrentIndex(-1);
    if (field == "capacity") s->txGrease_Capacity->setText("");
    // Digits alone, so it could be typed, but too large for a capacity.
    if (field == "huge") s->txGrease_Capacity->setText("99999999999");
    if (field.startsWith("capacity:")) s->txGrease_Capacity->setText(field.section(':', 1));
    // Taken after the entries and just before Enter, so a difference can come from the save alone.
    const QStringList before = snapshot(fx);
    answer(Answer::OK);
    s->buEnter_Click();
    // One wrong field gives one message, and the save stops there.
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(fx.dialogs()[0].text, message);
    QCOMPARE(fx.dialogs()[0].title, QString("Error"));
    QCOMPARE(fx.dialogs()[0].icon, Platform::Icon::Exclamation);
    QCOMPARE(snapshot(fx), before);
}

void TestRecords::blankCapacityKeepsTheBalance() {
    Fixture fx;
    fx.addSiteRecord();
    // Without a calculation (no replenishing volume) the capacity may stay blank.
    addLubricator(fx, "S1", 1, false, "2026/03/01", 9000, 6, 90, 0);
    fx.start();
    // Read after the start, because the level check may have replaced the 90 stored above by a
    // newer balance.
    const int balance = fx.value("select balance from kv_ref").toInt();
    QVERIFY(balance > 0);
    fmGeneral_Record* s = openScreen();
    enterRecord(s, "S1", 0, 0, "");
    s->buEnter_Click();
    QCOMPARE(fx.dialogs().size(), 0);
    QCOMPARE(fx.value("select grease_capacity_after from kv_history").toInt(), balance);
    // The balance takes the place of the missing capacity, also as the new inspection value in
    // hundredths: a balance of 85 would be stored as 8500.
    QCOMPARE(fx.value("select inspection_capacity from kv_ref").toInt(), balance * 100);
    QCOMPARE(count(fx, "select warning_type1 from connect_status"), 0);
}

void TestRecords::textThatLooksLikeSqlStoredLiterally() {
    Fixture fx;
    fx.addSiteRecord();
    addLubricator(fx, "S1", 1);
    fx.start();
    fmGeneral_Record* s = openScreen();
    enterRecord(s, "S1", 0, 0, "140");
    // The quote and the bracket would end a value, and the rest would run as a statement of its
    // own, if the text were pasted into the SQL. Bound as a value it arrives letter by letter.
    const QString evil = "x'); delete from kv_ref; --";
    s->cobCause_Of_Issues->setEditText(evil);
    // Leaving the field is what turns an unknown text into a new list entry, so the handler has to
    // run before the save.
    s->cobCause_Of_Issues_LostFocus();
    QVERIFY(s->New_Cause_Entry);
    s->txDescription->setPlainText(evil);
    s->buEnter_Click();
    QCOMPARE(fx.value("select cause_of_issues from kv_history").toString(), evil);
    QCOMPARE(fx.value("select description from kv_history").toString(), evil);
    QCOMPARE(fx.value("select cause from cause_of_issues where serial_=17").toString(), evil);
    // The lubricator is still registered, so the delete in the text was not carried out.
    QCOMPARE(count(fx, "select count(*) from kv_ref"), 1);
    // The new entry ends the list; the record's code is its position + 11.
    QCOMPARE(fx.value("select index_of_cause from kv_history").toInt(), 17);
    QCOMPARE(s->cobCause_Of_Issues->itemText(6), evil);
}

void TestRecords::saveIsAllOrNothing_data() {
    QTest::addColumn<QString>("trigger");
    // Each row names one write of the save, and the trigger makes that write fail. The writes done
    // before it must then be undone, so together the rows cover a failure at each stage.
    QTest::newRow("the history row") << "before insert on kv_history";
    QTest::newRow("the register's setting") << "before update of adjust_date on kv_ref";
    QTest::newRow("the warning") << "before update on connect_status";
    QTest::newRow("the inspection data") << "before update of inspection_capacity on kv_ref";
    QTest::newRow("the new code-list entry") << "before insert on cause_of_issues";
    QTest::newRow("the patrol report") << "before delete on kv_history_pda";
    QTest::newRow("the level check") << "before update of etr on kv_ref";
}

void TestRecords::saveIsAllOrNothing() {
    QFETCH(QString, trigger);
    Fixture fx;
    fx.addSiteRecord();
    // Inspected long ago, so the start raises a warning. The save then has a warning to clear, and
    // the test can see whether the flag survives a failure.
    addLubricator(fx, "S1", 1, false, "2025/08/01", 15000, 6, 150);
    addReport(fx, 3, "S1");
    fx.start();
    QVERIFY(gLow_Level_Flag[1]);
    // Created after the start, whose own level check writes to some of these tables and would fail
    // too.
    fx.sql("create trigger failing " + trigger + " begin select raise(abort, 'refused'); end");
    fmGeneral_Record* s = openScreen();
    Select_Option(s->opError);
    QVERIFY(Set_List_Text(s->cobSerial_No, "S1"));
    QCOMPARE(s->cobCause_Of_Issues->currentText(), QString("Low level"));
    // Without this the save would not touch cause_of_issues, and the trigger on that table would
    // not go off.
    s->New_Cause_Entry = true;  // the shown cause is added to the list as well
    const QStringList before = snapshot(fx);
    answer(Answer::OK);
    s->buEnter_Click();
    QCOMPARE(fx.dialogs().size(), 1);
    // The trigger's own text reaches the user, after the fixed first line.
    QVERIFY2(fx.dialogs()[0].text.startsWith("Access failed:\nrefused"), qPrintable(fx.dialogs()[0].text));
    QCOMPARE(snapshot(fx), before);
    // The flag in memory is not undone by the database, so the save must leave it alone until its
    // writes have succeeded.
    QVERIFY(gLow_Level_Flag[1]);
    QCOMPARE(s->cobSerial_No->currentText(), QString("S1"));  // the panel keeps what it shows
    // The timer drives the daily level check. A failed save must not leave it switched off.
    QVERIFY(fmComm::instance()->Timer2.enabled());
}

void TestRecords::updateWithoutOpenRowWritesNothing() {
    Fixture fx;
    fx.addSiteRecord();
    addLubricator(fx, "S1", 1);
    addHistory(fx, 4, "S1", 1, "Low level", 0, QString(), QVariant(), QString());
    fx.start();
    fmGeneral_Record* s = openScreen();
    // Loading the open row puts the panel into the mode that updates row 4 instead of adding one.
    clickRow(s, 4);
    s->cobMaintain_Properly->setCurrentIndex(0);
    s->cobMaintenance->setCurrentIndex(0);
    s->txGrease_Capacity->setText("100");
    // Meanwhile the row was completed elsewhere.
    fx.sql("update kv_history set maintenance_date='2026/03/10 08:00:00', maintenance='Other' where auto_serial=4");
    const QStringList before = snapshot(fx);
    answer(Answer::OK);
    // The update looks for a row that is still open and finds none. The save reports that and does
    // not overwrite the other person's record.
    s->buEnter_Click();
    QCOMPARE(fx.dialogs().size(), 1);
    QVERIFY(fx.dialogs()[0].text.startsWith("Access failed"));
    QCOMPARE(snapshot(fx), before);
}

void TestRecords::dailyCheckDuringQuestion() {
    Fixture fx;
    fx.addSiteRecord();
    addLubricator(fx, "S1", 1);
    // Due for its pre-warning tomorrow.
    addLubricator(fx, "S2", 2, false, "2025/09/27", 15000, 6, 150);
    fx.start();
    // Confirms that S2 is not yet due at the start; otherwise the row found below could be an
    // older one.
    QCOMPARE(count(fx, "select count(*) from kv_history"), 0);
    fmGeneral_Record* s = openScreen();
    enterRecord(s, "S1", 0, 0, "140");
    // Position 2 is setting 3, different from the registered 6, which brings up the question the
    // test needs.
    s->cobActive_Setting->setCurrentIndex(2);
    // The next day's first tick comes while Enter asks its question.
    answer(Answer::Yes, [](const Platform::DialogRecord&) {
        Platform::advanceClock(24 * 3600);
        QVERIFY(fmComm::instance()->Timer2.fire());
    });
    s->buEnter_Click();
    const QList<QSqlRecord> rows = fx.rows("select auto_serial, serial_no, index_of_cause from kv_history order by auto_serial");
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].value("serial_no").toString(), QString("S2"));  // the pre-warning, first
    QCOMPARE(rows[0].value("index_of_cause").toInt(), 12);
    QCOMPARE(rows[1].value("serial_no").toString(), QString("S1"));
    // The pre-warning took number 1 while the question was open, so the record must get 2. A
    // number fetched before the question would collide with it.
    QCOMPARE(rows[1].value("auto_serial").toInt(), 2);
}

void TestRecords::codeListEntries() {
    Fixture fx;
    fx.addSiteRecord();
    addLubricator(fx, "S1", 1);
    fx.sql("insert into cause_of_issues(serial_, inx, cause) values(17, 0, 'Oil seal'), (18, 0, 'Bent pipe')");
    fx.start();
    fmGeneral_Record* s = openScreen();
    // Six built-ins and the two entries from the table.
    QCOMPARE(s->cobCause_Of_Issues->count(), 8);
    // Typing a built-in's text chooses it; another letter case is a new entry.
    s->cobCause_Of_Issues->setEditText("Low level");
    s->cobCause_Of_Issues_LostFocus();
    QCOMPARE(s->cobCause_Of_Issues->currentIndex(), 1);
    QVERIFY(!s->New_Cause_Entry);
    // Lower case does not match "Low level", so the text becomes a new entry at position 8, the
    // ninth.
    s->cobCause_Of_Issues->setEditText("low level");
    s->cobCause_Of_Issues_LostFocus();
    QCOMPARE(s->cobCause_Of_Issues->currentIndex(), 8);
    QVERIFY(s->New_Cause_Entry);
    // Delete: nothing chosen, a built-in, a user entry (No, then Yes).
    Choose_List_Position(s->cobCause_Of_Issues, -1);
    answer(Answer::OK);
    s->buDelete_Cause_Click();
    QCOMPARE(fx.dialogs().last().text, QString("Cause of issues must choose one !"));
    s->cobCause_Of_Issues->setCurrentIndex(2);
    answer(Answer::OK);
    s->buDelete_Cause_Click();
    QCOMPARE(fx.dialogs().last().text, QString("Can not delete default value !"));
    s->cobCause_Of_Issues->setCurrentIndex(6);
    answer(Answer::No);
    s->buDelete_Cause_Click();
    QCOMPARE(fx.dialogs().last().text, QString("Are you sure ?"));
    // No leaves the nine entries as they are: six built-ins, two from the table and the one just
    // typed.
    QCOMPARE(s->cobCause_Of_Issues->count(), 9);
    answer(Answer::Yes);
    s->buDelete_Cause_Click();
    QCOMPARE(s->cobCause_Of_Issues->count(), 8);
    QCOMPARE(count(fx, "select count(*) from cause_of_issues where cause='Oil seal'"), 0);
    // A record saved with the entry behind it gets a code one lower than its serial_.
    enterRecord(s, "S1", 6, 0, "140");
    QCOMPARE(s->cobCause_Of_Issues->currentText(), QString("Bent pipe"));
    s->buEnter_Click();
    QCOMPARE(fx.value("select index_of_cause from kv_history").toInt(), 17);
    // In Chinese the built-ins follow the language, user entries stay.
    gLanguage = 1;
    s->Fill_Cause_Of_Issues();
    QCOMPARE(s->cobCause_Of_Issues->itemText(1), Res_Text(47, 1));
    QCOMPARE(s->cobCause_Of_Issues->itemText(6), QString("Bent pipe"));
    gLanguage = 0;
}

// ---- patrol reports and miss-out points ----------------------------------------------------------------

void TestRecords::errorReportSavedAndConsumed() {
    Fixture fx;
    fx.addSiteRecord();
    addLubricator(fx, "S1", 1, true);
    addLubricator(fx, "S2", 2, true);
    // The older report of S1 gives neither date, capacity nor setting. If it were loaded instead
    // of the newer one, the checks below would notice.
    addReport(fx, 3, "S1", 12, 15, 0, 0, "", "");
    addReport(fx, 4, "S1", 12, 15, 130, 9, "EP3");
    // Cause 2, no maintenance code and a capacity of 0, so that each of these takes its substitute
    // when the report is shown.
    addReport(fx, 6, "S2", 2, 0, 0);
    addReport(fx, 8, "NOT_REGISTERED");
    fx.start();
    fmGeneral_Record* s = openScreen();
    // Four reports, but lubricators are counted: S1 once for its two, S2 once, and the
    // unregistered one not at all.
    QCOMPARE(s->Label1->text(), QString("Error report(2)"));
    // A serial left over from another screen must not steer the new mode, so choosing the option
    // clears it.
    gSelected_Serial = "S9";
    Select_Option(s->opError);
    QVERIFY(gSelected_Serial.isEmpty());
    QCOMPARE(s->cobSerial_No->count(), 2);
    // Lubricators with a report, out of those registered.
    QCOMPARE(s->laTotal->text(), QString("2/2"));
    QVERIFY(!s->cobCause_Of_Issues->isEnabled() && !s->txGrease_Capacity->isEnabled() && s->buEnter->isEnabled());
    // A report with cause 2 and a maintenance text without code: "Low level", "Under repairing".
    QVERIFY(Set_List_Text(s->cobSerial_No, "S2"));
    QCOMPARE(s->cobCause_Of_Issues->currentText(), QString("Low level"));
    QCOMPARE(s->cobMaintain_Properly->currentText(), QString("Under repairing"));
    QCOMPARE(s->txGrease_Capacity->text(), fx.value("select balance from kv_ref where serial_no='S2'").toString());  // 0 given: the balance
    // The newest of two reports.
    QVERIFY(Set_List_Text(s->cobSerial_No, "S1"));
    // The number of the loaded report is remembered, because the save removes that report and no
    // other.
    QCOMPARE(s->Loaded_Report_Serial, 4);
    QCOMPARE(s->cobCause_Of_Issues->currentText(), QString("Low level"));
    QCOMPARE(s->cobMaintain_Properly->currentText(), QString("Refill grease"));
    QCOMPARE(s->txGrease_Capacity->text(), QString("130"));
    QCOMPARE(s->cobActive_Setting->currentText(), QString("9"));
    QCOMPARE(s->txMaintenance_Date->text(), QString("2026/03/08"));
    QCOMPARE(s->cobMaintenance->currentText(), QString("Manager"));
    QCOMPARE(s->tmpGrease_No->text(), QString("EP3"));
    // Both lubricators are in service, but their reports count as patrolled, so no miss-out
    // question comes either.
    s->buEnter_Click();  // the report's setting was loaded: no question
    QCOMPARE(fx.dialogs().size(), 0);
    const QSqlRecord row = fx.rows("select * from kv_history").first();
    QCOMPARE(row.value("index_of_cause").toInt(), 12);
    QCOMPARE(row.value("index_of_maintain").toInt(), 15);
    // The record keeps the grease no. in use until now, while the register takes over EP3 from the
    // report. The next record will therefore carry EP3.
    QCOMPARE(row.value("grease_no").toString(), QString("EP2"));  // as stored before
    QCOMPARE(row.value("description").toString(), QString("seen on patrol"));
    QCOMPARE(fx.value("select grease_no from kv_ref where serial_no='S1'").toString(), QString("EP3"));
    // Report 4 is used up. The older report 3 of S1 stays, as do those of the others; the inner
    // query sorts the numbers before they are joined.
    QCOMPARE(fx.value("select group_concat(auto_serial) from (select auto_serial from kv_history_pda order by auto_serial)").toString(), QString("3,6,8"));
    // S1 still has report 3, so the count of lubricators does not go down.
    QCOMPARE(s->Label1->text(), QString("Error report(2)"));
    // A report that gives no setting keeps the grease no. even when no setting is chosen.
    Select_Option(s->opError);
    QVERIFY(Set_List_Text(s->cobSerial_No, "S2"));
    // With no setting chosen the save asks its question, hence the queued Yes. The grease no. must
    // reach the register all the same.
    s->cobActive_Setting->setCurrentIndex(-1);
    answer(Answer::Yes);
    s->buEnter_Click();
    QCOMPARE(fx.value("select grease_no from kv_ref where serial_no='S2'").toString(), QString("EP3"));
    QCOMPARE(fx.value("select group_concat(auto_serial) from (select auto_serial from kv_history_pda order by auto_serial)").toString(), QString("3,8"));
}

void TestRecords::reportKeptUnlessLoaded() {
    Fixture fx;
    fx.addSiteRecord();
    addLubricator(fx, "S1", 1);
    addReport(fx, 3, "S1");
    fx.start();
    fmGeneral_Record* s = openScreen();
    // The record is entered in add mode, so the report of S1 is not loaded. Saving for the same
    // lubricator is no reason to remove it; the user has not seen it.
    enterRecord(s, "S1", 0, 0, "140");
    s->buEnter_Click();
    QCOMPARE(count(fx, "select count(*) from kv_history"), 1);
    QCOMPARE(count(fx, "select count(*) from kv_history_pda"), 1);
}

void TestRecords::missOutSet_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("missed");
    // Both languages expect the same set: an automatic pre-warning is recognised whichever
    // language its text was written in and whichever one is shown now.
    QTest::newRow("English") << 0 << QStringList{"M1", "M2", "M3", "M4", "R1"};
    QTest::newRow("Traditional Chinese") << 1 << QStringList{"M1", "M2", "M3", "M4", "R1"};
}

void TestRecords::missOutSet() {
    QFETCH(int, language);
    QFETCH(QStringList, missed);
    Fixture fx;
    fx.addSiteRecord();
    // Rows 1 and 2 exist at the download (baseline 2).
    addLubricator(fx, "M1", 1, true);  // nothing since the download
    addLubricator(fx, "M2", 2, true);  // an automatic pre-warning since (English text)
    addLubricator(fx, "M3", 3, true);  // an automatic pre-warning written in Chinese
    addLubricator(fx, "M4", 4, true);  // only a row before the download
    addLubricator(fx, "P1", 5, true);  // a patrol report
    addLubricator(fx, "H1", 6, true);  // a record since
    addLubricator(fx, "L1", 7, true);  // a low-level row with a maintenance person
    addLubricator(fx, "OUT", 8, false);  // out of service
    addLubricator(fx, "R1", 9, true);  // a repeater pre-warning since
    addHistory(fx, 1, "M4", 11, "Nil", 11, "Routine inspect", "2026/02/01 10:00:00");
    addHistory(fx, 2, "H1", 11, "Nil", 11, "Routine inspect", "2026/02/01 11:00:00");
    // Two rows existed at the download, so the baseline is the auto_serial of the second, 2. What
    // counts as a visit must have a higher number.
    fx.sql("update patrol_time set kv_history_record_num=2");
    // No maintenance person: the program wrote this row, nobody went there, so M2 stays missed. L1
    // below has the same cause but a person, and counts as visited.
    addHistory(fx, 3, "M2", 12, "Low level", 0, "Pre-Warning", "2026/03/01", QString());
    addHistory(fx, 4, "M3", 12, Res_Text(47, 1), 0, Res_Text(318, 1), "2026/03/01", QString());
    addHistory(fx, 5, "H1", 13, "Feed clogged", 15, "Refill grease", "2026/03/02 10:00:00");
    addHistory(fx, 6, "L1", 12, "Low level", 15, "Refill grease", "2026/03/02 10:00:00", "Manager");
    fx.sql("insert into kv_history(auto_serial, serial_no, index_of_cause, cause_of_issues) values(7,'R1',1,'x')");
    // The report has number 1, below the baseline of 2, and still counts. Reports are numbered on
    // their own and are not measured against the history.
    addReport(fx, 1, "P1");
    // A report and a history row without a serial no. empty nothing.
    fx.sql("insert into kv_history_pda(auto_serial) values(2)");
    fx.sql("insert into kv_history(auto_serial, index_of_cause) values(8, 11)");
    fx.start();
    gLanguage = quint8(language);
    QCOMPARE(Miss_Out_Serials(Patrol_Baseline_Serial()), missed);
    // The count on the label is calculated apart from the list, so the two are checked against
    // each other.
    QCOMPARE(Miss_Out_Count(Patrol_Baseline_Serial()), qint64(missed.size()));
    fmGeneral_Record* s = openScreen();
    QCOMPARE(s->Label2->text(), Res_Text(305, language) + "(5)");
    Select_Option(s->opMiss);
    QCOMPARE(s->cobSerial_No->count(), 5);
    // Five missed out of nine registered; the total includes OUT, which is not in service.
    QCOMPARE(s->laTotal->text(), QString("5/9"));
    QVERIFY(s->cobCause_Of_Issues->isEnabled() && s->txGrease_Capacity->isEnabled());
    QVERIFY(Set_List_Text(s->cobSerial_No, "M1"));
    // Nothing is known about a missed point, so the cause stays open, while the setting is offered
    // from the register.
    QCOMPARE(s->cobCause_Of_Issues->currentIndex(), -1);
    QCOMPARE(s->cobActive_Setting->currentText(), QString("6"));
    gLanguage = 0;
}

void TestRecords::patrolGate_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("rows");
    QTest::newRow("Yes: patrol first") << "yes" << 0;
    QTest::newRow("No, dialog cancelled") << "cancel" << 0;
    QTest::newRow("No, a person") << "person" << 2;
}

void TestRecords::patrolGate() {
    QFETCH(QString, reply);
    QFETCH(int, rows);
    Fixture fx;
    fx.addSiteRecord();
    addLubricator(fx, "M1", 1, true, "2026/01/01", 15000, 6, 120);
    addLubricator(fx, "M2", 2, true);
    // Not in service, so S1 is no miss-out point itself; the gate closes because of M1 and M2.
    addLubricator(fx, "S1", 3);
    fx.start();
    // Read after the start, since the level check may have changed the 120 stored above.
    const int balance = fx.value("select balance from kv_ref where serial_no='M1'").toInt();
    fmGeneral_Record* s = openScreen();
    enterRecord(s, "S1", 0, 0, "140");
    // Yes means to patrol first and ends the save there. No leads on to the dialog about giving up
    // the missed points.
    answer(reply == "yes" ? Answer::Yes : Answer::No);
    // A handler is set up just for No, because Yes does not open the dialog.
    if (reply != "yes")
        onModal([reply](QDialog* d) {
            auto* dialog = qobject_cast<dgRemoveMissOut*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->maintenanceCB->count(), 1);
            // The one person of the site is listed but not chosen, so a name must be given on
            // purpose.
            QCOMPARE(dialog->maintenanceCB->currentText(), QString());
            if (reply == "cancel") {
                dialog->noBTN_Click();
            } else {
                // A name outside the list is accepted, and the blank at its end is gone in the
                // stored row.
                dialog->maintenanceCB->setEditText("Visitor ");
                dialog->yesBTN_Click();
            }
        });
    s->buEnter_Click();
    QCOMPARE(fx.dialogs()[0].text, QString("Please patrol miss out points before uploading data."));
    QCOMPARE(fx.dialogs()[0].def, Platform::DefaultButton::First);
    QCOMPARE(fx.dialogs()[0].title, QString("Information"));
    // With a person given there is one row for each missed point, M1 and M2. Cancelling writes
    // none.
    QCOMPARE(count(fx, "select count(*) from kv_history"), rows);
    QCOMPARE(count(fx, "select count(*) from kv_history where serial_no='S1'"), 0);  // nothing of the panel
    if (rows == 0) return;
    const QSqlRecord r = fx.rows("select * from kv_history order by auto_serial").first();
    QCOMPARE(r.value("serial_no").toString(), QString("M1"));
    // Code 0 has no built-in text, so the sentence is stored with the row.
    QCOMPARE(r.value("index_of_cause").toInt(), 0);
    QCOMPARE(r.value("cause_of_issues").toString(), QString("Miss out patrol"));
    QCOMPARE(r.value("maintain_properly").toString(), QString("Nil"));
    QCOMPARE(r.value("maintenance").toString(), QString("Visitor"));
    // Nobody refilled anything, so the balance is carried over as the amount after.
    QCOMPARE(r.value("grease_capacity_after").toInt(), balance);
    QCOMPARE(r.value("approval_by").toString(), QString("Boss"));
    QCOMPARE(r.value("maintenance_date").toString(), QString("2026/03/10 09:30:00"));
    QCOMPARE(s->Label2->text(), QString("Miss Out(0)"));
    // The gate is passed now.
    enterRecord(s, "S1", 0, 0, "140");
    // The rows just written count as records since the baseline. The second attempt is saved
    // without any question.
    s->buEnter_Click();
    QCOMPARE(count(fx, "select count(*) from kv_history where serial_no='S1'"), 1);
}

void TestRecords::missOutDialog() {
    Fixture fx;
    fx.start();
    // The dialog is built and its handlers are called without opening it; the list of persons
    // comes from the caller.
    dgRemoveMissOut d({"Ann", "Bob"});
    QCOMPARE(d.windowTitle(), QString("Confirm"));
    QCOMPARE(d.msgLB->text(), QString("Do you want to abandon patrolling miss out points?"));
    QCOMPARE(d.maintenanceCB->count(), 2);
    QVERIFY(!d.result);
    // Blanks are no name: the message appears, and result stays false so that the caller writes
    // nothing.
    d.maintenanceCB->setEditText("  ");
    answer(Answer::OK);
    d.yesBTN_Click();
    QCOMPARE(fx.dialogs().last().text, QString("Maintenance must be selected !"));
    QVERIFY(!d.result);
    // A name that is not in the list is enough, and no message comes.
    d.maintenanceCB->setEditText("Stranger");
    d.yesBTN_Click();
    QVERIFY(d.result);
    // No after Yes takes the consent back, so result reflects the last button.
    d.noBTN_Click();
    QVERIFY(!d.result);
}

QTEST_MAIN(TestRecords)
#include "tst_records.moc"
