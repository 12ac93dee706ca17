#pragma once
// The maintenance history (kv_history), the patrol reports brought back from the handheld
// (kv_history_pda) and the patrol bookkeeping (patrol_time): the readers and writers of the
// general record screen, as plain procedures.
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include "shared/KeyPager.h"
#include "shared/Patrol.h"

// ---- codes ------------------------------------------------------------------------------------
namespace Cause_Code {
constexpr int Miss_Out = 0, Repeater = 1, Link_Loss = 4, None_Chosen = 10;
constexpr int Nil = 11, Low_Level = 12, Feed_Clogged = 13, Feed_Rate_Error = 14, Malfunction = 15, Closed = 16;
constexpr int Last_Built_In = 16;
}  // namespace Cause_Code
namespace Maintain_Code {
constexpr int Miss_Out = 0, Recovery = 7, None_Chosen = 10;
constexpr int Routine_Inspect = 11, Under_Repairing = 12, Corrected_Setting = 13, Revise_Grease_Volume = 14,
              Refill_Grease = 15, Suspend = 16, Renew_Battery = 17, Reinstall = 18;
constexpr int Last_Built_In = 18;
}  // namespace Maintain_Code

// The text a history view shows for a cause or maintenance code: codes 1 to 10 none, the built-in
// codes their text in the current language, any other code the stored text.
QString Cause_Text(qint64 code, const QString& stored);
QString Maintain_Text(qint64 code, const QString& stored);
// The maintenance cell of the history view: the maintenance text, ":" and the description; the
// description alone when the text is blank; the text alone without a description.
QString Maintain_Cell(const QString& maintainText, const QString& description);

// The description as the panel shows it: a line break (CR LF) after the first 41 characters and
// after each further 41, breaks counted, as many as the length / 40 rounded half to even.
QString Description_With_Breaks(const QString& description);
// The number of line breaks that puts in.
int Description_Break_Count(const QString& description);

// ---- patrol baseline, error reports and miss-out points ------------------------------------------
// The patrol baseline (Patrol_Baseline_Serial) is in shared/Patrol.h.

// Lubricators in service (a calculated interval and quantity) with neither a patrol report nor a
// history row above the baseline other than an automatic pre-warning (a low-level or repeater
// pre-warning without a maintenance person), by serial no.
QStringList Miss_Out_Serials(qint64 baseline);
qint64 Miss_Out_Count(qint64 baseline);
// Registered lubricators with at least one patrol report, by serial no.
QStringList Error_Report_Serials();
qint64 Error_Report_Count();
// Registered serial nos. (non-null), counted.
qint64 Registered_Count();

// The counter captions: "Error report(n)", "Miss Out(m)".
QString Error_Report_Caption(const QString& count);
QString Miss_Out_Caption(const QString& count);

// One miss-out patrol row per lubricator of the miss-out set, signed by `person`, all in one
// transaction. Returns the number of rows written.
int Write_Miss_Out_Rows(const QString& person);

// ---- code lists ------------------------------------------------------------------------------------
enum class Code_List { Cause, Maintain };
// The entries a list shows: the built-ins in the current language, then the user entries, each
// in serial_ order.
QStringList Code_List_Entries(Code_List list);
// Deletes every user row holding this text.
void Delete_Code_Entry(Code_List list, const QString& text);
// Adds a user entry with the next serial_.
void Insert_Code_Entry(Code_List list, const QString& text);
// The stored text of the list's first row holding this text, if any (the grid loader's look-up).
bool Code_Entry_Exists(Code_List list, const QString& text, QString* stored = nullptr);
// Text lengths of the lists.
int Code_List_Max_Length(Code_List list);

// The maintenance persons of the site record: the managing operators, the operating staff, the
// service centre's sales manager, servicing director and servicing staff.
QStringList Maintenance_Person_Names();

// ---- the history search ---------------------------------------------------------------------------
constexpr int kSearchFieldCount = 12;
namespace History_Field {
constexpr int All = 0, Last_One = 1, Serial_No = 2, Install_Region = 3, Application = 4, Equipment_No = 5,
              Cause = 6, Maintain = 7, Record_Date = 8, Maintenance = 9, Active_Setting = 10, Balance = 11;
}
// The caption of a search field in the current language, and the greatest length of From and To
// (0: unchanged).
QString Search_Field_Caption(int field);
int Search_Field_Max_Length(int field);

// The history query of a search: its condition and order, with the values bound. The column
// compared and the order come from a fixed table by the field's number.
struct Record_Query {
    int field = History_Field::All;
    QString where;        // " where ..." or ""
    QVariantList binds;
    QVector<Key_Column> key;  // the order, ending with the row number
    QString order;        // the same as " order by ..."
    bool matchesNothing = false;  // a bound that cannot be compared (not a number)
};
Record_Query Build_Record_Query(int field, const QString& from, const QString& to, const QString& sortOrder);

// The rows of a query: how many, and the rows from `offset` on.
qint64 Count_Records(const Record_Query& q);

// The query kept to the history rows there are now: rows written later (a level check, a gateway
// event) stay out of it, so that a grid reading its pages one by one keeps the rows it counted.
Record_Query Rows_Present_Now(const Record_Query& q);
// The highest history row number there is now (0 for an empty history).
qint64 Highest_History_Serial();

// One row of the history view (the fields of gRecord_View, in order).
struct Record_View_Row {
    qint64 no = 0;
    qint64 autoSerial = 0;
    QString serialNo, rfidCode, installRegion, application, equipmentNo;
    qint64 indexOfCause = 0;
    QString cause;
    qint64 indexOfMaintain = 0;
    QString maintainProperly, description, maintenanceDate, maintenance, activeSetting;
    qint64 balance = 0;
    QString approvalBy;
    // The 13 grid cells.
    QString cell(int column) const;
};

// The query as a grid reads it: a screen at a time by key (shared/KeyPager.h).
Keyed_Query Keyed_Record_Query(const Record_Query& q);
// One row of the result as the grid shows it, numbered `no`.
Record_View_Row Record_View_Row_Of(const QVariantList& values, qint64 no);

// The running number (1, 2, ...) of the last row of `serialNo` (exact letter case) in the view, 0
// when it has none.
qint64 Last_Row_Of_Serial(const Record_Query& q, const QString& serialNo);

// The rows of the history view of a query as the printout reads them: the rows there are now, in
// the query's order, read again from any row by its key. Fields in the order of gRecord_View's
// columns without the codes and the description: "no_" (the running number), "auto_serial",
// "serial_no", "rfid_code", "install_region", "application", "equipment_no", "cause",
// "maintain_properly", "maintenance_date", "maintenance", "active_setting", "balance",
// "approval_by"; each text cut to its view column's length.
struct Keyed_Rows_Query;
Keyed_Rows_Query Record_Rows_Query(const Record_Query& q);

// The grid's column titles in the current language.
QStringList Record_Grid_Titles();

// Indexes on the columns the history is searched and ordered by (created when missing).
void Ensure_History_Indexes();
