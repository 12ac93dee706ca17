#pragma once
// Reading a large ordered result a screen at a time by key, not by a growing OFFSET.
//
// The rows after a known row are found by its key (`where key > last key order by key limit n`),
// so a screen next to one already read costs the same wherever it lies. For far jumps (a page
// number, the last page, the scroll bar dragged to the middle) the pager keeps every
// kKey_Stride-th key of the result, gathered in steps from both ends while the user looks at the
// first screen; a row is then found from the nearest kept key.
//
// The order is a list of columns, each ascending or descending, ending with a column that is
// unique in the result; NULLs sort as SQLite sorts them (first when ascending, last when
// descending) and every comparison uses the column's own collation, as the order does.
#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>

class Statement;

struct Key_Column {
    QString column;  // as the order names it ("history.auto_serial")
    bool descending = false;
};

struct Keyed_Query {
    QString select;  // "select ..." the columns of a row
    QString from;    // " from ..."
    QString where;   // " where ..." or ""
    QVariantList binds;
    QVector<Key_Column> key;  // the order; its last column is unique in the result
    // The same rows from a cheaper source (without a join that removes none of them), used to
    // pass over rows by their keys; empty: `from`. When `keyFromHolds` is given, it is asked once,
    // when the first row is passed over, whether the cheaper source gives the same rows.
    QString keyFrom;
    std::function<bool()> keyFromHolds;
};

constexpr qint64 kKey_Stride = 128;

// Statements prepared once and kept by their text, for the pagers of one grid one after another.
using Statement_Cache = QHash<QString, std::shared_ptr<Statement>>;

// The values of the query's current row, in column order (the first `columns` of them when given).
QVariantList Row_Values(const QSqlQuery& q, int columns = -1);

class Key_Pager {
public:
    // `total`: the rows of the result (counted by the caller). `statements`: where the statements
    // are kept (the pager's own when none is given).
    Key_Pager(const Keyed_Query& q, qint64 total, std::shared_ptr<Statement_Cache> statements = {});
    ~Key_Pager();
    Key_Pager(const Key_Pager&) = delete;
    Key_Pager& operator=(const Key_Pager&) = delete;

    qint64 total() const { return m_total; }

    // Rows to pass over before rows [first, first + count) can be read from the nearest key known.
    qint64 distance(qint64 first, qint64 count) const;
    // Reads rows [first, first + count) (0-based, cut to the result) in order; `take` gets each row
    // with the selected columns first. Returns the rows read. Throws DbError.
    // A row is its values, the selected columns first.
    using Take = std::function<void(const QVariantList&)>;
    qint64 read(qint64 first, qint64 count, const Take& take);

    // One step of gathering keys: about `rows` rows passed at database speed, from the end nearer
    // to `target` (-1: the front first). False once every part of the result lies near a key.
    bool gather(qint64 rows, qint64 target = -1);
    bool complete() const { return m_back - m_front <= 2 * kKey_Stride; }
    // One step toward rows [first, first + count) far from every key: passes over at most `rows`
    // rows from the nearest key, at database speed, and keeps the key reached. False once they lie
    // near a key (or cannot be reached).
    bool approach(qint64 first, qint64 count, qint64 rows);
    // Keys gathered so far (for the checks of what is kept).
    int keysKept() const { return int(m_keys.size()); }
    // Rows read or passed over in the database since the pager was made (for the checks).
    qint64 rowsPassed() const { return m_passed; }

private:
    struct Segment {
        QString condition;  // " and ..." or ""
        QVariantList binds;
        QString order;      // " order by ..."
    };
    // The parts of the rows after `key` (before it when `backward`), in their order.
    QVector<Segment> segments(const QVariantList& key, bool backward) const;
    QString orderFrom(int column, bool backward) const;
    QSqlQuery& run(const QString& sql, const QVariantList& binds);
    qint64 countUpTo(const QString& from, const Segment& s, qint64 limit);
    QVariantList keyOf(const QVariantList& row) const;
    // The key of the row `skip` rows (1 or more) after `key` (before it when `backward`), found
    // from the keys alone; empty when there is none.
    QVariantList seek(const QVariantList& key, qint64 skip, bool backward);
    QString whereOf(const Segment& s) const;
    const QString& keyFrom();
    void keepRecent(qint64 position, const QVariantList& key);
    // The kept key nearest before `position` (-1: the start) and after it (m_total: the end).
    std::pair<qint64, QVariantList> before(qint64 position) const;
    std::pair<qint64, QVariantList> after(qint64 position) const;

    Keyed_Query m_q;
    qint64 m_total = 0;
    QString m_keyColumns;  // ", k1, k2" appended to a page's columns
    QMap<qint64, QVariantList> m_keys;    // gathered: position -> key
    QMap<qint64, QVariantList> m_recent;  // the edges of the screens read last
    QVector<qint64> m_recentOrder;
    qint64 m_front = -1;     // keys are known every stride up to here from the start
    qint64 m_back = 0;       // and from here to the end
    bool m_fromBack = false;  // the next step without a target gathers from the end
    qint64 m_passed = 0;
    std::shared_ptr<Statement_Cache> m_statements;
};
