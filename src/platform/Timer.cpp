/*
 * Wraps a QTimer so that each change of interval or enabled state stops it and starts a full new
 * count, unless it is disabled, at interval 0 or in test mode.
 */
#include "platform/Timer.h"

#include <algorithm>
#include <climits>

#include "platform/System.h"

namespace Platform {

Timer::Timer(QObject* parent) : QObject(parent) {
    connect(&m_timer, &QTimer::timeout, this, [this] { emit Timer_Tick(); });
}

void Timer::setInterval(qint64 ms) {
    // Clamped while still 64 bits wide: a negative value becomes 0, which never ticks, and a huge
    // one INT_MAX.
    m_interval = int(std::clamp<qint64>(ms, 0, INT_MAX));
    restart();
}

void Timer::setEnabled(bool on) {
    m_enabled = on;
    restart();
}

bool Timer::fire() {
    if (!m_enabled || m_interval == 0) return false;
    emit Timer_Tick();
    return true;
}

void Timer::restart() {
    m_timer.stop();
    if (m_enabled && m_interval > 0 && !testMode()) m_timer.start(m_interval);
}

}  // namespace Platform
