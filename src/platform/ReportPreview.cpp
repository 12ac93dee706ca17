// The preview window of a report: one page after the other on a grey ground, found by number
// whatever their count (the view paints only the pages in sight, and no widget is as tall as the
// document); the pages are found a slice at a time between events, so the first page shows at
// once and the window never freezes on a long report; print and save as PDF from its tool bar.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "platform/Progress.h"
#include "platform/Report.h"

namespace Platform {

namespace {

// Also left above the first page, below the last and at both sides of a page that is wider than
// the view.
constexpr int kGap = 16;             // pixels between pages
// A budget, not a hard limit: layoutSlice looks at the clock only between batches of rows, so the
// last batch may run past it.
constexpr int kSliceMs = 30;         // layout per event-loop turn
constexpr double kTwipsPerInch = 1440.0;

// Looks the words up in the translation context of Qt's own print preview dialog; without a loaded
// translation the English text given here comes back.
QString qtText(const char* text) { return QCoreApplication::translate("QPrintPreviewDialog", text); }

// Long work of the preview (the rest of the pages, a print, a PDF) with its progress: counts of
// rows or pages, and Cancel.
class WorkProgress {
public:
    WorkProgress(const QString& title, const QString& label) : m_progress(title, label, ProgressUnit::Rows, 0, true) {}
    // The function returned captures this object, so it must not be called after the WorkProgress
    // is gone. What setValue answers goes back to the report, where false stops the work. The unit
    // is set again on each call because one job may count rows first and pages later.
    ReportProgressFn fn() {
        return [this](const ReportProgress& p) {
            m_progress.setUnit(p.unit == ReportProgress::Pages ? ProgressUnit::Pages : ProgressUnit::Rows);
            m_progress.setTotal(p.total);
            return m_progress.setValue(p.done);
        };
    }
    bool cancelled() const { return m_progress.cancelled(); }

private:
    Progress m_progress;
};

// The pages in sight of a scroll area whose length is that of all pages: the scroll bar counts
// pixels of the whole document (in steps of several pixels where it would pass the bar's range).
class PageView : public QAbstractScrollArea {
public:
    PageView(std::shared_ptr<Report> report, QWidget* parent) : QAbstractScrollArea(parent), m_report(std::move(report)) {
        setObjectName("PageView");
        setFocusPolicy(Qt::StrongFocus);
        setFrameShape(QFrame::NoFrame);
        // paintEvent fills the whole exposed rectangle itself, so Qt need not clear it first. A
        // paint path that left part of it out would show stale pixels.
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        // A bar that came and went as pages are found would change the viewport's width, and with
        // it the zoom that fits the width.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
            // Widened before multiplying, since a step times a bar value can pass the range of
            // int. setTop blocks this signal, so only moves of the bar itself arrive here.
            m_top = qint64(v) * m_step;
            viewport()->update();
            if (m_moved) m_moved();
        });
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
    }

    double zoom() const { return m_zoom; }
    // m_top counts pixels at the old zoom, so the page is noted first and sought again at the new
    // one; the place within the page is not kept.
    void setZoom(double z) {
        const int page = currentPage();
        m_zoom = std::clamp(z, 0.1, 4.0);
        updateRange();
        goToPage(page);
    }
    // Pixels per twip at this zoom.
    double scale() const { return logicalDpiX() * m_zoom / kTwipsPerInch; }
    QSize pageSize() const {
        const QSizeF s = m_report->paperSize() * scale();
        return QSize(int(s.width()), int(s.height()));
    }
    // Distance from the top of one page to the top of the next. The gap keeps it above zero, so
    // pageAt can divide by it.
    qint64 pitch() const { return pageSize().height() + kGap; }
    qint64 pageTop(int page) const { return kGap + qint64(page) * pitch(); }
    // The border between two pages lies in the middle of their gap. With pages 1000 pixels high
    // the pitch is 1016: page 0 covers 16 to 1016, page 1 starts at 1032, and y = 1023 still gives
    // page 0 while 1024 gives page 1. The result stays within the known pages, and is 0 when there
    // are none.
    int pageAt(qint64 y) const { return int(std::clamp<qint64>((y - kGap / 2) / pitch(), 0, std::max(0, m_report->pageCount() - 1))); }
    // The page at the top edge of the view, not the one that fills most of it. goToPage leaves
    // half a gap above its page, and looking a whole gap below m_top lands inside that page.
    int currentPage() const { return pageAt(m_top + kGap); }
    int painted() const { return m_painted; }
    int lastPainted() const { return m_lastPainted; }

    // Callers may pass a page out of range, such as -1 from "previous" on the first page; it is
    // brought back to the nearest page known so far.
    void goToPage(int page) {
        page = std::clamp(page, 0, std::max(0, m_report->pageCount() - 1));
        setTop(pageTop(page) - kGap / 2);
    }

    // Must run whenever the page count, the zoom or the viewport size changes, since the bar's
    // range and step are derived from all three. Ten pages of 1000 pixels give 10 * 1016 + 16 =
    // 10176 pixels; in a view 800 high, 9376 of them can be scrolled.
    void updateRange() {
        const QSize ps = pageSize();
        const qint64 total = qint64(std::max(1, m_report->pageCount())) * pitch() + kGap;
        const qint64 room = std::max<qint64>(0, total - viewport()->height());
        // Copied before the bar is touched: setRange may move the bar's value, and the signal for
        // that would overwrite m_top.
        const qint64 top = m_top;
        // Stays 1 until a billion pixels must be scrolled. A room of 2,500,000,000 gives a step of
        // 3 and a bar range of 833,333,333, which fits an int.
        m_step = std::max<qint64>(1, room / 1000000000 + 1);
        QScrollBar* v = verticalScrollBar();
        v->setRange(0, int(room / m_step));
        v->setPageStep(int(std::max<qint64>(1, viewport()->height() / m_step)));
        v->setSingleStep(int(std::max<qint64>(1, 40 / m_step)));
        setTop(std::min(top, room));
        QScrollBar* h = horizontalScrollBar();
        h->setRange(0, std::max(0, ps.width() + 2 * kGap - viewport()->width()));
        h->setPageStep(viewport()->width());
    }

    void onMoved(std::function<void()> f) { m_moved = std::move(f); }
    void onLast(std::function<void()> f) { m_last = std::move(f); }

protected:
    void setTop(qint64 top) {
        // Limited only at the start. A last page shorter than the view can so be put at the top
        // although the bar ends earlier; the next updateRange brings m_top back within the room.
        m_top = std::max<qint64>(0, top);
        // Without the block the bar would send its rounded value back: at step 3 a top of 100
        // becomes bar value 33 and would return as 99. The update and the callback below do what
        // the blocked signal would have done.
        QSignalBlocker block(verticalScrollBar());
        verticalScrollBar()->setValue(int(m_top / m_step));
        viewport()->update();
        if (m_moved) m_moved();
    }

    void resizeEvent(QResizeEvent* e) override {
        QAbstractScrollArea::resizeEvent(e);
        updateRange();
    }

    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Home) goToPage(0);
        else if (e->key() == Qt::Key_End && m_last) m_last();
        else QAbstractScrollArea::keyPressEvent(e);
    }

    // Starts at the page at the top of the exposed area and stops at the first page below it, so
    // the cost depends on what is in sight and not on the length of the report.
    void paintEvent(QPaintEvent* e) override {
        QPainter p(viewport());
        p.fillRect(e->rect(), QColor(0x80, 0x80, 0x80));
        const QSize ps = pageSize();
        // Centres a page narrower than the view. A wider one starts one gap from the left edge and
        // is shifted by the horizontal bar.
        const int left = std::max(kGap, (viewport()->width() - ps.width()) / 2) - horizontalScrollBar()->value();
        if (m_report->pageCount() == 0) return;
        int first = -1;
        for (int i = pageAt(m_top + e->rect().top()); i < m_report->pageCount(); ++i) {
            const qint64 y = pageTop(i) - m_top;
            if (y > e->rect().bottom()) break;
            const QRect r(left, int(y), ps.width(), ps.height());
            // The exposed area may hold only the gap under this page or the ground beside it; the
            // page is then neither laid out nor counted.
            if (!r.intersects(e->rect())) continue;
            p.fillRect(r.translated(3, 3), QColor(0x50, 0x50, 0x50));
            p.fillRect(r, Qt::white);
            p.save();
            p.setClipRect(r);
            // paintPage takes the painter's origin as the paper's corner, hence the shift; the
            // clip set before it keeps anything reaching past the paper off the grey ground.
            p.translate(r.topLeft());
            m_report->paintPage(p, i, scale());
            p.restore();
            ++m_painted;
            if (first < 0) first = i;
            m_lastPainted = i;
        }
        // Properties let code that sees only a QWidget read what was painted. The count adds up
        // over all paint events, while the first page is that of this event, -1 when it painted
        // none.
        setProperty("pagesPainted", m_painted);
        setProperty("firstPagePainted", first);
        setProperty("lastPagePainted", m_lastPainted);
    }

private:
    std::shared_ptr<Report> m_report;
    double m_zoom = 1.0;
    // The exact position. The bar holds only m_top / m_step, so positions are computed from this
    // field and not from the bar's value.
    qint64 m_top = 0;   // pixels of the document above the view
    qint64 m_step = 1;  // pixels per step of the scroll bar
    int m_painted = 0;
    int m_lastPainted = -1;
    std::function<void()> m_moved, m_last;
};

// The page view as a screen reader finds it: a document named by the page it shows, whose text
// is that page's text as far as it shows.
class PageViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // Name and text are functions, asked at every query, because both change as the user scrolls.
    PageViewAccessible(QWidget* w, std::function<QString()> name, std::function<QString()> text)
        : QAccessibleWidget(w, QAccessible::Document), m_name(std::move(name)), m_text(std::move(text)) {}
    void* interface_cast(QAccessible::InterfaceType t) override {
        // The cast matters: with two base classes the text interface lies at another address than
        // the object, and the caller gets a bare void pointer.
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return m_name();
        if (t == QAccessible::Value) return m_text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }
    // Text interface: read only, no selection.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return m_text().mid(start, end - start); }
    int characterCount() const override { return int(m_text().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // Reports the whole text as a single run without attributes, whatever offset is asked for.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return QString();
    }

private:
    std::function<QString()> m_name, m_text;
};

class PreviewWindow;
// Declared ahead because the window's constructor installs it, while its body needs the complete
// PreviewWindow.
QAccessibleInterface* previewAccessible(const QString& className, QObject* object);

// Joins the tool bar, the page view and the timer that lays out the remaining pages. The view
// reports each move through onMoved, which refreshes the page number; commands that need the last
// page finish the layout first.
class PreviewWindow : public QWidget {
public:
    explicit PreviewWindow(std::shared_ptr<Report> report)
        : QWidget(nullptr, Qt::Window), m_report(std::move(report)) {
        // A function-local static, so the factory is installed with the first preview window and
        // not again with later ones.
        static const bool factory = [] {
            QAccessible::installFactory(previewAccessible);
            return true;
        }();
        Q_UNUSED(factory);
        setObjectName("ReportPreview");
        // The window has no parent to delete it, so closing it does. Whoever keeps a pointer to it
        // needs a QPointer, as PreviewState does.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(m_report->layout().caption);

        auto* bar = new QToolBar(this);
        bar->setObjectName("PreviewToolBar");
        bar->setAccessibleName(m_report->layout().caption);
        QAction* print = bar->addAction(qtText("Print"), [this] { printReport(); });
        print->setObjectName("actPrint");
        print->setShortcut(QKeySequence::Print);
        QAction* pdf = bar->addAction(qtText("Export to PDF"), [this] { savePdf(); });
        pdf->setObjectName("actSavePdf");
        bar->addSeparator();
        // The page buttons show arrows; their words are their tool tips and accessible names.
        const auto icon = [this](QStyle::StandardPixmap p) { return style()->standardIcon(p); };
        bar->addAction(icon(QStyle::SP_MediaSkipBackward), qtText("First page"), this, [this] { goToPage(0); })
            ->setObjectName("actFirst");
        bar->addAction(icon(QStyle::SP_MediaSeekBackward), qtText("Previous page"), this,
                       [this] { goToPage(m_view->currentPage() - 1); })
            ->setObjectName("actPrevious");
        // Must exist before the view first moves, since showPageNumber reads and writes it;
        // fitWidth at the end of this constructor already leads there.
        m_pageLabel = new QLabel(this);
        m_pageLabel->setObjectName("laPreview_Page");
        m_pageLabel->setMargin(4);
        bar->addWidget(m_pageLabel);
        bar->addAction(icon(QStyle::SP_MediaSeekForward), qtText("Next page"), this,
                       [this] { goToPage(m_view->currentPage() + 1); })
            ->setObjectName("actNext");
        bar->addAction(icon(QStyle::SP_MediaSkipForward), qtText("Last page"), this, [this] { goToLastPage(); })
            ->setObjectName("actLast");
        bar->addSeparator();
        bar->addAction(qtText("Zoom out"), [this] { zoomBy(1 / 1.25); })->setObjectName("actZoomOut");
        bar->addAction(qtText("Zoom in"), [this] { zoomBy(1.25); })->setObjectName("actZoomIn");
        bar->addAction(qtText("Fit width"), [this] { fitWidth(); })->setObjectName("actFitWidth");
        // Every button takes the focus by Tab, in the order shown, then the pages.
        for (QAction* a : bar->actions())
            if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) {
                b->setFocusPolicy(Qt::TabFocus);
                b->setAccessibleName(a->text());
                if (!a->icon().isNull()) b->setToolButtonStyle(Qt::ToolButtonIconOnly);
            }

        m_view = new PageView(m_report, this);
        m_view->setAccessibleName(m_report->layout().caption);
        m_view->onMoved([this] { showPageNumber(); });
        m_view->onLast([this] { goToLastPage(); });

        for (const QKeySequence& keys : {QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)})
            connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);

        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        lay->addWidget(bar);
        lay->addWidget(m_view);

        // The tool bar's wish is kept between a lower bound and the screen's width. On a screen
        // 1920 wide the lower bound is min(1728, 1200) = 1200, so a bar asking for 900 still gets
        // a window of 1200. The fixed size serves when there is no screen.
        const QRect avail = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 1024);
        // Wide enough for every button of the tool bar where the screen allows.
        resize(std::clamp(bar->sizeHint().width(), std::min(avail.width() * 9 / 10, 1200), avail.width()),
               avail.height() * 9 / 10);

        // The first page is there before the window shows; the rest follows between events.
        m_report->layoutSome(200);
        m_layoutTimer = new QTimer(this);
        // An interval of 0 fires each time the event loop has dealt with what was waiting, so
        // input and painting get their turn between slices.
        m_layoutTimer->setInterval(0);
        connect(m_layoutTimer, &QTimer::timeout, this, [this] { layoutSlice(); });
        if (!m_report->laidOut()) m_layoutTimer->start();
        m_view->viewport()->installEventFilter(this);
        fitWidth();
        showPageNumber();
        m_view->setFocus();
    }

    Report* report() const { return m_report.get(); }
    PageView* view() const { return m_view; }
    QString pageName() const { return m_pageLabel->text(); }

private:
    void layoutSlice() {
        QElapsedTimer t;
        t.start();
        bool done = false;
        while (!done && t.elapsed() < kSliceMs) done = m_report->layoutSome(500);
        // Pages found in this slice lengthen the document, so the bar must be adjusted before the
        // page number is shown.
        m_view->updateRange();
        showPageNumber();
        // After goToLastPage has laid out everything, the next tick finds nothing left to do and
        // ends the timer here.
        if (done) m_layoutTimer->stop();
    }

    void goToPage(int page) {
        m_view->goToPage(page);
        showPageNumber();
    }

    // After a dialog or a progress the keys come to this window again.
    void backToWindow() {
        activateWindow();
        if (!focusWidget()) m_view->setFocus();
    }

    // The last page is known once every row has been laid out; till then the user sees how far.
    void goToLastPage() {
        if (!m_report->laidOut()) {
            WorkProgress progress(m_report->layout().caption, qtText("Last page"));
            // The result is not looked at: when the user cancels, the jump below goes to the last
            // page found so far.
            m_report->layoutAll(progress.fn());
            m_view->updateRange();
            backToWindow();
        }
        goToPage(m_report->pageCount() - 1);
    }

    void zoomBy(double f) {
        // From now on a resize of the window leaves the zoom alone, until "Fit width" clears the
        // flag.
        m_userZoomed = true;
        m_view->setZoom(m_view->zoom() * f);
    }

    void fitWidth() {
        m_userZoomed = false;
        // Takes off the gap on both sides and a few pixels more, so that the page fits without a
        // horizontal bar. A viewport 1036 wide leaves 1000; landscape A4, about 16838 twips, is
        // about 1122 pixels at 96 dpi and zoom 1, which gives a zoom of about 0.89.
        const double avail = std::max(100, m_view->viewport()->width() - 2 * kGap - 4);
        const double paper = m_report->paperSize().width() * m_view->logicalDpiX() / kTwipsPerInch;
        m_view->setZoom(avail / paper);
    }

    // The pages follow the window's width until the user zooms.
    bool eventFilter(QObject* o, QEvent* e) override {
        // Fitting can show or hide the horizontal bar, which resizes the viewport and leads back
        // here; m_fitting ends that circle.
        if (o == m_view->viewport() && e->type() == QEvent::Resize && !m_userZoomed && !m_fitting) {
            m_fitting = true;
            fitWidth();
            m_fitting = false;
        }
        return QWidget::eventFilter(o, e);
    }

    void showPageNumber() {
        const QLocale l;
        // The ellipsis marks a count that is still growing, as in "3 / 41…"; it goes once the
        // layout is complete.
        const QString total = m_report->laidOut() ? l.toString(m_report->pageCount())
                                                  : l.toString(m_report->pageCount()) + QStringLiteral("…");
        const QString text = QStringLiteral("%1 / %2").arg(l.toString(m_view->currentPage() + 1), total);
        // This runs on every scroll step, so an unchanged text stops here and a screen reader is
        // told only of real changes.
        if (text == m_pageLabel->text()) return;
        m_pageLabel->setText(text);
        // The view's accessible name contains the page number, so a new number is a new name.
        QAccessibleEvent ev(m_view, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&ev);
    }

    void printReport() {
        QPrinter printer(QPrinter::HighResolution);
        // Makes the painter's origin the paper's corner, from which the report measures its
        // positions. Without it the printer's own margins would shift every page.
        printer.setFullPage(true);
        printer.setDocName(m_report->layout().caption);
        printer.setPageOrientation(m_report->layout().landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName("PrintDialog");
        const bool accepted = ShowModal(&dialog) == QDialog::Accepted;
        backToWindow();
        if (!accepted) return;
        WorkProgress progress(m_report->layout().caption, qtText("Print"));
        bool ok = false;
        // The user can choose a PDF file in the print dialog, so the output is looked at only
        // after the dialog has closed.
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
            // Printing to a file writes the same PDF as the export.
            ok = m_report->writePdf(printer.outputFileName(), progress.fn());
        } else {
            ok = m_report->print(printer, progress.fn());
        }
        backToWindow();
        // A job the user cancelled also returns false, but needs no error message.
        if (!ok && progress.cancelled()) return;
        if (!ok) MsgBox(printer.printerName() + QStringLiteral(" error !"), Buttons::OK, Icon::Exclamation);
    }

    void savePdf() {
        // Proposes the documents folder and the window's title as the file name.
        const QString initial =
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(m_report->layout().caption + ".pdf");
        const QString path = GetSaveFileName(qtText("Export to PDF"), initial, QStringLiteral("PDF (*.pdf)"));
        backToWindow();
        if (path.isEmpty()) return;
        WorkProgress progress(m_report->layout().caption, qtText("Export to PDF"));
        const bool ok = m_report->writePdf(path, progress.fn());
        backToWindow();
        if (!ok && !progress.cancelled())
            MsgBox(QDir::toNativeSeparators(path) + QStringLiteral(" error !"), Buttons::OK, Icon::Exclamation);
    }

    // Shared with the page view, so the report lives as long as the window even when the caller
    // has let go of it.
    std::shared_ptr<Report> m_report;
    PageView* m_view;
    QLabel* m_pageLabel;
    QTimer* m_layoutTimer;
    bool m_userZoomed = false;
    bool m_fitting = false;
};

// Qt asks this for objects of every kind; nullptr leaves an object to Qt's other factories. The
// class name is of no use, because these classes have no Q_OBJECT and go by their base's name,
// hence dynamic_cast.
QAccessibleInterface* previewAccessible(const QString&, QObject* object) {
    // The window itself is a window of the program, not a plain part of one.
    if (auto* window = dynamic_cast<PreviewWindow*>(object)) return new QAccessibleWidget(window, QAccessible::Window);
    auto* view = dynamic_cast<PageView*>(object);
    if (!view) return nullptr;
    auto* window = dynamic_cast<PreviewWindow*>(view->window());
    if (!window) return nullptr;
    // A screen reader may hold the interface longer than the window lives. The QPointer turns null
    // then, and both functions return an empty string.
    QPointer<PreviewWindow> w = window;
    return new PageViewAccessible(
        view, [w] { return w ? w->windowTitle() + QStringLiteral(", ") + qtText("Page") + QLatin1Char(' ') + w->pageName() : QString(); },
        [w] { return w ? w->report()->pageText(w->view()->currentPage()) : QString(); });
}

struct PreviewState {
    std::shared_ptr<Report> last;      // kept for the tests under the dialog script
    std::weak_ptr<Report> lastWeak;    // else the report lives only as long as its window
    QHash<QString, QPointer<QWidget>> byLayout;
    // Windows closed by the user remain as null entries until closePreviews empties the list, so
    // readers must check each one.
    QList<QPointer<QWidget>> all;
};

PreviewState& previewState() {
    static PreviewState s;
    return s;
}

}  // namespace

QWidget* Report::showPreview(std::shared_ptr<Report> report) {
    if (!report) return nullptr;
    // The old window disappears at once but is deleted later by the event loop; the insert below
    // puts the new window in its place.
    PreviewState& s = previewState();
    // A new print of a layout replaces the preview of its last one.
    if (QPointer<QWidget> old = s.byLayout.value(report->layout().name)) old->close();
    if (Script::active()) {
        // With everything laid out beforehand, the window's timer never starts and a test finds
        // all pages at once.
        report->layoutAll();
        s.last = report;
    } else {
        // Lets go of a report kept from an earlier scripted preview.
        s.last.reset();
    }
    // Does not keep the report alive: outside the dialog script, lastShown gives nullptr once the
    // window and all other owners are gone.
    s.lastWeak = report;
    auto* w = new PreviewWindow(report);
    s.byLayout.insert(report->layout().name, w);
    s.all.append(w);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

std::shared_ptr<Report> Report::lastShown() {
    const PreviewState& s = previewState();
    return s.last ? s.last : s.lastWeak.lock();
}

// Only forgets the report; a window still showing it keeps its own share.
void Report::clearLastShown() {
    previewState().last.reset();
    previewState().lastWeak.reset();
}

QList<QWidget*> Report::previews() {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : previewState().all)
        if (w && w->isVisible()) out.append(w);
    return out;
}

void Report::closePreviews() {
    // previews() returns a list of its own, so closing windows cannot disturb this loop.
    for (QWidget* w : previews()) {
        w->close();
    }
    previewState().all.clear();
    previewState().byLayout.clear();
}

}  // namespace Platform
