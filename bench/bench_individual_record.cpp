// The individual record of a lubricator with 10,000 history rows (added to the large database
// for it) beside the bare queries of what the screen shows; then the general record printout of
// 100,000 history rows written to PDF.
#include <sqlite3.h>
#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeView>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "monitoring/fmComm.h"
#include "platform/Dialogs.h"
#include "platform/Report.h"
#include "records/fmGeneral_Record.h"
#include "records/fmIndividual_Record.h"
#include "records/fmSelect_Fields.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "support/Bare.h"
#include "support/Generate.h"
#include "support/Timing.h"

namespace {

// Fills a generated database with extra history for one lubricator, then times the same reads
// twice: as bare SQLite queries and through the application's own screens. The bare handle is
// closed before the main window loads, so the two sides never hold the file together. The
// individual record is opened repeatedly, searched and printed, then everything is unloaded before
// the general record is searched, printed and written to PDF. Bare figures and program figures
// meet only in the printed ratios. The global selected serial decides what is shown, so it is set
// before each opening and cleared before the second part.
const char* kSerial = "SN005000";
constexpr int kRows = 10000;

// The lubricator's 10,000 history rows: inspections of every kind, a tenth with a long
// description, a few open pre-warnings.
bool addHistory(const QString& db) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return false;
    // One transaction holds all the inserts; without it SQLite would commit each row by itself,
    // which is far slower.
    sqlite3_exec(h, "begin immediate", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "insert into kv_history(serial_no, install_region, application, equipment_no, grease_no, "
                       "index_of_cause, cause_of_issues, index_of_maintain, maintain_properly, description, "
                       "active_setting, grease_capacity_balance, grease_capacity_after, maintenance_date, "
                       "warning_date, maintenance) values(?,'Hall 1','Conveyor 1','EQ-1','EP2',?,?,?,?,?,6,100,140,?,?,?)",
                       -1, &st, nullptr);
    const QByteArray longText(180, 'd');
    bool ok = true;
    for (int i = 0; i < kRows && ok; ++i) {
        // Rows 0, 500, 1000 and so on up to 9500 are open, 20 in all. They get cause 1, maintain
        // index 0 and a null maintenance date; the others cycle through causes 11 to 16 and
        // maintain indexes 11 to 18.
        const bool open = i % 500 == 0;
        // Three rows share each day: rows 0 to 2 fall on 2010/01/01, row 3 starts 2010/01/02, and
        // row 9999 lands 3333 days later, on 2019/02/16. Year-first text with padded parts sorts
        // in date order.
        const QByteArray date =
            QDate(2010, 1, 1).addDays(i / 3).toString("yyyy/MM/dd").toLatin1() + " 10:00:00";
        sqlite3_bind_text(st, 1, kSerial, -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 2, open ? 1 : 11 + i % 6);
        sqlite3_bind_text(st, 3, "Nil", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 4, open ? 0 : 11 + i % 8);
        sqlite3_bind_text(st, 5, "Routine inspect", -1, SQLITE_STATIC);
        // SQLITE_TRANSIENT makes SQLite take its own copy. The date buffer needs this because it
        // dies at the end of each pass, while a binding outlives the reset.
        sqlite3_bind_text(st, 6, i % 10 == 0 ? longText.constData() : "checked on patrol", -1, SQLITE_TRANSIENT);
        if (open)
            sqlite3_bind_null(st, 7);
        else
            sqlite3_bind_text(st, 7, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 8, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 9, "Ann", -1, SQLITE_STATIC);
        ok = sqlite3_step(st) == SQLITE_DONE;
        // A reset keeps the bound values, so each pass binds all nine parameters again, the null
        // date included.
        sqlite3_reset(st);
    }
    // The statement must be finalized before the close, since sqlite3_close refuses while one is
    // outstanding. After a failed insert the commit is skipped and closing the handle rolls the
    // rows back.
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(h, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}

// Rows of the same day tie on maintenance_date, so auto_serial settles their order. Null dates
// sort last here, because SQLite treats null as the smallest value and the order is descending.
const char* kHistory =
    "select maintenance_date, index_of_cause, cause_of_issues, index_of_maintain, maintain_properly, description, "
    "warning_date, maintenance from kv_history where serial_no=? order by maintenance_date desc, auto_serial desc";

void line(const char* what, double bare, double program) {
    std::printf("  %-44s bare SQL %8.2f ms   program %8.2f ms   %.2f x\n", what, bare, program, program / bare);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt reads the platform choice when QApplication is constructed, so this has to come first. It
    // lets the windows paint without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = Prepare_Program_Folder(dir.path());
    if (db.isEmpty() || !addHistory(db)) return 1;
    const int runs = 9;

    // ---- the bare queries ----
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    long rows = 0;
    const double bareRows = bestOf(runs, [&] { rows = Bare_Query(h, kHistory, {kSerial}); });
    // Everything the screen reads when it opens: the serial list, the lubricator, its rows.
    const double bareOpen = bestOf(runs, [&] {
        Bare_Query(h, "select serial_no from kv_ref order by serial_no");
        Bare_Query(h, "select * from kv_ref where serial_no=?", {kSerial});
        Bare_Query(h, kHistory, {kSerial});
    });
    sqlite3_close(h);

    // ---- the program ----
    MDIForm1 w;
    w.MDIForm_Load();
    w.mStop_Click();
    w.resize(1280, 1000);
    w.show();
    fmIndividual_Record* s = nullptr;
    double open = 1e300;
    for (int i = 0; i < runs; ++i) {
        Screens::unload(ScreenCode::Individual_Record);
        // No event loop is running here, so objects waiting on deleteLater would linger.
        // Delivering their deletion now keeps it out of the timed opening.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gSelected_Serial = kSerial;
        QElapsedTimer t;
        t.start();
        s = Screens::bringToFrontAs<fmIndividual_Record>(ScreenCode::Individual_Record);
        // repaint() paints at once, whereas update() would only queue the work and leave the
        // painting of the rows outside the measurement.
        s->fGrid1->viewport()->repaint();
        // The huge starting value of open makes the first run the minimum; later runs can only
        // lower it. Nanoseconds over 1e6 give milliseconds.
        open = qMin(open, t.nsecsElapsed() / 1e6);
    }
    const int shown = s->fGrid1Model->recordCount();
    const double choose = bestOf(runs, [&] {
        s->cobSerial_No->setEditText(kSerial);
        // 13 is the key code of Enter, sent after the text is set, so the handler finds the serial
        // no. already in the box.
        s->cobSerial_No_KeyPress(13);
        s->fGrid1->viewport()->repaint();
    });
    // Its printout: every row read into the report table, the report laid out for its preview.
    const double printIndividual = bestOf(3, [&] { s->buPrint_Click(); });
    // The page count is taken before the previews are closed, and falls back to 0 when no report
    // was shown.
    const int printPages = Platform::Report::lastShown() ? Platform::Report::lastShown()->pageCount() : 0;
    Platform::Report::closePreviews();
    Screens::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    std::printf("individual record of %s, %ld history rows (%d shown), 9,999 lubricators (best of %d):\n", kSerial,
                rows, shown, runs);
    line("showing the lubricator (Enter in its list)", bareRows, choose);
    line("opening the screen on it", bareOpen, open);
    line("opening the screen, against its rows alone", bareRows, open);
    std::printf("  (the grid reads the rows it shows, a page of %d at a time)\n", Individual_History_Model::kPageRows);
    std::printf("  its printout, %d pages laid out                %10.0f ms\n", printPages, printIndividual);

    // ---- the general record printout of 100,000 rows ----
    gSelected_Serial.clear();
    auto* g = Screens::bringToFrontAs<fmGeneral_Record>(ScreenCode::General_Record);
    // Serial nos. SN000001 to SN001000: a tenth of the generated history.
    Set_List_Index(g->cobSite_Search, 2);
    g->txFrom->setText("SN000001");
    g->txTo->setText("SN001000");
    g->Search_Records();
    const long found = long(g->fGrid1Model->total());
    // The handler is set before Print is clicked because a modal dialog holds its caller until it
    // closes. It picks the first option and presses Enter; the cast relies on that dialog being
    // fmSelect_Fields.
    Platform::Script::onModal([](QDialog* d) {
        auto* f = static_cast<fmSelect_Fields*>(d);
        Select_Option(f->opSelect[0]);
        f->buEnter->click();
    });
    QElapsedTimer t;
    t.start();
    g->buPrint_Click();  // the view rebuilt, the columns emptied, the report laid out for its preview
    const double print = t.nsecsElapsed() / 1e6;
    auto report = Platform::Report::lastShown();
    if (!report) return 1;
    // Restarting the timer keeps the PDF time apart from the print time.
    t.restart();
    const QString pdf = dir.filePath("general.pdf");
    const bool written = report->writePdf(pdf);
    const double toPdf = t.nsecsElapsed() / 1e6;
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("general record printout of %ld rows, %d pages:\n", found, report->pageCount());
    std::printf("  Print (view, choice, report laid out)     %10.0f ms\n", print);
    std::printf("  written to PDF (%s, %lld MB)          %10.0f ms\n", written ? "ok" : "FAILED",
                QFileInfo(pdf).size() / (1024 * 1024), toPdf);
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024. It is the peak of the whole
    // process, so the individual record part counts too.
    std::printf("  peak memory                                %10.0f MB\n", double(usage.ru_maxrss) / 1024.0);
    Platform::Report::closePreviews();
    Screens::unloadAll();
    gConn.close();
    fmComm::unload();
    return 0;
}
