#pragma once
// The individual record of one lubricator: its header (registration data and calculation result),
// its history rows newest first, and the rows of its printout.
#include "shared/KeyPager.h"
#include <QSqlRecord>
#include <QString>
#include <QVector>
#include <optional>

// The header fields as the screen shows them.
struct Individual_Header {
    QString installRegion, serialNo, application, installDate, equipmentNo;
    QString initialSetting;  // the active setting, months
    QString lubricator;      // "150ml", "250ml" or the repeater text
    QString greaseNo, replenishingVolume, interval, setPeriodRef, rfid, operatorName;
    QString adjustDate, activeSetting, approvalBy;  // kept, not shown
};

// The header of a kv_ref row.
Individual_Header Individual_Header_Of(const QSqlRecord& row);
// The header of the lubricator with this serial no. as given (not trimmed; letter case not
// counted, as the database compares); none when the register does not hold it. Throws DbError.
std::optional<Individual_Header> Read_Individual_Header(const QString& serialNo);

// One history row: the grid's cells and what the printout takes of it.
struct Individual_History_Row {
    QString recordDate;     // maintenance_date as stored (empty for an open record)
    QString cause;          // the cause text by its code (current language)
    QString maintain;       // the maintenance text by its code
    QString column4;        // description, or for an open record its warning date, with line breaks
    int breaks = 0;         // line breaks in column4
    QString maintenance;    // the maintenance person
    QString storedCause;    // cause_of_issues as stored
    QString storedMaintain; // maintain_properly as stored
    QString reportText;     // description, or the warning date of an open record, without breaks
};

// The history rows of the serial no. as given, newest record date first, rows of the same date
// newest first, open records last: `count` rows from `offset` on (all with a negative count), of
// the rows numbered up to `upTo` (all with a negative one). Throws DbError.
QVector<Individual_History_Row> Read_Individual_History(const QString& serialNo, qint64 offset = 0,
                                                        qint64 count = -1, qint64 upTo = -1);
// How many history rows the serial no. has. Throws DbError.
qint64 Count_Individual_History(const QString& serialNo);
// The same rows as a grid reads them, a screen at a time by key (shared/KeyPager.h), and one row
// of them.
Keyed_Query Keyed_Individual_History(const QString& serialNo, qint64 upTo);
Individual_History_Row Individual_History_Row_Of(const QVariantList& values);

// The grid height of a row with `breaks` line breaks, in twips.
inline int History_Row_Height(int breaks) { return 400 * (breaks + 1); }

// Refills gRS_Individual_Record from the rows, numbered 1, 2, ... in their order.
void Fill_Individual_Report(const QVector<Individual_History_Row>& rows);
