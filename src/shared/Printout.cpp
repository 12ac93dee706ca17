/*
 * Fills in the captions that printouts share, some from the language texts and some computed at
 * print time.
 */
#include "shared/Printout.h"

#include <QLocale>

#include "platform/Report.h"
#include "platform/System.h"
#include "shared/Globals.h"
#include "shared/Texts.h"

QString Print_Date_Text(const QDate& date) {
    return QLocale::system().toString(date, QStringLiteral("dddd, MMM d, yyyy"));
}

void Set_Printout_Texts(Platform::Report& report) {
    // Comes first, because it captions labels in general and would otherwise overwrite the three
    // set below.
    report.applyTexts(Get_Res_Text);
    report.setCaption("laPrint_Date", Print_Date_Text(Platform::today()));
    report.setCaption("laContact", gContact_Line);
    report.setCaption("laPage_Cnt", QStringLiteral("%p"));
}
