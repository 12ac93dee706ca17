/*
 * Encodes a picture in two passes over its pixels. The first counts the opaque colours and builds
 * the palette, by median cut when there are too many; the second maps each pixel to a palette
 * index. Those indexes go through the LZW coder, whose codes are packed into bytes and cut into
 * blocks after the header and colour table. The passes share one alpha threshold and the position
 * of the first opaque entry, so these must change together.
 */
#include "Gif.h"

#include <QFile>
#include <QHash>
#include <QVector>
#include <algorithm>
#include <array>

namespace {

struct Box {
    QVector<QPair<QRgb, int>> colours;  // colour and how many pixels have it
    // An empty box would give -255; medianCut asks only for boxes with two or more colours.
    int range(int channel) const {
        int lo = 255, hi = 0;
        for (const auto& [c, n] : colours) {
            const int v = channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : qBlue(c);
            lo = qMin(lo, v);
            hi = qMax(hi, v);
        }
        return hi - lo;
    }
    qint64 weight() const {
        qint64 w = 0;
        for (const auto& [c, n] : colours) w += n;
        return w;
    }
    // Average weighted by pixel count, where adding w / 2 rounds to nearest: red 10 on three
    // pixels and 13 on one gives (43 + 2) / 4 = 11. An empty box would divide by zero, so the
    // caller skips those.
    QRgb mean() const {
        qint64 r = 0, g = 0, b = 0, w = 0;
        for (const auto& [c, n] : colours) {
            r += qint64(qRed(c)) * n;
            g += qint64(qGreen(c)) * n;
            b += qint64(qBlue(c)) * n;
            w += n;
        }
        return qRgb(int((r + w / 2) / w), int((g + w / 2) / w), int((b + w / 2) / w));
    }
};

// Median cut: splits the box with the widest spread at its weighted median until there are
// `count` boxes or no box can be split.
QVector<QRgb> medianCut(const QHash<QRgb, int>& histogram, int count) {
    QVector<Box> boxes(1);
    for (auto it = histogram.begin(); it != histogram.end(); ++it) boxes[0].colours.append({it.key(), it.value()});
    while (boxes.size() < count) {
        int best = -1, bestChannel = 0;
        qint64 bestScore = 0;
        for (int i = 0; i < boxes.size(); ++i) {
            if (boxes[i].colours.size() < 2) continue;
            for (int ch = 0; ch < 3; ++ch) {
                // Spread counts in proportion to the pixels it affects: a range of 10 over 1000
                // pixels (10000) is split before a range of 200 over 20 pixels (4000). The colours
                // in a box are distinct, so two or more of them always score above 0 in some
                // channel.
                const qint64 score = qint64(boxes[i].range(ch)) * boxes[i].weight();
                if (score > bestScore) {
                    bestScore = score;
                    best = i;
                    bestChannel = ch;
                }
            }
        }
        if (best < 0) break;
        Box& box = boxes[best];
        const int ch = bestChannel;
        std::sort(box.colours.begin(), box.colours.end(), [ch](const auto& a, const auto& b) {
            const auto v = [ch](QRgb c) { return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c); };
            return v(a.first) < v(b.first);
        });
        const qint64 half = box.weight() / 2;
        qint64 acc = 0;
        int cut = 1;
        // Stopping before the last colour leaves at least one on each side of the cut. With counts
        // 5, 1, 1, 1 the half is 4, so the first colour alone reaches it and cut stays 1.
        for (int i = 0; i < box.colours.size() - 1; ++i) {
            acc += box.colours[i].second;
            cut = i + 1;
            if (acc >= half) break;
        }
        Box other;
        // The tail must be copied before the resize drops it. The append comes last because it may
        // reallocate boxes and leave the reference `box` dangling.
        other.colours = box.colours.mid(cut);
        box.colours.resize(cut);
        boxes.append(other);
    }
    QVector<QRgb> palette;
    for (const Box& b : boxes)
        if (!b.colours.isEmpty()) palette.append(b.mean());
    return palette;
}

// Squared distance with green weighted most and blue least; on a tie the lower index wins.
// Starting at `first` keeps opaque pixels off the transparent entry, even when they are pure
// white.
int nearest(const QVector<QRgb>& palette, QRgb c, int first) {
    int best = first;
    int bestDistance = INT_MAX;
    for (int i = first; i < palette.size(); ++i) {
        const int dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
                  db = qBlue(c) - qBlue(palette[i]);
        const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Packs variable-width codes into bytes, least significant bit first.
class BitWriter {
public:
    void write(int code, int bits) {
        // Fewer than 8 bits are left over between calls and codes have at most 12, so 32 bits are
        // ample. Writing 4, 1, 5 with 3 bits each gives 332: byte 76 goes out and one bit, 1,
        // waits.
        m_acc |= quint32(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_bytes.append(char(m_acc & 0xFF));
            m_acc >>= 8;
            m_count -= 8;
        }
    }
    QByteArray finish() {
        if (m_count > 0) m_bytes.append(char(m_acc & 0xFF));
        m_acc = 0;
        m_count = 0;
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_acc = 0;
    int m_count = 0;
};

QByteArray lzw(const QVector<quint8>& indexes, int minCodeSize) {
    const int clearCode = 1 << minCodeSize;
    // Codes below clearCode stand for single indexes and new strings start at endCode + 1, so 0 is
    // never a string's code and can mark an empty slot in `next`.
    const int endCode = clearCode + 1;
    // next[code * 256 + byte] = the code of that string followed by the byte, 0 when none yet.
    QVector<quint16> next(4096 * 256, 0);
    BitWriter out;
    int codeSize = minCodeSize + 1;
    int maxCode = endCode;
    out.write(clearCode, codeSize);
    int current = -1;
    for (quint8 v : indexes) {
        if (current < 0) {
            current = v;
            continue;
        }
        const int key = current * 256 + v;
        if (next[key]) {
            current = next[key];
            continue;
        }
        out.write(current, codeSize);
        next[key] = quint16(++maxCode);
        // The width grows only once the newest code no longer fits, because a decoder builds its
        // table one entry behind. With 3-bit codes, adding 7 changes nothing and adding 8 switches
        // to 4 bits.
        if (maxCode >= (1 << codeSize) && codeSize < 12) ++codeSize;
        // The table restarts before a code would need 13 bits. The clear code still goes out at
        // the old width, and the pending index v carries over as the start of the next string.
        if (maxCode == 4095) {
            out.write(clearCode, codeSize);
            std::fill(next.begin(), next.end(), quint16(0));
            codeSize = minCodeSize + 1;
            maxCode = endCode;
        }
        current = v;
    }
    if (current >= 0) out.write(current, codeSize);
    out.write(endCode, codeSize);
    return out.finish();
}

void put16(QByteArray& b, int v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

}  // namespace

QByteArray Encode_Gif(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();

    QHash<QRgb, int> histogram;
    bool transparent = false;
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // The second pass must use this same threshold, or pixels could point at entry 0
            // without it being transparent.
            if (qAlpha(line[x]) < 128)
                transparent = true;
            else
                ++histogram[line[x] | 0xFF000000u];
        }
    }
    // Entry 0 is the transparent colour when there is one.
    QVector<QRgb> palette;
    if (transparent) palette.append(qRgb(255, 255, 255));
    const int first = int(palette.size());
    if (histogram.size() <= 256 - first) {
        for (auto it = histogram.begin(); it != histogram.end(); ++it) palette.append(it.key());
    } else {
        palette += medianCut(histogram, 256 - first);
    }
    // Reached only for an image without pixels; the colour table still needs an entry.
    if (palette.isEmpty()) palette.append(qRgb(0, 0, 0));

    QHash<QRgb, quint8> lookup;
    QVector<quint8> indexes;
    indexes.reserve(w * h);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) < 128) {
                indexes.append(0);
                continue;
            }
            const QRgb c = line[x] | 0xFF000000u;
            auto it = lookup.find(c);
            // The search runs once per distinct colour. When all colours fitted the palette, it
            // finds each at distance 0, so they stay exact.
            if (it == lookup.end()) it = lookup.insert(c, quint8(nearest(palette, c, first)));
            indexes.append(it.value());
        }
    }

    // The table length must be a power of two from 2 to 256: 5 colours need 3 bits, and the 3
    // spare entries are filled with black.
    int bits = 1;
    while ((1 << bits) < palette.size()) ++bits;
    const int tableSize = 1 << bits;

    QByteArray gif("GIF89a");
    put16(gif, w);
    put16(gif, h);
    gif.append(char(0x80 | 0x70 | (bits - 1)));  // global colour table, 8-bit colour resolution
    gif.append(char(0));                          // background colour index
    gif.append(char(0));                          // square pixels
    for (int i = 0; i < tableSize; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        gif.append(char(qRed(c)));
        gif.append(char(qGreen(c)));
        gif.append(char(qBlue(c)));
    }
    if (transparent) {
        const char control[] = {char(0x21), char(0xF9), 4, 1, 0, 0, 0, 0};  // transparent index 0
        gif.append(control, sizeof control);
    }
    gif.append(char(0x2C));
    put16(gif, 0);
    put16(gif, 0);
    put16(gif, w);
    put16(gif, h);
    gif.append(char(0));  // no local colour table, not interlaced

    // GIF does not allow a code size below 2, even for a two-colour table.
    const int minCodeSize = qMax(2, bits);
    gif.append(char(minCodeSize));
    const QByteArray data = lzw(indexes, minCodeSize);
    // Each block starts with its length in one byte, hence the limit of 255: 600 bytes become
    // blocks of 255, 255 and 90. A zero length ends the data.
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append(char(0));
    gif.append(char(0x3B));
    return gif;
}

bool Write_Gif(const QImage& image, const QString& path, QString* why) {
    QFile f(path);
    // Encoding starts only after the file has opened. The flush brings out errors that buffering
    // would otherwise hide until the file closes, too late to report.
    if (!f.open(QIODevice::WriteOnly) || f.write(Encode_Gif(image)) < 0 || !f.flush()) {
        if (why) *why = f.errorString();
        return false;
    }
    return true;
}
