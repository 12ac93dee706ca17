#pragma once
// The hidden form that holds the wireless gateway and the monitoring timers:
//  Timer1 heartbeat, Timer2 daily level check, Timer3 time sync.
// It is never shown; its first use loads it.
#include <QByteArray>
#include <QObject>

#include "platform/Gateway.h"
#include "platform/Timer.h"

class DbError;

class fmComm : public QObject {
    Q_OBJECT
public:
    // The single instance, loaded on first use.
    static fmComm* instance();
    // Unloads the instance (end of the program, tests).
    static void unload();
    static bool isLoaded();

    Platform::Gateway IPLink1;  // the wireless gateway
    Platform::Timer Timer1;     // heartbeat; nothing turns it on
    Platform::Timer Timer2;     // daily level check
    Platform::Timer Timer3;     // time sync; nothing turns it on

    int heartbeatCount() const { return m_heartbeatCount; }

    // Estimates balance and E.T.R. of one lubricator (its serial no.) or, for "", of all of them,
    // and raises or clears their low-level pre-warnings, all or nothing; a failure is reported to
    // the user. An open pre-warning board is refreshed. Timer2 is off while it runs and on after.
    void Check_Low_Level(const QString& serialNo);

    // The time-sync tick: every gTime_Sync_Ticks ticks the gateway's text goes back to it as
    // command 199 for the network gPan_Id.
    void Timer3_Timer();

private:
    fmComm();
    void Form_Load();
    void Timer1_Timer();
    void Timer2_Timer();
    void IPLink1_Node_Status(qint32 node, quint8 status, qint32 a, qint32 b);
    void IPLink1_Data_Arrival(qint32 node, qint32 count, const QByteArray& bytes);

    int m_heartbeatCount = 0;
};

// Re-filters and repaints the pre-warning board when it is open: its opAll_Click when its All
// option is selected, else its opWarning_Click.
void Refresh_Pre_Warning_Board();

// Tells the user that work on the database failed (and was undone).
void Report_Access_Failure(const DbError& e);
