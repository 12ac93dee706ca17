/*
 * Builds a synthetic SQLite database by copying a template and filling it through prepared
 * statements, then hands out copies of it to benchmark runs. Values are computed from the row
 * counters, so two runs with the same sizes insert the same rows. One large file is kept and
 * reused between runs. Each program folder gets its own copy, so a benchmark can write without
 * touching the shared file. A caller prepares the folder first and shows the program window
 * afterwards, since preparation sets the platform state and the folder.
 */
#include "support/Generate.h"

#include "platform/Dialogs.h"
#include "platform/System.h"
#include "records/History.h"
#include "shell/MDIForm1.h"

#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// Takes three codes as success because exec and open report SQLITE_OK while a finished insert step
// reports SQLITE_DONE. It can therefore wrap either kind of call.
bool ok(int rc, sqlite3* db, const char* what) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    return false;
}

// Year first with zero padding makes text order equal date order, so these columns sort and
// compare correctly as plain strings.
QByteArray dateText(const QDate& d) { return d.toString("yyyy/MM/dd").toLatin1(); }

}  // namespace

bool Generate_Large_Database(const QString& path, const LargeDatabase& size) {
    // QFile::copy refuses to overwrite, so an existing file has to go first.
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(TEMPLATE_DIR) + "/empty_data.mdb", path)) {
        std::fprintf(stderr, "cannot copy the template to %s\n", qPrintable(path));
        return false;
    }
    // The copy takes over the template's permissions. A read-only template would otherwise make
    // the inserts below fail.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    sqlite3* db = nullptr;
    if (!ok(sqlite3_open(path.toUtf8().constData(), &db), db, "open")) return false;
    sqlite3_exec(db, "pragma journal_mode=off; pragma synchronous=off; pragma cache_size=-262144; begin", nullptr,
                 nullptr, nullptr);
    // The history's indexes are made after its rows (one sort each, not one insert per row).
    QList<QByteArray> historyIndexes;
    {
        sqlite3_stmt* st = nullptr;
        // Indexes that SQLite creates itself for unique or primary key constraints have a null sql
        // and cannot be dropped, so they are left in place.
        sqlite3_prepare_v2(db, "select name, sql from sqlite_master where type='index' and tbl_name='kv_history' "
                               "and sql is not null", -1, &st, nullptr);
        // Names are gathered first and dropped only after the statement is finalized, because
        // SQLite refuses to drop an index while a read of the schema is still open.
        QList<QByteArray> names;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // The QByteArray copies the text, since SQLite's pointer is valid only until the next
            // step or finalize.
            names << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            historyIndexes << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        }
        sqlite3_finalize(st);
        for (const QByteArray& n : names) sqlite3_exec(db, "drop index " + n, nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db,
                 "insert into user_ref(u_company_name, u_operating_director_0, u_password_0, u_password_1, "
                 "c_supplier, c_tel, c_fax, c_email) values('Plant', 'Manager', '', '', 'Service Co', "
                 "'0800', '0801', 'svc@example.com')",
                 nullptr, nullptr, nullptr);

    sqlite3_stmt* lub = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into kv_ref(serial_no, application, install_region, install_date, equipment_no, "
                       "grease_no, rfid_code, auto_id, initial_setting, active_setting, adjust_date, operator, "
                       "equ_type, lubricator_type, etr, balance, inspection_capacity, date_of_inspection, "
                       "current_replenishing, current_interval) "
                       "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &lub, nullptr);
    sqlite3_stmt* link = nullptr;
    sqlite3_prepare_v2(db, "insert into connect_status(serial_no, zb_node, auto_id, rfid_code) values(?,0,?,?)",
                       -1, &link, nullptr);
    // Install dates and history dates both count from this fixed day, not from today, which keeps
    // the data repeatable.
    const QDate base(2024, 1, 1);
    for (int i = 1; i <= size.lubricators; ++i) {
        // The identifiers are padded counters and the places cycle. For i = 41 this gives
        // SN000041, RF00000041, Hall 2, Conveyor 42 and EQ-00041.
        const QByteArray serial = QString("SN%1").arg(i, 6, 10, QChar('0')).toLatin1();
        const QByteArray rfid = QString("RF%1").arg(i, 8, 10, QChar('0')).toLatin1();
        const QByteArray region = QString("Hall %1").arg(i % 40 + 1).toLatin1();
        const QByteArray app = QString("Conveyor %1").arg(i % 300 + 1).toLatin1();
        const QByteArray equip = QString("EQ-%1").arg(i, 5, 10, QChar('0')).toLatin1();
        const QDate installed = base.addDays(i % 700);
        const QByteArray install = dateText(installed) + " 00:00:00";
        const QByteArray inspected = dateText(installed.addDays(i % 90));
        // Runs through 1 to 12: i = 11 gives 12 and i = 12 gives 1 again.
        const int months = i % 12 + 1;
        const int type = i % 2;
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. The string literals
        // further down use SQLITE_STATIC because they outlive the statement.
        sqlite3_bind_text(lub, 1, serial.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(lub, 2, app.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(lub, 3, region.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(lub, 4, install.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(lub, 5, equip.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(lub, 6, "EP2", -1, SQLITE_STATIC);
        sqlite3_bind_text(lub, 7, rfid.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(lub, 8, i);
        sqlite3_bind_int(lub, 9, months);
        sqlite3_bind_int(lub, 10, months);
        sqlite3_bind_text(lub, 11, inspected.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(lub, 12, "Operator", -1, SQLITE_STATIC);
        sqlite3_bind_int(lub, 13, i % 2);
        sqlite3_bind_int(lub, 14, type);
        sqlite3_bind_text(lub, 15, "", -1, SQLITE_STATIC);
        // Type 1 gets 250 and type 0 gets 150. The inspection capacity bound next is the same
        // amount times 100.
        sqlite3_bind_int(lub, 16, type ? 250 : 150);
        sqlite3_bind_int(lub, 17, type ? 25000 : 15000);
        sqlite3_bind_text(lub, 18, inspected.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(lub, 19, 1.25 + i % 7);
        sqlite3_bind_double(lub, 20, 2000 + i % 5000);
        if (!ok(sqlite3_step(lub), db, "insert kv_ref")) return false;
        // A stepped statement must be reset before it takes new values. Reset keeps the old
        // bindings, so each pass has to bind every parameter again.
        sqlite3_reset(lub);
        // Serial, number and rfid repeat the values just written to kv_ref, so the two tables join
        // one to one.
        sqlite3_bind_text(link, 1, serial.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(link, 2, i);
        sqlite3_bind_text(link, 3, rfid.constData(), -1, SQLITE_TRANSIENT);
        if (!ok(sqlite3_step(link), db, "insert connect_status")) return false;
        sqlite3_reset(link);
    }

    sqlite3_stmt* hist = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into kv_history(auto_serial, serial_no, auto_id, install_region, application, "
                       "equipment_no, grease_no, index_of_cause, cause_of_issues, index_of_maintain, "
                       "maintain_properly, description, active_setting, grease_capacity_balance, "
                       "grease_capacity_after, maintenance_date, maintenance, approval_by) "
                       "values(?,?,?,?,?,?,'EP2',?,?,?,?,?,?,?,?,?,'Fitter','Manager')",
                       -1, &hist, nullptr);
    static const char* causes[] = {"Nil", "Low level", "Feed clogged", "Feed rate error", "Malfunction"};
    static const char* maints[] = {"Routine inspect", "Under repairing", "Corrected setting",
                                   "Revise grease volume", "Refill grease"};
    for (int r = 1; r <= size.history; ++r) {
        // Scatters the rows instead of walking the lubricators in order: r = 1 gives 7920 and r =
        // 2 gives 5840. 7919 shares no factor with the default 9999, so any 9999 consecutive rows
        // touch each lubricator once. The product passes the int range at a million rows, hence
        // qint64. At least one lubricator is needed when there is history.
        const int i = int((qint64(r) * 7919) % size.lubricators) + 1;
        // These four formulas must stay equal to those of the registration loop. The serial has to
        // find its kv_ref row, and the place columns have to agree with it.
        const QByteArray serial = QString("SN%1").arg(i, 6, 10, QChar('0')).toLatin1();
        const QByteArray region = QString("Hall %1").arg(i % 40 + 1).toLatin1();
        const QByteArray app = QString("Conveyor %1").arg(i % 300 + 1).toLatin1();
        const QByteArray equip = QString("EQ-%1").arg(i, 5, 10, QChar('0')).toLatin1();
        // 1500 rows share a day, so a million rows span 667 days. The time of day lies between
        // 08:00:00 and 16:59:58 and does not rise with r. Row 1 falls on 2024/01/01 at 09:01:01.
        const QDateTime when(base.addDays(r / 1500), QTime(8 + r % 9, r % 60, r % 59));
        const QByteArray date = when.toString("yyyy/MM/dd HH:mm:ss").toLatin1();
        // The cause changes with each row and the maintenance after every five, so 25 consecutive
        // rows cover all pairs. Row 7 gives c = 2 and m = 1: "Feed clogged" with "Under
        // repairing".
        const int c = r % 5, m = (r / 5) % 5;
        sqlite3_bind_int(hist, 1, r);
        sqlite3_bind_text(hist, 2, serial.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(hist, 3, i);
        sqlite3_bind_text(hist, 4, region.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(hist, 5, app.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(hist, 6, equip.constData(), -1, SQLITE_TRANSIENT);
        // The stored index is the array position plus 11, so index and text must move together if
        // the lists change.
        sqlite3_bind_int(hist, 7, 11 + c);
        sqlite3_bind_text(hist, 8, causes[c], -1, SQLITE_STATIC);
        sqlite3_bind_int(hist, 9, 11 + m);
        sqlite3_bind_text(hist, 10, maints[m], -1, SQLITE_STATIC);
        sqlite3_bind_text(hist, 11, "checked on patrol", -1, SQLITE_STATIC);
        sqlite3_bind_int(hist, 12, i % 12 + 1);
        sqlite3_bind_int(hist, 13, 100);
        sqlite3_bind_int(hist, 14, 140);
        sqlite3_bind_text(hist, 15, date.constData(), -1, SQLITE_TRANSIENT);
        if (!ok(sqlite3_step(hist), db, "insert kv_history")) return false;
        sqlite3_reset(hist);
    }
    // Statements still open at the end would make sqlite3_close refuse to close the database.
    sqlite3_finalize(lub);
    sqlite3_finalize(link);
    sqlite3_finalize(hist);
    // The saved statements rebuild the indexes over the finished rows, inside the same transaction
    // as the inserts.
    for (const QByteArray& sql : historyIndexes)
        if (!ok(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), db, "create index")) return false;
    const bool done = ok(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db, "commit");
    // Runs after the commit, when rows and indexes are complete, so the planner's statistics
    // describe the final data. Its outcome does not affect the returned value.
    sqlite3_exec(db, "analyze", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return done;
}

QString Shared_Large_Database() {
    const QString dir = QStringLiteral(TEMPLATE_DIR) + "/../bench-data";
    QDir().mkpath(dir);
    const QString path = QDir(dir).absoluteFilePath("large_system_data.mdb");
    // Only the file's existence is checked. After a change to the generator or the template,
    // delete the file to get new data.
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "Generating %s ...\n", qPrintable(path));
        if (!Generate_Large_Database(path)) return {};
    }
    return path;
}

QString Working_Copy(const QString& source, const QString& folder) {
    const QString db = QDir(folder).filePath("system_data.mdb");
    // Removing the old copy lets QFile::copy succeed and drops whatever an earlier run wrote.
    QFile::remove(db);
    QFile::copy(source, db);
    QFile::setPermissions(db, QFile::permissions(db) | QFile::WriteOwner);
    return db;
}

QString Prepare_Program_Folder(const QString& folder, const QString& given) {
    // A given source skips the shared database altogether, so nothing is generated for it.
    const QString source = given.isEmpty() ? Shared_Large_Database() : given;
    // Returns before any platform state is changed, so a failed preparation leaves the process as
    // it was.
    if (source.isEmpty()) return {};
    Platform::setTestMode(true);
    Platform::setProgramFolder(folder);
    Platform::Script::begin();
    return Working_Copy(source, folder);
}

void Show_Program(MDIForm1& w) {
    w.MDIForm_Load();
    w.mStop_Click();
    // The size is set before the window is shown, so the first layout already happens at the
    // measured size.
    w.resize(1280, 1000);
    w.show();
    Ensure_History_Indexes();
}
