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
#include <QDateTime>
#include <QTemporaryFile>
#include <QUrl>
#include <filesystem>
#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <thread>
#include <optional>
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

#include "platform/Progress.h"
#include "shared/Db.h"
#include "shared/LongWork.h"
#include "shared/Texts.h"
#include "shell/Messages.h"

QString gCopy_From;
QString gCopy_To;

namespace {

// How long a backup waits for another program's write to end before it gives up.
constexpr int kBusyLimitMs = 10000;
// Bytes copied between two counts of the progress.
constexpr qint64 kCopyChunk = 4 << 20;
// Rows the table path copies between two counts.
constexpr int kRowChunk = 20000;
// Engine steps between two looks at the progress during one long statement.
constexpr int kStepsPerLook = 50000;

QString uriOf(const QString& path, const char* mode) {
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) + "?mode=" + mode;
}

QString quoted(const QString& identifier) {
    QString q = identifier;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

sqlite3* handleOf(const QSqlDatabase& d) {
    const QVariant v = d.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// The work was cancelled by the user.
struct Cancelled {};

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
    ~Side_Connection() { close(); }
    Side_Connection(const Side_Connection&) = delete;
    Side_Connection& operator=(const Side_Connection&) = delete;

    void close() {
        if (m_name.isEmpty()) return;
        if (sqlite3* h = m_open ? handleOf(db()) : nullptr) sqlite3_progress_handler(h, 0, nullptr, nullptr);
        {
            QSqlDatabase d = QSqlDatabase::database(m_name, false);
            d.close();
        }
        QSqlDatabase::removeDatabase(m_name);
        m_name.clear();
        m_open = false;
    }

    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    sqlite3* handle() const { return handleOf(db()); }

    // Runs a statement with bound values; throws DbError on failure (Cancelled when the user stopped
    // it through the progress).
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {}) const {
        QSqlQuery q(db());
        q.setForwardOnly(true);
        if (!q.prepare(sql)) throw DbError(Error_Detail(q.lastError()), sql);
        for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
        if (!q.exec()) {
            if (m_progress && m_progress->cancelled()) throw Cancelled();
            throw DbError(Error_Detail(q.lastError()), sql);
        }
        return q;
    }

    // While a long statement runs, the windows repaint; a cancel stops the statement.
    void follow(Platform::Progress* progress) {
        m_progress = progress;
        if (sqlite3* h = handle())
            sqlite3_progress_handler(h, progress ? kStepsPerLook : 0, progress ? &Side_Connection::look : nullptr,
                                     progress);
    }

private:
    static int look(void* progress) { return static_cast<Platform::Progress*>(progress)->keepAlive() ? 0 : 1; }

    QString m_name;
    bool m_open = false;
    QString m_error;
    Platform::Progress* m_progress = nullptr;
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

// The schema of `schema` as text: its encoding and every table, index, view and trigger as made.
QStringList schemaOf(const Side_Connection& c, const QString& schema) {
    QStringList out;
    QSqlQuery e = c.exec("PRAGMA " + schema + ".encoding");
    if (Next(e)) out << e.value(0).toString();
    QSqlQuery q = c.exec("SELECT type, name, tbl_name, coalesce(sql, '') FROM " + schema +
                         ".sqlite_master WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY type, name");
    while (Next(q))
        out << q.value(0).toString() + '\x1f' + q.value(1).toString() + '\x1f' + q.value(2).toString() + '\x1f' +
                   q.value(3).toString();
    return out;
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

// Writes the folder's entries (a rename in it) to the disk.
bool syncFolder(const QString& folder) {
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return true;  // the rename is written through
#else
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

// Puts `from` in the place of `to` in one step. "" when done, else the reason.
QString replaceFile(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    if (MoveFileExW(reinterpret_cast<LPCWSTR>(from.utf16()), reinterpret_cast<LPCWSTR>(to.utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return native(to) + ": " + QString::fromLocal8Bit(std::system_category().message(int(GetLastError())).c_str());
#else
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            ec);
    return ec ? native(to) + ": " + QString::fromLocal8Bit(ec.message().c_str()) : QString();
#endif
}

quint32 bigEndian(const QByteArray& b, int at, int bytes) {
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | quint8(b[at + i]);
    return v;
}

Backup_Verdict verdictOf(Backup_Check kind, const QString& detail = {}) {
    Backup_Verdict v;
    v.kind = kind;
    v.detail = detail;
    return v;
}

// What the file's first bytes tell of it; Ok when it looks like a whole SQLite database.
Backup_Verdict headerVerdict(const QString& backup) {
    QFile f(backup);
    if (!QFileInfo(backup).isFile() || !f.open(QIODevice::ReadOnly)) return verdictOf(Backup_Check::Unreadable, f.errorString());
    const qint64 size = f.size();
    const QByteArray head = f.read(100);
    f.close();
    // The Access databases of the earlier release carry their engine's name at byte 4.
    if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")
        return verdictOf(Backup_Check::Access_Format, "Access format");
    static const QByteArray magic("SQLite format 3\0", 16);
    if (size == 0 || (head.size() < 100 && magic.startsWith(head))) return verdictOf(Backup_Check::Incomplete, "too short");
    if (!head.startsWith(magic)) return verdictOf(Backup_Check::Foreign, "no SQLite header");
    quint32 pageSize = bigEndian(head, 16, 2);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return verdictOf(Backup_Check::Damaged, "page size");
    if (size % pageSize != 0) return verdictOf(Backup_Check::Incomplete, "not whole pages");
    // The page count in the header is valid when the change counter matches its stamp.
    if (bigEndian(head, 24, 4) == bigEndian(head, 92, 4) && qint64(bigEndian(head, 28, 4)) * pageSize > size)
        return verdictOf(Backup_Check::Incomplete, "fewer pages than the header says");
    return verdictOf(Backup_Check::Ok);
}

// Checks every page of the database open on `c` (schema main). Throws DbError or Cancelled.
Backup_Verdict pagesVerdict(const Side_Connection& c) {
    QSqlQuery q = c.exec("PRAGMA quick_check");
    if (!Next(q)) return verdictOf(Backup_Check::Damaged, "no check result");
    const QString first = q.value(0).toString();
    return first == "ok" ? verdictOf(Backup_Check::Ok) : verdictOf(Backup_Check::Damaged, first);
}

// The ten tables of the database open on `c` (schema main) against those of the live file attached
// as `live`. Throws DbError.
Backup_Verdict tablesVerdict(const Side_Connection& c) {
    QStringList present;
    {
        QSqlQuery q = c.exec("SELECT name FROM sqlite_master WHERE type='table' AND sql NOT LIKE 'CREATE VIRTUAL%'");
        while (Next(q)) present << q.value(0).toString().toLower();
    }
    QStringList missing;
    for (const QString& t : Restored_Tables())
        if (!present.contains(t)) missing << t;
    if (missing.size() == Restored_Tables().size()) return verdictOf(Backup_Check::Foreign, "none of the tables");
    Backup_Verdict v;
    if (!missing.isEmpty()) {
        v.kind = Backup_Check::Missing_Table;
        v.table = missing.first();
        return v;
    }
    for (const QString& t : Restored_Tables()) {
        const QList<Column> liveColumns = columnsOf(c, "live", t);
        for (const Column& col : columnsOf(c, "main", t)) {
            if (find(liveColumns, col.name)) continue;
            v.kind = Backup_Check::Unknown_Column;
            v.table = t;
            v.column = col.name;
            return v;
        }
    }
    return v;
}

// The file's checks on a connection to it with the live file attached as `live`: its tables, and
// whether its schema is the live one's. Throws DbError or Cancelled.
Backup_Verdict openedVerdict(const Side_Connection& c, bool* sameSchema) {
    c.exec("PRAGMA trusted_schema=OFF");
    const Backup_Verdict t = tablesVerdict(c);
    if (t.kind == Backup_Check::Ok) *sameSchema = schemaOf(c, "main") == schemaOf(c, "live");
    return t;
}

// A temporary file beside `path`, named after it with `tag` and kept: "" when none can be made.
QString fileBeside(const QString& path, const QString& tag, QString* why) {
    const QFileInfo t(path);
    QTemporaryFile f(t.absoluteDir().filePath(t.fileName() + "." + tag + "-XXXXXX"));
    f.setAutoRemove(false);
    if (!f.open()) {
        if (why) *why = native(t.absolutePath()) + ": " + f.errorString();
        return {};
    }
    return f.fileName();
}


// Copies the open file `in` onto the (empty) file `to`, counting the bytes. False with the reason;
// Cancelled when the user stopped it.
bool copyFile(QFile& in, const QString& to, Platform::Progress& progress, QString* why) {
    QFile out(to);
    auto fail = [&](const QFile& f) {
        *why = native(f.fileName()) + ": " + f.errorString();
        return false;
    };
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !in.seek(0)) return fail(out);
    progress.setTotal(in.size());
    qint64 done = 0;
#ifdef Q_OS_LINUX
    // The system copies the bytes itself, without bringing them through the program.
    for (loff_t from = 0, to = 0;;) {
        const ssize_t n = ::copy_file_range(in.handle(), &from, out.handle(), &to, size_t(kCopyChunk), 0);
        if (n < 0) {
            if (done == 0) break;  // not on this file system: read and write below
            *why = native(out.fileName()) + ": " + QString::fromLocal8Bit(strerror(errno));
            return false;
        }
        if (n == 0) return true;
        done += n;
        if (!progress.setValue(done)) throw Cancelled();
    }
#endif
    QByteArray chunk(kCopyChunk, Qt::Uninitialized);
    while (true) {
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n < 0) return fail(in);
        if (n == 0) break;
        if (out.write(chunk.constData(), n) != n) return fail(out);
        done += n;
        if (!progress.setValue(done)) throw Cancelled();
    }
    return out.flush() || fail(out);
}

// Copies the pages of the database open on `h` onto the file `to` while a read transaction keeps
// every writer from committing. The pages are read through the connection's own file, so that no
// lock it holds is lost. "" when done; throws Cancelled.
QString copyPages(sqlite3* h, const QString& to, Platform::Progress& progress) {
    auto error = [&] { return QString::fromUtf8(sqlite3_errmsg(h)); };
    if (sqlite3_txn_state(h, "main") == SQLITE_TXN_WRITE) return "the database is being written";
    const bool own = sqlite3_get_autocommit(h) != 0;
    if (own && sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return error();
    struct End_Read {
        sqlite3* h;
        bool own;
        ~End_Read() {
            // The connection must not stay inside the transaction, or the program's next writes
            // would never be committed.
            if (own && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    } endRead{h, own};
    // The first read takes the shared lock, waiting while another program commits; from here to the
    // end of the transaction the file holds one committed state.
    QElapsedTimer waited;
    waited.start();
    qint64 pageSize = 0, pages = 0;
    while (true) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(h, "SELECT page_size, page_count FROM pragma_page_size, pragma_page_count", -1,
                                    &st, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            pageSize = sqlite3_column_int64(st, 0);
            pages = sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
        if (rc == SQLITE_ROW) break;
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < kBusyLimitMs) {
            sqlite3_sleep(20);
            continue;
        }
        return rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? QString("the database stays locked by another program")
                                                        : error();
    }
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return "the database file cannot be read";
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return native(to) + ": " + out.errorString();
    const qint64 size = pageSize * pages;
    progress.setTotal(size);
    QByteArray chunk(kCopyChunk, Qt::Uninitialized);
    for (qint64 at = 0; at < size;) {
        const int n = int(qMin<qint64>(chunk.size(), size - at));
        if (file->pMethods->xRead(file, chunk.data(), n, at) != SQLITE_OK) return "the database file cannot be read";
        if (out.write(chunk.constData(), n) != n) return native(to) + ": " + out.errorString();
        at += n;
        if (!progress.setValue(at)) throw Cancelled();
    }
    if (!out.flush()) return native(to) + ": " + out.errorString();
    return {};
}

// The online backup, for a database kept in write-ahead-log mode (its committed pages are not all
// in its file). "" when done.
QString copyOnline(sqlite3* source, const QString& to, Platform::Progress& progress) {
    sqlite3* dest = nullptr;
    if (sqlite3_open_v2(to.toUtf8().constData(), &dest, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString reason = dest ? QString::fromUtf8(sqlite3_errmsg(dest)) : QString("out of memory");
        sqlite3_close(dest);
        return reason;
    }
    sqlite3_exec(dest, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE", nullptr,
                 nullptr, nullptr);
    QString reason;
    if (sqlite3_backup* b = sqlite3_backup_init(dest, "main", source, "main")) {
        QElapsedTimer waited;
        waited.start();
        int rc;
        bool cancelled = false;
        while ((rc = sqlite3_backup_step(b, 1024)) != SQLITE_DONE) {
            if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < kBusyLimitMs) {
                sqlite3_sleep(20);
                continue;
            }
            if (rc != SQLITE_OK) break;
            progress.setTotal(qint64(sqlite3_backup_pagecount(b)));
            if (!progress.setValue(qint64(sqlite3_backup_pagecount(b) - sqlite3_backup_remaining(b)))) {
                cancelled = true;
                break;
            }
        }
        const int finished = sqlite3_backup_finish(b);
        if (cancelled) {
            sqlite3_close(dest);
            throw Cancelled();
        }
        if (finished != SQLITE_OK || rc != SQLITE_DONE)
            reason = rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? QString("the database stays locked by another program")
                                                              : QString::fromUtf8(sqlite3_errmsg(dest));
    } else {
        reason = QString::fromUtf8(sqlite3_errmsg(dest));
    }
    if (sqlite3_close(dest) != SQLITE_OK && reason.isEmpty()) reason = "the copy could not be closed";
    return reason;
}

bool walMode(sqlite3* h) {
    sqlite3_stmt* st = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(h, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        wal = qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal") == 0;
    sqlite3_finalize(st);
    return wal;
}

// Stores an empty text in place of every Null in the text columns of `table` (schema main). Columns
// outside the indexes are mended in one pass; an indexed one on its own, found through its index.
void mendTexts(const Side_Connection& c, const QString& table) {
    const QStringList indexed = indexedColumns(c, table);
    const QString target = "main." + quoted(table);
    QStringList sets, tests;
    for (const Column& col : columnsOf(c, "main", table)) {
        if (!isText(col)) continue;
        const QString name = quoted(col.name);
        if (indexed.contains(col.name.toLower())) {
            c.exec("UPDATE " + target + " SET " + name + "='' WHERE " + name + " IS NULL");
        } else {
            sets << name + "=coalesce(" + name + ",'')";
            tests << name + " IS NULL";
        }
    }
    if (!sets.isEmpty()) c.exec("UPDATE " + target + " SET " + sets.join(',') + " WHERE " + tests.join(" OR "));
}

// Replaces the rows of one table of the live database (schema main) by those of the backup
// (schema bak), inside the caller's transaction, counting the rows on `progress`.
void restoreDB(const Side_Connection& c, const QString& table, Platform::Progress& progress) {
    const QList<Column> live = columnsOf(c, "main", table);
    const QList<Column> backup = columnsOf(c, "bak", table);
    if (live.isEmpty()) throw DbError("the live database lacks the table " + table, table);
    if (backup.isEmpty()) throw DbError("the backup lacks the table " + table, table);
    bool sameShape = live.size() == backup.size();
    QStringList names, values;
    for (int i = 0; i < backup.size(); ++i) {
        const Column* l = find(live, backup[i].name);
        if (!l) throw DbError("the backup's table " + table + " has an unknown column " + backup[i].name, table);
        if (sameShape)
            sameShape = l == &live[i] && l->type == backup[i].type && l->notNull == backup[i].notNull;
        // Column names are the live table's own, never text read from the backup.
        const QString name = quoted(l->name);
        names << name;
        // A Null reads as an empty text or 0; a text column stores it so.
        values << (isText(*l) ? "coalesce(" + name + ",'')" : l->notNull ? "coalesce(" + name + ",0)" : name);
    }
    const QString target = "main." + quoted(table);
    const QString source = "bak." + quoted(table);
    c.exec("DELETE FROM " + target);
    if (sameShape) {
        // Same columns in the same order: the engine copies the rows and index entries as they are,
        // and the Nulls are mended after.
        const QSqlQuery done = c.exec("INSERT INTO " + target + " SELECT * FROM " + source);
        const qint64 rows = done.numRowsAffected();
        mendTexts(c, table);
        if (!progress.setValue(progress.value() + rows)) throw Cancelled();
        return;
    }
    // The rows go over in runs taken by row number, so that the count moves as they do.
    const QString insert = "INSERT INTO " + target + " (" + names.join(',') + ") SELECT " + values.join(',') +
                           " FROM " + source + " WHERE rowid > ? AND rowid <= ? ORDER BY rowid";
    const QString runEnd = "SELECT max(rowid) FROM (SELECT rowid FROM " + source +
                           " WHERE rowid > ? ORDER BY rowid LIMIT " + QString::number(kRowChunk) + ")";
    QVariant from = std::numeric_limits<qint64>::min();
    while (true) {
        QSqlQuery end = c.exec(runEnd, {from});
        if (!Next(end) || end.value(0).isNull()) break;
        const QVariant to = end.value(0);
        end.finish();
        const QSqlQuery done = c.exec(insert, {from, to});
        if (!progress.setValue(progress.value() + done.numRowsAffected())) throw Cancelled();
        from = to;
    }
}

// The table path: the rows of the ten tables in one transaction on the live file.
Restore_Result restoreTables(const QString& backup, const QString& live, Platform::Progress& progress,
                             const Restore_Steps& steps, QString* why) {
    Side_Connection c("Conn_KV4", uriOf(live, "rw"), false);
    if (!c.isOpen()) {
        *why = c.error();
        return Restore_Result::Failed;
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
        qint64 rows = 0;
        for (const QString& t : Restored_Tables()) {
            QSqlQuery n = c.exec("SELECT count(*) FROM bak." + quoted(t));
            if (Next(n)) rows += n.value(0).toLongLong();
        }
        progress.setLabel(Get_Work_Text(Work_Text::Restore_Tables));
        progress.setUnit(Platform::ProgressUnit::Rows);
        progress.setTotal(rows);
        progress.setValue(0);
        c.follow(&progress);
        for (const QString& t : Restored_Tables()) {
            restoreDB(c, t, progress);
            if (steps.after) steps.after(t);
        }
        c.follow(nullptr);
        // From the commit on, the restore is done.
        progress.setCancellable(false);
        c.exec("COMMIT");
        begun = false;
        c.exec("DETACH DATABASE bak");
        return Restore_Result::Restored;
    } catch (const DbError& e) {
        if (!progress.cancelled()) *why = e.message();
    } catch (const Cancelled&) {
    }
    c.follow(nullptr);
    QSqlQuery q(c.db());
    if (begun) q.exec("ROLLBACK");
    if (attached) q.exec("DETACH DATABASE bak");
    return why->isEmpty() ? Restore_Result::Cancelled : Restore_Result::Failed;
}

// The file path: a checked and mended copy of the backup takes the live file's place.
// Checks every page of a database file on a thread of its own while the restore goes on with its
// copy. The file is opened read-only; stop() interrupts the check.
class Page_Check {
public:
    explicit Page_Check(const QString& path) : m_uri(uriOf(path, "ro").toUtf8()) {
        m_thread = std::thread([this] { run(); });
    }
    ~Page_Check() { stop(); }
    Page_Check(const Page_Check&) = delete;
    Page_Check& operator=(const Page_Check&) = delete;

    bool done() const { return m_done.load(); }
    // Waits for the end of the check.
    Backup_Verdict verdict() {
        if (m_thread.joinable()) m_thread.join();
        return m_verdict;
    }
    void stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
            if (m_db) sqlite3_interrupt(m_db);
        }
        if (m_thread.joinable()) m_thread.join();
    }

private:
    void run() {
        sqlite3* db = nullptr;
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX;
        if (sqlite3_open_v2(m_uri.constData(), &db, flags, nullptr) == SQLITE_OK) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_db = db;
                if (m_stopped) sqlite3_interrupt(db);
            }
            sqlite3_exec(db, "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr);
            sqlite3_stmt* st = nullptr;
            int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                const QString first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                m_verdict = first == "ok" ? verdictOf(Backup_Check::Ok) : verdictOf(Backup_Check::Damaged, first);
            } else {
                m_verdict = verdictOf(Backup_Check::Damaged, QString::fromUtf8(sqlite3_errmsg(db)));
            }
            sqlite3_finalize(st);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_db = nullptr;
        } else {
            m_verdict = verdictOf(Backup_Check::Unreadable, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString());
        }
        sqlite3_close(db);
        m_done = true;
    }

    QByteArray m_uri;
    std::thread m_thread;
    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    bool m_stopped = false;
    std::atomic<bool> m_done{false};
    Backup_Verdict m_verdict;
};

// What tells one state of a file from another: its first page's header (with the change counter
// that every commit moves), its size and its time of change.
QByteArray stateOf(QFile& open, const QString& path) {
    const QFileInfo f(path);
    if (!open.seek(0)) return {};
    return open.read(100) + QByteArray::number(f.size()) + f.lastModified().toString(Qt::ISODateWithMs).toLatin1();
}

// The file path: a checked and mended copy of the backup takes the live file's place. The pages of
// the backup are checked while the copy is mended.
Restore_Result restoreFile(const QString& backup, const QString& live, const QStringList& liveSchema,
                           Platform::Progress& progress, const Restore_Steps& steps, Backup_Verdict* verdict,
                           QString* why) {
    Remove_Restore_Leftovers(live);
    // The backup stays open until the check's own connection to it is closed: closing a file ends
    // every lock this program holds on it.
    QFile in(backup);
    if (!in.open(QIODevice::ReadOnly)) {
        *verdict = verdictOf(Backup_Check::Unreadable, in.errorString());
        return Restore_Result::Refused;
    }
    const QByteArray state = stateOf(in, backup);
    const QString copy = fileBeside(live, "restore", why);
    if (copy.isEmpty()) return Restore_Result::Failed;
    auto after = [&](const char* step) {
        if (steps.after) steps.after(QString::fromLatin1(step));
    };
    std::optional<Page_Check> pages;
    try {
        progress.setLabel(Get_Work_Text(Work_Text::Restore_Copy));
        progress.setUnit(Platform::ProgressUnit::Bytes);
        if (!copyFile(in, copy, progress, why)) throw DbError(*why, {});
        after("copied");
        // The pages are checked while the copy is mended; the copy has brought the file into memory.
        Page_Check& check = pages.emplace(backup);
        {
            Side_Connection c("Conn_KV3", uriOf(copy, "rw"), false);
            if (!c.isOpen()) throw DbError(c.error(), {});
            // The copy is thrown away whole when anything fails, so it needs no journal.
            c.exec("PRAGMA journal_mode=OFF");
            c.exec("PRAGMA synchronous=OFF");
            c.exec("PRAGMA locking_mode=EXCLUSIVE");
            c.exec("PRAGMA trusted_schema=OFF");
            c.follow(&progress);
            // What was copied has the schema found before.
            if (schemaOf(c, "main") != liveSchema) throw DbError("the backup file changed while it was read", {});
            progress.setLabel(Get_Work_Text(Work_Text::Restore_Mend));
            progress.setUnit(Platform::ProgressUnit::Items);
            progress.setTotal(Restored_Tables().size());
            progress.setValue(0);
            for (const QString& t : Restored_Tables()) {
                mendTexts(c, t);
                if (!progress.add()) throw Cancelled();
            }
            after("mended");
        }
        if (!check.done()) {
            progress.setLabel(Get_Work_Text(Work_Text::Restore_Check));
            progress.setUnit(Platform::ProgressUnit::None);
            while (!check.done()) {
                if (!progress.keepAlive()) throw Cancelled();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        *verdict = check.verdict();
        if (verdict->kind != Backup_Check::Ok) {
            QFile::remove(copy);
            return Restore_Result::Refused;
        }
        // What was checked is what was copied.
        if (stateOf(in, backup) != state) throw DbError("the backup file changed while it was read", {});
        after("checked");
        if (!syncToDisk(copy)) throw DbError(native(copy) + ": cannot be written to the disk", {});
        after("synced");
        // From the rename on, the restore is done.
        progress.setCancellable(false);
        progress.setUnit(Platform::ProgressUnit::None);
        QFile::setPermissions(copy, QFile::permissions(live));
        {
            // An interrupted change of the live file is rolled back now, so that its journal cannot be
            // played into the file that takes its place; another program's lock stops the restore.
            Side_Connection l("Conn_KV4", uriOf(live, "rw"), false);
            if (!l.isOpen()) throw DbError(l.error(), {});
            l.exec("BEGIN IMMEDIATE");
            l.exec("ROLLBACK");
        }
        const QString failed = replaceFile(copy, live);
        if (!failed.isEmpty()) throw DbError(failed, {});
        after("renamed");
        if (!syncFolder(QFileInfo(live).absolutePath()))
            qWarning("The folder of %s could not be written to the disk", qPrintable(live));
        return Restore_Result::Restored;
    } catch (const DbError& e) {
        *why = progress.cancelled() ? QString() : e.message();
    } catch (const Cancelled&) {
        why->clear();
    }
    QFile::remove(copy);
    if (why->isEmpty()) return Restore_Result::Cancelled;
    // A damaged page of the backup can stop the copy's mending before the check has told of it.
    if (pages && (*verdict = pages->verdict()).kind != Backup_Check::Ok) return Restore_Result::Refused;
    return Restore_Result::Failed;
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
    if (why) why->clear();
    if (Same_File(live, target)) return true;
    const QFileInfo t(target);
    if (t.isDir()) return fail(native(target) + ": is a folder");
    const QDir folder = t.absoluteDir();
    if (!folder.exists()) return fail(native(folder.path()) + ": no such folder");

    // The copy is written under a temporary name in the target's folder, so that the rename onto
    // the chosen name replaces it in one step.
    QString reason;
    const QString temp = [&] {
        QTemporaryFile f(folder.filePath(t.fileName() + ".XXXXXX.part"));
        f.setAutoRemove(false);
        if (!f.open()) reason = native(folder.path()) + ": " + f.errorString();
        return f.isOpen() ? f.fileName() : QString();
    }();
    if (temp.isEmpty()) return fail(reason);
    auto discard = [&](const QString& reason) {
        QFile::remove(temp);
        QFile::remove(temp + "-journal");
        return fail(reason);
    };

    // The program's own writers share the connection that holds the read: they wait for the end.
    Hold_Writers hold;
    Platform::Progress progress(Get_Res_Text(140), Get_Work_Text(Work_Text::Backup_Copy),
                                Platform::ProgressUnit::Bytes, QFileInfo(live).size(), true);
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
    try {
        reason = walMode(source) ? copyOnline(source, temp, progress) : copyPages(source, temp, progress);
    } catch (const Cancelled&) {
        return discard(QString());
    }
    own.reset();
    if (!reason.isEmpty()) return discard(reason);
    if (!syncToDisk(temp)) return discard(native(temp) + ": cannot be written to the disk");
    // The temporary name was made for the owner alone; the backup gets the rights of the file it
    // replaces, or those of a plain new file.
    QFile::setPermissions(temp, t.exists() ? QFile::permissions(target)
                                           : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                 QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    reason = replaceFile(temp, t.absoluteFilePath());
    if (!reason.isEmpty()) return discard(reason);
    if (!syncFolder(folder.absolutePath())) qWarning("The folder of %s could not be written to the disk", qPrintable(target));
    return true;
}

void Remove_Restore_Leftovers(const QString& live) {
    const QFileInfo l(live);
    QDir folder = l.absoluteDir();
    for (const QString& name : folder.entryList({l.fileName() + ".restore-*"}, QDir::Files | QDir::Hidden))
        folder.remove(name);
}

bool Same_Schema(const QString& backup, const QString& live) {
    Side_Connection c("Conn_KV3", uriOf(backup, "ro"), true);
    if (!c.isOpen()) return false;
    try {
        c.exec("ATTACH DATABASE ? AS live", {uriOf(live, "ro")});
        return schemaOf(c, "main") == schemaOf(c, "live");
    } catch (const DbError&) {
        return false;
    }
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

Restore_Result Restore_Database(const QString& backup, const QString& live, Backup_Verdict* verdict, QString* why,
                                const Restore_Steps& steps) {
    Backup_Verdict v;
    QString reason;
    Backup_Verdict& found = verdict ? *verdict : v;
    QString& failure = why ? *why : reason;
    found = headerVerdict(backup);
    failure.clear();
    if (found.kind != Backup_Check::Ok) return Restore_Result::Refused;

    Hold_Writers hold;
    Platform::Progress progress(Get_Res_Text(141), Get_Work_Text(Work_Text::Restore_Check),
                                Platform::ProgressUnit::None, 0, true);
    bool sameSchema = false;
    QStringList liveSchema;
    {
        Side_Connection c("Conn_KV3", uriOf(backup, "ro"), true);
        if (!c.isOpen()) {
            found = verdictOf(Backup_Check::Unreadable, c.error());
            return Restore_Result::Refused;
        }
        try {
            c.exec("ATTACH DATABASE ? AS live", {uriOf(live, "ro")});
            c.follow(&progress);
            // The file path checks the pages while it mends its copy; the table path checks them first.
            found = openedVerdict(c, &sameSchema);
            if (found.kind == Backup_Check::Ok && !sameSchema) found = pagesVerdict(c);
            if (found.kind != Backup_Check::Ok) return Restore_Result::Refused;
            if (sameSchema) liveSchema = schemaOf(c, "live");
        } catch (const DbError& e) {
            if (progress.cancelled()) return Restore_Result::Cancelled;
            found = verdictOf(Backup_Check::Damaged, e.message());
            return Restore_Result::Refused;
        } catch (const Cancelled&) {
            return Restore_Result::Cancelled;
        }
    }
    return sameSchema ? restoreFile(backup, live, liveSchema, progress, steps, &found, &failure)
                      : restoreTables(backup, live, progress, steps, &failure);
}
