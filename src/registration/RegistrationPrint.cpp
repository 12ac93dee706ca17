/*
 * Turns the in-memory registration list into a printable report. Rows whose number column is not
 * plain digits are dropped, one row of means is built from those that remain, and the table is
 * sorted before its rows go to the report. Dropping comes first, so an average row already in the
 * table never enters the new means.
 */
#include "registration/RegistrationPrint.h"

#include "platform/Report.h"
#include "shared/ReportRows.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/MemTable.h"
#include "shared/Printout.h"
#include "shared/Texts.h"

namespace {

// The listing numbers its rows with Fixed_Width: blanks, then digits.
bool Is_Numbered_Row(const QString& no) {
    const QString t = no.trimmed();
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}

}  // namespace

bool Add_Average_Row(MemTable& list) {
    const int noCol = list.columnIndex("no_");
    const int activeCol = list.columnIndex("active_setting");
    const int volumeCol = list.columnIndex("volume");
    const int intervalCol = list.columnIndex("interval");
    // Walks from the last row up, so that removing one does not shift the rows still to be
    // visited.
    for (int row = list.rowCount() - 1; row >= 0; --row)
        if (!Is_Numbered_Row(list.value(row, noCol).toString())) list.removeRow(row);
    const int n = list.rowCount();
    if (n < 1) return false;

    // Summed in single precision, as the values are stored; an empty or non-numeric value
    // (a repeater, a lubricator registered without a calculation) counts as 0.
    float active = 0, volume = 0, interval = 0;
    for (int row = 0; row < n; ++row) {
        active += Val_Dot(list.value(row, activeCol).toString());
        volume += Val_Dot(list.value(row, volumeCol).toString());
        interval += float(list.value(row, intervalCol).toInt());
    }
    QString activeText = QString::number(Round_Even(double(active) / n));
    if (activeText.size() > 5) activeText = activeText.right(5);
    // Scaling by ten before rounding keeps one decimal: a mean of 12.34 becomes 123.4, then 123,
    // then 12.3.
    QString volumeText = Str_Double(double(Round_Even(double(volume) / n * 10)) / 10);
    if (volumeText.startsWith('.')) volumeText.prepend('0');

    QVariantList avg;
    // One cell per column is needed here, because the assignments below index the list by column
    // position.
    for (int c = 0; c < list.columns().size(); ++c) avg.append(QString());
    avg[noCol] = Get_Res_Text(271);
    avg[activeCol] = activeText;
    avg[volumeCol] = volumeText;
    avg[intervalCol] = qint64(Round_Even(double(interval) / n));
    list.append(avg);
    list.sortBy("no_");
    return true;
}

std::shared_ptr<Platform::Report> Make_Registration_List_Report() {
    if (!Add_Average_Row(gRS_Registration_List)) return nullptr;
    auto report = Platform::Report::create(gLanguage == 0 ? "DataReport2" : "DataReport7");
    if (!report) return nullptr;
    report->setLandscape(true);
    report->setRows(Rows_Of(gRS_Registration_List));
    // The texts go in last, once the report has its layout and rows.
    Set_Printout_Texts(*report);
    return report;
}
