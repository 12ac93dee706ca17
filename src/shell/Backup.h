#pragma once
// Backup and restore of the database.
//
// A backup is a consistent copy of the open database made with SQLite's online backup, written
// under a temporary name beside the chosen file and renamed onto it only once it is complete.
// A restore first checks the chosen file, then replaces the rows of the ten tables of the live
// database with those of the backup in one transaction: either all ten are replaced or none.
#include <QString>
#include <functional>

extern QString gCopy_From;  // source of the last backup or restore
extern QString gCopy_To;    // its target

// Both paths name the same existing file.
bool Same_File(const QString& a, const QString& b);

// Copies the live database (through gConn when it is open, else from the file) onto `target`.
// Nothing is copied when `target` is the live file itself. False (with the reason) when the copy
// failed; a file of that name is then left as it was and no partial file remains.
bool Backup_Database(const QString& live, const QString& target, QString* why = nullptr);

// What the check of a chosen backup file found.
enum class Backup_Check {
    Ok,
    Unreadable,     // missing, or cannot be opened for reading
    Access_Format,  // the Access database of the earlier release
    Foreign,        // not an SQLite database, or one without any table of this program
    Damaged,        // SQLite, but its pages do not check out
    Incomplete,     // shorter than its own header says
    Missing_Table,  // some of the ten tables are missing
    Unknown_Column  // a table has a column the live table does not have
};

struct Backup_Verdict {
    Backup_Check kind = Backup_Check::Ok;
    QString table;   // Missing_Table, Unknown_Column
    QString column;  // Unknown_Column
    QString detail;  // the engine's words, for the log
};

// Checks `backup` against the live database file `live` (its tables and columns). Reads only.
Backup_Verdict Check_Backup_File(const QString& backup, const QString& live);

// The message for a refused file, in the current language.
QString Backup_Refusal_Text(const Backup_Verdict& v);

// The ten tables a restore replaces, in the order it replaces them.
const QStringList& Restored_Tables();

// Replaces every row of the ten tables of `live` by the rows of the same tables in `backup`, in one
// transaction; gConn must be closed. Columns are copied by name with their values as stored, except
// that a Null in a text column becomes an empty text. `afterTable` (may be empty) runs after each
// table is copied, inside the transaction. False (with the reason) when anything failed: the live
// database is then as it was.
bool Restore_Database(const QString& backup, const QString& live, QString* why = nullptr,
                      const std::function<void(const QString& table)>& afterTable = {});
