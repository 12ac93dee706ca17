#include "monitoring/fmComm.h"

#include "platform/System.h"
#include "shared/Globals.h"

namespace {
fmComm* gInstance = nullptr;
}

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
    Timer1.setObjectName("Timer1");
    Timer2.setObjectName("Timer2");
    Timer3.setObjectName("Timer3");
    connect(&Timer2, &Platform::Timer::Timer_Tick, this, &fmComm::Timer2_Timer);
}

void fmComm::Form_Load() {
    m_heartbeatCount = 0;
    gLast_Check_Date = Platform::today();
}

void fmComm::Timer2_Timer() {
    const QDate today = Platform::today();
    if (today > gLast_Check_Date) {
        Check_Low_Level(QString());
        gLast_Check_Date = today;
    }
}

void fmComm::Check_Low_Level(const QString& serialNo) {
    Timer2.setEnabled(false);
    Timer2.setEnabled(true);
}
