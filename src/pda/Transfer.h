#pragma once
// The database exchange with the patrol PDA behind the transfer screen: the paths, the checks
// before a download, the download with the patrol baseline, and the upload that keeps the live
// database and puts it back whole when anything fails.
#include <QString>
#include <functional>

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

// The download to the device file (checks, patrol marks reset, conversion, copy, baseline). Its
// progress can be cancelled during the conversion and the copy, until the device file is replaced;
// a cancelled download says nothing and stops as a failed copy does.
Transfer_Result Download_Database(const QString& pcFile, const QString& deviceFile, const Copy_Progress& progress);
// The upload from the device file: the copy, the conversion into the live database with the
// database kept beside it, and the check of the result. Its progress can be cancelled during the
// copy, until the PC file is replaced; never once the database is replaced. The program's writers
// are held while it runs (as during every progress), so the events run for the repaint write
// nothing into the database that is replaced. Done: gConn is open on the new database, the initial
// settings are still to run and the kept copy stays until Settle_Upload. Stopped: the database is
// as it was (gConn open).
Transfer_Result Upload_Database(const QString& deviceFile, const QString& pcFile, const Copy_Progress& progress);
// After the initial settings that follow an upload that was Done: when they ran, the kept copy is
// removed (the user is told when it cannot be); when they failed, the kept copy takes the
// database's place again at once and the user is told.
void Settle_Upload(bool settingsRan);

// At start-up, before the database is opened: what an exchange that did not finish left behind.
enum class Upload_Recovery {
    None,
    Put_Back,           // the kept copy of an upload took the database's place again
    Converter_Running,  // a kept copy is there, but a converter of the program folder still runs
};
// A kept copy left by an upload that did not finish takes the database's place again, unless a
// converter of this program folder still runs; the half-copied files of a stopped copy from the
// device go, and the file of the last download that a stopped download set aside comes back. The user is then told: Tell_Upload_Put_Back (in the language of the database, after
// the initial settings), Tell_Converter_Running (at once; the program does not start).
Upload_Recovery Recover_Interrupted_Upload();
void Tell_Upload_Put_Back();
void Tell_Converter_Running();

// ---- converters ---------------------------------------------------------------------------------
// mdb2sdf/ConvertDB and sdf2mdb/ConvertDB of the program folder, run with the source and target
// files as arguments, one at a time per program folder: a converter runs under the program
// folder's converter lock, which it holds until it and what it started have ended, also when the
// program was ended meanwhile. Empty when the run succeeded, else the reason in the current language (exit
// code 3: the source file is damaged or not a database of the program).
// `waiting` is called about every 50 ms while the converter runs; when it returns false the
// converter is stopped and `stopped` set.
QString Run_Converter(const QString& program, const QString& from, const QString& to,
                      const std::function<bool()>& waiting = {}, bool* stopped = nullptr);
// The time limit of a conversion: the setting "ConverterSeconds" (default 600); tests set their own.
int Converter_Time_Limit_Ms();
QString Converter_Lock_Path();
void Set_Converter_Time_Limit_Ms(int ms);  // 0 = from the setting again

// A database file of this program that reads whole (its check passes and its tables are there).
bool Is_Program_Database(const QString& path, QString* why = nullptr);
