#include "shared/KeyedRows.h"

#include <QElapsedTimer>
#include <QTimer>

#include "platform/Progress.h"
#include "shared/Db.h"
#include "shared/LongWork.h"

namespace {

// Rows passed over to reach a screen that a grid reads at once while it paints.
constexpr qint64 kNear = 4 * kKey_Stride;
// A step of gathering keys while the program is idle takes about this long.
constexpr qint64 kIdleStepNs = 8'000'000;
// Rows passed over in one step toward far rows asked for (the progress counts between steps).
constexpr qint64 kApproachRows = 1 << 18;
// Keys are gathered from this long after a search on.
constexpr int kIdleStartMs = 300;

}  // namespace

Keyed_Rows_Base::Keyed_Rows_Base(QObject* owner, std::function<void(qint64, qint64)> ready)
    : m_owner(owner), m_ready(std::move(ready)) {}

Keyed_Rows_Base::~Keyed_Rows_Base() = default;

void Keyed_Rows_Base::setPageRows(int rows) {
    rows = qMax(rows, 10);
    if (rows == m_pageRows) return;
    m_pageRows = rows;
    dropPages();
}

void Keyed_Rows_Base::resetPager(const Keyed_Query* q, qint64 total) {
    ++m_generation;
    m_pagesRead = 0;
    m_wanted = -1;
    m_total = q ? qMax<qint64>(0, total) : 0;
    m_pager.reset(q && m_total > 0 ? new Key_Pager(*q, m_total, m_statements) : nullptr);
    // The first step waits until the grid has shown its first screen.
    if (m_pager)
        QTimer::singleShot(kIdleStartMs, m_owner, [this, g = m_generation] {
            if (g == m_generation) scheduleIdle();
        });
}

void Keyed_Rows_Base::scheduleIdle() {
    if (m_idleQueued) return;
    m_idleQueued = true;
    QTimer::singleShot(0, m_owner, [this] {
        m_idleQueued = false;
        idleStep();
    });
}

void Keyed_Rows_Base::idleStep() {
    if (!m_pager || m_pager->complete() || m_serving) return;
    // Not inside another piece of work's transaction or while the database is away (a restore):
    // the keys are gathered between the user's actions.
    if (!gConn.isOpen() || gConn.inTransaction()) {
        QTimer::singleShot(50, m_owner, [this, g = m_generation] {
            if (g == m_generation) scheduleIdle();
        });
        return;
    }
    QElapsedTimer t;
    t.start();
    bool more = false;
    try {
        more = m_pager->gather(m_step);
    } catch (const DbError& e) {
        qWarning("%s", e.what());  // far rows are then found when they are asked for
        return;
    }
    const qint64 took = qMax<qint64>(1, t.nsecsElapsed());
    m_step = qBound<qint64>(kKey_Stride, qint64(double(m_step) * qBound(0.5, double(kIdleStepNs) / double(took), 2.0)),
                            1 << 20);
    if (more) scheduleIdle();
}

void Keyed_Rows_Base::gatherAll() {
    while (m_pager && m_pager->gather(1 << 20)) {
    }
}

bool Keyed_Rows_Base::reach(qint64 first, qint64 count, bool mayWait, qint64 wantedRow) {
    if (m_pager->distance(first, count) <= kNear) return true;
    if (!mayWait || m_serving) {
        // Painting: the rows are found right after, and the grid is told. A grid paints from
        // its top down: the first far row asked for is the top of the screen.
        if (!m_serveQueued) {
            m_wanted = wantedRow;
            m_serveQueued = true;
            QTimer::singleShot(0, m_owner, [this, g = m_generation] {
                m_serveQueued = false;
                if (g == m_generation) serve();
            });
        }
        return false;
    }
    const qint64 start = m_pager->distance(first, count);
    Platform::Progress progress(m_title, Get_Work_Text(Work_Text::Finding_Rows), Platform::ProgressUnit::Rows, start,
                                true);
    const qint64 passed = m_pager->rowsPassed();
    m_serving = true;
    bool reached = true;
    try {
        while (m_pager->distance(first, count) > kNear) {
            if (!m_pager->approach(first, count, kApproachRows)) break;
            if (!progress.setValue(qMin(start, m_pager->rowsPassed() - passed))) {
                reached = false;  // cancelled: nothing shows there until it is asked for again
                break;
            }
        }
    } catch (const DbError& e) {
        qWarning("%s", e.what());
    }
    m_serving = false;
    return reached;
}

void Keyed_Rows_Base::serve() {
    const qint64 row = m_wanted;
    m_wanted = -1;
    if (!m_pager || row < 0 || row >= m_total) return;
    const qint64 count = qMin<qint64>(m_pageRows, m_total - row);
    const quint64 g = m_generation;
    if (!reach(row, count, true, row) || g != m_generation) return;
    m_ready(qMax<qint64>(0, row - m_pageRows), qMin(m_total, row + 2 * m_pageRows) - 1);
}
