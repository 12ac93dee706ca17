#pragma once
// The wireless settings of system_para (COM port, RF channel, PAN ID, heartbeat and timer
// intervals) and what saving them changes in the running program.
#include <QString>
#include <QStringList>

// The sixteen RF channels of the 2.4 GHz band, 5 MHz apart: "2.405 GHZ" .. "2.480 GHZ".
QStringList RF_Channel_Entries();

// The interval of the monitoring timers and the heartbeat step for a heartbeat interval: the
// timer interval (seconds) up to a heartbeat of 60 s, one minute above it.
struct Monitoring_Timing {
    qint64 intervalMs = 0;
    int step = 0;
};
Monitoring_Timing Timing_For(qint64 heartbeatInterval, double timerInterval);

// What a PAN ID entry lacks: nothing, a value, or a value within 0..65535 (too large).
enum class PAN_ID_Check { OK, Empty, Too_Large };
PAN_ID_Check Check_PAN_ID_Text(const QString& text);

struct System_Para_Entry {
    double comPort = 0;
    int rfChannel = 0;  // index of the channel entry
    double panId = 0;
    double hbInterval = 0;
    double timerInterval = 0;
};

// Writes the system_para row, then takes the settings into the program: gCom_Port, gPan_Id,
// gHeartbeat_Interval, gTimer_Step and the intervals of the monitoring timers Timer1 and Timer2
// (their on/off state is kept). Throws DbError with nothing changed when the row cannot be written.
void Save_System_Para(const System_Para_Entry& entry);
