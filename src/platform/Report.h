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
//   report->setData(gRS_Registration_List);                     // a copy: later changes don't show
//   Platform::Report::showPreview(report);                      // not modal; returns at once
//   // or: report->writePdf(path);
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

#include "shared/MemTable.h"

class QPainter;
class QPagedPaintDevice;
class QSqlQuery;
class QWidget;

namespace Platform {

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
        int row = -1;      // detail row, -1 outside the detail band
        QRectF rect;       // lines: the line's two ends as the rectangle's corners; a text that
                           // cannot grow: its box down to its last whole line
        QString text;      // labels and text boxes, "%p" already replaced
    };

    // A new report of the layout ":/reports/NAME.json"; nullptr when it cannot be loaded.
    static std::shared_ptr<Report> create(const QString& layoutName);
    explicit Report(ReportLayout layout);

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

    // The rows the detail band repeats over: a copy of the table, or all rows of a query.
    void setData(const MemTable& rows);
    void setData(QSqlQuery& query);  // throws DbError when a step fails
    const MemTable& data() const { return m_rows; }
    // A bound value as printed: texts as they are, whole numbers in decimals, other numbers in
    // their shortest form; "" for a field the data does not have.
    QString fieldText(int row, const QString& field) const;

    // Paper (A4) in twips, turned by the orientation.
    QSizeF paperSize() const;

    // Laying out: pages are made on demand, a slice at a time.
    // Lays out at most `rows` further detail rows; true once every page is laid out.
    bool layoutSome(int rows);
    void layoutAll();
    bool laidOut() const { return m_done; }
    int pageCount() const { return int(m_pages.size()); }  // pages laid out so far

    QVector<Item> items(int page) const;  // page from 0
    QStringList pageTexts(int page) const;

    // Paints a page on a painter whose device has `dpi` dots per inch; the painter's origin is the
    // paper's top left corner.
    void paintPage(QPainter& p, int page, double dpi) const;
    // Lays out every page and prints them (a QPrinter or a QPdfWriter). False when painting fails.
    bool print(QPagedPaintDevice& device);
    bool writePdf(const QString& path);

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

private:
    struct PlacedBand {
        int band;    // index into m_layout.bands
        int row;     // detail row, else -1
        int top;     // twips from the paper's top
        int height;  // after growing
        int growth;  // height minus the band's own height
        int anchor;  // controls at or below this top move down by growth
    };
    struct Page {
        QVector<PlacedBand> bands;
    };

    int bandIndex(ReportBand::Kind kind) const;
    PlacedBand measure(int bandIndex, int row) const;
    QString controlText(const ReportControl& c, int row, int page) const;
    double textHeight(const ReportControl& c, const QString& text) const;
    void startPage();
    void place(const PlacedBand& b);
    int bodyBottom() const;
    void finish();

    ReportLayout m_layout;
    MemTable m_rows;
    QHash<QString, int> m_fieldColumns;
    QHash<const ReportControl*, std::pair<double, double>> m_lineHeights;  // Latin, Chinese

    // Layout state.
    QVector<Page> m_pages;
    bool m_started = false;
    bool m_done = false;
    int m_nextRow = 0;
    int m_cursor = 0;  // next free top on the current page
};

}  // namespace Platform
