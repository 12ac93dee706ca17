/*
 * Draws a picture stretched to its control and turns a left press and release into clicked(). The
 * loaded picture is kept at its original size, and both loading and resizing redraw from it
 * through showScaled, so repeated resizing does not blur it further.
 */
#include "shared/Picture.h"

#include <QMouseEvent>

#include "platform/System.h"

PictureBox::PictureBox(QWidget* parent, const QString& name, bool clickable)
    : QLabel(parent), m_clickable(clickable) {
    setObjectName(name);
    // Marks the control as a picture for the common look, which leaves pictures alone.
    setProperty("picture", true);
    setAlignment(Qt::AlignCenter);
    if (clickable) setCursor(Qt::PointingHandCursor);
}

bool PictureBox::setPictureFile(const QString& relative) {
    m_file = Platform::programPath(relative);
    m_picture = QPixmap(m_file);
    showScaled();
    return !m_picture.isNull();
}

void PictureBox::showScaled() {
    if (m_picture.isNull()) {
        clear();
        return;
    }
    if (m_picture.size() == size() || width() <= 0 || height() <= 0) {
        setPixmap(m_picture);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Scales to device pixels, ignoring proportions: at ratio 2 a 100 by 50 control gets a 200 by
    // 100 pixmap, and the ratio set on it next makes it draw at 100 by 50 again.
    QPixmap scaled = m_picture.scaled(size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    setPixmap(scaled);
}

void PictureBox::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    showScaled();
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
    if (m_clickable && e->button() == Qt::LeftButton) {
        m_pressed = true;
        e->accept();
        return;
    }
    QLabel::mousePressEvent(e);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && m_pressed) {
        // Cleared before clicked() is emitted, so a slot that runs its own event loop finds the
        // press finished. A release outside the control ends the press without a click.
        m_pressed = false;
        e->accept();
        if (rect().contains(e->position().toPoint())) emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(e);
}
