/*
 * Builds the two record printouts from a layout, a row source and captions. For the general
 * record, Printed_Record_Rows wraps the text function of the screen's query so that unchosen
 * columns print empty, and its result is handed to Make_General_Record_Report. The individual
 * record takes its rows from a memory table and fills the label block by name, shrinking captions
 * that are too wide. Callers have to expect a null report.
 */
#include "records/RecordPrint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include "platform/Report.h"
#include "shared/Globals.h"
#include "shared/MemTable.h"
#include "shared/Printout.h"
#include "shared/ReportRows.h"
#include "records/History.h"
#include "shared/Texts.h"

namespace {
// The position in this array is the number of the choice, the same index that `chosen` uses.
// Reordering it changes which column a choice blanks.
const char* const kPrintFieldColumns[kPrint_Field_Count] = {
    "serial_no", "install_region", "application", "equipment_no", "cause", "maintain_properly",
    "maintenance_date", "maintenance", "active_setting", "balance", "approval_by"};
// A caption wider than its label gets a smaller font (down to 6 points), so that it shows whole
// on its one line.
void fitCaption(Platform::ReportControl& c) {
    // A one-pixel image set to 1440 dots per inch makes the font metrics answer in twips, the unit
    // of the control's width. 1440 / 0.0254 rounds to 56693 dots per metre.
    static const QImage device = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int twipsPerMetre = int(1440 / 0.0254 + 0.5);
        i.setDotsPerMeterX(twipsPerMetre);
        i.setDotsPerMeterY(twipsPerMetre);
        return i;
    }();
    // Goes down in quarter points until the caption fits. From 8 points it takes at most eight
    // steps to 6, where it stops even if the text is still too wide; a font of 6 points or less
    // stays as it is.
    for (; c.font.size > 6; c.font.size = qMax(6.0, c.font.size - 0.25)) {
        QFont f(c.font.name);
        f.setPointSizeF(c.font.size);
        f.setBold(c.font.bold);
        if (QFontMetricsF(f, &device).horizontalAdvance(c.caption) <= c.width) break;
    }
}

}  // namespace

// A choice outside 0 to 10 gives an empty name instead of reading past the array.
QString Print_Field_Column(int choice) {
    return choice >= 0 && choice < kPrint_Field_Count ? QString::fromLatin1(kPrintFieldColumns[choice]) : QString();
}

std::shared_ptr<Platform::ReportRows> Printed_Record_Rows(const Record_Query& q,
                                                         const std::array<bool, kPrint_Field_Count>& chosen) {
    Keyed_Rows_Query k = Record_Rows_Query(q);
    // A column left out prints empty: texts as "", the balance as 0.
    QVector<int> blank;
    for (int i = 0; i < kPrint_Field_Count; ++i)
        if (!chosen[size_t(i)]) blank << int(k.fields.indexOf(Print_Field_Column(i)));
    const int balance = int(k.fields.indexOf("balance"));
    // The old text function is copied into the lambda before k.text is replaced, so the lambda
    // calls the original and not itself. The balance prints "0" where the other columns print an
    // empty text.
    k.text = [text = k.text, blank, balance](const QSqlQuery& r, qint64 number, int field) {
        if (blank.contains(field)) return field == balance ? QStringLiteral("0") : QString();
        return text(r, number, field);
    };
    return std::make_shared<Query_Rows>(std::move(k));
}

std::shared_ptr<Platform::Report> Make_General_Record_Report(std::shared_ptr<Platform::ReportRows> rows) {
    // The table's small serif face, where the system lacks it.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("MS Serif"), QStringLiteral("Liberation Serif"));
        return true;
    }();
    Q_UNUSED(substituted);
    auto report = Platform::Report::create("DataReport4");
    if (!report) return nullptr;
    report->setLandscape(true);
    report->setRows(std::move(rows));
    Set_Printout_Texts(*report);
    report->setCaption("laReport_Name", Get_Res_Text(gLanguage == 0 ? 145 : 138));
    return report;
}

std::shared_ptr<Platform::Report> Make_Individual_Record_Report(const MemTable& rows,
                                                                const QHash<QString, QString>& block) {
    // An empty table returns before the layout is loaded.
    if (rows.rowCount() == 0) return nullptr;
    auto report = Platform::Report::create("DataReport5");
    if (!report) return nullptr;
    report->setLandscape(true);
    report->setRows(Rows_Of(rows));
    Set_Printout_Texts(*report);
    for (auto it = block.begin(); it != block.end(); ++it) {
        report->setCaption("Section2", it.key(), it.value());
        // The caption is set first because fitCaption measures the control's own caption. A name
        // that has no control in the section skips the fitting.
        if (Platform::ReportControl* c = report->layout().control("Section2", it.key())) fitCaption(*c);
    }
    return report;
}
