#pragma once
// The database exchange with the patrol PDA behind the transfer screen: the paths, the checks
// before a download, the download with the patrol baseline, and the upload that keeps the live
// database and puts it back whole when anything fails.
#include <QString>

#include "pda/Module2.h"

// ---- paths ----------------------------------------------------------------------------------
// F: the second element of the PC's program-files folder (ProgramFilesDir split at "\"),
// "Program Files" when the value cannot be read or has no second element.
QString Program_Files_Name();
// "\" F "\Tallowin\" + file, and the storage card's "\SDMMC\Tallowin\system_data.sdf".
QString Device_Tallowin_Path(const QString& file);
QString Storage_Card_Path();
// The PC side: the program folder's system_data.sdf, as shown to the user.
QString PC_Transfer_File();
// The live database and the copy an upload keeps beside it until it is done.
QString Kept_Database_Path();
// Opens a device file for reading and closes it again: true when it opened.
bool Probe_PDA_File(const QString& devicePath);

// ---- checks before a download -----------------------------------------------------------------
struct Download_Counts {
    qint64 withoutCalculation = 0;  // lubricators (not repeaters) with neither interval nor quantity
    qint64 errorReports = 0;        // registered lubricators with a handheld report
    qint64 missOuts = 0;            // lubricators in service neither reported nor worked on since the baseline
};
Download_Counts Count_Before_Download();
// The refusal of a download while reports or miss-out points wait (text 314 with both counts).
QString Pending_Patrol_Message(qint64 errorReports, qint64 missOuts);

// ---- download and upload ------------------------------------------------------------------------
enum class Transfer_Result {
    Done,
    Stopped,         // refused or failed; the user was told
    No_Calculation,  // a lubricator needs its calculation first (text 316 shown)
};

// The download to the device file (checks, patrol marks reset, conversion, copy, baseline).
Transfer_Result Download_Database(const QString& pcFile, const QString& deviceFile, const Copy_Progress& progress);
// The upload from the device file: the copy, the conversion into the live database with the
// database kept beside it, and the check of the result. Done: gConn is open on the new database,
// the initial settings are still to run and the kept copy stays until they have (a program that
// ends before puts it back at its next start). Stopped: the database is as it was (gConn open).
Transfer_Result Upload_Database(const QString& deviceFile, const QString& pcFile, const Copy_Progress& progress);
void Drop_Kept_Database();

// At start-up: a kept copy left by an upload that did not finish takes the database's place again.
// True when it did; the user is then told, in the language of the database, by Tell_Upload_Put_Back.
bool Recover_Interrupted_Upload();
void Tell_Upload_Put_Back();

// ---- converters ---------------------------------------------------------------------------------
// mdb2sdf/ConvertDB and sdf2mdb/ConvertDB of the program folder, run with the source and target
// files as arguments. Empty when the run succeeded, else the reason in the current language (exit
// code 3: the source file is damaged or not a database of the program).
QString Run_Converter(const QString& program, const QString& from, const QString& to);
// The time limit of a conversion: the setting "ConverterSeconds" (default 600); tests set their own.
int Converter_Time_Limit_Ms();
void Set_Converter_Time_Limit_Ms(int ms);  // 0 = from the setting again

// A database file of this program that reads whole (its check passes and its tables are there).
bool Is_Program_Database(const QString& path, QString* why = nullptr);
