#include "shared/KeyPager.h"

#include <algorithm>

#include "shared/Db.h"

namespace {

// The edges of this many screens read last are kept, so that the next screen up or down starts
// from a key.
constexpr int kRecentKept = 64;

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

Key_Pager::Key_Pager(const Keyed_Query& q, qint64 total) : m_q(q), m_total(qMax<qint64>(0, total)), m_back(m_total) {
    for (const Key_Column& c : m_q.key) m_keyColumns += ", " + c.column;
    if (m_q.keyFrom.isEmpty()) m_q.keyFrom = m_q.from;
}

Key_Pager::~Key_Pager() = default;

QString Key_Pager::orderFrom(int column, bool backward) const {
    QStringList parts;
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
        QStringList prefix;
        QVariantList binds;
        for (int j = 0; j < i; ++j) {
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

QSqlQuery& Key_Pager::run(const QString& sql, const QVariantList& binds) {
    std::shared_ptr<Statement>& st = m_statements[sql];
    if (!st) st = std::make_shared<Statement>(sql);
    return st->run(binds);
}

qint64 Key_Pager::countUpTo(const QString& from, const Segment& s, qint64 limit) {
    QSqlQuery& q = run("select count(*) from (select 1" + from + whereOf(s) + " limit ?)", m_q.binds + s.binds + QVariantList{limit});
    const qint64 n = Next(q) ? q.value(0).toLongLong() : 0;
    q.finish();
    m_passed += n;
    return n;
}

QVariantList Key_Pager::keyOf(const QSqlRecord& r) const {
    QVariantList key;
    const int first = r.count() - int(m_q.key.size());
    for (int i = 0; i < m_q.key.size(); ++i) key << r.value(first + i);
    return key;
}

void Key_Pager::keepRecent(qint64 position, const QVariantList& key) {
    if (m_recent.contains(position)) {
        m_recentOrder.removeOne(position);
    } else {
        m_recent.insert(position, key);
    }
    m_recentOrder.append(position);
    while (m_recentOrder.size() > 2 * kRecentKept) m_recent.remove(m_recentOrder.takeFirst());
}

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
    qint64 skip = backward ? b - last - 1 : first - 1 - a;
    qint64 need = last - first + 1;
    QVector<QSqlRecord> rows;
    rows.reserve(int(need));
    for (const Segment& s : segments(backward ? bKey : aKey, backward)) {
        QSqlQuery& q = run(m_q.select + m_keyColumns + m_q.from + whereOf(s) + s.order + " limit ? offset ?",
                           m_q.binds + s.binds + QVariantList{need, skip});
        qint64 got = 0;
        while (Next(q)) {
            rows.append(q.record());
            ++got;
        }
        q.finish();
        m_passed += got + (got > 0 ? skip : 0);
        need -= got;
        if (got > 0) skip = 0;
        else if (skip > 0) skip -= countUpTo(m_q.from, s, skip);
        if (need == 0) break;
    }
    if (backward) std::reverse(rows.begin(), rows.end());
    if (!rows.isEmpty()) {
        keepRecent(first, keyOf(rows.first()));
        keepRecent(first + rows.size() - 1, keyOf(rows.last()));
    }
    for (const QSqlRecord& r : rows) take(r);
    return rows.size();
}

bool Key_Pager::gather(qint64 rows, qint64 target) {
    if (complete()) return false;
    bool backward = m_fromBack;
    if (target >= 0) backward = m_back - target < target - m_front;
    else m_fromBack = !m_fromBack;
    // Whole strides, and no further than the other end has come.
    const qint64 gap = m_back - m_front;
    qint64 budget = qMax<qint64>(1, (qMin(rows, gap) + kKey_Stride - 1) / kKey_Stride) * kKey_Stride;
    const qint64 start = backward ? m_back : m_front;
    const QVariantList startKey = m_keys.value(start);
    const int n = int(m_q.key.size());
    QStringList named, names;
    for (int i = 0; i < n; ++i) {
        named << m_q.key[i].column + " as k" + QString::number(i);
        names << "k" + QString::number(i);
    }
    qint64 base = 0;
    bool full = false;
    for (const Segment& s : segments(startKey, backward)) {
        const QString sql = "select " + names.join(", ") + ", rn from (select " + names.join(", ") +
                            ", row_number() over () as rn from (select " + named.join(", ") + m_q.keyFrom +
                            whereOf(s) + s.order + " limit ?)) where (rn + ?) % ? = 0";
        QSqlQuery& q = run(sql, m_q.binds + s.binds + QVariantList{budget - base, base, kKey_Stride});
        qint64 lastAt = 0;
        while (Next(q)) {
            QVariantList key;
            for (int i = 0; i < n; ++i) key << q.value(i);
            lastAt = base + q.value(n).toLongLong();
            m_keys.insert(backward ? start - lastAt : start + lastAt, key);
        }
        q.finish();
        if (lastAt == budget) {
            full = true;
            break;
        }
        base += countUpTo(m_q.keyFrom, s, budget - base);
        if (base >= budget) {
            full = true;
            break;
        }
    }
    m_passed += base;
    if (!full) {
        // This end came to the other end of the result: every row lies near a key.
        m_front = m_total;
        m_back = -1;
    } else if (backward) {
        m_back = start - budget;
    } else {
        m_front = start + budget;
    }
    return !complete();
}
