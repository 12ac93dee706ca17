// A child process for the backup and update tests, so that a test can kill work midway or run a writer beside
// the backup:
//   test_helper restore LIVE BACKUP [STEP [BYTES]]  restores; after STEP (the third table by default,
//                                            "-" for none) it prints "midway" and waits to be killed;
//                                            with BYTES, files are limited to that size
//   test_helper levelcheck LIVE ROUNDS     runs the level check ROUNDS times, one day later each
//                                            time, printing "round N" after each
//   test_helper backup LIVE TARGET BYTES   backs up with files limited to BYTES; prints the outcome
// Started under the name pcUpdate.exe or pdaUpdate.exe it stands for an updater: it writes its
// arguments, one a line, to "<its own name>.args" in its own folder.
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdio>
#include <csignal>
#include <sys/resource.h>

#include "monitoring/LevelCheck.h"
#include "platform/System.h"
#include "shared/Db.h"
#include "shell/Backup.h"

namespace {
// Files of this process may grow to `bytes` only, as on a full disk.
void limitFileSize(const QString& bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t limit = bytes.toULongLong();
    const rlimit r{limit, limit};
    setrlimit(RLIMIT_FSIZE, &r);
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QFileInfo self(QCoreApplication::applicationFilePath());
    if (self.fileName().startsWith("pcUpdate") || self.fileName().startsWith("pdaUpdate")) {
        QFile out(self.absolutePath() + "/" + self.fileName() + ".args");
        if (!out.open(QIODevice::WriteOnly)) return 1;
        for (int i = 1; i < args.size(); ++i) out.write(args[i].toUtf8() + "\n");
        return 0;
    }
    if (args.size() < 4) return 2;
    const QString mode = args[1];
    if (mode == "restore") {
        // After the step named (the third table by default; "-" for none) it prints "midway" and
        // waits to be killed.
        const QString wait = args.size() > 4 ? args[4] : Restored_Tables().at(2);
        if (args.size() > 5) limitFileSize(args[5]);
        Restore_Steps steps;
        steps.after = [&](const QString& step) {
            if (step != wait) return;
            std::printf("midway\n");
            std::fflush(stdout);
            QThread::sleep(60);
        };
        QString why;
        Backup_Verdict verdict;
        const Restore_Result r = Restore_Database(args[3], args[2], &verdict, &why, steps);
        const bool ok = r == Restore_Result::Restored;
        std::printf("%s\n", ok ? "restored" : qPrintable("failed: " + why + verdict.detail));
        return ok ? 0 : 1;
    }
    if (mode == "levelcheck") {
        Platform::setTestMode(true);
        if (!gConn.open(args[2])) return 1;
        // A small page cache: the check writes its changed pages into the file long before it
        // commits, as a large change does.
        gConn.exec("PRAGMA cache_size=8");
        const QDateTime start(QDate(2026, 3, 10), QTime(9, 0));
        for (int round = 1; round <= args[3].toInt(); ++round) {
            Platform::setNow(start.addDays(round));
            try {
                Run_Level_Check(QString());
            } catch (const DbError& e) {
                std::printf("failed: %s\n", e.what());
                return 1;
            }
            std::printf("round %d\n", round);
            std::fflush(stdout);
            // A breath between rounds, in which a reader gets its turn.
            QThread::msleep(20);
        }
        return 0;
    }
    if (mode == "backup" && args.size() >= 5) {
        limitFileSize(args[4]);
        QString why;
        const bool ok = Backup_Database(args[2], args[3], &why);
        std::printf("%s\n", ok ? "copied" : qPrintable("failed: " + why));
        return 0;
    }
    return 2;
}
