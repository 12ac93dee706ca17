/*
 * Offers the RF channel texts, checks a PAN ID entry, and saves the wireless settings. Saving
 * writes the database row first and only then the globals and the two timer intervals, so a failed
 * write leaves the running program on its old settings.
 */
#include "monitoring/SystemParameters.h"

#include "monitoring/fmComm.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"

QStringList RF_Channel_Entries() {
    QStringList entries;
    for (int i = 0; i < 16; ++i) entries << QString::number((2405 + 5 * i) / 1000.0, 'f', 3) + " GHZ";
    return entries;
}

Monitoring_Timing Timing_For(qint64 heartbeatInterval, double timerInterval) {
    // A heartbeat of 60 with a timer of 30 gives 30000 ms and step 30; a heartbeat of 61 gives
    // 60000 ms and step 60.
    if (heartbeatInterval <= 60) return {Round_Even(timerInterval * 1000.0), int(qint16(Round_Even(timerInterval)))};
    return {60000, 60};
}

PAN_ID_Check Check_PAN_ID_Text(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return PAN_ID_Check::Empty;
    // Below 0 only a pasted text can come (the key filter takes digits): no PAN ID either.
    const double pan = Val_Number(t);
    if (pan > 65535 || pan < 0) return PAN_ID_Check::Too_Large;
    return PAN_ID_Check::OK;
}

void Save_System_Para(const System_Para_Entry& e) {
    gConn.exec("update system_para set com_port=?, hb_interval=?, timer_interval=?, rf_channel=?, pan_id=?",
               {e.comPort, e.hbInterval, e.timerInterval, e.rfChannel, e.panId});
    gCom_Port = quint8(Round_Even(e.comPort));
    gPan_Id = qint32(Round_Even(e.panId));
    gHeartbeat_Interval = qint16(Round_Even(e.hbInterval));
    const Monitoring_Timing timing = Timing_For(gHeartbeat_Interval, e.timerInterval);
    // This loads the form if nothing has used it yet.
    fmComm* comm = fmComm::instance();
    comm->Timer1.setInterval(timing.intervalMs);
    comm->Timer2.setInterval(timing.intervalMs);
    gTimer_Step = timing.step;
}
