// The registration list of 9,999 lubricators beside the bare query of the same rows.
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "monitoring/fmComm.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "registration/fmRegistration.h"
#include "shared/Db.h"
#include "shared/MemTable.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "support/Generate.h"
#include "support/Timing.h"

// Times the loading of the registration list against a bare query that walks the same rows in the
// same order. The bare side prepares, steps and finalizes its statement in each run over one open
// handle, which is closed before the main window is loaded. The screen is opened once, outside the
// timing, so only the reload of its list is measured. The ratio printed is program time over bare
// time.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = Prepare_Program_Folder(dir.path());
    if (db.isEmpty()) return 1;

    const int runs = 9;
    const char* sql =
        "select install_date, serial_no, rfid_code, install_region, application, equipment_no, grease_no, "
        "active_setting, current_interval, current_replenishing, operator, equ_type, B_outside_diameter, "
        "B_replenishing0, B_interval0, B_replenishing1, B_interval1, M_replenishing0, M_interval0, "
        "M_replenishing1, M_interval1 from kv_ref order by serial_no asc";
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    long rows = 0;
    const double bare = bestOf(runs, [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        // The count restarts in each run; otherwise nine runs would add up to nine times the rows.
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Stepping alone would not fetch the values, so each column is read as text. The bound
            // 21 must match the number of columns selected above.
            for (int c = 0; c < 21; ++c) sqlite3_column_text(st, c);
            ++rows;
        }
        sqlite3_finalize(st);
    });
    sqlite3_close(h);

    MDIForm1 w;
    w.MDIForm_Load();
    w.mStop_Click();
    auto* reg = Screens::bringToFrontAs<fmRegistration>(ScreenCode::Registration);
    const double list = bestOf(runs, [&] { reg->Load_Registration_List(); });
    const int shown = reg->lvRegModel->rowCount();
    Screens::unloadAll();
    gConn.close();
    fmComm::unload();

    std::printf("registration list of %ld lubricators, ordered by serial no. (best of %d):\n", rows, runs);
    std::printf("  bare sqlite3 query of the same rows : %8.2f ms\n", bare);
    std::printf("  Load_Registration_List (%d rows)  : %8.2f ms  (%.2f x)\n", shown, list, list / bare);
    return 0;
}
