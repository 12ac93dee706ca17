/*
 * Gathers one lubricator's record: a header from its kv_ref row and its kv_history rows, newest
 * first. The paged query and the direct reader share one column list and one condition, and the
 * direct reader converts its rows by column position. The report record set is then filled from
 * rows already converted.
 */
#include "records/IndividualRecord.h"

#include "records/History.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/MemTable.h"
#include "shared/Texts.h"

namespace {

QString field(const QSqlRecord& r, const char* column) { return Value_Text(r.value(QLatin1String(column))); }

// The first ten characters (the date) of a stored date text.
QString datePart(const QSqlRecord& r, const char* column) { return field(r, column).left(10); }

// A stored code; -1 (no built-in code) when it is missing or not a number.
qint64 codeOf(const QVariant& v) {
    // Parsing as a double also accepts a code such as "12.0". The -1 lies below the built-in
    // codes, so the stored text is shown.
    if (v.isNull()) return -1;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? Round_Even(d) : -1;
}

}  // namespace

Individual_Header Individual_Header_Of(const QSqlRecord& r) {
    Individual_Header h;
    h.installRegion = field(r, "install_region");
    h.serialNo = field(r, "serial_no");
    h.application = field(r, "application");
    h.installDate = datePart(r, "install_date");
    h.equipmentNo = field(r, "equipment_no");
    h.initialSetting = field(r, "active_setting");
    switch (Int(r, "lubricator_type")) {
        case Lubricator_Type::ml150: h.lubricator = QStringLiteral("150ml"); break;
        case Lubricator_Type::ml250: h.lubricator = QStringLiteral("250ml"); break;
        default: h.lubricator = Get_Res_Text(205); break;
    }
    h.greaseNo = field(r, "grease_no");
    // The formula's result when it gave a quantity, else the user's own figures.
    const qint64 equ = r.value("equ_type").isNull() ? -1 : Int(r, "equ_type");
    // For any other equipment type, or none, the prefix stays null and the volume and interval
    // keep their defaults.
    const char* prefix = equ == Equipment_Type::General_Bearing ? "B_"
                         : equ == Equipment_Type::Electric_Motor ? "M_"
                                                                 : nullptr;
    if (prefix) {
        const QString p = QLatin1String(prefix);
        const bool formula = Val_Dot(Value_Text(r.value(p + "replenishing0"))) > 0;
        // Volume and interval come from the same pair: with B_replenishing0 at 3.5 both are read
        // from the "0" columns, with 0 both from the "1" columns.
        const QString pair = formula ? "0" : "1";
        h.replenishingVolume = With_Leading_Zero(Value_Text(r.value(p + "replenishing" + pair)));
        h.interval = Value_Text(r.value(p + "interval" + pair));
    }
    h.setPeriodRef = field(r, "ref_month");
    h.rfid = field(r, "rfid_code");
    h.operatorName = field(r, "operator");
    h.adjustDate = datePart(r, "adjust_date");
    h.activeSetting = field(r, "active_setting");
    h.approvalBy = field(r, "approval_by");
    return h;
}

std::optional<Individual_Header> Read_Individual_Header(const QString& serialNo) {
    // When several rows carry the serial number, the one with the lowest auto_id is used.
    const auto row = gConn.firstRow("select * from kv_ref where serial_no=? order by auto_id", {serialNo});
    if (!row) return std::nullopt;
    return Individual_Header_Of(*row);
}

// Has no auto_serial limit, so it can exceed what the readers return for a given upTo once newer
// rows exist.
qint64 Count_Individual_History(const QString& serialNo) {
    return gConn.scalar("select count(*) from kv_history where serial_no=?", {serialNo}).toLongLong();
}

namespace {

// Individual_History_Row_Of reads these columns by position, 0 to 7; a change of order here must
// be made there too.
const char* kHistorySelect =
    "select maintenance_date, index_of_cause, cause_of_issues, index_of_maintain, maintain_properly, description, "
    "warning_date, maintenance";
// A negative upTo switches the limit off, which is why it is bound twice. The unary plus leaves
// the value unchanged; in SQLite it keeps an index on auto_serial from serving this term.
const char* kHistoryWhere = " where serial_no=? and (? < 0 or +auto_serial <= ?)";

}  // namespace

Individual_History_Row Individual_History_Row_Of(const QVariantList& q) {
    Individual_History_Row r;
    r.recordDate = Value_Text(q.value(0));
    r.storedCause = Value_Text(q.value(2));
    r.storedMaintain = Value_Text(q.value(4));
    r.cause = Cause_Text(codeOf(q.value(1)), r.storedCause);
    r.maintain = Maintain_Text(codeOf(q.value(3)), r.storedMaintain);
    // Without a maintenance date the row shows its warning date (column 6) in place of the
    // description (column 5).
    r.reportText = Value_Text(q.value(r.recordDate.isEmpty() ? 6 : 5));
    r.column4 = Description_With_Breaks(r.reportText);
    // Counted from the same unbroken text as column4, so the two agree.
    r.breaks = Description_Break_Count(r.reportText);
    r.maintenance = Value_Text(q.value(7));
    return r;
}

Keyed_Query Keyed_Individual_History(const QString& serialNo, qint64 upTo) {
    Keyed_Query k;
    k.select = kHistorySelect;
    k.from = " from kv_history";
    k.where = kHistoryWhere;
    k.binds = {serialNo, upTo, upTo};
    // auto_serial settles the order of rows with the same date, so that a page boundary neither
    // repeats nor skips one. Keep it in step with the order in Read_Individual_History.
    k.key = {{"maintenance_date", true}, {"auto_serial", true}};
    return k;
}

QVector<Individual_History_Row> Read_Individual_History(const QString& serialNo, qint64 offset, qint64 count,
                                                        qint64 upTo) {
    QSqlQuery q = gConn.exec(QString(kHistorySelect) + " from kv_history" + kHistoryWhere +
                                 " order by maintenance_date desc, auto_serial desc limit ? offset ?",
                             {serialNo, upTo, upTo, count < 0 ? qint64(-1) : count, offset});
    QVector<Individual_History_Row> rows;
    int columns = -1;
    while (Next(q)) {
        if (columns < 0) columns = q.record().count();
        rows.append(Individual_History_Row_Of(Row_Values(q, columns)));
    }
    return rows;
}

// Replaces the earlier contents and numbers the rows from 1. The report gets the stored cause and
// maintenance texts and the unbroken description, not the versions made for the screen.
void Fill_Individual_Report(const QVector<Individual_History_Row>& rows) {
    if (!gRS_Individual_Record.isOpen()) Make_RS_Individual_Record();
    gRS_Individual_Record.clear();
    qint32 n = 0;
    for (const Individual_History_Row& r : rows)
        gRS_Individual_Record.append({++n, r.recordDate, r.storedCause, r.storedMaintain, r.reportText, r.maintenance});
}
