/*
 * Tells the user how far a long piece of work has come, and lets them cancel it where that is
 * allowed. Changes to a Progress lead to update(), which either writes a record for scripts or
 * refreshes a dialog and runs pending events. The caller learns of a cancel from the result of
 * setValue(), so it has to keep calling it. Hooks, count wording, records and planned cancels are
 * shared by all Progress objects through one state.
 */
#include "platform/Progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QProgressDialog>
#include <QQueue>

#include "platform/Dialogs.h"

namespace Platform {

namespace {

// The bar counts in thousandths, so that any total (bytes of a large file) fits its int range.
constexpr int kBarSteps = 1000;
// Counts closer together than this do not touch the dialog.
constexpr int kUpdateEveryMs = 50;

struct Progress_State {
    ProgressCountText countText;
    std::function<void()> started, ended;
    // Progress objects alive now; the hooks run when this leaves zero and when it returns there.
    int living = 0;
    QList<ProgressRecord> records;
    // Planned cancels as value and label, used up in the order they were added.
    QQueue<QPair<qint64, QString>> cancels;
    std::function<void(const ProgressRecord&)> during;
};

// Made at the first call, so it does not depend on the order in which static objects are set up.
Progress_State& state() {
    static Progress_State s;
    return s;
}

// A total of 0 means unknown, and only the count is given. Bytes are shown in units of 1024 *
// 1024: 1572864 of 10485760 gives "1.5 of 10.0 MB". Other units get grouped digits, as in "1,234
// of 5,000 rows".
QString englishCount(ProgressUnit unit, qint64 done, qint64 total) {
    const QLocale c(QLocale::English);
    if (unit == ProgressUnit::Bytes) {
        const double mb = 1024.0 * 1024.0;
        const QString d = c.toString(done / mb, 'f', 1);
        return total > 0 ? d + " of " + c.toString(total / mb, 'f', 1) + " MB" : d + " MB";
    }
    const char* word = unit == ProgressUnit::Rows ? "rows" : unit == ProgressUnit::Pages ? "pages" : "items";
    return total > 0 ? c.toString(done) + " of " + c.toString(total) + " " + word : c.toString(done) + " " + word;
}

// A progress dialog that only its Cancel button (when it has one) can close.
class Progress_Dialog : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;
    bool cancellable = false;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Escape would otherwise reject the dialog and hide it while the work goes on.
        if (!cancellable && e->key() == Qt::Key_Escape) return e->accept();
        QProgressDialog::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        // The base class takes closing as a cancel, so the event must not reach it here.
        if (!cancellable) return e->ignore();
        QProgressDialog::closeEvent(e);
    }
};

// False in a program without QApplication, where cursors and dialogs cannot be used.
bool hasWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

void setProgressCountText(ProgressCountText text) { state().countText = std::move(text); }

QString progressCountText(ProgressUnit unit, qint64 done, qint64 total) {
    if (unit == ProgressUnit::None) return {};
    const Progress_State& s = state();
    return s.countText ? s.countText(unit, done, total) : englishCount(unit, done, total);
}

void setProgressHooks(std::function<void()> started, std::function<void()> ended) {
    state().started = std::move(started);
    state().ended = std::move(ended);
}

Progress::Progress(const QString& title, const QString& label, ProgressUnit unit, qint64 total, bool cancellable)
    : m_title(title), m_label(label), m_unit(unit), m_total(qMax<qint64>(0, total)), m_cancellable(cancellable) {
    m_started.start();
    m_lastUpdate.start();
    Progress_State& s = state();
    // Work inside other work does not run the hook again; only the first living object does.
    if (s.living++ == 0 && s.started) s.started();
    if (Script::active()) {
        ProgressRecord r;
        r.title = title;
        r.label = label;
        r.labels << label;
        r.unit = unit;
        r.total = m_total;
        r.cancellable = r.everCancellable = cancellable;
        s.records.append(r);
        // Kept as a number, since the list may move its records when nested work adds more.
        m_record = int(s.records.size()) - 1;
    } else if (hasWidgets()) {
        // Override cursors are stacked, so m_cursor makes sure the destructor restores exactly the
        // one set here.
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_cursor = true;
    }
}

Progress::~Progress() {
    delete m_dialog.data();
    if (m_cursor) QApplication::restoreOverrideCursor();
    Progress_State& s = state();
    // resetProgress() may have emptied the list in the meantime.
    if (m_record >= 0 && m_record < s.records.size()) s.records[m_record].finished = true;
    if (--s.living == 0 && s.ended) s.ended();
}

void Progress::setLabel(const QString& label) {
    if (label == m_label) return;
    m_label = label;
    // Forced, so that a new label shows at once even just after another update.
    update(true);
}

void Progress::setUnit(ProgressUnit unit) {
    m_unit = unit;
    update(true);
}

void Progress::setTotal(qint64 total) {
    m_total = qMax<qint64>(0, total);
    update(true);
}

void Progress::setCancellable(bool on) {
    if (on == m_cancellable) return;
    m_cancellable = on;
    update(true);
}

// False tells the caller to stop. Calls close together may skip the dialog, so a click on Cancel
// can show up only in the result of a later call.
bool Progress::setValue(qint64 done) {
    m_done = qMax<qint64>(0, done);
    update(false);
    return !m_cancelled;
}

QString Progress::countText() const { return progressCountText(m_unit, m_done, m_total); }

void Progress::record() {
    Progress_State& s = state();
    if (m_record < 0 || m_record >= s.records.size()) return;
    {
        ProgressRecord& r = s.records[m_record];
        r.label = m_label;
        if (r.labels.isEmpty() || r.labels.last() != m_label) r.labels << m_label;
        r.unit = m_unit;
        r.total = m_total;
        r.value = m_done;
        ++r.updates;
        r.cancellable = m_cancellable;
        r.everCancellable = r.everCancellable || m_cancellable;
        // Only the oldest planned cancel is looked at, and it waits until the work can be
        // cancelled, has reached the value and carries the label; an empty label fits any. Planned
        // for 100, with values 60 and then 120, it takes effect at 120. It is then removed, so it
        // cancels one piece of work.
        if (m_cancellable && !m_cancelled && !s.cancels.isEmpty() && m_done >= s.cancels.head().first &&
            (s.cancels.head().second.isEmpty() || s.cancels.head().second == m_label)) {
            s.cancels.dequeue();
            m_cancelled = true;
        }
        r.cancelled = r.cancelled || m_cancelled;
    }
    if (s.during) {
        // The test's action may start work of its own; it gets a copy of the record.
        const ProgressRecord copy = s.records[m_record];
        // Copied because the action may replace or clear the stored function while it runs.
        const auto during = s.during;
        during(copy);
    }
}

// Recording comes before the time check, so scripts see every update, while the dialog skips
// unforced ones that follow too closely.
void Progress::update(bool force) {
    if (m_record >= 0) return record();
    if (!hasWidgets()) return;
    if (!force && m_lastUpdate.elapsed() < kUpdateEveryMs) return;
    m_lastUpdate.restart();
    // Work that ends before this delay never shows a dialog.
    if (!m_dialog && m_started.elapsed() >= kProgressShowAfterMs) {
        auto* d = new Progress_Dialog(QApplication::activeWindow());
        d->setObjectName("Progress");
        d->setWindowTitle(m_title.isEmpty() ? applicationTitle() : m_title);
        d->setWindowModality(Qt::ApplicationModal);
        // Without these two settings, a full bar would reset and hide the dialog although the work
        // may go on with another step.
        d->setAutoClose(false);
        d->setAutoReset(false);
        d->setMinimumDuration(0);
        d->setMinimumWidth(360);
        // A progress dialog comes with a Cancel button; it shows only while the work can stop.
        d->setCancelButton(nullptr);
        m_dialog = d;
    }
    if (!m_dialog) {
        // Not shown yet: the windows repaint, the user's input waits.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    auto* d = static_cast<Progress_Dialog*>(m_dialog.data());
    // The button is touched only when the setting changes, not at every update.
    if (d->cancellable != m_cancellable) {
        d->cancellable = m_cancellable;
        if (m_cancellable)
            d->setCancelButtonText(QCoreApplication::translate("QProgressDialog", "Cancel"));
        else
            d->setCancelButton(nullptr);
    }
    const QString count = m_unit == ProgressUnit::None ? QString() : countText();
    d->setLabelText(count.isEmpty() ? m_label : m_label + "\n" + count);
    d->setAccessibleDescription(count);
    if (m_total > 0) {
        d->setRange(0, kBarSteps);
        // Multiplied before dividing, as whole numbers would otherwise give 0 until the end: 3 of
        // 8 gives 375. A count beyond the total stays at the full bar.
        d->setValue(int(qMin<qint64>(kBarSteps, m_done * kBarSteps / m_total)));
    } else {
        // An empty range makes the bar show activity without an amount, for an unknown total.
        d->setRange(0, 0);
        d->setValue(0);
    }
    if (!d->isVisible()) d->show();
    // The dialog is modal: the rest of the program takes no input while the events run.
    QCoreApplication::processEvents();
    // Asked after the events have run, because the click on Cancel is handled among them.
    if (m_cancellable && d->wasCanceled()) m_cancelled = true;
}

namespace Script {

const QList<ProgressRecord>& progress() { return state().records; }

void cancelProgressAt(qint64 value, const QString& label) { state().cancels.enqueue({value, label}); }

void duringProgress(std::function<void(const ProgressRecord&)> during) { state().during = std::move(during); }

// Clears what scripts recorded and planned. The hooks, the count wording and the number of living
// objects stay, so work still running ends normally.
void resetProgress() {
    Progress_State& s = state();
    s.records.clear();
    s.cancels.clear();
    s.during = {};
}

}  // namespace Script

}  // namespace Platform
