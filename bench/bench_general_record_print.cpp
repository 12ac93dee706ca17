// The general record printout of the whole history (1,000,000 rows) as a user makes it: Enter in
// the column choice to the first page of the preview, the pages found between events, the last
// page, the program's peak memory; then a PDF of 100,000 rows beside a bare QPdfWriter loop that
// reads the same rows and draws the same texts and rulings at the same places.
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "monitoring/fmComm.h"
#include "platform/Dialogs.h"
#include "platform/Report.h"
#include "records/History.h"
#include "records/RecordPrint.h"
#include "records/fmGeneral_Record.h"
#include "records/fmSelect_Fields.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "support/Generate.h"
#include "support/Timing.h"

namespace {

// The first argument picks the path: "pass" times the layout alone and leaves, "pdf" goes straight
// to the PDF comparison, and anything else runs the preview first and the PDF after it. The
// preview part drives the real screen through its event loop and reads times and memory on the
// way. The PDF part lays out one report untimed, for its page count and for the positions the bare
// loop draws at, then times the two writers in turn.
constexpr int kPdfRows = 100000;

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = Prepare_Program_Folder(dir.path());
    if (db.isEmpty()) return 1;

    MDIForm1 w;
    Show_Program(w);
    gSelected_Serial.clear();
    auto* g = Screens::bringToFrontAs<fmGeneral_Record>(ScreenCode::General_Record);
    const qint64 total = g->fGrid1Model->total();

    if (argc > 1 && QByteArray(argv[1]) == "pass") {  // the layout pass alone (profiling)
        std::array<bool, kPrint_Field_Count> every;
        every.fill(true);
        // Empty bounds and the All field select the whole history. The report is built before the
        // clock starts, so only the layout is measured.
        auto r = Make_General_Record_Report(Printed_Record_Rows(Build_Record_Query(History_Field::All, "", "", "asc"), every));
        QElapsedTimer t;
        t.start();
        r->layoutAll();
        std::printf("layout pass: %d pages in %.1f ms\n", r->pageCount(), t.nsecsElapsed() / 1e6);
        return 0;
    }
    const bool pdfOnly = argc > 1 && QByteArray(argv[1]) == "pdf";  // the program's PDF once (profiling)
    // The preview part sits in braces of its own because C++ does not allow a goto to jump into
    // the scope of variables past their initialisation.
    if (pdfOnly) goto pdfPart;
    {
    // As a user prints: no dialog script, the column choice answered by Enter (everything chosen).
    Platform::Script::end();
    // VmRSS is the memory resident at this moment, the baseline for the figure taken with the
    // preview open.
    const double before = statusMb("VmRSS:");
    QElapsedTimer sinceEnter;
    // The column choice is modal and holds up buPrint_Click until it is answered, so the answer is
    // queued beforehand and runs inside the dialog's event loop. The clock starts just before the
    // Enter button is clicked, which leaves the selecting of columns out of the time.
    QTimer::singleShot(0, [&] {
        auto* choice = qobject_cast<fmSelect_Fields*>(QApplication::activeModalWidget());
        if (!choice) return;
        choice->opSelect[0]->click();
        sinceEnter.start();
        choice->buEnter->click();
    });
    g->buPrint_Click();
    QWidget* preview = Platform::Report::previews().value(0);
    auto* view = preview ? preview->findChild<QWidget*>("PageView") : nullptr;
    // The clock is still invalid if the column choice was not the active modal window when the
    // timer fired; the run then ends with exit code 1.
    if (!view || !sinceEnter.isValid()) return 1;
    while (view->property("pagesPainted").toInt() == 0) QApplication::processEvents();
    const double firstPage = sinceEnter.nsecsElapsed() / 1e6;
    auto* label = preview->findChild<QLabel*>("laPreview_Page");
    // The text is copied now because the label is read again once the last page is shown.
    const QString atFirst = label->text();
    // The pages found between events, the window answering meanwhile.
    QElapsedTimer pass;
    pass.start();
    double longestWait = 0;
    auto report = Platform::Report::lastShown();
    // The layout advances while events are processed. The longest single turn is the longest the
    // window could go without answering: turns of 5, 12 and 8 ms give 12.
    while (!report->laidOut()) {
        QElapsedTimer turn;
        turn.start();
        QApplication::processEvents();
        longestWait = std::max(longestWait, turn.nsecsElapsed() / 1e6);
    }
    const double allPages = sinceEnter.nsecsElapsed() / 1e6;
    QElapsedTimer last;
    last.start();
    preview->findChild<QAction*>("actLast")->trigger();
    // Repainting at once, instead of waiting for a paint event, puts the drawing of the page
    // inside the measured time.
    view->repaint();
    const double lastPage = last.nsecsElapsed() / 1e6;
    const QString atLast = label->text();
    const int lastPainted = view->property("lastPagePainted").toInt();
    const double open = statusMb("VmRSS:");
    // VmHWM is the highest resident size since the process started, so it is read before the PDF
    // part can raise it.
    const double peak = statusMb("VmHWM:");
    Platform::Report::closePreviews();
    Platform::Script::begin();
    std::printf("general record printout of the whole history, %lld rows:\n", total);
    std::printf("  first page painted after Enter in the column choice: %8.1f ms  (limit 1000 ms; page %s)\n",
                firstPage, qPrintable(atFirst));
    std::printf("  every page found after                            : %8.1f ms, events running (longest wait %.1f ms)\n",
                allPages, longestWait);
    std::printf("  Last page shown in                                : %8.1f ms  (page %s, painted page %d)\n", lastPage,
                qPrintable(atLast), lastPainted + 1);
    std::printf("  memory: %.0f MB before the print, %.0f MB with the preview open, peak %.0f MB (limit 300 MB)\n",
                before, open, peak);
    }
pdfPart:

    // A PDF of the first 100,000 rows, every column chosen.
    Record_Query q = Build_Record_Query(History_Field::All, "", "", "asc");
    // Replaces the condition of the whole-history query; the bare SQL below carries the same bound
    // as a literal, so the two must change together.
    q.where = " where history.auto_serial <= ?";
    q.binds = {kPdfRows};
    std::array<bool, kPrint_Field_Count> all;
    all.fill(true);
    const int runs = pdfOnly ? 1 : 3;
    const QString pdf = dir.filePath("program.pdf");
    int programPages = 0;
    // Builds a new report in each run, so that reading the rows and laying them out count towards
    // the time, as reading does in the bare loop.
    const auto programRun = [&] {
        auto r = Make_General_Record_Report(Printed_Record_Rows(q, all));
        r->writePdf(pdf);
    };
    // This report stays alive to the end of main, since the bare loop reads its layout while
    // drawing.
    auto layoutOnly = Make_General_Record_Report(Printed_Record_Rows(q, all));
    layoutOnly->layoutAll();
    programPages = layoutOnly->pageCount();

    // The bare loop: the same rows read with sqlite3, the same page header, rows and footer drawn at
    // the layout's places with QPdfWriter and QPainter (nine rows a page).
    const Platform::ReportLayout& layout = layoutOnly->layout();
    const Platform::ReportBand* header = layout.band(Platform::ReportBand::PageHeader);
    const Platform::ReportBand* detail = layout.band(Platform::ReportBand::Detail);
    const Platform::ReportBand* footer = layout.band(Platform::ReportBand::PageFooter);
    // The order must match the columns of the SELECT below, because a name's index here picks the
    // value out of the row: "cause" is index 6, and so is history.cause_of_issues.
    const char* fields[] = {"no_", "serial_no", "install_region", "rfid_code", "application", "equipment_no",
                            "cause", "maintenance_date", "maintain_properly", "maintenance", "active_setting", "balance"};
    const char* sql =
        "select history.auto_serial, history.serial_no, history.install_region, kv.rfid_code, history.application, "
        "history.equipment_no, history.cause_of_issues, history.maintenance_date, history.maintain_properly, "
        "history.maintenance, history.active_setting, history.grease_capacity_after from kv_history history inner "
        "join kv_ref kv on history.serial_no = kv.serial_no where history.auto_serial <= 100000 order by "
        "history.auto_serial";
    const QString barePdf = dir.filePath("bare.pdf");
    const auto bareRun = [&] {
        sqlite3* h = nullptr;
        sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        QPdfWriter writer(barePdf);
        // At 1440 dots per inch the layout's measures serve as device units without scaling. The
        // short side of A4, 210 mm, is then 210 / 25.4 * 1440, about 11906 units, the page height
        // used below.
        writer.setResolution(1440);
        // With zero page margins the origin is the corner of the paper; the layout's own margins
        // are added by hand when drawing.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QPainter p(&writer);
        const double left = layout.marginLeft;
        // The footer starts at this height, and no detail row may reach below it.
        const double bottom = 11906 - layout.marginBottom - footer->height;
        auto font = [](const Platform::ReportFont& f) {
            QFont q(f.name);
            q.setPointSizeF(f.size);
            q.setBold(f.bold);
            return q;
        };
        // Draws one band with its upper edge at top. A null row, as for header and footer, draws
        // the captions; with a row, each control shows the value of its field.
        auto band = [&](const Platform::ReportBand& b, double top, const QStringList* row) {
            for (const Platform::ReportControl& c : b.controls) {
                const QRectF r(left + c.left, top + c.top, c.width, c.height);
                if (c.type == Platform::ReportControl::Line) {
                    p.setPen(QPen(Qt::black, c.lineWidth));
                    p.drawLine(r.topLeft(), r.bottomRight());
                    continue;
                }
                // A field that is not in the list gives the index one past the end, for which
                // value() returns an empty string, and the control is skipped.
                const QString text = row ? row->value(int(std::find_if(std::begin(fields), std::end(fields),
                                                                  [&](const char* f) { return c.field == f; }) -
                                                      std::begin(fields)))
                                         : c.caption;
                if (text.isEmpty()) continue;
                p.setFont(font(c.font));
                p.setPen(Qt::black);
                p.drawText(r, int(c.align) | Qt::AlignTop | Qt::TextWordWrap, text);
            }
        };
        int page = 0;
        // Starting at the bottom makes the first row open a page, so an empty result draws neither
        // header nor footer.
        double top = bottom;
        QStringList row;
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (top + detail->height > bottom) {
                // The writer already begins with a blank page, so newPage is called from the
                // second page on.
                if (page++ > 0) writer.newPage();
                band(*header, layout.marginTop, nullptr);
                band(*footer, bottom, nullptr);
                top = layout.marginTop + header->height;
            }
            row.clear();
            // SQLite's text pointers last only until the next step, so the values are copied; a
            // NULL column becomes an empty string.
            for (int i = 0; i < 12; ++i) row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            band(*detail, top, &row);
            top += detail->height;
        }
        // Ending the painter finishes the PDF, which keeps that work inside the timed run.
        p.end();
        sqlite3_finalize(st);
        sqlite3_close(h);
    };
    // One after the other, so that the machine's other work falls on both alike; wall time and
    // this process's processor time.
    double program = 1e300, bare = 1e300, programCpu = 1e300, bareCpu = 1e300;
    for (int i = 0; i < runs; ++i)
        for (int which = 0; which < 2; ++which) {
            // A second argument of "program" keeps the printout's runs and any other word keeps
            // the bare ones; the side left out stays at its starting 1e300.
            if (argc > 2 && (QByteArray(argv[2]) == "program") != (which == 0)) continue;  // one side only
            timespec c0{}, c1{};
            // This clock adds up the processor time of all threads of the process, so waiting for
            // the disk raises the wall time but not this figure.
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
            QElapsedTimer t;
            t.start();
            if (which == 0) programRun();
            else bareRun();
            const double ms = t.nsecsElapsed() / 1e6;
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
            // The nanosecond difference may be negative and the sum still holds: 2 s and
            // -500,000,000 ns give 2000 - 500 = 1500 ms.
            const double cpu = (c1.tv_sec - c0.tv_sec) * 1e3 + (c1.tv_nsec - c0.tv_nsec) / 1e6;
            (which == 0 ? program : bare) = std::min(which == 0 ? program : bare, ms);
            (which == 0 ? programCpu : bareCpu) = std::min(which == 0 ? programCpu : bareCpu, cpu);
        }
    const qint64 bareBytes = QFileInfo(barePdf).size();
    const qint64 programBytes = QFileInfo(pdf).size();

    // The smallest wall time and the smallest processor time are kept separately and may come from
    // different runs.
    std::printf("PDF of %d rows, %d pages (best of %d):\n", kPdfRows, programPages, runs);
    std::printf("  bare sqlite3 + QPdfWriter loop, same lines: %8.1f ms, processor %8.1f ms  (%lld bytes)\n", bare,
                bareCpu, bareBytes);
    std::printf("  the printout's PDF                        : %8.1f ms, processor %8.1f ms  (%lld bytes)  %.2f x, "
                "processor %.2f x  (limit 1.2 x)\n",
                program, programCpu, programBytes, program / bare, programCpu / bareCpu);
    return 0;
}
