/*
 * Keeps one hidden object that receives the gateway's events and the timer ticks and passes them
 * to the level check and the event functions. Work that writes to the database is put off while
 * Writers_Held() is true and is called again later through the instance of that moment. Database
 * errors are caught here and reported to the user, so they do not leave the handlers. After a
 * change that can alter warnings, the open pre-warning board is made to query again.
 */
#include "monitoring/fmComm.h"

#include <QRadioButton>
#include <QWidget>

#include "monitoring/GatewayEvents.h"
#include "monitoring/LevelCheck.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/Texts.h"
#include "shared/LongWork.h"

namespace {
fmComm* gInstance = nullptr;
constexpr quint8 kTimeSyncCommand = 199;
}  // namespace

fmComm* fmComm::instance() {
    if (!gInstance) {
        gInstance = new fmComm;
        gInstance->Form_Load();
    }
    return gInstance;
}

void fmComm::unload() {
    delete gInstance;
    gInstance = nullptr;
}

bool fmComm::isLoaded() { return gInstance != nullptr; }

fmComm::fmComm() {
    setObjectName("fmComm");
    IPLink1.setObjectName("IPLink1");
    Timer1.setObjectName("Timer1");
    Timer2.setObjectName("Timer2");
    Timer3.setObjectName("Timer3");
    // One minute is only the starting interval; Save_System_Para later sets Timer1 and Timer2.
    for (Platform::Timer* t : {&Timer1, &Timer2, &Timer3}) t->setInterval(60000);
    connect(&Timer1, &Platform::Timer::Timer_Tick, this, &fmComm::Timer1_Timer);
    connect(&Timer2, &Platform::Timer::Timer_Tick, this, &fmComm::Timer2_Timer);
    connect(&Timer3, &Platform::Timer::Timer_Tick, this, &fmComm::Timer3_Timer);
    connect(&IPLink1, &Platform::Gateway::Node_Status, this, &fmComm::IPLink1_Node_Status);
    connect(&IPLink1, &Platform::Gateway::Data_Arrival, this, &fmComm::IPLink1_Data_Arrival);
}

void fmComm::Form_Load() {
    m_heartbeatCount = 0;
    gLast_Check_Date = Platform::today();
}

void fmComm::Timer1_Timer() {
    // The heartbeat count runs up to twice the heartbeat interval and starts again; no node's
    // silence is acted on.
    m_heartbeatCount += gTimer_Step;
    // With an interval of 60 and a step of 30 the count runs 30, 60, 90 and then 0 instead of 120.
    if (m_heartbeatCount >= 2 * int(gHeartbeat_Interval)) m_heartbeatCount = 0;
}

void fmComm::Timer2_Timer() {
    // During long work the tick waits for its end (and then runs once, if the timer is still on).
    if (Writers_Held()) {
        Run_Or_Keep([] {
            if (isLoaded() && instance()->Timer2.enabled()) instance()->Timer2_Timer();
        }, QStringLiteral("Timer2"));
        return;
    }
    const QDate today = Platform::today();
    // The check runs at the first tick after the date has moved on. Check_Low_Level reports a
    // database failure instead of throwing it, so the date is advanced in that case too.
    if (today > gLast_Check_Date) {
        Check_Low_Level(QString());
        gLast_Check_Date = today;
    }
}

void fmComm::Timer3_Timer() {
    ++gTime_Sync_Count;
    if (gTime_Sync_Count < gTime_Sync_Ticks) return;
    QString text = IPLink1.readText();
    QString reply;
    IPLink1.command(gPan_Id, kTimeSyncCommand, text, reply);
    gTime_Sync_Count = 0;
}

void fmComm::Check_Low_Level(const QString& serialNo) {
    // Off during the check, so that no tick can start a second one inside it.
    Timer2.setEnabled(false);
    try {
        Run_Level_Check(serialNo);
    } catch (const DbError& e) {
        Report_Access_Failure(e);
    }
    Refresh_Pre_Warning_Board();
    Timer2.setEnabled(true);
}

void fmComm::IPLink1_Node_Status(qint32 node, quint8 status, qint32 a, qint32 b) {
    // During long work the event waits for its end.
    if (Writers_Held()) {
        // The values are copied and the instance is looked up anew, because the form may have been
        // unloaded before the kept call runs.
        Run_Or_Keep([node, status, a, b] {
            if (isLoaded()) instance()->IPLink1_Node_Status(node, status, a, b);
        });
        return;
    }
    try {
        if (Node_Status_Event(node, status)) Refresh_Pre_Warning_Board();
    } catch (const DbError& e) {
        Report_Access_Failure(e);
    }
}

void fmComm::IPLink1_Data_Arrival(qint32 node, qint32 count, const QByteArray& bytes) {
    if (Writers_Held()) {
        Run_Or_Keep([node, count, bytes] {
            if (isLoaded()) instance()->IPLink1_Data_Arrival(node, count, bytes);
        });
        return;
    }
    try {
        Data_Arrival_Event(node, count, bytes);
    } catch (const DbError& e) {
        Report_Access_Failure(e);
    }
}

void Refresh_Pre_Warning_Board() {
    QWidget* board = gPre_Warning_Open;
    if (!board) return;
    const auto* all = board->findChild<QRadioButton*>("opAll");
    // The handlers are called by name, so both must stay invokable under these names on the board.
    QMetaObject::invokeMethod(board, all && all->isChecked() ? "opAll_Click" : "opWarning_Click",
                              Qt::DirectConnection);
    board->update();
}

void Report_Access_Failure(const DbError& e) { Report_Db_Error(e); }
