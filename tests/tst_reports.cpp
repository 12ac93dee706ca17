// Printed reports: the banded report engine (pages, bands, texts, bound fields, cut and grown
// texts, preview, print and PDF) and the in-memory report tables.
#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <QScrollBar>
#include <QLabel>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QGlyphRun>
#include <QRawFont>
#include <optional>
#include <ranges>

#include "platform/Progress.h"
#include "platform/Report.h"
#include "registration/RegistrationPrint.h"
#include "registration/fmRegistration.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Look.h"
#include "shared/MemTable.h"
#include "shared/Printout.h"
#include "shared/ReportRows.h"
#include "registration/Register.h"
#include "shared/Controls.h"
#include "shared/Texts.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "support/Fixture.h"
#include "users/SiteRecordPrint.h"
#include "users/fmUser_Set_Up.h"

using Platform::Report;
using Platform::ReportLayout;

namespace {

// Paper A4 landscape is 11906 twips high: with these margins and bands the detail rows have
// 2000..10000, room for exactly 16 rows of 500.
const char* kTestLayout = R"({
  "name": "TestReport", "caption": "Test caption", "width": 15000, "orientation": "landscape",
  "margins": {"left": 800, "right": 100, "top": 1000, "bottom": 906},
  "font": {"name": "Arial", "size": 8.25},
  "bands": [
    {"name": "Section4", "kind": "reportHeader", "height": 0},
    {"name": "Section2", "kind": "pageHeader", "height": 1000, "controls": [
      {"type": "label", "name": "laTitle", "left": 0, "top": 0, "width": 6000, "height": 255, "caption": "Head"},
      {"type": "label", "name": "laLang", "left": 6000, "top": 0, "width": 3000, "height": 255, "text": 108},
      {"type": "label", "name": "laComposed", "left": 9000, "top": 0, "width": 3000, "height": 255,
       "text": [43, " / ", 108]}]},
    {"name": "Section1", "kind": "detail", "height": 500, "controls": [
      {"type": "textbox", "name": "txName", "left": 100, "top": 0, "width": 2000, "height": 255, "field": "name"},
      {"type": "textbox", "name": "txCount", "left": 2200, "top": 0, "width": 1000, "height": 255,
       "field": "count", "align": "right"},
      {"type": "textbox", "name": "txRate", "left": 3300, "top": 0, "width": 1000, "height": 255, "field": "rate"},
      {"type": "line", "x1": 0, "y1": 0, "x2": 0, "y2": 500},
      {"type": "line", "x1": 0, "y1": 500, "x2": 5000, "y2": 500}]},
    {"name": "Section3", "kind": "pageFooter", "height": 1000, "controls": [
      {"type": "label", "name": "laPage", "left": 13000, "top": 500, "width": 600, "height": 300, "text": 108},
      {"type": "label", "name": "laPage_Cnt", "left": 13600, "top": 500, "width": 600, "height": 300,
       "caption": "%p"}]},
    {"name": "Section5", "kind": "reportFooter", "height": 0}]})";

constexpr int kRowsPerPage = 16;

MemTable testRows(int n) {
    MemTable t({{"name", MemTable::Text, 0}, {"count", MemTable::Int32, 0}, {"rate", MemTable::Float64, 0}});
    for (int i = 0; i < n; ++i) t.append({QString("row%1").arg(i + 1), i + 1, (i + 1) / 4.0});
    return t;
}

std::shared_ptr<Report> testReport(const QByteArray& json = kTestLayout) {
    ReportLayout layout;
    QString why;
    if (!layout.parse(json, &why)) qFatal("test layout: %s", qPrintable(why));
    return std::make_shared<Report>(layout);
}

// The items of a page that belong to one control.
QVector<Report::Item> itemsOf(const Report& r, int page, const QString& control) {
    QVector<Report::Item> out;
    for (const Report::Item& it : r.items(page))
        if (it.control->name == control) out.append(it);
    return out;
}

// Words of a PDF with their boxes in points, per page (pdftotext -bbox).
struct PdfWord {
    QString text;
    QRectF box;
};
QList<QList<PdfWord>> pdfWords(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) qFatal("pdftotext failed on %s", qPrintable(pdf));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<QList<PdfWord>> pages;
    static const QRegularExpression page("<page "), word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (const QString& chunk : html.split(page).mid(1)) {
        QList<PdfWord> words;
        for (auto m = word.globalMatch(chunk); m.hasNext();) {
            const auto w = m.next();
            QString t = w.captured(5);
            t.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
            words.append({t, QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                    QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()))});
        }
        pages.append(words);
    }
    return pages;
}

// The program's language, with the faces it draws in, for one test.
struct Language_Faces {
    explicit Language_Faces(int language) {
        gLanguage = quint8(language);
        Set_Language_Font();
    }
    ~Language_Faces() {
        gLanguage = 0;
        Set_Language_Font();
    }
};

// The plain text of a PDF, page after page.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) qFatal("pdftotext failed on %s", qPrintable(pdf));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Rows generated as they are read, never held: row i has the fields "name" ("row<i+1>"),
// "count" (i+1) and "rate"; it counts the rows it hands out and samples the process's resident
// memory as it goes.
class CountingRows : public Platform::ReportRows {
public:
    explicit CountingRows(qint64 rows, int textLength = 0) : m_rows(rows), m_length(textLength) {}
    QStringList fields() const override { return {"name", "count", "rate"}; }
    bool seek(const QVariant& mark, bool after) override {
        ++seeks;
        m_at = !mark.isValid() ? -1 : mark.toLongLong() - (after ? 0 : 1);
        return true;
    }
    bool next() override {
        if (m_at + 1 >= m_rows) return false;
        ++m_at;
        ++handedOut;
        if (handedOut % 20000 == 0) peakKb = std::max(peakKb, residentKb());
        return true;
    }
    QString text(int field) const override {
        switch (field) {
            case 0: return m_length ? QString("row%1 ").arg(m_at + 1).leftJustified(m_length, 'x') : QString("row%1").arg(m_at + 1);
            case 1: return QString::number(m_at + 1);
            default: return QString::number((m_at + 1) / 4.0);
        }
    }
    QVariant mark() const override { return m_at; }
    qint64 count() override { return m_rows; }

    static qint64 residentKb() {
        QFile f("/proc/self/statm");
        if (!f.open(QIODevice::ReadOnly)) return 0;
        return f.readAll().split(' ').value(1).toLongLong() * 4;
    }
    qint64 handedOut = 0;
    qint64 seeks = 0;
    qint64 peakKb = 0;

private:
    qint64 m_rows;
    int m_length;
    qint64 m_at = -1;
};

QStringList wordTexts(const QList<PdfWord>& words) {
    QStringList out;
    for (const PdfWord& w : words) out << w.text;
    return out;
}

// A "language" column with a row per language.
void addLanguages(std::initializer_list<int> languages) {
    static const char* const names[] = {"English", "Traditional Chinese", "Simplified Chinese", "Spanish"};
    QTest::addColumn<int>("language");
    for (int l : languages) QTest::newRow(names[l]) << l;
}

// The page painted into an image of 144 dpi (a tenth of a pixel per twip).
QImage pageImage(const Report& r, int page) {
    const QSizeF paper = r.paperSize() / 10;
    QImage img(paper.toSize(), QImage::Format_RGB32);
    img.setDotsPerMeterX(int(144 / 0.0254));
    img.setDotsPerMeterY(int(144 / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    r.paintPage(p, page, 0.1);
    return img;
}

// Dark pixels inside a rectangle given in twips.
int inkIn(const QImage& img, const QRectF& twips) {
    const QRect r = QRectF(twips.topLeft() / 10, twips.bottomRight() / 10).toAlignedRect() & img.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += qGray(img.pixel(x, y)) < 128;
    return n;
}

}  // namespace

class TestReports : public QObject {
    Q_OBJECT

private slots:
    // ---- the engine ---------------------------------------------------------------------------
    void pages_data();
    void pages();
    void reportHeaderAndFooter();
    void labelsInTheCurrentLanguage_data();
    void labelsInTheCurrentLanguage();
    void boundFields();
    void captionsAndFieldsByName();
    void cutAndGrow_data();
    void cutAndGrow();
    void bandTallerThanAPage();
    void pdfTextAndPositions();
    void badLayoutsAreRefused_data();
    void badLayoutsAreRefused();
    void queryRows();
    void previewUnderScript();
    void previewSaveAndPrint();
    void previewLaysOutBetweenEvents();
    void pdfTextReadsBackAsPrinted_data();
    void pdfTextReadsBackAsPrinted();
    void chineseTextTakesTheFaceOfItsLanguage_data();
    void chineseTextTakesTheFaceOfItsLanguage();
    void cutTextLeavesNoHiddenRest();
    void longReportKeepsMemoryFlat();
    void longWorkTellsProgressAndStops();
    void previewShowsAnyPageByNumber();
    void previewKeys();
    void previewReadByScreenReader();
    void printoutCaptionsFitTheirBoxes_data();
    void printoutCaptionsFitTheirBoxes();

    // ---- the site record printout ---------------------------------------------------------------
    void composedValues_data();
    void composedValues();
    void siteRecordNothingWithoutRecord();
    void siteRecordSheet_data();
    void siteRecordSheet();

    // ---- the registration list printout ---------------------------------------------------------
    void averageRow_data();
    void averageRow();
    void registrationListEmptyPrintsNothing();
    void registrationList_data();
    void registrationList();
    void registrationListHeldListingHasOneAverage();
    void registrationListRepeaterPrintsNoQuantities();

    // ---- in-memory report tables -------------------------------------------------------------
    void memTablesAreMadeOnce();
    void memTableRefillAndCut();
};

void TestReports::pages_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::newRow("no rows") << 0 << 1;
    QTest::newRow("one row") << 1 << 1;
    QTest::newRow("a page exactly full") << kRowsPerPage << 1;
    QTest::newRow("one row over") << kRowsPerPage + 1 << 2;
    QTest::newRow("three pages") << 2 * kRowsPerPage + 1 << 3;
    QTest::newRow("many") << 1000 << (1000 + kRowsPerPage - 1) / kRowsPerPage;
}

// Rows fill the pages the band heights give; every page has its header and footer with its own
// number; every row is printed once, in order, at its place.
void TestReports::pages() {
    QFETCH(int, rows);
    QFETCH(int, pages);
    Fixture fx;
    auto r = testReport();
    r->applyTexts(Get_Res_Text);
    r->setRows(Rows_Of(testRows(rows)));
    r->layoutAll();
    QCOMPARE(r->pageCount(), pages);
    int next = 0;
    for (int page = 0; page < r->pageCount(); ++page) {
        const auto title = itemsOf(*r, page, "laTitle");
        QCOMPARE(title.size(), 1);
        QCOMPARE(title[0].rect.top(), 1000.0);
        QCOMPARE(title[0].rect.left(), 800.0);
        const auto number = itemsOf(*r, page, "laPage_Cnt");
        QCOMPARE(number.size(), 1);
        QCOMPARE(number[0].text, QString::number(page + 1));
        QCOMPARE(number[0].rect.top(), 11906.0 - 906 - 1000 + 500);
        QCOMPARE(itemsOf(*r, page, "laPage")[0].text, QString("Page"));
        const auto names = itemsOf(*r, page, "txName");
        QVERIFY(names.size() <= kRowsPerPage);
        if (page < r->pageCount() - 1) QCOMPARE(names.size(), kRowsPerPage);
        for (int k = 0; k < names.size(); ++k) {
            QCOMPARE(names[k].text, QString("row%1").arg(next + 1));
            QCOMPARE(names[k].row, next);
            QCOMPARE(names[k].rect.top(), 2000.0 + 500 * k);
            ++next;
        }
    }
    QCOMPARE(next, rows);
}

// The report header opens the first page only, the report footer follows the last row, on a
// page of its own when the last one is full.
void TestReports::reportHeaderAndFooter() {
    Fixture fx;
    QByteArray json = kTestLayout;
    json.replace(R"({"name": "Section4", "kind": "reportHeader", "height": 0})",
                 R"({"name": "Section4", "kind": "reportHeader", "height": 500, "controls": [
                   {"type": "label", "name": "laStart", "left": 0, "top": 0, "width": 3000, "height": 255,
                    "caption": "Start"}]})");
    json.replace(R"({"name": "Section5", "kind": "reportFooter", "height": 0})",
                 R"({"name": "Section5", "kind": "reportFooter", "height": 500, "controls": [
                   {"type": "label", "name": "laEnd", "left": 0, "top": 0, "width": 3000, "height": 255,
                    "caption": "End"}]})");
    auto r = testReport(json);
    // The header takes one row's room on page 1: 15 rows there, 16 on page 2, then the footer
    // needs a third page.
    r->setRows(Rows_Of(testRows(kRowsPerPage - 1 + kRowsPerPage)));
    r->layoutAll();
    QCOMPARE(r->pageCount(), 3);
    QCOMPARE(itemsOf(*r, 0, "laStart").size(), 1);
    QCOMPARE(itemsOf(*r, 0, "laStart")[0].rect.top(), 1000.0);
    QCOMPARE(itemsOf(*r, 0, "laTitle")[0].rect.top(), 1500.0);
    QCOMPARE(itemsOf(*r, 1, "laStart").size(), 0);
    QCOMPARE(itemsOf(*r, 0, "txName").size(), kRowsPerPage - 1);
    QCOMPARE(itemsOf(*r, 1, "txName").size(), kRowsPerPage);
    QCOMPARE(itemsOf(*r, 1, "laEnd").size(), 0);
    QCOMPARE(itemsOf(*r, 2, "laEnd").size(), 1);
    QCOMPARE(itemsOf(*r, 2, "laEnd")[0].rect.top(), 2000.0);
    QCOMPARE(itemsOf(*r, 2, "laPage_Cnt")[0].text, QString("3"));

    // With room left, the footer follows the last row on its page.
    r->setRows(Rows_Of(testRows(3)));
    r->layoutAll();
    QCOMPARE(r->pageCount(), 1);
    QCOMPARE(itemsOf(*r, 0, "laEnd")[0].rect.top(), 2500.0 + 3 * 500);
}

void TestReports::labelsInTheCurrentLanguage_data() { addLanguages({0, 1, 2, 3}); }

void TestReports::labelsInTheCurrentLanguage() {
    QFETCH(int, language);
    Fixture fx;
    gLanguage = quint8(language);
    auto r = testReport();
    r->applyTexts(Get_Res_Text);
    r->setRows(Rows_Of(testRows(1)));
    r->layoutAll();
    QCOMPARE(itemsOf(*r, 0, "laLang")[0].text, Res_Text(108, language));
    QCOMPARE(itemsOf(*r, 0, "laComposed")[0].text, Res_Text(43, language) + " / " + Res_Text(108, language));
    QCOMPARE(itemsOf(*r, 0, "laPage")[0].text, Res_Text(108, language));
    QCOMPARE(itemsOf(*r, 0, "laTitle")[0].text, QString("Head"));  // a fixed caption stays
    QVERIFY(!Res_Text(108, language).isEmpty());
}

void TestReports::printoutCaptionsFitTheirBoxes_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("language");
    // The registration list has a layout for English and one for the other languages.
    const QList<QPair<QString, QList<int>>> printouts = {{"DataReport1", {0, 1, 2, 3}}, {"DataReport2", {0}},
                                                         {"DataReport3", {0, 1, 2, 3}}, {"DataReport4", {0, 1, 2, 3}},
                                                         {"DataReport5", {0, 1, 2, 3}}, {"DataReport7", {1, 2, 3}}};
    for (const auto& [layout, languages] : printouts)
        for (int lang : languages)
            QTest::newRow(qPrintable(layout + " " + Text_Table_Name(lang))) << layout << lang;
}

// Every caption a printout takes from the text tables reads whole in its box: no word wider than
// the box, and as many lines as the box holds (unless the box grows with its text).
void TestReports::printoutCaptionsFitTheirBoxes() {
    QFETCH(QString, layout);
    QFETCH(int, language);
    Fixture fx;
    auto r = Report::create(layout);
    QVERIFY(r);
    r->applyTexts([language](int n) { return Res_Text(n, language); });
    // Measured on a device of one dot per twip, as the layouts are drawn.
    QImage twips(1, 1, QImage::Format_RGB32);
    twips.setDotsPerMeterX(int(1440 / 0.0254 + 0.5));
    twips.setDotsPerMeterY(int(1440 / 0.0254 + 0.5));
    QStringList faults;
    for (const auto& band : r->layout().bands)
        for (const auto& c : band.controls) {
            if (c.type != Platform::ReportControl::Label || c.textParts.isEmpty() || !c.visible) continue;
            QFont f(c.font.name);
            f.setPointSizeF(c.font.size);
            f.setBold(c.font.bold);
            f.setItalic(c.font.italic);
            f.setHintingPreference(QFont::PreferNoHinting);
            const QFontMetricsF m(f, &twips);
            const QString what = QString("%1 \"%2\" in %3 x %4").arg(c.name, c.caption).arg(c.width).arg(c.height);
            // Chinese wraps between any two characters; other scripts between words.
            const bool wide = c.caption.contains(QRegularExpression("[\\x{2E80}-\\x{FFFF}]"));
            for (const QString& word : c.caption.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                if (!wide && m.horizontalAdvance(word) > c.width)
                    faults << what + QString(": \"%1\" takes %2 twips").arg(word).arg(m.horizontalAdvance(word));
            if (c.canGrow) continue;
            // The first line always shows; the lines after it as far as the box holds them.
            const double line = m.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignTop, c.caption).height();
            const double height =
                m.boundingRect(QRectF(0, 0, c.width, 1e6), Qt::AlignTop | Qt::TextWordWrap, c.caption).height();
            const int lines = qRound(height / line);
            if (lines > std::max(1.0, std::floor(c.height / line + 0.01)))
                faults << what + QString(": takes %1 lines of %2 twips").arg(lines).arg(line);
        }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestReports::boundFields() {
    Fixture fx;
    auto r = testReport();
    MemTable t({{"name", MemTable::Text, 0}, {"count", MemTable::Int32, 0}, {"rate", MemTable::Float64, 0}});
    t.append({"Ann", 7, 12.5});
    t.append({QVariant(), QVariant(), QVariant()});
    t.append({"  padded  ", -3, 0.1});
    r->setRows(Rows_Of(t));
    t.clear();  // the report keeps its own copy
    r->layoutAll();
    auto texts = [&](const QString& control) {
        QStringList out;
        for (const auto& it : itemsOf(*r, 0, control)) out << it.text;
        return out;
    };
    QCOMPARE(texts("txName"), QStringList({"Ann", "", "  padded  "}));
    QCOMPARE(texts("txCount"), QStringList({"7", "0", "-3"}));
    QCOMPARE(texts("txRate"), QStringList({"12.5", "", "0.1"}));
    // A field the rows do not have prints nothing.
    QVERIFY(r->setField("txName", "no_such_field"));
    QCOMPARE(texts("txName"), QStringList({"", "", ""}));
}

void TestReports::captionsAndFieldsByName() {
    Fixture fx;
    auto r = testReport();
    QVERIFY(r->setCaption("Section2", "laTitle", "New title"));
    QVERIFY(r->setCaption("latitle", "Same title"));  // names as the layout tool wrote them, any case
    QVERIFY(!r->setCaption("Section1", "laTitle", "x"));  // not in that band
    QVERIFY(!r->setCaption("laMissing", "x"));
    QVERIFY(!r->setCaption("txName", "x"));  // a text box shows its field, not a caption
    QVERIFY(r->setField("txCount", "name"));
    QVERIFY(!r->setField("laTitle", "name"));
    QVERIFY(!r->setField("txMissing", "name"));
    QVERIFY(r->setVisible("txRate", false));
    QVERIFY(!r->setVisible("txMissing", false));
    r->setRows(Rows_Of(testRows(2)));
    r->layoutAll();
    QCOMPARE(itemsOf(*r, 0, "laTitle")[0].text, QString("Same title"));
    QCOMPARE(itemsOf(*r, 0, "txCount")[1].text, QString("row2"));
    QCOMPARE(itemsOf(*r, 0, "txRate").size(), 0);
    QVERIFY(!r->pageTexts(0).contains("0.5"));
}

void TestReports::cutAndGrow_data() {
    QTest::addColumn<bool>("canGrow");
    QTest::newRow("cut") << false;
    QTest::newRow("grow") << true;
}

// A long text in a one-line box is cut at the box, or grows with its band, pushing the rows
// below down and stretching the rulings beside it.
void TestReports::cutAndGrow() {
    QFETCH(bool, canGrow);
    Fixture fx;
    QByteArray json = kTestLayout;
    if (canGrow)
        json.replace(R"("field": "name"})", R"("field": "name", "canGrow": true})");
    auto r = testReport(json);
    MemTable t({{"name", MemTable::Text, 0}, {"count", MemTable::Int32, 0}, {"rate", MemTable::Float64, 0}});
    const QString longText = QString("lubricator ").repeated(30).trimmed();
    t.append({"short", 1, 1});
    t.append({longText, 2, 2});
    t.append({"after", 3, 3});
    r->setRows(Rows_Of(t));
    r->layoutAll();
    const auto names = itemsOf(*r, 0, "txName");
    QCOMPARE(names.size(), 3);
    QCOMPARE(names[1].text, longText);  // the whole text is there; the box decides what shows
    const auto lines = itemsOf(*r, 0, "txName");
    const QVector<Report::Item> all = r->items(0);
    QVector<Report::Item> vertical, bottom;
    for (const auto& it : all) {
        if (it.control->type != Platform::ReportControl::Line || it.row != 1) continue;
        (it.control->width == 0 ? vertical : bottom).append(it);
    }
    QCOMPARE(vertical.size(), 1);
    QCOMPARE(bottom.size(), 1);
    const QImage img = pageImage(*r, 0);
    // Room under the box, inside the row's band.
    const QRectF under(names[1].rect.left(), names[1].rect.top() + 300, 2000, 180);
    if (!canGrow) {
        // Cut to the one whole line that fits in the box's 255 twips.
        QVERIFY(names[1].rect.height() <= 255 && names[1].rect.height() > 255 / 2);
        QCOMPARE(names[2].rect.top(), names[1].rect.top() + 500);
        QCOMPARE(vertical[0].rect.height(), 500.0);
        QCOMPARE(bottom[0].rect.top(), names[1].rect.top() + 500);
        QCOMPARE(inkIn(img, under), 0);
        QVERIFY(inkIn(img, names[1].rect) > 0);
    } else {
        QVERIFY2(names[1].rect.height() > 3 * 255, qPrintable(QString::number(names[1].rect.height())));
        const double growth = names[1].rect.height() - 255;
        QCOMPARE(names[2].rect.top(), names[1].rect.top() + 500 + growth);
        QCOMPARE(vertical[0].rect.height(), 500 + growth);
        QCOMPARE(bottom[0].rect.top(), names[1].rect.top() + 500 + growth);
        QVERIFY(inkIn(img, under) > 0);
        // The other boxes of the row keep their place and size.
        QCOMPARE(itemsOf(*r, 0, "txCount")[1].rect.top(), names[1].rect.top());
        QCOMPARE(itemsOf(*r, 0, "txCount")[1].rect.height(), itemsOf(*r, 0, "txCount")[0].rect.height());
        // Nothing of the grown text reaches into the next row.
        QCOMPARE(inkIn(img, QRectF(names[1].rect.left(), names[1].rect.bottom() + 20, 2000,
                                   names[2].rect.top() - names[1].rect.bottom() - 40)),
                 0);
    }
}

// A row that grows beyond a whole page goes on a page of its own, cut at the page's end, and
// the rows after it go on.
void TestReports::bandTallerThanAPage() {
    Fixture fx;
    QByteArray json = kTestLayout;
    json.replace(R"("field": "name"})", R"("field": "name", "canGrow": true})");
    auto r = testReport(json);
    MemTable t({{"name", MemTable::Text, 0}, {"count", MemTable::Int32, 0}, {"rate", MemTable::Float64, 0}});
    t.append({"first", 1, 1});
    t.append({QString("grease ").repeated(3000), 2, 2});
    t.append({"last", 3, 3});
    r->setRows(Rows_Of(t));
    r->layoutAll();
    QCOMPARE(r->pageCount(), 3);
    QCOMPARE(itemsOf(*r, 0, "txName").size(), 1);
    QCOMPARE(itemsOf(*r, 1, "txName").size(), 1);
    QCOMPARE(itemsOf(*r, 1, "txName")[0].rect.top(), 2000.0);
    QCOMPARE(itemsOf(*r, 2, "txName")[0].text, QString("last"));
}

// The PDF holds the texts at the layout's places (1 point = 20 twips), a page number per page.
void TestReports::pdfTextAndPositions() {
    Fixture fx;
    gLanguage = 1;
    auto r = testReport();
    r->applyTexts(Get_Res_Text);
    r->setRows(Rows_Of(testRows(kRowsPerPage + 2)));
    const QString pdf = fx.path("test.pdf");
    QVERIFY(r->writePdf(pdf));
    const auto pages = pdfWords(pdf);
    QCOMPARE(pages.size(), 2);
    for (int page = 0; page < 2; ++page) {
        const QStringList words = wordTexts(pages[page]);
        QVERIFY2(words.contains(Res_Text(108, 1)), qPrintable(words.join(' ')));  // Chinese glyphs as text
        // The page number, right of "Page", at the footer's place.
        bool found = false;
        for (const PdfWord& w : pages[page]) {
            if (w.text != QString::number(page + 1) || qAbs(w.box.left() - (800 + 13600) / 20.0) > 1.5) continue;
            QVERIFY(qAbs(w.box.top() - (11906 - 906 - 1000 + 500) / 20.0) < 4);
            found = true;
        }
        QVERIFY2(found, qPrintable(words.join(' ')));
    }
    // Right-aligned numbers end at their box's right edge; left-aligned names start at their left.
    for (const PdfWord& w : pages[0]) {
        if (w.text == "row1") QVERIFY(qAbs(w.box.left() - (800 + 100) / 20.0) < 1.5);
        if (w.text == "16") QVERIFY(qAbs(w.box.right() - (800 + 2200 + 1000) / 20.0) < 1.5);
    }
    QVERIFY(wordTexts(pages[1]).contains("row18"));
    QVERIFY(!wordTexts(pages[1]).contains("row16"));

    // A file that cannot be written is a failure, not a silent success.
    QVERIFY(!r->writePdf(fx.path("no/such/folder/test.pdf")));
}

void TestReports::badLayoutsAreRefused_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not JSON") << QByteArray("{ bands: ");
    QTest::newRow("unknown band kind") << QByteArray(R"({"bands": [{"name": "S", "kind": "side"}]})");
    QTest::newRow("unknown control") << QByteArray(
        R"({"bands": [{"name": "S", "kind": "detail", "controls": [{"type": "chart"}]}]})");
    QTest::newRow("two details") << QByteArray(
        R"({"bands": [{"name": "A", "kind": "detail"}, {"name": "B", "kind": "detail"}]})");
}

void TestReports::badLayoutsAreRefused() {
    QFETCH(QByteArray, json);
    ReportLayout layout;
    QString why;
    QVERIFY(!layout.parse(json, &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(!Report::create("NoSuchLayout"));
}

// Rows of a query: every row, typed as the database gives them, NULL as empty.
void TestReports::queryRows() {
    Fixture fx;
    fx.start();
    gConn.exec("insert into user_ref(u_company_name, u_tel) values('Mill', NULL)");
    gConn.exec("insert into user_ref(u_company_name, u_tel) values('Yard', '07')");
    auto r = Report::create("DataReport1");
    QVERIFY(r);
    QSqlQuery q = gConn.exec("select u_company_name, u_tel from user_ref order by u_company_name");
    r->setRows(Rows_Of(Read_Table(q)));
    r->layoutAll();
    QCOMPARE(r->rowCount(), 2);
    QCOMPARE(r->fieldText(0, "u_company_name"), QString("Mill"));
    QCOMPARE(r->fieldText(0, "u_tel"), QString());
    QCOMPARE(r->fieldText(1, "U_TEL"), QString("07"));
    QCOMPARE(r->pageCount(), 2);  // the site sheet's detail band fills a page
}

// Under the dialog script the preview never waits: the report it shows is there to read, laid
// out completely, in a window of its own that outlives the screen that opened it.
void TestReports::previewUnderScript() {
    Fixture fx;
    auto r = testReport();
    r->setRows(Rows_Of(testRows(3 * kRowsPerPage)));
    auto* screen = new QWidget;
    QWidget* w = Report::showPreview(r);
    QVERIFY(w);
    QCOMPARE(Report::lastShown(), r);
    QVERIFY(r->laidOut());
    QCOMPARE(r->pageCount(), 3);
    QCOMPARE(w->windowTitle(), QString("Test caption"));
    QVERIFY(w->isWindow());
    QVERIFY(!w->parentWidget());
    delete screen;
    QVERIFY(Report::previews().contains(w));
    // A new print of the same layout replaces the window of the last one.
    QPointer<QWidget> first = w;
    auto again = testReport();
    QWidget* w2 = Report::showPreview(again);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QCOMPARE(Report::previews(), QList<QWidget*>{w2});
    QCOMPARE(Report::lastShown(), again);
}

// From the preview: save as PDF to the chosen file; print through the print dialog.
void TestReports::previewSaveAndPrint() {
    Fixture fx;
    auto r = testReport();
    r->applyTexts(Get_Res_Text);
    r->setRows(Rows_Of(testRows(kRowsPerPage + 1)));
    QWidget* w = Report::showPreview(r);
    const QString pdf = fx.path("saved.pdf");
    Platform::Script::answerText(pdf);
    w->findChild<QAction*>("actSavePdf")->trigger();
    QCOMPARE(fx.dialogs().last().kind, QString("save"));
    QCOMPARE(pdfWords(pdf).size(), 2);
    QVERIFY(wordTexts(pdfWords(pdf)[1]).contains("row17"));

    // Cancelled: nothing written.
    Platform::Script::answerText("");
    w->findChild<QAction*>("actSavePdf")->trigger();

    // A file that cannot be written is told.
    Platform::Script::answerText(fx.path("missing/folder/x.pdf"));
    Platform::Script::answer(Platform::Answer::OK);
    w->findChild<QAction*>("actSavePdf")->trigger();
    QCOMPARE(fx.dialogs().last().kind, QString("msgbox"));
    QVERIFY(fx.dialogs().last().text.endsWith(" error !"));
    QCOMPARE(fx.dialogs().last().icon, Platform::Icon::Exclamation);

    // Print: the user picks a printer (here one that writes a file) and confirms.
    const QString printed = fx.path("printed.pdf");
    Platform::Script::onModal([&](QDialog* d) {
        auto* dialog = qobject_cast<QPrintDialog*>(d);
        QVERIFY(dialog);
        dialog->accept();
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(printed);
    });
    w->findChild<QAction*>("actPrint")->trigger();
    const auto pages = pdfWords(printed);
    QCOMPARE(pages.size(), 2);
    QVERIFY(wordTexts(pages[0]).contains("row1"));
    QVERIFY(wordTexts(pages[1]).contains("2"));
    // Cancelled print dialog: nothing printed.
    QFile::remove(printed);
    Platform::Script::onModal([](QDialog* d) { d->reject(); });
    w->findChild<QAction*>("actPrint")->trigger();
    QVERIFY(!QFile::exists(printed));
    QCOMPARE(Platform::Script::pending(), 0);
}

// In the running program the first page shows before the rest is laid out, and the rest follows
// while events keep running.
void TestReports::previewLaysOutBetweenEvents() {
    Fixture fx;
    auto r = testReport();
    r->setRows(Rows_Of(testRows(20000)));
    Platform::Script::end();
    QWidget* w = Report::showPreview(r);
    QVERIFY(r->pageCount() >= 1);
    QVERIFY(!r->laidOut());
    auto* view = w->findChild<QWidget*>("PageView");
    QVERIFY(view);
    QTRY_VERIFY(view->property("pagesPainted").toInt() > 0);
    QTRY_VERIFY_WITH_TIMEOUT(r->laidOut(), 20000);
    QCOMPARE(r->pageCount(), (20000 + kRowsPerPage - 1) / kRowsPerPage);
    Platform::Script::begin();
}


void TestReports::pdfTextReadsBackAsPrinted_data() { addLanguages({0, 1, 2, 3}); }

// Every character of the language's texts comes back from the PDF as the character printed, in
// plain and in bold type: no radical for an ideograph of the same shape, no tab for a blank.
void TestReports::pdfTextReadsBackAsPrinted() {
    QFETCH(int, language);
    Fixture fx;
    const Language_Faces faces(language);
    QString all;
    for (int n = 1; n <= kTextCount; ++n) all += Res_Text(n, language);
    QList<uint> chars;
    for (uint c : all.toUcs4())
        if (!QChar::isSpace(c) && QChar::isPrint(c) && !chars.contains(c)) chars.append(c);
    QVERIFY(chars.size() > 30);
    // The characters in rows of ten, each row once plain and once bold.
    QByteArray json = kTestLayout;
    json.replace(R"("field": "name"})", R"("field": "name", "canGrow": true})");
    json.replace(R"({"type": "textbox", "name": "txCount", "left": 2200, "top": 0, "width": 1000, "height": 255,
       "field": "count", "align": "right"})",
                 R"({"type": "textbox", "name": "txCount", "left": 2200, "top": 0, "width": 2000, "height": 255,
       "field": "name", "canGrow": true, "font": {"bold": true}})");
    auto r = testReport(json);
    r->setVisible("txRate", false);
    MemTable t({{"name", MemTable::Text, 0}});
    QString expected;
    for (int i = 0; i < chars.size(); i += 10) {
        QString row;
        for (int k = i; k < std::min<int>(i + 10, chars.size()); ++k) row += QString::fromUcs4(reinterpret_cast<const char32_t*>(&chars[k]), 1);
        t.append({row});
        expected += row;
    }
    r->setRows(Rows_Of(t));
    const QString pdf = fx.path("chars.pdf");
    QVERIFY(r->writePdf(pdf));
    QString text = pdfText(pdf);
    // What the page shows besides the rows: its header and the page numbers.
    for (const QString& fixed : {QString("Head"), QString("Page")}) text.remove(fixed);
    QStringList missing, foreign;
    const QList<uint> back = text.toUcs4();
    for (uint c : chars)
        if (!back.contains(c)) missing << QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1) + QString(" U+%1").arg(uint(c), 4, 16, QChar('0'));
    for (uint c : back)
        if (!QChar::isSpace(c) && !chars.contains(c) && !QChar::isDigit(c))
            foreign << QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1) + QString(" U+%1").arg(uint(c), 4, 16, QChar('0'));
    QVERIFY2(missing.isEmpty(), qPrintable("not read back: " + missing.join(", ")));
    QVERIFY2(foreign.isEmpty(), qPrintable("read back but never printed: " + foreign.join(", ")));
    QVERIFY(!text.contains('\t'));
}

// A printout in Traditional or Simplified Chinese draws its Chinese text in the face of that
// language, as the screens do, not in whatever face the system would pick first.
void TestReports::chineseTextTakesTheFaceOfItsLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("face");
    // In this order: each switch finds the face of its language again.
    QTest::newRow("traditional") << 1 << "NotoSansCJKtc";
    QTest::newRow("simplified after traditional") << 2 << "NotoSansCJKsc";
    QTest::newRow("traditional again") << 1 << "NotoSansCJKtc";
}

void TestReports::chineseTextTakesTheFaceOfItsLanguage() {
    QFETCH(int, language);
    QFETCH(QString, face);
    Fixture fx;
    const Language_Faces faces(language);
    auto r = testReport();
    MemTable t({{"name", MemTable::Text, 0}, {"count", MemTable::Int32, 0}, {"rate", MemTable::Float64, 0}});
    t.append({Res_Text(224, language), 1, 1});
    r->setRows(Rows_Of(t));
    const QString pdf = fx.path("face.pdf");
    QVERIFY(r->writePdf(pdf));
    QProcess p;
    p.start("pdffonts", {pdf});
    QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
    const QString fonts = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(fonts.contains(face), qPrintable(fonts));
    QVERIFY2(!fonts.contains("CJKjp"), qPrintable(fonts));
    QCOMPARE(pdfText(pdf).contains(Res_Text(224, language)), true);
    // The screens draw in the same face.
    QTextLayout layout(Res_Text(224, language), QApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList drawnBy;
    for (const QGlyphRun& run : layout.glyphRuns()) drawnBy << run.rawFont().familyName().remove(' ');
    QVERIFY2(drawnBy.join(',').contains(face.mid(0, face.size() - 2) + face.right(2).toUpper()), qPrintable(drawnBy.join(',')));
}

// A text cut at its box draws the lines the box shows and nothing of the rest: the PDF and the
// page's text for a screen reader hold no word of the hidden part.
void TestReports::cutTextLeavesNoHiddenRest() {
    Fixture fx;
    auto r = testReport();
    MemTable t({{"name", MemTable::Text, 0}, {"count", MemTable::Int32, 0}, {"rate", MemTable::Float64, 0}});
    t.append({"Shown " + QString("grease ").repeated(20) + "Hiddenword", 1, 1});
    t.append({QString("Longserialnumberwithoutblanks").repeated(3) + " Tailword", 2, 2});
    r->setRows(Rows_Of(t));
    const QString pdf = fx.path("cut.pdf");
    QVERIFY(r->writePdf(pdf));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains("Shown"), qPrintable(text));
    QVERIFY2(!text.contains("Hiddenword"), qPrintable(text));
    QVERIFY(!text.contains("Tailword"));
    // A word wider than its box breaks inside its box rather than running out of it.
    QVERIFY(text.contains("Longserial"));
    r->layoutAll();
    QVERIFY(r->pageText(0).contains("Shown"));
    QVERIFY(!r->pageText(0).contains("Hiddenword"));
    // The item keeps the whole text; the box decides what shows.
    QVERIFY(itemsOf(*r, 0, "txName")[0].text.endsWith("Hiddenword"));
}

// A report of a million rows is laid out in one pass that keeps only where its pages start; a
// page reads only its own rows; a PDF reads every row once; the memory stays flat although the
// rows handed out would take hundreds of megabytes.
void TestReports::longReportKeepsMemoryFlat() {
    Fixture fx;
    auto r = testReport();
    auto rows = std::make_shared<CountingRows>(1000000, 100);
    r->setRows(rows);
    const qint64 before = CountingRows::residentKb();
    QVERIFY(r->layoutAll());
    QCOMPARE(rows->handedOut, 1000000);
    QCOMPARE(r->pageCount(), 1000000 / kRowsPerPage);
    QCOMPARE(r->rowCount(), 1000000);
    QVERIFY2(rows->peakKb - before < 60 * 1024, qPrintable(QString("grew by %1 kB").arg(rows->peakKb - before)));
    QVERIFY(CountingRows::residentKb() - before < 60 * 1024);
    // The last page from its mark: its own rows and no more.
    rows->handedOut = 0;
    const auto last = itemsOf(*r, r->pageCount() - 1, "txName");
    QCOMPARE(last.size(), kRowsPerPage);
    QVERIFY(last.last().text.startsWith("row1000000 "));
    QCOMPARE(last.last().row, 999999);
    QCOMPARE(rows->handedOut, kRowsPerPage);
    QCOMPARE(r->fieldText(500000, "count"), QString("500001"));

    // A PDF of 20,000 rows: one pass, every page, flat memory.
    auto pdfRows = std::make_shared<CountingRows>(20000, 100);
    r->setRows(pdfRows);
    const QString pdf = fx.path("long.pdf");
    const qint64 start = CountingRows::residentKb();
    pdfRows->peakKb = start;
    QVERIFY(r->writePdf(pdf));
    QCOMPARE(pdfRows->handedOut, 20000);
    QVERIFY2(pdfRows->peakKb - start < 60 * 1024, qPrintable(QString("grew by %1 kB").arg(pdfRows->peakKb - start)));
    const QString text = pdfText(pdf);
    QCOMPARE(text.count('\f'), 20000 / kRowsPerPage);
    QVERIFY(text.contains("row20000"));
}

// Laying out, writing and printing tell their counts, and stop when the progress says so; a PDF
// stopped leaves no file.
void TestReports::longWorkTellsProgressAndStops() {
    Fixture fx;
    auto r = testReport();
    r->setRows(std::make_shared<CountingRows>(100000));
    QList<Platform::ReportProgress> told;
    QVERIFY(!r->layoutAll([&](const Platform::ReportProgress& p) {
        told << p;
        return p.done < 50000;
    }));
    QVERIFY(!r->laidOut());
    QVERIFY(told.size() > 10);
    QCOMPARE(told.last().unit, Platform::ReportProgress::Rows);
    QCOMPARE(told.last().total, 100000);
    QVERIFY(told.last().done >= 50000 && told.last().done < 60000);
    // Going on from there to the end.
    QVERIFY(r->layoutAll());
    QCOMPARE(r->pageCount(), 100000 / kRowsPerPage);

    // Once the pages are known, the PDF counts pages.
    r->setRows(std::make_shared<CountingRows>(5000));
    r->layoutAll();
    told.clear();
    const QString pdf = fx.path("stopped.pdf");
    QVERIFY(!r->writePdf(pdf, [&](const Platform::ReportProgress& p) {
        told << p;
        return p.done < 100;
    }));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(told.last().unit, Platform::ReportProgress::Pages);
    QCOMPARE(told.last().total, (5000 + kRowsPerPage - 1) / kRowsPerPage);
    told.clear();
    QVERIFY(r->writePdf(pdf, [&](const Platform::ReportProgress& p) {
        told << p;
        return true;
    }));
    QCOMPARE(told.last().done, told.last().total);

    // The preview's export shows its progress in pages, and Cancel stops it without a message.
    QWidget* w = Report::showPreview(r);
    Platform::Script::answerText(pdf);
    Platform::Script::cancelProgressAt(50);
    w->findChild<QAction*>("actSavePdf")->trigger();
    QVERIFY(!QFile::exists(pdf));
    const Platform::ProgressRecord& export_ = Platform::Script::progress().last();
    QVERIFY(export_.cancelled && export_.finished);
    QCOMPARE(export_.unit, Platform::ProgressUnit::Pages);
    QCOMPARE(export_.total, (5000 + kRowsPerPage - 1) / kRowsPerPage);
    QCOMPARE(fx.dialogs().last().kind, QString("save"));
}

// With 111,000 pages the preview's Last page shows page 111,000, Next page goes no further, and
// any page can be reached by number.
void TestReports::previewShowsAnyPageByNumber() {
    Fixture fx;
    auto r = testReport();
    constexpr int kPages = 111000;
    r->setRows(std::make_shared<CountingRows>(qint64(kPages) * kRowsPerPage));
    QWidget* w = Report::showPreview(r);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(r->pageCount(), kPages);
    auto* view = w->findChild<QAbstractScrollArea*>("PageView");
    auto* label = w->findChild<QLabel*>("laPreview_Page");
    QVERIFY(view && label);
    auto shown = [&] {
        view->viewport()->repaint();
        return view->property("lastPagePainted").toInt();
    };
    const QLocale l;
    w->findChild<QAction*>("actLast")->trigger();
    QCOMPARE(label->text(), l.toString(kPages) + " / " + l.toString(kPages));
    QCOMPARE(shown(), kPages - 1);
    w->findChild<QAction*>("actNext")->trigger();
    QCOMPARE(label->text(), l.toString(kPages) + " / " + l.toString(kPages));
    w->findChild<QAction*>("actPrevious")->trigger();
    QCOMPARE(label->text(), l.toString(kPages - 1) + " / " + l.toString(kPages));
    QVERIFY(shown() >= kPages - 2);
    // The scroll bar reaches the middle and the end.
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QVERIFY(qAbs(shown() - kPages / 2) < 3);
    bar->setValue(bar->maximum());
    QCOMPARE(shown(), kPages - 1);
    QCOMPARE(itemsOf(*r, kPages - 1, "txName").last().text, QString("row%1").arg(qint64(kPages) * kRowsPerPage));
    w->findChild<QAction*>("actFirst")->trigger();
    QCOMPARE(label->text(), "1 / " + l.toString(kPages));
    shown();
    QCOMPARE(view->property("firstPagePainted").toInt(), 0);
}

// The preview by keys pressed where they land: Tab goes round every button and the pages, Ctrl+P
// prints, Esc closes.
void TestReports::previewKeys() {
    Fixture fx;
    auto r = testReport();
    r->setRows(Rows_Of(testRows(3 * kRowsPerPage)));
    QWidget* w = Report::showPreview(r);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QWidget* first = QApplication::focusWidget();
    QVERIFY(first);
    QCOMPARE(first->objectName(), QString("PageView"));
    // End and Home on the pages: the last page and the first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QCOMPARE(w->findChild<QLabel*>("laPreview_Page")->text(), QString("3 / 3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QCOMPARE(w->findChild<QLabel*>("laPreview_Page")->text(), QString("1 / 3"));
    QStringList reached;
    auto* bar = w->findChild<QToolBar*>("PreviewToolBar");
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* f = QApplication::focusWidget();
        if (f == first) break;
        for (QAction* a : bar->actions())
            if (bar->widgetForAction(a) == f) reached << a->objectName();
    }
    QCOMPARE(QApplication::focusWidget(), first);  // round again
    for (const char* name : {"actPrint", "actSavePdf", "actFirst", "actPrevious", "actNext", "actLast", "actZoomOut",
                             "actZoomIn", "actFitWidth"})
        QVERIFY2(reached.contains(name), qPrintable(reached.join(' ')));
    // Enter on a focused button presses it.
    while (QApplication::focusWidget() != bar->widgetForAction(w->findChild<QAction*>("actLast")))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(w->findChild<QLabel*>("laPreview_Page")->text(), QString("3 / 3"));

    // Ctrl+P opens the print dialog (here cancelled).
    bool asked = false;
    Platform::Script::onModal([&](QDialog* d) {
        asked = qobject_cast<QPrintDialog*>(d) != nullptr;
        d->reject();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(asked);
    QPointer<QWidget> window = w;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window || !window->isVisible());
}

// Over the accessibility interfaces the page is a document named by its page number, whose text
// is the page's text as far as it shows.
void TestReports::previewReadByScreenReader() {
    Fixture fx;
    auto r = testReport();
    r->setRows(Rows_Of(testRows(kRowsPerPage + 1)));
    QWidget* w = Report::showPreview(r);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), w->windowTitle());
    auto* view = w->findChild<QWidget*>("PageView");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::Document);
    QVERIFY2(a->text(QAccessible::Name).contains("1 / 2"), qPrintable(a->text(QAccessible::Name)));
    QAccessibleTextInterface* text = a->textInterface();
    QVERIFY(text);
    const QString page = text->text(0, text->characterCount());
    QVERIFY(page.contains("row1\n"));
    QVERIFY(page.contains("row16"));
    QVERIFY(!page.contains("row17"));
    w->findChild<QAction*>("actNext")->trigger();
    QVERIFY(a->text(QAccessible::Name).contains("2 / 2"));
    QVERIFY(text->text(0, text->characterCount()).contains("row17"));
    // Every button of the tool bar has its name.
    for (QAction* act : w->findChild<QToolBar*>("PreviewToolBar")->actions())
        if (QWidget* b = w->findChild<QToolBar*>("PreviewToolBar")->widgetForAction(act); b && !act->text().isEmpty())
            QCOMPARE(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), act->text());
}

// ---- the site record printout -------------------------------------------------------------------

namespace {

// Every column of the site record with a value of its own; the passwords as stored (scrambled).
const QStringList kSiteValues = {
    "u_company_name=Northwind Mill", "u_address=12 River Road", "u_tel=02-5550101", "u_fax=02-5550102",
    "u_email=plant@mill.example", "u_remark=Gate 3", "u_operating_director_0=Ann", "u_director_mobile_0=0911",
    "u_password_0=5345435245545057", "u_operating_director_1=Bob", "u_director_mobile_1=",
    "u_password_1=4B45593132", "u_staff_mobile=Cid,0933;Dee,0944", "c_supplier=Grease Service Co",
    "c_address=8 Harbour Street", "c_tel=03-7770101", "c_fax=03-7770102", "c_email=help@svc.example",
    "c_remark=Night line", "c_sales_manager=Eve", "c_manager_mobile=0955", "c_sales_staff_0=",
    "c_staff_mobile_0=0966", "c_sales_staff_1=Fay", "c_staff_mobile_1=0977", "c_servicing_director=Gus",
    "c_director_mobile=", "c_staff_mobile=Hal,0988"};

void insertSiteRecord(Fixture& fx) {
    QStringList columns, marks;
    QVariantList values;
    for (const QString& kv : kSiteValues) {
        columns << kv.section('=', 0, 0);
        marks << "?";
        values << kv.section('=', 1);
    }
    fx.sql("insert into user_ref(" + columns.join(',') + ") values(" + marks.join(',') + ")", values);
}

// The words of a text as pdftotext splits them.
QStringList words(const QString& text) { return text.split(' ', Qt::SkipEmptyParts); }

// The printout the last Print showed: its layout, landscape, in one preview window with the
// layout's title, its pages, no dialog; `pdf` gets the words of each page of its PDF.
void shownPrintout(Fixture& fx, const QString& layout, const QString& title, int pageCount,
                   QList<QList<PdfWord>>* pdf) {
    auto r = Report::lastShown();
    QVERIFY(r);
    QCOMPARE(r->layout().name, layout);
    QVERIFY(r->layout().landscape);
    QCOMPARE(Report::previews().size(), 1);
    QCOMPARE(Report::previews()[0]->windowTitle(), title);
    QCOMPARE(r->pageCount(), pageCount);
    QCOMPARE(fx.dialogs().size(), 0);
    const QString path = fx.path(layout + ".pdf");
    QVERIFY(r->writePdf(path));
    *pdf = pdfWords(path);
    QCOMPARE(pdf->size(), pageCount);
}

// The box of `text` (its words in a row on one line) on the page; of the place nearest to the
// top `nearTop` (points) when it shows more than once.
std::optional<QRectF> findText(const QList<PdfWord>& page, const QString& text, double nearTop = -1) {
    const QStringList want = words(text);
    std::optional<QRectF> best;
    for (int i = 0; i + want.size() <= page.size(); ++i) {
        bool match = true;
        for (int k = 0; k < want.size() && match; ++k)
            match = page[i + k].text == want[k] && qAbs(page[i + k].box.top() - page[i].box.top()) < 4;
        if (!match) continue;
        const QRectF box = page[i].box.united(page[i + want.size() - 1].box);
        if (!best || (nearTop >= 0 && qAbs(box.top() - nearTop) < qAbs(best->top() - nearTop))) best = box;
    }
    return best;
}

}  // namespace

void TestReports::composedValues_data() {
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("expected");
    QTest::newRow("both operators") << QStringList{"Ann", ",", "0911", ";", "Bob", ",", ""} << "Ann,0911;Bob";
    QTest::newRow("only a mobile") << QStringList{"", ",", "0911", ";", "", ",", ""} << ",0911";
    QTest::newRow("only the second") << QStringList{"", ",", "", ";", "Bob", ",", "0922"} << ";Bob,0922";
    QTest::newRow("all empty") << QStringList{"", ",", "", ";", "", ",", ""} << "";
    QTest::newRow("name and mobile") << QStringList{"Eve", ",", "0955"} << "Eve,0955";
}

void TestReports::composedValues() {
    QFETCH(QStringList, parts);
    QFETCH(QString, expected);
    QCOMPARE(Compose_Parts(parts), expected);
}

void TestReports::siteRecordNothingWithoutRecord() {
    Fixture fx;
    fx.start();
    auto* s = Screens::bringToFrontAs<fmUser_Set_Up>(ScreenCode::User_Set_Up);
    s->buPrint_Click();
    QVERIFY(!Report::lastShown());
    QVERIFY(Report::previews().isEmpty());
    QCOMPARE(fx.dialogs().size(), 0);
    // A site record that cannot be read prints nothing and says nothing either.
    QVERIFY(!Make_Site_Record_Report());
    gConn.close();
    QVERIFY(!Make_Site_Record_Report());
    QCOMPARE(fx.dialogs().size(), 0);
}

void TestReports::siteRecordSheet_data() { addLanguages({0, 1, 3}); }

// The sheet from the User Set Up screen's Print: every detail at its row, the composed rows, the
// captions of the language, no password; landscape, titled "User Set Up", footer with page 1.
void TestReports::siteRecordSheet() {
    QFETCH(int, language);
    Fixture fx;
    insertSiteRecord(fx);
    fx.sql("update system_para set lang=?", {language});
    fx.start();
    QCOMPARE(int(gLanguage), language);
    auto* s = Screens::bringToFrontAs<fmUser_Set_Up>(ScreenCode::User_Set_Up);
    QVERIFY(s->buPrint->isEnabled());
    s->buPrint->click();
    QList<QList<PdfWord>> pages;
    shownPrintout(fx, "DataReport1", "User Set Up", 1, &pages);
    if (QTest::currentTestFailed()) return;
    auto r = Report::lastShown();
    const QString all = wordTexts(pages[0]).join(' ');
    for (const char* secret : {"5345435245545057", "4B45593132", "SECRETPW", "KEY12"})
        QVERIFY2(!all.contains(secret), qPrintable(secret));
    for (const QString& column : r->fields())
        QVERIFY(!column.contains("password"));

    // Rows from the top of the detail band (page top 1400, page header 675), 1 point = 20 twips:
    // the label ends at 4200, the value starts at 4400.
    const double detailTop = 1400 + 675;
    auto row = [&](const QString& label, const QString& value, int labelTop, int valueTop) {
        const auto l = findText(pages[0], label, (detailTop + labelTop) / 20.0);
        QVERIFY2(l, qPrintable(label + " in " + all));
        QVERIFY2(qAbs(l->right() - (1400 + 50 + 2750) / 20.0) < 2, qPrintable(label));
        QVERIFY2(qAbs(l->top() - (detailTop + labelTop) / 20.0) < 3, qPrintable(label));
        if (value.isEmpty()) return;
        const auto v = findText(pages[0], value);
        QVERIFY2(v, qPrintable(value + " in " + all));
        QVERIFY2(qAbs(v->left() - (1400 + 3000) / 20.0) < 1.5, qPrintable(value));
        QVERIFY2(qAbs(v->top() - (detailTop + valueTop) / 20.0) < 3, qPrintable(value));
    };
    auto t = [&](int n) { return Res_Text(n, language); };
    row(t(152), "Northwind Mill", 320, 320);
    row(t(153), "12 River Road", 630, 630);
    row(t(154), "02-5550101", 950, 950);
    row(t(155), "02-5550102", 1260, 1260);
    row(t(156), "plant@mill.example", 1580, 1580);
    row(t(157), "Gate 3", 1890, 1890);
    row(t(158) + " / " + t(159), "Ann,0911;Bob", 2268, 2210);
    row(t(162) + " / " + t(159), "Cid,0933;Dee,0944", 2520, 2520);
    row(t(163), "Grease Service Co", 3450, 3450);
    row(t(153), "8 Harbour Street", 3770, 3770);
    row(t(154), "03-7770101", 4080, 4080);
    row(t(155), "03-7770102", 4410, 4410);
    row(t(156), "help@svc.example", 4740, 4740);
    row(t(157), "Night line", 5070, 5070);
    row(t(164) + " /" + t(159), "Eve,0955", 5400, 5400);
    row(t(165), ",0966;Fay,0977", 5730, 5730);
    row(t(166) + " /" + t(159), "Gus", 6050, 6050);
    row(t(167) + " /" + t(159), "Hal,0988", 6360, 6360);
    // The block headings start in the label column.
    for (const auto& [n, top] : {std::pair{150, 0}, std::pair{151, 3100}}) {
        const auto h = findText(pages[0], t(n));
        QVERIFY2(h, qPrintable(t(n)));
        QVERIFY(qAbs(h->left() - (1400 + 50) / 20.0) < 1.5);
        QVERIFY(qAbs(h->top() - (detailTop + top) / 20.0) < 3);
    }
    if (language == 0) {
        QVERIFY(findText(pages[0], "Managing / Mobile"));
        QVERIFY(findText(pages[0], "Operating staff / Mobile"));
        QVERIFY(findText(pages[0], "Sales manager /Mobile"));
        QVERIFY(findText(pages[0], "Servicing director /Mobile"));
        QVERIFY(findText(pages[0], "Servicing staff /Mobile"));
        QVERIFY(findText(pages[0], "Service center informations"));
    }
    // Page header: date and title centred over the report's width.
    const auto title = findText(pages[0], t(139));
    QVERIFY(title);
    QVERIFY2(qAbs(title->center().x() - (1400 + 12465 / 2.0) / 20.0) < 2, qPrintable(QString::number(title->center().x())));
    QCOMPARE(itemsOf(*r, 0, "laPrint_Date")[0].text, Print_Date_Text(QDate(2026, 3, 10)));
    QVERIFY(QRegularExpression("^\\S+, \\S+ 10, 2026$").match(Print_Date_Text(QDate(2026, 3, 10))).hasMatch());
    // Page footer.
    const double footerTop = 11906 - 1400 - 810;
    const auto comment = findText(pages[0], t(269));
    QVERIFY(comment);
    QVERIFY(qAbs(comment->top() - footerTop / 20.0) < 3);
    QVERIFY(findText(pages[0], gContact_Line));
    QVERIFY(!gContact_Line.isEmpty());
    const auto page = findText(pages[0], t(108));
    QVERIFY(page);
    QVERIFY(qAbs(page->left() - (1400 + 11339) / 20.0) < 1.5);
    QVERIFY(findText(pages[0], t(108) + " 1"));
}

// ---- the registration list printout ----------------------------------------------------------------

namespace {

// A registered general bearing with its calculation.
void addListed(Fixture& fx, const QString& serial, int autoId, const QVariant& active, double volume,
               double interval) {
    fx.sql("insert into kv_ref(serial_no, install_date, auto_id, rfid_code, install_region, application, "
           "equipment_no, grease_no, active_setting, operator, equ_type, lubricator_type, B_outside_diameter, "
           "B_replenishing0, B_interval0, balance, inspection_capacity, date_of_inspection) "
           "values(?, '2026/01/05 00:00:00', ?, ?, 'Hall 1', 'Conveyor', ?, 'EP2', ?, 'Ann', 0, 0, 60, ?, ?, "
           "150, 15000, '2026/01/05')",
           {serial, autoId, "RF" + serial, "EQ-" + serial, active, volume, interval});
}

MemTable listOf(const QList<QStringList>& rows) {
    Make_RS_Registration_List();
    MemTable t = gRS_Registration_List;
    int n = 0;
    for (const QStringList& r : rows)
        t.append({Fixed_Width(++n, 5), "2026/01/01", "S", "", "", "", "", "", r[0], r[1], r[2], ""});
    return t;
}

}  // namespace

void TestReports::averageRow_data() {
    QTest::addColumn<QList<QStringList>>("rows");  // active setting, volume, interval
    QTest::addColumn<QStringList>("average");
    QTest::newRow("one row") << QList<QStringList>{{"6", "12.5", "1500"}} << QStringList{"6", "12.5", "1500"};
    QTest::newRow("1 2 2 gives 2") << QList<QStringList>{{"1", "1", "1"}, {"2", "1", "1"}, {"2", "1", "1"}}
                                   << QStringList{"2", "1", "1"};
    QTest::newRow("2 3 gives 2") << QList<QStringList>{{"2", "1", "10"}, {"3", "1", "11"}} << QStringList{"2", "1", "10"};
    QTest::newRow("3 4 gives 4") << QList<QStringList>{{"3", "1", "11"}, {"4", "1", "12"}} << QStringList{"4", "1", "12"};
    QTest::newRow("volume half to even") << QList<QStringList>{{"6", "12.5", "1"}, {"6", "12", "1"}}
                                         << QStringList{"6", "12.2", "1"};
    QTest::newRow("volume below one") << QList<QStringList>{{"1", "0.4", "1"}, {"1", ".4", "1"}}
                                      << QStringList{"1", "0.4", "1"};
    QTest::newRow("whole volume") << QList<QStringList>{{"1", "11.5", "1"}, {"1", "12.5", "1"}}
                                  << QStringList{"1", "12", "1"};
    QTest::newRow("no calculation counts 0") << QList<QStringList>{{"", "", "0"}, {"6", "10", "3000"}}
                                             << QStringList{"3", "5", "1500"};
    QTest::newRow("long mean keeps its last 5") << QList<QStringList>{{"1e6", "1", "1"}, {"3e6", "1", "1"}}
                                                << QStringList{"00000", "1", "1"};
}

void TestReports::averageRow() {
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, average);
    Fixture fx;
    MemTable t = listOf(rows);
    QVERIFY(Add_Average_Row(t));
    QCOMPARE(t.rowCount(), rows.size() + 1);
    const int last = t.rowCount() - 1;
    QCOMPARE(t.value(last, "no_").toString(), QString("Avg"));
    QCOMPARE(t.value(last, "active_setting").toString(), average[0]);
    QCOMPARE(t.value(last, "volume").toString(), average[1]);
    QCOMPARE(t.value(last, "interval").toString(), average[2]);
    QCOMPARE(t.value(last, "serial_no").toString(), QString());
    // A second print without a new listing still averages the numbered rows only, once.
    QVERIFY(Add_Average_Row(t));
    QCOMPARE(t.rowCount(), rows.size() + 1);
    QCOMPARE(t.value(last, "volume").toString(), average[1]);
}

void TestReports::registrationListEmptyPrintsNothing() {
    Fixture fx;
    fx.addSiteRecord();
    fx.start();
    auto* reg = Screens::bringToFrontAs<fmRegistration>(ScreenCode::Registration);
    reg->buPrint->click();
    QVERIFY(!Report::lastShown());
    QCOMPARE(fx.dialogs().size(), 0);
    // Nothing matches the search either.
    addListed(fx, "A1", 1, 6, 12.5, 1500);
    reg->Load_Registration_List();
    Set_List_Index(reg->cobSite_Search, 2);
    reg->txFrom->setText("A1");
    reg->txTo->setText("A0");
    reg->buPrint->click();
    QCOMPARE(gRS_Registration_List.rowCount(), 0);
    QVERIFY(!Report::lastShown());
    QCOMPARE(fx.dialogs().size(), 0);
}

void TestReports::registrationList_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("avg");
    QTest::newRow("English") << 0 << "DataReport2" << "Avg";
    QTest::newRow("Traditional Chinese") << 1 << "DataReport7" << "平均";
    QTest::newRow("Simplified Chinese") << 2 << "DataReport7" << "平均";
    QTest::newRow("Spanish") << 3 << "DataReport7" << "Avg";
}

// The list from the registration screen's Print: the layout of the language, rows in number
// order over the pages, each at its row's place, the average line last; titles and footer.
void TestReports::registrationList() {
    QFETCH(int, language);
    QFETCH(QString, layout);
    QFETCH(QString, avg);
    Fixture fx;
    fx.addSiteRecord();
    fx.sql("update system_para set lang=?", {language});
    const int n = 20;  // more than a page of 17 rows, and numbers of two digits
    for (int i = 1; i <= n; ++i) addListed(fx, QString("S%1").arg(i, 3, 10, QChar('0')), i, i % 2 ? 6 : 3, 12.5, 1500 + i);
    fx.start();
    auto* reg = Screens::bringToFrontAs<fmRegistration>(ScreenCode::Registration);
    reg->buPrint->click();
    QList<QList<PdfWord>> pages;
    shownPrintout(fx, layout, "Registration", 2, &pages);
    if (QTest::currentTestFailed()) return;
    auto r = Report::lastShown();
    auto t = [&](int k) { return Res_Text(k, language); };
    // The title row keeps its height where every title fits its line (English, Chinese); Spanish
    // titles take two lines and the row grows, its rulings with it.
    double growth = 0;
    for (const auto& it : r->items(0))
        if (it.band == "Section2" && it.control->type == Platform::ReportControl::Line && it.control->height == 0)
            growth = std::max(growth, it.rect.top() - (1000 + 1250));
    if (language == 3) QVERIFY(growth > 100);
    else QCOMPARE(growth, 0.0);
    for (const auto& it : r->items(0))
        if (it.band == "Section2" && it.control->type == Platform::ReportControl::Line && it.control->width == 0)
            QCOMPARE(it.rect.bottom(), 1000 + 750 + it.control->height + growth);
    const int perPage = int((11906 - 900 - (language == 0 ? 840 : 800) - (1000 + 1260 + growth)) / 465);
    QCOMPARE(perPage, language == 3 ? 16 : 17);
    const double left = 800, detailTop = 1000 + 1260 + growth;
    int expectedNo = 1;
    for (int page = 0; page < 2; ++page) {
        const QList<PdfWord>& words = pages[page];
        // Column titles, in the language; the active setting's title is the layout's own.
        for (int k : {43, 21, 18, 299, 171, 27, 50, 177, 96, 182, 118, language == 0 ? 178 : 236}) {
            const QString first = t(k).section(' ', 0, 0);
            QVERIFY2(findText(words, first), qPrintable(t(k)));
        }
        // Numbered rows in number order at their places, each with its values.
        QList<double> tops;
        for (const PdfWord& w : words) {
            // The running number is right-aligned in its text by leading blanks.
            if (w.box.left() < (left + 50) / 20.0 - 1 || w.box.right() > (left + 530) / 20.0 ||
                w.box.top() < detailTop / 20.0 - 1)
                continue;
            if (w.text == avg) continue;
            QCOMPARE(w.text, QString::number(expectedNo));
            const double top = (detailTop + 465.0 * tops.size()) / 20.0;
            QVERIFY2(qAbs(w.box.top() - top) < 3, qPrintable(QString("%1 at %2").arg(w.text).arg(w.box.top())));
            tops << w.box.top();
            const auto serial = findText(words, QString("S%1").arg(expectedNo, 3, 10, QChar('0')));
            QVERIFY(serial);
            QVERIFY(qAbs(serial->top() - w.box.top()) < 1);
            QVERIFY(qAbs(serial->left() - (left + 1720) / 20.0) < 1.5);
            ++expectedNo;
        }
        QCOMPARE(tops.size(), page == 0 ? perPage : n - perPage);
        QVERIFY(findText(words, t(269)));
        // "Page" and the page's number at their places in the footer (11906 - 900 - footer + 500).
        const double footerLine = (11906 - 900 - (language == 0 ? 840 : 800) + 500) / 20.0;
        const auto number = findText(words, QString::number(page + 1), footerLine);
        QVERIFY(number);
        QVERIFY(qAbs(number->top() - footerLine) < 3);
        QVERIFY(qAbs(number->left() - (left + 14400) / 20.0) < 1.5);
        QCOMPARE(itemsOf(*r, page, "laPage")[0].text, t(108));
        QCOMPARE(itemsOf(*r, page, "laPage")[0].rect.topLeft(), QPointF(left + 13800, footerLine * 20));
        QVERIFY(findText(words, t(142)));
    }
    QCOMPARE(expectedNo, n + 1);
    // The average line closes the list, after row 20, under its columns: the mean of 6 and 3 is
    // 4.5 and goes to 4, intervals 1501..1520 give 1510.5 and so 1510.
    const QList<PdfWord>& lastPage = pages[1];
    const auto avgWord = findText(lastPage, avg);
    QVERIFY2(avgWord, qPrintable(wordTexts(lastPage).join(' ')));
    QVERIFY(qAbs(avgWord->top() - (detailTop + 465.0 * (n - perPage)) / 20.0) < 3);
    QVERIFY(qAbs(avgWord->left() - (left + 50) / 20.0) < 1.5);
    auto onAvgLine = [&](const QString& text, int columnLeft) {
        for (const PdfWord& w : lastPage)
            if (w.text == text && qAbs(w.box.top() - avgWord->top()) < 1 && qAbs(w.box.left() - (left + columnLeft) / 20.0) < 1.5)
                return true;
        return false;
    };
    QVERIFY(onAvgLine("4", 10580));
    QVERIFY(onAvgLine("1510", 11380));
    QVERIFY(onAvgLine("12.5", 12490));
    // The table the report read holds the rows and exactly one average row, last.
    QCOMPARE(gRS_Registration_List.rowCount(), n + 1);
    QCOMPARE(gRS_Registration_List.value(n, "no_").toString(), avg);
    // The preview stays open, the screen usable: a new listing empties the table again.
    reg->Load_Registration_List();
    QCOMPARE(gRS_Registration_List.rowCount(), n);
    QCOMPARE(r->rowCount(), n + 1);
}

// A repeater has no calculation: its line prints neither quantity nor interval (not "0").
void TestReports::registrationListRepeaterPrintsNoQuantities() {
    Fixture fx;
    fx.addSiteRecord();
    addListed(fx, "A1", 1, 6, 12.5, 1500);
    addListed(fx, "R1", 2, 0, 3, 700);
    fx.sql("update kv_ref set equ_type=2 where serial_no='R1'");
    fx.start();
    auto* reg = Screens::bringToFrontAs<fmRegistration>(ScreenCode::Registration);
    reg->buPrint->click();
    auto r = Report::lastShown();
    QVERIFY(r);
    QCOMPARE(r->fieldText(0, "serial_no"), QString("A1"));
    QCOMPARE(r->fieldText(0, "volume"), QString("12.5"));
    QCOMPARE(r->fieldText(0, "interval"), QString("1500"));
    QCOMPARE(r->fieldText(1, "serial_no"), QString("R1"));
    QCOMPARE(r->fieldText(1, "volume"), QString(""));
    QCOMPARE(r->fieldText(1, "interval"), QString(""));
    r->layoutAll();
    for (const auto& item : r->items(0))
        if (item.control && item.control->name == "txRelubrication_Interval") QVERIFY(item.text != "0");
}

// A Print while the screen holds its listing (a From serial no. that does not exist was just
// refused), after an earlier print: one average line again, of the lubricators only.
void TestReports::registrationListHeldListingHasOneAverage() {
    Fixture fx;
    fx.addSiteRecord();
    addListed(fx, "A1", 1, 2, 10, 1000);
    addListed(fx, "B2", 2, 4, 20, 3000);
    fx.start();
    auto* reg = Screens::bringToFrontAs<fmRegistration>(ScreenCode::Registration);
    reg->buPrint->click();
    QCOMPARE(gRS_Registration_List.rowCount(), 3);
    Set_List_Index(reg->cobSite_Search, 2);
    reg->txFrom->setText("ZZ");
    Platform::Script::answer(Platform::Answer::OK);
    reg->txFrom_LostFocus();
    QVERIFY(reg->Search_Serial_Missing);
    reg->buPrint->click();
    auto r = Report::lastShown();
    QCOMPARE(r->rowCount(), 3);
    QStringList numbers;
    for (int i = 0; i < r->rowCount(); ++i) numbers << r->fieldText(i, "no_").trimmed();
    QCOMPARE(numbers, QStringList({"1", "2", "Avg"}));
    QCOMPARE(r->fieldText(2, "active_setting"), QString("3"));
    QCOMPARE(r->fieldText(2, "volume"), QString("15"));
    QCOMPARE(r->fieldText(2, "interval"), QString("2000"));
    QCOMPARE(Report::previews().size(), 1);  // the second print replaced the first preview
}

// ---- in-memory report tables ---------------------------------------------------------------------

// The initial settings make the four tables once; a later run keeps them and their rows.
void TestReports::memTablesAreMadeOnce() {
    Fixture fx;
    fx.addSiteRecord();
    MDIForm1* main = fx.start();
    QVERIFY(gRS_Registration_List_Made && gBoard_Print_Table_Made && gRecord_View_Made && gRS_Individual_Record_Made);
    auto names = [](const MemTable& t) {
        QStringList out;
        for (const auto& c : t.columns()) out << c.name;
        return out;
    };
    QCOMPARE(names(gRS_Registration_List),
             QStringList({"no_", "install_date", "serial_no", "rfid_code", "install_region", "application",
                          "equipment_no", "grease_no", "active_setting", "volume", "interval", "operator"}));
    QCOMPARE(names(gBoard_Print_Table), QStringList({"no_", "serial_no", "install_region", "application", "equipment_no",
                                                     "etr", "balance", "low_level", "warned_date"}));
    QCOMPARE(names(gRecord_View),
             QStringList({"no_", "auto_serial", "serial_no", "rfid_code", "install_region", "application",
                          "equipment_no", "index_of_cause", "cause", "index_of_maintain", "maintain_properly",
                          "description", "maintenance_date", "maintenance", "active_setting", "balance",
                          "approval_by"}));
    QCOMPARE(names(gRS_Individual_Record), QStringList({"no_", "maintenance_date", "cause", "maintain_properly",
                                                        "description", "maintenance", "rfid_code"}));
    gBoard_Print_Table.append({1, "S1"});
    gRecord_View.append({1, 5.0, "S1"});
    main->Form_Load_Initial_Setting();
    QCOMPARE(gBoard_Print_Table.rowCount(), 1);
    QCOMPARE(gRecord_View.rowCount(), 1);
    QCOMPARE(gRecord_View.value(0, "auto_serial").toDouble(), 5.0);
}

// A refill never leaves rows of the last fill; texts longer than their column are cut to its
// length; numbers take their column's type.
void TestReports::memTableRefillAndCut() {
    Make_RS_Individual_Record();
    MemTable& t = gRS_Individual_Record;
    t.append({1, "2026/01/01", "Low level"});
    t.append({2, "2026/01/02"});
    t.clear();
    QCOMPARE(t.rowCount(), 0);
    QCOMPARE(t.columns().size(), 7);
    t.append({2.5, "2026/01/02 10:00:00 and more", QString(60, 'c'), QString(), QString(1200, 'd'), "M", "RF"});
    QCOMPARE(t.rowCount(), 1);
    QCOMPARE(t.value(0, "no_").toInt(), 2);  // halves to the even neighbour
    QCOMPARE(t.value(0, "maintenance_date").toString(), QString("2026/01/02 10:00:00"));
    QCOMPARE(t.value(0, "cause").toString().size(), 50);
    QCOMPARE(t.value(0, "description").toString().size(), 1000);
    QCOMPARE(t.value(0, "maintain_properly").toString(), QString());

    // Ordering by a text column goes by its characters: blanks before digits before letters.
    MemTable list({{"no_", MemTable::Text, 5}});
    for (const char* no : {"Avg", "   10", "    9", "   11", "    1"}) list.append({no});
    list.sortBy("no_");
    QStringList order;
    for (int i = 0; i < list.rowCount(); ++i) order << list.value(i, 0).toString().trimmed();
    QCOMPARE(order, QStringList({"1", "9", "10", "11", "Avg"}));
}

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
