#pragma once
// The level estimate of the register: how much grease each lubricator has left (its balance, in
// whole ml), the day it runs empty (E.T.R.) and the day its low-level pre-warning falls due,
// 15 days before; a repeater is due one year after its inspection and warned 7 days before.
//
// The arithmetic keeps the stored data's number forms: a month of setting is 30 days, rounded
// half to even; the grease at inspection is rounded down to whole ml; the days to the E.T.R. are
// worked out in double precision and rounded half to even; the balance is exact and rounded up.
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// The columns of one kv_ref row that the estimate reads, as stored.
struct Level_Row {
    QString serialNo;
    qint64 autoId = 0;
    QVariant equType;
    QVariant lubricatorType;
    QString dateOfInspection;
    QVariant activeSetting;
    QVariant inspectionCapacity;
};

struct Level_Estimate {
    bool repeater = false;
    QString etr;         // yyyy/mm/dd
    QString preWarning;  // yyyy/mm/dd
    bool due = false;    // the pre-warning date has come
    // Lubricators: the balance to store in whole ml; none while the estimate is still below 0,
    // when the stored balance stays as it is.
    std::optional<qint32> balance;
    // Lubricators: the balance a pre-warning raised now records.
    qint32 warnedBalance = 0;
};

// ml of a lubricator size: 150 for type 0, 250 for type 1, 0 for anything else.
int Capacity_Of(qint64 lubricatorType);
// The dial setting in days: its numeric value x 30, rounded half to even.
qint64 Active_Period_Days(const QVariant& activeSetting);
// inspection_capacity (hundredths of a ml) in whole ml, rounded down.
qint64 Grease_At_Inspection(qint64 inspectionCapacity);
// grease / capacity x period, in that order in double precision, rounded half to even.
qint64 Days_To_ETR(qint64 grease, int capacity, qint64 activePeriod);
// numerator / denominator when it is whole, else its whole part toward zero plus 1
// (-1/6 gives 1, -3/2 gives 0, -5/2 gives -1).
qint64 Round_Up(qint64 numerator, qint64 denominator);
// Today's yyyy/mm/dd text is equal to or after the pre-warning text.
bool Is_Due(const QDate& today, const QString& preWarning);

// The estimate of one row on `today`. None for a row that cannot be estimated: an auto_id
// outside 0..9999, a lubricator of no known size, or an inspection date that is missing or no date.
std::optional<Level_Estimate> Estimate_Level(const Level_Row& row, const QDate& today);

// kv_ref.modify_balance_date: written yyyy/mm/dd (read back with Parse_Date, which also takes the
// short-date forms older data holds).
QString Balance_Date_Text(const QDate& d);

// The check on the database for one serial no., or every lubricator in serial-no. order for "":
// writes etr, balance and modify_balance_date, raises and clears pre-warnings
// (connect_status.warning_type1, a kv_history row per raised warning, gLow_Level_Flag).
// All or nothing: a failing statement throws DbError and leaves the data and the flags as they were.
void Run_Level_Check(const QString& serialNo);
