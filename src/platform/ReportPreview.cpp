// The preview window of a report: pages on a grey ground, painted only where they are seen, laid
// out a slice at a time between events so the first page shows at once and the window never
// freezes on a long report; print and save as PDF from its tool bar.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "platform/Report.h"

namespace Platform {

namespace {

constexpr int kGap = 16;             // pixels between pages
constexpr int kSliceRows = 400;      // detail rows laid out per event-loop turn
constexpr double kTwipsPerInch = 1440.0;

QString qtText(const char* text) { return QCoreApplication::translate("QPrintPreviewDialog", text); }

class PageView : public QWidget {
public:
    PageView(std::shared_ptr<Report> report, QWidget* parent) : QWidget(parent), m_report(std::move(report)) {
        setObjectName("PageView");
        setAttribute(Qt::WA_OpaquePaintEvent);
        updateSize();
    }

    double zoom() const { return m_zoom; }
    void setZoom(double z) {
        m_zoom = std::clamp(z, 0.1, 4.0);
        updateSize();
        update();
    }
    // Pixels per twip at this zoom.
    double scale() const { return logicalDpiX() * m_zoom / kTwipsPerInch; }
    QSize pageSize() const {
        const QSizeF s = m_report->paperSize() * scale();
        return QSize(int(s.width()), int(s.height()));
    }
    int pageTop(int page) const { return kGap + page * (pageSize().height() + kGap); }
    int pageAt(int y) const { return std::max(0, (y - kGap / 2) / (pageSize().height() + kGap)); }

    void updateSize() {
        const QSize ps = pageSize();
        const int pages = std::max(1, m_report->pageCount());
        setFixedSize(ps.width() + 2 * kGap, pages * (ps.height() + kGap) + kGap);
    }

    int painted() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), QColor(0x80, 0x80, 0x80));
        const QSize ps = pageSize();
        const int first = pageAt(e->rect().top());
        for (int i = first; i < m_report->pageCount(); ++i) {
            const QRect r(kGap, pageTop(i), ps.width(), ps.height());
            if (r.top() > e->rect().bottom()) break;
            if (!r.intersects(e->rect())) continue;
            p.fillRect(r.translated(3, 3), QColor(0x50, 0x50, 0x50));
            p.fillRect(r, Qt::white);
            p.save();
            p.setClipRect(r);
            p.translate(r.topLeft());
            m_report->paintPage(p, i, scale());
            p.restore();
            ++m_painted;
        }
        setProperty("pagesPainted", m_painted);
    }

private:
    std::shared_ptr<Report> m_report;
    double m_zoom = 1.0;
    int m_painted = 0;
};

class PreviewWindow : public QWidget {
public:
    explicit PreviewWindow(std::shared_ptr<Report> report)
        : QWidget(nullptr, Qt::Window), m_report(std::move(report)) {
        setObjectName("ReportPreview");
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(m_report->layout().caption);

        auto* bar = new QToolBar(this);
        bar->setObjectName("PreviewToolBar");
        QAction* print = bar->addAction(qtText("Print"), [this] { printReport(); });
        print->setObjectName("actPrint");
        QAction* pdf = bar->addAction(qtText("Export to PDF"), [this] { savePdf(); });
        pdf->setObjectName("actSavePdf");
        bar->addSeparator();
        bar->addAction(qtText("First page"), [this] { goToPage(0); })->setObjectName("actFirst");
        bar->addAction(qtText("Previous page"), [this] { goToPage(currentPage() - 1); })->setObjectName("actPrevious");
        m_pageLabel = new QLabel(this);
        m_pageLabel->setObjectName("laPreview_Page");
        m_pageLabel->setMargin(4);
        bar->addWidget(m_pageLabel);
        bar->addAction(qtText("Next page"), [this] { goToPage(currentPage() + 1); })->setObjectName("actNext");
        bar->addAction(qtText("Last page"), [this] { goToPage(m_report->pageCount() - 1); })->setObjectName("actLast");
        bar->addSeparator();
        bar->addAction(qtText("Zoom out"), [this] { zoomBy(1 / 1.25); })->setObjectName("actZoomOut");
        bar->addAction(qtText("Zoom in"), [this] { zoomBy(1.25); })->setObjectName("actZoomIn");
        bar->addAction(qtText("Fit width"), [this] { fitWidth(); })->setObjectName("actFitWidth");

        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName("PreviewPages");
        m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_scroll->setBackgroundRole(QPalette::Dark);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_view = new PageView(m_report, m_scroll);
        m_view->setAccessibleName(m_report->layout().caption);
        m_scroll->setWidget(m_view);
        m_scroll->viewport()->installEventFilter(this);
        connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showPageNumber(); });

        for (const QKeySequence& keys : {QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)})
            connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);

        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        lay->addWidget(bar);
        lay->addWidget(m_scroll);

        const QRect avail = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 1024);
        resize(std::min(avail.width() * 9 / 10, 1200), avail.height() * 9 / 10);

        // The first page is there before the window shows; the rest follows between events.
        m_report->layoutSome(kSliceRows);
        m_layoutTimer = new QTimer(this);
        m_layoutTimer->setInterval(0);
        connect(m_layoutTimer, &QTimer::timeout, this, [this] {
            const bool done = m_report->layoutSome(kSliceRows);
            m_view->updateSize();
            showPageNumber();
            if (done) m_layoutTimer->stop();
        });
        if (!m_report->laidOut()) m_layoutTimer->start();
        fitWidth();
        showPageNumber();
    }

    Report* report() const { return m_report.get(); }
    int painted() const { return m_view->painted(); }

private:
    int currentPage() const { return m_view->pageAt(m_scroll->verticalScrollBar()->value() + kGap); }

    void goToPage(int page) {
        page = std::clamp(page, 0, std::max(0, m_report->pageCount() - 1));
        m_scroll->verticalScrollBar()->setValue(m_view->pageTop(page) - kGap / 2);
        showPageNumber();
    }

    void zoomBy(double f) {
        const int page = currentPage();
        m_userZoomed = true;
        m_view->setZoom(m_view->zoom() * f);
        goToPage(page);
    }

    void fitWidth() {
        const int page = currentPage();
        m_userZoomed = false;
        const double avail = std::max(100, m_scroll->viewport()->width() - 2 * kGap - 4);
        const double paper = m_report->paperSize().width() * m_view->logicalDpiX() / kTwipsPerInch;
        m_view->setZoom(avail / paper);
        goToPage(page);
    }

    // The pages follow the window's width until the user zooms.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == m_scroll->viewport() && e->type() == QEvent::Resize && !m_userZoomed && !m_fitting) {
            m_fitting = true;
            fitWidth();
            m_fitting = false;
        }
        return QWidget::eventFilter(o, e);
    }

    void showPageNumber() {
        const QString total = m_report->laidOut() ? QString::number(m_report->pageCount())
                                                  : QString::number(m_report->pageCount()) + QStringLiteral("…");
        m_pageLabel->setText(QStringLiteral("%1 / %2").arg(currentPage() + 1).arg(total));
    }

    void printReport() {
        QPrinter printer(QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setDocName(m_report->layout().caption);
        printer.setPageOrientation(m_report->layout().landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName("PrintDialog");
        if (ShowModal(&dialog) != QDialog::Accepted) return;
        if (!m_report->print(printer))
            MsgBox(printer.printerName() + QStringLiteral(" error !"), Buttons::OK, Icon::Exclamation);
    }

    void savePdf() {
        const QString initial =
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(m_report->layout().caption + ".pdf");
        const QString path = GetSaveFileName(qtText("Export to PDF"), initial, QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty()) return;
        if (!m_report->writePdf(path))
            MsgBox(QDir::toNativeSeparators(path) + QStringLiteral(" error !"), Buttons::OK, Icon::Exclamation);
    }

    std::shared_ptr<Report> m_report;
    QScrollArea* m_scroll;
    PageView* m_view;
    QLabel* m_pageLabel;
    QTimer* m_layoutTimer;
    bool m_userZoomed = false;
    bool m_fitting = false;
};

struct PreviewState {
    std::shared_ptr<Report> last;      // kept for the tests under the dialog script
    std::weak_ptr<Report> lastWeak;    // else the report lives only as long as its window
    QHash<QString, QPointer<QWidget>> byLayout;
    QList<QPointer<QWidget>> all;
};

PreviewState& previewState() {
    static PreviewState s;
    return s;
}

}  // namespace

QWidget* Report::showPreview(std::shared_ptr<Report> report) {
    if (!report) return nullptr;
    PreviewState& s = previewState();
    // A new print of a layout replaces the preview of its last one.
    if (QPointer<QWidget> old = s.byLayout.value(report->layout().name)) old->close();
    if (Script::active()) {
        report->layoutAll();
        s.last = report;
    } else {
        s.last.reset();
    }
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
    for (QWidget* w : previews()) {
        w->close();
    }
    previewState().all.clear();
    previewState().byLayout.clear();
}

}  // namespace Platform
