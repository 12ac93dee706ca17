#pragma once
// Banded printouts: a layout (data), rows bound to it, pages laid out, shown in a preview window,
// printed, or written to a PDF file.
//
// A layout is a JSON file under resources/reports/ (compiled in as ":/reports/NAME.json"):
//
//   { "name": "DataReport2", "caption": "Registration",        preview window title
//     "width": 15465, "orientation": "landscape",              twips; "portrait" also possible
//     "margins": { "left": 800, "right": 100, "top": 1000, "bottom": 900 },
//     "font": { "name": "Arial", "size": 8.25 },                default font of every control
//     "bands": [
//       { "name": "Section4", "kind": "reportHeader", "height": 0 },
//       { "name": "Section2", "kind": "pageHeader", "height": 1260, "controls": [
//           { "type": "label", "name": "laNo", "left": 50, "top": 880, "width": 480, "height": 255,
//             "text": 43 },                                    caption = text 43 of the language
//           { "type": "label", "name": "laX", ..., "text": [158, " / ", 159] },   composed caption
//           { "type": "label", "name": "laPage_Cnt", ..., "caption": "%p" },      fixed caption
//           { "type": "line", "x1": 0, "y1": 750, "x2": 14895, "y2": 750 },
//           { "type": "rect", "left": 0, "top": 0, "width": 100, "height": 100, "fill": "#c0c0c0" } ] },
//       { "name": "Section1", "kind": "detail", "height": 465, "controls": [
//           { "type": "textbox", "name": "txNo", "left": 50, "top": 0, "width": 480, "height": 255,
//             "field": "no_", "align": "right", "canGrow": true,
//             "font": { "size": 9.75, "bold": true }, "visible": true } ] },
//       { "name": "Section3", "kind": "pageFooter", "height": 840 },
//       { "name": "Section5", "kind": "reportFooter", "height": 0 } ] }
//
// Positions are relative to their band; "align" is left (default), center or right. A label or
// text box wraps its words inside its box and is cut at the box's edges, unless "canGrow" lets it
// grow downwards: then its band grows as much, the controls below it move down, and the lines and
// rectangles beside it that reach down to it (rulings) stretch. "%p" in any text becomes the page number.
//
// Use (a print handler):
//
//   auto report = Platform::Report::create("DataReport2");     // nullptr: no such layout
//   if (!report) return;
//   report->applyTexts(Get_Res_Text);                           // captions of the current language
//   report->setCaption("laPrint_Date", dateText);               // false when there is no such control
//   report->setField("txNo", "no_");
//   report->setVisible("txOperator", false);                    // a column the user left out
//   report->setRows(rows);                                      // a ReportRows of the printout's own
//   Platform::Report::showPreview(report);                      // not modal; returns at once
//   // or: report->writePdf(path);
//
// The rows come through a row source (ReportRows) that can read again from a row it marked. The
// report reads them once to find where each page starts (the first row of every page and its
// mark) and keeps nothing else of them; a page is laid out from its rows when it is painted,
// written or asked for, so memory stays the same whatever the number of rows. A PDF or a print is
// laid out and painted page by page in one pass over the rows.
//
// Under the dialog script (tests) the preview window is made but never waits for anything;
// Report::lastShown() gives the report it shows, laid out completely, so a test reads its pages
// (pageCount(), items(page), pageTexts(page)).
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class QPainter;
class QPagedPaintDevice;
class QWidget;

namespace Platform {

class PdfTextMap;

// The faces that draw what a report's own face lacks, in order (the Chinese face of the user's
// language, so that Chinese text takes the glyph forms of that language). Empty: the system's
// choice.
void setReportFallbackFamilies(const QStringList& families);

// The rows a report's detail band repeats over. A row source reads its rows in order; it can
// start again at any row it marked, so a report keeps only the marks of its pages' first rows.
// Between two reads (seek ... next ... pause) it must hold nothing open that stops others (a
// database statement), since the preview reads a little between events.
class ReportRows {
public:
    virtual ~ReportRows() = default;
    // The names of the fields, in the order text() numbers them.
    virtual QStringList fields() const = 0;
    // Reading starts at the row `mark` stands for, or at the row after it; an invalid mark stands
    // for the start (the first row, or with `after` the first row as well). False on failure.
    virtual bool seek(const QVariant& mark, bool after) = 0;
    // Steps to the next row: false after the last row and on failure (error() tells).
    virtual bool next() = 0;
    // A field of the row stepped to, as printed; "" for a field it does not have.
    virtual QString text(int field) const = 0;
    // The mark of the row stepped to, for seek.
    virtual QVariant mark() const = 0;
    // Reading stops for now.
    virtual void pause() {}
    // The number of rows, -1 when it is not known without reading them all.
    virtual qint64 count() { return -1; }
    // Why the last seek or next failed, "" when none did.
    virtual QString error() const { return {}; }
};

// Long work of a report (laying out, writing a PDF, printing) tells how far it is: `done` of
// `total` (0: not known yet) in rows or in pages. Returning false stops the work.
struct ReportProgress {
    enum Unit { Rows, Pages };
    Unit unit = Rows;
    qint64 done = 0;
    qint64 total = 0;
};
using ReportProgressFn = std::function<bool(const ReportProgress&)>;

struct ReportFont {
    QString name = QStringLiteral("Arial");
    double size = 8.25;  // points
    bool bold = false;
    bool italic = false;
};

struct ReportControl {
    enum Type { Label, TextBox, Line, Rect };
    Type type = Label;
    QString name;
    int left = 0, top = 0, width = 0, height = 0;  // lines: from (left, top) to (left + width, top + height)
    QString caption;                                // labels; may hold "%p"
    QList<QVariant> textParts;                      // numbers of texts and literal texts, joined by applyTexts
    QString field;                                  // text boxes
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft;
    bool canGrow = false;
    QColor fill;           // rects; invalid = not filled
    int lineWidth = 10;    // twips
    bool visible = true;   // a hidden control is not printed
};

struct ReportBand {
    enum Kind { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };
    QString name;
    Kind kind = Detail;
    int height = 0;
    QVector<ReportControl> controls;
};

struct ReportLayout {
    QString name;
    QString caption;  // title of the preview window
    int width = 0;
    bool landscape = true;
    int marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    QVector<ReportBand> bands;

    // The layout ":/reports/NAME.json"; false (and `why`) when missing or malformed.
    bool load(const QString& name, QString* why = nullptr);
    bool parse(const QByteArray& json, QString* why = nullptr);

    ReportBand* band(const QString& name);
    ReportBand* band(ReportBand::Kind kind);
    const ReportBand* band(ReportBand::Kind kind) const;
    // A control by name, in the named band or in any band.
    ReportControl* control(const QString& name);
    ReportControl* control(const QString& bandName, const QString& name);
};

class Report {
public:
    // A placed control on a page: page coordinates in twips from the paper's top left corner.
    struct Item {
        const ReportControl* control = nullptr;
        QString band;
        qint64 row = -1;   // detail row, -1 outside the detail band
        QRectF rect;       // lines: the line's two ends as the rectangle's corners; a text that
                           // cannot grow: its box down to its last whole line
        QString text;      // labels and text boxes, "%p" already replaced; the whole text (a
                           // cut text shows only the lines its box holds)
    };

    // A new report of the layout ":/reports/NAME.json"; nullptr when it cannot be loaded.
    static std::shared_ptr<Report> create(const QString& layoutName);
    explicit Report(ReportLayout layout);
    ~Report();

    ReportLayout& layout() { return m_layout; }
    const ReportLayout& layout() const { return m_layout; }

    // Sets every label's caption from its text numbers ("text" in the layout).
    void applyTexts(const std::function<QString(int)>& text);
    // Find a control (in a band, or anywhere) and set its caption or bound field; false when the
    // control does not exist.
    bool setCaption(const QString& control, const QString& caption);
    bool setCaption(const QString& band, const QString& control, const QString& caption);
    bool setField(const QString& control, const QString& field);
    bool setVisible(const QString& control, bool visible);
    void setLandscape(bool on) { m_layout.landscape = on; }

    // The rows the detail band repeats over; the layout starts again.
    void setRows(std::shared_ptr<ReportRows> rows);
    ReportRows* rows() const { return m_rows.get(); }
    QStringList fields() const;
    // A bound value of a row as printed ("" for a field the rows do not have): read from the
    // first row of the row's page, so only rows laid out already can be read.
    QString fieldText(qint64 row, const QString& field) const;

    // Paper (A4) in twips, turned by the orientation.
    QSizeF paperSize() const;

    // Laying out: one pass over the rows finds where each page starts; pages are known as the
    // pass goes on. Lays out at most `rows` further detail rows; true once every page is known.
    bool layoutSome(int rows);
    // The whole pass; false when stopped through the progress or when reading the rows failed.
    bool layoutAll(const ReportProgressFn& progress = {});
    bool laidOut() const { return m_done; }
    int pageCount() const { return int(m_pages.size()); }  // pages known so far
    qint64 rowCount() const { return m_nextRow; }            // rows laid out so far
    // Rows the source says it has (-1 when it cannot tell).
    qint64 sourceCount();
    // Why reading the rows failed, "" when it did not.
    QString error() const { return m_error; }

    // The controls of a page (from 0) in their places, laid out from the page's rows.
    QVector<Item> items(int page) const;
    QStringList pageTexts(int page) const;
    // The text a reader of the page finds: every text as far as it shows, in reading order.
    QString pageText(int page) const;

    // Paints a page on a painter scaled by `scale` device pixels per twip; the painter's origin
    // is the paper's top left corner.
    void paintPage(QPainter& p, int page, double scale) const;
    // Lays out and prints every page (a QPrinter or a QPdfWriter), one page at a time. False when
    // painting fails or the progress stops it.
    bool print(QPagedPaintDevice& device, const ReportProgressFn& progress = {});
    // Writes the PDF; its text reads back as the characters printed. False when the file cannot
    // be written or the progress stops it (no file is left then).
    bool writePdf(const QString& path, const ReportProgressFn& progress = {});

    // ---- preview --------------------------------------------------------------------------
    // Shows the report in a preview window of its own (title = the layout's caption) and
    // returns at once. The window lives until the user closes it or the next preview of the same
    // layout replaces it; it does not depend on the screen that opened it.
    static QWidget* showPreview(std::shared_ptr<Report> report);
    // The report of the last preview shown (under the dialog script it stays readable after its
    // window closed), and the preview windows open now.
    static std::shared_ptr<Report> lastShown();
    static void clearLastShown();
    static QList<QWidget*> previews();
    static void closePreviews();

    struct Metrics;
    struct Content;
    struct PaintCache;

private:
    struct PlacedBand {
        int band;     // index into m_layout.bands
        int slot;     // row of the page's content (detail), else -1
        int top;      // twips from the paper's top
        int height;   // after growing
        int growth;   // height minus the band's own height
        int anchor;   // controls at or below this top move down by growth
    };
    // Where a page starts: its first row and that row's mark, its rows, and whether the report
    // footer closes it.
    struct PageStart {
        QVariant mark;
        qint64 first = 0;
        int rows = 0;
        bool footer = false;
    };

    void prepare() const;
    int bandIndex(ReportBand::Kind kind) const;
    PlacedBand measure(int bandIndex, const QStringList* row) const;
    QString controlText(const ReportControl& c, const QStringList* row, int page) const;
    double textHeight(const ReportControl& c, const QString& text) const;
    int bodyTop(int page) const;
    int bodyBottom() const;
    void beginPage(Content& content, int page) const;
    void placeBand(Content& content, PlacedBand pb) const;
    bool readRow(QStringList* row) const;
    bool pageContent(int page, Content& content) const;
    QVector<Item> itemsOf(const Content& content) const;
    void paintContent(QPainter& p, const Content& content, double scale, PaintCache* cache) const;
    bool printAll(QPagedPaintDevice& device, const ReportProgressFn& progress, PdfTextMap* map);

    ReportLayout m_layout;
    std::shared_ptr<ReportRows> m_rows;
    mutable std::unique_ptr<Metrics> m_metrics;  // fonts and fields of the controls, per pass

    // The pass over the rows.
    QVector<PageStart> m_pages;
    bool m_started = false;
    bool m_done = false;
    qint64 m_nextRow = 0;
    int m_cursor = 0;         // next free top on the last page
    QVariant m_lastMark;      // mark of the last row read
    QString m_error;
    qint64 m_count = -2;      // the source's count, -2 until asked
};

}  // namespace Platform
