#pragma once
// A large database for the benchmarks: a site record, `lubricators` registered lubricators with
// their link-status rows, and `history` history rows spread over them.
#include <QString>

struct LargeDatabase {
    int lubricators = 9999;
    qint64 history = 1000000;
};

// Writes the database to `path` (replacing it), starting from the plain template.
// Returns false with a message on stderr when it cannot.
bool Generate_Large_Database(const QString& path, const LargeDatabase& size = {});

// The benchmarks' shared database file (generated on first use) under the build folder.
QString Shared_Large_Database();

// Copies a database into `folder` as its system_data.mdb (replacing one there), writable; returns
// its path.
QString Working_Copy(const QString& source, const QString& folder);

// A program folder in `folder` with a working copy of the shared database (or of `source`), and
// the platform set for a run without a user (no dialogs shown, timers ticking only by hand).
// Returns the copy's path, "" when the shared database cannot be made.
QString Prepare_Program_Folder(const QString& folder, const QString& source = {});

class MDIForm1;

// Starts the program in `w` on the prepared folder with monitoring stopped, its window shown at
// the size the record screens are measured at, and the history's indexes made (a database of an
// older release gets them at the first opening).
void Show_Program(MDIForm1& w);
