#include "pda/Transfer.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>

#include "pda/TransferTexts.h"
#include "platform/Dialogs.h"
#include "platform/Process.h"
#include "platform/Progress.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/Patrol.h"
#include "shared/Texts.h"
#include "shell/Startup.h"

namespace {

const char* kNow = "strftime('%Y/%m/%d %H:%M:%S','now','localtime')";
int gTimeLimitMs = 0;

void tell(const QString& text, Platform::Icon icon = Platform::Icon::None) {
    Platform::MsgBox(text, Platform::Buttons::OK, icon);
}

qint64 count(const QString& sql, const QVariantList& binds = {}) { return gConn.scalar(sql, binds).toLongLong(); }

// Copies the closed database file `from` whole onto `to`, replacing a file of that name only once
// the copy is complete. False (with the reason) when the copy failed; `to` is then as it was.
bool Copy_Database(const QString& from, const QString& to, QString* why, Platform::Progress& progress) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        if (why) *why = in.errorString();
        return false;
    }
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) {
        if (why) *why = out.errorString();
        return false;
    }
    QByteArray block;
    while (!(block = in.read(1 << 20)).isEmpty()) {
        if (out.write(block) != block.size()) break;
        progress.keepAlive();
    }
    if (in.error() != QFileDevice::NoError || !in.atEnd()) {
        if (why) *why = in.errorString();
        out.cancelWriting();
        out.commit();
        return false;
    }
    if (!out.commit()) {
        if (why) *why = out.errorString();
        return false;
    }
    return true;
}

// Puts the kept copy in the database's place. False when it cannot.
bool putBack(const QString& db, const QString& kept) {
    if (!QFileInfo::exists(kept)) return false;
    if (QFileInfo::exists(db) && !QFile::remove(db)) return false;
    return QFile::rename(kept, db);
}

}  // namespace

// ---- paths ----------------------------------------------------------------------------------

QString Program_Files_Name() {
    const QString dir =
        Read_Registry_String("Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir");
    const QStringList parts = dir.split('\\');
    if (parts.size() < 2 || parts[1].trimmed().isEmpty()) return QStringLiteral("Program Files");
    return parts[1];
}

QString Device_Tallowin_Path(const QString& file) { return "\\" + Program_Files_Name() + "\\Tallowin\\" + file; }

QString Storage_Card_Path() { return QStringLiteral("\\SDMMC\\Tallowin\\system_data.sdf"); }

QString PC_Transfer_File() { return QDir::toNativeSeparators(Platform::programFolder() + "/system_data.sdf"); }

QString Kept_Database_Path() { return Platform::programFolder() + "/system_data_before_upload.mdb"; }

bool Probe_PDA_File(const QString& devicePath) {
    const Platform::Rapi::HANDLE h = Open_PDA_File(devicePath, 1, false, Platform::Rapi::FILE_ATTRIBUTE_NORMAL);
    if (h == Platform::Rapi::INVALID_HANDLE_VALUE) return false;
    Platform::Rapi::CeCloseHandle(h);
    return true;
}

// ---- checks before a download -----------------------------------------------------------------

Download_Counts Count_Before_Download() {
    Download_Counts c;
    // A repeater has no calculation of its own.
    c.withoutCalculation = count(
        "select count(*) from kv_ref where current_interval = 0 and current_replenishing = 0 and equ_type <> ?",
        {Equipment_Type::Repeater});
    c.errorReports = count(
        "select count(*) from kv_ref r where exists (select 1 from kv_history_pda p where p.serial_no = r.serial_no)");
    const qint64 baseline = Patrol_Baseline_Serial();
    // Only lubricators in service can be patrolled and recorded as missed.
    c.missOuts = count(
        "select count(*) from kv_ref r where r.current_interval <> 0 and r.current_replenishing <> 0 "
        "and not exists (select 1 from kv_history_pda p where p.serial_no = r.serial_no) "
        "and not exists (select 1 from kv_history h where h.serial_no = r.serial_no and h.auto_serial > ?)",
        {baseline});
    return c;
}

QString Pending_Patrol_Message(qint64 errorReports, qint64 missOuts) {
    return Get_Res_Text(314) + "\r\n" + Get_Res_Text(304) + ":" + QString::number(errorReports) + "\r\n" +
           Get_Res_Text(305) + ":" + QString::number(missOuts);
}

// ---- download -----------------------------------------------------------------------------------

Transfer_Result Download_Database(const QString& pcFile, const QString& deviceFile, const Copy_Progress& progress) {
    try {
        const Download_Counts c = Count_Before_Download();
        if (c.withoutCalculation > 0) {
            tell(Get_Res_Text(316));
            return Transfer_Result::No_Calculation;
        }
        if (c.errorReports + c.missOuts > 0) {
            tell(Pending_Patrol_Message(c.errorReports, c.missOuts));
            return Transfer_Result::Stopped;
        }
        if (!Is_PDA_Connected()) {
            tell(Get_Res_Text(294));
            return Transfer_Result::Stopped;
        }
        if (!File_Exists(pcFile)) {
            tell(Get_Res_Text(295), Platform::Icon::Information);
            return Transfer_Result::Stopped;
        }
        // Until the device file is replaced, a cancel loses nothing: the converter's file of the
        // last download comes back, the device keeps its file.
        Platform::Progress work(Get_Res_Text(283), Transfer_Text(Transfer_Message::Work_Preparing),
                                Platform::ProgressUnit::None, 0, true);
        gConn.exec(QStringLiteral("update patrol_time set download_time=%1").arg(kNow));
        gConn.exec("update kv_ref set patrolled=0");
        while (count("select count(*) from kv_ref  where patrolled <> 0") > 0) Platform::Sleep(100);

        // The file of the last download stays aside until the converter has made a new one, so that
        // an old file is never sent for a new one.
        const QString aside = pcFile + ".old";
        QFile::remove(aside);
        QFile::rename(pcFile, aside);
        bool stopped = false;
        QString why = Run_Converter(Platform::Program_File("mdb2sdf/ConvertDB"), Database_Path(), pcFile,
                                    [&work] { return work.keepAlive(); }, &stopped);
        if (!stopped && why.isEmpty() && !Is_Program_Database(pcFile))
            why = Transfer_Text(Transfer_Message::Reason_No_File);
        if (!why.isEmpty() || stopped) {
            QFile::remove(pcFile);
            QFile::rename(aside, pcFile);
            if (!stopped) tell(Transfer_Text(Transfer_Message::Prepare_Failed, why), Platform::Icon::Exclamation);
            return Transfer_Result::Stopped;
        }
        QFile::remove(aside);

        work.setLabel(Transfer_Text(Transfer_Message::Work_To_PDA));
        Copy_Progress counted = progress;
        counted.work = &work;
        qint16 failed = 0;
        Copy_PC_To_PDA(pcFile, deviceFile, failed, counted);
        if (failed) return Transfer_Result::Stopped;

        const qint64 n = count("select count(*) from kv_history");
        gConn.exec("update patrol_time set kv_history_record_num=?", {n});
        return Transfer_Result::Done;
    } catch (const DbError& e) {
        Report_Db_Error(e);
        return Transfer_Result::Stopped;
    }
}

// ---- upload -------------------------------------------------------------------------------------

Transfer_Result Upload_Database(const QString& deviceFile, const QString& pcFile, const Copy_Progress& progress) {
    if (!Is_PDA_Connected()) {
        tell(Get_Res_Text(294));
        return Transfer_Result::Stopped;
    }
    try {
        gConn.exec(QStringLiteral("update patrol_time set upload_time=%1").arg(kNow));
    } catch (const DbError& e) {
        Report_Db_Error(e);
        return Transfer_Result::Stopped;
    }
    // A cancel loses nothing only during the copy, before the PC file is replaced; the copy itself
    // offers it while it may.
    Platform::Progress work(Get_Res_Text(283), Transfer_Text(Transfer_Message::Work_From_PDA),
                            Platform::ProgressUnit::Bytes, 0, false);
    Copy_Progress counted = progress;
    counted.work = &work;
    qint16 failed = 0;
    Copy_PDA_To_PC(deviceFile, pcFile, failed, counted);
    if (failed) return Transfer_Result::Stopped;
    work.setCancellable(false);
    work.setLabel(Transfer_Text(Transfer_Message::Work_Bringing_In));
    work.setUnit(Platform::ProgressUnit::None);
    // No timer tick or gateway event may write into the database that is about to be replaced: the
    // writers are held (so is every progress), and the events run only for the repaint.
    for (int waited = 0; waited < 500; waited += 50) {
        Platform::Pause(50);
        work.keepAlive();
    }

    // From here the database is closed; the kept copy beside it is the database as it was until the
    // new one is known to be whole.
    const QString db = Database_Path();
    const QString kept = Kept_Database_Path();
    gConn.close();
    QString why;
    if (!Copy_Database(db, kept, &why, work)) {
        QFile::remove(kept);
        gConn.open(db);
        tell(Transfer_Text(Transfer_Message::Keep_Failed, why), Platform::Icon::Exclamation);
        return Transfer_Result::Stopped;
    }
    // The database is being replaced: no cancel from here.
    why = Run_Converter(Platform::Program_File("sdf2mdb/ConvertDB"), pcFile, db, [&work] {
        work.keepAlive();
        return true;
    });
    QString detail;
    if (why.isEmpty() && (!Is_Program_Database(db, &detail) || !gConn.open(db, &detail)))
        why = Transfer_Text(Transfer_Message::Reason_Exit, detail);
    if (!why.isEmpty()) {
        gConn.close();
        if (!putBack(db, kept)) {
            tell(Transfer_Text(Transfer_Message::Put_Back_Failed, QDir::toNativeSeparators(kept)),
                 Platform::Icon::Critical);
            gConn.open(db);
            return Transfer_Result::Stopped;
        }
        gConn.open(db);
        tell(Transfer_Text(Transfer_Message::Upload_Failed, why), Platform::Icon::Exclamation);
        return Transfer_Result::Stopped;
    }
    return Transfer_Result::Done;
}

void Settle_Upload(bool settingsRan) {
    const QString db = Database_Path();
    const QString kept = Kept_Database_Path();
    if (settingsRan) {
        QFile::remove(kept);
        if (QFileInfo::exists(kept) || QFileInfo(kept).isSymLink())
            tell(Transfer_Text(Transfer_Message::Kept_Not_Removed, QDir::toNativeSeparators(kept)),
                 Platform::Icon::Exclamation);
        return;
    }
    // The new database cannot be used: the one from before the upload takes its place now, not at
    // some later start that would throw away what is recorded meanwhile.
    const bool wasOpen = gConn.isOpen();
    gConn.close();
    if (!putBack(db, kept)) {
        tell(Transfer_Text(Transfer_Message::Put_Back_Failed, QDir::toNativeSeparators(kept)), Platform::Icon::Critical);
        return;
    }
    if (wasOpen) gConn.open(db);
    Tell_Upload_Put_Back();
}

Upload_Recovery Recover_Interrupted_Upload() {
    const QString kept = Kept_Database_Path();
    const bool converterRuns = Platform::Run_Lock_Held(Converter_Lock_Path());
    if (converterRuns && QFileInfo::exists(kept)) return Upload_Recovery::Converter_Running;
    // A copy from the device that was stopped leaves its half-copied file (so does a converter to
    // the device that is still running, for the time being).
    if (!converterRuns) {
        for (const char* part : {"/system_data.sdf.part", "/Card.txt.part"})
            QFile::remove(Platform::programFolder() + part);
        // A download stopped while its converter ran left the file of the last download aside.
        const QString sdf = Platform::programFolder() + "/system_data.sdf";
        if (!QFileInfo::exists(sdf)) QFile::rename(sdf + ".old", sdf);
        QFile::remove(sdf + ".old");
    }
    if (!QFileInfo::exists(kept)) return Upload_Recovery::None;
    if (!putBack(Database_Path(), kept)) {
        qWarning("The database kept before an upload (%s) could not be put back", qPrintable(kept));
        return Upload_Recovery::None;
    }
    return Upload_Recovery::Put_Back;
}

void Tell_Upload_Put_Back() { tell(Transfer_Text(Transfer_Message::Interrupted_Upload), Platform::Icon::Exclamation); }

void Tell_Converter_Running() {
    tell(Transfer_Text(Transfer_Message::Converter_Still_Running), Platform::Icon::Exclamation);
}

// ---- converters ---------------------------------------------------------------------------------

int Converter_Time_Limit_Ms() {
    if (gTimeLimitMs > 0) return gTimeLimitMs;
    bool ok = false;
    const int seconds = Platform::setting("ConverterSeconds", "600").toInt(&ok);
    return (ok && seconds > 0 ? seconds : 600) * 1000;
}

void Set_Converter_Time_Limit_Ms(int ms) { gTimeLimitMs = ms; }

QString Converter_Lock_Path() { return Platform::programFolder() + "/ConvertDB.lock"; }

QString Run_Converter(const QString& program, const QString& from, const QString& to,
                      const std::function<bool()>& waiting, bool* stopped) {
    if (stopped) *stopped = false;
    const QString shown = QDir::toNativeSeparators(program);
    if (!QFileInfo(program).isFile()) return Transfer_Text(Transfer_Message::Reason_Not_Started, shown);
    Platform::Run_Lock lock(Converter_Lock_Path());
    if (!lock.tryLock()) return Transfer_Text(Transfer_Message::Reason_Converter_Running);
    const int limit = Converter_Time_Limit_Ms();
    const Platform::Program_Run r =
        Platform::Run_Program(program, {from, to}, Platform::programFolder(), limit, &lock, waiting);
    if (!r.started) return Transfer_Text(Transfer_Message::Reason_Not_Started, shown);
    if (r.stopped) {
        if (stopped) *stopped = true;
        return {};
    }
    if (r.timedOut) return Transfer_Text(Transfer_Message::Reason_Time_Limit, QString::number((limit + 999) / 1000));
    if (!r.crashed && r.exitCode == 3) return Transfer_Text(Transfer_Message::Reason_Bad_File, QDir::toNativeSeparators(from));
    if (!r.ok()) {
        const QString code = r.crashed ? QStringLiteral("crashed") : QStringLiteral("exit code %1").arg(r.exitCode);
        return Transfer_Text(Transfer_Message::Reason_Exit, r.output.isEmpty() ? code : r.output + "; " + code);
    }
    return {};
}

bool Is_Program_Database(const QString& path, QString* why) {
    const QString name = QStringLiteral("transfer_check");
    QString reason;
    if (!QFileInfo(path).isFile()) {
        reason = "no such file";
    } else {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", name);
        d.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                          "?mode=ro");
        d.setConnectOptions("QSQLITE_OPEN_URI");
        if (!d.open()) {
            reason = "cannot be opened";
        } else {
            QSqlQuery q(d);
            if (!q.exec("pragma quick_check") || !q.next() || q.value(0).toString() != "ok") {
                reason = "damaged or not a database";
            } else {
                QStringList names;
                QSqlQuery t(d);
                if (t.exec("select name from sqlite_master where type='table'"))
                    while (t.next()) names << t.value(0).toString().toLower();
                for (const QString& table : requiredTables())
                    if (!names.contains(table)) {
                        reason = "table " + table + " is missing";
                        break;
                    }
            }
        }
        d.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (why) *why = reason;
    return reason.isEmpty();
}
