#pragma once
// The calculation waiting to be registered (the one row of kv_tmp) and the stored calculations the
// calculator shows again: how a tab's boxes become a row, how the row replaces the waiting one, and
// where a serial no.'s stored calculation is found.
#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <optional>

// How the saved row reads the boxes of a tab.
// The number a box's trimmed text begins with ("." the only decimal point); 0 for no number and
// for a number too large to hold.
double Box_Number(const QString& text);
// The number of a box whose text the calculator wrote with the system's decimal separator.
double Box_Decimal(const QString& text);
// A single-precision value as the stored number of its text form (4.96, not 4.96000003...).
double Stored_Single(float v);

// What a tab holds when its Enter is pressed.
struct Calculation_Entry {
    QString serialNo;
    int equipmentType = 0, lubricatorType = 0;
    QString volume, interval;        // the results: txVolume(0)/txInterval(0) or txVolume1(0)/txInterval1(0)
    QString ownVolume, ownInterval;  // the user's instructions: index 1 of the same boxes
    QString designation, rotation;
    int lubricator = -1, temperature = -1, contamination = -1, moisture = -1, vibration = -1;
    QString shaftFlags;
    QString gDay, gWeek, gMonth, months;
};

struct General_Bearing_Entry : Calculation_Entry {
    QString outsideDiameter, totalWidth;
    int condition = 0;  // replenishing position in force
    int bearingType = -1, speedIndex = -1;
};

struct Electric_Motor_Entry : Calculation_Entry {
    int series = -1, size = -1;
    QString rpm;
};

// The columns of a kv_tmp row, in the order they are written.
using Calculation_Row = QList<QPair<QString, QVariant>>;
Calculation_Row General_Bearing_Row(const General_Bearing_Entry& e);
Calculation_Row Electric_Motor_Row(const Electric_Motor_Entry& e);

// Replaces every kv_tmp row with this one, all or nothing. Throws DbError when it fails; the
// table is then as it was.
void Replace_Calculation_Row(const Calculation_Row& row);

// The stored active setting of a lubricator as text; "-1" when the serial no. has no kv_ref row.
QString Stored_Active_Setting(const QString& serialNo);

// The stored calculation of a serial no.: its kv_ref row, else its kv_tmp row.
std::optional<QSqlRecord> Find_Stored_Calculation(const QString& serialNo);

// A stored column as the calculator shows it: a number in the calculator's text form, a text as it
// stands; nothing for an empty column.
std::optional<QString> Stored_Text(const QSqlRecord& row, const QString& column);
// A stored column read as a whole number; nothing when it is empty or not a number.
std::optional<qint64> Stored_Whole(const QSqlRecord& row, const QString& column);
