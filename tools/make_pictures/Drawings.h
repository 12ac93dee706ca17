#pragma once
// The program's pictures, drawn in code. Texts on the pictures come from the program's text
// tables (and, for the copyright line, from resources/pictures/copyright.txt), so that every
// language gets its own picture where the file name carries a language tag.
#include <QImage>
#include <QString>

namespace Drawings {

// Language index 0..3 (English, Traditional Chinese, Simplified Chinese, Spanish).
QImage homeBannerTop(int lang);     // 785 x 150
QImage homeBannerBottom(int lang);  // 785 x 60
// The home page tiles; `kind` is the file name stem: guidebook, registration, pre_warning,
// progress_report, calculation, backup, help.
QImage homeTile(const QString& kind, int lang, QSize size);
QImage guidebook(int lang);                 // 750 x 439
QImage logoStrip(int lang, QSize size);     // copyright_ (735 x 13) and copyright_small_ (485 x 14)
QImage dial(int months);                    // the calculator's dial picture, 0..12 months
QImage transfer(bool toHandheld);           // the handheld transfer screen's two pictures

// The copyright line of the logo strips and the home page (set once from the resources).
void setCopyrightLines(const QStringList& perLanguage);

}  // namespace Drawings
