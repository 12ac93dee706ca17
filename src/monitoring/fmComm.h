#pragma once
// The hidden form that holds the wireless gateway and the monitoring timers:
//  Timer1 heartbeat, Timer2 daily level check, Timer3 time sync.
// It is never shown; its first use loads it.
#include <QObject>

#include "platform/Timer.h"

class fmComm : public QObject {
    Q_OBJECT
public:
    // The single instance, loaded on first use.
    static fmComm* instance();
    // Unloads the instance (end of the program, tests).
    static void unload();
    static bool isLoaded();

    Platform::Timer Timer1;  // heartbeat
    Platform::Timer Timer2;  // daily level check
    Platform::Timer Timer3;  // time sync

    int heartbeatCount() const { return m_heartbeatCount; }

    // Estimates balance and E.T.R. of one lubricator (its serial no.) or, for "", of all of them,
    // and raises or clears their low-level pre-warnings. Timer2 is off while it runs and on after.
    void Check_Low_Level(const QString& serialNo);

private:
    fmComm();
    void Form_Load();
    void Timer2_Timer();

    int m_heartbeatCount = 0;
};
