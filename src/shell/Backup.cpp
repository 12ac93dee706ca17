#include "shell/Backup.h"

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUrl>
#include <filesystem>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif
#include <stdexcept>

#include "shared/Db.h"
#include "shell/Messages.h"

QString gCopy_From;
QString gCopy_To;

namespace {

// How long a backup waits for another program's write to end before it gives up.
constexpr int kBusyLimitMs = 10000;

QString uriOf(const QString& path, const char* mode) {
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) + "?mode=" + mode;
}

QString quoted(const QString& identifier) {
    QString q = identifier;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

sqlite3* handleOf(const QSqlDatabase& d) {
    const QVariant v = d.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// A connection of its own, closed and removed when the scope ends.
class Side_Connection {
public:
    Side_Connection(const QString& name, const QString& uri, bool readOnly) : m_name(name) {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", name);
        d.setDatabaseName(uri);
        d.setConnectOptions(QString("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000") +
                            (readOnly ? ";QSQLITE_OPEN_READONLY" : ""));
        m_open = d.open();
        if (!m_open) m_error = Error_Detail(d.lastError());
    }
    ~Side_Connection() {
        {
            QSqlDatabase d = QSqlDatabase::database(m_name, false);
            d.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    Side_Connection(const Side_Connection&) = delete;
    Side_Connection& operator=(const Side_Connection&) = delete;

    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // Runs a statement with bound values; throws DbError on failure.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {}) const {
        QSqlQuery q(db());
        q.setForwardOnly(true);
        if (!q.prepare(sql)) throw DbError(Error_Detail(q.lastError()), sql);
        for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
        if (!q.exec()) throw DbError(Error_Detail(q.lastError()), sql);
        return q;
    }

private:
    QString m_name;
    bool m_open = false;
    QString m_error;
};

struct Column {
    QString name;
    QString type;
    bool notNull = false;
};

// The columns of `schema`.`table`, in their order.
QList<Column> columnsOf(const Side_Connection& c, const QString& schema, const QString& table) {
    QSqlQuery q = c.exec("PRAGMA " + schema + ".table_info(" + quoted(table) + ")");
    QList<Column> out;
    while (Next(q)) out.append({q.value(1).toString(), q.value(2).toString().toUpper(), q.value(3).toInt() != 0});
    return out;
}

// The (lower-case) names of the columns that an index of main.`table` holds.
QStringList indexedColumns(const Side_Connection& c, const QString& table) {
    QStringList indexes, out;
    QSqlQuery list = c.exec("PRAGMA main.index_list(" + quoted(table) + ")");
    while (Next(list)) indexes << list.value(1).toString();
    for (const QString& index : indexes) {
        QSqlQuery info = c.exec("PRAGMA main.index_info(" + quoted(index) + ")");
        while (Next(info)) out << info.value(2).toString().toLower();
    }
    return out;
}

bool isText(const Column& c) { return c.type.contains("TEXT") || c.type.contains("CHAR") || c.type.contains("CLOB"); }

const Column* find(const QList<Column>& cols, const QString& name) {
    for (const Column& c : cols)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// Writes what the system still holds of the file to the disk.
bool syncToDisk(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
#ifdef Q_OS_WIN
    return _commit(f.handle()) == 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

quint32 bigEndian(const QByteArray& b, int at, int bytes) {
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | quint8(b[at + i]);
    return v;
}

// Replaces the rows of one table of the live database (schema main) by those of the backup
// (schema bak) inside the caller's transaction.
void restoreDB(const Side_Connection& c, const QString& table) {
    const QList<Column> live = columnsOf(c, "main", table);
    const QList<Column> backup = columnsOf(c, "bak", table);
    if (live.isEmpty()) throw DbError("the live database lacks the table " + table, table);
    if (backup.isEmpty()) throw DbError("the backup lacks the table " + table, table);
    bool sameShape = live.size() == backup.size();
    QStringList names, values;
    QList<const Column*> textColumns;
    for (int i = 0; i < backup.size(); ++i) {
        const Column* l = find(live, backup[i].name);
        if (!l) throw DbError("the backup's table " + table + " has an unknown column " + backup[i].name, table);
        if (sameShape)
            sameShape = l == &live[i] && l->type == backup[i].type && l->notNull == backup[i].notNull;
        // Column names are the live table's own, never text read from the backup.
        const QString name = quoted(l->name);
        names << name;
        if (isText(*l)) {
            values << "coalesce(" + name + ",'')";
            textColumns << l;
        } else {
            values << (l->notNull ? "coalesce(" + name + ",0)" : name);
        }
    }
    const QString target = "main." + quoted(table);
    const QString source = "bak." + quoted(table);
    c.exec("DELETE FROM " + target);
    if (sameShape) {
        // Same columns in the same order: the engine copies the rows and index entries as they are.
        c.exec("INSERT INTO " + target + " SELECT * FROM " + source);
        // A Null in a text column reads as an empty text; store it so. Columns outside the indexes
        // are mended in one pass; an indexed one on its own, found through its index.
        const QStringList indexed = indexedColumns(c, table);
        QStringList sets, tests;
        for (const Column* t : textColumns) {
            const QString name = quoted(t->name);
            if (indexed.contains(t->name.toLower())) {
                c.exec("UPDATE " + target + " SET " + name + "='' WHERE " + name + " IS NULL");
            } else {
                sets << name + "=coalesce(" + name + ",'')";
                tests << name + " IS NULL";
            }
        }
        if (!sets.isEmpty()) c.exec("UPDATE " + target + " SET " + sets.join(',') + " WHERE " + tests.join(" OR "));
    } else {
        c.exec("INSERT INTO " + target + " (" + names.join(',') + ") SELECT " + values.join(',') + " FROM " +
               source);
    }
}

}  // namespace

bool Same_File(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    if (!fa.exists() || !fb.exists()) return false;
    return fa.canonicalFilePath() == fb.canonicalFilePath();
}

const QStringList& Restored_Tables() {
    static const QStringList tables = {"cause_of_issues",   "connect_status", "kv_history", "kv_ref",
                                       "kv_tmp",            "maintain_properly", "system_para", "user_ref",
                                       "kv_history_pda",    "patrol_time"};
    return tables;
}

bool Backup_Database(const QString& live, const QString& target, QString* why) {
    auto fail = [&](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    if (Same_File(live, target)) return true;
    const QFileInfo t(target);
    if (t.isDir()) return fail(QDir::toNativeSeparators(target) + ": is a folder");
    const QDir folder = t.absoluteDir();
    if (!folder.exists()) return fail(QDir::toNativeSeparators(folder.path()) + ": no such folder");

    // The copy is written under a temporary name in the target's folder, so that the rename onto
    // the chosen name replaces it in one step.
    QString temp;
    {
        QTemporaryFile f(folder.filePath(t.fileName() + ".XXXXXX.part"));
        f.setAutoRemove(false);
        if (!f.open()) return fail(QDir::toNativeSeparators(folder.path()) + ": " + f.errorString());
        temp = f.fileName();
    }
    auto discard = [&](const QString& reason) {
        QFile::remove(temp);
        QFile::remove(temp + "-journal");
        return fail(reason);
    };

    std::optional<Side_Connection> own;
    sqlite3* source = nullptr;
    if (gConn.isOpen() && Same_File(gConn.path(), live)) {
        source = handleOf(QSqlDatabase::database(gConn.connectionName(), false));
    } else {
        own.emplace("Backup_Source", uriOf(live, "ro"), true);
        if (!own->isOpen()) return discard(own->error());
        source = handleOf(own->db());
    }
    if (!source) return discard("the database driver gives no SQLite handle");

    sqlite3* dest = nullptr;
    if (sqlite3_open_v2(temp.toUtf8().constData(), &dest, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString reason = dest ? QString::fromUtf8(sqlite3_errmsg(dest)) : QString("out of memory");
        sqlite3_close(dest);
        return discard(reason);
    }
    // A copy cut short is thrown away whole, so it needs no journal of its own; it reaches the
    // disk once, whole, before the rename.
    sqlite3_exec(dest, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE",
                 nullptr, nullptr, nullptr);
    // The pages are read through a memory map while the copy runs (about a third faster than
    // reading them one by one); the open database goes back to plain reads afterwards.
    sqlite3_exec(source, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    struct Plain_Reads {
        sqlite3* h;
        ~Plain_Reads() { sqlite3_exec(h, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr); }
    } plainReads{source};
    QString reason;
    if (sqlite3_backup* b = sqlite3_backup_init(dest, "main", source, "main")) {
        QElapsedTimer waited;
        waited.start();
        int rc;
        while ((rc = sqlite3_backup_step(b, -1)) != SQLITE_DONE) {
            if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < kBusyLimitMs) {
                sqlite3_sleep(20);
                continue;
            }
            if (rc != SQLITE_OK) break;
        }
        if (sqlite3_backup_finish(b) != SQLITE_OK || rc != SQLITE_DONE)
            reason = rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? QString("the database stays locked by another program")
                                                              : QString::fromUtf8(sqlite3_errmsg(dest));
    } else {
        reason = QString::fromUtf8(sqlite3_errmsg(dest));
    }
    if (sqlite3_close(dest) != SQLITE_OK && reason.isEmpty()) reason = "the copy could not be closed";
    if (!reason.isEmpty()) return discard(reason);
    if (!syncToDisk(temp)) return discard(QDir::toNativeSeparators(temp) + ": cannot be written to the disk");
    // The temporary name was made for the owner alone; the backup gets the rights of the file it
    // replaces, or those of a plain new file.
    QFile::setPermissions(temp, t.exists() ? QFile::permissions(target)
                                           : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                 QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);

    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temp.toStdU16String()),
                            std::filesystem::path(t.absoluteFilePath().toStdU16String()), ec);
    if (ec) return discard(QDir::toNativeSeparators(target) + ": " + QString::fromLocal8Bit(ec.message().c_str()));
    return true;
}

Backup_Verdict Check_Backup_File(const QString& backup, const QString& live) {
    Backup_Verdict v;
    auto verdict = [&](Backup_Check kind, const QString& detail = {}) {
        v.kind = kind;
        v.detail = detail;
        return v;
    };
    QFile f(backup);
    if (!QFileInfo(backup).isFile() || !f.open(QIODevice::ReadOnly)) return verdict(Backup_Check::Unreadable, f.errorString());
    const qint64 size = f.size();
    const QByteArray head = f.read(100);
    f.close();
    // The Access databases of the earlier release carry their engine's name at byte 4.
    if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")
        return verdict(Backup_Check::Access_Format, "Access format");
    static const QByteArray magic("SQLite format 3\0", 16);
    if (size == 0 || (head.size() < 100 && magic.startsWith(head))) return verdict(Backup_Check::Incomplete, "too short");
    if (!head.startsWith(magic)) return verdict(Backup_Check::Foreign, "no SQLite header");
    quint32 pageSize = bigEndian(head, 16, 2);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return verdict(Backup_Check::Damaged, "page size");
    if (size % pageSize != 0) return verdict(Backup_Check::Incomplete, "not whole pages");
    // The page count in the header is valid when the change counter matches its stamp.
    if (bigEndian(head, 24, 4) == bigEndian(head, 92, 4) && qint64(bigEndian(head, 28, 4)) * pageSize > size)
        return verdict(Backup_Check::Incomplete, "fewer pages than the header says");

    Side_Connection c("Conn_KV3", uriOf(backup, "ro"), true);
    if (!c.isOpen()) return verdict(Backup_Check::Unreadable, c.error());
    try {
        c.exec("PRAGMA trusted_schema=OFF");
        {
            QSqlQuery q = c.exec("PRAGMA quick_check");
            if (!Next(q)) return verdict(Backup_Check::Damaged, "no check result");
            const QString first = q.value(0).toString();
            if (first != "ok") return verdict(Backup_Check::Damaged, first);
        }
        QStringList present;
        {
            QSqlQuery q = c.exec("SELECT name FROM sqlite_master WHERE type='table' AND sql NOT LIKE 'CREATE VIRTUAL%'");
            while (Next(q)) present << q.value(0).toString().toLower();
        }
        QStringList missing;
        for (const QString& t : Restored_Tables())
            if (!present.contains(t)) missing << t;
        if (missing.size() == Restored_Tables().size()) return verdict(Backup_Check::Foreign, "none of the tables");
        if (!missing.isEmpty()) {
            v.table = missing.first();
            return verdict(Backup_Check::Missing_Table);
        }
        c.exec("ATTACH DATABASE ? AS live", {uriOf(live, "ro")});
        for (const QString& t : Restored_Tables()) {
            const QList<Column> liveColumns = columnsOf(c, "live", t);
            for (const Column& col : columnsOf(c, "main", t)) {
                if (find(liveColumns, col.name)) continue;
                v.table = t;
                v.column = col.name;
                c.exec("DETACH DATABASE live");
                return verdict(Backup_Check::Unknown_Column);
            }
        }
        c.exec("DETACH DATABASE live");
    } catch (const DbError& e) {
        // A page that cannot be read fails the check or the reads after it.
        return verdict(Backup_Check::Damaged, e.message());
    }
    return verdict(Backup_Check::Ok);
}

QString Backup_Refusal_Text(const Backup_Verdict& v) {
    switch (v.kind) {
        case Backup_Check::Ok: return {};
        case Backup_Check::Unreadable: return Get_Shell_Message(Shell_Message::File_Unreadable);
        case Backup_Check::Access_Format: return Get_Shell_Message(Shell_Message::Access_Format);
        case Backup_Check::Foreign: return Get_Shell_Message(Shell_Message::Not_Our_Database);
        case Backup_Check::Damaged: return Get_Shell_Message(Shell_Message::File_Damaged);
        case Backup_Check::Incomplete: return Get_Shell_Message(Shell_Message::File_Incomplete);
        case Backup_Check::Missing_Table: return Get_Shell_Message(Shell_Message::Table_Missing).arg(v.table);
        case Backup_Check::Unknown_Column:
            return Get_Shell_Message(Shell_Message::Column_Unknown).arg(v.table, v.column);
    }
    return {};
}

bool Restore_Database(const QString& backup, const QString& live, QString* why,
                      const std::function<void(const QString& table)>& afterTable) {
    Side_Connection c("Conn_KV4", uriOf(live, "rw"), false);
    if (!c.isOpen()) {
        if (why) *why = c.error();
        return false;
    }
    bool attached = false, begun = false;
    try {
        c.exec("PRAGMA trusted_schema=OFF");
        // Room for the whole change in memory, so that it reaches the file once, at the commit.
        c.exec("PRAGMA cache_size=-262144");
        c.exec("ATTACH DATABASE ? AS bak", {uriOf(backup, "ro")});
        attached = true;
        c.exec("BEGIN IMMEDIATE");
        begun = true;
        for (const QString& t : Restored_Tables()) {
            restoreDB(c, t);
            if (afterTable) afterTable(t);
        }
        c.exec("COMMIT");
        begun = false;
        c.exec("DETACH DATABASE bak");
        return true;
    } catch (const DbError& e) {
        if (why) *why = e.message();
        QSqlQuery q(c.db());
        if (begun) q.exec("ROLLBACK");
        if (attached) q.exec("DETACH DATABASE bak");
        return false;
    }
}
