// The pre-warning board over 9,999 lubricators: opening it and changing a page, each beside the bare
// query of the page it shows (the count of the result and the page's twenty rows); and the print
// table of the whole result with each row's warned date from the history, beside the bare query
// of the same rows.
#include <sqlite3.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>

#include "monitoring/Board.h"
#include "monitoring/fmComm.h"
#include "monitoring/fmPre_Warning.h"
#include "shared/Db.h"
#include "shared/MemTable.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "support/Generate.h"
#include "support/Timing.h"

namespace {

// Raw SQL is timed first, through a read-only handle of its own that is closed before the board is
// opened; the board then answers the same requests through the program's code, and the report
// divides one time by the other. The startup form has to load before either part, because its
// level check creates the warnings that both sides list. Count, pages and printout share this join
// and filter, so they cover the same rows.
const char* kFrom =
    " from connect_status conn inner join kv_ref kv on kv.serial_no = conn.serial_no"
    " where (conn.warning_type1 <> 0 or conn.warning_type2 <> 0 or conn.warning_type3 <> 0)";
const char* kColumns =
    "select kv.serial_no, kv.install_region, kv.application, kv.equipment_no, kv.equ_type, kv.etr, kv.balance, "
    "conn.warning_type1, conn.warning_type2, conn.warning_type3, conn.receive_time";

// Steps through the result and fetches each column as text, so that the bare time includes
// producing the values and not just finding the rows. A statement that fails to prepare stays
// null, which ends the loop at once with 0 rows.
long run(sqlite3* h, const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
    long rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_text(st, c);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = Prepare_Program_Folder(dir.path());
    if (db.isEmpty()) return 1;

    MDIForm1 w;
    w.MDIForm_Load();  // its level check raises the warnings the board lists
    w.mStop_Click();
    const int runs = 9;
    const int page = 250;

    sqlite3* h = nullptr;
    sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray count = QByteArray("select count(*)") + kFrom;
    const QByteArray first = QByteArray(kColumns) + kFrom + " order by kv.serial_no desc limit 20 offset 0";
    // Page 250 starts at offset (250 - 1) * 20 = 4980; SQLite still walks over the rows it skips.
    const QByteArray later = QByteArray(kColumns) + kFrom +
                             QByteArray(" order by kv.serial_no desc limit 20 offset ") +
                             QByteArray::number((page - 1) * 20);
    long listed = 0;
    const double bareOpen = bestOf(runs, [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, count.constData(), -1, &st, nullptr);
        sqlite3_step(st);
        listed = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        run(h, first);
    });
    const double barePage = bestOf(runs, [&] { run(h, later); });
    // The subquery takes the newest history row that has neither a maintenance date nor a
    // maintain_properly entry; auto_serial decides between equal warning dates.
    const QByteArray printed = QByteArray(kColumns) +
                               ", (select coalesce(h.warning_date, '') from kv_history h where h.serial_no = "
                               "kv.serial_no and (h.maintenance_date is null or h.maintenance_date = '') and "
                               "(h.maintain_properly is null or h.maintain_properly = '') order by h.warning_date desc, "
                               "h.auto_serial desc limit 1)" +
                               kFrom + " order by kv.serial_no desc";
    const double barePrint = bestOf(runs, [&] { run(h, printed); });
    sqlite3_close(h);

    fmPre_Warning* board = nullptr;
    double open = 1e300;
    for (int i = 0; i < runs; ++i) {
        Screens::unload(ScreenCode::Pre_Warning);
        // Deferred deletions are delivered here by hand, so that destroying the previous screen
        // stays outside the timed opening.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        open = qMin(open, bestOf(1, [&] { board = Screens::bringToFrontAs<fmPre_Warning>(ScreenCode::Pre_Warning); }));
    }
    if (!board) return 1;
    // Page 250 from its block's first button.
    board->txPage->setText(QString::number(page));
    board->Go_To_Typed_Page();
    // With ten buttons to a block, counted from 0, page 250 is button (250 - 1) % 10 = 9.
    const int button = (page - 1) % 10;
    // Each run clicks away and back, as both clicks must change the page; halving gives the time
    // of one change.
    const double change = bestOf(runs, [&] {
        board->buPage_Click(button == 0 ? 1 : 0);
        board->buPage_Click(button);
    }) / 2;
    const QString shownFirst = board->fGrid1Model->cell(0, 0);
    // The build needs the query of the open board and leaves its rows in a global table, so both
    // are used before the screens are unloaded.
    const double print = bestOf(runs, [&] { Build_Board_Print_Table(board->Query); });
    const long printRows = gBoard_Print_Table.rowCount();
    Screens::unloadAll();
    gConn.close();
    fmComm::unload();

    std::printf("pre-warning board, %ld lubricators with a warning (best of %d):\n", listed, runs);
    std::printf("  bare sqlite3: count and page 1       : %8.2f ms\n", bareOpen);
    std::printf("  opening the board (page 1)           : %8.2f ms  (%.2f x)\n", open, open / bareOpen);
    std::printf("  bare sqlite3: page %d               : %8.2f ms\n", page, barePage);
    std::printf("  changing to a page (page %d, No. %s) : %8.2f ms  (%.2f x)\n", page, qPrintable(shownFirst), change,
                change / barePage);
    std::printf("  bare sqlite3: rows of the printout   : %8.2f ms\n", barePrint);
    std::printf("  print table, %ld rows               : %8.2f ms  (%.2f x)\n", printRows, print, print / barePrint);
    return 0;
}
