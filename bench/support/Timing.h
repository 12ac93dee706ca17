#pragma once
// Plain timing: the best of several runs of a piece of work, in milliseconds.
#include <QElapsedTimer>
#include <QFile>
#include <functional>

inline double bestOf(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = qMin(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// A line of /proc/self/status ("VmRSS:", "VmHWM:") in MB; -1 where there is none.
inline double statusMb(const char* key) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ')[0].toDouble() / 1024;
    return -1;
}
