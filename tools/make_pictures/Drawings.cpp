#include "Drawings.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <QtMath>

#include "shared/Texts.h"

namespace Drawings {

namespace {

// ---- colours -------------------------------------------------------------------------------
const QColor kNavy(0x12, 0x35, 0x5B);
const QColor kTeal(0x1C, 0x7C, 0x8C);
const QColor kAmber(0xF2, 0xA5, 0x41);
const QColor kGrease(0xE8, 0x8B, 0x1A);
const QColor kInk(0x1F, 0x2A, 0x37);
const QColor kMist(0xEE, 0xF4, 0xF8);
const QColor kCream(0xFF, 0xFF, 0xC0);  // the form colour of the screens that show the GIFs

QStringList gCopyright;

// ---- text ------------------------------------------------------------------------------------
QFont font(int lang, qreal px, bool bold = false) {
    QFont f;
    // The families are tried in order. For languages 1 and 2 a Chinese font goes to the front, so
    // that characters shared by both scripts take the shapes of the right one; the Latin fonts
    // stay behind it as fallbacks.
    QStringList families{"Liberation Sans"};
    if (lang == 1) families.prepend("Noto Sans CJK TC");
    if (lang == 2) families.prepend("Noto Sans CJK SC");
    families.append("DejaVu Sans");
    f.setFamilies(families);
    // A pixel size must be above zero, hence the lower bound of 1. Fractions are rounded, so 17.5
    // gives the same size as 18.
    f.setPixelSize(qMax(1, qRound(px)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Draws the text as large as it fits in the rectangle (at most maxPx high), wrapping at words.
void fitText(QPainter& p, const QRectF& r, const QString& text, int lang, qreal maxPx, bool bold,
             int flags = Qt::AlignCenter) {
    // Tries sizes downwards until the wrapped text fits; the painter keeps the last font tried,
    // and that one draws the text. If nothing fits, this is the smallest size reached, not below
    // 6. With maxPx under 6 the loop does not run and the font set earlier is used. The pen is the
    // caller's.
    for (qreal px = maxPx; px >= 6; px -= 0.5) {
        p.setFont(font(lang, px, bold));
        // Measured with the same flags as the drawing below, so that the line breaks are the same.
        // The width has to be checked too, because a single long word cannot be wrapped. Half a
        // pixel of tolerance absorbs rounding.
        const QRectF need = p.boundingRect(r, flags | Qt::TextWordWrap, text);
        if (need.width() <= r.width() + 0.5 && need.height() <= r.height() + 0.5) break;
    }
    p.drawText(r, flags | Qt::TextWordWrap, text);
}

// The hints belong to the painter and not to the image, so they have to be set again for each new
// QPainter; shape antialiasing is off by default.
void begin(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

QImage canvas(QSize size, const QColor& fill) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size has undefined pixels, so it must be filled before anything is
    // painted on it.
    img.fill(fill);
    return img;
}

// A picture for the BMP files: opaque.
QImage opaque(const QImage& img) { return img.convertToFormat(QImage::Format_RGB32); }

// ---- small illustrations ------------------------------------------------------------------------

// An automatic lubricator standing upright in `r`: cap with dial, clear canister with grease at
// `level` (0..1), threaded outlet.
void lubricator(QPainter& p, const QRectF& r, qreal level) {
    // All measures are fractions of `r`. From the top, the cap takes 0 to 0.20 of the height, the
    // canister 0.18 to 0.82 and the outlet 0.82 to 0.98. The cap overlaps the canister by 0.02 and
    // is drawn last, which hides the seam.
    const qreal w = r.width(), h = r.height();
    const QRectF cap(r.left() + w * 0.08, r.top(), w * 0.84, h * 0.2);
    const QRectF body(r.left(), cap.bottom() - h * 0.02, w, h * 0.64);
    const QRectF outlet(r.center().x() - w * 0.14, body.bottom(), w * 0.28, h * 0.16);

    // Outlet with threads.
    QLinearGradient brass(outlet.topLeft(), outlet.topRight());
    brass.setColorAt(0, QColor(0x9C, 0x7A, 0x2E));
    brass.setColorAt(0.45, QColor(0xE9, 0xCF, 0x7A));
    brass.setColorAt(1, QColor(0x8A, 0x69, 0x24));
    p.setPen(Qt::NoPen);
    p.setBrush(brass);
    p.drawRect(outlet);
    p.setPen(QPen(QColor(0x6E, 0x53, 0x1C, 160), qMax(1.0, h * 0.008)));
    // Three thread lines at the quarters of the outlet, each rising slightly to the right to look
    // like a screw.
    for (int i = 1; i < 4; ++i) {
        const qreal y = outlet.top() + outlet.height() * i / 4.0;
        p.drawLine(QPointF(outlet.left(), y), QPointF(outlet.right(), y - outlet.height() * 0.08));
    }

    // Canister.
    const qreal radius = w * 0.14;
    QPainterPath canister;
    canister.addRoundedRect(body, radius, radius);
    QLinearGradient glass(body.topLeft(), body.topRight());
    glass.setColorAt(0, QColor(0xC9, 0xD6, 0xDF));
    glass.setColorAt(0.35, QColor(0xF7, 0xFA, 0xFC));
    glass.setColorAt(1, QColor(0xA9, 0xBA, 0xC6));
    p.setPen(QPen(QColor(0x5A, 0x6B, 0x78), qMax(1.0, w * 0.03)));
    p.setBrush(glass);
    p.drawPath(canister);

    // Grease inside.
    const QRectF inside = body.adjusted(w * 0.09, h * 0.04, -w * 0.09, -h * 0.04);
    // The grease is anchored at the bottom and its height scales with the level. In a 70 px high
    // lubricator the inside is 39.2 px high, so a level of 0.75 gives 29.4 px. The level is not
    // clamped; above 1 the grease would rise out of the inside area.
    const QRectF grease(inside.left(), inside.bottom() - inside.height() * level, inside.width(),
                        inside.height() * level);
    QLinearGradient amber(grease.topLeft(), grease.topRight());
    amber.setColorAt(0, QColor(0xC9, 0x6F, 0x0C));
    amber.setColorAt(0.4, QColor(0xF6, 0xB2, 0x4E));
    amber.setColorAt(1, QColor(0xB8, 0x62, 0x08));
    p.setPen(Qt::NoPen);
    p.setBrush(amber);
    p.drawRoundedRect(grease, radius * 0.6, radius * 0.6);
    // Highlight on the glass.
    p.setBrush(QColor(255, 255, 255, 110));
    // Drawn after the grease, so that the reflection lies over the full and the empty part of the
    // canister alike.
    p.drawRoundedRect(QRectF(body.left() + w * 0.16, body.top() + h * 0.05, w * 0.1, body.height() * 0.8), w * 0.05,
                      w * 0.05);

    // Cap with the dial.
    QLinearGradient dark(cap.topLeft(), cap.topRight());
    dark.setColorAt(0, QColor(0x1B, 0x3A, 0x5C));
    dark.setColorAt(0.5, QColor(0x34, 0x62, 0x90));
    dark.setColorAt(1, QColor(0x14, 0x2C, 0x46));
    p.setPen(QPen(QColor(0x0E, 0x22, 0x38), qMax(1.0, w * 0.025)));
    p.setBrush(dark);
    p.drawRoundedRect(cap, w * 0.08, w * 0.08);
    // The smaller of the two limits keeps the dial round and inside the cap for both wide and
    // narrow shapes.
    const qreal d = qMin(cap.height() * 0.62, cap.width() * 0.4);
    const QRectF dialFace(cap.center().x() - d / 2, cap.center().y() - d / 2, d, d);
    p.setPen(QPen(kAmber, qMax(1.0, w * 0.025)));
    p.setBrush(QColor(0xFF, 0xF3, 0xDC));
    p.drawEllipse(dialFace);
    p.setPen(QPen(kNavy, qMax(1.0, w * 0.03), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(dialFace.center(), dialFace.center() + QPointF(d * 0.28, -d * 0.22));
}

// Radio waves spreading to the right of `at`.
void waves(QPainter& p, const QPointF& at, qreal size, const QColor& colour, qreal angle = 0) {
    // The shift and the rotation must not reach later drawing, so the painter state is saved here
    // and put back at the end, including pen and brush.
    p.save();
    p.translate(at);
    p.rotate(angle);
    for (int i = 1; i <= 3; ++i) {
        const qreal r = size * i / 3.0;
        QColor c = colour;
        // The arcs fade outwards with opacities 0.78, 0.56 and 0.34. This replaces any
        // transparency the given colour had.
        c.setAlphaF(1.0 - i * 0.22);
        p.setPen(QPen(c, qMax(1.5, size * 0.09), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree from 3 o'clock, so this is a quarter
        // circle from -45 to +45 degrees, open to the right. With y pointing down, an `angle` of
        // -90 turns it upwards.
        p.drawArc(QRectF(-r, -r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    p.restore();
}

// A computer screen on its stand.
void monitor(QPainter& p, const QRectF& r, const QColor& screen) {
    // The frame takes 78 % of the height, the neck the next 14 % and the foot the last 8 %, so the
    // three parts meet without gaps.
    const QRectF frame(r.left(), r.top(), r.width(), r.height() * 0.78);
    p.setPen(QPen(QColor(0x2D, 0x37, 0x48), qMax(1.0, r.width() * 0.03)));
    p.setBrush(QColor(0x4A, 0x55, 0x68));
    p.drawRoundedRect(frame, r.width() * 0.05, r.width() * 0.05);
    QLinearGradient glow(frame.topLeft(), frame.bottomRight());
    glow.setColorAt(0, screen.lighter(150));
    glow.setColorAt(1, screen);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    // The margin is taken from the width on all four sides, which gives the bezel the same
    // thickness all round.
    p.drawRect(frame.adjusted(r.width() * 0.06, r.width() * 0.06, -r.width() * 0.06, -r.width() * 0.06));
    p.setBrush(QColor(0x4A, 0x55, 0x68));
    p.drawRect(QRectF(r.center().x() - r.width() * 0.07, frame.bottom(), r.width() * 0.14, r.height() * 0.14));
    p.drawRoundedRect(QRectF(r.center().x() - r.width() * 0.26, r.bottom() - r.height() * 0.08, r.width() * 0.52,
                             r.height() * 0.08),
                      3, 3);
}

// A patrol handheld.
void handheld(QPainter& p, const QRectF& r) {
    p.setPen(QPen(QColor(0x2D, 0x37, 0x48), qMax(1.0, r.width() * 0.05)));
    p.setBrush(QColor(0x3B, 0x48, 0x5C));
    p.drawRoundedRect(r, r.width() * 0.18, r.width() * 0.18);
    const QRectF screen(r.left() + r.width() * 0.14, r.top() + r.height() * 0.1, r.width() * 0.72, r.height() * 0.5);
    QLinearGradient glow(screen.topLeft(), screen.bottomRight());
    glow.setColorAt(0, QColor(0xB8, 0xE6, 0xEC));
    glow.setColorAt(1, QColor(0x4F, 0xA8, 0xB8));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawRect(screen);
    p.setBrush(kAmber);
    // The buttons use the width for both diameters, so they stay round whatever the height of the
    // device.
    const qreal b = r.width() * 0.16;
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QRectF(r.left() + r.width() * (0.18 + i * 0.25), r.top() + r.height() * 0.72, b, b));
}

// An arrow from a to b.
void arrow(QPainter& p, QPointF a, QPointF b, const QColor& colour, qreal width) {
    const QLineF line(a, b);
    // The head grows with the line width and not with the length: a width of 5 gives a head of 13.
    // The distance from a to b should be longer than that, or the shaft would run backwards.
    const qreal head = width * 2.6;
    QLineF back(b, a);
    back.setLength(head);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    // The shaft stops one head length before b, otherwise its thick round end would show beside
    // the point. The wings reach back a little less than that, and the round cap of the shaft
    // closes the small gap.
    p.drawLine(a, back.p2());
    QPolygonF tip;
    QLineF left = back, right = back;
    // setAngle() keeps the start point and the length, so both wings swing around b by 28 degrees
    // to either side and form an even triangle.
    left.setAngle(back.angle() + 28);
    right.setAngle(back.angle() - 28);
    tip << b << left.p2() << right.p2();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(tip);
}

// An electric motor seen from the side, its shaft to the left.
void motor(QPainter& p, const QRectF& r) {
    // The proportions follow `r`, but pen widths, corner radii and the shading of the shaft are
    // fixed pixels, so a much smaller or larger motor needs those adjusted too.
    const QRectF body(r.left() + r.width() * 0.12, r.top() + r.height() * 0.1, r.width() * 0.76, r.height() * 0.72);
    QLinearGradient metal(body.topLeft(), body.bottomLeft());
    metal.setColorAt(0, QColor(0x8F, 0xA3, 0xB5));
    metal.setColorAt(0.4, QColor(0xD5, 0xDF, 0xE8));
    metal.setColorAt(1, QColor(0x5E, 0x70, 0x80));
    p.setPen(QPen(QColor(0x3E, 0x4C, 0x59), 1.5));
    p.setBrush(metal);
    p.drawRoundedRect(body, 8, 8);
    // Cooling fins.
    p.setPen(QPen(QColor(0x4E, 0x5E, 0x6C, 150), 1.2));
    // Seven lines at the eighths of the body height, which leaves the top and bottom edges free.
    for (int i = 1; i < 8; ++i) {
        const qreal y = body.top() + body.height() * i / 8.0;
        p.drawLine(QPointF(body.left() + body.width() * 0.12, y), QPointF(body.right() - body.width() * 0.12, y));
    }
    // End shields (the bearing housings).
    p.setPen(QPen(QColor(0x3E, 0x4C, 0x59), 1.5));
    p.setBrush(QColor(0x6C, 0x7F, 0x90));
    p.drawRoundedRect(QRectF(body.left() - r.width() * 0.04, body.top() + body.height() * 0.08, r.width() * 0.06,
                             body.height() * 0.84),
                      4, 4);
    p.drawRoundedRect(QRectF(body.right() - r.width() * 0.02, body.top() + body.height() * 0.08, r.width() * 0.06,
                             body.height() * 0.84),
                      4, 4);
    // Shaft.
    QLinearGradient steel(QPointF(0, body.center().y() - 6), QPointF(0, body.center().y() + 6));
    steel.setColorAt(0, QColor(0xB0, 0xBC, 0xC6));
    steel.setColorAt(0.5, QColor(0xF2, 0xF5, 0xF7));
    steel.setColorAt(1, QColor(0x7C, 0x8A, 0x96));
    p.setBrush(steel);
    p.drawRect(QRectF(r.left(), body.center().y() - r.height() * 0.05, r.width() * 0.09, r.height() * 0.1));
    // Feet.
    p.setBrush(QColor(0x4A, 0x58, 0x66));
    p.drawRect(QRectF(body.left() + body.width() * 0.1, body.bottom(), body.width() * 0.18, r.height() * 0.1));
    p.drawRect(QRectF(body.right() - body.width() * 0.28, body.bottom(), body.width() * 0.18, r.height() * 0.1));
    p.drawRect(QRectF(r.left() + r.width() * 0.08, r.bottom() - r.height() * 0.06, r.width() * 0.84,
                      r.height() * 0.06));
}

// ---- tile icons (white, centred in r) -------------------------------------------------------------

void iconBook(QPainter& p, const QRectF& r) {
    const qreal w = r.width(), h = r.height();
    const QPointF c = r.center();
    // In the icons the stroke widths are fractions of the width, so they keep their weight at any
    // tile size. The faint white fill lets the tile colour shine through.
    p.setPen(QPen(Qt::white, w * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 255, 255, 60));
    // `side` mirrors every x offset about the spine, so one set of numbers draws the left and the
    // right page.
    for (int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(c.x(), c.y() - h * 0.3);
        page.cubicTo(c.x() + side * w * 0.18, c.y() - h * 0.42, c.x() + side * w * 0.34, c.y() - h * 0.36,
                     c.x() + side * w * 0.46, c.y() - h * 0.32);
        page.lineTo(c.x() + side * w * 0.46, c.y() + h * 0.36);
        page.cubicTo(c.x() + side * w * 0.34, c.y() + h * 0.3, c.x() + side * w * 0.18, c.y() + h * 0.3, c.x(),
                     c.y() + h * 0.42);
        page.closeSubpath();
        p.drawPath(page);
        p.setPen(QPen(Qt::white, w * 0.03, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i) {
            const qreal y = c.y() - h * 0.12 + i * h * 0.14;
            p.drawLine(QPointF(c.x() + side * w * 0.1, y), QPointF(c.x() + side * w * 0.36, y - h * 0.02));
        }
        // The text lines needed a thinner pen; the outline of the second page needs the thick one
        // again.
        p.setPen(QPen(Qt::white, w * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
}

void iconClipboard(QPainter& p, const QRectF& r) {
    const qreal w = r.width(), h = r.height();
    const QRectF board(r.center().x() - w * 0.32, r.top() + h * 0.08, w * 0.64, h * 0.86);
    p.setPen(QPen(Qt::white, w * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(board, w * 0.06, w * 0.06);
    p.setBrush(Qt::white);
    // The clip straddles the upper edge of the board, half above and half below it.
    p.drawRoundedRect(QRectF(board.center().x() - w * 0.14, board.top() - h * 0.06, w * 0.28, h * 0.12), 3, 3);
    p.setPen(QPen(Qt::white, w * 0.04, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        // Four rows at 0.24, 0.39, 0.54 and 0.69 of the icon height below the top of the board,
        // each with a short bullet and a longer line.
        const qreal y = board.top() + h * (0.24 + i * 0.15);
        p.drawLine(QPointF(board.left() + w * 0.12, y), QPointF(board.left() + w * 0.18, y));
        p.drawLine(QPointF(board.left() + w * 0.26, y), QPointF(board.right() - w * 0.1, y));
    }
}

void iconWarning(QPainter& p, const QRectF& r) {
    const qreal w = r.width(), h = r.height();
    QPolygonF tri;
    tri << QPointF(r.center().x(), r.top() + h * 0.06) << QPointF(r.right() - w * 0.04, r.bottom() - h * 0.08)
        << QPointF(r.left() + w * 0.04, r.bottom() - h * 0.08);
    p.setPen(QPen(Qt::white, w * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawPolygon(tri);
    p.setPen(QPen(Qt::white, w * 0.08, Qt::SolidLine, Qt::RoundCap));
    // Together with the dot below, this stroke forms an exclamation mark; its round caps add a
    // little to both ends, so the gap to the dot is smaller than the coordinates suggest.
    p.drawLine(QPointF(r.center().x(), r.top() + h * 0.36), QPointF(r.center().x(), r.top() + h * 0.64));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(r.center().x(), r.top() + h * 0.77), w * 0.05, w * 0.05);
}

void iconChart(QPainter& p, const QRectF& r) {
    const qreal w = r.width(), h = r.height();
    p.setPen(QPen(Qt::white, w * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(r.left() + w * 0.08, r.top() + h * 0.06), QPointF(r.left() + w * 0.08, r.bottom() - h * 0.06));
    p.drawLine(QPointF(r.left() + w * 0.08, r.bottom() - h * 0.06), QPointF(r.right() - w * 0.04, r.bottom() - h * 0.06));
    // Fixed sample heights as fractions of the icon height. The bars and the trend line both read
    // them, so the line follows the bars when they change.
    const qreal heights[4] = {0.35, 0.55, 0.45, 0.78};
    p.setBrush(QColor(255, 255, 255, 200));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        const qreal x = r.left() + w * (0.18 + i * 0.2);
        const qreal bh = h * heights[i];
        p.drawRoundedRect(QRectF(x, r.bottom() - h * 0.1 - bh, w * 0.13, bh), 2, 2);
    }
    // The trend points lie over the middle of the bars (0.18 + 0.13 / 2 = 0.245) and 0.08 of the
    // height above their tops. The highest one ends at 0.18 + 0.78 = 0.96, still inside the icon.
    p.setPen(QPen(kAmber.lighter(120), w * 0.045, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF trend;
    for (int i = 0; i < 4; ++i)
        trend << QPointF(r.left() + w * (0.245 + i * 0.2), r.bottom() - h * 0.18 - h * heights[i]);
    p.drawPolyline(trend);
}

void iconCalculator(QPainter& p, const QRectF& r) {
    const qreal w = r.width(), h = r.height();
    const QRectF body(r.center().x() - w * 0.3, r.top() + h * 0.04, w * 0.6, h * 0.92);
    p.setPen(QPen(Qt::white, w * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(body, w * 0.07, w * 0.07);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(body.left() + w * 0.08, body.top() + h * 0.08, body.width() - w * 0.16, h * 0.18), 2, 2);
    const qreal k = w * 0.1;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // The last key at the bottom right is amber, the other eight are white.
            p.setBrush(row == 2 && col == 2 ? kAmber.lighter(110) : QColor(255, 255, 255, 220));
            p.drawRoundedRect(QRectF(body.left() + w * 0.09 + col * w * 0.15, body.top() + h * 0.36 + row * h * 0.18,
                                     k, k),
                              2, 2);
        }
}

void iconDatabase(QPainter& p, const QRectF& r) {
    const qreal w = r.width(), h = r.height();
    // The centre is moved left by a tenth of the width: the discs then end at 0.7 of the width and
    // the arrow has room from 0.78 on.
    const qreal cx = r.center().x() - w * 0.1, rx = w * 0.3, ry = h * 0.1;
    p.setPen(QPen(Qt::white, w * 0.045));
    // From the bottom disc to the top one, so that each lid covers the lower edge of nothing but
    // the disc already drawn beneath it.
    for (int i = 2; i >= 0; --i) {
        const qreal top = r.top() + h * 0.12 + i * h * 0.22;
        p.setBrush(QColor(255, 255, 255, 70));
        QPainterPath disc;
        disc.moveTo(cx - rx, top);
        disc.lineTo(cx - rx, top + h * 0.2);
        // Starts at the left (180 degrees) and runs counter-clockwise through the bottom to the
        // right, which draws the front rim. The path stays open at the top, where the lid is drawn
        // over it.
        disc.arcTo(QRectF(cx - rx, top + h * 0.2 - ry, 2 * rx, 2 * ry), 180, 180);
        disc.lineTo(cx + rx, top);
        p.drawPath(disc);
        p.setBrush(QColor(255, 255, 255, i == 0 ? 200 : 90));
        p.drawEllipse(QRectF(cx - rx, top - ry, 2 * rx, 2 * ry));
    }
    // Arrow into a safe place.
    arrow(p, QPointF(r.right() - w * 0.22, r.top() + h * 0.35), QPointF(r.right() - w * 0.06, r.bottom() - h * 0.14),
          kAmber.lighter(115), w * 0.05);
}

void iconEnvelope(QPainter& p, const QRectF& r) {
    const qreal w = r.width(), h = r.height();
    const QRectF env(r.left() + w * 0.04, r.top() + h * 0.2, w * 0.92, h * 0.62);
    p.setPen(QPen(Qt::white, w * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(env, w * 0.05, w * 0.05);
    QPolygonF flap;
    // An open line from corner to corner whose point hangs at 56 % of the envelope height; the two
    // creases below end just beside it.
    flap << env.topLeft() + QPointF(w * 0.03, h * 0.03) << QPointF(env.center().x(), env.top() + env.height() * 0.56)
         << env.topRight() + QPointF(-w * 0.03, h * 0.03);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(flap);
    p.setPen(QPen(Qt::white, w * 0.035, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(env.bottomLeft() + QPointF(w * 0.06, -h * 0.05), QPointF(env.left() + env.width() * 0.38,
                                                                        env.top() + env.height() * 0.52));
    p.drawLine(env.bottomRight() + QPointF(-w * 0.06, -h * 0.05), QPointF(env.left() + env.width() * 0.62,
                                                                          env.top() + env.height() * 0.52));
}

// Describes one home tile: the name homeTile() looks up, the caption, the base colour of the card
// and the function that draws the icon.
struct TileKind {
    const char* name;
    int text;  // caption text number
    QColor colour;
    void (*icon)(QPainter&, const QRectF&);
};

// The first entry is also the fallback for unknown names, so it should stay first. The caption
// numbers and colours of registration, calculation, pre_warning and progress_report are repeated
// in the work flow of guidebook(); change them in both places.
const TileKind kTiles[] = {
    {"guidebook", 243, QColor(0x1C, 0x7C, 0x8C), iconBook},
    {"registration", 142, QColor(0x2B, 0x6C, 0xB0), iconClipboard},
    {"pre_warning", 318, QColor(0xD9, 0x6C, 0x06), iconWarning},
    {"progress_report", 145, QColor(0x2F, 0x85, 0x5A), iconChart},
    {"calculation", 25, QColor(0x6B, 0x46, 0xC1), iconCalculator},
    {"backup", 140, QColor(0x4A, 0x5B, 0x70), iconDatabase},
    {"help", 218, QColor(0xC0, 0x39, 0x2B), iconEnvelope},
};

QString copyright(int lang) { return lang < gCopyright.size() ? gCopyright[lang] : QString(); }

}  // namespace

// Replaces the whole list. The lines are read while drawing, so this must come before
// homeBannerBottom() and logoStrip(); images already drawn do not change.
void setCopyrightLines(const QStringList& perLanguage) { gCopyright = perLanguage; }

QImage homeTile(const QString& kind, int lang, QSize size) {
    // An unknown kind keeps this default, so the caller gets the first tile and no error.
    const TileKind* t = &kTiles[0];
    for (const TileKind& k : kTiles)
        if (kind == k.name) t = &k;
    QImage img = canvas(size, Qt::white);
    QPainter p(&img);
    begin(p);
    // The margin leaves white room for the shadow, one pixel more at the bottom because the shadow
    // falls downwards.
    const QRectF card = QRectF(img.rect()).adjusted(6, 6, -6, -7);
    // Shadow, then the card with its colour.
    p.setPen(Qt::NoPen);
    // Two faint layers of slightly different size and offset make a soft edge. They go under the
    // card, so just their rims remain visible.
    p.setBrush(QColor(0, 0, 0, 28));
    p.drawRoundedRect(card.translated(0, 3), 12, 12);
    p.setBrush(QColor(0, 0, 0, 18));
    p.drawRoundedRect(card.translated(0, 1.5).adjusted(-1, -1, 1, 1), 13, 13);
    QLinearGradient g(card.topLeft(), card.bottomRight());
    g.setColorAt(0, t->colour.lighter(128));
    g.setColorAt(1, t->colour.darker(112));
    p.setBrush(g);
    p.drawRoundedRect(card, 12, 12);
    // A soft glow behind the icon.
    const QRectF iconArea(card.center().x() - card.height() * 0.27, card.top() + card.height() * 0.1,
                          card.height() * 0.54, card.height() * 0.5);
    // The gradient reaches full transparency at the radius of the ellipse drawn with it, so the
    // glow has no visible edge. The icon area is derived from the card height, which keeps the
    // icon the same in wider tiles.
    QRadialGradient glow(iconArea.center(), iconArea.width() * 0.75);
    glow.setColorAt(0, QColor(255, 255, 255, 60));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(glow);
    p.drawEllipse(iconArea.center(), iconArea.width() * 0.75, iconArea.width() * 0.75);
    t->icon(p, iconArea);
    // Caption.
    p.setPen(QColor(0, 0, 0, 60));
    const QRectF caption(card.left() + 8, card.top() + card.height() * 0.66, card.width() - 16,
                         card.height() * 0.3);
    // A dark copy one pixel lower serves as shadow for the white caption. Both calls get the same
    // text and a rectangle of the same size, so fitText() picks the same font size for both.
    fitText(p, caption.translated(0, 1), Res_Text(t->text, lang), lang, 18, true);
    p.setPen(Qt::white);
    fitText(p, caption, Res_Text(t->text, lang), lang, 18, true);
    // Painting has to be finished before the image is read for the conversion.
    p.end();
    return opaque(img);
}

QImage homeBannerTop(int lang) {
    QImage img = canvas(QSize(785, 150), Qt::white);
    QPainter p(&img);
    begin(p);
    const QRectF band = QRectF(img.rect()).adjusted(2, 2, -2, -4);
    QPainterPath shape;
    shape.addRoundedRect(band, 14, 14);
    QLinearGradient g(band.topLeft(), band.topRight());
    g.setColorAt(0, kNavy);
    g.setColorAt(0.65, kTeal);
    g.setColorAt(1, QColor(0x3A, 0xA3, 0xB0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(shape);
    // The rings and the amber line would otherwise run over the rounded corners: the largest ring
    // has a radius of 168 px in a band 144 px high. Clipping goes off again before the text.
    p.setClipPath(shape);
    // Faint rings of a wireless network in the background.
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 6; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 22), 2));
        p.drawEllipse(QPointF(640, 75), 28.0 * i, 28.0 * i);
    }
    // Amber accent line.
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawRect(QRectF(band.left(), band.bottom() - 6, band.width(), 6));
    p.setClipping(false);

    // Title and subtitle.
    p.setPen(Qt::white);
    p.setFont(font(0, 44, true));
    p.drawText(QRectF(30, 18, 420, 52), Qt::AlignLeft | Qt::AlignVCenter, "Tallowin");
    // Measured with the same font as the word drawn above, so that the second word starts 12 px
    // behind it whatever font is installed.
    const qreal wordWidth = QFontMetricsF(font(0, 44, true)).horizontalAdvance("Tallowin");
    p.setPen(kAmber);
    p.setFont(font(0, 26, false));
    p.drawText(QRectF(30 + wordWidth + 12, 30, 260, 40), Qt::AlignLeft | Qt::AlignVCenter, "Quorvane");
    p.setPen(QColor(255, 255, 255, 235));
    fitText(p, QRectF(32, 74, 500, 26), Res_Text(95, lang), lang, 19, true, Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(QColor(0xD6, 0xEC, 0xF0));
    fitText(p, QRectF(32, 100, 500, 34), Res_Text(17, lang), lang, 15, false, Qt::AlignLeft | Qt::AlignTop);

    // Three lubricators with their signal.
    lubricator(p, QRectF(600, 34, 40, 96), 0.8);
    lubricator(p, QRectF(660, 44, 36, 86), 0.45);
    lubricator(p, QRectF(714, 54, 30, 76), 0.15);
    // The waves start 4 px above each cap and are turned upwards. The nearly empty lubricator gets
    // a warm colour instead of white.
    waves(p, QPointF(622, 30), 24, Qt::white, -90);
    waves(p, QPointF(678, 40), 20, Qt::white, -90);
    waves(p, QPointF(729, 50), 16, QColor(0xFF, 0xD1, 0x8A), -90);
    p.end();
    return opaque(img);
}

QImage homeBannerBottom(int lang) {
    QImage img = canvas(QSize(785, 60), Qt::white);
    QPainter p(&img);
    begin(p);
    const QRectF band = QRectF(img.rect()).adjusted(2, 6, -2, -4);
    QLinearGradient g(band.topLeft(), band.bottomLeft());
    g.setColorAt(0, kMist);
    g.setColorAt(1, QColor(0xDC, 0xE8, 0xEF));
    p.setPen(QPen(QColor(0xC5, 0xD5, 0xDF), 1));
    p.setBrush(g);
    p.drawRoundedRect(band, 10, 10);
    // Maker's mark: a small dial in amber and the name.
    const QRectF mark(band.left() + 16, band.center().y() - 14, 28, 28);
    p.setPen(QPen(kNavy, 2.5));
    p.setBrush(kAmber);
    p.drawEllipse(mark);
    p.setPen(QPen(kNavy, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(mark.center(), mark.center() + QPointF(7, -7));
    p.setPen(kNavy);
    p.setFont(font(0, 22, true));
    p.drawText(QRectF(mark.right() + 10, band.top(), 160, band.height()), Qt::AlignLeft | Qt::AlignVCenter, "KESTROM");
    p.setPen(kInk);
    // Starts at 240, clear of the name, which ends at 216 at the latest, and stops 16 px before
    // the edge of the band.
    fitText(p, QRectF(240, band.top() + 4, band.right() - 256, band.height() - 8), copyright(lang), lang, 13, false,
            Qt::AlignRight | Qt::AlignVCenter);
    p.end();
    return opaque(img);
}

QImage guidebook(int lang) {
    QImage img = canvas(QSize(750, 439), Qt::white);
    QPainter p(&img);
    begin(p);
    const QRectF panel = QRectF(img.rect()).adjusted(2, 2, -2, -2);
    QLinearGradient sky(panel.topLeft(), panel.bottomLeft());
    sky.setColorAt(0, QColor(0xF4, 0xF9, 0xFC));
    sky.setColorAt(1, QColor(0xDD, 0xEA, 0xF2));
    p.setPen(QPen(QColor(0xC5, 0xD5, 0xDF), 1));
    p.setBrush(sky);
    p.drawRoundedRect(panel, 16, 16);

    // Title block.
    p.setPen(kNavy);
    fitText(p, QRectF(30, 20, 460, 44), Res_Text(243, lang), lang, 34, true, Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(kTeal);
    fitText(p, QRectF(30, 64, 460, 44), Res_Text(17, lang), lang, 16, false, Qt::AlignLeft | Qt::AlignTop);
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawRoundedRect(QRectF(18, 26, 5, 76), 2, 2);

    // The floor of the plant.
    p.setBrush(QColor(0xC9, 0xD6, 0xDF));
    // Drawn before the motor and the mast, so that they stand in front of the floor.
    p.drawRect(QRectF(panel.left() + 1, 318, panel.width() - 2, 6));

    // A motor with a lubricator on each bearing, both reporting to a repeater and the PC.
    motor(p, QRectF(40, 196, 300, 126));
    // The outlet ends at 140 + 0.98 * 70 = 208.6, exactly the top of the motor body at 196 + 0.1 *
    // 126. Moving or scaling the motor means moving both lubricators and their waves as well.
    lubricator(p, QRectF(66, 140, 30, 70), 0.75);
    lubricator(p, QRectF(286, 140, 30, 70), 0.3);
    waves(p, QPointF(81, 136), 22, kTeal, -90);
    waves(p, QPointF(301, 136), 22, kGrease, -90);

    // Repeater on a mast.
    p.setPen(QPen(QColor(0x5A, 0x6B, 0x78), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(430, 318), QPointF(430, 180));
    p.setPen(QPen(QColor(0x2D, 0x37, 0x48), 1.5));
    p.setBrush(kNavy);
    p.drawRoundedRect(QRectF(414, 170, 32, 44), 6, 6);
    p.setPen(QPen(QColor(0x2D, 0x37, 0x48), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(430, 170), QPointF(430, 146));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6E, 0xE7, 0x8C));
    p.drawEllipse(QPointF(430, 184), 4, 4);
    waves(p, QPointF(430, 146), 24, kTeal, -90);
    p.setPen(QPen(QColor(0x1C, 0x7C, 0x8C, 120), 2, Qt::DashLine, Qt::RoundCap));
    // The links are open curves, and drawPath() would fill them with the green brush left from the
    // dot on the repeater.
    p.setBrush(Qt::NoBrush);
    QPainterPath link;
    link.moveTo(96, 120);
    link.quadTo(250, 70, 410, 150);
    p.drawPath(link);
    QPainterPath link2;
    link2.moveTo(318, 126);
    link2.quadTo(360, 110, 410, 158);
    p.drawPath(link2);
    QPainterPath link3;
    link3.moveTo(452, 160);
    link3.quadTo(520, 120, 560, 168);
    p.drawPath(link3);

    // The PC and the patrol handheld.
    monitor(p, QRectF(540, 170, 150, 130), QColor(0x1C, 0x7C, 0x8C));
    p.setPen(Qt::white);
    p.setFont(font(0, 14, true));
    p.drawText(QRectF(556, 184, 118, 40), Qt::AlignCenter, "Tallowin");
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i == 2 ? kAmber : QColor(255, 255, 255, 200));
        // The bars are 9, 18, 27 and 36 px high and share the bottom line at 266, so the top has
        // to move up with the height.
        p.drawRoundedRect(QRectF(566 + i * 24, 266 - (i + 1) * 9, 14, (i + 1) * 9), 2, 2);
    }
    handheld(p, QRectF(700, 232, 34, 62));
    arrow(p, QPointF(692, 276), QPointF(700, 262), kGrease, 2);

    // The work flow: registration, calculation, pre-warning, progress report.
    const int steps[4] = {142, 25, 318, 145};
    const QColor colours[4] = {QColor(0x2B, 0x6C, 0xB0), QColor(0x6B, 0x46, 0xC1), QColor(0xD9, 0x6C, 0x06),
                               QColor(0x2F, 0x85, 0x5A)};
    // Centres the row: 4 * 160 + 3 * 20 = 700, so it starts at 25 and the boxes lie at 25, 205,
    // 385 and 565.
    const qreal stepWidth = 160, gap = 20, left = (750 - (4 * stepWidth + 3 * gap)) / 2;
    for (int i = 0; i < 4; ++i) {
        const QRectF box(left + i * (stepWidth + gap), 344, stepWidth, 72);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 22));
        p.drawRoundedRect(box.translated(0, 2), 10, 10);
        p.setBrush(Qt::white);
        p.setPen(QPen(colours[i], 2));
        p.drawRoundedRect(box, 10, 10);
        const QPointF badge(box.left() + 22, box.center().y());
        p.setPen(Qt::NoPen);
        p.setBrush(colours[i]);
        p.drawEllipse(badge, 14, 14);
        p.setPen(Qt::white);
        p.setFont(font(0, 16, true));
        p.drawText(QRectF(badge.x() - 14, badge.y() - 14, 28, 28), Qt::AlignCenter, QString::number(i + 1));
        p.setPen(kInk);
        // The badge covers 8 to 36 px from the left edge of the box, so the text starts at 42 and
        // keeps 6 px free on the right.
        fitText(p, QRectF(box.left() + 42, box.top() + 6, box.width() - 48, box.height() - 12), Res_Text(steps[i], lang),
                lang, 16, true);
        // No arrow after the last box. With 3 px kept free at both ends, 14 px of the gap remain
        // for each arrow.
        if (i < 3)
            arrow(p, QPointF(box.right() + 3, box.center().y()), QPointF(box.right() + gap - 3, box.center().y()),
                  QColor(0x7A, 0x8C, 0x99), 2.5);
    }
    p.end();
    return opaque(img);
}

QImage logoStrip(int lang, QSize size) {
    QImage img = canvas(size, Qt::white);
    QPainter p(&img);
    begin(p);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, kNavy);
    g.setColorAt(0.7, kTeal);
    g.setColorAt(1, QColor(0x3A, 0xA3, 0xB0));
    p.fillRect(img.rect(), g);
    p.fillRect(QRectF(0, size.height() - 1, size.width(), 1), kAmber);
    const qreal px = size.height() - 3;
    p.setPen(Qt::white);
    p.setFont(font(0, px, true));
    const QString brand = "KESTROM";
    p.drawText(QRectF(6, 0, 120, size.height() - 1), Qt::AlignLeft | Qt::AlignVCenter, brand);
    const qreal used = 6 + QFontMetricsF(font(0, px, true)).horizontalAdvance(brand) + 10;
    p.setPen(QColor(0xE6, 0xF2, 0xF5));
    fitText(p, QRectF(used, 0, size.width() - used - 6, size.height() - 1), copyright(lang), lang, px, false,
            Qt::AlignRight | Qt::AlignVCenter);
    p.end();
    return opaque(img);
}

// Draws the face for a period of 1 to 12 months; 0 stands for no setting.
QImage dial(int months) {
    const int s = 120;
    QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    begin(p);
    const QPointF c(s / 2.0, s / 2.0);
    const qreal outer = s / 2.0 - 3;
    // Bezel and face.
    QRadialGradient bezel(c, outer);
    // The outer radius is 57 and the face covers the inner 48, so just the part of the gradient
    // from 0.85 outwards can be seen.
    bezel.setColorAt(0.85, QColor(0x34, 0x62, 0x90));
    bezel.setColorAt(1, QColor(0x12, 0x2A, 0x44));
    p.setPen(Qt::NoPen);
    p.setBrush(bezel);
    p.drawEllipse(c, outer, outer);
    const qreal face = outer - 9;
    QRadialGradient paper(c - QPointF(8, 8), face * 1.3);
    paper.setColorAt(0, Qt::white);
    paper.setColorAt(1, QColor(0xE4, 0xEC, 0xF2));
    p.setBrush(paper);
    p.drawEllipse(c, face, face);
    // The set period as an amber sector from 12 o'clock.
    if (months > 0) {
        QColor amber = kAmber;
        amber.setAlpha(110);
        p.setBrush(amber);
        // Pie angles are sixteenths of a degree, counter-clockwise from 3 o'clock: 90 * 16 is 12
        // o'clock and the negative span runs clockwise. At 30 degrees a month, 3 months fill a
        // quarter.
        p.drawPie(QRectF(c.x() - face, c.y() - face, 2 * face, 2 * face), 90 * 16, -months * 30 * 16);
    }
    // Ticks and month numbers.
    for (int m = 1; m <= 12; ++m) {
        // Turns a month into a direction, with the sine negated because y points down. Month 3
        // gives angle 0 and points right, month 6 gives -90 and points down, month 12 points up.
        const qreal a = qDegreesToRadians(90.0 - m * 30.0);
        const QPointF dir(qCos(a), -qSin(a));
        p.setPen(QPen(m == months ? kGrease : QColor(0x55, 0x66, 0x77), m == months ? 2.5 : 1.5, Qt::SolidLine,
                      Qt::RoundCap));
        p.drawLine(c + dir * (face - 1), c + dir * (face - 7));
        QFont f = font(0, m == months ? 13 : 10, m == months);
        p.setFont(f);
        p.setPen(m == months ? QColor(0x9A, 0x4A, 0x00) : kInk);
        const QPointF at = c + dir * (face - 17);
        p.drawText(QRectF(at.x() - 12, at.y() - 9, 24, 18), Qt::AlignCenter, QString::number(m));
    }
    // Pointer.
    if (months > 0) {
        const qreal a = qDegreesToRadians(90.0 - months * 30.0);
        const QPointF dir(qCos(a), -qSin(a));
        const QPointF side(-dir.y(), dir.x());
        QPolygonF needle;
        // A slim kite: the tip is 22 px from the centre, short of the numbers at 31 px, the sides
        // are 4.5 px out and the tail reaches 8 px behind the centre.
        needle << c + dir * (face - 26) << c + side * 4.5 << c - dir * 8 << c - side * 4.5;
        p.setPen(QPen(QColor(0x9A, 0x4A, 0x00), 1));
        p.setBrush(kGrease);
        p.drawPolygon(needle);
    }
    if (months > 0) {
        p.setPen(QPen(QColor(0x12, 0x2A, 0x44), 1.5));
        p.setBrush(QColor(0x34, 0x62, 0x90));
        // The hub is drawn over the needle and hides its widest part.
        p.drawEllipse(c, 6, 6);
    } else {
        // No setting: no pointer, a grey 0 in the middle.
        p.setPen(QColor(0x8A, 0x99, 0xA6));
        p.setFont(font(0, 26, true));
        p.drawText(QRectF(c.x() - 20, c.y() - 15, 40, 30), Qt::AlignCenter, "0");
    }
    p.end();
    // Edge pixels are blended with the screens' cream so that they look smooth on it.
    QImage out(s, s, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter q(&out);
    q.setCompositionMode(QPainter::CompositionMode_Source);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const QColor px = QColor::fromRgba(img.pixel(x, y));
            // Nearly transparent pixels stay fully transparent. All others become fully opaque
            // below, so no partial transparency is left, which a GIF cannot store.
            if (px.alpha() < 40) continue;
            const qreal a = px.alphaF();
            // pixel() returns colours that are not premultiplied, so each is weighted by its alpha
            // here just once. Black at alpha 128 becomes about (127, 127, 95) over the cream.
            const QColor blended(int(px.red() * a + kCream.red() * (1 - a)), int(px.green() * a + kCream.green() * (1 - a)),
                                 int(px.blue() * a + kCream.blue() * (1 - a)));
            out.setPixel(x, y, blended.rgb());
        }
    q.end();
    return out;
}

QImage transfer(bool toHandheld) {
    QImage img = canvas(QSize(300, 80), kCream);
    QPainter p(&img);
    begin(p);
    const QRectF pc(20, 8, 80, 64), device(222, 8, 38, 66);
    monitor(p, pc, kTeal);
    handheld(p, device);
    // The arrows keep 18 px away from both devices, which leaves the stretch from 118 to 204.
    const QPointF a(pc.right() + 18, 40), b(device.left() - 18, 40);
    for (int i = 0; i < 3; ++i) {
        QColor c = kGrease;
        // Opacities of 0.45, 0.70 and 0.95 make the arrows grow stronger in the direction of the
        // transfer.
        c.setAlphaF(0.45 + i * 0.25);
        // Each arrow fills 80 % of its third of the way: 0 to 0.27, 0.33 to 0.60 and 0.67 to 0.93.
        // That is about 23 px, enough for the 13 px head. For the other direction the same
        // fractions are counted from b.
        const qreal t0 = i / 3.0, t1 = (i + 0.8) / 3.0;
        const QPointF from = toHandheld ? a + (b - a) * t0 : b + (a - b) * t0;
        const QPointF to = toHandheld ? a + (b - a) * t1 : b + (a - b) * t1;
        arrow(p, from, to, c, 5);
    }
    p.end();
    return img;
}

}  // namespace Drawings
