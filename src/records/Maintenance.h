#pragma once
// Saving a maintenance record from the general record screen's update panel: the field checks and
// the one all-or-nothing write (history row, register, pre-warning, code lists, patrol report,
// level check).
#include <QString>

// What the update panel holds when Enter saves it.
struct Maintenance_Entry {
    QString serialNo;            // text of cobSerial_No as shown
    bool newRow = true;          // cobSerial_No enabled: a new row; else an update of loadedAutoSerial
    qint64 loadedAutoSerial = 0; // the history row loaded into the panel
    int causeIndex = -1;         // positions in the lists, -1 none chosen
    QString causeText;
    int maintainIndex = -1;
    QString maintainText;
    QString description;
    int settingIndex = -1;       // position in cobActive_Setting (entries "1" to "12")
    QString settingText;
    QString greaseCapacity;      // txGrease_Capacity
    qint64 loadedBalance = 0;    // Loaded_Balance
    QString maintenanceDate;     // txMaintenance_Date, yyyy/mm/dd
    QString person;              // cobMaintenance as shown
    QString approvalBy;          // gApproval_By
    QString reportGreaseNo;      // tmpGrease_No: the grease no. of the patrol report loaded
    qint64 reportAutoSerial = 0; // the patrol report loaded into the panel, 0 none
    bool newCause = false;       // New_Cause_Entry
    bool newMaintain = false;    // New_Maintain_Entry
};

// Field check steps of Enter.
namespace Entry_Step {
constexpr quint8 Serial_No = 1, Cause = 2, Maintain = 3, Setting = 4, Feed_Rate = 5, Record_Date = 6,
                 Maintenance = 7, Grease_Capacity = 10;
}

// The outcome of one field check: empty message when the field passes; else the message and the
// control that takes the focus.
struct Entry_Check {
    QString message;
    QString control;
    bool ok() const { return message.isEmpty(); }
};
// `replenishingVolume` is the details frame's volume box; `personCount` the entries of the
// maintenance-person list; `personChosen` whether one of them is chosen.
Entry_Check Check_Maintenance_Field(quint8 step, const Maintenance_Entry& e, const QString& replenishingVolume,
                                    int personCount, bool personChosen);

// The grease after inspection in whole grams: the typed number; a blank box keeps the balance
// loaded with the lubricator.
qint64 Grease_After(const Maintenance_Entry& e);

// Writes the record, all or nothing: the history row (numbered inside the write), the register's
// setting, adjust date, approving account and a report's grease no., the low-level warning
// answered, the balance and inspection data, new code-list entries, the patrol report loaded, and
// the lubricator's level check. Throws DbError (and leaves every table and flag as it was) when a
// statement fails or an update finds no open row to complete. Returns the row's auto_serial.
qint64 Save_Maintenance_Record(const Maintenance_Entry& e);
