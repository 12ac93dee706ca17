#pragma once
// The program's one database connection, gConn, over the SQLite file system_data.mdb.
//
// Every statement binds its values ("?" placeholders). A failed statement throws DbError, which
// the handler that started the work reports. Multi-row writes run inside a Transaction.
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <stdexcept>

class QSqlError;
// What the database said about a failure, in its own words (SQLite's text; the driver's where the
// database said nothing), without the driver's own sentence joined to it.
QString Error_Detail(const QSqlError& e);

class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& sql);
    QString message() const { return m_message; }
    QString sql() const { return m_sql; }

private:
    QString m_message;
    QString m_sql;
};

// The ten tables every database file of the program holds.
const QStringList& requiredTables();
// The columns each of them holds (lower case), as the templates have them.
const QHash<QString, QStringList>& requiredColumns();

class Connection {
public:
    // Opens an existing database file; never creates one. Fails (and stays closed) when the file is
    // missing, is not an SQLite database, lacks one of the program's tables or columns, or is locked
    // by another program. `why` tells the reason.
    bool open(const QString& path, QString* why = nullptr);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    // A transaction (or savepoint) of the program is open.
    bool inTransaction() const { return m_depth > 0; }

    // Prepares, binds and runs a statement; throws DbError on failure.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    // The first row, if any.
    std::optional<QSqlRecord> firstRow(const QString& sql, const QVariantList& binds = {});
    bool hasRow(const QString& sql, const QVariantList& binds = {});

    QString connectionName() const { return QStringLiteral("gConn"); }

private:
    friend class Transaction;
    friend class Statement;
    QString m_path;
    int m_depth = 0;  // open transaction scopes
    quint64 m_openings = 0;  // successful opens so far: tells a statement of an earlier opening
};

extern Connection gConn;

// Steps a query to its next row: true on a row, false at the end of the rows. A step that fails (a
// damaged page, a lock) throws DbError instead of passing for the end. Every loop over rows uses it.
bool Next(QSqlQuery& q);

// A statement prepared once and run many times (loops over many rows). Kept while the database is
// closed and opened again (a restore, an upload), it is prepared afresh on the new connection.
class Statement {
public:
    explicit Statement(const QString& sql);
    QSqlQuery& run(const QVariantList& binds = {});
    QSqlQuery& query() { return m_query; }

private:
    void prepare();
    QString m_sql;
    QSqlQuery m_query;
    quint64 m_opening = 0;
};

// All-or-nothing scope: commits on commit(), rolls back when left without it (also by exception).
// A scope opened inside another becomes a savepoint of the outer one.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    int m_level;
    bool m_done = false;
};

// Values to bind where the stored form of "no text" is the empty text: every null QString (which
// would bind as SQL NULL) becomes "".
QVariantList Stored_Texts(QVariantList values);

// Column readers: NULL text reads as "" (never a null QString), NULL numbers as 0.
QString Text(const QSqlRecord& r, const QString& column);
QString Text(const QSqlQuery& q, const QString& column);
qint64 Int(const QSqlRecord& r, const QString& column);
qint64 Int(const QSqlQuery& q, const QString& column);
double Num(const QSqlRecord& r, const QString& column);
double Num(const QSqlQuery& q, const QString& column);
bool Bool(const QSqlRecord& r, const QString& column);
bool Bool(const QSqlQuery& q, const QString& column);
