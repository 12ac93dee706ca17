/*
 * Turns the texts and choices of a calculator tab into a list of column and value pairs, writes
 * that list as the single waiting row, and reads stored rows back for display. Each tab builds its
 * own leading columns and then shares one helper for the conditions, results and values in force.
 * The list's order drives both the column names and the bound values of the insert. Reading
 * prefers the registered row over the waiting one.
 */
#include "calculator/CalcRecord.h"

#include <QStringList>
#include <cmath>

#include "calculator/CalcRules.h"
#include "shared/Db.h"
#include "shared/Helpers.h"

double Box_Number(const QString& text) {
    // Infinity, NaN and anything from 1e300 up become 0, so the database never receives a number
    // it cannot use.
    const double v = Val_Number(text.trimmed());
    return std::isfinite(v) && std::fabs(v) < 1e300 ? v : 0.0;
}

// Changing the comma to a point first lets "2,5" be read as 2.5 instead of stopping at 2.
double Box_Decimal(const QString& text) { return Box_Number(Comma_To_Dot(text.trimmed())); }

double Stored_Single(float v) {
    if (!std::isfinite(v)) return 0.0;
    // Goes through text because widening the float directly would carry its binary error into the
    // stored double.
    return Str_Dot(v).toDouble();
}

namespace {

// The condition columns of a tab ("B_" or "M_"), then the feed rates, the instructions and the
// values in force, which both rows end with.
void addConditionsAndResults(Calculation_Row& row, const QString& tab, const Calculation_Entry& e,
                             const QString& designation) {
    // The prefix picks the tab's own condition columns, while the rest have the same names for
    // both tabs. The vibration column holds a combined code: moisture 2 with no vibration chosen
    // is stored as 29. Column names must match the table exactly, spelling included.
    row << Calculation_Row{
        {tab + "lubricator", e.lubricator},
        {tab + "temperature", e.temperature},
        {tab + "contamination", e.contamination},
        {tab + "vibrtaion", Get_Vibration_Moisture_Code(e.moisture, e.vibration)},
        {tab + "moisture", e.moisture},
        {tab + "others", e.shaftFlags},
        {"g_day", Box_Decimal(e.gDay)},
        {"g_week", Box_Decimal(e.gWeek)},
        {"g_month", Box_Decimal(e.gMonth)},
        {"ref_month", Box_Number(e.months)},
        {"P_greasing", Box_Number(e.ownVolume)},
        {"P_interval", Box_Number(e.ownInterval)},
        {"P_designation", designation},
        {"P_rotation", Box_Number(e.rotation)},
        {"current_replenishing", Stored_Single(Val_Dot(e.volume.trimmed()))},
        {"current_interval", Round_Even(Box_Number(e.interval))},
    };
}

}  // namespace

Calculation_Row General_Bearing_Row(const General_Bearing_Entry& e) {
    Calculation_Row row{
        {"serial_no", e.serialNo.trimmed()},
        {"equ_type", e.equipmentType},
        {"lubricator_type", e.lubricatorType},
        {"B_designation", e.designation},
        {"B_outside_diameter", Box_Number(e.outsideDiameter)},
        {"B_total_bearing_width", Box_Number(e.totalWidth)},
        {"B_condition", e.condition},
        {"B_replenishing0", Box_Decimal(e.volume)},
        {"B_interval0", Box_Number(e.interval)},
        {"B_replenishing1", Box_Decimal(e.ownVolume)},
        {"B_interval1", Box_Number(e.ownInterval)},
        {"B_type_of_bearing", e.bearingType},
        {"B_rotation_speeds", e.speedIndex},
    };
    // The designation goes in twice: as typed in the tab's own column, and here trimmed with a
    // decimal point for the shared one.
    addConditionsAndResults(row, "B_", e, Comma_To_Dot(e.designation.trimmed()));
    return row;
}

// The series and size positions are packed into one text such as "1,9", which Motor_Boxes_Of_Type
// takes apart again. The size position counts on after the series boxes, so it is not a row
// number.
Calculation_Row Electric_Motor_Row(const Electric_Motor_Entry& e) {
    Calculation_Row row{
        {"serial_no", e.serialNo.trimmed()},
        {"equ_type", e.equipmentType},
        {"lubricator_type", e.lubricatorType},
        {"M_type", QString::number(e.series) + "," + QString::number(e.size)},
        {"M_rpm", e.rpm},
        {"M_replenishing0", Box_Decimal(e.volume)},
        {"M_interval0", Box_Number(e.interval)},
        {"M_replenishing1", 0},
        {"M_interval1", Box_Number(e.ownInterval)},
    };
    addConditionsAndResults(row, "M_", e, e.designation.trimmed());
    return row;
}

void Replace_Calculation_Row(const Calculation_Row& row) {
    QStringList columns, marks;
    QVariantList values;
    // Names, marks and values grow in step, so the n-th mark always takes the n-th value. Names go
    // into the SQL as text and must come from code, never from input.
    for (const auto& [column, value] : row) {
        columns << column;
        marks << "?";
        values << value;
    }
    // Delete and insert share one transaction. If the insert throws, the commit is not reached and
    // the earlier row is kept.
    Transaction t;
    gConn.exec("delete from kv_tmp");
    gConn.exec("insert into kv_tmp(" + columns.join(',') + ") values(" + marks.join(',') + ")", values);
    t.commit();
}

QString Stored_Active_Setting(const QString& serialNo) {
    const auto row = gConn.firstRow("select active_setting from kv_ref where serial_no=?", {serialNo});
    return row ? Text(*row, "active_setting") : QStringLiteral("-1");
}

std::optional<QSqlRecord> Find_Stored_Calculation(const QString& serialNo) {
    // The registered row wins when both tables hold the serial number; kv_tmp is asked only if
    // kv_ref has none.
    if (auto row = gConn.firstRow("select * from kv_ref where serial_no=?", {serialNo})) return row;
    return gConn.firstRow("select * from kv_tmp where serial_no=?", {serialNo});
}

std::optional<QString> Stored_Text(const QSqlRecord& row, const QString& column) {
    const QVariant v = row.value(column);
    // A column the record does not have yields an invalid value, so it is treated like an empty
    // one.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    switch (v.typeId()) {
        // Float and double call different overloads, so a single is written with single precision
        // and shows no stray digits.
        case QMetaType::Double: return Calc_Text(v.toDouble());
        case QMetaType::Float: return Calc_Text(v.toFloat());
        case QMetaType::LongLong:
        case QMetaType::Int: return QString::number(v.toLongLong());
        default: return v.toString();
    }
}

std::optional<qint64> Stored_Whole(const QSqlRecord& row, const QString& column) {
    const QVariant v = row.value(column);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        // The whole text must be an integer: " 12 " gives 12, while "12.5" and "12 g" give
        // nothing. A numeric column holding a fraction is rounded instead.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    const double d = v.toDouble();
    // Up to 1e15 a double holds whole numbers exactly, and the conversion to qint64 cannot
    // overflow.
    if (!std::isfinite(d) || std::fabs(d) > 1e15) return std::nullopt;
    return Round_Even(d);
}
