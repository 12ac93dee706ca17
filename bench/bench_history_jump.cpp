// Far jumps in the general record grid beside the bare query of the rows shown: the scroll bar
// dragged to the middle of the whole history (by row number, and by install region descending,
// whose rows tie in long runs), once the keys are gathered; then what gathering them costs while
// the program is idle, and a jump made before they are gathered.
//   bench_history_jump [database]   (default: the benchmarks' shared database)
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include <QRadioButton>
#include <QComboBox>

#include "monitoring/fmComm.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "records/History.h"
#include "records/fmGeneral_Record.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shared/KeyPager.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "support/Bare.h"
#include "support/Generate.h"
#include "support/Timing.h"

namespace {

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

struct Jump {
    qint64 top;
    QVariantList key;  // of the row before the first one shown
};

struct Order_Result {
    const char* name = "";
    double search = 0, gather = 0, firstJump = 0, jump = 0, jumpPainted = 0;
    int keys = 0;
    qint64 found = 0;
    QVector<Jump> jumps;
    QString check;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = Prepare_Program_Folder(dir.path(), argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    if (db.isEmpty()) return 1;
    constexpr int runs = 9;

    MDIForm1 w;
    Show_Program(w);
    auto* s = Screens::bringToFrontAs<fmGeneral_Record>(ScreenCode::General_Record);
    s->fGrid1->viewport()->repaint();
    QCoreApplication::processEvents();
    const int shown = s->fGrid1->viewport()->height() / s->fGrid1->verticalHeader()->defaultSectionSize() + 1;
    QScrollBar* bar = s->fGrid1->verticalScrollBar();
    const auto readShown = [&](qint64 top) {
        for (qint64 r = top; r < top + shown; ++r) s->fGrid1Model->cell(int(r), 1);
    };

    Order_Result results[2];
    results[0].name = "by row number";
    results[1].name = "by install region, descending";
    for (int o = 0; o < 2; ++o) {
        Order_Result& res = results[o];
        const auto search = [&] {
            if (o == 0) {
                Set_List_Index(s->cobSite_Search, History_Field::All);
            } else {
                Set_List_Index(s->cobSite_Search, History_Field::Install_Region);
                Select_Option(s->opDesc);
            }
        };
        QElapsedTimer t;
        t.start();
        search();
        res.search = ms(t);
        res.found = s->fGrid1Model->total();
        const qint64 mid = res.found / 2;
        // A jump made right after the search, before the keys are gathered.
        t.start();
        readShown(mid);
        res.firstJump = ms(t);
        // What the idle steps do after a search, all at once.
        search();
        t.start();
        s->fGrid1Model->rows().gatherAll();
        res.gather = ms(t);
        res.keys = s->fGrid1Model->rows().pager()->keysKept();
        // Jumps to the middle once the keys are there, each to rows not read before.
        double best = 1e300, bestPainted = 1e300;
        // Sub-millisecond work is timed more often, so that the machine's other work evens out.
        for (int i = 0; i < 5 * runs; ++i) {
            const qint64 top = mid + qint64(i) * 997;
            t.start();
            bar->setValue(int(top));
            readShown(top);
            best = qMin(best, ms(t));
            QVariantList key{s->fGrid1Model->cell(int(top - 1), 1).toLongLong()};
            if (o == 1) key.prepend(s->fGrid1Model->cell(int(top - 1), 4));
            res.jumps.append({top, key});
        }
        for (int i = 0; i < runs; ++i) {
            const qint64 other = mid - qint64(i + 1) * 1013;
            t.start();
            bar->setValue(int(other));
            s->fGrid1->viewport()->repaint();
            bestPainted = qMin(bestPainted, ms(t));
        }
        res.jump = best;
        res.jumpPainted = bestPainted;
        res.check = s->fGrid1Model->cell(int(mid), 0) + " / auto serial " + s->fGrid1Model->cell(int(mid), 1);
    }
    const qint64 total = results[0].found;
    // The same rows through the program's own connection, read as values (no view rows made).
    double qtRead[2] = {1e300, 1e300};
    for (int o = 0; o < 2; ++o) {
        Statement st(QString(kHistory_Grid_Columns) +
                     (o == 0 ? "where history.auto_serial > ? order by history.auto_serial asc limit ?"
                             : "where (history.install_region, history.auto_serial) < (?, ?) "
                               "order by history.install_region desc, history.auto_serial desc limit ?"));
        for (const Jump& j : results[o].jumps) {
            QElapsedTimer t;
            t.start();
            QSqlQuery& q = st.run(j.key + QVariantList{shown});
            while (Next(q)) Row_Values(q, 16);
            q.finish();
            qtRead[o] = qMin(qtRead[o], ms(t));
        }
    }
    Screens::unloadAll();
    gConn.close();
    fmComm::unload();

    sqlite3* h = nullptr;
    sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    const QString lim = " limit " + QString::number(shown);
    const QString seek[] = {
        QString(kHistory_Grid_Columns) + "where history.auto_serial > ? order by history.auto_serial asc" + lim,
        QString(kHistory_Grid_Columns) + "where (history.install_region, history.auto_serial) < (?, ?) "
                               "order by history.install_region desc, history.auto_serial desc" + lim};
    const QString offset[] = {
        QString(kHistory_Grid_Columns) + "order by history.auto_serial asc" + lim + " offset ?",
        QString(kHistory_Grid_Columns) + "order by history.install_region desc, history.auto_serial desc" + lim + " offset ?"};
    std::printf("general record grid, %lld history rows, %d rows shown (best of %d, jumps of %d):\n", total, shown, runs, 5 * runs);
    for (int o = 0; o < 2; ++o) {
        const Order_Result& res = results[o];
        double bareSeek = 1e300;
        for (const Jump& j : res.jumps) {
            QElapsedTimer t;
            t.start();
            Bare_Query_Values(h, seek[o], j.key);
            bareSeek = qMin(bareSeek, ms(t));
        }
        QElapsedTimer t;
        t.start();
        Bare_Query_Values(h, offset[o], {res.jumps.first().top});
        const double bareOffset = ms(t);
        std::printf(" %s (%lld rows):\n", res.name, res.found);
        std::printf("  jump to the middle (rows read)      bare SQL %8.3f ms   program %8.3f ms   %.2f x\n", bareSeek,
                    res.jump, res.jump / bareSeek);
        std::printf("  the same rows through QtSql         %8.3f ms\n", qtRead[o]);
        std::printf("  jump to the middle, painted         %8.3f ms\n", res.jumpPainted);
        std::printf("  the same rows by OFFSET (bare SQL)  %8.1f ms\n", bareOffset);
        std::printf("  search (count and first screen)     %8.1f ms\n", res.search);
        std::printf("  keys gathered while idle            %8.1f ms in all, %d keys kept\n", res.gather, res.keys);
        std::printf("  jump before any key is gathered     %8.1f ms\n", res.firstJump);
        std::printf("  row in the middle: no. %s\n", qPrintable(res.check));
    }
    sqlite3_close(h);
    return 0;
}
