#pragma once
// A small GIF writer (GIF89a, one image, LZW-compressed): Qt reads GIF but does not write it.
#include <QImage>
#include <QString>

// Writes `image` as a GIF file. Pixels with alpha below 128 become the transparent colour; the
// others are reduced to at most 255 colours (exactly kept when there are no more than that).
bool Write_Gif(const QImage& image, const QString& path, QString* why = nullptr);

// The same picture as GIF bytes.
QByteArray Encode_Gif(const QImage& image);
