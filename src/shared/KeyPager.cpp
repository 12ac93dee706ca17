/*
 * Turns row positions into key conditions, so that a screen is read from the nearest known key.
 * read picks that key, lets seek pass over the gap by keys alone, then fetches the rows segment by
 * segment. gather and approach add keys to m_keys, read adds the edges of its screen to m_recent,
 * and before and after search both maps. Positions -1 and m_total stand for the two ends and go
 * with an empty key.
 */
#include "shared/KeyPager.h"

#include <algorithm>

#include "shared/Db.h"

namespace {

// The edges of this many screens read last are kept, so that the next screen up or down starts
// from a key.
constexpr int kRecentKept = 64;

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

QVariantList Row_Values(const QSqlQuery& q, int columns) {
    const int n = columns < 0 ? q.record().count() : columns;
    QVariantList values;
    values.reserve(n);
    for (int i = 0; i < n; ++i) values << q.value(i);
    return values;
}

// m_back starts from the already clamped m_total, which works only while m_total is declared
// before it. A negative total counts as an empty result.
Key_Pager::Key_Pager(const Keyed_Query& q, qint64 total, std::shared_ptr<Statement_Cache> statements)
    : m_q(q), m_total(qMax<qint64>(0, total)), m_back(m_total), m_statements(std::move(statements)) {
    if (!m_statements) m_statements = std::make_shared<Statement_Cache>();
    for (const Key_Column& c : m_q.key) m_keyColumns += ", " + c.column;
    if (m_q.keyFrom.isEmpty()) m_q.keyFrom = m_q.from;
}

const QString& Key_Pager::keyFrom() {
    if (m_q.keyFromHolds) {
        if (!m_q.keyFromHolds()) m_q.keyFrom = m_q.from;
        m_q.keyFromHolds = nullptr;
    }
    return m_q.keyFrom;
}

Key_Pager::~Key_Pager() = default;

QString Key_Pager::orderFrom(int column, bool backward) const {
    QStringList parts;
    // Going backward flips every direction: "a asc, b desc" becomes "a desc, b asc". Columns
    // before `column` are left out because the segment pins them to one value.
    for (int j = column; j < m_q.key.size(); ++j)
        parts << m_q.key[j].column + ((m_q.key[j].descending != backward) ? " desc" : " asc");
    return " order by " + parts.join(", ");
}

QVector<Key_Pager::Segment> Key_Pager::segments(const QVariantList& key, bool backward) const {
    QVector<Segment> out;
    if (key.isEmpty()) {
        out.append({QString(), {}, orderFrom(0, backward)});
        return out;
    }
    // After (v1 .. vn): first the rows that share v1 .. vn-1 and come after vn, then those that
    // share v1 .. vn-2 and come after vn-1, and so on. Each part is one range of an index.
    for (int i = int(m_q.key.size()) - 1; i >= 0; --i) {
        // For the key (5, 7) on ascending a, b this gives "a = ? and b > ?" first, then "a > ?".
        QStringList prefix;
        QVariantList binds;
        for (int j = 0; j < i; ++j) {
            // In SQL "= NULL" matches nothing, so a NULL needs its own test and takes no bind.
            if (isNull(key[j])) {
                prefix << m_q.key[j].column + " is null";
            } else {
                prefix << m_q.key[j].column + " = ?";
                binds << key[j];
            }
        }
        const QString c = m_q.key[i].column;
        const bool descending = m_q.key[i].descending != backward;
        const QString order = orderFrom(i, backward);
        const auto add = [&](const QString& cond, const QVariantList& more) {
            QStringList all = prefix;
            all << cond;
            out.append({all.join(" and "), binds + more, order});
        };
        if (!descending) {
            // Ascending: NULLs first, then the values.
            if (isNull(key[i])) add(c + " is not null", {});
            else add(c + " > ?", {key[i]});
        } else if (!isNull(key[i])) {
            // Descending: the smaller values, then the NULLs last; nothing follows a NULL.
            add(c + " < ?", {key[i]});
            add(c + " is null", {});
        }
    }
    return out;
}

QString Key_Pager::whereOf(const Segment& s) const {
    if (s.condition.isEmpty()) return m_q.where;
    return (m_q.where.isEmpty() ? QStringLiteral(" where ") : m_q.where + " and ") + s.condition;
}

// The reference leads into the cached statement, so a caller must be done with it before the same
// text runs again.
QSqlQuery& Key_Pager::run(const QString& sql, const QVariantList& binds) {
    std::shared_ptr<Statement>& st = (*m_statements)[sql];
    if (!st) st = std::make_shared<Statement>(sql);
    return st->run(binds);
}

// The inner limit ends the count once `limit` rows are seen, so a large segment is not counted
// whole.
qint64 Key_Pager::countUpTo(const QString& from, const Segment& s, qint64 limit) {
    QSqlQuery& q = run("select count(*) from (select 1" + from + whereOf(s) + " limit ?)", m_q.binds + s.binds + QVariantList{limit});
    const qint64 n = Next(q) ? q.value(0).toLongLong() : 0;
    q.finish();
    m_passed += n;
    return n;
}

// read appends the key columns after the selected ones, so the key is the tail of the row.
QVariantList Key_Pager::keyOf(const QVariantList& row) const { return row.mid(row.size() - int(m_q.key.size())); }

QVariantList Key_Pager::seek(const QVariantList& key, qint64 skip, bool backward) {
    QStringList columns;
    for (const Key_Column& c : m_q.key) columns << c.column;
    for (const Segment& s : segments(key, backward)) {
        QSqlQuery& q = run("select " + columns.join(", ") + keyFrom() + whereOf(s) + s.order + " limit 1 offset ?",
                           m_q.binds + s.binds + QVariantList{skip - 1});
        QVariantList found;
        if (Next(q))
            for (int i = 0; i < columns.size(); ++i) found << q.value(i);
        q.finish();
        if (!found.isEmpty()) {
            m_passed += skip;
            return found;
        }
        // Too few rows here, so the rest is sought in the next segment: with skip 128 and 28 rows
        // in this one, the next is read at offset 99.
        skip -= countUpTo(keyFrom(), s, skip);
        if (skip <= 0) break;
    }
    return {};
}

// A position seen again moves to the end of the order, so the one unused longest is dropped first.
// Each screen leaves up to two edges, hence the limit of twice kRecentKept.
void Key_Pager::keepRecent(qint64 position, const QVariantList& key) {
    if (m_recent.contains(position)) {
        m_recentOrder.removeOne(position);
    } else {
        m_recent.insert(position, key);
    }
    m_recentOrder.append(position);
    while (m_recentOrder.size() > 2 * kRecentKept) m_recent.remove(m_recentOrder.takeFirst());
}

// upperBound gives the first key past `position`, so the step back lands on the last one at or
// below it. On a tie the gathered key stays.
std::pair<qint64, QVariantList> Key_Pager::before(qint64 position) const {
    std::pair<qint64, QVariantList> best{-1, {}};
    for (const QMap<qint64, QVariantList>* m : {&m_keys, &m_recent}) {
        auto it = m->upperBound(position);
        if (it == m->begin()) continue;
        --it;
        if (it.key() > best.first) best = {it.key(), it.value()};
    }
    return best;
}

std::pair<qint64, QVariantList> Key_Pager::after(qint64 position) const {
    std::pair<qint64, QVariantList> best{m_total, {}};
    for (const QMap<qint64, QVariantList>* m : {&m_keys, &m_recent}) {
        auto it = m->lowerBound(position);
        if (it == m->end()) continue;
        if (it.key() < best.first) best = {it.key(), it.value()};
    }
    return best;
}

// With 1000 rows and no keys kept, rows 900 to 949 lie 900 rows from the start and 50 from the
// end, so the result is 50.
qint64 Key_Pager::distance(qint64 first, qint64 count) const {
    const qint64 last = qMin(first + count, m_total) - 1;
    if (first < 0 || first > last) return 0;
    return qMin(first - 1 - before(first - 1).first, after(last + 1).first - last - 1);
}

qint64 Key_Pager::read(qint64 first, qint64 count, const Take& take) {
    const qint64 last = qMin(first + count, m_total) - 1;
    if (first < 0 || first > last) return 0;
    const auto [a, aKey] = before(first - 1);
    const auto [b, bKey] = after(last + 1);
    const bool backward = b - last - 1 < first - 1 - a;
    const qint64 skip = backward ? b - last - 1 : first - 1 - a;
    QVariantList from = backward ? bKey : aKey;
    // The rows between the key and the first row wanted are passed over by their keys alone.
    if (skip > 0) {
        from = seek(from, skip, backward);
        if (from.isEmpty()) return 0;  // fewer rows than counted
    }
    qint64 need = last - first + 1;
    QVector<QVariantList> rows;
    rows.reserve(int(need));
    for (const Segment& s : segments(from, backward)) {
        QSqlQuery& q = run(m_q.select + m_keyColumns + m_q.from + whereOf(s) + s.order + " limit ?",
                           m_q.binds + s.binds + QVariantList{need});
        int columns = -1;
        while (Next(q)) {
            if (columns < 0) columns = q.record().count();
            rows.append(Row_Values(q, columns));
        }
        q.finish();
        need = last - first + 1 - rows.size();
        if (need == 0) break;
    }
    m_passed += rows.size();
    // A backward read delivers the row nearest the key first; the order is restored before the
    // edges are kept under their positions.
    if (backward) std::reverse(rows.begin(), rows.end());
    if (!rows.isEmpty()) {
        keepRecent(first, keyOf(rows.first()));
        keepRecent(first + rows.size() - 1, keyOf(rows.last()));
    }
    // Rows are handed out only after the queries are finished, so `take` runs with no cursor of
    // this read open.
    for (const QVariantList& r : rows) take(r);
    return rows.size();
}

bool Key_Pager::approach(qint64 first, qint64 count, qint64 rows) {
    const qint64 last = qMin(first + count, m_total) - 1;
    if (first < 0 || first > last) return false;
    const auto [a, aKey] = before(first - 1);
    const auto [b, bKey] = after(last + 1);
    const bool backward = b - last - 1 < first - 1 - a;
    const qint64 d = backward ? b - last - 1 : first - 1 - a;
    if (d <= kKey_Stride) return false;
    const qint64 step = qMin(qMax<qint64>(rows, 1), d);
    const QVariantList key = seek(backward ? bKey : aKey, step, backward);
    if (key.isEmpty()) return false;
    // m_front and m_back stay as they are: this key stands alone, and gather still has to fill the
    // strides up to it.
    m_keys.insert(backward ? b - step : a + step, key);
    return true;
}

bool Key_Pager::gather(qint64 rows, qint64 target) {
    if (complete()) return false;
    bool backward = m_fromBack;
    // A target chooses the nearer end and leaves the alternation of calls without one untouched.
    if (target >= 0) backward = m_back - target < target - m_front;
    else m_fromBack = !m_fromBack;
    // A key every stride, from the end chosen, until about `rows` rows are passed or the two ends
    // meet; each is found from the one before by passing over the stride at database speed.
    for (qint64 passed = 0; passed < rows && !complete(); passed += kKey_Stride) {
        // The first step from either end finds nothing in the map and gets an empty key, which
        // seek takes as the very start or end. With 1000 rows the first keys lie at 127 and 872.
        const qint64 start = backward ? m_back : m_front;
        const QVariantList key = seek(m_keys.value(start), kKey_Stride, backward);
        if (key.isEmpty()) {
            // This end came to the other end of the result: every row lies near a key.
            m_front = m_total;
            // With the two ends crossed, m_back - m_front is negative, so complete() holds from
            // now on.
            m_back = -1;
            break;
        }
        const qint64 at = backward ? start - kKey_Stride : start + kKey_Stride;
        m_keys.insert(at, key);
        (backward ? m_back : m_front) = at;
    }
    return !complete();
}
