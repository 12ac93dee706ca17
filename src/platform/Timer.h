#pragma once
// A timer with the classic Interval/Enabled behaviour: it ticks every Interval milliseconds while
// Enabled; an Interval of 0 never ticks; setting Interval or Enabled restarts the count.
// In test mode the timer never ticks by itself; tests call fire().
#include <QObject>
#include <QTimer>

namespace Platform {

class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);

    int interval() const { return m_interval; }
    void setInterval(qint64 ms);  // clamped to what the timer can take
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);

    // Runs one tick now, as the clock would (tests). Returns false when a disabled timer or one with
    // interval 0 would not have ticked; the tick is then not run.
    bool fire();

signals:
    void Timer_Tick();

private:
    void restart();
    QTimer m_timer;
    int m_interval = 0;
    bool m_enabled = false;
};

}  // namespace Platform
