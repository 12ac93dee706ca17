// Backup and restore of the large database (9,999 lubricators, 1,000,000 history rows) beside a
// plain copy of the same file and the bare SQLite work, in one run.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "shared/Db.h"
#include "shell/Backup.h"
#include "support/Generate.h"
#include "support/Timing.h"

namespace {
void bare(const char* file, const char* sql) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(file, &h, SQLITE_OPEN_READWRITE, nullptr);
    char* error = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &error) != SQLITE_OK) std::fprintf(stderr, "bare: %s\n", error);
    sqlite3_free(error);
    sqlite3_close(h);
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString live = Prepare_Program_Folder(dir.path());
    if (live.isEmpty()) return 1;
    const QString copy = dir.filePath("copy.mdb");
    const QString backup = dir.filePath("backup.mdb");
    const QByteArray liveName = QFile::encodeName(live), backupName = QFile::encodeName(backup);
    const int runs = 3;

    const double fileCopy = bestOf(runs, [&] {
        QFile::remove(copy);
        QFile::copy(live, copy);
    });

    // Backup as the menu runs it: from the open database.
    if (!gConn.open(live)) return 1;
    QString why;
    const double program = bestOf(runs, [&] {
        if (!Backup_Database(live, backup, &why)) std::fprintf(stderr, "backup: %s\n", qPrintable(why));
    });
    gConn.close();
    const double bareBackup = bestOf(runs, [&] {
        QFile::remove(copy);
        sqlite3 *src = nullptr, *dst = nullptr;
        sqlite3_open_v2(liveName.constData(), &src, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_open_v2(QFile::encodeName(copy).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
        sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        sqlite3_close(dst);
        sqlite3_close(src);
    });

    // Restore as the menu runs it: the check of the file, then the ten tables in one transaction.
    double check = 0;
    const double restore = bestOf(runs, [&] {
        QElapsedTimer t;
        t.start();
        if (Check_Backup_File(backup, live).kind != Backup_Check::Ok) std::fprintf(stderr, "restore: refused\n");
        check = t.nsecsElapsed() / 1e6;
        if (!Restore_Database(backup, live, &why)) std::fprintf(stderr, "restore: %s\n", qPrintable(why));
    });
    QByteArray sql = "attach '" + backupName + "' as bak; begin;";
    for (const QString& t : Restored_Tables())
        sql += " delete from main." + t.toLatin1() + "; insert into main." + t.toLatin1() + " select * from bak." +
               t.toLatin1() + ";";
    sql += " commit;";
    const double bareRestore = bestOf(runs, [&] { bare(liveName.constData(), sql.constData()); });

    std::printf("backup and restore, 9,999 lubricators and 1,000,000 history rows (best of %d):\n", runs);
    std::printf("  plain file copy                    : %8.1f ms\n", fileCopy);
    std::printf("  backup (online backup, rename)     : %8.1f ms  %.2fx the copy (limit 2x)\n", program,
                program / fileCopy);
    std::printf("  bare sqlite3 backup API            : %8.1f ms\n", bareBackup);
    std::printf("  restore (check + ten tables)       : %8.1f ms  %.2fx the copy (limit 3x), check %.1f ms\n",
                restore, restore / fileCopy, check);
    std::printf("  bare delete + insert select, one tx: %8.1f ms\n", bareRestore);
    return 0;
}
