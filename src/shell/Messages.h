#pragma once
// Messages of the backup, restore and update check that the numbered text tables do not hold,
// in the four languages of the program (gLanguage picks one).
#include <QString>

enum class Shell_Message {
    File_Unreadable,
    Access_Format,
    Not_Our_Database,
    File_Damaged,
    File_Incomplete,
    Table_Missing,   // %1 table
    Column_Unknown,  // %1 table, %2 column
    Restore_Failed,
    Backup_Failed,
    No_Update_Server,
    Updater_Missing,  // %1 program
    Updater_Failed,   // %1 program
    Database_Files,   // the file dialogs' filter of database files
};

QString Get_Shell_Message(Shell_Message m);
