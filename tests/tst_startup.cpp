// Start of the program: the database file, the initial settings and the data-format upgrade.
#include <QFile>
#include <QMenu>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QToolBar>

#include "monitoring/fmComm.h"
#include "platform/System.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/MemTable.h"
#include "shared/Texts.h"
#include "shell/MDIForm1.h"
#include "shell/StartupData.h"
#include "support/Fixture.h"

using Platform::Script::answer;
using Platform::Answer;

namespace {
// A file that can't be opened gives the same empty array as an empty file. Where that difference
// matters, as for the new log, the test asks for the file's existence before it compares bytes.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The shared end state of every refused start: one message and an ended program. Each caller must
// have scripted an OK answer before the start, and adds its own checks on the files and the
// connection.
void expectMissingDatabaseMessage(Fixture& fx) {
    QCOMPARE(fx.dialogs().size(), 1);
    const auto& d = fx.dialogs().first();
    // The message writes the name with a capital S, while the tests look for system_data.mdb on
    // disk. The comparison is case-sensitive, so the two spellings must not be unified.
    QCOMPARE(d.text, QString("System_data.mdb not exist!!!"));
    QCOMPARE(d.buttons, Platform::Buttons::OK);
    QCOMPARE(d.icon, Platform::Icon::None);
    QCOMPARE(d.title, QString("Tallowin"));
    QVERIFY(Platform::programEnded());
}
}  // namespace

// Qt Test runs each private slot as one test; a slot whose name ends in _data fills the table for
// its namesake, which then runs once per row. Every test builds its own Fixture and prepares the
// files and tables before fx.start(), because the start reads them at once. Later changes count
// only when Form_Load_Initial_Setting() is run again, as the rerun and version tests do.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void databaseFromTemplate_data();
    void databaseFromTemplate();
    void damagedDatabaseEndsTheStartUntouched_data();
    void damagedDatabaseEndsTheStartUntouched();
    void unfitOrLockedDatabaseEndsTheStart_data();
    void unfitOrLockedDatabaseEndsTheStart();
    void logIsCreatedOrKept();
    void captionStaysEnglishMenusFollowLanguage();
    void noSiteRecord();
    void siteRecordWithoutLubricators();
    void siteRecordAndLubricatorsStartMonitoring();
    void codeListsTopUp_data();
    void codeListsTopUp();
    void timerIntervals_data();
    void timerIntervals();
    void rerunKeepsConnectionAndReportTables();
    void versionMovesOneStepPerRun();
    void upgradeRepairsOldHistory();
    void upgradeToFourRepairsWarningDatesOnly();
    void upgradeKeepsEarlierWarnings();
    void autoIdMaps();
    void lookupsBySerial();
};

// The first four columns are the situation before the start, the last three the result. A row with
// storedLang -1 also expects the refusal message, so the test scripts an answer for it.
void TestStartup::databaseFromTemplate_data() {
    QTest::addColumn<int>("langId");
    QTest::addColumn<bool>("cht");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<bool>("database");
    QTest::addColumn<int>("storedLang");  // -1: no database afterwards
    QTest::addColumn<bool>("chtAfter");
    QTest::addColumn<bool>("plainAfter");
    // With id 1028 the CHT template becomes the database and language 1 is stored; 1033 and 2052
    // take the plain template and store 0. After success both templates are gone, the unused one
    // too.
    QTest::newRow("1028 both templates") << 1028 << true << true << false << 1 << false << false;
    QTest::newRow("1033 both templates") << 1033 << true << true << false << 0 << false << false;
    QTest::newRow("2052 both templates") << 2052 << true << true << false << 0 << false << false;
    // The chosen template is missing: no fall-back, and the other template is kept.
    QTest::newRow("1028 without its template") << 1028 << false << true << false << -1 << false << true;
    QTest::newRow("1033 without its template") << 1033 << true << false << false << -1 << true << false;
    // The system id is 1028, yet language 0 is expected: a database that already exists keeps its
    // own language setting, and neither template is touched.
    QTest::newRow("database present keeps templates") << 1028 << true << true << true << 0 << true << true;
}

void TestStartup::databaseFromTemplate() {
    QFETCH(int, langId);
    QFETCH(bool, cht);
    QFETCH(bool, plain);
    QFETCH(bool, database);
    QFETCH(int, storedLang);
    QFETCH(bool, chtAfter);
    QFETCH(bool, plainAfter);
    // Fixture::Empty leaves the folder without a database, so that the start has to make one from
    // a template; Fixture::Database supplies a ready one.
    Fixture fx(database ? Fixture::Database : Fixture::Empty);
    if (cht) fx.copyTemplate("empty_data_CHT.mdb");
    if (plain) fx.copyTemplate("empty_data.mdb");
    Platform::setSystemDefaultLangId(langId);
    // The answer is scripted before start(), since the message comes up while start() is still
    // running.
    if (storedLang < 0) answer(Answer::OK);
    fx.start();
    QCOMPARE(QFile::exists(fx.path("empty_data_CHT.mdb")), chtAfter);
    QCOMPARE(QFile::exists(fx.path("empty_data.mdb")), plainAfter);
    // Checked ahead of the branch, so it holds for success and refusal alike: no half-made copy
    // may stay behind under the .partial name.
    QVERIFY(!QFile::exists(fx.path("system_data.mdb.partial")));
    if (storedLang < 0) {
        QVERIFY(!QFile::exists(fx.path("system_data.mdb")));
        expectMissingDatabaseMessage(fx);
        return;
    }
    QVERIFY(!Platform::programEnded());
    QCOMPARE(fx.value("select lang from system_para").toInt(), storedLang);
    // The language in memory must agree with the one stored in the new database, or the menus
    // would differ from the setting.
    QCOMPARE(int(gLanguage), storedLang);
    QCOMPARE(fx.dialogs().size(), 0);
}

void TestStartup::damagedDatabaseEndsTheStartUntouched_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not a database") << QByteArray("Quarterly report\nnot a database at all\n");
    QTest::newRow("zero bytes") << QByteArray();
    // This content is a marker and is never written to the file: the test sees it and builds a
    // real SQLite database with a foreign table instead. That covers a file which opens well but
    // has none of the program's tables.
    QTest::newRow("another program's database") << QByteArray("sqlite");
}

void TestStartup::damagedDatabaseEndsTheStartUntouched() {
    QFETCH(QByteArray, content);
    Fixture fx(Fixture::Empty);
    // A usable template lies ready, to show that a damaged database is refused and not replaced
    // from the template. The template must still be there at the end.
    fx.copyTemplate("empty_data.mdb");
    if (content == "sqlite") {
        fx.sql("create table customers(name text)");
        fx.sql("insert into customers values('kept')");
    } else {
        QFile f(fx.path("system_data.mdb"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Taken after the content is in place and before the start, so the later comparison shows any
    // byte the start wrote into a file that it refuses.
    const QByteArray before = fileBytes(fx.path("system_data.mdb"));
    answer(Answer::OK);
    fx.start();
    expectMissingDatabaseMessage(fx);
    QCOMPARE(fileBytes(fx.path("system_data.mdb")), before);
    QVERIFY(QFile::exists(fx.path("empty_data.mdb")));
    // A refused start must not keep the connection open, even if the file could be opened at
    // first, as with the foreign database.
    QVERIFY(!gConn.isOpen());
}

// Each row fills just one column: either a table is changed so that it lacks a column, or a second
// connection locks an intact database.
void TestStartup::unfitOrLockedDatabaseEndsTheStart_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("lock");
    QTest::newRow("register lacks a column") << "alter table kv_ref drop column patrolled" << "";
    QTest::newRow("history lacks a column") << "alter table kv_history drop column approval_by" << "";
    QTest::newRow("settings lack a column") << "alter table system_para drop column timer_interval" << "";
    // In SQLite, an immediate transaction lets others read but not write, while an exclusive one,
    // with a rollback journal, keeps readers out too. The start must refuse in both cases, so
    // being able to read the file is not enough.
    QTest::newRow("locked for writing") << "" << "begin immediate";
    QTest::newRow("locked exclusively") << "" << "begin exclusive";
}

void TestStartup::unfitOrLockedDatabaseEndsTheStart() {
    QFETCH(QString, change);
    QFETCH(QString, lock);
    Fixture fx;
    fx.addSiteRecord();
    fx.addLubricator("L1", 1);
    if (!change.isEmpty()) fx.sql(change);
    // Read after the schema change and before any lock is taken: this is the state the file must
    // have again at the end.
    const QByteArray before = fileBytes(fx.path("system_data.mdb"));
    {
        // Another program holds the file.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other program");
        other.setDatabaseName(fx.path("system_data.mdb"));
        QVERIFY(other.open());
        QSqlQuery q(other);
        // For the rows with a missing column the second connection is merely open. It holds no
        // lock, so the refusal there comes from the table's shape alone.
        if (!lock.isEmpty()) {
            QVERIFY(q.exec(lock));
            // A real change inside the open transaction makes the other program a writer with work
            // pending. The rollback below undoes it, which the byte comparison at the end relies
            // on.
            QVERIFY(q.exec("update kv_ref set etr='2030/01/01'"));
        }
        answer(Answer::OK);
        fx.start();
        expectMissingDatabaseMessage(fx);
        QVERIFY(!gConn.isOpen());
        // The lock is held until here, so the start and the checks on it all ran against the
        // locked file.
        if (!lock.isEmpty()) QVERIFY(q.exec("rollback"));
        q.finish();
        other.close();
    }
    // Called outside the block because Qt wants no QSqlDatabase or QSqlQuery on a connection to
    // exist when it is removed; otherwise it warns, and the leftover queries stop working.
    QSqlDatabase::removeDatabase("other program");
    QCOMPARE(fileBytes(fx.path("system_data.mdb")), before);
}

// Two blocks with a Fixture each, so the second start doesn't meet the log of the first. One
// begins without a log, the other with a line already in it.
void TestStartup::logIsCreatedOrKept() {
    {
        Fixture fx;
        fx.start();
        QVERIFY(QFile::exists(fx.path("Process_Log.txt")));
        // The existence check comes first, because fileBytes() gives an empty array for a missing
        // file as well. An untroubled start creates the log but writes no line to it.
        QCOMPARE(fileBytes(fx.path("Process_Log.txt")), QByteArray());
        QCOMPARE(gLog_Path, fx.path("Process_Log.txt"));
    }
    {
        Fixture fx;
        QFile f(fx.path("Process_Log.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier line\r\n");
        // Closing flushes the line to disk before the start opens the same file; the test then
        // expects exactly these bytes, so the start neither empties nor appends to the log.
        f.close();
        fx.start();
        QCOMPARE(fileBytes(fx.path("Process_Log.txt")), QByteArray("earlier line\r\n"));
    }
}

void TestStartup::captionStaysEnglishMenusFollowLanguage() {
    Fixture fx;
    fx.addSiteRecord();
    // The language is changed in the database and not in gLanguage, because the start loads the
    // global from there.
    fx.sql("update system_para set lang=3");
    MDIForm1* w = fx.start();
    QCOMPARE(w->windowTitle(), QString("Tallowin Quorvane Management Software v1.0"));
    QCOMPARE(int(gLanguage), 3);
    // The menu texts are compared with the resource texts for language 3, so this test needs no
    // change when a translation does. The caption above is a fixed text in every language.
    QCOMPARE(w->mExit->text(), Res_Text(1, 3));
    QCOMPARE(w->mHome->title(), Res_Text(2, 3));
    QVERIFY(!w->mAccessories->isEnabled());
    QVERIFY(!w->mTroubleshooting->isEnabled());
    QVERIFY(!w->mFAQ->isEnabled());
    // Two different states are meant: the three items above stay in the menu but are greyed out,
    // while these are hidden altogether.
    QVERIFY(!w->mSystem_Para->isVisible());
    QVERIFY(!w->mStart->isVisible() && !w->mStop->isVisible());
    QCOMPARE(gLanguage_Tags[3], QString("sp"));
    // The path stops after the underscore, so it is a prefix and not yet a complete file name.
    QCOMPARE(gDoc_Paths[2], fx.folder() + "/files/Catalogue_");
    // No minimise or maximise box, no close button.
    QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
    // The missing button alone isn't enough, since a close request can also come from the keyboard
    // or the window system; the window itself has to turn it down.
    QVERIFY(!w->close());  // a close request from the window system is refused
}

void TestStartup::noSiteRecord() {
    Fixture fx;
    fx.sql("insert into kv_tmp(serial_no) values('pending')");
    MDIForm1* w = fx.start();
    QVERIFY(gNo_User_Record);
    // No lubricator was added either, yet this flag stays false: with no site record the run
    // doesn't get as far as setting it. A false value here does not mean that lubricators exist.
    QVERIFY(!gNo_Lubricator);
    QVERIFY(!w->mSystem_Para->isEnabled());
    QVERIFY(!w->mRegistration->isEnabled());
    QVERIFY(!w->mPre_Warning->isEnabled());
    // A QMenu is greyed out in its parent through its menuAction(), so that is the object to ask.
    QVERIFY(!w->mProgress_Report->menuAction()->isEnabled());
    // Backup and restore stay usable without a site record, unlike the items above.
    QVERIFY(w->mBackup->isEnabled());
    QVERIFY(w->mRestore->isEnabled());
    QVERIFY(!w->Toolbar1->isVisible());
    // The run stops early: the hand-over row stays, the code lists are not seeded.
    QCOMPARE(fx.value("select count(*) from kv_tmp").toInt(), 1);
    QCOMPARE(fx.value("select count(*) from cause_of_issues").toInt(), 0);
    QCOMPARE(fx.value("select count(*) from maintain_properly").toInt(), 0);
    QVERIFY(!gRS_Registration_List_Made);
    // The early stop comes before monitoring, so the daily check must not be running either.
    QVERIFY(!fmComm::instance()->Timer2.enabled());
    QCOMPARE(gContact_Line, QString());
}

void TestStartup::siteRecordWithoutLubricators() {
    Fixture fx;
    fx.addSiteRecord();
    fx.sql("insert into kv_tmp(serial_no) values('pending')");
    MDIForm1* w = fx.start();
    QVERIFY(!gNo_User_Record);
    QVERIFY(gNo_Lubricator);
    // These are items that stay usable when the site record is there but no lubricator is.
    // Registration, pre-warning and the progress report are the ones that noSiteRecord() finds
    // disabled.
    for (QAction* a : {w->mRegistration, w->mCalculation, w->mPre_Warning,
                       w->mProgress_Report->menuAction(), w->mBackup, w->mRestore})
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    // With a site record the run gets past the early stop, so the pending row is cleared here,
    // while noSiteRecord() finds it kept.
    QCOMPARE(fx.value("select count(*) from kv_tmp").toInt(), 0);
    QCOMPARE(fx.value("select count(*) from cause_of_issues").toInt(), 16);
    QVERIFY(gRS_Registration_List_Made && gBoard_Print_Table_Made && gRecord_View_Made && gRS_Individual_Record_Made);
    QVERIFY(gContact_Line.startsWith("Service center: Service Co"));
    // The start time is midnight of the day when there is nothing to monitor. With a lubricator,
    // the next test gets 09:30:00 on the same date.
    QCOMPARE(gStart_Time, QString("2026/03/10 00:00:00"));
    QVERIFY(gBoard_Warning_Only && gBoard_First_Open && !gBoard_Ascending);
    // Monitoring is not started on this path.
    QVERIFY(!fmComm::instance()->Timer2.enabled());
    QVERIFY(!gSetup_Flow);
}

void TestStartup::siteRecordAndLubricatorsStartMonitoring() {
    Fixture fx;
    fx.addSiteRecord();
    fx.addLubricator("SN1", 1);
    MDIForm1* w = fx.start();
    QVERIFY(!gNo_User_Record && !gNo_Lubricator);
    QVERIFY(fmComm::instance()->Timer2.enabled());
    // The time of day is part of the value on this path, so the text depends on the clock that the
    // test platform supplies.
    QCOMPARE(gStart_Time, QString("2026/03/10 09:30:00"));
    QCOMPARE(gLast_Check_Date, QDate(2026, 3, 10));
    w->mStop_Click();
    QVERIFY(!fmComm::instance()->Timer2.enabled());
    // The daily timer checks once per new day only.
    w->mStart_Click();
    // fire() runs the timer's handler at once, without waiting for the interval. The clock still
    // shows 10 March, so the check date must not move.
    QVERIFY(fmComm::instance()->Timer2.fire());
    QCOMPARE(gLast_Check_Date, QDate(2026, 3, 10));
    // 24 * 3600 is 86400 seconds, one full day: the time of day stays and the date goes from 10 to
    // 11 March, which is what lets the next tick check again.
    Platform::advanceClock(24 * 3600);
    QVERIFY(fmComm::instance()->Timer2.fire());
    QCOMPARE(gLast_Check_Date, QDate(2026, 3, 11));
}

// The same number of rows is put into both lists. The causes need 16 and the other list 18, so 14
// is short for both, 16 is short for the second alone, and 18 is more than the first needs.
void TestStartup::codeListsTopUp_data() {
    QTest::addColumn<int>("before");
    QTest::newRow("empty") << 0;
    QTest::newRow("14 rows") << 14;
    QTest::newRow("16 rows") << 16;
    QTest::newRow("18 rows") << 18;
}

void TestStartup::codeListsTopUp() {
    QFETCH(int, before);
    Fixture fx;
    fx.addSiteRecord();
    // Expected inx values, where code n stands at index n - 1: code 11 has 228 and code 16 has
    // 143. Codes 1 to 10 have 0 in both arrays.
    const int causeIds[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 228, 47, 115, 117, 125, 143};
    const int maintainIds[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 144, 204, 215, 232, 227, 216, 280, 327};
    for (int i = 0; i < before; ++i) {
        // The causes array ends at index 15, so rows 17 and 18 get 0; they are surplus rows which
        // the top-up must leave in place.
        fx.sql("insert into cause_of_issues values(?,?,'')", {i + 1, i < 16 ? causeIds[i] : 0});
        fx.sql("insert into maintain_properly values(?,?,'')", {i + 1, maintainIds[qMin(i, 17)]});
    }
    fx.start();
    // Missing rows are added and surplus ones kept. Starting from 14 rows gives 16 and 18;
    // starting from 18 gives 18 and 18.
    QCOMPARE(fx.value("select count(*) from cause_of_issues").toInt(), qMax(before, 16));
    QCOMPARE(fx.value("select count(*) from maintain_properly").toInt(), qMax(before, 18));
    // Codes are checked from 1 up, whether the test or the top-up wrote the row, so an added row
    // must continue the numbering and not start again at 1.
    for (int code = 1; code <= 16; ++code)
        QCOMPARE(fx.value("select inx from cause_of_issues where serial_=?", {code}).toInt(), causeIds[code - 1]);
    for (int code = 1; code <= 18; ++code)
        QCOMPARE(fx.value("select inx from maintain_properly where serial_=?", {code}).toInt(), maintainIds[code - 1]);
    // The top-up leaves the text column empty and fills in only the number.
    QCOMPARE(fx.value("select count(*) from cause_of_issues where cause <> ''").toInt(), 0);
    // The lists in memory count from 0 and hold text: code 15 is at index 14, and its number 125
    // appears as "125".
    QCOMPARE(gCause_Res_Ids[14], QString("125"));
    QCOMPARE(gCause_Res_Ids[15], QString("143"));
    QCOMPARE(gMaintain_Res_Ids[0], QString("0"));
    QCOMPARE(gMaintain_Res_Ids[17], QString("327"));
}

// Intervals are stored in seconds and given to the timers in milliseconds, so 60 becomes 60000.
// The step goes with the heartbeat: 60 gives step 1, while 61 and 7200 give step 60, which puts
// the change just above 60.
void TestStartup::timerIntervals_data() {
    QTest::addColumn<int>("timerInterval");
    QTest::addColumn<int>("hbInterval");
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("step");
    QTest::newRow("1 s, heartbeat 60") << 1 << 60 << 1000 << 1;
    QTest::newRow("60 s, heartbeat 7200") << 60 << 7200 << 60000 << 60;
    QTest::newRow("0 never ticks") << 0 << 61 << 0 << 60;
}

void TestStartup::timerIntervals() {
    QFETCH(int, timerInterval);
    QFETCH(int, hbInterval);
    QFETCH(int, ms);
    QFETCH(int, step);
    Fixture fx;
    fx.addSiteRecord();
    fx.sql("update system_para set timer_interval=?, hb_interval=?", {timerInterval, hbInterval});
    fx.start();
    QCOMPARE(fmComm::instance()->Timer1.interval(), ms);
    QCOMPARE(fmComm::instance()->Timer2.interval(), ms);
    QCOMPARE(gTimer_Step, step);
    // The heartbeat is kept as stored and isn't rounded to the step: 61 stays 61 although the step
    // is 60.
    QCOMPARE(int(gHeartbeat_Interval), hbInterval);
}

void TestStartup::rerunKeepsConnectionAndReportTables() {
    Fixture fx;
    fx.addSiteRecord();
    fx.addLubricator("SN1", 1);
    MDIForm1* w = fx.start();
    QVERIFY(fmComm::instance()->Timer2.enabled());
    // A marker row: if the second run made the report tables anew, this row would be lost and the
    // count below would be 0.
    gRS_Registration_List.append({"    1"});
    // Written through gConn itself and read back through it after the second run, which shows that
    // the connection is still usable. The row must be gone by then, since every full run empties
    // kv_tmp.
    gConn.exec("insert into kv_tmp(serial_no) values('x')");
    QVERIFY(w->Form_Load_Initial_Setting());
    QCOMPARE(gRS_Registration_List.rowCount(), 1);
    QCOMPARE(gConn.scalar("select count(*) from kv_tmp").toInt(), 0);
    // After the initial settings the daily check is off, also when it was on before.
    QVERIFY(!fmComm::instance()->Timer2.enabled());
}

namespace {
// An old database: version "" and history rows of an older release.
void buildOldDatabase(Fixture& fx, const QString& version) {
    fx.addSiteRecord();
    // A null QString is stored as SQL NULL and "" as an empty text. The two are different values
    // in the database, though both stand for a missing version.
    fx.sql("update system_para set para_2=?", {version.isNull() ? QVariant() : QVariant(version)});
    // The third argument sets the kind: 1 is a 250 ml lubricator, 0 a smaller one and -1 a
    // repeater. The last one is the E.T.R. date, which for L150 lies in 2010 so that its warning
    // dates can be measured against it.
    fx.addLubricator("L250", 7, 1, 0, "2030/01/01");
    fx.addLubricator("R1", 8, -1, 2, "2030/01/01");
    fx.addLubricator("L150", 9, 0, 0, "2010/08/30");
    fx.addLubricator("L150B", 10, 0, 0, "2030/01/01");
    // L250 and L150B ran low long ago: the start-up level check finds their pre-warnings due.
    fx.sql("update kv_ref set date_of_inspection='2010/01/01' where serial_no in ('L250', 'L150B')");
    // Just one of the four lubricators has a link-status row, so an upgrade must add three and
    // must not double this one.
    fx.sql("insert into connect_status(serial_no, auto_id) values('L150', 9)");
    const char* insert =
        "insert into kv_history(auto_serial, serial_no, auto_id, index_of_cause, index_of_maintain, "
        "grease_capacity_balance, grease_capacity_after, warning_date, maintenance_date) values(?,?,?,?,?,?,?,?,?)";
    // An empty QVariant is bound as NULL. Row 6 uses "" for the maintenance date instead, because
    // old data can mark an open row either way.
    const QVariant none;
    // 1, 2: missing internal numbers
    fx.sql(insert, {1, "L250", 0, 11, 11, 100, 100, none, "2010/01/01 10:00:00"});
    // This serial number isn't in the register, so there is no number to look up and the row keeps
    // 0.
    fx.sql(insert, {2, "GONE", 0, 11, 11, 100, 100, none, "2010/01/01 10:00:00"});
    // 3, 4: refills of a 250 ml lubricator and of a repeater
    fx.sql(insert, {3, "L250", 7, 11, 15, 10, 150, none, "2010/01/02 10:00:00"});
    // The same values as in row 3 but for a repeater: 150 must stay here, while row 3 is raised to
    // 250.
    fx.sql(insert, {4, "R1", 8, 11, 15, 10, 150, none, "2010/01/02 10:00:00"});
    // 5, 6, 7: low-level rows of L250 with nothing left: first stays, later open one goes, closed one stays
    fx.sql(insert, {5, "L250", 7, 12, 0, 0, 0, "2010/01/03 00:00:00", none});
    fx.sql(insert, {6, "L250", 7, 12, 0, 0, 0, "2010/01/04 00:00:00", ""});
    fx.sql(insert, {7, "L250", 7, 12, 0, 0, 0, "2010/01/05 00:00:00", "2010/01/06 10:00:00"});
    // 8: the first low-level row of another lubricator also stays
    fx.sql(insert, {8, "L150B", 10, 12, 0, 0, -5, "2010/01/03 00:00:00", none});
    // 9, 10: warning dates against an E.T.R. of 2010/08/30
    fx.sql(insert, {9, "L150", 9, 12, 0, 50, 50, "2010/08/20 00:00:00", "2010/08/20"});
    fx.sql(insert, {10, "L150", 9, 12, 0, 50, 50, "2010/08/10 00:00:00", "2010/08/10"});
    // 11: a low-level row without a warning date
    fx.sql(insert, {11, "L150", 9, 12, 0, 50, 50, none, "2010/08/10"});
}

// A deleted row gives an invalid QVariant, which the tests use to tell deletion from a value of 0.
// SQL can't bind a column name, so it is joined into the text and must come from the test itself.
QVariant col(Fixture& fx, int autoSerial, const QString& column) {
    return fx.value("select " + column + " from kv_history where auto_serial=?", {autoSerial});
}
}  // namespace

// Three runs on one database: the first goes from no version to 3, the second from 3 to 4, and the
// third finds 4 and changes nothing.
void TestStartup::versionMovesOneStepPerRun() {
    Fixture fx;
    buildOldDatabase(fx, "");
    fx.start();
    QCOMPARE(fx.value("select para_2 from system_para").toString(), QString("3"));
    // Every lubricator has exactly one link-status row.
    QCOMPARE(fx.value("select count(*) from connect_status").toInt(), 4);
    QCOMPARE(fx.value("select count(*) from connect_status where serial_no='L150'").toInt(), 1);
    QCOMPARE(fx.value("select auto_id from connect_status where serial_no='L250'").toInt(), 7);
    // The flags raised by the repair hold for this run (they are not reloaded from connect_status),
    // so the level check writes no second warning for the two due lubricators.
    QVERIFY(gLow_Level_Flag[7]);
    QVERIFY(gLow_Level_Flag[10]);
    QCOMPARE(fx.value("select count(*) from connect_status where warning_type1<>0").toInt(), 0);
    // The baseline is counted after the first run, when the repair has already deleted rows, and
    // not from the eleven rows put in.
    const int repaired = fx.value("select count(*) from kv_history").toInt();

    QVERIFY(fx.window()->Form_Load_Initial_Setting());
    QCOMPARE(fx.value("select para_2 from system_para").toString(), QString("4"));
    // From version 4 on, the flags come from connect_status, where no warning is raised: the check
    // raises the two due warnings now.
    QCOMPARE(fx.value("select count(*) from kv_history").toInt(), repaired + 2);
    // The warning is now stored in the database as well as in memory, and this is what keeps the
    // third run from raising it again.
    QCOMPARE(fx.value("select warning_type1 from connect_status where serial_no='L250'").toInt(), 1);
    QVERIFY(gLow_Level_Flag[7]);

    const int rows = fx.value("select count(*) from kv_history").toInt();
    QVERIFY(fx.window()->Form_Load_Initial_Setting());
    QCOMPARE(fx.value("select para_2 from system_para").toString(), QString("4"));
    // No new rows: the flags loaded from connect_status already show both warnings as raised.
    QCOMPARE(fx.value("select count(*) from kv_history").toInt(), rows);
}

// One step, from version 2 to 3, checked row by row against the numbered rows of
// buildOldDatabase().
void TestStartup::upgradeRepairsOldHistory() {
    Fixture fx;
    buildOldDatabase(fx, "2");
    fx.start();
    QCOMPARE(fx.value("select para_2 from system_para").toString(), QString("3"));
    // The missing number was filled in from the register by serial number: L250 has 7.
    QCOMPARE(col(fx, 1, "auto_id").toInt(), 7);
    QCOMPARE(col(fx, 2, "auto_id").toInt(), 0);
    QCOMPARE(col(fx, 3, "grease_capacity_after").toInt(), 250);
    QCOMPARE(col(fx, 4, "grease_capacity_after").toInt(), 150);
    // Row 5 is the first low-level row of L250 and stays although it is open. Row 6 is a later
    // open one and goes; row 7 is later still, but its maintenance date keeps it.
    QVERIFY(col(fx, 5, "auto_serial").isValid());
    QCOMPARE(col(fx, 5, "grease_capacity_balance").toInt(), 0);
    QVERIFY(!col(fx, 6, "auto_serial").isValid());
    QVERIFY(col(fx, 7, "auto_serial").isValid());
    QCOMPARE(col(fx, 8, "grease_capacity_after").toInt(), 0);  // negative becomes 0
    // The latest allowed warning date is 15 days before the E.T.R.: 2010/08/30 gives 2010/08/15.
    // The 20th is later and is drawn back, while the 10th in the next row is early enough and
    // stays.
    QCOMPARE(col(fx, 9, "warning_date").toString(), QString("2010/08/15 00:00:00"));
    QCOMPARE(col(fx, 10, "warning_date").toString(), QString("2010/08/10 00:00:00"));
    QVERIFY(!col(fx, 11, "auto_serial").isValid());
}

void TestStartup::upgradeToFourRepairsWarningDatesOnly() {
    Fixture fx;
    // Starting at 3 leaves out the repairs of the step before, so their damage must still be there
    // afterwards; this shows which step does what.
    buildOldDatabase(fx, "3");
    fx.start();
    QCOMPARE(fx.value("select para_2 from system_para").toString(), QString("4"));
    QCOMPARE(col(fx, 1, "auto_id").toInt(), 0);                  // not repaired here
    QCOMPARE(col(fx, 3, "grease_capacity_after").toInt(), 150);  // not repaired here
    QVERIFY(col(fx, 6, "auto_serial").isValid());                // not deleted here
    QCOMPARE(col(fx, 9, "warning_date").toString(), QString("2010/08/15 00:00:00"));
    // Row 11 is gone (its number goes to a pre-warning the level check raises afterwards).
    QCOMPARE(fx.value("select count(*) from kv_history where index_of_cause=12 and warning_date is null").toInt(), 0);
    // Adding the missing link-status rows belongs to the step to 3, so the single row put in at
    // first is still alone.
    QCOMPARE(fx.value("select count(*) from connect_status").toInt(), 1);
}

void TestStartup::upgradeKeepsEarlierWarnings() {
    Fixture fx;
    fx.addSiteRecord();
    fx.sql("update system_para set para_2='2'");
    // Warned before the upgrade, and still due.
    fx.addLubricator("W", 5, 0, 0, "2026/06/30");
    // The raised warning is recorded twice, as this flag and as the history row below. If the
    // upgrade lost the flag, the level check would write a second row.
    fx.sql("insert into connect_status(serial_no, auto_id, warning_type1) values('W', 5, 1)");
    // 2026/06/15 is exactly 15 days before the E.T.R. of 2026/06/30, so the correction of warning
    // dates has nothing to move in this row.
    fx.sql("insert into kv_history(auto_serial, serial_no, auto_id, index_of_cause, grease_capacity_balance, "
           "grease_capacity_after, warning_date, maintenance_date) "
           "values(1, 'W', 5, 12, 20, 20, '2026/06/15 00:00:00', '2026/06/15')");
    fx.sql("update kv_ref set date_of_inspection='2025/10/01', inspection_capacity=4000 where serial_no='W'");
    fx.start();
    QCOMPARE(fx.value("select para_2 from system_para").toString(), QString("3"));
    QCOMPARE(fx.value("select count(*) from kv_history where serial_no='W'").toInt(), 1);
    QVERIFY(gLow_Level_Flag[5]);
}

void TestStartup::autoIdMaps() {
    Fixture fx;
    fx.addSiteRecord();
    fx.addLubricator("B2", 1);
    fx.addLubricator("a1", 2);
    fx.addLubricator("C3", 3);
    fx.sql("insert into connect_status(serial_no, auto_id, warning_type1) values('C3', 3, 1)");
    // C3's warning is still due, so the start-up level check keeps it.
    fx.sql("update kv_ref set date_of_inspection='2025/01/01' where serial_no='C3'");
    fx.start();
    // Sorted by serial number without regard to case: a1, B2, C3 give the numbers 2, 1, 3. A plain
    // byte order would put the capitals first and give 1, 3, 2.
    QCOMPARE(gLubricator_Auto_Ids, (QVector<qint32>{2, 1, 3}));
    // This is the reverse map, from internal number to place in the list. The two must change
    // together: number 2 is first in the list, so its position is 0.
    QCOMPARE(gLubricator_Position[2], 0);
    QCOMPARE(gLubricator_Position[1], 1);
    QCOMPARE(gLubricator_Position[3], 2);
    // The flags are indexed by internal number and not by position in the list.
    QVERIFY(gLow_Level_Flag[3]);
    QVERIFY(!gLow_Level_Flag[1]);
}

void TestStartup::lookupsBySerial() {
    Fixture fx;
    fx.addLubricator("REP", 4, -1, 2);
    fx.addLubricator("BIG", 5, 1);
    // The program isn't started here; the lookups need nothing but an open gConn, so the test
    // opens it by itself.
    QVERIFY(gConn.open(fx.path("system_data.mdb")));
    // A repeater has no capacity of its own, so 0 comes back for it as well as for an unknown
    // serial number. A caller can't tell the two apart by this result.
    QCOMPARE(Get_Capacity_By_Serial("REP"), 0);
    QCOMPARE(Get_Capacity_By_Serial("BIG"), 250);
    QCOMPARE(Get_Capacity_By_Serial("big"), 250);
    QCOMPARE(Get_Capacity_By_Serial("NONE"), 0);
    QCOMPARE(Get_Auto_Id_By_Serial("BIG"), 5);
    QCOMPARE(Get_Auto_Id_By_Serial("NONE"), 0);
    // The whole text is looked up as one serial number. If it became part of the SQL, its
    // condition would hold for every row and some lubricator's number would come back instead of
    // 0.
    QCOMPARE(Get_Auto_Id_By_Serial("x' or '1'='1"), 0);
}

// Supplies main() with an application object, which the windows need. The include below brings in
// the moc code, necessary because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
