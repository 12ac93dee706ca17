/*
 * Checks a maintenance entry one field at a time, then writes the whole entry in one transaction.
 * Check_Maintenance_Field reads without changing data and answers with a message and the control
 * to focus, or with an empty result. Save_Maintenance_Record does not repeat those checks: a
 * capacity it cannot read becomes 0 and a missing setting is stored as 0, so the checks have to
 * come first. The one state it changes outside the database is gLow_Level_Flag, which it copies
 * beforehand and puts back when anything throws.
 */
#include "records/Maintenance.h"

#include <QSqlRecord>

#include "monitoring/LevelCheck.h"
#include "platform/System.h"
#include "records/History.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/Texts.h"

namespace {

// History rows store a cause as its list position plus 11, so taking 11 off the code gives the
// position that causeIndex holds.
constexpr int kLowLevelPosition = Cause_Code::Low_Level - 11;

// The typed grease capacity as a whole number of grams, if it is one that fits.
bool typedGrams(const QString& text, qint64* grams) {
    // The parse takes whole numbers only: "12.5" and an empty text fail, "-5" and "32768" parse
    // but fall outside 0 to 32767. On failure *grams keeps the value the caller gave it.
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < 0 || v > 32767) return false;
    *grams = v;
    return true;
}

Entry_Check fails(const QString& message, const char* control) { return {message, control}; }

}  // namespace

Entry_Check Check_Maintenance_Field(quint8 step, const Maintenance_Entry& e, const QString& replenishingVolume,
                                    int personCount, bool personChosen) {
    // One call judges one step, so the caller has to go through the steps itself. A step without a
    // case, such as Feed_Rate, passes.
    switch (step) {
        case Entry_Step::Serial_No: {
            const QString serial = e.serialNo.trimmed();
            if (serial.isEmpty()) return fails(Get_Res_Text(18) + Get_Res_Text(120), "cobSerial_No");
            // The lookup takes the text as it stands, not the trimmed copy, because the save finds
            // the register row by the same untrimmed text.
            if (!gConn.hasRow("select 1 from kv_ref where serial_no=? limit 1", {e.serialNo}))
                return fails(Get_Res_Text(18) + ":" + e.serialNo + Get_Res_Text(126), "cobSerial_No");
            return {};
        }
        case Entry_Step::Cause:
            if (e.causeText.isEmpty()) return fails(Get_Res_Text(91) + Get_Res_Text(120), "cobCause_Of_Issues");
            return {};
        case Entry_Step::Maintain:
            if (e.maintainText.isEmpty())
                return fails(Get_Res_Text(98) + Get_Res_Text(120), "cobMaintain_Properly");
            return {};
        case Entry_Step::Setting:
            if (e.settingIndex < 0) return fails(Get_Res_Text(178) + Get_Res_Text(168), "cobActive_Setting");
            return {};
        case Entry_Step::Record_Date:
            if (e.maintenanceDate.trimmed().isEmpty())
                return fails(Get_Res_Text(317) + Get_Res_Text(116), "txMaintenance_Date");
            return {};
        case Entry_Step::Maintenance:
            // With an empty person list nobody could be chosen, so the step passes then; otherwise
            // no record could be saved.
            if (personCount > 0 && !personChosen)
                return fails(Get_Res_Text(220) + Get_Res_Text(168), "cobMaintenance");
            return {};
        case Entry_Step::Grease_Capacity: {
            const QString volume = replenishingVolume.trimmed();
            const QString typed = e.greaseCapacity.trimmed();
            qint64 grams = 0;
            // A blank capacity is refused only when the lubricator has a volume other than "0".
            // With volume "120" a blank box fails, with volume "0" or none it passes; "12a" fails
            // whatever the volume is.
            if ((typed.isEmpty() && !volume.isEmpty() && volume != "0") || (!typed.isEmpty() && !typedGrams(typed, &grams)))
                return fails(Get_Res_Text(100) + Get_Res_Text(120), "txGrease_Capacity");
            return {};
        }
        default: return {};
    }
}

// A blank box gives loadedBalance, "80" gives 80, and a text that typedGrams refuses gives 0. The
// Grease_Capacity check has to refuse such a text first, or that 0 would be saved as the balance.
qint64 Grease_After(const Maintenance_Entry& e) {
    qint64 grams = 0;
    if (e.greaseCapacity.trimmed().isEmpty()) return e.loadedBalance;
    return typedGrams(e.greaseCapacity, &grams) ? grams : 0;
}

qint64 Save_Maintenance_Record(const Maintenance_Entry& e) {
    const QString serial = e.serialNo.trimmed();
    const qint64 after = Grease_After(e);
    // The entry holds only a date; the present time is added so that records of one day can be
    // told apart. The register's date_of_inspection gets the date without the time.
    const QString stamp = e.maintenanceDate.trimmed() + " " + Platform::now().toString("HH:mm:ss");
    // Without a chosen setting the history row stores 0, while the register keeps the setting it
    // has.
    const double setting = e.settingIndex >= 0 ? Val_Number(e.settingText) : 0.0;
    // A database rollback does not reach this array in memory, so the copy is what the catch block
    // restores.
    const auto flags = gLow_Level_Flag;
    try {
        Transaction t;
        const auto lubricator = gConn.firstRow(
            "select serial_no, install_region, application, equipment_no, grease_no, auto_id, active_setting "
            "from kv_ref where serial_no=?",
            {e.serialNo});
        if (!lubricator) throw DbError(Get_Res_Text(18) + ":" + e.serialNo + Get_Res_Text(126), "kv_ref");
        const qint64 autoId = Int(*lubricator, "auto_id");
        // Serial nos. compare without regard to case: the history keeps the register's form of it,
        // whatever case was typed.
        const QString registered = Text(*lubricator, "serial_no");

        // The register: setting, adjust date and approving account when a setting is chosen; a
        // patrol report's grease no. in any case.
        if (e.settingIndex >= 0) {
            // The statement and its value list must branch on the same flag: four placeholders
            // with active_setting, three without. An unchanged setting still renews the adjust
            // date and the approving account.
            const bool changed = e.settingText != Text(*lubricator, "active_setting");
            gConn.exec(changed ? "update kv_ref set adjust_date=?, active_setting=?, approval_by=? where serial_no=?"
                               : "update kv_ref set adjust_date=?, approval_by=? where serial_no=?",
                       changed ? QVariantList{stamp, setting, e.approvalBy, e.serialNo}
                               : QVariantList{stamp, e.approvalBy, e.serialNo});
        }
        if (!e.reportGreaseNo.isEmpty())
            gConn.exec("update kv_ref set grease_no=? where serial_no=?", {e.reportGreaseNo, e.serialNo});

        // The history row, numbered now, after every question: a row the daily check added
        // meanwhile keeps its own number.
        qint64 autoSerial = e.loadedAutoSerial;
        // A panel without a loaded history row inserts too, since there is no auto_serial to
        // update.
        if (e.newRow || e.loadedAutoSerial == 0) {
            // In an empty table max() is null, which converts to 0, so the first row gets number
            // 1. Reading and inserting inside one transaction keeps the number and its row
            // together.
            autoSerial = gConn.scalar("select max(auto_serial) from kv_history").toLongLong() + 1;
            gConn.exec(
                "insert into kv_history(auto_serial, serial_no, install_region, application, equipment_no, "
                "grease_no, index_of_cause, cause_of_issues, index_of_maintain, maintain_properly, description, "
                "active_setting, grease_capacity_balance, grease_capacity_after, maintenance_date, maintenance, "
                "approval_by) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                Stored_Texts({autoSerial, registered, Text(*lubricator, "install_region"), Text(*lubricator, "application"),
                              Text(*lubricator, "equipment_no"), Text(*lubricator, "grease_no"), e.causeIndex + 11,
                              e.causeText, e.maintainIndex + 11, e.maintainText, e.description, setting,
                              e.loadedBalance, after, stamp, e.person.trimmed(), e.approvalBy}));
        } else {
            // The where clause accepts only a row whose maintenance date is still empty, so a
            // record completed in the meantime is not overwritten. The cause columns are left as
            // they were.
            QSqlQuery u = gConn.exec(
                "update kv_history set index_of_maintain=?, maintain_properly=?, description=?, active_setting=?, "
                "grease_capacity_balance=?, grease_capacity_after=?, maintenance_date=?, maintenance=?, "
                "approval_by=? where auto_serial=? and (maintenance_date is null or maintenance_date='')",
                Stored_Texts({e.maintainIndex + 11, e.maintainText, e.description, setting, e.loadedBalance, after,
                              stamp, e.person, e.approvalBy, e.loadedAutoSerial}));
            // No matching row means the record is gone or already completed. Throwing here also
            // takes back the register changes made above.
            if (u.numRowsAffected() != 1)
                throw DbError(Get_Res_Text(88) + ": " + QString::number(e.loadedAutoSerial) + Get_Res_Text(126),
                              "kv_history");
        }

        // A record that answers a low-level pre-warning clears it.
        if (e.causeIndex == kLowLevelPosition) {
            gConn.exec("update connect_status set warning_type1=0 where auto_id=?", {autoId});
            // The range test keeps an auto_id outside 0 to kMaxAutoId from indexing past the flag
            // array; the database row is cleared in either case.
            if (autoId >= 0 && autoId <= kMaxAutoId) gLow_Level_Flag[size_t(autoId)] = false;
        }

        // inspection_capacity is stored as a hundred times the grams: 80 g gives a balance of 80
        // and an inspection_capacity of 8000.
        gConn.exec("update kv_ref set balance=?, inspection_capacity=?, date_of_inspection=? where serial_no=?",
                   {after, after * 100, e.maintenanceDate.trimmed(), e.serialNo});

        if (e.newCause) Insert_Code_Entry(Code_List::Cause, e.causeText);
        if (e.newMaintain) Insert_Code_Entry(Code_List::Maintain, e.maintainText);

        // The patrol report this record was made from, once its values are saved.
        if (e.reportAutoSerial != 0) gConn.exec("delete from kv_history_pda where auto_serial=?", {e.reportAutoSerial});

        // Comes after the new balance is written and before the commit, so an exception from the
        // check undoes the record as well.
        Run_Level_Check(serial);
        t.commit();
        return autoSerial;
    } catch (...) {
        // The transaction object has already been destroyed when this handler runs, so only the
        // flags in memory are left to restore. The exception goes on to the caller, who has to
        // report it.
        gLow_Level_Flag = flags;
        throw;
    }
}
