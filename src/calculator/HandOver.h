#pragma once
// What the calculator's Enter hands to the registration screen that stays open behind it: the
// result boxes, the initial setting or the adjust date, and the equipment type and lubricator size
// the calculation was made for. The registration screen is reached by the names of its controls,
// so this is the one place that knows them.
#include <QString>

struct Calc_Hand_Over {
    qint64 interval = 0;        // corrected interval, whole hours
    QString volume;             // base quantity, g, as the calculator shows it
    QString gDay, gWeek, gMonth;
    QString months;             // setting period reference
    bool newRegistration = false;  // initial setting := months; else adjust date := today
    // Options to select, each after its switch flag is set so that its click handler keeps the entry.
    bool selectBearing = false, selectMotor = false, select150 = false, select250 = false;
};

// Writes the results into the registration screen and selects its options. Does nothing when the
// registration screen is not open.
void Hand_Over_To_Registration(const Calc_Hand_Over& h);

// Selects the entry of the months in the registration screen's active setting.
void Set_Registration_Active_Setting(const QString& months);

// Brings the registration screen to the front when it is open.
void Show_Registration();
