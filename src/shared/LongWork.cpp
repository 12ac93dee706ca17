/*
 * Puts off database writes while long work runs, and gives that work its wording and a transaction
 * of its own. One shared depth counts the holds of Hold_Writers objects and, once the hooks are
 * installed, those of progresses. Run_Or_Keep looks at that depth to run a write or queue it, and
 * the release that brings it back to 0 drains the queue. Run_Long_Statements has SQLite call back
 * into the progress, which is how a cancel gets inside a running statement.
 */
#include "shared/LongWork.h"

#include <sqlite3.h>

#include <QFile>
#include <QList>
#include <QStringList>
#include <QLocale>
#include <QPair>
#include <array>
#include <exception>

#include "platform/Progress.h"
#include "shared/Globals.h"

namespace {

struct Hold_State {
    int depth = 0;
    // Key (empty for none) and write, in the order they will run.
    QList<QPair<QString, std::function<void()>>> kept;
};

Hold_State& state() {
    static Hold_State s;
    return s;
}

void hold() { ++state().depth; }

// Ends one hold. With two in force the first release takes the depth from 2 to 1 and returns, the
// second reaches 0 and runs the queue. A release without a hold does nothing, so the depth cannot
// go below 0.
void release() {
    Hold_State& s = state();
    if (s.depth == 0 || --s.depth > 0) return;
    // The kept writers run in their order; one that holds again keeps what comes after it.
    while (s.depth == 0 && !s.kept.isEmpty()) {
        // Taken off the list before it runs, because the write may itself hold, release or queue
        // and so change the list.
        const auto write = s.kept.takeFirst().second;
        // release() is also called from a destructor, where an escaping exception would end the
        // program. Caught here, a failed write does not stop those after it.
        try {
            write();
        } catch (const std::exception& e) {
            qWarning("A kept write failed: %s", e.what());
        }
    }
}

using Four = std::array<const char*, 4>;

// The four texts stand in the order English, Traditional Chinese, Simplified Chinese, Spanish, the
// same numbering as localeOfLanguage(). A language number of 4 or more reads the English one.
QString inLanguage(const Four& t) { return QString::fromUtf8(t[gLanguage < 4 ? gLanguage : 0]); }

QLocale localeOfLanguage() {
    switch (gLanguage) {
        case 1: return QLocale(QLocale::Chinese, QLocale::Taiwan);
        case 2: return QLocale(QLocale::Chinese, QLocale::China);
        case 3: return QLocale(QLocale::Spanish, QLocale::Spain);
        default: return QLocale(QLocale::English, QLocale::UnitedStates);
    }
}

// Numbers take the separators of the chosen language, not of the system. Bytes are shown in units
// of 1024 * 1024 with one decimal: 1572864 of 10485760 reads "1.5 of 10.0 MB" in English and "1,5
// de 10,0 MB" in Spanish.
QString countText(Platform::ProgressUnit unit, qint64 done, qint64 total) {
    using Platform::ProgressUnit;
    const QLocale l = localeOfLanguage();
    QString d, t;
    if (unit == ProgressUnit::Bytes) {
        const double mb = 1024.0 * 1024.0;
        d = l.toString(done / mb, 'f', 1);
        t = l.toString(total / mb, 'f', 1);
    } else {
        d = l.toString(done);
        t = l.toString(total);
    }
    static const Four ofRows = {"%1 of %2 rows", "%1 / %2 筆", "%1 / %2 条", "%1 de %2 filas"};
    static const Four rows = {"%1 rows", "%1 筆", "%1 条", "%1 filas"};
    static const Four ofPages = {"%1 of %2 pages", "%1 / %2 頁", "%1 / %2 页", "%1 de %2 páginas"};
    static const Four pages = {"%1 pages", "%1 頁", "%1 页", "%1 páginas"};
    static const Four ofBytes = {"%1 of %2 MB", "%1 / %2 MB", "%1 / %2 MB", "%1 de %2 MB"};
    static const Four bytes = {"%1 MB", "%1 MB", "%1 MB", "%1 MB"};
    static const Four ofItems = {"%1 of %2", "%1 / %2", "%1 / %2", "%1 de %2"};
    static const Four items = {"%1", "%1", "%1", "%1"};
    // A total of 0 or less means that the end is not known, and only the count done is worded.
    const bool known = total > 0;
    switch (unit) {
        case ProgressUnit::Rows: return (known ? inLanguage(ofRows) : inLanguage(rows)).arg(d, t);
        case ProgressUnit::Pages: return (known ? inLanguage(ofPages) : inLanguage(pages)).arg(d, t);
        case ProgressUnit::Bytes: return (known ? inLanguage(ofBytes) : inLanguage(bytes)).arg(d, t);
        case ProgressUnit::None: return {};
        case ProgressUnit::Items: break;
    }
    return known ? inLanguage(ofItems).arg(d, t) : inLanguage(items).arg(d);
}

}  // namespace

Hold_Writers::Hold_Writers() { hold(); }
Hold_Writers::~Hold_Writers() { release(); }

bool Writers_Held() { return state().depth > 0; }

// An exception from a write that runs at once reaches the caller; one from a kept write is only
// logged by release(). A kept write is a copy, so whatever it refers to must live until the last
// hold ends.
void Run_Or_Keep(const std::function<void()>& write, const QString& key) {
    Hold_State& s = state();
    if (s.depth == 0) {
        write();
        return;
    }
    if (!key.isEmpty())
        for (int i = 0; i < s.kept.size(); ++i)
            if (s.kept[i].first == key) {
                // The newer write goes to the end and does not take the old place: A, B and then A
                // again run as B, A. One removal is enough, since a key is never in the list
                // twice.
                s.kept.removeAt(i);
                break;
            }
    s.kept.append({key, write});
}

void Install_Long_Work() {
    Platform::setProgressHooks(hold, release);
    Platform::setProgressCountText(countText);
}

bool Run_Long_Statements(const QString& path, const QStringList& statements, Platform::Progress& progress,
                         QString* why) {
    why->clear();
    sqlite3* h = nullptr;
    // Without the create flag a missing file is an error, not a new empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *why = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
        // SQLite can hand back a handle even when opening fails; it carries the message and must
        // still be closed. Closing a null one does nothing.
        sqlite3_close(h);
        return false;
    }
    sqlite3_busy_timeout(h, 5000);
    // The engine looks at the progress now and then within each statement; a cancel interrupts it.
    sqlite3_progress_handler(
        h, 200000, [](void* p) { return static_cast<Platform::Progress*>(p)->keepAlive() ? 0 : 1; }, &progress);
    // An interrupted statement also returns an error. After a cancel its message is left out, so
    // that `why` stays empty and the caller can tell a cancel from a failure.
    auto run = [&](const QString& sql) {
        if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        if (!progress.cancelled()) *why = QString::fromUtf8(sqlite3_errmsg(h));
        return false;
    };
    // The write lock is taken at the start, so a database busy for more than five seconds fails
    // here, before any statement has run.
    bool ok = run(QStringLiteral("BEGIN IMMEDIATE"));
    if (ok) {
        for (const QString& sql : statements) {
            if (!(ok = run(sql))) break;
            // A cancel noticed between statements ends the loop too, even after the last one, and
            // leads to the rollback.
            if (!(ok = progress.add())) break;
        }
        // From here the changes are being made final, so a cancel is no longer offered.
        if (ok) progress.setCancellable(false);
        ok = ok && run(QStringLiteral("COMMIT"));
        if (!ok) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // The handler holds a pointer to the caller's progress and is removed before the connection
    // closes.
    sqlite3_progress_handler(h, 0, nullptr, nullptr);
    sqlite3_close(h);
    return ok;
}

// Picked anew on each call; a text already handed out keeps its language when gLanguage changes. A
// value outside the enum gives an empty text.
QString Get_Work_Text(Work_Text t) {
    switch (t) {
        case Work_Text::Backup_Copy:
            return inLanguage({"Copying the database to the backup file…", "正在將資料庫複製到備份檔案…",
                               "正在将数据库复制到备份文件…",
                               "Copiando la base de datos al archivo de copia de seguridad…"});
        case Work_Text::Restore_Copy:
            return inLanguage({"Copying the backup file…", "正在複製備份檔案…", "正在复制备份文件…",
                               "Copiando el archivo de copia de seguridad…"});
        case Work_Text::Restore_Check:
            return inLanguage({"Checking the backup file…", "正在檢查備份檔案…", "正在检查备份文件…",
                               "Comprobando el archivo de copia de seguridad…"});
        case Work_Text::Restore_Mend:
            return inLanguage({"Preparing the restored data…", "正在整理還原的資料…", "正在整理还原的数据…",
                               "Preparando los datos restaurados…"});
        case Work_Text::Restore_Tables:
            return inLanguage({"Restoring the tables…", "正在還原資料表…", "正在还原数据表…",
                               "Restaurando las tablas…"});
        case Work_Text::Index_Creation:
            return inLanguage({"Indexing the history (once only)…", "正在建立歷史記錄的索引（僅此一次）…",
                               "正在建立历史记录的索引（仅此一次）…",
                               "Indexando el historial (solo esta vez)…"});
        case Work_Text::Level_Check:
            return inLanguage({"Checking the grease level of every lubricator…", "正在檢查每個注油器的油脂存量…",
                               "正在检查每个注油器的油脂存量…",
                               "Comprobando el nivel de grasa de cada lubricador…"});
        case Work_Text::Finding_Rows:
            return inLanguage({"Finding the rows…", "正在尋找資料列…", "正在查找数据行…", "Buscando las filas…"});
    }
    return {};
}
