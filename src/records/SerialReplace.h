#pragma once
// Giving a lubricator a new serial no. and/or RFID code: the check of the new values and the
// renaming of every row that carries the old ones.
#include <QString>

// The longest serial no. and RFID code the tables, the screens and the printouts hold.
constexpr int kSerial_No_Length = 15;
constexpr int kRFID_Code_Length = 15;

// The answer to a proposed replacement (both values trimmed by the caller).
struct Replacement_Check {
    bool ok = true;
    QString message;  // shown with an exclamation icon and OK only
    QString title;    // "" for the program's title
};

// Refuses a replacement that gives neither value, a serial no. or RFID code longer than its
// column, or a serial no. that is registered already (letter case not counted). Only a given
// serial no. is looked up; the RFID code is not compared with the register.
Replacement_Check Check_Replacement(const QString& newSerial, const QString& newRfid);

// Moves the lubricator `oldSerial` to its new identity, in one transaction: when `newSerial` is
// not empty, serial_no in its rows of connect_status, kv_ref, kv_history, kv_history_pda and
// kv_tmp; then, when `newRfid` is not empty, rfid_code in the same tables' rows of the serial no.
// it now has. Returns that serial no. Throws DbError (and changes nothing) when a statement fails.
QString Replace_Serial_No(const QString& oldSerial, const QString& newSerial, const QString& newRfid);
