/*
 * Turns the stored row count into a history serial, and turns a serial back into a count once rows
 * are gone.
 */
#include "shared/Patrol.h"

#include "shared/Db.h"

qint64 Patrol_Baseline_Serial() {
    const qint64 n = gConn.scalar("select kv_history_record_num from patrol_time").toLongLong();
    if (n <= 0) return 0;
    // Offsets start at 0, so the third row is at offset 2.
    const QVariant r = gConn.scalar("select auto_serial from kv_history order by auto_serial limit 1 offset ?", {n - 1});
    return r.isNull() ? 0 : r.toLongLong();
}

// With serials 2, 5, 9 and baseline 5, deleting row 2 lowers the count from 2 to 1, which still
// ends at 5.
void Recount_Patrol_Baseline(qint64 baseline) {
    const qint64 count =
        gConn.scalar("select count(*) from kv_history where auto_serial <= ?", {baseline}).toLongLong();
    gConn.exec("update patrol_time set kv_history_record_num=?", {count});
}
