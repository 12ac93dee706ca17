#pragma once
// Backup of the database: a whole-file copy of system_data.mdb to a file the user chooses.
#include <QString>

extern QString gCopy_From;  // source of the last backup
extern QString gCopy_To;    // its target

// Copies the file `from` whole onto `to`, replacing a file of that name only once the copy is
// complete. Nothing is copied when both name the same file. False (with the reason) when the copy
// failed; an existing target is then left as it was.
bool Copy_Database(const QString& from, const QString& to, QString* why = nullptr);
