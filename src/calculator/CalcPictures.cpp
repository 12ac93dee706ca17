/*
 * Paints three small pictures with QPainter onto transparent pixmaps of the requested size. Main
 * shapes are placed as fractions of width and height, so they scale, while line widths, margins
 * and dimension labels are fixed in pixels or points. Parts are painted back to front, and later
 * shapes cover earlier ones to form rings, bores and joints, so the drawing order matters.
 */
#include "calculator/CalcPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

QPixmap blank(const QSize& size) {
    QPixmap p(size);
    // A new QPixmap holds undefined pixels, so it must be filled before anything is painted on it.
    p.fill(Qt::transparent);
    return p;
}

const QColor kSteel(150, 160, 170);
const QColor kDarkSteel(90, 100, 110);
const QColor kGrease(230, 180, 40);

// Draws a line with an open head at both ends. From (0,0) to (10,0), u is (1,0) and n is (0,1), so
// the strokes at the first end run to (5,3) and (5,-3).
void arrow(QPainter& g, QPointF a, QPointF b) {
    g.drawLine(a, b);
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    // Two equal points have no direction, and the division below would be by zero.
    if (len <= 0) return;
    const QPointF u = d / len, n(-u.y(), u.x());
    for (QPointF tip : {a, b}) {
        // Both heads open towards the middle of the line, so the direction is turned round at the
        // far end.
        const QPointF dir = tip == a ? u : -u;
        g.drawLine(tip, tip + dir * 5 + n * 3);
        g.drawLine(tip, tip + dir * 5 - n * 3);
    }
}

}  // namespace

QPixmap Draw_Bearing_Picture(const QSize& size) {
    QPixmap p = blank(size);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    // Front view: outer ring, balls, inner ring.
    const QPointF c(w * 0.36, h * 0.5);
    // The smaller of the two limits keeps the ring inside the picture whether it is wide or tall.
    // At 200 by 150 the outer radius is 48 and the inner one 26.4.
    const double ro = std::min(w * 0.3, h * 0.32), ri = ro * 0.55, rb = (ro - ri) * 0.32;
    g.setPen(QPen(kDarkSteel, 1.5));
    g.setBrush(kSteel);
    g.drawEllipse(c, ro, ro);
    g.setBrush(Qt::white);
    g.drawEllipse(c, ro * 0.86, ro * 0.86);
    g.setBrush(kGrease.lighter(130));
    // The balls run midway between the two rings. They are slightly larger than the gap, and the
    // inner ring painted afterwards covers their inner edges.
    const double rm = (ro * 0.86 + ri * 1.16) / 2;
    for (int i = 0; i < 10; ++i) {
        const double a = i * 2 * M_PI / 10;
        g.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * rm, rb, rb);
    }
    g.setBrush(kSteel);
    g.drawEllipse(c, ri * 1.16, ri * 1.16);
    g.setBrush(Qt::white);
    g.drawEllipse(c, ri, ri);
    // Side view with the width B.
    const double sx = w * 0.76, bw = w * 0.14;
    g.setBrush(kSteel);
    // Uses the radii and centre height of the front view, so both views line up. The white part is
    // the bore.
    g.drawRect(QRectF(sx - bw / 2, c.y() - ro, bw, ro * 2));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(sx - bw / 2, c.y() - ri, bw, ri * 2));
    // Dimensions.
    g.setPen(QPen(Qt::black, 1));
    QFont f = g.font();
    f.setPointSizeF(8);
    f.setBold(true);
    g.setFont(f);
    arrow(g, QPointF(c.x() - ro, c.y() + ro + 8), QPointF(c.x() + ro, c.y() + ro + 8));
    g.drawText(QRectF(c.x() - 10, c.y() + ro + 9, 20, 14), Qt::AlignCenter, "D");
    // Arrow and label need 24 pixels above the ring. Where the height sets the radius, 0.18 of it
    // is free, so about 134 pixels are enough.
    arrow(g, QPointF(sx - bw / 2, c.y() - ro - 8), QPointF(sx + bw / 2, c.y() - ro - 8));
    g.drawText(QRectF(sx - 10, c.y() - ro - 24, 20, 14), Qt::AlignCenter, "B");
    return p;
}

QPixmap Draw_Motor_Picture(const QSize& size) {
    QPixmap p = blank(size);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    const QRectF body(w * 0.18, h * 0.35, w * 0.58, h * 0.4);
    // Shaft, feet, body with cooling fins, terminal box.
    g.setPen(QPen(kDarkSteel, 1.5));
    g.setBrush(kDarkSteel);
    g.drawRect(QRectF(body.right(), body.center().y() - h * 0.03, w * 0.16, h * 0.06));
    g.drawRect(QRectF(body.left() + w * 0.04, body.bottom(), w * 0.1, h * 0.08));
    g.drawRect(QRectF(body.right() - w * 0.14, body.bottom(), w * 0.1, h * 0.08));
    g.setBrush(QColor(70, 110, 160));
    g.drawRoundedRect(body, 6, 6);
    g.setPen(QPen(QColor(40, 70, 110), 1));
    // Seven lines at eighths of the height; 0 and 8 would fall on the body's outline. The inset of
    // 6 matches the corner radius.
    for (int i = 1; i < 8; ++i) {
        const double y = body.top() + body.height() * i / 8;
        g.drawLine(QPointF(body.left() + 6, y), QPointF(body.right() - 6, y));
    }
    g.setPen(QPen(kDarkSteel, 1.5));
    g.setBrush(QColor(60, 95, 140));
    g.drawRect(QRectF(body.center().x() - w * 0.08, body.top() - h * 0.1, w * 0.16, h * 0.1));
    // The lubricator on the bearing housing at the drive end.
    const QRectF lub(body.right() - w * 0.12, h * 0.08, w * 0.1, h * 0.2);
    g.setBrush(kGrease);
    g.drawRoundedRect(lub, 3, 3);
    g.setBrush(kDarkSteel);
    // A 4 pixel pipe bridges the gap between the lubricator's bottom at 0.28 and the body's top at
    // 0.35 of the height.
    g.drawRect(QRectF(lub.center().x() - 2, lub.bottom(), 4, body.top() - lub.bottom()));
    return p;
}

QPixmap Draw_Caution_Picture(const QSize& size) {
    QPixmap p = blank(size);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    QPainterPath tri;
    // The 2 pixel margin keeps the thick outline from being cut off at the picture's edge.
    tri.moveTo(w / 2, 2);
    tri.lineTo(w - 2, h - 2);
    tri.lineTo(2, h - 2);
    tri.closeSubpath();
    g.setPen(QPen(Qt::black, 2));
    g.setBrush(QColor(255, 210, 0));
    g.drawPath(tri);
    QFont f = g.font();
    f.setBold(true);
    // A pixel size makes the mark grow with the picture, independent of screen resolution.
    f.setPixelSize(int(h * 0.6));
    g.setFont(f);
    g.drawText(QRectF(0, h * 0.2, w, h * 0.8), Qt::AlignCenter, "!");
    return p;
}
