#pragma once
// Progress of long work: a progress dialog with counts (rows, pages, bytes) and, where stopping
// loses nothing, a Cancel button.
//
// The work creates a Progress, reports its count as it goes and checks for a cancel. The dialog
// shows only once the work has run for about a second; while it shows, the windows repaint and only
// its Cancel button takes input. Under the dialog script (Dialogs.h) nothing is shown: each progress
// is recorded, and a test can cancel it at a given count or act while it runs.
//
// While any progress lives, the hooks set with setProgressHooks run once at its start and once at
// its end (the program holds its own writers meanwhile, so that the events processed for the
// repaint never let a second write in).
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QProgressDialog;

namespace Platform {

// None: the work shows its label alone (a step that cannot be counted).
enum class ProgressUnit { Items, Rows, Pages, Bytes, None };

class Progress {
public:
    // `total` 0 means not known yet (the bar then only shows that work goes on).
    Progress(const QString& title, const QString& label, ProgressUnit unit, qint64 total = 0,
             bool cancellable = false);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void setLabel(const QString& label);
    void setUnit(ProgressUnit unit);
    void setTotal(qint64 total);
    // From here on the work can (or can no longer) be stopped: Cancel shows or goes.
    void setCancellable(bool on);

    // The count done so far. Returns false once the user has cancelled (cancellable work only);
    // the work then stops and undoes what it did.
    bool setValue(qint64 done);
    bool add(qint64 n = 1) { return setValue(m_done + n); }
    // Lets the windows repaint during a long step that has no new count. False once cancelled.
    bool keepAlive() { return setValue(m_done); }

    qint64 value() const { return m_done; }
    qint64 total() const { return m_total; }
    bool cancelled() const { return m_cancelled; }

private:
    void update(bool force);
    void record();
    QString countText() const;

    QString m_title, m_label;
    ProgressUnit m_unit;
    qint64 m_total = 0;
    qint64 m_done = 0;
    bool m_cancellable = false;
    bool m_cancelled = false;
    int m_record = -1;  // index in the script's record
    QElapsedTimer m_started, m_lastUpdate;
    QPointer<QProgressDialog> m_dialog;
    bool m_cursor = false;
};

// The words of a count in the user's language ("1,200 of 5,000 rows"), given the unit, the count
// done and the total (0 when not known). The program sets them; the default is English.
using ProgressCountText = std::function<QString(ProgressUnit unit, qint64 done, qint64 total)>;
void setProgressCountText(ProgressCountText text);
QString progressCountText(ProgressUnit unit, qint64 done, qint64 total);

// Run when the first living progress starts and when the last one ends.
void setProgressHooks(std::function<void()> started, std::function<void()> ended);

// How long work runs before its progress shows (ms).
constexpr int kProgressShowAfterMs = 1000;

struct ProgressRecord {
    QString title;
    QString label;        // the last label
    QStringList labels;   // every label it showed, in order, without repeats
    ProgressUnit unit = ProgressUnit::Items;
    qint64 total = 0;     // the last total
    qint64 value = 0;     // the last count
    qint64 updates = 0;   // counts reported
    bool cancellable = false;  // the last state
    bool everCancellable = false;
    bool cancelled = false;
    bool finished = false;  // the work ended (its progress closed)
};

namespace Script {
// Every progress since Script::begin(), in the order they started.
const QList<ProgressRecord>& progress();
// The next progress that can be cancelled is cancelled as soon as its count reaches `value` while
// it shows `label` (any label when empty); one cancel per call, used in order.
void cancelProgressAt(qint64 value, const QString& label = QString());
// Runs on every count of every progress while the script is on (a test acting "while the work
// runs"); an empty function removes it.
void duringProgress(std::function<void(const ProgressRecord&)> during);
// Clears the record, the cancels and the action (Script::begin and Script::end call it).
void resetProgress();
}  // namespace Script

}  // namespace Platform
