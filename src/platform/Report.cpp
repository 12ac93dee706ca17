#include "platform/Report.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "shared/Db.h"
#include "shared/Helpers.h"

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

ReportFont fontOf(const QJsonValue& v, const ReportFont& base) {
    ReportFont f = base;
    const QJsonObject o = v.toObject();
    if (o.contains("name")) f.name = o["name"].toString();
    if (o.contains("size")) f.size = o["size"].toDouble(f.size);
    if (o.contains("bold")) f.bold = o["bold"].toBool();
    if (o.contains("italic")) f.italic = o["italic"].toBool();
    return f;
}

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

// Fonts are given in points; the painter draws in twips, scaled to the device.
QFont qfont(const ReportFont& f, double deviceDpi) {
    QFont q(f.name);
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
        const int dpm = int(kTwipsPerInch / 0.0254 + 0.5);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return image;
}

constexpr int kTextFlags = Qt::AlignTop | Qt::TextWordWrap;

// Height of one line of text in twips, for Latin text and for text with Chinese characters, which
// come from a fallback font with taller lines.
std::pair<double, double> lineHeights(const ReportFont& f) {
    QFont q(f.name);
    q.setPointSizeF(f.size);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF fm(q, &measureDevice());
    const double wide = fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignTop, QStringLiteral("A\u5B57")).height();
    return {fm.lineSpacing(), std::max(wide, fm.lineSpacing())};
}

bool hasWideCharacters(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x2E80) return true;
    return false;
}

bool isText(const ReportControl& c) { return c.type == ReportControl::Label || c.type == ReportControl::TextBox; }

}  // namespace

// ---- layouts ------------------------------------------------------------------------------------

bool ReportLayout::load(const QString& layoutName, QString* why) {
    QFile f(QStringLiteral(":/reports/%1.json").arg(layoutName));
    if (!f.open(QIODevice::ReadOnly)) {
        if (why) *why = QStringLiteral("no layout %1").arg(layoutName);
        return false;
    }
    return parse(f.readAll(), why);
}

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
    landscape = o["orientation"].toString("landscape") != "portrait";
    const QJsonObject m = o["margins"].toObject();
    marginLeft = m["left"].toInt();
    marginRight = m["right"].toInt();
    marginTop = m["top"].toInt();
    marginBottom = m["bottom"].toInt();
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

ReportBand* ReportLayout::band(ReportBand::Kind kind) {
    for (ReportBand& b : bands)
        if (b.kind == kind) return &b;
    return nullptr;
}

const ReportBand* ReportLayout::band(ReportBand::Kind kind) const {
    return const_cast<ReportLayout*>(this)->band(kind);
}

ReportControl* ReportLayout::control(const QString& controlName) {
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
    return true;
}

bool Report::setVisible(const QString& control, bool visible) {
    ReportControl* c = m_layout.control(control);
    if (!c) return false;
    c->visible = visible;
    return true;
}

void Report::setData(const MemTable& rows) {
    m_rows = rows;
    m_fieldColumns.clear();
    for (int i = 0; i < m_rows.columns().size(); ++i) m_fieldColumns.insert(m_rows.columns()[i].name.toLower(), i);
    m_started = m_done = false;
    m_pages.clear();
}

void Report::setData(QSqlQuery& q) {
    const QSqlRecord rec = q.record();
    QVector<MemTable::Column> columns;
    for (int i = 0; i < rec.count(); ++i) {
        MemTable::Type t = MemTable::Text;
        switch (rec.field(i).metaType().id()) {
            case QMetaType::Int:
            case QMetaType::Short:
            case QMetaType::Bool: t = MemTable::Int32; break;
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float: t = MemTable::Float64; break;
            default: break;
        }
        columns.append({rec.fieldName(i), t, 0});
    }
    MemTable table(columns);
    while (Next(q)) {
        QVariantList values;
        values.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) values.append(q.value(i));
        table.append(std::move(values));
    }
    setData(table);
}

QString Report::fieldText(int row, const QString& field) const {
    const auto it = m_fieldColumns.find(field.toLower());
    if (it == m_fieldColumns.end() || row < 0 || row >= m_rows.rowCount()) return QString();
    const QVariant v = m_rows.value(row, *it);
    switch (m_rows.columns()[*it].type) {
        case MemTable::Int32: return QString::number(v.toInt());
        case MemTable::Float64: return v.isNull() ? QString() : Str_Double(v.toDouble());
        case MemTable::Text: break;
    }
    return v.toString();
}

QSizeF Report::paperSize() const {
    return m_layout.landscape ? QSizeF(kA4Long, kA4Short) : QSizeF(kA4Short, kA4Long);
}

QString Report::controlText(const ReportControl& c, int row, int page) const {
    QString s = c.type == ReportControl::TextBox ? fieldText(row, c.field) : c.caption;
    if (page >= 0 && s.contains(QLatin1String("%p"))) s.replace(QLatin1String("%p"), QString::number(page + 1));
    return s;
}

double Report::textHeight(const ReportControl& c, const QString& text) const {
    if (text.isEmpty()) return 0;
    const QFontMetricsF fm(qfont(c.font, kTwipsPerInch), &measureDevice());
    return fm.boundingRect(QRectF(0, 0, c.width, 1e9), int(c.align) | kTextFlags, text).height();
}

int Report::bandIndex(ReportBand::Kind kind) const {
    for (int i = 0; i < m_layout.bands.size(); ++i)
        if (m_layout.bands[i].kind == kind) return i;
    return -1;
}

Report::PlacedBand Report::measure(int index, int row) const {
    const ReportBand& b = m_layout.bands[index];
    PlacedBand pb{index, row, 0, b.height, 0, b.height};
    for (const ReportControl& c : b.controls) {
        if (!c.canGrow || !c.visible || !isText(c)) continue;
        const int need = int(std::ceil(textHeight(c, controlText(c, row, -1))));
        const int growth = need - c.height;
        if (growth > pb.growth) {
            pb.growth = growth;
            pb.anchor = c.top + c.height;
        }
    }
    pb.height += pb.growth;
    return pb;
}

int Report::bodyBottom() const {
    const int footer = bandIndex(ReportBand::PageFooter);
    return int(paperSize().height()) - m_layout.marginBottom - (footer >= 0 ? m_layout.bands[footer].height : 0);
}

void Report::place(const PlacedBand& b) {
    PlacedBand pb = b;
    pb.top = m_cursor;
    m_pages.last().bands.append(pb);
    m_cursor += pb.height;
}

void Report::startPage() {
    m_pages.append(Page());
    m_cursor = m_layout.marginTop;
    const int footer = bandIndex(ReportBand::PageFooter);
    if (footer >= 0) {
        PlacedBand pb = measure(footer, -1);
        pb.top = bodyBottom();
        m_pages.last().bands.append(pb);
    }
    if (m_pages.size() == 1) {
        const int header = bandIndex(ReportBand::ReportHeader);
        if (header >= 0) place(measure(header, -1));
    }
    const int pageHeader = bandIndex(ReportBand::PageHeader);
    if (pageHeader >= 0) place(measure(pageHeader, -1));
}

bool Report::layoutSome(int rows) {
    if (m_done) return true;
    if (!m_started) {
        m_started = true;
        m_lineHeights.clear();
        for (const ReportBand& b : m_layout.bands)
            for (const ReportControl& c : b.controls)
                if (isText(c)) m_lineHeights.insert(&c, lineHeights(c.font));
        m_pages.clear();
        m_nextRow = 0;
        startPage();
    }
    const int detail = bandIndex(ReportBand::Detail);
    const int bodyTop = [&] {
        int top = m_layout.marginTop;
        const int pageHeader = bandIndex(ReportBand::PageHeader);
        if (pageHeader >= 0) top += m_layout.bands[pageHeader].height;
        return top;
    }();
    const int end = detail < 0 ? m_rows.rowCount() : std::min(m_rows.rowCount(), m_nextRow + std::max(rows, 1));
    for (; detail >= 0 && m_nextRow < end; ++m_nextRow) {
        const PlacedBand pb = measure(detail, m_nextRow);
        // A band that is taller than a whole page goes on a page of its own and is cut there.
        if (m_cursor + pb.height > bodyBottom() && m_cursor > bodyTop) startPage();
        place(pb);
    }
    if (detail < 0) m_nextRow = m_rows.rowCount();
    if (m_nextRow >= m_rows.rowCount()) finish();
    return m_done;
}

void Report::finish() {
    const int footer = bandIndex(ReportBand::ReportFooter);
    if (footer >= 0 && m_layout.bands[footer].height > 0) {
        const PlacedBand pb = measure(footer, -1);
        if (m_cursor + pb.height > bodyBottom()) startPage();
        place(pb);
    }
    m_done = true;
}

void Report::layoutAll() {
    while (!layoutSome(1 << 20)) {
    }
}

QVector<Report::Item> Report::items(int page) const {
    QVector<Item> out;
    if (page < 0 || page >= m_pages.size()) return out;
    const double left = m_layout.marginLeft;
    for (const PlacedBand& pb : m_pages[page].bands) {
        const ReportBand& band = m_layout.bands[pb.band];
        for (const ReportControl& c : band.controls) {
            if (!c.visible) continue;
            Item it;
            it.control = &c;
            it.band = band.name;
            it.row = pb.row;
            double top = c.top, bottom = double(c.top) + c.height;
            if (c.type == ReportControl::Line) {
                // The two ends in order of y, so the line moves or stretches like a box.
                top = std::min(c.top, c.top + c.height);
                bottom = std::max(c.top, c.top + c.height);
            }
            double y1 = c.top, y2 = double(c.top) + c.height;
            if (pb.growth > 0 && c.canGrow && isText(c)) {
                const double need = std::ceil(textHeight(c, controlText(c, pb.row, -1)));
                y2 = y1 + std::max(double(c.height), need);
            }
            if (pb.growth > 0) {
                if (top >= pb.anchor) {
                    y1 += pb.growth;
                    y2 += pb.growth;
                } else if (bottom >= pb.anchor && !isText(c)) {
                    if (y2 >= y1) y2 += pb.growth;
                    else y1 += pb.growth;
                }
            }
            if (isText(c)) {
                it.text = controlText(c, pb.row, page);
                if (!c.canGrow) {
                    // Cut after the last whole line that fits, so no half line shows.
                    const auto& [latin, wide] = m_lineHeights[&c];
                    const double line = hasWideCharacters(it.text) ? wide : latin;
                    const double lines = std::max(1.0, std::floor((y2 - y1) / line + 0.01));
                    y2 = y1 + std::min(y2 - y1, lines * line);
                }
            }
            it.rect = QRectF(QPointF(left + c.left, pb.top + y1), QPointF(left + c.left + c.width, pb.top + y2));
            out.append(it);
        }
    }
    return out;
}

QStringList Report::pageTexts(int page) const {
    QStringList out;
    for (const Item& it : items(page))
        if (isText(*it.control)) out.append(it.text);
    return out;
}

void Report::paintPage(QPainter& p, int page, double scale) const {
    const double deviceDpi = p.device()->logicalDpiY();
    p.save();
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing, false);
    const ReportFont* current = nullptr;
    for (const Item& it : items(page)) {
        const ReportControl& c = *it.control;
        switch (c.type) {
            case ReportControl::Label:
            case ReportControl::TextBox:
                if (it.text.isEmpty()) break;
                if (!current || current->name != c.font.name || current->size != c.font.size ||
                    current->bold != c.font.bold || current->italic != c.font.italic) {
                    p.setFont(qfont(c.font, deviceDpi));
                    current = &c.font;
                }
                p.setPen(Qt::black);
                p.drawText(it.rect, int(c.align) | kTextFlags, it.text);
                break;
            case ReportControl::Line:
                p.setPen(QPen(Qt::black, c.lineWidth));
                p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
                break;
            case ReportControl::Rect:
                p.setPen(QPen(Qt::black, c.lineWidth));
                p.setBrush(c.fill.isValid() ? QBrush(c.fill) : QBrush(Qt::NoBrush));
                p.drawRect(it.rect);
                p.setBrush(Qt::NoBrush);
                break;
        }
    }
    p.restore();
}

bool Report::print(QPagedPaintDevice& device) {
    layoutAll();
    QPageLayout pl(QPageSize(QPageSize::A4), m_layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                   QMarginsF(0, 0, 0, 0));
    device.setPageLayout(pl);
    QPainter p;
    if (!p.begin(&device)) return false;
    const double scale = device.logicalDpiX() / kTwipsPerInch;
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0 && !device.newPage()) return false;
        paintPage(p, i, scale);
    }
    return p.end();
}

bool Report::writePdf(const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(int(kTwipsPerInch));
    writer.setCreator(QStringLiteral("Tallowin"));
    writer.setTitle(m_layout.caption);
    return print(writer);
}

}  // namespace Platform
