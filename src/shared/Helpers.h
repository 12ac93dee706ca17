#pragma once
// Small helpers every subsystem uses: dates as stored texts, numbers read and written the way the
// stored data expects them, the process log, the registry reader and the service-centre line.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// ---- dates ----------------------------------------------------------------------------------
// Turns a date text with ".", "-" or "/" separators into the stored yyyy/mm/dd form, keeping a
// time part:
//  - without "/": every "." and "-" becomes "/", nothing else changes;
//  - with "/" and at most 10 characters: read as year/month/day and written yyyy/mm/dd
//    (unchanged when it is not such a date);
//  - longer: its first 10 characters as above, the rest appended unchanged.
QString Normalize_Date(const QString& text);

// "yyyy/mm/dd" and "yyyy/mm/dd hh:mm:ss".
QString Date_Text(const QDate& d);
QString Date_Time_Text(const QDateTime& t);
// The one reader of stored dates and date-times: "yyyy/m/d" (one or two digits, "-" or "." too)
// and the system's short-date forms that older data holds ("2/20/2026", "20/02/2026", "3/1/26"),
// day and month in the order of the system's short-date form; an optional time part. A stored
// value is always written back as yyyy/mm/dd (Date_Text). An invalid QDate / QDateTime when the
// text does not read as one.
QDate Parse_Date(const QString& text);
QDateTime Parse_Date_Time(const QString& text);

// ---- numbers ----------------------------------------------------------------------------------
// Reads the number at the start of a text after every "," became "." (whatever the locale):
// leading blanks, tabs and line feeds skipped, blanks inside the number skipped, optional sign,
// digits with one "." and an optional exponent; "&H" and "&O" read hexadecimal or octal whole
// numbers. 0 when the text does not begin with a number. Single precision.
float Val_Dot(const QString& text);
// The same reading without the comma replacement, in double precision. Both stay finite: a number
// beyond the range of the type reads as the largest one of its sign, so range checks refuse it.
double Val_Number(const QString& text);

// A number the user typed, read whole: blanks around it ignored, "," read as ".", an optional
// sign, digits with at most one point and an optional exponent, and a finite value. Anything else
// ("nan", "inf", "1e999", "&H10", "12abc", an empty text) is no number.
std::optional<double> Read_Decimal(const QString& text);

// Every "," becomes ".".
QString Comma_To_Dot(const QString& text);

// Nearest whole number, halves to the even neighbour (the rounding of the stored data's
// conversions).
qint64 Round_Even(double x);

// The text form of a number as the stored data and the screens show it: up to 7 significant
// digits for single precision, 15 for double precision, no trailing zeros, "." as decimal point,
// a leading "0" before the point, exponent form only for very large or small values.
QString Str_Single(float v);
QString Str_Double(double v);

// A stored value as the screens show it: numbers in their text form (above), a NULL as "".
QString Value_Text(const QVariant& v);
// A quantity whose text begins with "." gets a "0" in front (".5" reads "0.5"); others unchanged.
QString With_Leading_Zero(const QString& text);

// ---- waits and failures ---------------------------------------------------------------------
// Returns when more than `seconds` have passed, letting pending events run meanwhile.
void Wait_Seconds(float seconds);

// A message with a detail from the system (a database or file error, in the system's own words):
// the program's text first, in the user's language, the detail after it on a line of its own;
// the text alone when there is no detail.
QString With_Detail(const QString& text, const QString& detail);

class DbError;
// Tells the user that a database statement failed (nothing of the work was kept).
void Report_Db_Error(const DbError& e);

// ---- process log ------------------------------------------------------------------------------
// Appends "text1 -> value : text2 yyyy/mm/dd hh:mm:ss" and CR LF to the process log (gLog_Path).
// Returns false when the log cannot be written.
bool Write_Log(const QString& text1, const QVariant& value, const QString& text2);

// ---- registry --------------------------------------------------------------------------------
// A string value as it is, a 32-bit number as its decimal text; "" for anything else or when the
// key or value does not exist.
QString Read_Registry_String(const QString& keyPath, const QString& valueName);

// ---- service-centre line -----------------------------------------------------------------------
// Sets gContact_Line from the site record; "" when there is none.
void Build_Contact_Line();

// ---- texts -------------------------------------------------------------------------------------
// A serial no. as the database compares it (ASCII letters without regard to case).
QString Serial_Key(const QString& serial);

// Leading and trailing blanks removed; line breaks, tabs and other characters stay. Never null.
QString Trim_Spaces(const QString& text);
