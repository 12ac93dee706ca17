// Backup and restore of the large database (9,999 lubricators, 1,000,000 history rows, or the
// database given as the first argument) beside a copy of the same file with fsync and the bare
// SQLite work, in one run: bench_backup [database] [runs].
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

#include "shared/Db.h"
#include "shell/Backup.h"
#include "support/Generate.h"
#include "support/Timing.h"

namespace {
bool bare(const QString& file, const char* sql) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    char* error = nullptr;
    const bool ok = sqlite3_exec(h, sql, nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok) std::fprintf(stderr, "bare: %s\n", error);
    sqlite3_free(error);
    sqlite3_close(h);
    return ok;
}

// A plain copy of the file, written to the disk.
void copyWithSync(const QString& from, const QString& to) {
    QFile::remove(to);
    QFile::copy(from, to);
    QFile f(to);
    if (f.open(QIODevice::ReadWrite)) ::fsync(f.handle());
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir dir;
    const QString live = Prepare_Program_Folder(dir.path());
    if (live.isEmpty()) return 1;
    if (args.size() > 1 && !args[1].isEmpty()) Working_Copy(args[1], dir.path());
    const int runs = args.size() > 2 ? qMax(1, args[2].toInt()) : 3;
    const QString copy = dir.filePath("copy.mdb");
    const QString backup = dir.filePath("backup.mdb");
    qint64 history = 0;
    if (gConn.open(live)) history = gConn.scalar("select count(*) from kv_history").toLongLong();
    gConn.close();

    const double fileCopy = bestOf(runs, [&] { copyWithSync(live, copy); });

    // Backup as the menu runs it: from the open database.
    if (!gConn.open(live)) return 1;
    QString why;
    const double program = bestOf(runs, [&] {
        if (!Backup_Database(live, backup, &why)) std::fprintf(stderr, "backup: %s\n", qPrintable(why));
    });
    gConn.close();
    // SQLite's online backup, the way the backup was made before.
    const double onlineBackup = bestOf(runs, [&] {
        QFile::remove(copy);
        sqlite3 *src = nullptr, *dst = nullptr;
        sqlite3_open_v2(QFile::encodeName(live).constData(), &src, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_open_v2(QFile::encodeName(copy).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(dst, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
        sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        sqlite3_close(dst);
        sqlite3_close(src);
        QFile f(copy);
        if (f.open(QIODevice::ReadWrite)) ::fsync(f.handle());
    });

    // Restore as the menu runs it, of a backup this program made: check, copy, mend, rename.
    const double restore = bestOf(runs, [&] {
        Backup_Verdict v;
        if (Restore_Database(backup, live, &v, &why) != Restore_Result::Restored)
            std::fprintf(stderr, "restore: %s %s\n", qPrintable(why), qPrintable(v.detail));
    });
    // The same work bare: quick_check, copy with fsync, rename.
    const double bareRestore = bestOf(runs, [&] {
        bare(backup, "PRAGMA quick_check");
        copyWithSync(backup, copy);
        std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(live).constData());
    });

    // A backup of an older layout goes table by table (once; it is the slow path).
    double tables = 0;
    if (history <= 2000000) {
        const QString older = dir.filePath("older.mdb");
        QFile::copy(backup, older);
        bare(older, "ALTER TABLE kv_history_pda DROP COLUMN approval_by");
        tables = bestOf(1, [&] {
            Backup_Verdict v;
            if (Restore_Database(older, live, &v, &why) != Restore_Result::Restored)
                std::fprintf(stderr, "restore: %s %s\n", qPrintable(why), qPrintable(v.detail));
        });
    }

    std::printf("backup and restore, %lld history rows, %.0f MB (best of %d):\n", history,
                QFileInfo(live).size() / 1048576.0, runs);
    std::printf("  file copy with fsync               : %8.1f ms\n", fileCopy);
    std::printf("  backup (copy under a read, rename) : %8.1f ms  %.2fx the copy (limit 1.5x)\n", program,
                program / fileCopy);
    std::printf("  SQLite online backup with fsync    : %8.1f ms  %.2fx the copy\n", onlineBackup,
                onlineBackup / fileCopy);
    std::printf("  restore (check, copy, mend, rename): %8.1f ms  %.2fx the copy (limit 7x)\n", restore,
                restore / fileCopy);
    std::printf("  bare quick_check + copy + rename   : %8.1f ms  %.2fx the copy\n", bareRestore,
                bareRestore / fileCopy);
    if (tables > 0)
        std::printf("  restore of an older layout (tables): %8.1f ms  %.2fx the copy\n", tables, tables / fileCopy);
    return 0;
}
