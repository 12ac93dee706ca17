/*
 * Turns dates and numbers into text and back, and holds small services for messages, the log, the
 * registry and the contact line. Stored dates arrive in several forms; the parsers bring them to a
 * QDate and Date_Text writes the one padded form. Number reading comes in a lenient kind, which
 * takes what it can from the start of a text, and a strict kind, which wants the whole text to be
 * a number. The log needs gLog_Path set, and the contact line an open database.
 */
#include "shared/Helpers.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>
#include <cmath>
#include <limits>

#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Texts.h"

// ---- dates ----------------------------------------------------------------------------------

namespace {

// A year of one or two digits follows the usual window (00-29 -> 2000s, 30-99 -> 1900s).
int fullYear(const QString& y) {
    const int v = y.toInt();
    // The count of digits decides, not the value: "08" is 2008 and "30" is 1930, while "0030"
    // stays the year 30.
    return y.size() <= 2 ? v + (v < 30 ? 2000 : 1900) : v;
}

// Year/month/day of a text like 2010/8/8 (separators "/", "-" or ".").
QDate readYmd(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,4})[/.-](\\d{1,2})[/.-](\\d{1,2})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return {};
    const QDate d(fullYear(m.captured(1)), m.captured(2).toInt(), m.captured(3).toInt());
    return d.isValid() ? d : QDate();
}

// The date part of a stored date: year first (yyyy/m/d), or the system's short-date form that
// older data holds, with day and month in the order that form has (d/m/yyyy, m/d/yy, ...). When
// that order gives no date and the other one does, the other one is taken.
QDate readStoredDate(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,4})[/.-](\\d{1,2})[/.-](\\d{1,4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return {};
    const QString a = m.captured(1), b = m.captured(2), c = m.captured(3);
    // Only the first letter of the system's short format is used below: y, m, or anything else for
    // day first.
    const QString order = QLocale().dateFormat(QLocale::ShortFormat).trimmed().toLower();
    // A first part of three or four digits must be the year. With short parts at both ends, as in
    // 10/8/8, only a system format that starts with the year makes it one, giving 2010/08/08.
    if (a.size() > 2 || (c.size() <= 2 && order.startsWith('y'))) {
        if (c.size() > 2) return {};
        const QDate d(fullYear(a), b.toInt(), c.toInt());
        return d.isValid() ? d : QDate();
    }
    const QDate dayFirst(fullYear(c), b.toInt(), a.toInt());
    const QDate monthFirst(fullYear(c), a.toInt(), b.toInt());
    // With a month-first format 3/4/2010 is March 4. 25/4/2010 has no month 25, so the day-first
    // reading, April 25, is taken instead.
    const bool preferMonth = order.startsWith('m');
    const QDate preferred = preferMonth ? monthFirst : dayFirst;
    const QDate other = preferMonth ? dayFirst : monthFirst;
    return preferred.isValid() ? preferred : (other.isValid() ? other : QDate());
}

}  // namespace

QString Date_Text(const QDate& d) {
    if (!d.isValid()) return {};
    const int y = d.year();
    // Such a year does not fit the four places filled below, so Qt formats it.
    if (y < 0 || y > 9999) return d.toString(QStringLiteral("yyyy/MM/dd"));
    // Written by hand: the level check formats several dates for each of thousands of rows.
    QString s(10, QChar('/'));
    // Fills the places from the right: for 2024 the 4 goes to index 3, then value / 10 gives 202
    // and the 2 goes to index 2. The slashes at 4 and 7 are left from the starting text.
    const auto put = [&s](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10) s[at + i] = QChar('0' + value % 10);
    };
    put(0, y, 4);
    put(5, d.month(), 2);
    put(8, d.day(), 2);
    return s;
}

QString Date_Time_Text(const QDateTime& t) {
    return t.isValid() ? t.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : QString();
}

// Text without a slash only has its separators changed: 2010-8-8 becomes 2010/8/8, unpadded. With
// a slash the first ten characters are read as a date and padded, so 2010/8/8 becomes 2010/08/08;
// when they are no date they stay. Whatever follows the tenth character is kept.
QString Normalize_Date(const QString& text) {
    if (!text.contains('/')) {
        QString s = text;
        s.replace('.', '/').replace('-', '/');
        return s;
    }
    const QString head = text.left(10);
    const QDate d = readYmd(head);
    const QString date = d.isValid() ? Date_Text(d) : head;
    return date + text.mid(10);
}

QDate Parse_Date(const QString& text) {
    // The stored form yyyy/mm/dd (with or without its time), read without the general pattern.
    if ((text.size() == 10 || (text.size() > 10 && text[10] == ' ')) && text[4] == '/' && text[7] == '/') {
        // The size test in the condition comes first, so the fixed positions read here exist. A
        // character that is no digit leaves the loops and hands the text to the general reading
        // below.
        int v[3] = {0, 0, 0};
        const int start[3] = {0, 5, 8}, len[3] = {4, 2, 2};
        bool digits = true;
        for (int f = 0; f < 3 && digits; ++f)
            for (int i = start[f]; i < start[f] + len[f]; ++i) {
                const char16_t c = text[i].unicode();
                if (c < '0' || c > '9') {
                    digits = false;
                    break;
                }
                v[f] = v[f] * 10 + (c - '0');
            }
        // A text in the stored form is final here: 2010/02/30 gives an invalid date and no other
        // order is tried.
        if (digits) return QDate(v[0], v[1], v[2]);  // invalid for a day that does not exist
    }
    const QString t = text.trimmed();
    const int space = t.indexOf(' ');
    return readStoredDate(space < 0 ? t : t.left(space));
}

// A date alone means midnight. A time that cannot be read makes the whole result invalid rather
// than dropping to midnight: "2010/8/8 7:05" is 07:05:00, while "2010/8/8 25:00" gives nothing.
QDateTime Parse_Date_Time(const QString& text) {
    const QString t = text.trimmed();
    const int space = t.indexOf(' ');
    const QDate d = readStoredDate(space < 0 ? t : t.left(space));
    if (!d.isValid()) return {};
    if (space < 0) return QDateTime(d, QTime(0, 0));
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const auto m = re.match(t.mid(space + 1).trimmed());
    if (!m.hasMatch()) return {};
    const QTime tm(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!tm.isValid()) return {};
    return QDateTime(d, tm);
}

// ---- numbers ----------------------------------------------------------------------------------

double Val_Number(const QString& text) {
    // Reads the number at the start of the text and stops at the first character that does not
    // belong to it. Blanks are skipped even between digits: "1 2 3abc" gives 123. Text that starts
    // with no number gives 0.
    int i = 0;
    const int n = int(text.size());
    auto isBlank = [&](int k) {
        const QChar c = text[k];
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    };
    auto skipBlanks = [&] {
        while (i < n && isBlank(i)) ++i;
    };
    skipBlanks();
    if (i + 1 < n && text[i] == '&') {
        const QChar k = text[i + 1].toUpper();
        // &H starts a hexadecimal and &O an octal number, in either case of the letter. Any other
        // character after & leaves base 0 and the text reads as 0 below.
        const int base = k == 'H' ? 16 : k == 'O' ? 8 : 0;
        if (base) {
            i += 2;
            quint64 v = 0;
            int digits = 0;
            while (i < n) {
                if (isBlank(i)) {
                    ++i;
                    continue;
                }
                const int d = QString(text[i]).toInt(nullptr, base);
                // toInt() gives 0 for a character that is no digit, so this test and not `d` ends
                // the number. Octal stops at 8 and 9 too: "&O18" gives 1.
                const bool isDigit = text[i].isDigit() || (base == 16 && QString("abcdefABCDEF").contains(text[i]));
                if (!isDigit || (base == 8 && text[i] > '7')) break;
                v = v * base + quint64(d);
                ++digits;
                ++i;
            }
            // Values that fit 16 bits are 16-bit numbers, others 32-bit ones (&HFFFF is -1).
            if (v <= 0xFFFF) return double(qint16(quint16(v)));
            // Only the low 32 bits count, read with their sign: &H10000 is 65536 and &HFFFFFFFF is
            // -1.
            return double(qint32(quint32(v)));
        }
    }
    // The accepted characters are gathered without blanks and converted in one go at the end.
    QString num;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') num += '-';
        ++i;
    }
    bool point = false;
    bool anyDigit = false;
    while (i < n) {
        if (isBlank(i)) {
            ++i;
            continue;
        }
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            num += c;
            anyDigit = true;
        } else if (c == '.' && !point) {
            // A second point ends the number: "1.2.3" gives 1.2.
            num += c;
            point = true;
        } else {
            break;
        }
        ++i;
    }
    if (!anyDigit) return 0.0;
    // Optional exponent: E or D, optional sign, digits.
    if (i < n && (text[i].toUpper() == 'E' || text[i].toUpper() == 'D')) {
        // Scanned with an index of its own and joined only when digits follow, so "5E" is still 5.
        // D counts as E: "2D3" becomes "2e3", which is 2000.
        int j = i + 1;
        QString exp;
        while (j < n && isBlank(j)) ++j;
        if (j < n && (text[j] == '+' || text[j] == '-')) exp += text[j++];
        QString digits;
        while (j < n) {
            if (isBlank(j)) {
                ++j;
                continue;
            }
            if (!(text[j].isDigit() && text[j].unicode() < 128)) break;
            digits += text[j++];
        }
        if (!digits.isEmpty()) num += 'e' + exp + digits;
    }
    // Read with "." whatever the C library's locale (the application takes it from the environment).
    const double v = num.toDouble();
    if (std::isinf(v)) return v > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    return v;
}

float Val_Dot(const QString& text) {
    QString s = text;
    s.replace(',', '.');
    const double v = Val_Number(s);
    constexpr double largest = std::numeric_limits<float>::max();
    // Bounded before the cast, because converting a double beyond the range of float is undefined
    // in C++. "1e60" gives the largest float.
    return float(qBound(-largest, v, largest));
}

// The whole text must be one number, with a comma or a point: "2,5" gives 2.5, while "12 kg" and
// an empty text give nothing. This lets a caller tell a typed 0 from text that is no number.
std::optional<double> Read_Decimal(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = Comma_To_Dot(text.trimmed());
    if (!decimal.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A well-formed number can still be too large for a double, as 1e999 is; it counts as
    // unreadable.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString Comma_To_Dot(const QString& text) {
    QString s = text;
    s.replace(',', '.');
    return s;
}

qint64 Round_Even(double x) {
    // Beyond the range of a whole number the nearest one that is there (no number gives 0).
    if (std::isnan(x)) return 0;
    // As a double this constant is 2^63, one more than the largest qint64, so >= is needed to keep
    // that value out of the cast.
    if (x >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
    if (x <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    // Under the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    return qint64(std::nearbyint(x));
}

namespace {

// Writes v with at most `digits` significant digits. Numbers of ordinary size leave by the first
// two cases; very large and very small ones are laid out by hand from their scientific form.
QString numberText(double v, int digits) {
    // Whole numbers within the digits shown are their digits.
    if (std::abs(v) < 1e15 && v == std::trunc(v) && std::abs(v) < std::pow(10.0, digits))
        return QString::number(qint64(v));
    // In the fixed-point range the shortest form with that many significant digits is the same text.
    if (std::abs(v) >= 1e-4 && std::abs(v) < 1e15 && std::abs(v) < std::pow(10.0, digits))
        return QString::number(v, 'g', digits);
    if (v == 0.0 || !std::isfinite(v)) return v == 0.0 ? QStringLiteral("0") : QString::number(v);
    // [-]d.ddddde[+-]XX, with "." whatever the locale.
    QString s = QString::number(v, 'e', digits - 1);
    const int e = s.indexOf('e');
    const int exponent = s.mid(e + 1).toInt();
    QString mantissa = s.left(e);
    const bool neg = mantissa.startsWith('-');
    if (neg) mantissa.remove(0, 1);
    QString digitsOnly = mantissa;
    digitsOnly.remove('.');
    while (digitsOnly.size() > 1 && digitsOnly.endsWith('0')) digitsOnly.chop(1);
    QString out;
    // With 7 digits 12345678 has exponent 7, so it becomes 1.234568E+07. The exponent is padded to
    // two digits.
    if (exponent >= digits || exponent < -digits) {
        out = digitsOnly.left(1);
        if (digitsOnly.size() > 1) out += '.' + digitsOnly.mid(1);
        out += QStringLiteral("E%1%2").arg(exponent < 0 ? '-' : '+').arg(std::abs(exponent), 2, 10, QChar('0'));
    } else if (exponent >= 0) {
        if (digitsOnly.size() <= exponent + 1)
            out = digitsOnly + QString(exponent + 1 - digitsOnly.size(), '0');
        else
            out = digitsOnly.left(exponent + 1) + '.' + digitsOnly.mid(exponent + 1);
    } else {
        // With 7 digits 0.00001234 has exponent -5 and the digits 1234: four zeros go after the
        // point, and the text is 0.00001234 instead of an E form.
        out = QStringLiteral("0.") + QString(-exponent - 1, '0') + digitsOnly;
    }
    return neg ? '-' + out : out;
}

}  // namespace

// Seven digits hide what widening a float adds: 0.1f is about 0.100000001 as a double and still
// shows as 0.1.
QString Str_Single(float v) { return numberText(double(v), 7); }
QString Str_Double(double v) { return numberText(v, 15); }

QString Value_Text(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::Double: return Str_Double(v.toDouble());
        case QMetaType::Float: return Str_Single(v.toFloat());
        default: return v.toString();
    }
}

// ".5" becomes "0.5". Text that starts otherwise comes back as it was, outer blanks included, and
// "-.5" is not changed.
QString With_Leading_Zero(const QString& text) {
    const QString t = text.trimmed();
    return t.startsWith('.') ? "0" + t : text;
}

// ---- waits and failures ---------------------------------------------------------------------

void Wait_Seconds(float seconds) { Platform::Sleep(int(std::ceil(double(seconds) * 1000))); }

QString With_Detail(const QString& text, const QString& detail) {
    const QString d = detail.trimmed();
    return d.isEmpty() ? text : text + "\n" + d;
}

void Report_Db_Error(const DbError& e) {
    // The warning gets what(), which includes the SQL; the message box shows the database's words
    // only. Passing the text through "%s" keeps a percent sign in the SQL from being read as a
    // format.
    qWarning("%s", e.what());
    Platform::MsgBox(With_Detail(Get_Res_Text(53) + ":", e.message()), Platform::Buttons::OK,
                     Platform::Icon::Critical, Get_Res_Text(122));
}

// ---- process log ------------------------------------------------------------------------------

namespace {
// Unlike Value_Text this writes a truth value as True or False, whatever the language.
QString valueText(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Float: return Str_Single(v.toFloat());
        case QMetaType::Double: return Str_Double(v.toDouble());
        case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        default: return v.toString();
    }
}
}  // namespace

// Opens the file for each entry and closes it on return, so nothing is held between calls. A
// failure is only reported by the result and a warning; it does not throw. An entry reads "text1
// -> value : text2 2010/08/08 07:05:00".
bool Write_Log(const QString& text1, const QVariant& value, const QString& text2) {
    QFile f(gLog_Path);
    if (gLog_Path.isEmpty() || !f.open(QIODevice::Append)) {
        qWarning("The process log %s cannot be written", qPrintable(gLog_Path));
        return false;
    }
    const QString line = text1 + " -> " + valueText(value) + " : " + text2 + ' ' +
                         Date_Time_Text(Platform::now()) + "\r\n";
    const QByteArray bytes = line.toUtf8();
    // Compared in bytes, since one character can take several in UTF-8. A short write counts as a
    // failure.
    return f.write(bytes) == bytes.size();
}

// ---- registry --------------------------------------------------------------------------------

QString Read_Registry_String(const QString& keyPath, const QString& valueName) {
    const Platform::RegistryValue v = Platform::readRegistry(keyPath, valueName);
    // A DWord comes back as decimal text, 16 as "16". Any other kind gives a null text, so a
    // caller cannot tell it from a value that is not there.
    switch (v.kind) {
        case Platform::RegistryValue::String: return v.text;
        case Platform::RegistryValue::DWord: return QString::number(v.number);
        default: return {};
    }
}

// ---- service-centre line -----------------------------------------------------------------------

void Build_Contact_Line() {
    // Cleared first, so without a user_ref row the line is empty and not the one built before.
    // Captions and values are copied into the text now; a later change to either shows only after
    // another call.
    gContact_Line.clear();
    const auto row = gConn.firstRow("select * from user_ref");
    if (!row) return;
    const QString gap(5, ' ');
    gContact_Line = Get_Res_Text(57) + ": " + Text(*row, "c_supplier") + gap + Get_Res_Text(154) + ": " +
                    Text(*row, "c_tel") + gap + Get_Res_Text(155) + ": " + Text(*row, "c_fax") + gap +
                    Get_Res_Text(156) + ": " + Text(*row, "c_email");
}

// ---- texts -------------------------------------------------------------------------------------

QString Serial_Key(const QString& serial) {
    // Lowers the ASCII letters only, as SQLite's own lower() does: "AB12" gives "ab12", while an
    // accented capital stays as it is.
    QString k = serial;
    for (QChar& c : k)
        if (c.unicode() < 128) c = c.toLower();
    return k;
}

// Takes off spaces only; tabs and line ends stay, which trimmed() would remove. In a text of
// nothing but spaces `first` reaches `last` and the result is empty.
QString Trim_Spaces(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == ' ') ++first;
    while (last > first && text[last - 1] == ' ') --last;
    return QString(text.constData() + first, last - first);
}
