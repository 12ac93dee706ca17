#pragma once
// The calculator's fixed pictures, drawn rather than stored: a bearing with its outside diameter
// and width, an electric motor with a lubricator fitted, and the caution sign.
#include <QPixmap>

QPixmap Draw_Bearing_Picture(const QSize& size);
QPixmap Draw_Motor_Picture(const QSize& size);
QPixmap Draw_Caution_Picture(const QSize& size);
