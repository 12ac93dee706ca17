// Backup and restore of the database: the online backup, the checks of a chosen backup file, the
// restore of the ten tables in one transaction, and what the program does after it.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "monitoring/fmComm.h"
#include "monitoring/fmPre_Warning.h"
#include "shared/Controls.h"
#include "platform/System.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Texts.h"
#include "platform/Progress.h"
#include "shared/LongWork.h"
#include "shell/Backup.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "support/Fixture.h"

using Platform::Answer;
using Platform::Script::answer;
using Platform::Script::answerText;

namespace {

// Statements on any database file, through a connection that lives for one call.
QSqlQuery onFile(const QString& path, const QString& sql, const QVariantList& binds = {}) {
    QSqlDatabase d = QSqlDatabase::contains("file") ? QSqlDatabase::database("file", false)
                                                    : QSqlDatabase::addDatabase("QSQLITE", "file");
    if (d.databaseName() != path || !d.isOpen()) {
        d.close();
        d.setDatabaseName(path);
        if (!d.open()) qFatal("cannot open %s", qPrintable(path));
    }
    QSqlQuery q(d);
    if (!q.prepare(sql)) qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
    if (!q.exec()) qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q;
}

QVariant valueOf(const QString& path, const QString& sql, const QVariantList& binds = {}) {
    QSqlQuery q = onFile(path, sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

void closeFile() {
    if (QSqlDatabase::contains("file")) {
        QSqlDatabase::database("file", false).close();
        QSqlDatabase::removeDatabase("file");
    }
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

constexpr int kCauseIds[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 228, 47, 115, 117, 125, 143};
constexpr int kMaintainIds[18] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 144, 204, 215, 232, 227, 216, 280, 327};

// A backup made on another day: Spanish, a service centre of its own, two lubricators (B2 due for
// its low-level warning, already raised), three history rows, a calculation waiting, user entries
// in both code lists whose built-ins have no text at all, and no handheld reports.
QString makeBackup(Fixture& fx, const QString& name = "Backup/b.mdb", bool siteRecord = true) {
    QDir().mkpath(QFileInfo(fx.path(name)).absolutePath());
    const QString b = fx.path(name);
    QFile::copy(Fixture::templatePath("empty_data.mdb"), b);
    QFile::setPermissions(b, QFile::permissions(b) | QFile::WriteOwner);
    onFile(b, "update system_para set lang=3, timer_interval=30");
    for (int i = 0; i < 16; ++i) onFile(b, "insert into cause_of_issues(serial_, inx) values(?,?)", {i + 1, kCauseIds[i]});
    onFile(b, "insert into cause_of_issues values(17, 0, 'Worn seal')");
    for (int i = 0; i < 18; ++i)
        onFile(b, "insert into maintain_properly(serial_, inx) values(?,?)", {i + 1, kMaintainIds[i]});
    onFile(b, "insert into maintain_properly values(19, 0, 'Grease gun')");
    if (siteRecord)
        onFile(b, "insert into user_ref(u_company_name, u_operating_director_0, c_supplier, c_tel, c_fax, c_email) "
                  "values('Mill', 'Boss', 'Backup Co', '1', '2', 'b@example.com')");
    const char* lub =
        "insert into kv_ref(serial_no, install_date, auto_id, lubricator_type, equ_type, initial_setting, "
        "active_setting, balance, inspection_capacity, date_of_inspection) values(?, ?, ?, 0, 0, 6, 6, 150, 15000, ?)";
    onFile(b, lub, {"B1", "2026/03/01 00:00:00", 1, "2026/03/01"});
    onFile(b, lub, {"B2", "2025/01/01 00:00:00", 2, "2025/01/01"});
    onFile(b, "insert into connect_status(serial_no, auto_id, warning_type1) values('B1', 1, 0), ('B2', 2, 1)");
    onFile(b, "insert into kv_history(auto_serial, serial_no, auto_id, index_of_cause, cause_of_issues, description, "
              "maintenance_date) values(1, 'B1', 1, 11, 'Nil', 'first', '2026/03/02 10:00:00'), "
              "(2, 'B1', 1, 13, 'Feed clogged', null, '2026/03/03 10:00:00'), "
              "(3, 'B2', 2, 12, 'Low level', 'warned', '')");
    onFile(b, "insert into kv_tmp(serial_no, equ_type) values('B3', 1)");
    onFile(b, "update patrol_time set kv_history_record_num=3, download_time='2026/02/01 10:00:00'");
    closeFile();
    return b;
}

// makeBackup's file with `rows` more history rows (their rfid_code Null), in the live schema or in
// an older layout (kv_history_pda without approval_by), which a restore copies table by table.
QString makeLongBackup(Fixture& fx, int rows, bool olderLayout) {
    const QString b = makeBackup(fx);
    onFile(b, "with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
              "insert into kv_history(serial_no, description, rfid_code) select 'B1', printf('%040d', i), null from n",
           {rows});
    if (olderLayout) onFile(b, "alter table kv_history_pda drop column approval_by");
    closeFile();
    return b;
}

// The live database before a restore: English, another site and lubricators, a handheld report.
MDIForm1* startLive(Fixture& fx) {
    fx.addSiteRecord("Live Co");
    fx.addLubricator("L1", 1);
    fx.addLubricator("L2", 2);
    fx.sql("insert into connect_status(serial_no, auto_id) values('L1', 1), ('L2', 2)");
    fx.sql("insert into kv_history_pda(serial_no, description) values('L1', 'patrol')");
    return fx.start();
}

QStringList column(Fixture& fx, const QString& sql) {
    QStringList out;
    for (const QSqlRecord& r : fx.rows(sql)) out << r.value(0).toString();
    return out;
}

QList<ScreenCode> openScreens() {
    QList<ScreenCode> open;
    for (int c = 1; c <= 9; ++c)
        if (Screens::isOpen(ScreenCode(c))) open << ScreenCode(c);
    return open;
}

// The first progress with the title given (the restore's or the backup's among those of the level
// checks).
Platform::ProgressRecord progressTitled(const QString& title) {
    for (const Platform::ProgressRecord& r : Platform::Script::progress())
        if (r.title == title) return r;
    return {};
}

// Restore from `file` through the menu handler; `message`: a message box follows the open dialog.
void restoreFrom(MDIForm1* w, const QString& file, bool message = false) {
    answerText(file);
    if (message) answer(Answer::OK);
    w->mRestore_Click();
}

}  // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void restoreBringsBackAllTables();
    void dailyCheckWaitsForTheNextDay();
    void restoreWithoutSiteRecord();
    void restoreStartsTheBoardFilterAfresh();
    void restoreTakesColumnsByName();
    void cancelledOrLiveFileRunsSettingsOnly_data();
    void cancelledOrLiveFileRunsSettingsOnly();
    void badFileIsRefused_data();
    void badFileIsRefused();
    void failedRestoreChangesNothing();
    void restoreWithoutRoomChangesNothing_data();
    void restoreWithoutRoomChangesNothing();
    void killedRestoreLeavesOldDatabase_data();
    void killedRestoreLeavesOldDatabase();
    void backupWhileLevelCheckWrites();
    void backupThatCannotBeWrittenLeavesNoFile_data();
    void backupThatCannotBeWrittenLeavesNoFile();
    void backupOfClosedDatabase();
    void restoreShowsProgressAndCancels_data();
    void restoreShowsProgressAndCancels();
    void backupHoldsWritersAndCancels();
};

void TestBackup::restoreBringsBackAllTables() {
    Fixture fx;
    MDIForm1* w = startLive(fx);
    const QString b = makeBackup(fx);
    const QString backupBefore = Database_Dump(b);
    restoreFrom(w, b);

    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(fx.dialogs()[0].kind, QString("open"));
    QCOMPARE(fx.dialogs()[0].initialPath, fx.path("Backup") + "/");
    QVERIFY(gConn.isOpen());
    // Every table comes from the backup.
    QCOMPARE(column(fx, "select serial_no from kv_ref order by serial_no"), QStringList({"B1", "B2"}));
    QCOMPARE(column(fx, "select serial_no || warning_type1 from connect_status order by serial_no"),
             QStringList({"B10", "B21"}));
    QCOMPARE(column(fx, "select c_supplier from user_ref"), QStringList{"Backup Co"});
    QCOMPARE(fx.value("select count(*) from cause_of_issues").toInt(), 17);
    QCOMPARE(fx.value("select cause from cause_of_issues where serial_=17").toString(), QString("Worn seal"));
    QCOMPARE(fx.value("select properly from maintain_properly where serial_=19").toString(), QString("Grease gun"));
    QCOMPARE(fx.value("select timer_interval from system_para").toInt(), 30);
    QCOMPARE(column(fx, "select kv_history_record_num || ' ' || download_time from patrol_time"),
             QStringList{"3 2026/02/01 10:00:00"});
    // An empty table stays empty.
    QCOMPARE(fx.value("select count(*) from kv_history_pda").toInt(), 0);
    // The history as it was: the warning of B2 is still raised, so the level check adds none.
    QCOMPARE(column(fx, "select auto_serial || ':' || serial_no || ':' || description from kv_history "
                        "order by auto_serial"),
             QStringList({"1:B1:first", "2:B1:", "3:B2:warned"}));
    QVERIFY(gLow_Level_Flag[2]);
    QVERIFY(!gLow_Level_Flag[1]);
    // Null texts are stored as empty texts, numbers keep their type.
    QCOMPARE(fx.value("select typeof(description) from kv_history where auto_serial=2").toString(), QString("text"));
    QCOMPARE(fx.value("select count(*) from cause_of_issues where cause is null").toInt(), 0);
    QCOMPARE(fx.value("select count(*) from kv_ref where rfid_code is null").toInt(), 0);
    QCOMPARE(fx.value("select typeof(balance) from kv_ref where serial_no='B1'").toString(), QString("integer"));
    // The calculation waiting in the backup is copied, then dropped by the initial settings.
    QCOMPARE(fx.value("select count(*) from kv_tmp").toInt(), 0);
    // The backup itself is not touched.
    QCOMPARE(Database_Dump(b), backupBefore);

    // The program goes on in the backup's language, on the home page alone.
    QCOMPARE(int(gLanguage), 3);
    QCOMPARE(w->mRestore->text(), Res_Text(141, 3));
    QCOMPARE(w->mHelp->menuAction()->text(), Res_Text(15, 3));
    QCOMPARE(openScreens(), QList<ScreenCode>{ScreenCode::Home_Page});
    QVERIFY(gContact_Line.contains("Backup Co"));
    QCOMPARE(gCopy_From, b);
    QCOMPARE(gCopy_To, fx.path("system_data.mdb"));
}

void TestBackup::dailyCheckWaitsForTheNextDay() {
    Fixture fx;
    MDIForm1* w = startLive(fx);
    fmComm::instance()->Timer2.setEnabled(false);
    restoreFrom(w, makeBackup(fx));
    QCOMPARE(gLast_Check_Date, Platform::today());
    QVERIFY(fmComm::instance()->Timer2.enabled());
    QCOMPARE(fmComm::instance()->Timer2.interval(), 30000);
    // A tick on the day of the restore runs no check; the first tick of the next day does.
    fx.sql("update kv_ref set etr='stale'");
    QVERIFY(fmComm::instance()->Timer2.fire());
    QCOMPARE(fx.value("select count(*) from kv_ref where etr='stale'").toInt(), 2);
    Platform::advanceClock(24 * 3600);
    QVERIFY(fmComm::instance()->Timer2.fire());
    QCOMPARE(fx.value("select count(*) from kv_ref where etr='stale'").toInt(), 0);
}

// The board open at a restore closes without its filter outliving the restore: the next opening
// shows warnings only, newest first, as after a start.
void TestBackup::restoreStartsTheBoardFilterAfresh() {
    Fixture fx;
    MDIForm1* w = startLive(fx);
    auto* board = Screens::bringToFrontAs<fmPre_Warning>(ScreenCode::Pre_Warning);
    QVERIFY(board);
    Select_Option(board->opAll);
    Select_Option(board->opAsc);
    restoreFrom(w, makeBackup(fx));
    QCOMPARE(openScreens(), QList<ScreenCode>{ScreenCode::Home_Page});
    QVERIFY(gBoard_Warning_Only);
    QVERIFY(!gBoard_Ascending);
    board = Screens::bringToFrontAs<fmPre_Warning>(ScreenCode::Pre_Warning);
    QVERIFY(board);
    QVERIFY(board->opWarning->isChecked());
    QVERIFY(board->opDesc->isChecked());
}

void TestBackup::restoreWithoutSiteRecord() {
    Fixture fx;
    MDIForm1* w = startLive(fx);
    restoreFrom(w, makeBackup(fx, "Backup/nosite.mdb", false));
    // Without a site record the initial settings take the first-run path.
    QVERIFY(gNo_User_Record);
    QVERIFY(!w->mRegistration->isEnabled());
    QVERIFY(w->mRestore->isEnabled());
    QCOMPARE(column(fx, "select serial_no from kv_ref order by serial_no"), QStringList({"B1", "B2"}));
    QCOMPARE(fx.value("select count(*) from user_ref").toInt(), 0);
    // The home page's load drops the waiting calculation, as every screen but registration does.
    QCOMPARE(openScreens(), QList<ScreenCode>{ScreenCode::Home_Page});
    QCOMPARE(fx.value("select count(*) from kv_tmp").toInt(), 0);
}

void TestBackup::restoreTakesColumnsByName() {
    Fixture fx;
    MDIForm1* w = startLive(fx);
    // A name with characters that mean something in an address.
    const QString b = makeBackup(fx, QString::fromUtf8("Backup/copia #1 ?備份%20.mdb"));
    // An older layout: patrol_time with its columns in another order and one missing, and
    // kv_history_pda without approval_by.
    onFile(b, "drop table patrol_time");
    onFile(b, "create table patrol_time(upload_time text, kv_history_record_num integer)");
    onFile(b, "insert into patrol_time values('2026/02/02 11:00:00', 7)");
    onFile(b, "alter table kv_history_pda drop column approval_by");
    onFile(b, "insert into kv_history_pda(serial_no, description) values('B1', 'seen')");
    closeFile();
    restoreFrom(w, b);
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(column(fx, "select kv_history_record_num || ' ' || upload_time from patrol_time"),
             QStringList{"7 2026/02/02 11:00:00"});
    QCOMPARE(column(fx, "select serial_no || ' ' || description from kv_history_pda"), QStringList{"B1 seen"});
    QCOMPARE(fx.value("select approval_by from kv_history_pda").toString(), QString(""));
    QCOMPARE(column(fx, "select serial_no from kv_ref order by serial_no"), QStringList({"B1", "B2"}));
}

void TestBackup::cancelledOrLiveFileRunsSettingsOnly_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("dialog cancelled") << true;
    QTest::newRow("the live file chosen") << false;
}

void TestBackup::cancelledOrLiveFileRunsSettingsOnly() {
    QFETCH(bool, cancel);
    Fixture fx;
    MDIForm1* w = startLive(fx);
    fx.sql("insert into kv_tmp(serial_no) values('L3')");
    fmComm::instance()->Timer2.setEnabled(false);
    restoreFrom(w, cancel ? QString() : fx.path("system_data.mdb"));
    QCOMPARE(column(fx, "select serial_no from kv_ref order by serial_no"), QStringList({"L1", "L2"}));
    QCOMPARE(fx.value("select count(*) from kv_history_pda").toInt(), 1);
    // The settings ran again: kv_tmp emptied, home page alone, the daily timer on.
    QCOMPARE(fx.value("select count(*) from kv_tmp").toInt(), 0);
    QCOMPARE(openScreens(), QList<ScreenCode>{ScreenCode::Home_Page});
    QVERIFY(fmComm::instance()->Timer2.enabled());
    QVERIFY(gConn.isOpen());
    QCOMPARE(fx.dialogs().size(), 1);
}

void TestBackup::badFileIsRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such file") << "missing" << "The file cannot be read.";
    QTest::newRow("Access database of the earlier release")
        << "access" << "The file is a database of the earlier release (Access format), which this version cannot read.";
    QTest::newRow("a text file") << "text" << "The file is not a database of this program.";
    QTest::newRow("database of another program") << "other" << "The file is not a database of this program.";
    QTest::newRow("damaged page") << "damaged" << "The file is damaged.";
    QTest::newRow("damaged page, older layout") << "damaged-old" << "The file is damaged.";
    QTest::newRow("cut short") << "partial" << "The file is incomplete: it was cut short.";
    QTest::newRow("cut short, older layout") << "partial-old" << "The file is incomplete: it was cut short.";
    QTest::newRow("empty file") << "empty" << "The file is incomplete: it was cut short.";
    QTest::newRow("a table missing") << "notable" << "The file lacks the table patrol_time.";
    QTest::newRow("an unknown column")
        << "column" << "The table kv_ref of the file has a column extra that this program does not know.";
}

void TestBackup::badFileIsRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Fixture fx;
    MDIForm1* w = startLive(fx);
    QString b = fx.path("Backup/bad.mdb");
    if (kind == "missing") {
        b = fx.path("Backup/none.mdb");
    } else if (kind == "access") {
        QByteArray jet(4096, '\0');
        jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
        QDir().mkpath(fx.path("Backup"));
        writeBytes(b, jet);
    } else if (kind == "text") {
        QDir().mkpath(fx.path("Backup"));
        writeBytes(b, "serial_no,balance\nS1,150\n");
    } else if (kind == "empty") {
        QDir().mkpath(fx.path("Backup"));
        writeBytes(b, "");
    } else if (kind == "other") {
        QDir().mkpath(fx.path("Backup"));
        onFile(b, "create table invoices(id integer, amount real)");
        closeFile();
    } else {
        makeBackup(fx, "Backup/bad.mdb");
        // Enough history to spread over many pages.
        onFile(b, "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                  "insert into kv_history(serial_no, description) select 'B1', printf('%060d', i) from n");
        // A backup of the live schema replaces the file; one of an older layout its tables' rows.
        if (kind.endsWith("-old")) onFile(b, "alter table kv_history_pda drop column approval_by");
        if (kind == "notable") onFile(b, "drop table patrol_time");
        if (kind == "column") onFile(b, "alter table kv_ref add column extra text");
        closeFile();
        QByteArray bytes = fileBytes(b);
        QVERIFY(bytes.size() > 40 * 4096);
        if (kind.startsWith("damaged")) bytes.replace(bytes.size() / 2, 4096, QByteArray(4096, '\x5a'));
        if (kind.startsWith("partial")) bytes.truncate(bytes.size() / 2 / 4096 * 4096);
        writeBytes(b, bytes);
    }
    const QByteArray live = fileBytes(fx.path("system_data.mdb"));
    const bool monitoring = fmComm::instance()->Timer2.enabled();
    restoreFrom(w, b, true);
    QCOMPARE(fx.dialogs().size(), 2);
    const auto& m = fx.dialogs()[1];
    QCOMPARE(m.text, "Restore error !\n" + reason);
    QCOMPARE(m.icon, Platform::Icon::Exclamation);
    QCOMPARE(m.buttons, Platform::Buttons::OK);
    QCOMPARE(m.title, QString("Error"));
    // Nothing touched the live database, which stays open as it was.
    QVERIFY(fileBytes(fx.path("system_data.mdb")) == live);
    QVERIFY(gConn.isOpen());
    QCOMPARE(gConn.scalar("select count(*) from kv_ref").toInt(), 2);
    QCOMPARE(fmComm::instance()->Timer2.enabled(), monitoring);
}

void TestBackup::failedRestoreChangesNothing() {
    Fixture fx;
    MDIForm1* w = startLive(fx);
    const QString b = makeBackup(fx);
    // A history whose row numbers repeat cannot go into the live table, whose numbers are unique:
    // the third table fails after two were replaced.
    onFile(b, "drop table kv_history");
    onFile(b, "create table kv_history(auto_serial integer, serial_no text)");
    onFile(b, "insert into kv_history values(5, 'B1'), (5, 'B2')");
    closeFile();
    const QString before = Database_Dump(fx.path("system_data.mdb"));
    restoreFrom(w, b, true);
    QCOMPARE(fx.dialogs().size(), 2);
    // The program's words, then what the database said, on a line of its own.
    QCOMPARE(fx.dialogs()[1].text, QString("Restore error !\nThe database could not be written; it is as it was "
                                           "before the restore.\nUNIQUE constraint failed: kv_history.auto_serial"));
    QCOMPARE(Database_Dump(fx.path("system_data.mdb")), before);
    QVERIFY(gConn.isOpen());
    QVERIFY(fmComm::instance()->Timer2.enabled());
    QCOMPARE(int(gLanguage), 0);
}

void TestBackup::restoreWithoutRoomChangesNothing_data() {
    QTest::addColumn<bool>("olderLayout");
    QTest::newRow("same schema: no room for the copy") << false;
    QTest::newRow("older layout: no room for the new rows") << true;
}

// A restore whose files cannot grow (a full disk) fails on both paths and leaves the database and
// its folder as they were.
void TestBackup::restoreWithoutRoomChangesNothing() {
    QFETCH(bool, olderLayout);
    Fixture fx;
    fx.addSiteRecord("Live Co");
    const QString b = makeLongBackup(fx, 8000, olderLayout);
    const QString live = fx.path("system_data.mdb");
    const QString before = Database_Dump(live);
    // Files may grow a little beyond the live database, far less than the backup.
    const qint64 limit = QFileInfo(live).size() + 64 * 1024;
    QVERIFY(QFileInfo(b).size() > 2 * limit);
    QProcess child;
    child.start(TEST_HELPER, {"restore", live, b, "-", QString::number(limit)});
    QVERIFY(child.waitForFinished(20000));
    QVERIFY2(child.readAllStandardOutput().startsWith("failed: "), "the restore did not fail");
    QCOMPARE(valueOf(live, "pragma integrity_check").toString(), QString("ok"));
    closeFile();
    QCOMPARE(Database_Dump(live), before);
    QCOMPARE(QDir(fx.folder()).entryList({"system_data.mdb*"}, QDir::Files | QDir::Hidden),
             QStringList{"system_data.mdb"});
}

void TestBackup::killedRestoreLeavesOldDatabase_data() {
    QTest::addColumn<bool>("olderLayout");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("same schema: the file is replaced")
        << false << QStringList({"copied", "checked", "mended", "synced", "renamed"});
    QTest::newRow("older layout: the tables are copied") << true << QStringList({"kv_history", "patrol_time"});
}

void TestBackup::killedRestoreLeavesOldDatabase() {
    QFETCH(bool, olderLayout);
    QFETCH(QStringList, steps);
    Fixture fx;
    fx.addSiteRecord("Live Co");
    for (int i = 1; i <= 50; ++i) fx.addLubricator(QString("L%1").arg(i), i);
    fx.sql("insert into kv_history(serial_no, description) select serial_no, 'live' from kv_ref");
    // Enough rows that the work takes a while, with Null texts to mend.
    const QString b = makeLongBackup(fx, 8000, olderLayout);
    const QString live = fx.path("system_data.mdb");
    QVERIFY(Same_Schema(b, live) != olderLayout);
    const QString pristine = fx.path("pristine.mdb");
    QVERIFY(QFile::copy(live, pristine));
    auto putBack = [&] {
        for (const QString& f : {live, live + "-journal"}) QFile::remove(f);
        QVERIFY(QFile::copy(pristine, live));
    };
    const QString before = Database_Dump(live);
    auto run = [&](const QString& step, QProcess& child) {
        child.start(TEST_HELPER, {"restore", live, b, step});
        QVERIFY(child.waitForStarted(5000));
    };

    // A whole run gives the database after the restore, and how long it takes.
    QElapsedTimer t;
    t.start();
    {
        QProcess child;
        run("-", child);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("restored"));
    }
    const qint64 whole = t.elapsed();
    const QString after = Database_Dump(live);
    QVERIFY(after != before);
    QVERIFY(after.contains("0000000000000000000000000000000000008000"));

    // Killed right after each step, and at moments spread over a whole run: the database is the
    // old one or the restored one, whole, never a mixture.
    auto killedState = [&] {
        const bool whole = valueOf(live, "pragma integrity_check").toString() == "ok";
        closeFile();
        const QString now = Database_Dump(live);
        return !whole ? QString("damaged") : now == before ? QString("old") : now == after ? QString("restored")
                                                                                          : QString("a mixture");
    };
    for (const QString& step : steps) {
        putBack();
        QProcess child;
        run(step, child);
        QVERIFY(child.waitForReadyRead(20000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("midway"));
        child.kill();
        QVERIFY(child.waitForFinished(5000));
        QCOMPARE(killedState(), QString(step == "renamed" ? "restored" : "old"));
    }
    QRandomGenerator random(20260310);
    for (int i = 0; i < 5; ++i) {
        putBack();
        QProcess child;
        run("-", child);
        const int wait = int(random.bounded(qMax<qint64>(1, whole + whole / 4)));
        QThread::msleep(wait);
        child.kill();
        QVERIFY(child.waitForFinished(5000));
        const QString state = killedState();
        QVERIFY2(state == "old" || state == "restored", qPrintable(QString("killed after %1 ms: ").arg(wait) + state));
    }

    // What a killed restore left beside the database goes at the next start.
    putBack();
    {
        QProcess child;
        run(steps.first(), child);
        QVERIFY(child.waitForReadyRead(20000));
        child.kill();
        QVERIFY(child.waitForFinished(5000));
    }
    auto left = [&] { return QDir(fx.folder()).entryList({"system_data.mdb*"}, QDir::Files | QDir::Hidden); };
    QCOMPARE(left().size(), 2);
    fx.start();
    QCOMPARE(left(), QStringList{"system_data.mdb"});
    gConn.close();
    QCOMPARE(Restore_Database(b, live), Restore_Result::Restored);
    QCOMPARE(Database_Dump(live), after);
    QCOMPARE(left(), QStringList{"system_data.mdb"});
}

void TestBackup::backupWhileLevelCheckWrites() {
    Fixture fx;
    fx.addSiteRecord();
    // Enough lubricators that one round of the check rewrites a few hundred pages.
    const int count = 1000;
    fx.sql("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
           "insert into kv_ref(serial_no, install_date, auto_id, lubricator_type, equ_type, initial_setting, "
           "active_setting, balance, inspection_capacity, date_of_inspection, install_region) "
           "select printf('S%04d', i), '2026/03/10 00:00:00', i, 0, 0, 12, 12, 150, 15000, '2026/03/10', "
           "printf('Hall %d', i % 40) from n",
           {count});
    const QString live = fx.path("system_data.mdb");
    QVERIFY(gConn.open(live));
    QProcess writer;
    writer.start(TEST_HELPER, {"levelcheck", live, "100000"});
    QVERIFY(writer.waitForStarted(5000));
    QVERIFY(writer.waitForReadyRead(20000));
    // Backups taken while every round of the check rewrites all lubricators in one transaction:
    // each copy holds one whole round, never a part of one.
    QSet<QString> rounds;
    QElapsedTimer t;
    t.start();
    int copies = 0;
    while (t.elapsed() < 15000 && (copies < 8 || rounds.size() < 2)) {
        const QString copy = fx.path(QString("copy%1.mdb").arg(copies++ % 2));
        QString why;
        QVERIFY2(Backup_Database(live, copy, &why), qPrintable(why));
        QCOMPARE(valueOf(copy, "pragma integrity_check").toString(), QString("ok"));
        QCOMPARE(valueOf(copy, "select count(*) from kv_ref").toInt(), count);
        QCOMPARE(valueOf(copy, "select count(distinct coalesce(modify_balance_date, '')) from kv_ref").toInt(), 1);
        QCOMPARE(valueOf(copy, "select count(distinct balance) from kv_ref").toInt(), 1);
        rounds << valueOf(copy, "select modify_balance_date from kv_ref limit 1").toString();
        closeFile();
    }
    writer.kill();
    writer.waitForFinished(5000);
    // The copies caught the writer at different rounds.
    QVERIFY2(rounds.size() >= 2, qPrintable(QStringList(rounds.values()).join(' ')));
}

void TestBackup::backupThatCannotBeWrittenLeavesNoFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("no room for the copy") << "full";
    QTest::newRow("the name is a folder") << "folder";
    QTest::newRow("no such folder") << "nofolder";
}

void TestBackup::backupThatCannotBeWrittenLeavesNoFile() {
    QFETCH(QString, kind);
    Fixture fx;
    fx.addSiteRecord();
    for (int i = 1; i <= 400; ++i) fx.addLubricator(QString("S%1").arg(i), i);
    closeFile();
    const QString live = fx.path("system_data.mdb");
    QDir().mkpath(fx.path("Backup"));
    QString target = fx.path("Backup/system_data.mdb");
    // An earlier backup under the chosen name is kept when the new one fails.
    const QByteArray earlier("an earlier backup");
    if (kind == "full") {
        writeBytes(target, earlier);
        QProcess child;
        child.start(TEST_HELPER, {"backup", live, target, "32768"});
        QVERIFY(child.waitForFinished(20000));
        QVERIFY2(child.readAllStandardOutput().startsWith("failed: "), "the copy did not fail");
        QCOMPARE(fileBytes(target), earlier);
    } else {
        if (kind == "folder") QDir().mkpath(target);
        if (kind == "nofolder") target = fx.path("Backup/none/system_data.mdb");
        QString why;
        QVERIFY(!Backup_Database(live, target, &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(QFileInfo(target).isFile(), false);
    }
    // No part of the copy is left behind.
    const QStringList left = QDir(fx.path("Backup")).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, kind == "full" ? QStringList{"system_data.mdb"} : QStringList{});
    QCOMPARE(valueOf(live, "pragma integrity_check").toString(), QString("ok"));
    closeFile();
}

void TestBackup::backupOfClosedDatabase() {
    // A backup works from the file as well when the program's connection is closed, onto any name.
    Fixture fx;
    fx.addSiteRecord();
    fx.addLubricator("S1", 1);
    fx.rows("select 1");
    QVERIFY(!gConn.isOpen());
    for (const QString& name : {QString("out.mdb"), QString::fromUtf8("備份 de la planta.mdb")}) {
        QString why;
        QVERIFY2(Backup_Database(fx.path("system_data.mdb"), fx.path(name), &why), qPrintable(why));
        QCOMPARE(Database_Dump(fx.path(name)), Database_Dump(fx.path("system_data.mdb")));
        QVERIFY(!Database_Dump(fx.path(name)).isEmpty());
        // A new backup file is readable as any file the user makes.
        QVERIFY(QFile::permissions(fx.path(name)) & QFile::ReadOther);
    }
}

void TestBackup::restoreShowsProgressAndCancels_data() {
    QTest::addColumn<bool>("olderLayout");
    QTest::addColumn<int>("stage");  // a Work_Text to cancel in, -1 for none
    QTest::addColumn<qint64>("at");
    QTest::newRow("same schema, whole") << false << -1 << qint64(0);
    QTest::newRow("same schema, cancelled while copying") << false << int(Work_Text::Restore_Copy) << qint64(1);
    QTest::newRow("same schema, cancelled while mending") << false << int(Work_Text::Restore_Mend) << qint64(3);
    QTest::newRow("older layout, whole") << true << -1 << qint64(0);
    QTest::newRow("older layout, cancelled while checking") << true << int(Work_Text::Restore_Check) << qint64(0);
    QTest::newRow("older layout, cancelled while copying rows") << true << int(Work_Text::Restore_Tables) << qint64(1);
}

// The restore counts its work on both paths and can be cancelled until the live file is replaced;
// a cancel leaves the database as it was and says nothing.
void TestBackup::restoreShowsProgressAndCancels() {
    QFETCH(bool, olderLayout);
    QFETCH(int, stage);
    QFETCH(qint64, at);
    Fixture fx;
    MDIForm1* w = startLive(fx);
    const QString b = makeLongBackup(fx, 5000, olderLayout);
    const QString live = fx.path("system_data.mdb");
    const QByteArray liveBytes = fileBytes(live);
    // The words of the work, in the language before the restore.
    const QString title = Get_Res_Text(141);
    const QString checking = Get_Work_Text(Work_Text::Restore_Check), mending = Get_Work_Text(Work_Text::Restore_Mend);
    const QString copying = Get_Work_Text(olderLayout ? Work_Text::Restore_Tables : Work_Text::Restore_Copy);
    const QString cancelIn = stage >= 0 ? Get_Work_Text(Work_Text(stage)) : QString();
    if (stage >= 0) Platform::Script::cancelProgressAt(at, cancelIn);
    QHash<QString, qint64> last;  // the last count under each label
    bool heldThroughout = true;
    Platform::Script::duringProgress([&](const Platform::ProgressRecord& r) {
        if (r.title == title) last[r.label] = r.value;
        heldThroughout = heldThroughout && Writers_Held();
    });
    fmComm::instance()->Timer2.setEnabled(false);
    restoreFrom(w, b);
    Platform::Script::duringProgress({});
    QVERIFY(heldThroughout);
    QCOMPARE(fx.dialogs().size(), 1);
    QVERIFY(gConn.isOpen());
    const Platform::ProgressRecord r = progressTitled(title);
    QCOMPARE(r.title, title);
    QVERIFY(r.finished);
    QCOMPARE(r.cancelled, stage >= 0);
    if (stage < 0) {
        QCOMPARE(column(fx, "select serial_no from kv_ref order by serial_no"), QStringList({"B1", "B2"}));
        QVERIFY(!r.cancellable);
        QVERIFY(fmComm::instance()->Timer2.enabled());
        if (olderLayout) {
            QCOMPARE(r.labels, QStringList({checking, copying}));
            QCOMPARE(r.total, fx.value("select count(*) from kv_history").toLongLong() + 17 + 19 + 2 + 2 + 1 + 1 + 1 + 1);
            QCOMPARE(last.value(copying), r.total);
        } else {
            // The pages are checked while the copy is mended; the check may outlast the mending.
            QCOMPARE(r.labels.mid(0, 3), QStringList({checking, copying, mending}));
            QCOMPARE(last.value(copying), QFileInfo(b).size());
            QCOMPARE(last.value(mending), qint64(10));
        }
    } else {
        QVERIFY(r.labels.contains(cancelIn));
        QVERIFY(fileBytes(live) == liveBytes);
        QCOMPARE(column(fx, "select serial_no from kv_ref order by serial_no"), QStringList({"L1", "L2"}));
        QVERIFY(!fmComm::instance()->Timer2.enabled());
        // The initial settings did not run again.
        QCOMPARE(Platform::Script::progress().last().title, title);
    }
    const QStringList left = QDir(fx.folder()).entryList({"system_data.mdb*"}, QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList{"system_data.mdb"});
}

// The copy counts its bytes; the program's own writers wait until it is done, so the backup holds
// the state before their write and the database the state after. A cancelled copy keeps an earlier
// backup of the same name.
void TestBackup::backupHoldsWritersAndCancels() {
    Fixture fx;
    fx.addSiteRecord();
    fx.sql("insert into kv_ref(serial_no, install_date, auto_id, lubricator_type, equ_type, initial_setting, "
           "active_setting, balance, inspection_capacity, date_of_inspection, zb_node) "
           "values('N5', '2026/01/01 00:00:00', 5, 0, 0, 6, 6, 150, 15000, '2026/01/01', 5)");
    fx.sql("insert into kv_history(auto_serial, serial_no, index_of_cause, index_of_maintain, warning_date) "
           "values(1, 'N5', 4, 0, '2026/03/01 10:00:00')");
    MDIForm1* w = fx.start();
    const QString target = fx.path("Backup/system_data.mdb");
    const QString closedSql = "select count(*) from kv_history where index_of_maintain=7";
    int counts = 0;
    Platform::Script::duringProgress([&](const Platform::ProgressRecord& r) {
        if (r.title != Get_Res_Text(140) || counts++ > 0) return;
        fmComm::instance()->IPLink1.raiseNodeStatus(5, 0xEE);
        // Not written, not even inside the connection's own read.
        QCOMPARE(gConn.scalar(closedSql).toInt(), 0);
    });
    answerText(target);
    w->mBackup_Click();
    Platform::Script::duringProgress({});
    QVERIFY(counts > 0);
    QCOMPARE(fx.dialogs().size(), 1);
    const Platform::ProgressRecord r = progressTitled(Get_Res_Text(140));
    QCOMPARE(r.unit, Platform::ProgressUnit::Bytes);
    QCOMPARE(r.value, QFileInfo(fx.path("system_data.mdb")).size());
    QCOMPARE(r.total, r.value);
    QVERIFY(r.everCancellable && !r.cancelled && r.finished);
    QCOMPARE(valueOf(target, closedSql).toInt(), 0);
    closeFile();
    QCOMPARE(gConn.scalar(closedSql).toInt(), 1);

    // Cancelled: the earlier backup stays, no part of the new one is left, nothing is said.
    const QByteArray earlier = fileBytes(target);
    Platform::Script::cancelProgressAt(1);
    answerText(target);
    w->mBackup_Click();
    QCOMPARE(fx.dialogs().size(), 2);
    QVERIFY(Platform::Script::progress().last().cancelled);
    QVERIFY(fileBytes(target) == earlier);
    QCOMPARE(QDir(fx.path("Backup")).entryList(QDir::Files | QDir::Hidden), QStringList{"system_data.mdb"});
    QVERIFY(gConn.isOpen());
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
