#include "shell/StartupData.h"

#include <QHash>
#include <QSqlQuery>

#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/Patrol.h"
#include "shell/Screens.h"

namespace {

int capacityOf(qint64 lubricatorType) {
    if (lubricatorType == Lubricator_Type::ml150) return 150;
    if (lubricatorType == Lubricator_Type::ml250) return 250;
    return 0;
}

bool validAutoId(qint64 a) { return a >= 0 && a <= kMaxAutoId; }

// A stored number that may be held as text: the number the text begins with.
double storedNumber(const QVariant& v) {
    if (v.isNull()) return 0.0;
    if (v.typeId() == QMetaType::QString) return Val_Number(v.toString());
    return v.toDouble();
}

struct Lubricator {
    qint32 autoId = 0;
    qint64 lubricatorType = 0;
    QString etr;
};

// The register by serial no.; the first row of a serial no. counts, as a look-up would find it.
QHash<QString, Lubricator> loadRegister() {
    QHash<QString, Lubricator> reg;
    QSqlQuery q = gConn.exec("select serial_no, auto_id, lubricator_type, etr from kv_ref order by rowid");
    while (Next(q)) {
        const QString key = Serial_Key(q.value(0).toString());
        if (reg.contains(key)) continue;
        reg.insert(key, {qint32(q.value(1).toLongLong()), q.value(2).toLongLong(),
                         q.value(3).isNull() ? QString() : q.value(3).toString()});
    }
    return reg;
}

}  // namespace

void Set_Start_Variables() {
    if (gConn.scalar("select count(*) from kv_ref").toLongLong() == 0) {
        Screens::bringToFront(ScreenCode::Registration);
        return;
    }
    Rebuild_Auto_Id_Maps();
}

void Rebuild_Auto_Id_Maps() {
    // Built aside: a read that fails midway leaves the maps as they were.
    QVector<qint32> ids;
    auto position = gLubricator_Position;
    QSqlQuery q = gConn.exec("select auto_id from kv_ref order by serial_no");
    qint32 p = 0;
    while (Next(q)) {
        const qint64 a = q.value(0).toLongLong();
        ids.append(qint32(a));
        if (validAutoId(a)) position[size_t(a)] = p;
        ++p;
    }
    gLubricator_Auto_Ids = std::move(ids);
    gLubricator_Position = position;
}

void Load_Low_Level_Flags() {
    auto flags = gLow_Level_Flag;
    QSqlQuery q = gConn.exec("select auto_id, warning_type1 from connect_status");
    while (Next(q)) {
        const qint64 a = q.value(0).toLongLong();
        if (!validAutoId(a)) continue;
        flags[size_t(a)] = Bool(q.record(), "warning_type1");
    }
    gLow_Level_Flag = flags;
}

qint32 Get_Auto_Id_By_Serial(const QString& serialNo) {
    return qint32(gConn.scalar("select auto_id from kv_ref where serial_no=? order by rowid limit 1", {serialNo})
                      .toLongLong());
}

qint32 Get_Capacity_By_Serial(const QString& serialNo) {
    const QVariant t =
        gConn.scalar("select lubricator_type from kv_ref where serial_no=? order by rowid limit 1", {serialNo});
    return t.isValid() ? capacityOf(t.toLongLong()) : 0;
}

void Upgrade_History(bool onlyWarningDate) {
    const QHash<QString, Lubricator> reg = loadRegister();

    struct Row {
        qint64 autoSerial;
        QString serial;
        qint64 autoId;
        QVariant after, balance;
        qint64 maintain, cause;
        QVariant maintenanceDate, warningDate;
    };
    // Only rows that a repair can touch, as they are before this run.
    const QString filter = onlyWarningDate ? "index_of_cause = 12"
                                           : "auto_id = 0 or index_of_maintain = 15 or index_of_cause = 12";
    QVector<Row> rows;
    {
        QSqlQuery q = gConn.exec(
            "select auto_serial, serial_no, auto_id, grease_capacity_after, grease_capacity_balance, "
            "index_of_maintain, index_of_cause, maintenance_date, warning_date from kv_history where " +
            filter + " order by auto_serial");
        while (Next(q))
            rows.append({q.value(0).toLongLong(), q.value(1).isNull() ? QString() : q.value(1).toString(),
                         q.value(2).toLongLong(), q.value(3), q.value(4), qint64(storedNumber(q.value(5))),
                         qint64(storedNumber(q.value(6))), q.value(7), q.value(8)});
    }

    Statement setAutoId("update kv_history set auto_id=? where auto_serial=?");
    Statement setAfter("update kv_history set grease_capacity_after=? where auto_serial=?");
    Statement setLowLevel("update kv_history set grease_capacity_balance=0, grease_capacity_after=? where auto_serial=?");
    Statement remove("delete from kv_history where auto_serial=?");
    Statement setWarningDate("update kv_history set warning_date=? where auto_serial=?");

    for (const Row& r : rows) {
        const auto found = reg.constFind(Serial_Key(r.serial));
        const Lubricator* lub = found == reg.constEnd() ? nullptr : &found.value();
        qint64 L = r.autoId;
        qint64 C = Round_Even(storedNumber(r.after));
        bool deleted = false;

        if (!onlyWarningDate) {
            // Missing internal number.
            if (r.autoId == 0) {
                L = lub ? lub->autoId : 0;
                setAutoId.run({L, r.autoSerial});
            }
            // Capacity after a refill is the lubricator's full capacity.
            if (r.maintain == 15) {
                const int K = lub ? capacityOf(lub->lubricatorType) : 0;
                if (K > 0 && qint32(C) != K) {
                    setAfter.run({K, r.autoSerial});
                    C = K;
                }
            }
            // Low-level records with nothing left: the first of a lubricator stays with balance 0,
            // later open ones go. Records of an auto_id outside the flag table are left alone.
            if (r.cause == 12 && validAutoId(L)) {
                const qint64 B = Round_Even(storedNumber(r.balance));
                if (B < 1 || C < 1) {
                    if (gLow_Level_Flag[size_t(L)]) {
                        const bool open = r.maintenanceDate.isNull() || r.maintenanceDate.toString().isEmpty();
                        if (open) {
                            remove.run({r.autoSerial});
                            deleted = true;
                        }
                    } else {
                        gLow_Level_Flag[size_t(L)] = true;
                        setLowLevel.run({C < 0 ? 0 : C, r.autoSerial});
                    }
                }
            }
        }

        // Low-level warning date: never later than the E.T.R. less the 15 days of lead time.
        if (r.cause == 12 && !deleted) {
            if (r.warningDate.isNull() || r.warningDate.toString().trimmed().isEmpty()) {
                remove.run({r.autoSerial});
                continue;
            }
            // Rows of lubricators no longer registered, or whose dates do not read, stay as they are.
            if (!lub) continue;
            const QDateTime W = Parse_Date_Time(r.warningDate.toString());
            const QDate etr = Parse_Date(lub->etr);
            if (!W.isValid() || !etr.isValid()) continue;
            const QDateTime T(etr.addDays(-15), QTime(0, 0));
            if (W > T) setWarningDate.run({Normalize_Date(Date_Time_Text(T)), r.autoSerial});
        }
    }
}

void Fill_Connect_Status() {
    Statement find("select 1 from connect_status where serial_no=? limit 1");
    Statement insert("insert into connect_status(serial_no,zb_node,auto_id) values(?,?,?)");
    QSqlQuery q = gConn.exec("select serial_no, zb_node, auto_id from kv_ref order by serial_no");
    while (Next(q)) {
        const QVariant serial = q.value(0);
        if (Next(find.run({serial}))) continue;
        insert.run({serial, q.value(1).toLongLong(), q.value(2).toLongLong()});
    }
}

bool Upgrade_Data_Format(const QString& version) {
    if (version.isEmpty() || version == "1" || version == "2") {
        Transaction t;
        // The repairs delete history rows: the patrol baseline is recounted to end at the same row.
        const qint64 baseline = Patrol_Baseline_Serial();
        // Flags raised by the repair describe this database only.
        gLow_Level_Flag.fill(false);
        Upgrade_History(false);
        Recount_Patrol_Baseline(baseline);
        Fill_Connect_Status();
        // The flags are not loaded in this run, but a lubricator already warned stays warned: the
        // check at the end of the start must not warn it a second time.
        QSqlQuery q = gConn.exec("select auto_id, warning_type1 from connect_status");
        while (Next(q)) {
            const qint64 a = q.value(0).toLongLong();
            if (validAutoId(a) && Bool(q.record(), "warning_type1")) gLow_Level_Flag[size_t(a)] = true;
        }
        gConn.exec("update system_para set para_2=?", {3});
        t.commit();
        return false;
    }
    if (version == "3") {
        Transaction t;
        const qint64 baseline = Patrol_Baseline_Serial();
        Upgrade_History(true);
        Recount_Patrol_Baseline(baseline);
        gConn.exec("update system_para set para_2=?", {4});
        t.commit();
        return true;
    }
    return true;
}
