#pragma once
// The rows of a grid over a large result, read a screen at a time by key (KeyPager.h).
//
// A grid asks for the row it paints; the screen of rows around it is read from the nearest key
// known and kept (a few screens). Keys for far jumps are gathered in short steps while the program
// is idle, so that the opening of the grid never waits for them. A row far from every key known is
// not waited for while the grid paints: it is found right after, with progress when that takes long
// (cancellable: nothing is lost), and the grid is told to paint it. A caller that needs the row
// itself (a click that loads it) gets it at once, the same way.
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

#include "shared/Db.h"
#include "shared/KeyPager.h"

class Keyed_Rows_Base {
public:
    // `ready(first, last)`: rows that were wanted while painting can now be shown.
    Keyed_Rows_Base(QObject* owner, std::function<void(qint64 first, qint64 last)> ready);
    virtual ~Keyed_Rows_Base();
    Keyed_Rows_Base(const Keyed_Rows_Base&) = delete;
    Keyed_Rows_Base& operator=(const Keyed_Rows_Base&) = delete;

    // Rows read at a time: what the grid shows at once.
    void setPageRows(int rows);
    int pageRows() const { return m_pageRows; }
    // The title of the progress shown while far rows are found.
    void setProgressTitle(const QString& title) { m_title = title; }
    qint64 total() const { return m_total; }
    // Screens read from the database since the last reset (for the checks of what a grid reads).
    int pagesRead() const { return m_pagesRead; }
    Key_Pager* pager() const { return m_pager.get(); }
    // Gathers every key now (benchmarks, checks).
    void gatherAll();

protected:
    void resetPager(const Keyed_Query* q, qint64 total);
    // Makes rows [first, first + count) near a key; `mayWait` false: only schedules it. False when
    // they are not near (yet).
    bool reach(qint64 first, qint64 count, bool mayWait, qint64 wantedRow);
    virtual void dropPages() = 0;
    int m_pageRows = 25;
    int m_pagesRead = 0;
    qint64 m_total = 0;
    std::unique_ptr<Key_Pager> m_pager;
    // The grid's statements, kept from one search to the next.
    std::shared_ptr<Statement_Cache> m_statements = std::make_shared<Statement_Cache>();

private:
    void scheduleIdle();
    void idleStep();
    void serve();

    QObject* m_owner;
    std::function<void(qint64, qint64)> m_ready;
    QString m_title;
    qint64 m_wanted = -1;
    bool m_serveQueued = false;
    bool m_idleQueued = false;
    bool m_serving = false;
    qint64 m_step = 4096;
    quint64 m_generation = 0;
};

// Rows of type Row, converted once when read (`convert(record, number from 1)`).
template <class Row>
class Keyed_Rows : public Keyed_Rows_Base {
public:
    using Convert = std::function<Row(const QVariantList&, qint64 number)>;
    Keyed_Rows(QObject* owner, Convert convert, std::function<void(qint64, qint64)> ready)
        : Keyed_Rows_Base(owner, std::move(ready)), m_convert(std::move(convert)) {}

    // Shows the rows of a query (nullptr: none) that has `total` rows.
    void reset(const Keyed_Query* q, qint64 total) {
        dropPages();
        resetPager(q, total);
    }

    // Row `index` (0-based); nullptr when there is none, or while it is being found (`mayWait`
    // false) or could not be read.
    const Row* row(qint64 index, bool mayWait) {
        if (index < 0 || index >= m_total || !m_pager) return nullptr;
        // The screens kept are runs of rows, each starting where it was first asked for.
        auto it = m_pages.upperBound(index);
        if (it != m_pages.begin() && index < std::prev(it).key() + std::prev(it)->size()) {
            --it;
            if (m_recent.last() != it.key()) {
                m_recent.removeOne(it.key());
                m_recent.append(it.key());
            }
        } else {
            // A grid paints from its top row down: a screen starts at the row asked for, or ends
            // there when the rows below it are kept (the user moves up).
            const bool below = it != m_pages.end() && it.key() == index + 1;
            const qint64 first = below ? qMax<qint64>(0, index - m_pageRows + 1) : index;
            const qint64 count = qMin<qint64>(m_pageRows, m_total - first);
            if (!reach(first, count, mayWait, index)) return nullptr;
            QVector<Row> rows;
            rows.reserve(int(count));
            try {
                qint64 number = first;
                m_pager->read(first, count, [&](const QVariantList& r) { rows.append(m_convert(r, ++number)); });
            } catch (const DbError& e) {
                qWarning("%s", e.what());  // the cells stay empty
            }
            ++m_pagesRead;
            m_pages.remove(first);
            m_recent.removeOne(first);
            it = m_pages.insert(first, std::move(rows));
            m_recent.append(first);
            // A few screens are kept: what the grid shows and its neighbours.
            while (m_recent.size() > 8) m_pages.remove(m_recent.takeFirst());
            it = m_pages.find(first);
            if (it == m_pages.end()) return nullptr;
        }
        const qint64 i = index - it.key();
        return i >= 0 && i < it->size() ? &(*it)[int(i)] : nullptr;
    }

protected:
    void dropPages() override {
        m_pages.clear();
        m_recent.clear();
    }

private:
    Convert m_convert;
    QMap<qint64, QVector<Row>> m_pages;  // first row -> the run of rows from it
    QVector<qint64> m_recent;  // the runs' first rows by last use, the oldest first
};
