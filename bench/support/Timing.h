#pragma once
// Plain timing: the best of several runs of a piece of work, in milliseconds.
#include <QElapsedTimer>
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
