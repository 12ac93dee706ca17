/*
 * Corrects the character maps inside a finished PDF so that they name the characters that were
 * really drawn. While pages are painted, note() gathers characters and fonts; apply() then scans
 * the file, asks drawnFor() about each code of a map and collects the changes as edits. Edits that
 * keep every size are written in place. Otherwise the file is copied with the edits, and the
 * offsets in its cross-reference table are moved to match.
 */
#include "platform/PdfText.h"

#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextLayout>
#include <algorithm>

namespace Platform {

namespace {

// Gives 0 unless the character maps to exactly one glyph. Glyph 0 is the font's sign for a missing
// character, so callers skip both cases with one test.
quint32 glyphOf(const QRawFont& font, char32_t c) {
    const QList<quint32> g = font.glyphIndexesForString(QString::fromUcs4(&c, 1));
    return g.size() == 1 ? g[0] : 0;
}

const QByteArray kCMapStart = "stream\n/CIDInit /ProcSet findresource begin\n";

// One change of the file: bytes [from, from + length) become `bytes`.
struct Edit {
    // Offsets count in the file as it was read; they are not adjusted for other edits.
    qint64 from = 0;
    qint64 length = 0;
    QByteArray bytes;
};

// Upper case and padded to four digits, the form the patterns in apply() match: 0x41 gives 0041.
QByteArray hex4(char32_t c) { return QByteArray::number(uint(c), 16).rightJustified(4, '0').toUpper(); }

}  // namespace

void PdfTextMap::note(const QString& drawn, const QTextLayout& layout) {
    bool added = false;
    for (QChar c : drawn) {
        const ushort u = c.unicode();
        // Only characters of a single UTF-16 unit are noted, so the value always fits m_seen. The
        // flag also keeps m_chars free of duplicates.
        if (c.isSurrogate() || m_seen[u]) continue;
        m_seen[u] = true;
        m_chars.append(u);
        added = true;
    }
    if (!added) return;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        if (font.isValid() && !m_fonts.contains(font)) m_fonts.append(font);
    }
}

// A drawn code stays as it is. For another code, the fonts are asked in the order they were noted,
// and the first that draws it with the glyph of exactly one drawn character decides. With 5FC3
// drawn and 2F3C sharing its glyph, 2F3C gives 5FC3.
char32_t PdfTextMap::drawnFor(char32_t code) const {
    if (code < 0x10000 && m_seen[code]) return code;
    if (m_byGlyph.size() != m_fonts.size()) {
        m_byGlyph.clear();
        // One table per font, in the order of m_fonts, so that the same index serves both lists
        // below.
        for (const QRawFont& font : m_fonts) {
            QHash<quint32, char32_t> byGlyph;
            for (char32_t c : m_chars) {
                const quint32 g = glyphOf(font, c);
                if (!g) continue;
                auto it = byGlyph.find(g);
                if (it == byGlyph.end()) byGlyph.insert(g, c);
                else if (*it != c) *it = 0;  // drawn from two characters: cannot tell which
            }
            m_byGlyph.append(byGlyph);
        }
    }
    for (int i = 0; i < m_fonts.size(); ++i) {
        const quint32 g = glyphOf(m_fonts[i], code);
        if (!g) continue;
        const char32_t c = m_byGlyph[i].value(g, 0);
        if (c) return c;
    }
    return code;
}

bool PdfTextMap::apply(const QString& path) const {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    // Find the character maps: each is a stream whose dictionary gives its length.
    QList<Edit> edits;
    constexpr qint64 kChunk = 8 << 20;
    // Read beyond the chunk so that a marker starting in its last bytes is still matched whole.
    const qint64 overlap = 256;
    // The end anchor ties the number to the dictionary directly before the stream.
    static const QRegularExpression lengthRe(QStringLiteral("/Length (\\d+) >>\\n$"));
    static const QRegularExpression arrayRe(QStringLiteral("(<[0-9A-F]{4}> <[0-9A-F]{4}> )\\[([^\\]]*)\\]"));
    static const QRegularExpression rangeRe(QStringLiteral("<([0-9A-F]{4})> <([0-9A-F]{4})> <([0-9A-F]{4})>"));
    static const QRegularExpression codeRe(QStringLiteral("<([0-9A-F]{4})>"));
    for (qint64 base = 0; base < in.size(); base += kChunk) {
        in.seek(base);
        const QByteArray chunk = in.read(kChunk + overlap);
        for (qsizetype at = chunk.indexOf(kCMapStart); at >= 0; at = chunk.indexOf(kCMapStart, at + 1)) {
            if (at >= kChunk && base + kChunk < in.size()) break;  // the next chunk finds it
            const qint64 dataAt = base + at + 7;  // after "stream\n"
            const QString before = QString::fromLatin1(chunk.mid(std::max<qsizetype>(0, at - 40), std::min<qsizetype>(at, 40)));
            const auto m = lengthRe.match(before);
            if (!m.hasMatch()) continue;
            const qint64 length = m.captured(1).toLongLong();
            // File position of the length's digits, counted back from the marker: with "812 >>"
            // and a line break before it, 7 bytes back.
            const qint64 lengthAt = base + at - (before.size() - m.capturedStart(1));
            in.seek(dataAt);
            const QString cmap = QString::fromLatin1(in.read(length));
            in.seek(base + chunk.size());
            // Rewrite every code that names a character never drawn.
            QString out;
            qsizetype done = 0;
            bool changed = false;
            auto fixCode = [&](const QString& hex) {
                const char32_t code = hex.toUInt(nullptr, 16);
                const char32_t c = drawnFor(code);
                if (c != code) changed = true;
                return QString::fromLatin1(hex4(c));
            };
            const qsizetype rangesFrom = cmap.indexOf(QLatin1String("beginbfrange"));
            const qsizetype rangesTo = cmap.lastIndexOf(QLatin1String("endbfrange"));
            if (rangesFrom < 0 || rangesTo < rangesFrom) continue;
            // Each round takes the entry that starts first, in either of its two forms; text
            // between entries is copied unchanged from `done`. The array form must win when it
            // starts earlier, since three codes inside its brackets would also match as a range.
            for (qsizetype pos = rangesFrom; pos < rangesTo;) {
                const auto a = arrayRe.match(cmap, pos);
                const auto r = rangeRe.match(cmap, pos);
                const bool isArray = a.hasMatch() && a.capturedStart() < rangesTo &&
                                     (!r.hasMatch() || a.capturedStart() <= r.capturedStart());
                if (isArray) {
                    out += cmap.mid(done, a.capturedStart(2) - done);
                    QString items = a.captured(2);
                    QString fixed;
                    qsizetype from = 0;
                    for (auto it = codeRe.globalMatch(items); it.hasNext();) {
                        const auto c = it.next();
                        // Only the digits are replaced; brackets and blanks come from the original
                        // text.
                        fixed += items.mid(from, c.capturedStart(1) - from) + fixCode(c.captured(1));
                        from = c.capturedEnd(1);
                    }
                    out += fixed + items.mid(from);
                    done = pos = a.capturedEnd(2);
                } else if (r.hasMatch() && r.capturedStart() < rangesTo) {
                    const uint lo = r.captured(1).toUInt(nullptr, 16), hi = r.captured(2).toUInt(nullptr, 16);
                    const uint start = r.captured(3).toUInt(nullptr, 16);
                    out += cmap.mid(done, r.capturedStart() - done);
                    bool any = false;
                    QStringList codes;
                    // A range gives its first code to glyph `lo` and counts up from there, so each
                    // glyph's code is worked out and looked up singly.
                    for (uint g = lo; g <= hi; ++g) {
                        const QString hex = QString::fromLatin1(hex4(start + (g - lo)));
                        codes << fixCode(hex);
                        any = any || codes.last() != hex;
                    }
                    // Changed codes need not be consecutive any more, so a range of several glyphs
                    // becomes an array. If only 2F3C changes, to 5FC3, then <0003> <0005> <2F3B>
                    // becomes <0003> <0005> [<2F3B> <5FC3> <2F3D>].
                    if (!any) out += r.captured(0);
                    else if (lo == hi) out += QStringLiteral("<%1> <%2> <%3>").arg(r.captured(1), r.captured(2), codes[0]);
                    else out += QStringLiteral("<%1> <%2> [<%3>]").arg(r.captured(1), r.captured(2), codes.join(QLatin1String("> <")));
                    done = pos = r.capturedEnd();
                } else {
                    break;
                }
            }
            if (!changed) continue;
            out += cmap.mid(done);
            const QByteArray bytes = out.toLatin1();
            // The length in the dictionary must agree with the new stream, so it becomes an edit
            // of its own.
            if (bytes.size() != length) edits.append({lengthAt, QByteArray::number(length).size(), QByteArray::number(bytes.size())});
            edits.append({dataAt, length, bytes});
        }
    }
    if (edits.isEmpty()) return true;
    // The copy below only moves forward and needs the edits in ascending order.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.from < b.from; });
    // When no edit changes its size, every offset in the file stays valid and the table needs no
    // work.
    const bool sameSize = std::all_of(edits.begin(), edits.end(), [](const Edit& e) { return e.bytes.size() == e.length; });
    in.close();
    if (sameSize) {
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite)) return false;
        for (const Edit& e : edits)
            if (!f.seek(e.from) || f.write(e.bytes) != e.bytes.size()) return false;
        return f.flush();
    }

    // Lengths change: copy the file with the changes and move every offset of its cross-reference
    // table by what the changes before it added.
    if (!in.open(QIODevice::ReadOnly)) return false;
    in.seek(std::max<qint64>(0, in.size() - 64));
    const QByteArray tail = in.readAll();
    const qsizetype sx = tail.lastIndexOf("startxref");
    if (sx < 0) return false;
    const qint64 xref = tail.mid(sx + 9).trimmed().split('\n').value(0).trimmed().toLongLong();
    // Adds up the growth of all edits that end at or before the offset. If 300 bytes at 500 become
    // 340, offset 900 moves to 940 and 400 stays.
    auto moved = [&](qint64 offset) {
        qint64 shift = 0;
        for (const Edit& e : edits)
            if (e.from + e.length <= offset) shift += e.bytes.size() - e.length;
        return offset + shift;
    };
    // Written beside the original, which is replaced only by commit(); each early return leaves it
    // as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    qint64 pos = 0;
    // Copies from `pos` up to `end`, both offsets in the original. A read that gives nothing
    // before `end` is a failure.
    auto copyTo = [&](qint64 end) {
        in.seek(pos);
        while (pos < end) {
            const QByteArray b = in.read(std::min<qint64>(kChunk, end - pos));
            if (b.isEmpty() || out.write(b) != b.size()) return false;
            pos += b.size();
        }
        return true;
    };
    for (const Edit& e : edits) {
        // Edits must lie before the table, because the table is rewritten separately below.
        if (e.from > xref || !copyTo(e.from) || out.write(e.bytes) != e.bytes.size()) return false;
        pos = e.from + e.length;
    }
    if (!copyTo(xref)) return false;
    in.seek(xref);
    QByteArray table = in.readAll();
    const qsizetype trailer = table.indexOf("trailer");
    if (trailer < 0) return false;
    QList<QByteArray> lines = table.left(trailer).split('\n');
    // Only entries in use, marked n, hold an offset to move; free entries and section headings
    // stay. The offset keeps its ten digits, so the table does not change in size.
    for (QByteArray& line : lines)
        if (line.size() >= 18 && line.at(10) == ' ' && (line.endsWith("n ") || line.endsWith("n")))
            line = QByteArray::number(moved(line.left(10).toLongLong())).rightJustified(10, '0') + line.mid(10);
    QByteArray rest = table.mid(trailer);
    const qsizetype start = rest.lastIndexOf("startxref");
    // The trailer is kept up to its last startxref, which then gets the table's new position.
    rest = rest.left(start) + "startxref\n" + QByteArray::number(moved(xref)) + "\n%%EOF\n";
    if (out.write(lines.join('\n')) < 0 || out.write(rest) < 0) return false;
    in.close();
    return out.commit();
}

}  // namespace Platform
