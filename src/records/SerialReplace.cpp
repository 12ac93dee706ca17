/*
 * Checks a proposed serial no. or RFID code and then renames the lubricator in the five tables
 * that carry it. Check_Replacement has to pass before Replace_Serial_No is called, since the
 * renaming does not test lengths or duplicates itself.
 */
#include "records/SerialReplace.h"

#include "shared/Db.h"
#include "shared/Texts.h"

namespace {
// The tables that carry a lubricator's serial no. and RFID code, in the order they are renamed.
const char* const kTables[] = {"connect_status", "kv_ref", "kv_history", "kv_history_pda", "kv_tmp"};

Replacement_Check refuse(const QString& message, const QString& title) { return {false, message, title}; }
}  // namespace

Replacement_Check Check_Replacement(const QString& newSerial, const QString& newRfid) {
    // The empty title stands for the program's own title; the other refusals bring theirs.
    if (newSerial.isEmpty() && newRfid.isEmpty()) return refuse(Get_Res_Text(328), QString());
    if (newSerial.size() > kSerial_No_Length) return refuse(Get_Res_Text(18) + Get_Res_Text(120), Get_Res_Text(122));
    if (newRfid.size() > kRFID_Code_Length) return refuse(Get_Res_Text(299) + Get_Res_Text(120), Get_Res_Text(122));
    if (!newSerial.isEmpty() && gConn.hasRow("select 1 from kv_ref where serial_no=?", {newSerial}))
        return refuse(Get_Res_Text(331), Get_Res_Text(122));
    return {};
}

QString Replace_Serial_No(const QString& oldSerial, const QString& newSerial, const QString& newRfid) {
    Transaction t;
    // `current` is the serial no. the rows carry at this point. Once the first loop has renamed
    // them, the RFID updates would match nothing under the old one.
    QString current = oldSerial;
    if (!newSerial.isEmpty()) {
        for (const char* table : kTables)
            gConn.exec(QStringLiteral("update %1 set serial_no=? where serial_no=?").arg(table), {newSerial, oldSerial});
        current = newSerial;
    }
    if (!newRfid.isEmpty()) {
        for (const char* table : kTables)
            gConn.exec(QStringLiteral("update %1 set rfid_code=? where serial_no=?").arg(table), {newRfid, current});
    }
    t.commit();
    return current;
}
