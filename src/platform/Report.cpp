/*
 * Turns a JSON layout of bands and controls plus a source of rows into A4 pages, for the screen, a
 * printer or a PDF, with all positions in twips. For viewing, layoutSome walks the rows in slices
 * and keeps just a mark and a row count per page; pageContent later seeks to that mark, reads the
 * page's rows again and places their bands, and itemsOf turns them into rectangles and texts.
 * Printing makes its own single pass in printAll and breaks pages by the same rule, so it needs no
 * earlier layout. Both ways share the metrics built by prepare, which must exist before anything
 * is measured and are dropped when the rows, a field or a control's visibility change. The row
 * source is shared too, so whoever reads it seeks first and pauses it afterwards.
 */
#include "platform/Report.h"

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QHash>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <unordered_map>

#include "platform/Fonts.h"
#include "platform/PdfText.h"

namespace Platform {

namespace {

constexpr double kTwipsPerInch = 1440.0;
// A4 in twips.
constexpr double kA4Short = 11906.0;
constexpr double kA4Long = 16838.0;

Qt::Alignment alignmentOf(const QString& s) {
    if (s.compare("center", Qt::CaseInsensitive) == 0) return Qt::AlignHCenter;
    if (s.compare("right", Qt::CaseInsensitive) == 0) return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Starts from the base font and changes what the JSON names: a control that gives just "bold"
// keeps the base's face and size.
ReportFont fontOf(const QJsonValue& v, const ReportFont& base) {
    ReportFont f = base;
    const QJsonObject o = v.toObject();
    if (o.contains("name")) f.name = o["name"].toString();
    if (o.contains("size")) f.size = o["size"].toDouble(f.size);
    if (o.contains("bold")) f.bold = o["bold"].toBool();
    if (o.contains("italic")) f.italic = o["italic"].toBool();
    return f;
}

// The names must match in case. On false, *kind is left as it was.
bool bandKindOf(const QString& s, ReportBand::Kind* kind) {
    static const QHash<QString, ReportBand::Kind> kinds{{"reportHeader", ReportBand::ReportHeader},
                                                       {"pageHeader", ReportBand::PageHeader},
                                                       {"detail", ReportBand::Detail},
                                                       {"pageFooter", ReportBand::PageFooter},
                                                       {"reportFooter", ReportBand::ReportFooter}};
    auto it = kinds.find(s);
    if (it == kinds.end()) return false;
    *kind = *it;
    return true;
}

// One list for all reports, kept inside a function so that it is built at its first use.
QStringList& fallbackFamilies() {
    static QStringList families;
    return families;
}

// A report's face, and after it the faces that draw what it lacks. The face is named by the
// family the system gives for it ("Arial" may be an alias), so that a list never skips it.
QFont reportFace(const QString& name) {
    QFont q(name);
    if (fallbackFamilies().isEmpty()) return q;
    // The lookup of the real family is remembered by name, as fonts are built again and again
    // while painting. The fallback list is added afresh on each call and so may change between
    // calls.
    static QHash<QString, QString> real;
    auto it = real.find(name);
    if (it == real.end()) it = real.insert(name, QFontInfo(q).family());
    Set_Font_Families(q, QStringList{*it} + fallbackFamilies());
    return q;
}

// Fonts are given in points; the painter draws in twips, scaled to the device.
QFont qfont(const ReportFont& f, double deviceDpi) {
    QFont q = reportFace(f.name);
    // The painter is scaled so that one unit is a twip, and the font must be enlarged to match. At
    // 96 dpi a 10 point font is set to 150 points, which is 200 units high, and 10 points are 200
    // twips. At 1440 dpi the size stays as it is.
    q.setPointSizeF(f.size * kTwipsPerInch / deviceDpi);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

// Text is measured on a device of one dot per twip, so measures are device independent.
const QImage& measureDevice() {
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // 1440 dots per inch divided by 0.0254 m gives 56693 dots per metre after rounding.
        const int dpm = int(kTwipsPerInch / 0.0254 + 0.5);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return image;
}

// Texts wrap between words, and a word wider than its box between its characters, so that
// nothing runs out of a box's side.
constexpr QTextOption::WrapMode kWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;

// Height of one line of text in twips, for Latin text and for text with Chinese characters, which
// come from a fallback font with taller lines.
std::pair<double, double> lineHeights(const ReportFont& f) {
    QFont q = reportFace(f.name);
    q.setPointSizeF(f.size);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF fm(q, &measureDevice());
    // The line spacing tells of the main face alone, so a sample with a Chinese character is laid
    // out to bring in the taller fallback face. The huge rectangle keeps it from wrapping.
    const double wide = fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignTop, QStringLiteral("A\u5B57")).height();
    return {fm.lineSpacing(), std::max(wide, fm.lineSpacing())};
}

// Tests UTF-16 units, so the surrogates of characters beyond U+FFFF count as wide too.
bool hasWideCharacters(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x2E80) return true;
    return false;
}

bool isText(const ReportControl& c) { return c.type == ReportControl::Label || c.type == ReportControl::TextBox; }

}  // namespace

// Set the list before a report is prepared: the fonts held in its metrics are not rebuilt by this
// call.
void setReportFallbackFamilies(const QStringList& families) { fallbackFamilies() = families; }

// ---- layouts ------------------------------------------------------------------------------------

bool ReportLayout::load(const QString& layoutName, QString* why) {
    QFile f(QStringLiteral(":/reports/%1.json").arg(layoutName));
    if (!f.open(QIODevice::ReadOnly)) {
        if (why) *why = QStringLiteral("no layout %1").arg(layoutName);
        return false;
    }
    return parse(f.readAll(), why);
}

// Fills this layout as it reads and stops at the first error, so after false it may be half filled
// and should be dropped, as Report::create does.
bool ReportLayout::parse(const QByteArray& json, QString* why) {
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    auto fail = [&](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    if (doc.isNull()) return fail(err.errorString());
    const QJsonObject o = doc.object();
    name = o["name"].toString();
    caption = o["caption"].toString();
    width = o["width"].toInt();
    // Landscape unless the text is exactly "portrait"; a missing orientation is landscape as well.
    landscape = o["orientation"].toString("landscape") != "portrait";
    const QJsonObject m = o["margins"].toObject();
    marginLeft = m["left"].toInt();
    marginRight = m["right"].toInt();
    marginTop = m["top"].toInt();
    marginBottom = m["bottom"].toInt();
    // The report's font is the base for the font of each control below.
    const ReportFont base = fontOf(o["font"], ReportFont());
    bands.clear();
    for (const QJsonValue& bv : o["bands"].toArray()) {
        const QJsonObject b = bv.toObject();
        ReportBand band;
        band.name = b["name"].toString();
        if (!bandKindOf(b["kind"].toString(), &band.kind))
            return fail(QStringLiteral("band %1: unknown kind %2").arg(band.name, b["kind"].toString()));
        band.height = b["height"].toInt();
        for (const QJsonValue& cv : b["controls"].toArray()) {
            const QJsonObject c = cv.toObject();
            ReportControl ctl;
            const QString type = c["type"].toString();
            if (type == "label") ctl.type = ReportControl::Label;
            else if (type == "textbox") ctl.type = ReportControl::TextBox;
            else if (type == "line") ctl.type = ReportControl::Line;
            else if (type == "rect") ctl.type = ReportControl::Rect;
            else return fail(QStringLiteral("band %1: unknown control type %2").arg(band.name, type));
            ctl.name = c["name"].toString();
            if (ctl.type == ReportControl::Line) {
                ctl.left = c["x1"].toInt();
                ctl.top = c["y1"].toInt();
                // A line is kept as a start and a signed extent, so width and height may be
                // negative: y1 300 and y2 100 give top 300 and height -200. itemsOf sorts the ends
                // where the order matters.
                ctl.width = c["x2"].toInt() - ctl.left;
                ctl.height = c["y2"].toInt() - ctl.top;
            } else {
                ctl.left = c["left"].toInt();
                ctl.top = c["top"].toInt();
                ctl.width = c["width"].toInt();
                ctl.height = c["height"].toInt();
            }
            ctl.caption = c["caption"].toString();
            const QJsonValue t = c["text"];
            // A number stands for a text that applyTexts asks for; an array mixes such numbers
            // with literal strings. Controls without parts keep their caption.
            if (t.isDouble()) ctl.textParts = {t.toInt()};
            else if (t.isArray())
                for (const QJsonValue& part : t.toArray())
                    ctl.textParts.append(part.isDouble() ? QVariant(part.toInt()) : QVariant(part.toString()));
            ctl.field = c["field"].toString();
            ctl.font = fontOf(c["font"], base);
            ctl.align = alignmentOf(c["align"].toString());
            ctl.canGrow = c["canGrow"].toBool();
            if (c.contains("fill")) ctl.fill = QColor(c["fill"].toString());
            ctl.lineWidth = c["lineWidth"].toInt(ctl.lineWidth);
            ctl.visible = c["visible"].toBool(true);
            band.controls.append(ctl);
        }
        bands.append(band);
    }
    // The later steps find these bands by kind and take the first one, so a second band of the
    // same kind would be ignored without this check.
    for (ReportBand::Kind k : {ReportBand::PageHeader, ReportBand::Detail, ReportBand::PageFooter}) {
        int count = 0;
        for (const ReportBand& b : bands) count += b.kind == k;
        if (count > 1) return fail(QStringLiteral("more than one band of a kind"));
    }
    return true;
}

ReportBand* ReportLayout::band(const QString& bandName) {
    for (ReportBand& b : bands)
        if (b.name.compare(bandName, Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

// Gives the first band of the kind, or null. The pointer goes into the layout's own list and holds
// as long as that list is not changed.
ReportBand* ReportLayout::band(ReportBand::Kind kind) {
    for (ReportBand& b : bands)
        if (b.kind == kind) return &b;
    return nullptr;
}

const ReportBand* ReportLayout::band(ReportBand::Kind kind) const {
    return const_cast<ReportLayout*>(this)->band(kind);
}

ReportControl* ReportLayout::control(const QString& controlName) {
    // Searches the bands in order, so a name used in two bands finds the earlier one; the overload
    // with a band name reaches the other. Controls without a name are skipped, even when an empty
    // name is asked for.
    for (ReportBand& b : bands)
        for (ReportControl& c : b.controls)
            if (!c.name.isEmpty() && c.name.compare(controlName, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

ReportControl* ReportLayout::control(const QString& bandName, const QString& controlName) {
    ReportBand* b = band(bandName);
    if (!b) return nullptr;
    for (ReportControl& c : b->controls)
        if (!c.name.isEmpty() && c.name.compare(controlName, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// ---- report --------------------------------------------------------------------------------------

// What a pass over the rows needs of every text control: its font and measures and the field it
// shows; and the bands that do not depend on the rows, measured once.
struct Report::Metrics {
    struct Text {
        QFont font;  // for the measure device
        QFontMetricsF fm;
        double latin = 0, wide = 0;        // one line's height (Latin text, text with Chinese)
        double oneLatin = 0, oneWide = 0;  // the height of a text of one line
        int field = -1;                    // text boxes: the field's number in the rows
        // Kept per control because font and width differ between controls; textHeight limits its
        // size.
        QHash<QString, double> heights;    // texts of growing boxes measured last (values repeat)
    };
    // Keyed by the address of the control inside m_layout. Bands and controls must therefore not
    // be added, removed or copied elsewhere while the metrics live.
    std::unordered_map<const ReportControl*, Text> texts;
    // The first pass reads these fields alone, which saves fetching texts that cannot change where
    // a page breaks. readRow fetches usedFields when the page is really shown.
    QVector<int> growFields;  // fields that decide a detail row's height
    QVector<int> usedFields;  // fields the detail band shows
    int detail = -1, pageHeader = -1, pageFooter = -1, reportHeader = -1, reportFooter = -1;
    int headerHeight = 0, reportHeaderHeight = 0;
};

// A page laid out: its bands in place and the rows they show.
struct Report::Content {
    int page = 0;
    QVector<PlacedBand> bands;
    // PlacedBand::slot is the index into both rows and rowIndex, so the two lists must grow
    // together. Bands that show no row have slot -1.
    QVector<QStringList> rows;
    QVector<qint64> rowIndex;
    // The y in twips where placeBand puts the next band.
    int cursor = 0;
};

// What a print or a PDF keeps while it paints page after page: each text laid out once for the
// device (the same values come again and again down a column) with the lines its box shows; and
// for a PDF the characters drawn (see PdfText.h).
struct Report::PaintCache {
    struct Text {
        std::shared_ptr<QTextLayout> layout;
        int lines = 0;
    };
    PdfTextMap* map = nullptr;
    // Belongs to one run on one device, since the layouts are made with that device's font.
    std::unordered_map<const ReportControl*, QHash<QString, Text>> texts;
};

// Returns null when the layout cannot be read, with the reason written as a warning, so callers
// must check the result.
std::shared_ptr<Report> Report::create(const QString& layoutName) {
    ReportLayout layout;
    QString why;
    if (!layout.load(layoutName, &why)) {
        qWarning("Report layout %s: %s", qPrintable(layoutName), qPrintable(why));
        return nullptr;
    }
    return std::make_shared<Report>(std::move(layout));
}

Report::Report(ReportLayout layout) : m_layout(std::move(layout)) {}
Report::~Report() = default;

// Builds captions from their parts: the parts 12 and ": " give text(12) followed by a colon and a
// space. The parts are kept, so another call can fill in other texts; it also overwrites a caption
// that setCaption gave to such a control.
void Report::applyTexts(const std::function<QString(int)>& text) {
    for (ReportBand& b : m_layout.bands)
        for (ReportControl& c : b.controls) {
            if (c.textParts.isEmpty()) continue;
            QString s;
            for (const QVariant& part : c.textParts)
                s += part.typeId() == QMetaType::Int ? text(part.toInt()) : part.toString();
            c.caption = s;
        }
}

// Takes labels alone: for a text box, whose words come from the rows, or an unknown name it
// returns false and changes nothing.
bool Report::setCaption(const QString& control, const QString& caption) {
    ReportControl* c = m_layout.control(control);
    if (!c || c->type != ReportControl::Label) return false;
    c->caption = caption;
    return true;
}

bool Report::setCaption(const QString& band, const QString& control, const QString& caption) {
    ReportControl* c = m_layout.control(band, control);
    if (!c || c->type != ReportControl::Label) return false;
    c->caption = caption;
    return true;
}

bool Report::setField(const QString& control, const QString& field) {
    ReportControl* c = m_layout.control(control);
    if (!c || c->type != ReportControl::TextBox) return false;
    c->field = field;
    // The metrics hold the field's number and the lists of fields to read, so the next prepare
    // must build them again.
    m_metrics.reset();
    return true;
}

bool Report::setVisible(const QString& control, bool visible) {
    ReportControl* c = m_layout.control(control);
    if (!c) return false;
    c->visible = visible;
    // Hidden controls are left out of the field lists and of the band heights, so these must be
    // worked out again.
    m_metrics.reset();
    return true;
}

// Starts over with a new source: pages, marks and the count belong to the old rows and would point
// into the wrong data. A null source is allowed and gives a report without detail rows.
void Report::setRows(std::shared_ptr<ReportRows> rows) {
    m_rows = std::move(rows);
    m_metrics.reset();
    m_started = m_done = false;
    m_pages.clear();
    m_nextRow = 0;
    m_count = -2;
    m_error.clear();
}

QStringList Report::fields() const { return m_rows ? m_rows->fields() : QStringList(); }

qint64 Report::sourceCount() {
    // -2 means that the source has not been asked yet. It is asked once and the answer kept;
    // layoutAll and printAll treat a negative answer as an unknown total.
    if (m_count == -2) m_count = m_rows ? m_rows->count() : 0;
    return m_count;
}

QSizeF Report::paperSize() const {
    return m_layout.landscape ? QSizeF(kA4Long, kA4Short) : QSizeF(kA4Short, kA4Long);
}

int Report::bandIndex(ReportBand::Kind kind) const {
    for (int i = 0; i < m_layout.bands.size(); ++i)
        if (m_layout.bands[i].kind == kind) return i;
    return -1;
}

// Builds the metrics at the first need and does nothing while they exist. It is const because
// pages are also measured from const methods.
void Report::prepare() const {
    if (m_metrics) return;
    auto m = std::make_unique<Metrics>();
    QHash<QString, int> fieldNumbers;
    const QStringList names = fields();
    // Names are compared without case. If two fields differ in case alone, the later one wins, and
    // fieldText searches from the end to agree with this.
    for (int i = 0; i < names.size(); ++i) fieldNumbers.insert(names[i].toLower(), i);
    m->detail = bandIndex(ReportBand::Detail);
    for (int b = 0; b < m_layout.bands.size(); ++b)
        for (const ReportControl& c : m_layout.bands[b].controls) {
            if (!isText(c)) continue;
            const QFont font = qfont(c.font, kTwipsPerInch);
            Metrics::Text t{font, QFontMetricsF(font, &measureDevice())};
            std::tie(t.latin, t.wide) = lineHeights(c.font);
            t.oneLatin = t.fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignTop, QStringLiteral("A")).height();
            t.oneWide = t.fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignTop, QStringLiteral("A\u5B57")).height();
            // A text box whose field the rows do not have gets -1 and shows an empty text.
            if (c.type == ReportControl::TextBox) t.field = fieldNumbers.value(c.field.toLower(), -1);
            // Controls in other bands get no row, so just the visible text boxes of the detail
            // band decide which fields are read.
            if (b == m->detail && c.visible && t.field >= 0) {
                if (!m->usedFields.contains(t.field)) m->usedFields.append(t.field);
                if (c.canGrow && !m->growFields.contains(t.field)) m->growFields.append(t.field);
            }
            m->texts.emplace(&c, std::move(t));
        }
    m->pageHeader = bandIndex(ReportBand::PageHeader);
    m->pageFooter = bandIndex(ReportBand::PageFooter);
    m->reportHeader = bandIndex(ReportBand::ReportHeader);
    m->reportFooter = bandIndex(ReportBand::ReportFooter);
    // Must be stored before the two measurements below, because measure reads m_metrics through
    // textHeight. Without a row, text boxes in these bands measure as empty.
    m_metrics = std::move(m);
    if (m_metrics->pageHeader >= 0) m_metrics->headerHeight = measure(m_metrics->pageHeader, nullptr).height;
    if (m_metrics->reportHeader >= 0)
        m_metrics->reportHeaderHeight = measure(m_metrics->reportHeader, nullptr).height;
}

// `row` is null for bands outside the detail, which leaves their text boxes empty. `page` counts
// from 0, and -1 means that the text is being measured.
QString Report::controlText(const ReportControl& c, const QStringList* row, int page) const {
    QString s;
    if (c.type == ReportControl::TextBox) {
        const auto it = m_metrics->texts.find(&c);
        const int field = it == m_metrics->texts.end() ? -1 : it->second.field;
        if (row && field >= 0 && field < row->size()) s = row->at(field);
    } else {
        s = c.caption;
    }
    // Page 0 prints as "1". While measuring, "%p" stays as it is, so heights kept by text do not
    // depend on the page.
    if (page >= 0 && s.contains(QLatin1String("%p"))) s.replace(QLatin1String("%p"), QString::number(page + 1));
    return s;
}

namespace {

// A text of one line made of Latin and Chinese characters only, whose height is that of one line.
bool plainLine(const QString& text) {
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || (u > 0x24F && u < 0x2E80) || (u > 0x9FFF && u < 0xF900) || u > 0xFFEF) return false;
    }
    return true;
}

// Lays out a text in a box `width` wide; the heights of its lines.
QVector<double> lineHeightsOf(QTextLayout& layout, double width) {
    QVector<double> heights;
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Lines are stacked from y 0, so they can later be drawn relative to the top left of the
        // box. They stay in `layout` after the return, where the callers look them up with lineAt.
        line.setPosition(QPointF(0, y));
        y += line.height();
        heights.append(line.height());
    }
    layout.endLayout();
    return heights;
}

QTextOption textOption(Qt::Alignment align) {
    QTextOption o(align | Qt::AlignTop);
    o.setWrapMode(kWrap);
    return o;
}

}  // namespace

// Needs prepare() to have run and `c` to be a text control of this layout, or the lookup throws.
// An empty text takes no height, so an empty growing box adds nothing to its band.
double Report::textHeight(const ReportControl& c, const QString& text) const {
    if (text.isEmpty()) return 0;
    Metrics::Text& m = m_metrics->texts.at(&c);
    if (const auto it = m.heights.constFind(text); it != m.heights.constEnd()) return *it;
    double h = 0;
    const bool wide = hasWideCharacters(text);
    // Tries the cheap tests before a full layout. For Latin text, length times the widest
    // character is an upper bound: 10 characters of at most 200 twips fit a box of 2000 without
    // being measured. Wide text skips that bound, since its characters may come from a fallback
    // face, and is measured at once.
    if (plainLine(text) && ((!wide && text.size() * m.fm.maxWidth() <= c.width) || m.fm.horizontalAdvance(text) <= c.width)) {
        h = wide ? m.oneWide : m.oneLatin;
    } else {
        QTextLayout layout(text, m.font, const_cast<QImage*>(&measureDevice()));
        layout.setTextOption(textOption(c.align));
        for (double line : lineHeightsOf(layout, c.width)) h += line;
    }
    // Emptied as a whole at 4096 texts, so a column of ever new values cannot fill the memory.
    if (m.heights.size() >= 4096) m.heights.clear();
    m.heights.insert(text, h);
    return h;
}

// Gives the band's height for one row, not yet placed on a page. The largest growth of a box
// decides; growths are not added up.
Report::PlacedBand Report::measure(int index, const QStringList* row) const {
    const ReportBand& b = m_layout.bands[index];
    PlacedBand pb{index, -1, 0, b.height, 0, b.height};
    for (const ReportControl& c : b.controls) {
        if (!c.canGrow || !c.visible || !isText(c)) continue;
        const int need = int(std::ceil(textHeight(c, controlText(c, row, -1))));
        // A box at top 60 with height 240 whose text needs 720 gives growth 480 and anchor 300,
        // its designed bottom. A band 300 high then becomes 780, and itemsOf uses the anchor to
        // tell what moves down.
        const int growth = need - c.height;
        if (growth > pb.growth) {
            pb.growth = growth;
            pb.anchor = c.top + c.height;
        }
    }
    pb.height += pb.growth;
    return pb;
}

// The report header stands on the first page alone. With a top margin of 720, a report header of
// 1000 and a page header of 500, rows start at 2220 on page 0 and at 1220 on the others.
int Report::bodyTop(int page) const {
    return m_layout.marginTop + (page == 0 ? m_metrics->reportHeaderHeight : 0) + m_metrics->headerHeight;
}

// The lower limit for rows, in twips from the top of the paper. In landscape with a bottom margin
// of 720 and a footer of 300 it is 11906 - 720 - 300 = 10886.
int Report::bodyBottom() const {
    const int footer = m_metrics->pageFooter;
    return int(paperSize().height()) - m_layout.marginBottom - (footer >= 0 ? m_layout.bands[footer].height : 0);
}

void Report::placeBand(Content& content, PlacedBand pb) const {
    pb.top = content.cursor;
    content.bands.append(pb);
    content.cursor += pb.height;
}

// Leaves the cursor where bodyTop puts the first row of this page. The two must agree, or the
// pages found by layoutSome would not hold the rows they counted.
void Report::beginPage(Content& content, int page) const {
    content = Content();
    content.page = page;
    content.cursor = m_layout.marginTop;
    // The page footer has a fixed place at the bottom and is added without placeBand, so the
    // cursor stays at the top margin for the headers.
    if (m_metrics->pageFooter >= 0) {
        PlacedBand pb = measure(m_metrics->pageFooter, nullptr);
        pb.top = bodyBottom();
        content.bands.append(pb);
    }
    if (page == 0 && m_metrics->reportHeader >= 0) placeBand(content, measure(m_metrics->reportHeader, nullptr));
    if (m_metrics->pageHeader >= 0) placeBand(content, measure(m_metrics->pageHeader, nullptr));
}

// False means the end of the rows or a failure; the source's error() tells which.
bool Report::readRow(QStringList* row) const {
    if (!m_rows->next()) return false;
    const int n = m_rows->fields().size();
    row->clear();
    row->reserve(n);
    // Unused fields leave an empty text in their place, so the field numbers still fit as indexes.
    for (int i = 0; i < n; ++i) row->append(m_metrics->usedFields.contains(i) ? m_rows->text(i) : QString());
    return true;
}

// Lays out at least one more row and at most `rows` of them, then returns whether the work is
// through. Calls go on where the last one stopped, so a caller can let events run in between.
bool Report::layoutSome(int rows) {
    if (m_done) return true;
    prepare();
    if (!m_started) {
        m_started = true;
        // The first page exists from the start, so a report without rows still shows its headers
        // and footers.
        m_pages = {PageStart()};
        m_nextRow = 0;
        m_cursor = bodyTop(0);
        m_lastMark = QVariant();
        m_error.clear();
    }
    const int detail = m_metrics->detail;
    bool end = detail < 0 || !m_rows;
    // With true as its second argument, seek goes on after the marked row instead of giving it
    // again. The first slice has an empty mark and starts at the first row.
    if (!end && !m_rows->seek(m_lastMark, m_nextRow > 0)) {
        m_error = m_rows->error();
        end = true;
    }
    const int bottom = bodyBottom();
    QStringList row;
    for (int n = 0; !end && n < std::max(rows, 1); ++n) {
        if (!m_rows->next()) {
            m_error = m_rows->error();
            end = true;
            break;
        }
        row.clear();
        const int fields = m_rows->fields().size();
        for (int i = 0; i < fields; ++i) row.append(m_metrics->growFields.contains(i) ? m_rows->text(i) : QString());
        // When no field can change the height, the designed height is used and nothing is
        // measured.
        const int height = m_metrics->growFields.isEmpty() ? m_layout.bands[detail].height : measure(detail, &row).height;
        // A band that is taller than a whole page goes on a page of its own and is cut there.
        if (m_cursor + height > bottom && m_pages.last().rows > 0) {
            // The mark stays empty until the page gets its first row just below.
            m_pages.append(PageStart{QVariant(), m_nextRow, 0, false});
            m_cursor = bodyTop(int(m_pages.size()) - 1);
        }
        PageStart& page = m_pages.last();
        // With this mark pageContent can go straight to the page's first row instead of reading
        // all rows before it.
        if (page.rows == 0) page.mark = m_rows->mark();
        ++page.rows;
        m_cursor += height;
        ++m_nextRow;
    }
    // The next slice goes on after the last row read.
    if (!end) m_lastMark = m_rows->mark();
    // Nothing stays open in the source until the next slice, during which other work may run.
    if (m_rows) m_rows->pause();
    if (end) {
        const int footer = m_metrics->reportFooter;
        if (footer >= 0 && m_layout.bands[footer].height > 0) {
            const PlacedBand pb = measure(footer, nullptr);
            // A report footer that does not fit goes on a page of its own without rows; that page
            // still gets its page header and page footer.
            if (m_cursor + pb.height > bottom) m_pages.append(PageStart{QVariant(), m_nextRow, 0, false});
            m_pages.last().footer = true;
        }
        // A failed read ends the layout as well. The pages found so far stay usable, and m_error
        // tells the two endings apart.
        m_done = true;
    }
    return m_done;
}

bool Report::layoutAll(const ReportProgressFn& progress) {
    constexpr int kSlice = 2000;
    while (!layoutSome(kSlice)) {
        if (progress) {
            const qint64 total = sourceCount();
            // When the progress says stop, the pages so far are kept and a later call goes on from
            // there. A total of 0 means not known.
            if (!progress({ReportProgress::Rows, m_nextRow, total > 0 ? total : 0})) return false;
        }
    }
    return m_error.isEmpty();
}

// Rebuilds a page from its mark and row count; it works just for pages already laid out and
// returns false for others.
bool Report::pageContent(int page, Content& content) const {
    prepare();
    if (page < 0 || page >= m_pages.size()) return false;
    beginPage(content, page);
    const PageStart& start = m_pages[page];
    const int detail = m_metrics->detail;
    // If the source cannot go back to the mark, the page is still given, with its headers and
    // footers but no rows.
    if (start.rows > 0 && detail >= 0 && m_rows && m_rows->seek(start.mark, false)) {
        QStringList row;
        for (int i = 0; i < start.rows && readRow(&row); ++i) {
            PlacedBand pb = measure(detail, &row);
            pb.slot = int(content.rows.size());
            content.rows.append(row);
            // The number of the row in the whole report, not on the page.
            content.rowIndex.append(start.first + i);
            placeBand(content, pb);
        }
        m_rows->pause();
    }
    if (start.footer) placeBand(content, measure(m_metrics->reportFooter, nullptr));
    return true;
}

QString Report::fieldText(qint64 row, const QString& field) const {
    const QStringList names = fields();
    int f = int(names.size()) - 1;
    while (f >= 0 && names[f].compare(field, Qt::CaseInsensitive) != 0) --f;
    // Answers for rows already laid out, because the marks of the pages lead to them.
    if (f < 0 || row < 0 || row >= m_nextRow) return QString();
    // The page holding the row: the last one starting at or before it.
    auto it = std::upper_bound(m_pages.begin(), m_pages.end(), row,
                               [](qint64 r, const PageStart& p) { return r < p.first; });
    // With pages starting at rows 0, 40 and 80, row 55 finds the page of row 80 first and steps
    // back to that of row 40. Pages without rows have no mark to seek to and are passed over.
    while (it != m_pages.begin()) {
        --it;
        if (it->rows > 0) break;
    }
    if (it->rows == 0 || !m_rows->seek(it->mark, false)) return QString();
    QString text;
    // Reads forward from the start of the page: for row 55 on a page that starts at row 40, that
    // is 16 rows.
    for (qint64 r = it->first; r <= row && m_rows->next(); ++r)
        if (r == row) text = m_rows->text(f);
    m_rows->pause();
    return text;
}

// Works out where the visible controls stand on the paper once their bands have grown. The items
// point at controls in m_layout, so they must not outlive the report or a change of its layout.
QVector<Report::Item> Report::itemsOf(const Content& content) const {
    QVector<Item> out;
    const double left = m_layout.marginLeft;
    for (const PlacedBand& pb : content.bands) {
        const ReportBand& band = m_layout.bands[pb.band];
        const QStringList* row = pb.slot >= 0 ? &content.rows[pb.slot] : nullptr;
        for (const ReportControl& c : band.controls) {
            if (!c.visible) continue;
            Item it;
            it.control = &c;
            it.band = band.name;
            it.row = pb.slot >= 0 ? content.rowIndex[pb.slot] : -1;
            double top = c.top, bottom = double(c.top) + c.height;
            if (c.type == ReportControl::Line) {
                // The two ends in order of y, so the line moves or stretches like a box.
                top = std::min(c.top, c.top + c.height);
                bottom = std::max(c.top, c.top + c.height);
            }
            double y1 = c.top, y2 = double(c.top) + c.height;
            if (pb.growth > 0 && c.canGrow && isText(c)) {
                // A box takes the height of its own text, which may be less than the growth of the
                // band.
                const double need = std::ceil(textHeight(c, controlText(c, row, -1)));
                y2 = y1 + std::max(double(c.height), need);
            }
            if (pb.growth > 0) {
                // With anchor 300 and growth 480, a line at 300 moves to 780 and a frame from 0 to
                // 300 stretches to 780. A text box from 60 to 240 stays where it is.
                if (top >= pb.anchor) {
                    y1 += pb.growth;
                    y2 += pb.growth;
                } else if (bottom >= pb.anchor && !isText(c)) {
                    // A line drawn upwards has its lower end in y1, so that is the end to move.
                    if (y2 >= y1) y2 += pb.growth;
                    else y1 += pb.growth;
                }
            }
            if (isText(c)) {
                it.text = controlText(c, row, content.page);
                if (!c.canGrow) {
                    // Cut after the last whole line that fits, so no half line shows.
                    const Metrics::Text& m = m_metrics->texts.at(&c);
                    const double line = hasWideCharacters(it.text) ? m.wide : m.latin;
                    // A box 500 high with lines of 230 holds two whole lines and is cut to 460.
                    // The 0.01 keeps a rounding error from losing a line that just fits. One line
                    // is the least, even in a box lower than that.
                    const double lines = std::max(1.0, std::floor((y2 - y1) / line + 0.01));
                    y2 = y1 + std::min(y2 - y1, lines * line);
                }
            }
            // Built from two points so that a line keeps its direction: width or height may be
            // negative, and paintContent draws from the first point to the second.
            it.rect = QRectF(QPointF(left + c.left, pb.top + y1), QPointF(left + c.left + c.width, pb.top + y2));
            out.append(it);
        }
    }
    return out;
}

QVector<Report::Item> Report::items(int page) const {
    Content content;
    if (!pageContent(page, content)) return {};
    return itemsOf(content);
}

// Gives whole texts, with empty ones and with lines that the box cuts off; pageText gives what is
// really seen.
QStringList Report::pageTexts(int page) const {
    QStringList out;
    for (const Item& it : items(page))
        if (isText(*it.control)) out.append(it.text);
    return out;
}

namespace {

// The lines of a text that its box shows, laid out in `layout`: every line of a text that grows,
// else as many whole lines as the box is high (at least one).
int shownLines(QTextLayout& layout, const QRectF& box, bool grows) {
    const QVector<double> heights = lineHeightsOf(layout, box.width());
    if (grows) return int(heights.size());
    int n = 0;
    double y = 0;
    for (double h : heights) {
        // The first line counts even if it is too high. After it, a line may stick out by 2
        // percent, which allows for rounding: two lines of 230 fit a box of 460 even if they come
        // out slightly taller on the device.
        if (n > 0 && y + h > box.height() + 0.02 * h) break;
        y += h;
        ++n;
    }
    return n;
}

}  // namespace

QString Report::pageText(int page) const {
    prepare();
    QStringList out;
    for (const Item& it : items(page)) {
        if (!isText(*it.control) || it.text.isEmpty()) continue;
        QTextLayout layout(it.text, m_metrics->texts.at(it.control).font, const_cast<QImage*>(&measureDevice()));
        layout.setTextOption(textOption(it.control->align));
        const int lines = shownLines(layout, it.rect, it.control->canGrow);
        // There is at least one line, as empty texts were skipped above. The text is kept up to
        // the end of the last line shown.
        const QTextLine last = layout.lineAt(lines - 1);
        out.append(it.text.left(last.textStart() + last.textLength()).trimmed());
    }
    return out.join('\n');
}

// Draws a prepared page in twips, scaled to the device. `cache` may be null, and texts are then
// laid out anew each time.
void Report::paintContent(QPainter& p, const Content& content, double scale, PaintCache* cache) const {
    const double deviceDpi = p.device()->logicalDpiY();
    p.save();
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing, false);
    const ReportFont* current = nullptr;
    QFont font;  // for the device
    for (const Item& it : itemsOf(content)) {
        const ReportControl& c = *it.control;
        switch (c.type) {
            case ReportControl::Label:
            case ReportControl::TextBox: {
                if (it.text.isEmpty()) break;
                // Neighbouring controls often share a font, so it is built again just when name,
                // size, bold or italic differ from the last one.
                if (!current || current->name != c.font.name || current->size != c.font.size ||
                    current->bold != c.font.bold || current->italic != c.font.italic) {
                    font = QFont(qfont(c.font, deviceDpi), p.device());
                    current = &c.font;
                }
                p.setPen(Qt::black);
                // Only the lines the box shows are drawn: a cut text leaves nothing hidden behind.
                PaintCache::Text text;
                // Cached per control, because the same words in another control may have another
                // width, font or alignment.
                QHash<QString, PaintCache::Text>* known = cache ? &cache->texts[&c] : nullptr;
                if (known) text = known->value(it.text);
                if (!text.layout) {
                    text.layout = std::make_shared<QTextLayout>(it.text, font);
                    text.layout->setTextOption(textOption(c.align));
                    text.layout->setCacheEnabled(true);
                    text.lines = shownLines(*text.layout, it.rect, c.canGrow);
                    if (cache && cache->map) {
                        const QTextLine last = text.layout->lineAt(text.lines - 1);
                        // Noted when the text is laid out, not at each drawing, and just as far as
                        // it is shown, so the map does not hold words that were cut off.
                        cache->map->note(it.text.left(last.textStart() + last.textLength()), *text.layout);
                    }
                    // A box's height is the same for the same text, so its lines are too.
                    if (known) {
                        // Limits the layouts kept per control to 256. Clearing is harmless to the
                        // text in hand, which shares ownership of its layout.
                        if (known->size() >= 256) known->clear();
                        known->insert(it.text, text);
                    }
                }
                for (int i = 0; i < text.lines; ++i) text.layout->lineAt(i).draw(&p, it.rect.topLeft());
                break;
            }
            case ReportControl::Line:
                p.setPen(QPen(Qt::black, c.lineWidth));
                p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
                break;
            case ReportControl::Rect:
                p.setPen(QPen(Qt::black, c.lineWidth));
                // A rectangle without a fill colour is drawn as an outline, and what lies beneath
                // stays visible.
                p.setBrush(c.fill.isValid() ? QBrush(c.fill) : QBrush(Qt::NoBrush));
                p.drawRect(it.rect);
                p.setBrush(Qt::NoBrush);
                break;
        }
    }
    p.restore();
}

void Report::paintPage(QPainter& p, int page, double scale) const {
    Content content;
    // Draws nothing when the page is not laid out yet.
    if (pageContent(page, content)) paintContent(p, content, scale, nullptr);
}

// Reads the rows from the start and paints each page as soon as it is full, so one page of rows is
// held at a time. It leaves the pages of layoutSome as they are. Returns false on a cancel, a
// device error or a failed read; just the last sets m_error.
bool Report::printAll(QPagedPaintDevice& device, const ReportProgressFn& progress, PdfTextMap* map) {
    prepare();
    // The device gets no margins of its own, since the layout's margins are already part of the
    // positions.
    QPageLayout pl(QPageSize(QPageSize::A4), m_layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                   QMarginsF(0, 0, 0, 0));
    // Set before the painter begins, so that the first page already has this size and orientation.
    device.setPageLayout(pl);
    QPainter p;
    if (!p.begin(&device)) return false;
    const double scale = device.logicalDpiX() / kTwipsPerInch;
    // The pages are known when the pass is through; else the rows tell how far the work is.
    const qint64 pages = m_done ? pageCount() : 0;
    const qint64 total = pages ? pages : std::max<qint64>(0, sourceCount());
    // Without a progress function the work goes on. The kind of count is fixed for the whole run:
    // pages if the layout is through, else rows.
    auto tell = [&](qint64 page, qint64 row) {
        return !progress || progress(pages ? ReportProgress{ReportProgress::Pages, page, pages}
                                           : ReportProgress{ReportProgress::Rows, row, total});
    };
    constexpr int kRowsBetweenPauses = 2000;
    const int detail = m_metrics->detail;
    const int bottom = bodyBottom();
    PaintCache cache;
    cache.map = map;
    Content content;
    int page = 0;
    beginPage(content, 0);
    bool ok = tell(0, 0);
    bool failed = false;
    // Paints the page in hand. The painter's begin opened the first page, so newPage is called
    // from the second one on. `page` is then the number of the next page, which beginPage needs.
    auto flush = [&]() {
        if (page > 0 && !device.newPage()) return false;
        paintContent(p, content, scale, &cache);
        ++page;
        return true;
    };
    if (ok && detail >= 0 && m_rows) {
        QVariant mark;
        qint64 row = 0;
        failed = !m_rows->seek(mark, false);
        QStringList values;
        while (ok && !failed) {
            if (!readRow(&values)) {
                // An empty error text means that the rows simply ended.
                failed = !m_rows->error().isEmpty();
                break;
            }
            PlacedBand pb = measure(detail, &values);
            // The same rule as in layoutSome: a row that is too tall breaks the page just when
            // other rows are already on it. Otherwise it would cause empty pages without end.
            if (content.cursor + pb.height > bottom && !content.rows.isEmpty()) {
                if (!flush()) {
                    ok = false;
                    break;
                }
                beginPage(content, page);
            }
            pb.slot = int(content.rows.size());
            content.rows.append(values);
            content.rowIndex.append(row);
            placeBand(content, pb);
            if (++row % kRowsBetweenPauses == 0) {
                // Nothing stays open while the progress lets events run.
                mark = m_rows->mark();
                m_rows->pause();
                ok = tell(page, row);
                // After a pause the place in the source is lost, so reading goes on from the mark:
                // after 2000 rows it skips the marked row and next gives the 2001st.
                if (ok) failed = !m_rows->seek(mark, true);
            }
        }
        m_rows->pause();
    }
    if (ok && !failed) {
        const int footer = m_metrics->reportFooter;
        if (footer >= 0 && m_layout.bands[footer].height > 0) {
            const PlacedBand pb = measure(footer, nullptr);
            if (content.cursor + pb.height > bottom) {
                ok = flush();
                beginPage(content, page);
            }
            placeBand(content, pb);
        }
        // The last page is still unpainted here, as the loop paints a page just when the next row
        // does not fit. A stop at this final report also makes the result false.
        ok = ok && flush() && tell(page, total);
    }
    if (failed) m_error = m_rows->error();
    // end() comes first so that the painter is closed on the device even after a cancel or a
    // failure.
    return p.end() && ok && !failed;
}

bool Report::print(QPagedPaintDevice& device, const ReportProgressFn& progress) {
    return printAll(device, progress, nullptr);
}

bool Report::writePdf(const QString& path, const ReportProgressFn& progress) {
    bool ok = false;
    PdfTextMap map;
    {
        // The writer lives in its own block: its end closes the file, which must be complete
        // before map.apply works on it.
        QPdfWriter writer(path);
        // At 1440 dots per inch one dot is one twip, so the painter's scale is 1.
        writer.setResolution(int(kTwipsPerInch));
        writer.setCreator(QStringLiteral("Tallowin"));
        writer.setTitle(m_layout.caption);
        ok = printAll(writer, progress, &map);
    }
    ok = ok && map.apply(path);
    // A cancelled or failed run leaves no half-written PDF behind.
    if (!ok) QFile::remove(path);
    return ok;
}

}  // namespace Platform
