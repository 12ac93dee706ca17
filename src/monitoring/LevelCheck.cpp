#include "monitoring/LevelCheck.h"

#include <QHash>
#include <QVector>
#include <climits>
#include <cmath>

#include "platform/System.h"
#include "platform/Progress.h"
#include "shared/Db.h"
#include "shared/LongWork.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/Texts.h"

namespace {

constexpr int kLeadDays = 15;          // a lubricator is warned 15 days before its E.T.R.
constexpr int kRepeaterLeadDays = 7;   // a repeater 7 days before its yearly due date
constexpr int kCauseLowLevel = 12;
constexpr int kCauseRepeater = 1;

// A stored number, which older data may hold as text: the number the text begins with.
double numberOf(const QVariant& v) {
    if (v.isNull()) return 0.0;
    switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Double: return v.toDouble();
        default: return Val_Number(v.toString());
    }
}

}  // namespace

int Capacity_Of(qint64 lubricatorType) {
    if (lubricatorType == Lubricator_Type::ml150) return 150;
    if (lubricatorType == Lubricator_Type::ml250) return 250;
    return 0;
}

qint64 Active_Period_Days(const QVariant& activeSetting) { return Round_Even(numberOf(activeSetting) * 30.0); }

qint64 Grease_At_Inspection(qint64 inspectionCapacity) {
    return qint64(std::floor(double(inspectionCapacity) / 100.0));
}

qint64 Days_To_ETR(qint64 grease, int capacity, qint64 activePeriod) {
    const double quotient = double(grease) / double(capacity);
    return Round_Even(quotient * double(activePeriod));
}

qint64 Round_Up(qint64 numerator, qint64 denominator) {
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const qint64 whole = numerator / denominator;  // toward zero
    return numerator % denominator == 0 ? whole : whole + 1;
}

bool Is_Due(const QDate& today, const QString& preWarning) { return Date_Text(today) >= preWarning; }

namespace {
// More days than the whole range of dates the data can hold (0001/01/01 to 9999/12/31).
constexpr double kMaxDays = 3700000.0;

// A date the stored data can hold.
bool storable(const QDate& d) { return d.isValid() && d.year() >= 1 && d.year() <= 9999; }

// Whole part toward zero of a stored number, or `none` when it is no number or far out of range.
qint64 wholeOr(double v, qint64 none) {
    return std::isfinite(v) && std::abs(v) < 1e15 ? qint64(v) : none;
}
}  // namespace

std::optional<Level_Estimate> Estimate_Level(const Level_Row& row, const QDate& today) {
    if (row.autoId < 0 || row.autoId > kMaxAutoId) return std::nullopt;
    // Read with any of the separators ".", "-" and "/" (as Normalize_Date would make them "/").
    const QDate inspected = Parse_Date(row.dateOfInspection);
    if (!inspected.isValid()) return std::nullopt;

    Level_Estimate e;
    if (numberOf(row.equType) == Equipment_Type::Repeater) {
        e.repeater = true;
        const QDate due = inspected.addYears(1);  // 29 February gives 28 February
        if (!storable(due)) return std::nullopt;
        e.etr = Date_Text(due);
        e.preWarning = Date_Text(due.addDays(-kRepeaterLeadDays));
        e.due = Is_Due(today, e.preWarning);
        return e;
    }

    const int capacity = Capacity_Of(wholeOr(numberOf(row.lubricatorType), -1));
    if (capacity == 0) return std::nullopt;
    // Numbers no date or balance can come from (a setting of 1e300, a capacity of 1e17) leave the
    // row as it is.
    const double setting = numberOf(row.activeSetting);
    const double hundredths = numberOf(row.inspectionCapacity);
    if (!std::isfinite(setting) || std::abs(setting * 30.0) > kMaxDays) return std::nullopt;
    if (!std::isfinite(hundredths) || std::abs(hundredths / 100.0) > double(INT32_MAX)) return std::nullopt;
    const qint64 period = Active_Period_Days(row.activeSetting);
    const qint64 grease = Grease_At_Inspection(qint64(hundredths));
    if (std::abs(double(grease) / double(capacity) * double(period)) > kMaxDays) return std::nullopt;
    const qint64 days = Days_To_ETR(grease, capacity, period);
    const QDate etr = inspected.addDays(days);
    const QDate preWarning = inspected.addDays(days - kLeadDays);
    if (!storable(etr) || !storable(preWarning)) return std::nullopt;
    e.etr = Date_Text(etr);
    e.preWarning = Date_Text(preWarning);
    e.due = Is_Due(today, e.preWarning);

    qint64 balance = 0;
    if (today <= etr) {
        const qint64 elapsed = inspected.daysTo(today);
        // Without a setting nothing is dispensed: the grease at inspection is left.
        balance = period == 0 ? grease : Round_Up(grease * period - elapsed * capacity, period);
        // On the E.T.R. day itself a small overshoot below 0 counts as empty.
        if (balance < 0 && today >= etr) balance = 0;
    }
    if (balance > INT32_MAX || balance < INT32_MIN) return std::nullopt;
    if (balance >= 0) e.balance = qint32(balance);
    e.warnedBalance = qint32(qMax<qint64>(balance, 0));
    return e;
}

QString Balance_Date_Text(const QDate& d) { return Date_Text(d); }

namespace {

struct Checked_Row {
    Level_Row level;
    qint64 rowId = 0;
    // Its serial no. is empty or shared (without regard to case) with another row: the link-status
    // row and the history, which go by serial no., cannot tell it apart, so it gets no pre-warning.
    bool ambiguous = false;
    QString installRegion, application, equipmentNo, greaseNo;
    qint64 zbNode = 0;
};

QVector<Checked_Row> selectRows(const QString& serialNo) {
    static const QString columns =
        "select serial_no, auto_id, equ_type, lubricator_type, date_of_inspection, active_setting, "
        "inspection_capacity, install_region, application, equipment_no, grease_no, zb_node, rowid from kv_ref ";
    QSqlQuery q = serialNo.isEmpty() ? gConn.exec(columns + "order by serial_no")
                                     : gConn.exec(columns + "where serial_no=?", {serialNo});
    QVector<Checked_Row> rows;
    QHash<QString, int> seen;  // serial key -> rows with it
    const auto text = [&q](int i) { return q.value(i).isNull() ? QStringLiteral("") : q.value(i).toString(); };
    while (Next(q)) {
        Checked_Row r;
        r.level.serialNo = text(0);
        r.level.autoId = q.value(1).isNull() ? -1 : wholeOr(numberOf(q.value(1)), -1);
        r.level.equType = q.value(2);
        r.level.lubricatorType = q.value(3);
        r.level.dateOfInspection = text(4);
        r.level.activeSetting = q.value(5);
        r.level.inspectionCapacity = q.value(6);
        // A pre-warning row copies these, empty text (not null) for none.
        r.installRegion = text(7);
        r.application = text(8);
        r.equipmentNo = text(9);
        r.greaseNo = text(10);
        r.zbNode = wholeOr(numberOf(q.value(11)), 0);
        r.rowId = q.value(12).toLongLong();
        ++seen[Serial_Key(r.level.serialNo)];
        rows.append(std::move(r));
    }
    for (Checked_Row& r : rows)
        r.ambiguous = r.level.serialNo.isEmpty() || seen.value(Serial_Key(r.level.serialNo)) > 1;
    return rows;
}

}  // namespace

void Run_Level_Check(const QString& serialNo) {
    const QDate today = Platform::today();
    const QString balanceDate = Balance_Date_Text(today);
    const QVector<Checked_Row> rows = selectRows(serialNo);
    if (rows.isEmpty()) return;

    // The flags change with the data: worked on a copy, kept only when the whole run is committed.
    auto flags = gLow_Level_Flag;
    Transaction t;
    // The register row is written by its row number: exactly the row that was read.
    Statement writeEtr("update kv_ref set etr=? where rowid=?");
    Statement writeLevel("update kv_ref set etr=?, balance=?, modify_balance_date=? where rowid=?");
    Statement setWarning("update connect_status set warning_type1=? where serial_no=?");
    Statement highest("select max(auto_serial) from kv_history");
    Statement insertLowLevel(
        "insert into kv_history(auto_serial, serial_no, install_region, application, equipment_no, grease_no, "
        "auto_id, warning_date, index_of_cause, cause_of_issues, grease_capacity_balance, grease_capacity_after, "
        "active_setting, maintain_properly, maintenance_date) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    Statement insertRepeater(
        "insert into kv_history(serial_no, zb_node, auto_id, warning_date, index_of_cause, cause_of_issues) "
        "values(?,?,?,?,?,?)");

    // The check of every lubricator counts its rows (a large register takes a while); it cannot be
    // stopped halfway, as it is all or nothing.
    std::optional<Platform::Progress> progress;
    if (serialNo.isEmpty())
        progress.emplace(QString(), Get_Work_Text(Work_Text::Level_Check), Platform::ProgressUnit::Rows, rows.size());
    for (const Checked_Row& r : rows) {
        if (progress) progress->add();
        const std::optional<Level_Estimate> e = Estimate_Level(r.level, today);
        if (!e) continue;
        const QString& serial = r.level.serialNo;
        if (e->balance)
            writeLevel.run({e->etr, *e->balance, balanceDate, r.rowId});
        else
            writeEtr.run({e->etr, r.rowId});
        if (r.ambiguous) continue;

        bool& flag = flags[size_t(r.level.autoId)];
        if (e->due && !flag) {
            setWarning.run({1, serial});
            if (e->repeater) {
                insertRepeater.run({serial, r.zbNode, r.level.autoId,
                                    Normalize_Date(Date_Time_Text(Platform::now())), kCauseRepeater,
                                    Get_Res_Text(47)});
            } else {
                Next(highest.run());
                const qint64 next = highest.query().value(0).toLongLong() + 1;  // 1 for an empty table
                highest.query().finish();
                // The setting as the estimate read it (an older file may hold none).
                insertLowLevel.run({next, serial, r.installRegion, r.application, r.equipmentNo, r.greaseNo,
                                    r.level.autoId, e->preWarning, kCauseLowLevel, Get_Res_Text(47),
                                    e->warnedBalance, e->warnedBalance, numberOf(r.level.activeSetting),
                                    Get_Res_Text(318), e->preWarning});
            }
            flag = true;
        } else if (!e->due && flag) {
            setWarning.run({0, serial});
            flag = false;
        }
    }
    t.commit();
    gLow_Level_Flag = flags;
}
