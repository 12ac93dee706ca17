/*
 * Holds the calculator's tables and the arithmetic that turns bearing or motor data into a grease
 * volume, an interval and a dial setting. A volume and a base interval enter the feed rate
 * calculation, where the condition factors shorten the interval and the daily rate selects the
 * number of months. Boxes are identified by position, with -1 for none chosen, and a motor's size
 * boxes follow its series boxes in one numbering. Small encoders and decoders turn box choices
 * into stored codes and back, so each pair must change together. The tables are static and shared
 * by reference.
 */
#include "calculator/CalcRules.h"

#include <QLocale>
#include <cmath>

#include "shared/Helpers.h"

// ---- numbers --------------------------------------------------------------------------------

float Round_Up_2(float x) { return float(std::floor(double(x) * 100.0 + 0.51) / 100.0); }

// Undoes the system separator that Calc_Text may have put in, so the result has a point under any
// locale.
QString Str_Dot(float x) { return Comma_To_Dot(Calc_Text(x)); }

namespace {
// The boxes are read back with "," or "." as decimal point (Val_Dot): another system separator
// (U+066B of Arabic or Persian systems) would not read back as the same number, so "." stands in.
QString withSystemSeparator(QString s) {
    // Only a comma is taken over. Under a comma locale 2.5 becomes "2,5", and under any other it
    // stays "2.5".
    if (QLocale().decimalPoint() == QLatin1String(",")) s.replace('.', ',');
    return s;
}
}  // namespace

QString Calc_Text(float v) { return withSystemSeparator(Str_Single(v)); }
QString Calc_Text(double v) { return withSystemSeparator(Str_Double(v)); }

// Only a point in first position is completed: ".5" becomes "0.5", while "-.5" is returned
// unchanged.
QString Leading_Zero(const QString& text) { return text.startsWith('.') ? "0" + text : text; }

// ---- rate tables ----------------------------------------------------------------------------

const std::array<QString, 12>& Rate_Table_150() {
    // Position i holds the grams per day for i + 1 months: 5 divided by the months, rounded to two
    // places, so three months give 1.67. The values must keep falling, because Calc_Feed_Rate
    // searches from the end.
    static const std::array<QString, 12> t = {"5",    "2.5",  "1.67", "1.25", "1",    "0.83",
                                              "0.71", "0.63", "0.56", "0.5",  "0.45", "0.42"};
    return t;
}

// Same layout as the table for 150, starting at 8.33 for one month. The texts are used as written,
// so recomputing them would change which month is selected.
const std::array<QString, 12>& Rate_Table_250() {
    // Five of these are cut, not rounded (4.16, 2.77, 1.66, 1.38, 0.92, 0.75): the dial scale says so.
    static const std::array<QString, 12> t = {"8.33", "4.16", "2.77", "2.08", "1.66", "1.38",
                                              "1.19", "1.04", "0.92", "0.83", "0.75", "0.69"};
    return t;
}

// ---- general bearing --------------------------------------------------------------------------

const QString kNo_Entry = QStringLiteral(" --- ");

// Within a type the two lists run in parallel: in the first, position 3 pairs "1900-2600" with
// "1500". Position 0 is the entry for no choice, and the shorter lists leave their remaining
// places as empty strings.
const std::array<Bearing_Type, kBearing_Types>& Bearing_Types() {
    static const std::array<Bearing_Type, kBearing_Types> t = {{
        {192,
         {kNo_Entry, "under 1000", "1200-1800", "1900-2600", "2700-3600", "over 3600"},
         {kNo_Entry, "3000", "2000", "1500", "1000", "500"}},
        {193,
         {kNo_Entry, "under 1000", "1200-1800", "1900-2600", "2700-3000", "over 3000"},
         {kNo_Entry, "2000", "1500", "1000", "500", "300"}},
        {194,
         {kNo_Entry, "under 1000", "1200-1800", "1900-2600", "2700-3000", "over 3000"},
         {kNo_Entry, "2000", "1200", "900", "500", "300"}},
        {195, {kNo_Entry, "under 900", "1000-1500", "over 1500"}, {kNo_Entry, "1000", "500", "300"}},
        {196, {kNo_Entry, "under 900", "1000-1500", "over 1500"}, {kNo_Entry, "1000", "500", "300"}},
    }};
    return t;
}

namespace {
// A whole number of mm as typed; nothing when the box holds anything but digits.
std::optional<qint64> wholeMillimetres(const QString& text) {
    const QString t = text.trimmed();
    // Nine digits at most keep the product of two such numbers below 1e18, within the range of
    // qint64.
    if (t.isEmpty() || t.size() > 9) return std::nullopt;
    // Signs, decimal points and units are refused rather than partly read, so "52.5" gives nothing
    // instead of 52.
    for (const QChar c : t)
        if (c < '0' || c > '9') return std::nullopt;
    return t.toLongLong();
}
}  // namespace

float Calc_Bearing_Volume(const QString& outsideDiameter, const QString& totalWidth, bool fromSide,
                          bool throughGroove) {
    // With neither way of greasing chosen there is no factor to apply, and 0 stands for no volume.
    if (!fromSide && !throughGroove) return 0;
    const auto d = wholeMillimetres(outsideDiameter);
    const auto b = wholeMillimetres(totalWidth);
    if (!d || !b) return 0;
    // The side factor wins when both are set. A diameter of 100 and a width of 20 give 10 from the
    // side and 4 through the groove.
    const double k = fromSide ? 0.005 : 0.002;
    return float(double(*d * *b) * k);
}

// ---- electric motor ---------------------------------------------------------------------------

const std::array<QString, kMotor_Boxes>& Motor_Box_Captions() {
    // Eight series captions come first, then fifteen sizes. The other motor functions rely on this
    // order, since a size box's position minus the number of series gives its row.
    static const std::array<QString, kMotor_Boxes> t = {
        "62xx",  "72xx",  "NU2xx", "222xx", "63xx",  "73xx",  "NU3xx", "223xx",
        "10/12", "13/14", "15/16", "17/18", "19/20", "21/24", "25/28", "29/30",
        "31/32", "33/34", "35/36", "37/38", "39/40", "41/44", "45/48"};
    return t;
}

// Maps the series to the rows of the speed tables: 0 ball, 1 cylindrical roller for the NU series,
// 2 spherical roller for 222xx and 223xx.
int Motor_Family(int seriesBox) {
    static const int family[kMotor_Series] = {0, 0, 1, 2, 0, 0, 1, 2};
    return seriesBox >= 0 && seriesBox < kMotor_Series ? family[seriesBox] : -1;
}

bool Motor_Light_Range(const QString& seriesCaption) {
    const int x = int(seriesCaption.indexOf('x'));
    // The digit just before the first x decides: "62xx" and "NU2xx" are light, "63xx" and "223xx"
    // are not. Requiring x above 0 guards the access to the character before it.
    return x > 0 && seriesCaption[x - 1] == '2';
}

// Finds the row by looking for a size mark inside the caption, so "21/24" matches on "24" and
// gives row 5. The first matching row wins, so a new mark must not occur inside another row's
// caption.
int Motor_Size_Row(const QString& sizeCaption) {
    static const QStringList marks[kMotor_Sizes] = {
        {"10", "12"}, {"13", "14"}, {"15", "16"}, {"17", "18"}, {"20"}, {"22", "24"}, {"26", "28"}, {"30"},
        {"32"},       {"34"},       {"36"},       {"38"},       {"40"}, {"44"},       {"48"}};
    for (int row = 0; row < kMotor_Sizes; ++row)
        for (const QString& m : marks[row])
            if (sizeCaption.contains(m)) return row;
    return -1;
}

int Motor_Volume(const QString& seriesCaption, const QString& sizeCaption) {
    static const int light[kMotor_Sizes] = {40, 50, 60, 80, 100, 120, 160, 180, 200, 250, 300, 350, 400, 450, 500};
    static const int medium[kMotor_Sizes] = {50,  80,  100, 120, 160, 240, 360, 450,
                                             500, 600, 700, 800, 900, 950, 1000};
    const int row = Motor_Size_Row(sizeCaption);
    if (row < 0) return 0;
    // A caption not recognised as light uses the medium list. For "21/24", "62xx" gives 120 and
    // "63xx" gives 240.
    return Motor_Light_Range(seriesCaption) ? light[row] : medium[row];
}

int Motor_Size_Group(int family, int sizeBox) {
    static const int groups[kRPM_Families][kMotor_Sizes] = {
        {0, 0, 1, 2, 2, 3, 4, 5, 5, 5, 6, 6, 7, 7, 7},   // ball
        {0, 0, 1, 2, 3, 3, 4, 4, 5, 5, 6, 7, 7, 8, 8},   // cylindrical roller
        {0, 0, 1, 2, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6}};  // spherical roller
    // Turns the box position into a row. A series box gives a negative row and is answered with -1
    // below.
    const int row = sizeBox - kMotor_Series;
    if (family < 0 || family >= kRPM_Families || row < 0 || row >= kMotor_Sizes) return -1;
    // Neighbouring sizes share a group. Row 4 is group 2 for ball bearings but group 3 for both
    // roller families, so a group number means nothing without its family.
    return groups[family][row];
}

const RPM_Table& Motor_RPM_Table() {
    static const RPM_Table table = [] {
        // The braces start every pair empty, so a group with fewer options ends in empty texts,
        // which mark unused places.
        RPM_Table t{};
        // Fills the options from place 0 in the order given. The indexes are not checked, so a
        // list may not be longer than the table's option places.
        auto set = [&t](int family, int group, std::initializer_list<RPM_Pair> options) {
            int i = 0;
            for (const RPM_Pair& p : options) t[size_t(family)][size_t(group)][size_t(i++)] = p;
        };
        // ball
        set(0, 0, {{"under 1800", "3000"}, {"1900-2900", "2000"}, {"3000-3600", "1000"}, {"over 3600", "500"}});
        set(0, 1, {{"under 1200", "3000"}, {"1300-1800", "2000"}, {"1900-2900", "1500"}, {"3000-3600", "720"},
                   {"over 3600", "300"}});
        set(0, 2, {{"under 1200", "3000"}, {"1300-1800", "2000"}, {"1900-2900", "1000"}, {"3000-3600", "500"},
                   {"over 3600", "300"}});
        set(0, 3, {{"under 900", "3000"}, {"1000-1200", "2000"}, {"1300-1800", "1500"}, {"1900-2500", "720"},
                   {"over 2600", "300"}});
        set(0, 4, {{"under 900", "3000"}, {"1000-1200", "2000"}, {"1300-1800", "1000"}, {"1900-2300", "500"},
                   {"over 2400", "300"}});
        set(0, 5, {{"under 900", "3000"}, {"1000-1200", "1500"}, {"1300-1500", "720"}, {"over 1600", "300"}});
        set(0, 6, {{"under 720", "3000"}, {"750-900", "2000"}, {"1000-1200", "1000"}, {"1300-1400", "500"},
                   {"over 1500", "300"}});
        // cylindrical roller
        set(1, 0, {{"under 1200", "3000"}, {"1300-1800", "2000"}, {"1900-2900", "1500"}, {"3000-3600", "1000"},
                   {"over 3600", "500"}});
        set(1, 1, {{"under 1200", "3000"}, {"1300-1800", "2000"}, {"1900-2900", "1000"}, {"3000-3600", "500"},
                   {"over 3600", "300"}});
        set(1, 2, {{"under 900", "3000"}, {"1000-1200", "2000"}, {"1300-1800", "1500"}, {"1900-2900", "720"},
                   {"over 3000", "300"}});
        set(1, 3, {{"under 900", "3000"}, {"1000-1200", "2000"}, {"1300-1800", "1000"}, {"1900-2900", "500"},
                   {"over 3000", "300"}});
        set(1, 4, {{"under 900", "3000"}, {"1000-1200", "1500"}, {"1300-1800", "720"}, {"over 1800", "300"}});
        set(1, 5, {{"under 720", "3000"}, {"750-900", "2000"}, {"1000-1200", "1000"}, {"1300-1800", "500"},
                   {"over 1800", "300"}});
        set(1, 6, {{"under 900", "2000"}, {"1000-1200", "1000"}, {"1300-1500", "500"}, {"over 1500", "300"}});
        set(1, 7, {{"under 720", "2000"}, {"750-900", "1000"}, {"1000-1200", "500"}, {"over 1200", "300"}});
        set(1, 8, {{"under 720", "1000"}, {"750-900", "500"}, {"over 900", "300"}});
        // spherical roller
        set(2, 0, {{"under 1200", "3000"}, {"1300-1800", "2000"}, {"1900-2900", "1500"}, {"3000-3600", "1000"},
                   {"over 3600", "500"}});
        set(2, 1, {{"under 1200", "2500"}, {"1300-1800", "1800"}, {"1900-2900", "1300"}, {"over 3000", "800"}});
        set(2, 2, {{"under 900", "2000"}, {"1000-1200", "1500"}, {"1300-1800", "1000"}, {"over 1800", "500"}});
        set(2, 3, {{"under 900", "1000"}, {"1000-1200", "500"}, {"1300-1800", "300"}});
        set(2, 4, {{"under 720", "1000"}, {"750-900", "500"}, {"1000-1200", "300"}});
        set(2, 5, {{"under 720", "500"}, {"750-900", "300"}});
        set(2, 6, {{"under 720", "300"}});
        return t;
    }();
    return table;
}

// ---- operating conditions ----------------------------------------------------------------------

namespace {
// One group of condition boxes. Only the first count places of both arrays are real; a group with
// three boxes fills the fourth with 0 and 1.0.
struct Condition_Table {
    int heading;
    std::array<int, 4> captions;
    std::array<float, 4> factors;
    int count;
};

const std::array<Condition_Table, kCondition_Groups>& conditionTables() {
    // The reciprocal factors are worked out in double precision and held as singles.
    static const float r07 = float(1.0 / 0.7), r06 = float(1.0 / 0.6), r03 = float(1.0 / 0.3);
    // The factors divide the interval, so 1.0 leaves it alone and 10.0 cuts it to a tenth. The
    // order of the groups is their index, and the order inside a group is the box position.
    static const std::array<Condition_Table, kCondition_Groups> t = {{
        {172, {198, 199, 200, 201}, {1.0f, r07, 2.0f, r03}, 4},
        {52, {71, 72, 73, 74}, {1.0f, 2.0f, 5.0f, 10.0f}, 4},
        {75, {76, 77, 78, 272}, {1.0f, r07, 2.5f, 5.0f}, 4},
        {274, {275, 276, 277, 278}, {1.0f, r07, 2.5f, 10.0f}, 4},
        {79, {273, 80, 81, 0}, {1.0f, r06, r03, 1.0f}, 3},
        {82, {83, 84, 211, 0}, {1.0f, 2.0f, r03, 1.0f}, 3},
    }};
    return t;
}

bool validGroup(int group) { return group >= 0 && group < kCondition_Groups; }
}  // namespace

// An unknown group has no boxes, which also makes Condition_Caption_Text refuse any box of it.
int Condition_Box_Count(int group) { return validGroup(group) ? conditionTables()[size_t(group)].count : 0; }

std::optional<float> Condition_Factor(int group, int box) {
    if (!validGroup(group)) return std::nullopt;
    // No choice counts as the first box, whose factor is 1.0 in each group, so an unanswered
    // condition does not change the interval.
    if (box == -1) box = 0;
    const Condition_Table& t = conditionTables()[size_t(group)];
    // The group's own count is the limit, so the filler in the fourth place is never handed out as
    // a factor.
    if (box < 0 || box >= t.count) return std::nullopt;
    return t.factors[size_t(box)];
}

int Condition_Heading_Text(int group) { return validGroup(group) ? conditionTables()[size_t(group)].heading : 0; }

int Condition_Caption_Text(int group, int box) {
    if (box < 0 || box >= Condition_Box_Count(group)) return 0;
    return conditionTables()[size_t(group)].captions[size_t(box)];
}

int Get_Vibration_Moisture_Code(int moistureIndex, int vibrationIndex) {
    // Moisture is the tens digit and vibration the units digit, with 9 for none chosen. Moisture 1
    // with vibration 2 gives 12, and neither gives 99. Box positions must stay below 9 for this to
    // be reversible.
    return (moistureIndex == -1 ? 9 : moistureIndex) * 10 + (vibrationIndex == -1 ? 9 : vibrationIndex);
}

int Vibration_Box_Of_Code(qint64 code) {
    // The units digit is the vibration: 12 gives box 2, while 19 gives -1 because 9 lies beyond
    // the group's boxes. A negative code leaves a negative remainder or 0.
    const qint64 digit = code % 10;
    return digit >= 0 && digit < Condition_Box_Count(Group_Vibration) ? int(digit) : -1;
}

QString Shaft_Flags_Text(const std::array<bool, 3>& ticked) {
    QStringList flags;
    // The three states become a text such as "T,F,T", in the order Shaft_Boxes_Of_Flags reads
    // them.
    for (bool t : ticked) flags << (t ? "T" : "F");
    return flags.join(',');
}

std::array<bool, 3> Shaft_Boxes_Of_Flags(const QString& flags) {
    std::array<bool, 3> out{};
    const QStringList parts = flags.split(',');
    // Both limits are needed: a short text leaves the remaining boxes unticked, and extra parts
    // are ignored.
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        out[size_t(i)] = parts[i].compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
    return out;
}

std::pair<int, int> Motor_Boxes_Of_Type(const QString& motorType) {
    const QStringList parts = motorType.split(',');
    // A part that is absent, not a number or outside its range becomes -1 without spoiling the
    // other part.
    auto box = [&parts](int part, int low, int high) {
        if (part >= parts.size()) return -1;
        bool ok = false;
        const int v = parts[part].trimmed().toInt(&ok);
        return ok && v >= low && v <= high ? v : -1;
    };
    // Each part has its own range, so "1,9" gives series 1 and size box 9, while "9,1" gives -1
    // for both.
    return {box(0, 0, kMotor_Series - 1), box(1, kMotor_Series, kMotor_Boxes - 1)};
}

// ---- recalculation ----------------------------------------------------------------------------

Feed_Rate_Result Calc_Feed_Rate(bool capacity150, bool capacity250, float baseVolume, qint16 baseInterval,
                                const Condition_Factors& factors) {
    Feed_Rate_Result r;
    if (!capacity150 && !capacity250) return r;
    // Written as negated comparisons so that a NaN volume, which compares false with everything,
    // is caught here too.
    if (!(baseVolume > 0) || !(baseInterval > 0)) {
        r.stage = Feed_Rate_Result::No_Base;
        return r;
    }
    // Corrected interval: the 0.01 lifts it over the shortfall of the single-precision factors.
    double hours = double(float(baseInterval));
    // Each factor shortens the interval in turn. They must not be 0; the table's factors are all
    // at least 1.
    for (float f : factors) hours /= double(f);
    // Whole hours, cut after the small lift. With 2000 hours and factors 2.0 and 1/0.7 held as a
    // single, the result is just under 700 and would be cut to 699 without it.
    r.interval = QString::number(qint64(std::floor(hours + 0.01)));
    // An interval that cuts to zero hours stops here, before it would become the divisor of the
    // daily rate.
    if (r.interval == QLatin1String("0")) {
        r.stage = Feed_Rate_Result::Zero_Interval;
        return r;
    }
    r.stage = Feed_Rate_Result::Complete;

    // Divides by the shown whole hours, not the exact ones, so the rate agrees with the interval
    // on screen. A volume of 100 over 700 hours gives about 3.4286 per day.
    r.gDay = float(double(baseVolume) / Val_Number(r.interval) * 24.0);
    if (r.gDay < 0.001f) {
        r.gDay = 0.01f;
        r.gDayText = Calc_Text(0.01f);
    } else {
        // Round_Up_2 adds slightly more than a half before cutting, so values just short of the
        // half also go up. 3.4286 is shown as 3.43.
        r.gDayText = Calc_Text(Round_Up_2(r.gDay));
    }
    // Week and month start from the unrounded daily rate, so its rounding is not multiplied.
    // 3.4286 gives 24 a week, where the shown 3.43 would give 24.01.
    r.gWeekText = Calc_Text(Round_Up_2(float(double(r.gDay) * 7.0)));
    r.gMonthText = Calc_Text(Round_Up_2(float(double(r.gDay) * 30.0)));

    // The largest number of months whose rate the shown g/day does not exceed.
    const auto& rates = capacity150 ? Rate_Table_150() : Rate_Table_250();
    // Compares the value as shown, read back from its text. Both sides are singles, so a shown
    // 1.25 equals the table's 1.25 and still fits that month.
    const float shown = Val_Dot(r.gDayText);
    // Starts at twelve months and stops at the first rate not exceeded. In the 150 table a shown
    // 0.9 is above 0.83 but not above 1, giving 5 months. A rate above the first entry leaves
    // months at its initial value.
    for (int i = 11; i >= 0; --i) {
        if (!(shown > float(Val_Number(rates[size_t(i)])))) {
            r.months = i + 1;
            break;
        }
    }
    return r;
}

QString Dial_Picture(const QString& months) {
    // The number is cut to a whole one before it enters the name, so "5" leads to Dial-5.gif.
    return "Logo\\Dial\\Dial-" + QString::number(qint64(Val_Number(months))) + ".gif";
}
