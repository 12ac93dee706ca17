// Printed reports: the banded report engine (pages, bands, texts, bound fields, cut and grown
// texts, preview, print and PDF) and the in-memory report tables.
#include <QAction>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "platform/Report.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/MemTable.h"
#include "shared/Texts.h"
#include "shell/MDIForm1.h"
#include "support/Fixture.h"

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
    // Chinese glyphs that are also radicals come back as the radical's code point: the compatible
    // form is the character the page shows.
    const QString html = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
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

QStringList wordTexts(const QList<PdfWord>& words) {
    QStringList out;
    for (const PdfWord& w : words) out << w.text;
    return out;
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
    r->setData(testRows(rows));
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
    r->setData(testRows(kRowsPerPage - 1 + kRowsPerPage));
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
    r->setData(testRows(3));
    r->layoutAll();
    QCOMPARE(r->pageCount(), 1);
    QCOMPARE(itemsOf(*r, 0, "laEnd")[0].rect.top(), 2500.0 + 3 * 500);
}

void TestReports::labelsInTheCurrentLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Traditional Chinese") << 1;
    QTest::newRow("Simplified Chinese") << 2;
    QTest::newRow("Spanish") << 3;
}

void TestReports::labelsInTheCurrentLanguage() {
    QFETCH(int, language);
    Fixture fx;
    gLanguage = quint8(language);
    auto r = testReport();
    r->applyTexts(Get_Res_Text);
    r->setData(testRows(1));
    r->layoutAll();
    QCOMPARE(itemsOf(*r, 0, "laLang")[0].text, Res_Text(108, language));
    QCOMPARE(itemsOf(*r, 0, "laComposed")[0].text, Res_Text(43, language) + " / " + Res_Text(108, language));
    QCOMPARE(itemsOf(*r, 0, "laPage")[0].text, Res_Text(108, language));
    QCOMPARE(itemsOf(*r, 0, "laTitle")[0].text, QString("Head"));  // a fixed caption stays
    QVERIFY(!Res_Text(108, language).isEmpty());
}

void TestReports::boundFields() {
    Fixture fx;
    auto r = testReport();
    MemTable t({{"name", MemTable::Text, 0}, {"count", MemTable::Int32, 0}, {"rate", MemTable::Float64, 0}});
    t.append({"Ann", 7, 12.5});
    t.append({QVariant(), QVariant(), QVariant()});
    t.append({"  padded  ", -3, 0.1});
    r->setData(t);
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
    r->setData(testRows(2));
    r->layoutAll();
    QCOMPARE(itemsOf(*r, 0, "laTitle")[0].text, QString("Same title"));
    QCOMPARE(itemsOf(*r, 0, "txCount")[1].text, QString("row2"));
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
    r->setData(t);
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
        QCOMPARE(names[1].rect.height(), 255.0);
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
        QCOMPARE(itemsOf(*r, 0, "txCount")[1].rect.height(), 255.0);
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
    r->setData(t);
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
    r->setData(testRows(kRowsPerPage + 2));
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
    r->setData(q);
    QCOMPARE(r->data().rowCount(), 2);
    QCOMPARE(r->fieldText(0, "u_company_name"), QString("Mill"));
    QCOMPARE(r->fieldText(0, "u_tel"), QString());
    QCOMPARE(r->fieldText(1, "U_TEL"), QString("07"));
    r->layoutAll();
    QCOMPARE(r->pageCount(), 2);  // the site sheet's detail band fills a page
}

// Under the dialog script the preview never waits: the report it shows is there to read, laid
// out completely, in a window of its own that outlives the screen that opened it.
void TestReports::previewUnderScript() {
    Fixture fx;
    auto r = testReport();
    r->setData(testRows(3 * kRowsPerPage));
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
    r->setData(testRows(kRowsPerPage + 1));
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
    r->setData(testRows(20000));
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
