#pragma once
// The relubrication calculator's rules: the value tables, the replenishing quantity of a general
// bearing, the volume and rpm ranges of an electric-motor bearing, the operating-condition factors,
// the corrected interval with its feed rates and the dial setting. Plain functions: the calculator
// screen feeds them from its boxes and shows what they return.
//
// The numbers follow the original program's types: quantities, factors and feed rates are single
// precision, the base interval a 16-bit whole number, and the intermediate steps double precision
// where the original computed so. A value shown on the screen is the general text form of the
// number with the system's decimal separator.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>

// ---- numbers --------------------------------------------------------------------------------
// Int(x * 100 + 0.51) / 100 with x taken as a single: a hundredths fraction of 0.49 or more rounds up.
float Round_Up_2(float x);
// The text form of x with "." as decimal point whatever the system's separator.
QString Str_Dot(float x);
// The text form the calculator shows: up to 7 significant digits, no trailing zeros, the system's
// decimal separator when it is "," (else "."), a "0" before a leading separator.
QString Calc_Text(float v);
QString Calc_Text(double v);
// A text that begins with "." gets a "0" in front (".5" shows as "0.5").
QString Leading_Zero(const QString& text);

// ---- rate tables ----------------------------------------------------------------------------
// Entry i: the highest feed rate in g/day for a dial setting of i + 1 months, used exactly as listed.
const std::array<QString, 12>& Rate_Table_150();
const std::array<QString, 12>& Rate_Table_250();

// ---- general bearing --------------------------------------------------------------------------
struct Bearing_Type {
    int captionText;        // text number of the type's name
    QStringList speeds;     // rpm ranges, " --- " first
    QStringList hours;      // base interval of each range, " --- " first
};
constexpr int kBearing_Types = 5;
const std::array<Bearing_Type, kBearing_Types>& Bearing_Types();
extern const QString kNo_Entry;  // " --- "

// Quantity in g from the outside diameter D and the total width B (whole mm) and the ticked
// replenishing position: D x B x 0.005 from the side, x 0.002 through the annular groove. 0 when no
// position is ticked or D or B is empty; a box that holds more than digits counts as empty.
float Calc_Bearing_Volume(const QString& outsideDiameter, const QString& totalWidth, bool fromSide,
                          bool throughGroove);

// ---- electric motor ---------------------------------------------------------------------------
constexpr int kMotor_Series = 8;   // boxes 0..7
constexpr int kMotor_Sizes = 15;   // boxes 8..22
constexpr int kMotor_Boxes = kMotor_Series + kMotor_Sizes;
constexpr int kRPM_Families = 3, kRPM_Groups = 9, kRPM_Options = 5;
// Captions of the 23 series and size boxes.
const std::array<QString, kMotor_Boxes>& Motor_Box_Captions();
// Bearing family of a series box: 0 ball, 1 cylindrical roller, 2 spherical roller.
int Motor_Family(int seriesBox);
// Light load range when the character just before the first "x" of the series caption is "2".
bool Motor_Light_Range(const QString& seriesCaption);
// Row 0..14 of a size caption, recognised by the numbers in it; -1 when none fits.
int Motor_Size_Row(const QString& sizeCaption);
// Volume in g of a series and size, both by caption; 0 when the size is not recognised.
int Motor_Volume(const QString& seriesCaption, const QString& sizeCaption);
// Size group 0..8 of a size box (8..22) in a family; -1 outside the tables.
int Motor_Size_Group(int family, int sizeBox);
// The rpm range and base interval of each option of a family and size group; an empty rpm text
// ends a group's options.
using RPM_Pair = std::pair<QString, QString>;
using RPM_Table = std::array<std::array<std::array<RPM_Pair, kRPM_Options>, kRPM_Groups>, kRPM_Families>;
const RPM_Table& Motor_RPM_Table();

// ---- operating conditions ----------------------------------------------------------------------
// The six groups, in the order their factors divide the interval.
enum Condition_Group { Group_Lubricator, Group_Temperature, Group_Contamination, Group_Moisture,
                       Group_Vibration, Group_Shaft };
constexpr int kCondition_Groups = 6;
int Condition_Box_Count(int group);
// The factor of a box, held as a single (1 / 0.7 is 1.4285715); box 0 (and "none") is 1.0.
std::optional<float> Condition_Factor(int group, int box);
// Text numbers of the group's heading and of its boxes' captions.
int Condition_Heading_Text(int group);
int Condition_Caption_Text(int group, int box);
// (moisture box, or 9 for none) x 10 + (vibration box, or 9 for none).
int Get_Vibration_Moisture_Code(int moistureIndex, int vibrationIndex);
// The vibration box of a stored code (its last digit), -1 when the digit names no box.
int Vibration_Box_Of_Code(qint64 code);
// "T"/"F" for each shaft-orientation box, joined by ",".
QString Shaft_Flags_Text(const std::array<bool, 3>& ticked);
// The boxes whose flag is "T" (either case) in a stored text; a missing flag ticks nothing.
std::array<bool, 3> Shaft_Boxes_Of_Flags(const QString& flags);
// The series and size boxes of a stored motor type "series,size"; -1 for a part that names no box
// of its kind.
std::pair<int, int> Motor_Boxes_Of_Type(const QString& motorType);

// ---- recalculation ----------------------------------------------------------------------------
using Condition_Factors = std::array<float, kCondition_Groups>;

struct Feed_Rate_Result {
    enum Stage {
        No_Capacity,    // no capacity option set: nothing is written
        No_Base,        // base quantity or base interval not above 0: no result
        Zero_Interval,  // the corrected interval is 0: only the interval box changes
        Complete        // every result box is written
    };
    Stage stage = No_Capacity;
    QString interval;  // corrected interval, whole hours
    float gDay = 0;    // g/day as kept for the week and month rates (unrounded, or 0.01 when floored)
    QString gDayText, gWeekText, gMonthText;
    int months = 0;    // dial setting 1..12, 0 when no setting fits
};

// The corrected interval, feed rates and dial setting of one tab.
Feed_Rate_Result Calc_Feed_Rate(bool capacity150, bool capacity250, float baseVolume, qint16 baseInterval,
                                const Condition_Factors& factors);

// The dial picture of a month count, relative to the program folder.
QString Dial_Picture(const QString& months);
