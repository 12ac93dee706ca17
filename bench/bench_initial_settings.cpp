// The initial settings on a large database beside the bare open and count of the same file.
#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "monitoring/fmComm.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "shared/Db.h"
#include "shell/MDIForm1.h"
#include "support/Generate.h"
#include "support/Timing.h"

// Times the main window's initial settings against a bare SQLite session that opens the same
// database, counts three tables and closes it. Both sides run seven times in one process and the
// best time of each is printed. The bare runs come first, on handles of their own that are closed
// again each time.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = Prepare_Program_Folder(dir.path());
    if (db.isEmpty()) return 1;

    const int runs = 7;
    const double bare = bestOf(runs, [&] {
        sqlite3* h = nullptr;
        sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        for (const char* sql : {"select count(*) from user_ref", "select count(*) from kv_ref",
                                "select count(*) from kv_history"}) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
            sqlite3_step(st);
            sqlite3_finalize(st);
        }
        sqlite3_close(h);
    });

    MDIForm1 w;
    const double program = bestOf(runs, [&] {
        // Each run starts with the shared connection closed, just as each bare run starts without
        // a handle. This close falls inside the timed part.
        gConn.close();
        w.Form_Load_Initial_Setting();
    });
    gConn.close();
    fmComm::unload();

    std::printf("initial settings, 9,999 lubricators and 1,000,000 history rows (best of %d):\n", runs);
    std::printf("  bare sqlite3 open and counts : %8.2f ms\n", bare);
    std::printf("  Form_Load_Initial_Setting    : %8.2f ms\n", program);
    return 0;
}
