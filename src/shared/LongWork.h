#pragma once
// Long work: holding the program's own writers while it runs, and the words of its progress.
//
// The level-check timer and the gateway's events write to the database between other events. Long
// work (a backup, a restore, a printout, a transfer) lets events run so that the windows repaint;
// while it is held, such a writer does not run at once but is kept, and the kept writers run in
// their order when the last hold ends. Holds nest. Once Install_Long_Work() has run, every living
// progress (platform/Progress.h) holds the writers and counts in the user's language.
#include <QString>
#include <functional>

class Hold_Writers {
public:
    Hold_Writers();
    ~Hold_Writers();
    Hold_Writers(const Hold_Writers&) = delete;
    Hold_Writers& operator=(const Hold_Writers&) = delete;
};

// A hold is in force.
bool Writers_Held();

// Runs `write` now when no hold is in force, else keeps it to run when the last hold ends. A kept
// writer with a non-empty `key` replaces an earlier kept one with the same key (a timer's ticks
// missed during the hold run once).
void Run_Or_Keep(const std::function<void()>& write, const QString& key = QString());

// Every progress holds the writers while it lives, and its counts read in the current language.
void Install_Long_Work();

namespace Platform {
class Progress;
}

// Runs `statements` in one transaction on a connection of its own to the database file `path`, the
// windows repainting meanwhile, with one count per statement on `progress`. False when one failed
// or the user cancelled; nothing is then changed and `why` says why ("" for a cancel).
bool Run_Long_Statements(const QString& path, const QStringList& statements, Platform::Progress& progress,
                         QString* why);

// What a progress says the work is doing, in the current language.
enum class Work_Text {
    Backup_Copy,      // the database is copied
    Restore_Copy,     // the chosen backup is copied beside the database
    Restore_Check,    // the copy is checked
    Restore_Mend,     // its empty texts are mended
    Restore_Tables,   // the tables are copied row by row (a backup of an older layout)
    Index_Creation,   // the history's indexes are made, once
    Level_Check,      // every lubricator's balance and E.T.R.
    Finding_Rows,     // a grid finds the rows of a far part of a long list
};
QString Get_Work_Text(Work_Text t);
