// The general record screen over 1,000,000 history rows beside the bare queries of what it shows:
// opening the screen, a search, a change of order and scrolling to the end; then the program's
// peak memory.
#include <sqlite3.h>
#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <functional>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

#include "monitoring/fmComm.h"
#include "records/History.h"
#include "records/fmGeneral_Record.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "support/Bare.h"
#include "support/Generate.h"
#include "support/Timing.h"

namespace {

const char* kColumns = kHistory_Grid_Columns;

void paint(QTableView* grid) {
    grid->viewport()->repaint();
    QCoreApplication::processEvents();
}

int shownRows(QTableView* grid) {
    return grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize() + 1;
}

void line(const char* what, double bare, double program) {
    std::printf("  %-34s bare SQL %8.2f ms   program %8.2f ms   %.2f x\n", what, bare, program, program / bare);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = Prepare_Program_Folder(dir.path());
    if (db.isEmpty()) return 1;
    constexpr int runs = 9;

    MDIForm1 w;
    Show_Program(w);

    // Each run opens the screen anew (the unloading of the one before is not timed).
    fmGeneral_Record* s = nullptr;
    // Sub-millisecond work is timed more often, so that the machine's other work evens out.
    const auto timed = [&](const std::function<void()>& before, const std::function<void()>& work, int n = 0) {
        double best = 1e300;
        for (int i = 0; i < (n ? n : runs); ++i) {
            before();
            QElapsedTimer t;
            t.start();
            work();
            best = qMin(best, t.nsecsElapsed() / 1e6);
        }
        return best;
    };
    const double open = timed(
        [&] {
            Screens::unload(ScreenCode::General_Record);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        },
        [&] {
            s = Screens::bringToFrontAs<fmGeneral_Record>(ScreenCode::General_Record);
            paint(s->fGrid1);
        });
    const int shown = shownRows(s->fGrid1);
    const long total = long(s->fGrid1Model->total());

    // A search: install regions Hall 10 to Hall 12 (Enter in the To box).
    s->cobSite_Search->setCurrentIndex(3);
    s->cobSite_Search_Click();
    s->txFrom->setText("Hall 10");
    s->txTo->setText("Hall 12");
    const double search = bestOf(runs, [&] {
        s->Search_Records();
        paint(s->fGrid1);
    });
    const long found = long(s->fGrid1Model->total());
    bool descending = false;
    const double order = bestOf(runs, [&] {
        descending = !descending;
        Select_Option(descending ? s->opDesc : s->opAsc);
        paint(s->fGrid1);
    });
    if (!descending) Select_Option(s->opDesc);
    // Scrolling from the first screen to the last: the rows the grid reads from the database for
    // it, then the same with the screen painted.
    QScrollBar* bar = s->fGrid1->verticalScrollBar();
    const auto readShown = [&] {
        const int top = s->fGrid1->rowAt(0);
        for (int r = top; r < top + shown && r < found; ++r) s->fGrid1Model->cell(r, 1);
    };
    const double scroll = timed(
        [&] {
            Select_Option(s->opDesc);  // a fresh search: nothing read yet
            s->fGrid1->rowAt(0);
        },
                                [&] {
                                    bar->setValue(bar->maximum());
                                    readShown();
                                },
                                5 * runs);
    const double scrollPaint = timed(
        [&] {
            Select_Option(s->opDesc);
            paint(s->fGrid1);
        },
        [&] {
            bar->setValue(bar->maximum());
            paint(s->fGrid1);
        });
    const QString lastShown = s->fGrid1Model->cell(int(found - 1), 1);

    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMb = double(usage.ru_maxrss) / 1024.0;
    Screens::unloadAll();
    gConn.close();
    fmComm::unload();

    // The bare queries of the same rows.
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    const QString lim = QStringLiteral(" limit %1").arg(shown);
    const QString count = "select count(*) from kv_history history inner join kv_ref kv on history.serial_no = kv.serial_no ";
    const QString region = "where history.install_region >= ? and history.install_region <= ? ";
    const QStringList bounds{"Hall 10", "Hall 12"};
    // What the screen shows when it opens: the grid's rows and their count, the serial list and
    // the two patrol counters.
    const double bareOpen = bestOf(runs, [&] {
        Bare_Query(h, count);
        Bare_Query(h, kColumns + QString("order by history.auto_serial asc, history.serial_no asc") + lim);
        Bare_Query(h, "select serial_no from kv_ref order by serial_no");
        Bare_Query(h, "select count(*) from kv_ref kv where exists (select 1 from kv_history_pda p where p.serial_no=kv.serial_no)");
        Bare_Query(h, "select count(*) from kv_ref kv where kv.current_interval<>0 and kv.current_replenishing<>0 and not exists "
               "(select 1 from kv_history_pda p where p.serial_no=kv.serial_no) and not exists (select 1 from "
               "kv_history h where h.serial_no=kv.serial_no and h.auto_serial>0 and not (h.index_of_cause in (1, 12) "
               "and coalesce(h.maintenance,'')=''))");
    });
    const double bareSearch = bestOf(runs, [&] {
        Bare_Query(h, count + region, bounds);
        Bare_Query(h, kColumns + region + "order by history.install_region asc, history.auto_serial asc" + lim, bounds);
    });
    const double bareOrder = bestOf(runs, [&] {
        Bare_Query(h, count + region, bounds);
        Bare_Query(h, kColumns + region + "order by history.install_region desc, history.auto_serial desc" + lim, bounds);
    });
    // The last rows of the descending order, read from the other end, right after the search that
    // showed the first ones (as in the program).
    const double bareScroll = timed(
        [&] {
            Bare_Query(h, count + region, bounds);
            Bare_Query(h, kColumns + region + "order by history.install_region desc, history.auto_serial desc" + lim, bounds);
        },
        [&] {
            Bare_Query(h, kColumns + region + "order by history.install_region asc, history.auto_serial asc" + lim, bounds);
        },
        5 * runs);
    sqlite3_close(h);

    std::printf("general record screen, %ld history rows, %d rows shown (best of %d):\n", total, shown, runs);
    line("opening the screen", bareOpen, open);
    line(qPrintable(QString("search (%1 rows)").arg(found)), bareSearch, search);
    line("change of order", bareOrder, order);
    line("scrolling to the end (rows read)", bareScroll, scroll);
    std::printf("  scrolling to the end with the screen painted: %.2f ms\n", scrollPaint);
    std::printf("  last row shown: auto serial %s\n", qPrintable(lastShown));
    std::printf("  peak memory of the program: %.0f MB (limit 300 MB)\n", peakMb);
    return 0;
}
