/*
 * Opens one SQLite file through Qt's SQL classes under a fixed connection name, refuses a file
 * that does not suit the program, and runs bound statements on it. A failure on the way to a row
 * becomes a DbError, so callers need no error checks of their own. Prepared statements and
 * transaction scopes lean on two counters in gConn: the number of successful openings and the
 * depth of open scopes. The readers at the end turn a column into a plain value and give NULL a
 * fixed meaning.
 */
#include "shared/Db.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>

#include "shared/Helpers.h"

Connection gConn;

QString Error_Detail(const QSqlError& e) {
    const QString own = e.databaseText().trimmed();
    return own.isEmpty() ? e.driverText().trimmed() : own;
}

// what() carries the message and the SQL together, as in "no such table: x [select ...]", while
// message() keeps the database's words alone for showing to the user.
DbError::DbError(const QString& message, const QString& sql)
    : std::runtime_error((message + " [" + sql + "]").toStdString()), m_message(message), m_sql(sql) {}

// The names stay in lower case, because refusal() lowers the names it finds in the file before
// comparing them.
const QStringList& requiredTables() {
    static const QStringList tables = {"system_para", "cause_of_issues", "maintain_properly",
                                       "user_ref",    "kv_ref",          "connect_status",
                                       "kv_history",  "kv_history_pda",  "kv_tmp",
                                       "patrol_time"};
    return tables;
}

// Parsed once, on the first call, and kept for the whole run. Tables and columns are stored in
// lower case to match the names refusal() reads.
const QHash<QString, QStringList>& requiredColumns() {
    // Read from the schema script the templates are built from: every column of every table.
    static const QHash<QString, QStringList> columns = [] {
        QHash<QString, QStringList> out;
        QFile f(QStringLiteral(":/schema.sql"));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) qFatal("the schema script is not built in");
        // The script has to keep its layout for these patterns: "CREATE TABLE name (" alone on a
        // line, then one indented line for each column, whose first word is taken as the column
        // name.
        static const QRegularExpression create(QStringLiteral("^CREATE TABLE (\\w+) \\(\\s*$"));
        static const QRegularExpression column(QStringLiteral("^\\s+(\\w+)\\s"));
        QString table;
        for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
            if (const auto m = create.match(line); m.hasMatch()) {
                table = m.captured(1).toLower();
            } else if (line.startsWith(')')) {
                // The closing bracket ends the table, so indented lines between two tables are not
                // taken as columns.
                table.clear();
            } else if (const auto c = column.match(line); !table.isEmpty() && c.hasMatch()) {
                out[table] << c.captured(1).toLower();
            }
        }
        return out;
    }();
    return columns;
}

namespace {
// The false keeps Qt from opening the connection as a side effect of looking it up; open() alone
// decides when that happens.
QSqlDatabase db() { return QSqlDatabase::database(gConn.connectionName(), false); }

// What keeps a just opened file from being the program's database; "" when nothing does.
QString refusal(QSqlDatabase& d) {
    QSqlQuery q(d);
    // Another program's lock shows within a second; the usual wait is kept for the work itself.
    if (!q.exec("PRAGMA busy_timeout = 1000")) return Error_Detail(q.lastError());
    // A foreign file opens; its first read fails. A database of another program lacks our tables.
    if (!q.exec("select name from sqlite_master where type='table'")) return Error_Detail(q.lastError());
    QStringList names;
    while (q.next()) names << q.value(0).toString().toLower();
    // next() returns false both at the end and on a failed step, so the error has to be looked at
    // before the list counts as complete.
    if (q.lastError().isValid()) return Error_Detail(q.lastError());
    for (const QString& t : requiredTables())
        if (!names.contains(t)) return "table " + t + " is missing";
    // An older or converted file may lack a column the program reads or writes.
    const auto& columns = requiredColumns();
    for (const QString& t : requiredTables()) {
        if (!q.exec("pragma table_info(" + t + ")")) return Error_Detail(q.lastError());
        QStringList present;
        while (q.next()) present << q.value(1).toString().toLower();
        if (q.lastError().isValid()) return Error_Detail(q.lastError());
        for (const QString& c : columns.value(t))
            if (!present.contains(c)) return "column " + c + " of table " + t + " is missing";
    }
    // A file another program holds for writing (or reading alone) cannot be worked on.
    if (!q.exec("BEGIN IMMEDIATE")) return Error_Detail(q.lastError());
    // The write lock was taken only to see whether it can be had. Nothing was written, and it is
    // given back at once.
    q.exec("ROLLBACK");
    if (!q.exec("PRAGMA busy_timeout = 5000")) return Error_Detail(q.lastError());
    return {};
}

// Values go to the "?" marks by position, the first value to the first mark, so the list must
// follow the order in the SQL.
void bindAll(QSqlQuery& q, const QVariantList& binds) {
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
}
}  // namespace

namespace {
// stored_date(text): a stored date in any of the forms the program reads (yyyy/m/d, the short-date
// forms of the earlier release, with or without a time) as yyyy/mm/dd, or NULL when it is none.
// Searches compare dates through it, so rows holding an older form are found like the others.
void storedDate(sqlite3_context* context, int, sqlite3_value** argv) {
    const unsigned char* text = sqlite3_value_text(argv[0]);
    if (!text) return sqlite3_result_null(context);
    const QDate day = Parse_Date(QString::fromUtf8(reinterpret_cast<const char*>(text)));
    if (!day.isValid()) return sqlite3_result_null(context);
    const QByteArray out = Date_Text(day).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns; `out` is destroyed
    // right after.
    sqlite3_result_text(context, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// A function registered with SQLite belongs to one connection, so this runs at each opening.
// Returns "" on success, else the reason.
QString addFunctions(const QSqlDatabase& d) {
    const QVariant v = d.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return "the database driver gives no SQLite handle";
    // The variant holds the sqlite3 pointer itself, so constData() points to that pointer and is
    // read through once. The type name is checked first because the cast would accept anything.
    sqlite3* h = *static_cast<sqlite3* const*>(v.constData());
    if (sqlite3_create_function(h, "stored_date", 1, SQLITE_UTF8, nullptr, storedDate, nullptr, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(h));
    return {};
}
}  // namespace

// A connection already open is kept with its present file whatever `path` says; close() comes
// first when changing files. The opening counts only after refusal() and addFunctions() both pass.
bool Connection::open(const QString& path, QString* why) {
    if (isOpen()) return true;
    auto fail = [&](const QString& reason) {
        close();
        if (why) *why = reason;
        return false;
    };
    if (!QFileInfo(path).isFile()) return fail("no such file");
    // The work sits in a lambda so that its QSqlDatabase and queries are gone before fail() calls
    // close(): Qt wants no copy in use when a connection is removed.
    const QString reason = [&]() -> QString {
        QSqlDatabase d = QSqlDatabase::contains(connectionName())
                             ? QSqlDatabase::database(connectionName(), false)
                             : QSqlDatabase::addDatabase("QSQLITE", connectionName());
        // mode=rw: an existing file only; SQLite would otherwise create an empty one.
        d.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                          "?mode=rw");
        // Without the URI option SQLite would take the "file:" address and its "?mode=rw" as a
        // plain file name.
        d.setConnectOptions("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000");
        if (!d.open()) return Error_Detail(d.lastError());
        const QString refused = refusal(d);
        return refused.isEmpty() ? addFunctions(d) : refused;
    }();
    if (!reason.isEmpty()) return fail(reason);
    m_path = path;
    m_depth = 0;
    // A new number makes each Statement prepared on an earlier opening prepare itself again on its
    // next run.
    ++m_openings;
    return true;
}

// The inner block lets the local handle go before removeDatabase(), which needs the connection to
// be unused. Calling it on a closed connection does no harm.
void Connection::close() {
    if (QSqlDatabase::contains(connectionName())) {
        {
            QSqlDatabase d = QSqlDatabase::database(connectionName(), false);
            d.close();
        }
        QSqlDatabase::removeDatabase(connectionName());
    }
    m_path.clear();
    m_depth = 0;
}

bool Connection::isOpen() const {
    return QSqlDatabase::contains(connectionName()) && db().isOpen();
}

// The result can only be stepped forward, so rows are not kept in memory as they are read. It
// stands before the first row: call Next() before reading a value.
QSqlQuery Connection::exec(const QString& sql, const QVariantList& binds) {
    if (!isOpen()) throw DbError("the database is not open", sql);
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError(Error_Detail(q.lastError()), sql);
    bindAll(q, binds);
    if (!q.exec()) throw DbError(Error_Detail(q.lastError()), sql);
    return q;
}

bool Next(QSqlQuery& q) {
    if (q.next()) return true;
    if (q.lastError().isValid()) throw DbError(Error_Detail(q.lastError()), q.lastQuery());
    return false;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = exec(sql, binds);
    if (!Next(q)) return {};
    return q.value(0);
}

// The record holds the row's values itself, so it can be used after the query has ended.
std::optional<QSqlRecord> Connection::firstRow(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = exec(sql, binds);
    if (!Next(q)) return std::nullopt;
    return q.record();
}

bool Connection::hasRow(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = exec(sql, binds);
    return Next(q);
}

Statement::Statement(const QString& sql) : m_sql(sql) { prepare(); }

void Statement::prepare() {
    if (!gConn.isOpen()) throw DbError("the database is not open", m_sql);
    m_query = QSqlQuery(db());
    m_query.setForwardOnly(true);
    if (!m_query.prepare(m_sql)) throw DbError(Error_Detail(m_query.lastError()), m_sql);
    // Noted last, so when preparing throws the numbers still differ and the next run() tries
    // again.
    m_opening = gConn.m_openings;
}

// A statement prepared at opening 1 finds m_openings at 2 after a close and reopen, and is
// prepared afresh. The returned query is the statement's own: the next run() ends its rows.
QSqlQuery& Statement::run(const QVariantList& binds) {
    if (m_opening != gConn.m_openings) prepare();
    // Ends the previous run, whose unread rows could otherwise keep a read lock on the file.
    m_query.finish();
    bindAll(m_query, binds);
    if (!m_query.exec()) throw DbError(Error_Detail(m_query.lastError()), m_sql);
    return m_query;
}

// The outermost scope has level 0 and takes the write lock at once, so a busy file shows before
// any work is done. The next scope inside has level 1 and opens savepoint sp1. The depth rises
// only after the statement succeeded, since a constructor that throws gets no destructor call.
Transaction::Transaction() : m_level(gConn.m_depth) {
    if (m_level == 0)
        gConn.exec("BEGIN IMMEDIATE");
    else
        gConn.exec(QStringLiteral("SAVEPOINT sp%1").arg(m_level));
    ++gConn.m_depth;
}

Transaction::~Transaction() {
    if (m_done) return;
    // Leaving without commit: undo this scope. Never throws.
    --gConn.m_depth;
    if (!gConn.isOpen()) return;
    // Runs the query directly because gConn.exec() throws, and an exception leaving a destructor
    // ends the program.
    QSqlQuery q(db());
    if (m_level == 0) {
        q.exec("ROLLBACK");
    } else {
        q.exec(QStringLiteral("ROLLBACK TO sp%1").arg(m_level));
        // ROLLBACK TO undoes the work but leaves the savepoint standing; RELEASE takes it away.
        q.exec(QStringLiteral("RELEASE sp%1").arg(m_level));
    }
}

void Transaction::commit() {
    if (m_done) return;
    if (m_level == 0)
        gConn.exec("COMMIT");
    else
        gConn.exec(QStringLiteral("RELEASE sp%1").arg(m_level));
    // Set only after the statement went through: when COMMIT throws, the destructor still rolls
    // back. Inner scopes must end before outer ones.
    m_done = true;
    --gConn.m_depth;
}

// Only null texts change. A QVariant without a type stays as it is and still binds as NULL.
QVariantList Stored_Texts(QVariantList values) {
    for (QVariant& v : values)
        if (v.typeId() == QMetaType::QString && v.toString().isNull()) v = QStringLiteral("");
    return values;
}

// A column name the record does not have also reads as "", without any error, so a misspelt name
// looks like an empty field.
QString Text(const QSqlRecord& r, const QString& column) {
    const QVariant v = r.value(column);
    return v.isNull() ? QStringLiteral("") : v.toString();
}
QString Text(const QSqlQuery& q, const QString& column) { return Text(q.record(), column); }

qint64 Int(const QSqlRecord& r, const QString& column) {
    const QVariant v = r.value(column);
    return v.isNull() ? 0 : v.toLongLong();
}
qint64 Int(const QSqlQuery& q, const QString& column) { return Int(q.record(), column); }

double Num(const QSqlRecord& r, const QString& column) {
    const QVariant v = r.value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}
double Num(const QSqlQuery& q, const QString& column) { return Num(q.record(), column); }

// Accepts numbers and words: "True" and -1 are true; "false", "" and "0" are false. Other text is
// read as a number, so a word such as "yes" gives 0 and counts as false.
bool Bool(const QSqlRecord& r, const QString& column) {
    const QVariant v = r.value(column);
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare("true", Qt::CaseInsensitive) == 0) return true;
        if (s.compare("false", Qt::CaseInsensitive) == 0 || s.isEmpty()) return false;
    }
    return v.toDouble() != 0.0;
}
bool Bool(const QSqlQuery& q, const QString& column) { return Bool(q.record(), column); }
