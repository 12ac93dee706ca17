// The level check of every lubricator of a large database beside a bare SQL update of the same
// rows (etr, balance and modify_balance_date by serial no., prepared once, one transaction), for
// the first check that raises the pre-warnings due and for the daily check a day later.
#include <sqlite3.h>

#include <QApplication>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "monitoring/fmComm.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "support/Generate.h"
#include "support/Timing.h"

namespace {

// The writes of a check, bare: every row's etr and balance and, for the serial nos. in `raise`,
// the link-status flag and a pre-warning row.
void bareUpdate(const QString& db, const QByteArray& day, const QSet<QString>& raise = {}) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(h, "begin immediate", nullptr, nullptr, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(h, "select serial_no, inspection_capacity from kv_ref order by serial_no", -1, &select,
                       nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(h, "update kv_ref set etr=?, balance=?, modify_balance_date=? where serial_no=?", -1, &update,
                       nullptr);
    sqlite3_stmt* flag = nullptr;
    sqlite3_prepare_v2(h, "update connect_status set warning_type1=1 where serial_no=?", -1, &flag, nullptr);
    sqlite3_stmt* highest = nullptr;
    sqlite3_prepare_v2(h, "select max(auto_serial) from kv_history", -1, &highest, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(h,
                       "insert into kv_history(auto_serial, serial_no, install_region, application, equipment_no, "
                       "grease_no, auto_id, warning_date, index_of_cause, cause_of_issues, grease_capacity_balance, "
                       "grease_capacity_after, active_setting, maintain_properly, maintenance_date) "
                       "values(?,?,'Hall 1','Conveyor 1','EQ-1','EP2',1,'2026/03/01',12,'Low level',5,5,6,"
                       "'Pre-Warning','2026/03/01')",
                       -1, &insert, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        const char* serial = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        sqlite3_bind_text(update, 1, "2026/06/01", -1, SQLITE_STATIC);
        sqlite3_bind_int(update, 2, sqlite3_column_int(select, 1) / 100);
        sqlite3_bind_text(update, 3, day.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(update, 4, serial, -1, SQLITE_TRANSIENT);
        sqlite3_step(update);
        sqlite3_reset(update);
        if (!raise.contains(QString::fromUtf8(serial))) continue;
        sqlite3_bind_text(flag, 1, serial, -1, SQLITE_TRANSIENT);
        sqlite3_step(flag);
        sqlite3_reset(flag);
        sqlite3_step(highest);
        const sqlite3_int64 next = sqlite3_column_int64(highest, 0) + 1;
        sqlite3_reset(highest);
        sqlite3_bind_int64(insert, 1, next);
        sqlite3_bind_text(insert, 2, serial, -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    for (sqlite3_stmt* st : {select, update, flag, highest, insert}) sqlite3_finalize(st);
    sqlite3_exec(h, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = Prepare_Program_Folder(dir.path());
    if (db.isEmpty()) return 1;
    const QString source = Shared_Large_Database();
    const int runs = 7;

    Platform::setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
    if (!gConn.open(db)) return 1;
    fmComm* comm = fmComm::instance();
    // The first check raises the pre-warnings that have come due; later ones find them raised.
    const double first = bestOf(1, [&] { comm->Check_Low_Level(QString()); });
    QSet<QString> raised;
    {
        QSqlQuery q = gConn.exec("select serial_no from connect_status where warning_type1<>0");
        while (q.next()) raised.insert(q.value(0).toString());
    }
    // The daily check: a day later each time, so that every balance date is written anew.
    const double again = bestOf(runs, [&] {
        Platform::advanceClock(24 * 3600);
        comm->Check_Low_Level(QString());
    });
    const int failures = int(Platform::Script::shown().size());
    gConn.close();
    fmComm::unload();

    Working_Copy(source, dir.path());  // the same writes, bare, from the same start
    const double bareFirst = bestOf(1, [&] { bareUpdate(db, "2026/03/10", raised); });
    // A new balance date each time, as the daily check writes (rows written unchanged cost less).
    QDate day(2026, 3, 10);
    const double bare = bestOf(runs, [&] {
        day = day.addDays(1);
        bareUpdate(db, day.toString("yyyy/MM/dd").toLatin1());
    });

    std::printf("level check of 9,999 lubricators beside 1,000,000 history rows (best of %d):\n", runs);
    std::printf("  bare sqlite3, one transaction: update of the 9,999 rows         : %8.2f ms\n", bare);
    std::printf("  Check_Low_Level(\"\"), a day later, the warnings already raised : %8.2f ms  (%.2f x bare)\n",
                again, again / bare);
    std::printf("  bare sqlite3, one transaction: the same and %lld warnings raised : %8.2f ms\n",
                qint64(raised.size()), bareFirst);
    std::printf("  Check_Low_Level(\"\"), raising them                              : %8.2f ms  (%.2f x bare)\n",
                first, first / bareFirst);
    if (failures) std::printf("  the check reported %d failure(s)\n", failures);
    return failures ? 1 : 0;
}
