#pragma once
// Backup and restore of the database.
//
// A backup is a byte copy of the database file taken while the program holds a read transaction
// on it (no writer can commit meanwhile), written under a temporary name beside the chosen file and
// renamed onto it only once it is complete and on the disk.
// A restore first checks the chosen file. A backup with the live database's own schema (every
// backup this program makes) is copied beside the live file, checked, its empty texts mended, and
// renamed over the live file in one step. A backup of an older layout has the rows of its ten tables
// copied into the live database in one transaction. Either way the live database is replaced whole
// or not at all, whenever the work stops.
#include <QString>
#include <functional>

extern QString gCopy_From;  // source of the last backup or restore
extern QString gCopy_To;    // its target

// Both paths name the same existing file.
bool Same_File(const QString& a, const QString& b);

// Copies the live database (through gConn when it is open, else from the file) onto `target`.
// Nothing is copied when `target` is the live file itself. False (with the reason) when the copy
// failed; a file of that name is then left as it was and no partial file remains.
// The copy shows its progress (bytes) and can be cancelled; `why` is then empty.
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

// The message for a refused file, in the current language.
QString Backup_Refusal_Text(const Backup_Verdict& v);

// The ten tables a restore replaces, in the order it replaces them.
const QStringList& Restored_Tables();

enum class Restore_Result {
    Restored,
    Refused,    // the backup failed its check (the verdict says why)
    Cancelled,  // the user stopped it
    Failed      // something else went wrong (the reason says what)
};

struct Restore_Steps {
    // Runs after each step: "copied", "checked", "mended", "synced", "renamed" on the file path; each
    // table's name (inside the transaction) on the table path.
    std::function<void(const QString& step)> after;
};

// Replaces the data of `live` with that of `backup`, after checking the file (its first bytes, its
// tables and columns against those of `live`, and every page); gConn must be closed. The data comes back as stored, except that a Null in a text column becomes
// an empty text; a backup of an older layout has its columns copied by name. The work shows its
// progress and can be cancelled until the live file is replaced. Unless Restored, the live database
// is as it was (also when the process is killed at any moment).
Restore_Result Restore_Database(const QString& backup, const QString& live, Backup_Verdict* verdict = nullptr,
                                QString* why = nullptr, const Restore_Steps& steps = {});

// Removes what a restore that was stopped midway (the program killed) left beside `live`.
void Remove_Restore_Leftovers(const QString& live);

// Whether `backup`'s schema is that of the live database file `live` (the restore then replaces
// the file).
bool Same_Schema(const QString& backup, const QString& live);
