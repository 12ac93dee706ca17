#include "records/RecordPrint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include "platform/Report.h"
#include "shared/Globals.h"
#include "shared/MemTable.h"
#include "shared/Printout.h"
#include "shared/Texts.h"

namespace {
const char* const kPrintFieldColumns[kPrint_Field_Count] = {
    "serial_no", "install_region", "application", "equipment_no", "cause", "maintain_properly",
    "maintenance_date", "maintenance", "active_setting", "balance", "approval_by"};
// A caption wider than its label gets a smaller font (down to 6 points), so that it shows whole
// on its one line.
void fitCaption(Platform::ReportControl& c) {
    static const QImage device = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int twipsPerMetre = int(1440 / 0.0254 + 0.5);
        i.setDotsPerMeterX(twipsPerMetre);
        i.setDotsPerMeterY(twipsPerMetre);
        return i;
    }();
    for (; c.font.size > 6; c.font.size = qMax(6.0, c.font.size - 0.25)) {
        QFont f(c.font.name);
        f.setPointSizeF(c.font.size);
        f.setBold(c.font.bold);
        if (QFontMetricsF(f, &device).horizontalAdvance(c.caption) <= c.width) break;
    }
}

}  // namespace

QString Print_Field_Column(int choice) {
    return choice >= 0 && choice < kPrint_Field_Count ? QString::fromLatin1(kPrintFieldColumns[choice]) : QString();
}

void Blank_Unchosen_Columns(MemTable& view, const std::array<bool, kPrint_Field_Count>& chosen) {
    QVector<int> blank;
    for (int i = 0; i < kPrint_Field_Count; ++i)
        if (!chosen[size_t(i)]) blank.append(view.columnIndex(Print_Field_Column(i)));
    for (int row = 0; row < view.rowCount(); ++row)
        for (int c : blank)
            if (c >= 0) view.setValue(row, c, view.columns()[c].type == MemTable::Text ? QVariant(QString()) : QVariant(0));
}

std::shared_ptr<Platform::Report> Make_General_Record_Report(const MemTable& view) {
    // The table's small serif face, where the system lacks it.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("MS Serif"), QStringLiteral("Liberation Serif"));
        return true;
    }();
    Q_UNUSED(substituted);
    auto report = Platform::Report::create("DataReport4");
    if (!report) return nullptr;
    report->setLandscape(true);
    report->setData(view);
    Set_Printout_Texts(*report);
    report->setCaption("laReport_Name", Get_Res_Text(gLanguage == 0 ? 145 : 138));
    return report;
}

std::shared_ptr<Platform::Report> Make_Individual_Record_Report(const MemTable& rows,
                                                                const QHash<QString, QString>& block) {
    if (rows.rowCount() == 0) return nullptr;
    auto report = Platform::Report::create("DataReport5");
    if (!report) return nullptr;
    report->setLandscape(true);
    report->setData(rows);
    Set_Printout_Texts(*report);
    for (auto it = block.begin(); it != block.end(); ++it) {
        report->setCaption("Section2", it.key(), it.value());
        if (Platform::ReportControl* c = report->layout().control("Section2", it.key())) fitCaption(*c);
    }
    return report;
}
