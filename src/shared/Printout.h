#pragma once
// What every printout carries: the print date and the title in the page header; the comment line,
// the service-centre line and the page number in the page footer; captions in the current language.
#include <QDate>
#include <QString>

namespace Platform {
class Report;
}

// The date as the page header shows it, "dddd, mmm d, yyyy" (Sunday, Dec 20, 2026), with day and
// month names in the language of the system's date settings.
QString Print_Date_Text(const QDate& date);

// Captions of every label from the current language's texts; laPrint_Date today's date,
// laContact the service-centre line, laPage_Cnt the page number. A control the layout lacks is
// skipped.
void Set_Printout_Texts(Platform::Report& report);
