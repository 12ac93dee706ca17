/*
 * Feeds rows to a printout from an in-memory table or from an SQL query, both through the same
 * cursor steps: seek sets the position before a row, next moves onto it and text reads its fields.
 * Query_Rows can also give up its statement between reads: take mark() while on a row, call
 * pause(), then seek() with that mark to run the query again from there. Read_Table instead copies
 * a whole result into a MemTable.
 */
#include "shared/ReportRows.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include "shared/Db.h"
#include "shared/Helpers.h"

QStringList Table_Rows::fields() const {
    QStringList out;
    for (const MemTable::Column& c : m_table.columns()) out << c.name;
    return out;
}

// With mark 4, after = true makes next() land on row 5, and after = false on row 4 again. An
// invalid mark starts at row 0.
bool Table_Rows::seek(const QVariant& mark, bool after) {
    // next() steps to the row after m_row.
    m_row = !mark.isValid() ? -1 : after ? mark.toLongLong() : mark.toLongLong() - 1;
    return true;
}

bool Table_Rows::next() {
    if (m_row + 1 >= m_table.rowCount()) {
        // Parks the cursor past the last row, so text() returns empty strings and further calls
        // keep returning false.
        m_row = m_table.rowCount();
        return false;
    }
    ++m_row;
    return true;
}

QString Table_Rows::text(int field) const {
    if (m_row < 0 || m_row >= m_table.rowCount() || field < 0 || field >= m_table.columns().size()) return QString();
    const QVariant v = m_table.value(int(m_row), field);
    switch (m_table.columns()[field].type) {
        case MemTable::Int32: return QString::number(v.toInt());
        case MemTable::Float64: return v.isNull() ? QString() : Str_Double(v.toDouble());
        case MemTable::Text: break;
    }
    return v.toString();
}

std::shared_ptr<Table_Rows> Rows_Of(const MemTable& table) { return std::make_shared<Table_Rows>(table); }

MemTable Read_Table(QSqlQuery& q) {
    const QSqlRecord rec = q.record();
    QVector<MemTable::Column> columns;
    for (int i = 0; i < rec.count(); ++i) {
        MemTable::Type t = MemTable::Text;
        // 64-bit and unsigned integers go to Float64 because an Int32 cell could not hold their
        // full range. Types not listed become text, and the length 0 given below leaves texts
        // uncut.
        switch (rec.field(i).metaType().id()) {
            case QMetaType::Int:
            case QMetaType::Short:
            case QMetaType::Bool: t = MemTable::Int32; break;
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float: t = MemTable::Float64; break;
            default: break;
        }
        columns.append({rec.fieldName(i), t, 0});
    }
    MemTable table(columns);
    while (Next(q)) {
        QVariantList values;
        values.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) values.append(q.value(i));
        table.append(std::move(values));
    }
    return table;
}

// ---- rows of a query by key ------------------------------------------------------------------------

Query_Rows::Query_Rows(Keyed_Rows_Query q) : m_q(std::move(q)) {}

Query_Rows::~Query_Rows() = default;

namespace {

// The rows at (or after) a key, in the key's order: for each column, the rows past its value with
// the columns before it equal, the last column at or past its value. NULLs sort first ascending
// and last descending, as SQLite sorts them.
QString keyCondition(const QVector<Key_Column>& order, const QVariantList& key, bool after, QVariantList* binds) {
    QString cond;
    // Builds from the last column outwards, wrapping the condition so far. For ascending columns
    // a, b with key (5, 8) and after = true, "b > ?" becomes "(a > ? or (a = ? and (b > ?)))" with
    // binds 5, 5, 8.
    for (int i = order.size() - 1; i >= 0; --i) {
        const QString& c = order[i].column;
        const bool desc = order[i].descending;
        const QVariant& v = key[i];
        QString past, equal;
        QVariantList pastBinds, equalBinds;
        if (v.isNull()) {
            // Nothing follows a NULL in descending order, hence the constant 0; in ascending order
            // every non-null value does. NULL needs "is null" because "= ?" never matches it.
            past = desc ? QStringLiteral("0") : c + QStringLiteral(" is not null");
            equal = c + QStringLiteral(" is null");
        } else {
            past = desc ? QStringLiteral("(%1 < ? or %1 is null)").arg(c) : QStringLiteral("%1 > ?").arg(c);
            pastBinds << v;
            equal = c + QStringLiteral(" = ?");
            equalBinds << v;
        }
        if (i == order.size() - 1) {
            // The unique last column.
            if (after) {
                cond = past;
                *binds = pastBinds;
            } else {
                cond = v.isNull() ? equal + QStringLiteral(" or ") + past
                                  : QStringLiteral("%1 %2 ?").arg(c, desc ? "<=" : ">=");
                *binds = v.isNull() ? equalBinds + pastBinds : QVariantList{v};
            }
        } else {
            cond = QStringLiteral("(%1 or (%2 and (%3)))").arg(past, equal, cond);
            *binds = pastBinds + equalBinds + *binds;
        }
    }
    return cond;
}

}  // namespace

// Runs the query afresh, from the top or from a mark. The key columns are added behind the
// selected ones, so field positions in the caller's select do not shift.
bool Query_Rows::seek(const QVariant& mark, bool after) {
    pause();
    m_error.clear();
    QString keys, order;
    for (const Key_Column& c : m_q.order) {
        keys += QStringLiteral(", ") + c.column;
        order += (order.isEmpty() ? QStringLiteral(" order by ") : QStringLiteral(", ")) + c.column +
                 (c.descending ? QStringLiteral(" desc") : QStringLiteral(" asc"));
    }
    // A non-empty where brings its own " where " keyword. The key condition is joined to it with
    // "and", so a top-level "or" in it needs brackets.
    QString where = m_q.where;
    QVariantList binds = m_q.binds;
    const QVariantList m = mark.toList();
    m_number = -1;
    // A mark is the row number followed by one value per key column; any other length starts from
    // the top. For row number 7, m_number becomes 7 with after and 6 without, so next() counts on
    // to 8 or back to 7.
    if (m.size() == m_q.order.size() + 1) {
        QVariantList keyBinds;
        const QString cond = keyCondition(m_q.order, m.mid(1), after, &keyBinds);
        where = (where.isEmpty() ? QStringLiteral(" where ") : where + QStringLiteral(" and ")) + "(" + cond + ")";
        binds += keyBinds;
        m_number = m[0].toLongLong() - (after ? 0 : 1);
    }
    try {
        const QString sql = m_q.select + keys + m_q.from + where + order;
        m_query = std::make_unique<QSqlQuery>(gConn.exec(sql, binds));
        m_query->setForwardOnly(true);
        // With 6 selected columns and 2 keys the record has 8 columns, and the keys start at index
        // 6.
        m_keyAt = m_query->record().count() - int(m_q.order.size());
    } catch (const DbError& e) {
        m_query.reset();
        m_error = e.message();
        return false;
    }
    return true;
}

bool Query_Rows::next() {
    if (!m_query) return false;
    try {
        if (!Next(*m_query)) {
            // Reaching the end drops the query too, so text() is then empty and mark() invalid; a
            // mark of the last row has to be taken before this call.
            pause();
            return false;
        }
    } catch (const DbError& e) {
        m_error = e.message();
        pause();
        return false;
    }
    ++m_number;
    return true;
}

QString Query_Rows::text(int field) const {
    if (!m_query || !m_q.text) return QString();
    return m_q.text(*m_query, m_number, field);
}

QVariant Query_Rows::mark() const {
    if (!m_query) return QVariant();
    QVariantList m{m_number};
    for (int i = 0; i < m_q.order.size(); ++i) m << m_query->value(m_keyAt + i);
    return m;
}

// Ends the read and frees the statement. m_number stays, but only seek() can make rows available
// again.
void Query_Rows::pause() {
    if (m_query) m_query->finish();
    m_query.reset();
}

// Counts all rows of the query whatever the current position, or gives -1 on a database error. The
// select part is left out while the same binds are passed, so they must belong to from and where
// alone.
qint64 Query_Rows::count() {
    try {
        return gConn.scalar("select count(*)" + m_q.from + m_q.where, m_q.binds).toLongLong();
    } catch (const DbError&) {
        return -1;
    }
}
