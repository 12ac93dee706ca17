// The registration list printout of 9,999 lubricators: laid out and written to PDF by the report
// engine, beside a bare loop that draws the same texts and rulings at the same places with
// QPdfWriter and QPainter; then the preview of it: time to its first painted page, the whole
// layout between events, and the program's peak memory while it is open.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>

#include "monitoring/fmComm.h"
#include "platform/Report.h"
#include "registration/RegistrationPrint.h"
#include "registration/fmRegistration.h"
#include "shared/Db.h"
#include "shared/MemTable.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "support/Generate.h"
#include "support/Timing.h"

namespace {

struct Drawn {
    int kind;  // 0 text, 1 line
    QRectF rect;
    QString text;
    int flags;
    const Platform::ReportControl* control;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = Prepare_Program_Folder(dir.path());
    if (db.isEmpty()) return 1;

    MDIForm1 w;
    w.MDIForm_Load();
    w.mStop_Click();
    auto* reg = Screens::bringToFrontAs<fmRegistration>(ScreenCode::Registration);
    reg->Load_Registration_List();
    const int listed = gRS_Registration_List.rowCount();

    const int runs = 3;
    const QString pdf = dir.filePath("list.pdf");

    // The program: the print's report (average row, layout, captions, rows) laid out and written.
    int pages = 0;
    const double program = bestOf(runs, [&] {
        auto report = Make_Registration_List_Report();
        report->writePdf(pdf);
        pages = report->pageCount();
    });
    const qint64 programBytes = QFileInfo(pdf).size();

    // The bare loop: the same texts at the same places (taken from a laid-out report beforehand),
    // drawn straight with QPdfWriter and QPainter.
    auto reference = Make_Registration_List_Report();
    reference->layoutAll();
    pages = reference->pageCount();
    QVector<QVector<Drawn>> drawn(reference->pageCount());
    for (int p = 0; p < reference->pageCount(); ++p)
        for (const auto& it : reference->items(p)) {
            const bool line = it.control->type == Platform::ReportControl::Line;
            if (!line && it.text.isEmpty()) continue;
            drawn[p].append({line ? 1 : 0, it.rect, it.text, int(it.control->align) | Qt::AlignTop | Qt::TextWordWrap,
                             it.control});
        }
    const QString barePdf = dir.filePath("bare.pdf");
    const double bare = bestOf(runs, [&] {
        QPdfWriter writer(barePdf);
        writer.setResolution(1440);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QPainter p(&writer);
        QFont normal("Arial"), bold("Arial");
        normal.setPointSizeF(8.25);
        bold.setPointSizeF(9.75);
        bold.setBold(true);
        for (int page = 0; page < drawn.size(); ++page) {
            if (page > 0) writer.newPage();
            const QFont* current = nullptr;
            for (const Drawn& d : drawn[page]) {
                if (d.kind == 1) {
                    p.setPen(QPen(Qt::black, d.control->lineWidth));
                    p.drawLine(d.rect.topLeft(), d.rect.bottomRight());
                    continue;
                }
                const QFont* f = d.control->font.bold ? &bold : &normal;
                if (f != current) p.setFont(*(current = f));
                p.setPen(Qt::black);
                p.drawText(d.rect, d.flags, d.text);
            }
        }
    });
    const qint64 bareBytes = QFileInfo(barePdf).size();

    // The preview, as the Print button opens it: time to the first painted page, then to the
    // whole layout with events running, then a jump to the last page.
    const double before = statusMb("VmRSS:");
    QElapsedTimer t;
    t.start();
    reg->buPrint_Click();
    auto shown = Platform::Report::lastShown();
    QWidget* preview = Platform::Report::previews().value(0);
    auto* view = preview ? preview->findChild<QWidget*>("PageView") : nullptr;
    if (!view) return 1;
    while (view->property("pagesPainted").toInt() == 0) QApplication::processEvents();
    const double firstPage = t.nsecsElapsed() / 1e6;
    const int pagesAtFirst = shown->pageCount();
    while (!shown->laidOut()) QApplication::processEvents();
    const double allPages = t.nsecsElapsed() / 1e6;
    // Longest time the window waited for its events while laying out: one slice.
    QElapsedTimer slice;
    double longest = 0;
    {
        auto again = Make_Registration_List_Report();
        again->layoutSome(400);
        while (true) {
            slice.start();
            const bool done = again->layoutSome(400);
            longest = std::max(longest, slice.nsecsElapsed() / 1e6);
            if (done) break;
        }
    }
    if (auto* last = preview->findChild<QAction*>("actLast")) last->trigger();
    QElapsedTimer paint;
    paint.start();
    const int paintedBefore = view->property("pagesPainted").toInt();
    preview->repaint();
    view->repaint();
    QApplication::processEvents();
    const double lastPagePaint = paint.nsecsElapsed() / 1e6;
    const int paintedAfter = view->property("pagesPainted").toInt();
    const double peak = statusMb("VmHWM:");
    const double open = statusMb("VmRSS:");

    Platform::Report::closePreviews();
    Screens::unloadAll();
    gConn.close();
    fmComm::unload();

    std::printf("registration list printout of %d lubricators, %d pages (best of %d):\n", listed, pages, runs);
    std::printf("  bare QPdfWriter + QPainter loop, same texts and rulings : %8.1f ms  (%lld bytes)\n", bare,
                bareBytes);
    std::printf("  report engine: layout + PDF                          : %8.1f ms  (%lld bytes)  %.2f x  (limit 2 x)\n",
                program, programBytes, program / bare);
    std::printf("preview from the Print button:\n");
    std::printf("  first page painted after  : %8.1f ms  (limit 1000 ms; %d pages laid out by then)\n", firstPage,
                pagesAtFirst);
    std::printf("  all %d pages laid out after: %8.1f ms, events running between slices (longest slice %.1f ms)\n",
                shown->pageCount(), allPages, longest);
    std::printf("  last page painted in      : %8.1f ms  (%d page paints)\n", lastPagePaint, paintedAfter - paintedBefore);
    std::printf("  memory: %.0f MB before the preview, %.0f MB with it open, peak of the run %.0f MB (limit 300 MB)\n",
                before, open, peak);
    return 0;
}
