/*
 * Writes, revises, lists and deletes the lubricator rows of kv_ref, and checks the entry panel's
 * fields. A calculation waiting in kv_tmp under the same serial no. is merged into the row on
 * insert or revision. For a batch, Batch_Serials works out the numbers and Register_Lubricators
 * then inserts the first row from the entry and the others as copies of it. The writing functions
 * don't run the field checks, so a caller runs Check_Enter_Fields first. Balances travel in
 * hundredths of a millilitre, with the whole millilitres stored beside them.
 */
#include "registration/Register.h"

#include <QLineEdit>
#include "platform/Dialogs.h"

#include <QRegularExpression>
#include <cmath>
#include <optional>
#include <QSqlQuery>

#include "platform/System.h"
#include "shared/Db.h"
#include "shared/Patrol.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/MemTable.h"
#include "shared/Texts.h"

namespace {

// The calculation columns of kv_ref and kv_tmp, in their stored order, and which of them are texts.
struct Calc_Column {
    // Used both to read the source row and to name the target column, so it must match the
    // database spelling exactly, "B_vibrtaion" included.
    const char* name;
    // Decides what a missing value becomes: "" for a text, 0 for anything else.
    bool text;
    bool commaToDot;  // read as text and written with "." as decimal point
};
// Insert_Lubricator and Update_Lubricator both walk this table, so a column added here is carried
// by both and must exist in kv_ref as well as kv_tmp.
const Calc_Column kCalcColumns[] = {
    {"B_designation", true, false},       {"B_outside_diameter", false, false},
    {"B_total_bearing_width", false, false}, {"B_condition", false, false},
    {"B_replenishing0", false, true},     {"B_interval0", false, false},
    {"B_replenishing1", false, true},     {"B_interval1", false, false},
    {"B_type_of_bearing", false, false},  {"B_rotation_speeds", false, false},
    {"B_lubricator", false, false},       {"B_temperature", false, false},
    {"B_contamination", false, false},    {"B_vibrtaion", false, false},
    {"B_moisture", false, false},         {"B_others", true, false},
    {"M_type", true, false},              {"M_rpm", true, false},
    {"M_replenishing0", false, true},     {"M_interval0", false, false},
    {"M_replenishing1", false, true},     {"M_interval1", false, false},
    {"M_lubricator", false, false},       {"M_temperature", false, false},
    {"M_contamination", false, false},    {"M_vibrtaion", false, false},
    {"M_moisture", false, false},         {"M_others", true, false},
    {"g_day", false, true},               {"g_week", false, true},
    {"g_month", false, true},             {"ref_month", false, false},
    {"P_greasing", false, false},         {"P_interval", false, false},
    {"P_designation", true, false},       {"P_rotation", false, false},
    {"current_replenishing", false, true}, {"current_interval", false, true},
};

// Makes one stored cell fit for writing. The text case comes first, so a text column is never
// parsed as a number. For the others a missing value gives 0, a commaToDot column holding "1,5"
// gives 1.5, and a number that was stored as text is parsed; anything else passes through with its
// type.
QVariant calcValue(const QSqlRecord& row, const Calc_Column& c) {
    const QVariant v = row.value(c.name);
    if (c.text) return v.isNull() ? QVariant(QString()) : QVariant(v.toString());
    if (v.isNull()) return 0;
    if (c.commaToDot) return Val_Number(Comma_To_Dot(v.toString()));
    if (v.typeId() == QMetaType::QString) return Val_Number(v.toString());
    return v;
}

// A stored interval as the whole number of hours the printout shows (halves to even); none stays none.
QVariant wholeHours(const QVariant& v) { return v.isNull() ? QVariant() : QVariant(double(Round_Even(v.toDouble()))); }

// The number a text begins with; 0 when it begins with none (" --- " gives 0).
double numberOf(const QString& text) { return Val_Number(text); }

// Texts given to a write are stored as they are, "" for none (never as no value).
void insertRow(const QStringList& columns, const QVariantList& values) {
    // Columns and values are matched by position, so both lists need the same length and order.
    // Only the values are bound; the column names become part of the SQL text and must come from
    // the code, not from input.
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << "?";
    gConn.exec("insert into kv_ref(" + columns.join(',') + ") values(" + marks.join(',') + ")", Stored_Texts(values));
}

}  // namespace

// Clears the whole table, whatever serial no. the calculation was made for.
void Delete_kv_tmp() {
    // Every screen change drops the waiting calculation; with none waiting nothing is written.
    if (gConn.hasRow("select 1 from kv_tmp")) gConn.exec("delete from kv_tmp");
}

// A row counts as registered only with an install date; one whose install_date is empty or null
// leaves its serial no. free.
bool Is_Serial_Registered(const QString& serialNo) {
    try {
        return gConn.hasRow("select 1 from kv_ref where serial_no=? and install_date<>'' limit 1", {serialNo});
    } catch (const DbError&) {
        // A failed query counts as registered, so no number is given out twice while the database
        // can't answer.
        return true;
    }
}

// Node -1 counts as free without a query.
bool Is_Node_Used(qint32 node) {
    if (node == -1) return false;
    try {
        return gConn.hasRow("select 1 from kv_ref where zb_node=? limit 1", {node});
    } catch (const DbError&) {
        // As with serial numbers, a failed query reports the node as taken.
        return true;
    }
}

// One above the highest auto_id, or 1 for an empty table, where max() gives null. Nothing is
// reserved: the row must be inserted before the next call, or both calls return the same number.
// Deleting the highest row makes its number available again.
qint32 Next_Auto_Id() {
    const QVariant highest = gConn.scalar("select max(auto_id) from kv_ref");
    return qint32(highest.isNull() ? 0 : highest.toLongLong()) + 1;
}

// Mode 1 builds the row from the entry, plus the calculation waiting for its serial no. if there
// is one; mode 2 copies the kv_ref row templateAutoId. Returns the new auto_id. It opens no
// transaction itself, so a caller that inserts several rows has to hold one.
qint32 Insert_Lubricator(int mode, const Lubricator_Entry& e, qint32 templateAutoId) {
    const qint32 autoId = Next_Auto_Id();
    const QString serial = e.serialNo.trimmed();
    const QString installDate = e.installDate.trimmed();
    // e.balance counts hundredths: 12550 is stored as 125 in balance and unrounded in
    // inspection_capacity.
    const int balanceMl = e.balance / 100;

    std::optional<QSqlRecord> source;
    if (mode == 1) {
        // Finding nothing is normal here: the lubricator was entered without a calculation and
        // takes the short form below.
        source = gConn.firstRow("select * from kv_tmp where serial_no=?", {serial});
    } else {
        // The highest rowid wins should several rows share the auto_id.
        source = gConn.firstRow("select * from kv_ref where auto_id=? order by rowid desc limit 1", {templateAutoId});
        // A copy has no entry data to fall back on, so a missing template stops the insert before
        // anything is written.
        if (!source) throw DbError(QStringLiteral("the lubricator to copy (%1) is not registered").arg(templateAutoId),
                                   "insert");
    }

    if (mode == 1 && !source) {
        // Without a calculation: the short form; the calculation columns keep their defaults.
        insertRow({"serial_no", "application", "install_region", "install_date", "equipment_no", "grease_no",
                   "rfid_code", "zb_node", "auto_id", "initial_setting", "active_setting", "adjust_date",
                   "operator", "approval_by", "equ_type", "lubricator_type", "balance", "inspection_capacity",
                   "date_of_inspection"},
                  {serial, e.application.trimmed(), e.installRegion.trimmed(), installDate + " 00:00:00",
                   e.equipmentNo.trimmed(), e.greaseNo.trimmed(), e.rfid.trimmed(), numberOf(e.node.trimmed()),
                   autoId, numberOf(e.initialSetting), numberOf(e.initialSetting), installDate, e.operatorName,
                   e.approvalBy, e.equipmentType, e.lubricatorType, balanceMl, e.balance, installDate});
    } else {
        // Source is filled at this point: mode 1 without a calculation took the branch above, and
        // a missing template has thrown.
        const QSqlRecord& s = *source;
        const bool copy = mode == 2;
        QStringList columns = {"serial_no",   "application",    "install_region", "install_date",
                               "equipment_no", "grease_no",     "rfid_code",      "zb_node",
                               "auto_id",     "initial_setting", "active_setting", "adjust_date",
                               "operator",    "approval_by",    "equ_type",       "lubricator_type",
                               "etr",         "balance",        "inspection_capacity", "date_of_inspection"};
        // Must stay in step with the columns above, item by item. Even a copy takes its serial
        // no., RFID, node, types, balance and inspection date from the entry. The copied
        // install_date already carries its time, so " 00:00:00" is added only to a typed one. A
        // new lubricator starts with its active setting equal to the initial one.
        QVariantList values = {
            serial,
            copy ? Text(s, "application") : e.application.trimmed(),
            copy ? Text(s, "install_region") : e.installRegion.trimmed(),
            copy ? Text(s, "install_date") : installDate + " 00:00:00",
            copy ? Text(s, "equipment_no") : e.equipmentNo.trimmed(),
            copy ? Text(s, "grease_no") : e.greaseNo.trimmed(),
            e.rfid.trimmed(),
            numberOf(e.node.trimmed()),
            autoId,
            copy ? numberOf(Text(s, "initial_setting")) : numberOf(e.initialSetting),
            copy ? numberOf(Text(s, "active_setting")) : numberOf(e.initialSetting),
            copy ? Text(s, "adjust_date") : e.adjustDate.trimmed(),
            copy ? Text(s, "operator") : e.operatorName,
            copy ? Text(s, "approval_by") : e.approvalBy,
            e.equipmentType,
            e.lubricatorType,
            Text(s, "etr"),
            balanceMl,
            e.balance,
            installDate,
        };
        // In mode 1 these come from kv_tmp, in mode 2 from the template row, which is how a whole
        // batch gets the one calculation.
        for (const Calc_Column& c : kCalcColumns) {
            columns << c.name;
            values << calcValue(s, c);
        }
        // The para columns start empty on insert, even when the source row holds values;
        // Update_Lubricator is the one that takes them from the calculation.
        for (int i = 1; i <= 5; ++i) {
            columns << QStringLiteral("para_%1").arg(i);
            values << QString();
        }
        insertRow(columns, values);
    }
    // Must come after the source row has been read. From here on the calculation survives only in
    // the inserted row, so later rows of a batch have to copy that row.
    Delete_kv_tmp();
    return autoId;
}

// An existing row for the serial no. is left as it is, even if its node, auto_id or RFID differ
// from those given.
void Add_Connect_Status(const QString& serialNo, qint32 node, qint32 autoId, const QString& rfid) {
    if (gConn.hasRow("select 1 from connect_status where serial_no=? limit 1", {serialNo})) return;
    gConn.exec("insert into connect_status(serial_no,zb_node,auto_id,rfid_code) values(?,?,?,?)",
               {serialNo, node, autoId, rfid});
}

// ---- batch registration ----------------------------------------------------------------------

QString Pad_Left(const QString& pad, int width, const QString& value) {
    // Pads "42" with "0" to width 5 as "00042". A value already as wide or wider is returned
    // uncut; the width only comes out right if pad is a single character.
    QString out;
    for (int i = int(value.size()); i < width; ++i) out += pad;
    return out + value;
}

// Gives the width for the number after this one. All nines need one digit more: "99" turns width 2
// into 3, ready for 100. Fifteen nines are the end of the range and give 1, which Batch_Serials
// takes as the sign to start again. Numbers of 15 digits are still exact in a double, so the
// comparisons hold.
quint8 Next_Serial_Width(const QString& serial, quint8 width) {
    const double v = Val_Number(serial);
    const double nines = std::pow(10.0, double(serial.size())) - 1;
    if (serial.size() <= 14 && v == nines) return quint8(width + 1);
    if (width == 15 && v == 999999999999999.0) return 1;
    return width;
}

// Allows a sign, a fraction and an exponent, such as "+12", ".5" or "2e3", but no letters before
// the number and no decimal comma: "A12" and "1,5" fail.
bool Is_Numeric_Serial(const QString& serial) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    // A number too large for a double (1e999) is none: no batch could count on from it.
    return re.match(serial.trimmed()).hasMatch() && Read_Decimal(serial).has_value();
}

// Counts up from the first number and keeps its leading zeros. With "098", count 3 and 099
// registered, the result is 098, 100, 101. Fewer than count numbers come back if the attempts run
// out, so the caller should compare the size.
QStringList Batch_Serials(const QString& first, int count, const std::function<bool(const QString&)>& registered) {
    QStringList out;
    const QString typed = first.trimmed();
    double start = Val_Number(typed);
    // Capped at 255 because the width is a quint8; a longer text would otherwise wrap to a small
    // width.
    quint8 width = quint8(qMin<qsizetype>(typed.size(), 255));
    qint64 offset = 0;
    // Every registered serial no. can be skipped once; nothing beyond that can hold the run up.
    const qint64 attempts = qint64(count) + kMaxAutoId + 1;
    for (qint64 tried = 0; out.size() < count && tried < attempts; ++tried) {
        const QString candidate = Pad_Left("0", width, Str_Double(start + double(offset)));
        // Worked out before the candidate is accepted or skipped, so a registered "99" still
        // widens the run to three digits.
        const quint8 nextWidth = Next_Serial_Width(candidate, width);
        // After a restart at 1 the run can meet numbers it has already taken, hence the check
        // against its own list.
        if (!registered(candidate) && !out.contains(candidate)) out << candidate;
        ++offset;
        width = nextWidth;
        // Width 1 alone is no sign of the end, as a run starting at "5" has it too; only together
        // with a 15-character candidate does it mean the range is used up. The run then goes on
        // with "1".
        if (candidate.size() == 15 && width == 1) {
            start = 1;
            offset = 0;
        }
    }
    return out;
}

QVector<qint32> Register_Lubricators(const Lubricator_Entry& entry, const QStringList& serials,
                                     const std::function<void(const QString&)>& beforeEach) {
    // The auto_ids come back in the order of serials; an empty list writes nothing and returns
    // none. All rows share one transaction, so an exception from beforeEach or an insert leaves
    // before the commit and before the flags are touched.
    QVector<qint32> ids;
    if (serials.isEmpty()) return ids;
    const bool batch = serials.size() > 1;
    Transaction t;
    for (int i = 0; i < serials.size(); ++i) {
        if (beforeEach) beforeEach(serials[i]);
        Lubricator_Entry e = entry;
        e.serialNo = serials[i];
        // One typed node would otherwise be stored on every lubricator of the batch.
        if (batch) e.node = "0";
        // The rows after the first copy the row just inserted (not an older one of its serial no.).
        const qint32 id = Insert_Lubricator(i == 0 ? 1 : 2, e, ids.isEmpty() ? 0 : ids.first());
        Add_Connect_Status(e.serialNo.trimmed(), 0, id, e.rfid.trimmed());
        ids << id;
    }
    t.commit();
    // Done only after the commit, so a failed registration leaves the flags alone. An auto_id can
    // be a reused one, and its old low-level flag must not pass to the new lubricator. The range
    // check keeps the index inside the array.
    for (qint32 id : ids)
        if (id >= 0 && id <= kMaxAutoId) gLow_Level_Flag[size_t(id)] = false;
    return ids;
}

// ---- the registration list -------------------------------------------------------------------

namespace {
// The position is the index that the search functions take, so the order must match
// kSearchCaptions. Entry 0 has no column and stands for no search.
const Search_Field kSearchFields[] = {
    {nullptr, Search_Field::None, 0},
    {"install_date", Search_Field::Date, 10},
    {"serial_no", Search_Field::Text, 15},
    {"install_region", Search_Field::Text, 50},
    {"application", Search_Field::Text, 50},
    {"equipment_no", Search_Field::Text, 20},
    {"grease_no", Search_Field::Text, 10},
    {"active_setting", Search_Field::Number, 2},
    {"current_interval", Search_Field::Number, 4},
    {"current_replenishing", Search_Field::Number, 3},
    {"operator", Search_Field::Text, 20},
};
// Text numbers, one for each entry of kSearchFields in the same order.
const int kSearchCaptions[] = {38, 21, 18, 171, 27, 50, 177, 178, 96, 182, 118};

}  // namespace

int Registration_Search_Field_Count() { return int(std::size(kSearchFields)); }

// An index out of range falls back to entry 0, which gives the unfiltered list.
const Search_Field& Registration_Search_Field(int index) {
    if (index < 0 || index >= Registration_Search_Field_Count()) return kSearchFields[0];
    return kSearchFields[index];
}

// Unlike Registration_Search_Field this doesn't check the range: index must be from 0 to
// Registration_Search_Field_Count() - 1.
QString Registration_Search_Caption(int index) {
    // Index 7 is active_setting, which has another text outside language 0; Registration_Caption
    // makes the same choice for laActive_Setting.
    if (index == 7 && gLanguage != 0) return Get_Res_Text(236);
    return Get_Res_Text(kSearchCaptions[index]);
}

QVector<Registration_Row> Query_Registration_List(int fieldIndex, const QString& fromText, const QString& toText,
                                                  const QString& order) {
    // With entry 0 the range and the order are ignored and the rows come as the database returns
    // them. Otherwise both bounds are inclusive and an empty one leaves its side open. The column
    // name comes from kSearchFields, while the typed texts are bound.
    const Search_Field& f = Registration_Search_Field(fieldIndex);
    QString sql =
        "select install_date, serial_no, rfid_code, install_region, application, equipment_no, grease_no, "
        "active_setting, current_interval, current_replenishing, operator, equ_type, B_outside_diameter, "
        "B_replenishing0, B_interval0, B_replenishing1, B_interval1, M_replenishing0, M_interval0, "
        "M_replenishing1, M_interval1 from kv_ref";
    // Each condition added below must append its value here at the same moment, as the question
    // marks are filled by position.
    QVariantList binds;
    if (f.column) {
        const QString column = QString::fromLatin1(f.column);
        const QString from = fromText.trimmed();
        const QString to = toText.trimmed();
        QStringList where;
        if (f.kind == Search_Field::Date) {
            // Only dates given the wrong way round are swapped. A date that can't be read leaves
            // its side open, whereas an unreadable number makes the list empty.
            QDate lower = Parse_Date(from);
            QDate upper = Parse_Date(to);
            if (lower.isValid() && upper.isValid() && lower > upper) std::swap(lower, upper);
            // Stored dates may hold an older form ("2026/1/5", "1/5/2026"): compared as days.
            if (lower.isValid()) {
                where << "stored_date(" + column + ") >= ?";
                binds << Date_Text(lower);
            }
            if (upper.isValid()) {
                where << "stored_date(" + column + ") <= ?";
                binds << Date_Text(upper);
            }
        } else {
            auto bound = [&](const QString& text) -> QVariant {
                // A bound that is no finite decimal matches nothing: a comparison with NULL holds for no row.
                if (f.kind == Search_Field::Number) {
                    const std::optional<double> n = Read_Decimal(text);
                    return n ? QVariant(*n) : QVariant();
                }
                // Whole texts are compared, so an upper bound of "AB" leaves out "ABC".
                return text;
            };
            if (!from.isEmpty()) {
                where << column + " >= ?";
                binds << bound(from);
            }
            if (!to.isEmpty()) {
                where << column + " <= ?";
                binds << bound(to);
            }
        }
        if (!where.isEmpty()) sql += " where " + where.join(" and ");
        // The serial no. and the row decide between equal values, so a row never moves between lists.
        const QString dir = order == "desc" ? " desc" : " asc";
        // All sort keys share one direction, which makes the descending list the exact reverse of
        // the ascending one. The serial no. is not repeated when it is the sort column itself.
        sql += " order by " + column + dir + (column == "serial_no" ? QString() : ", serial_no" + dir) + ", rowid" + dir;
    }

    QVector<Registration_Row> rows;
    QSqlQuery q = gConn.exec(sql, binds);
    int n = 0;
    while (Next(q)) {
        Registration_Row r;
        r.cells[0] = QString::number(++n);
        // The install date in the stored form, also when older data holds another one.
        const QString installed = q.value(0).isNull() ? QString() : q.value(0).toString();
        const QDate installDay = Parse_Date(installed);
        // A date that can't be read is shown as its first ten characters, which also cuts off a
        // time.
        r.cells[1] = installDay.isValid() ? Date_Text(installDay) : installed.left(10);
        // Cell 0 is the running number, so cell c shows select column c - 1. The numeric indexes
        // in this loop depend on the order of the select list: a column inserted there shifts them
        // all.
        for (int c = 2; c <= 9; ++c) r.cells[c] = Value_Text(q.value(c - 1));
        r.cells[10] = With_Leading_Zero(Value_Text(q.value(9)));
        r.cells[11] = Value_Text(q.value(10));
        const qint64 equ = q.value(11).toLongLong();
        if (equ == Equipment_Type::General_Bearing) {
            // B_outside_diameter, column 12, decides for a bearing: above 0 the first pair (13 and
            // 14) is shown, otherwise the second (15 and 16). Volume and interval must come from
            // the same pair.
            const bool formula = q.value(12).toDouble() > 0;
            r.volume = With_Leading_Zero(Value_Text(q.value(formula ? 13 : 15)));
            r.interval = wholeHours(q.value(formula ? 14 : 16));
        } else if (equ == Equipment_Type::Electric_Motor) {
            // A motor has no such column, so its own first volume decides: above 0 it is shown
            // with column 18, otherwise columns 19 and 20 are. Other equipment types leave volume
            // and interval unset.
            const bool table = Val_Dot(Value_Text(q.value(17))) > 0;
            r.volume = With_Leading_Zero(Value_Text(q.value(table ? 17 : 19)));
            r.interval = wholeHours(q.value(table ? 18 : 20));
        }
        rows.append(std::move(r));
    }
    return rows;
}

void Fill_Registration_Print_Table(const QVector<Registration_Row>& rows) {
    // The table is shared, so the rows of an earlier printout are removed first.
    gRS_Registration_List.clear();
    int n = 0;
    for (const Registration_Row& r : rows) {
        // The fields are positional. Cells 9 and 10, the current interval and volume, give way to
        // the calculated volume and interval, in that order.
        gRS_Registration_List.append({Fixed_Width(++n, 5), r.cells[1], r.cells[2], r.cells[3], r.cells[4], r.cells[5],
                                      r.cells[6], r.cells[7], r.cells[8], r.volume, r.interval, r.cells[11]});
    }
}

// Right-aligns with blanks: 12 in width 5 gives three blanks and "12". A longer number keeps its
// last digits, so 123456 becomes "23456".
QString Fixed_Width(qint64 number, int width) {
    const QString s = QString::number(number);
    if (s.size() >= width) return s.right(width);
    return QString(width - s.size(), ' ') + s;
}

bool Has_Site_Record() { return gConn.hasRow("select 1 from user_ref"); }

// Collects the names from the first user_ref row, directors and staff of both sides in a fixed
// order. Empty names are dropped, but a name entered twice appears twice. Without a record the
// list is empty.
QStringList Operator_Names() {
    QStringList names;
    const auto row = gConn.firstRow("select * from user_ref");
    if (!row) return names;
    auto add = [&](const QString& name) {
        if (!name.isEmpty()) names << name;
    };
    auto addList = [&](const QString& list) {
        if (list.isEmpty()) return;
        // A staff list separates people by ";" and a name from what follows it by ",": "A,1;B"
        // gives A and B. Blanks around a name are kept.
        for (const QString& item : list.split(';')) {
            const int comma = item.indexOf(',');
            add(comma < 0 ? item : item.left(comma));
        }
    };
    add(Text(*row, "u_operating_director_0"));
    add(Text(*row, "u_operating_director_1"));
    addList(Text(*row, "u_staff_mobile"));
    add(Text(*row, "c_sales_manager"));
    add(Text(*row, "c_servicing_director"));
    addList(Text(*row, "c_staff_mobile"));
    return names;
}

// ---- captions and field checks -------------------------------------------------------------

namespace {
struct Caption {
    const char* control;
    // Text number. It is 0 for laInitial_Setting and laActive_Setting, whose captions
    // Registration_Caption composes before it looks at the table; they are listed so that
    // Registration_Captioned_Controls names them too.
    int text;
};
// Controls whose caption is one text.
const Caption kCaptions[] = {
    {"laSite_Search", 174}, {"laFrom", 103}, {"laTo", 104}, {"opAsc", 105}, {"opDesc", 106},
    {"laInstall_Region", 171}, {"laApplication", 27}, {"laNode", 19}, {"laOperator", 118}, {"laRFID", 299},
    {"laInstall_Date", 21}, {"laEquipment_No", 50}, {"laInitial_Setting", 0}, {"laSerial_No", 18},
    {"laGrease_No", 177}, {"laActive_Setting", 0}, {"laLubricator", 172}, {"laMQL", 97}, {"opRepeater", 205},
    {"laAdjust_Date", 176}, {"laCalculation", 25}, {"opGeneral_Bearing", 179}, {"opElectric_Motor", 180},
    {"buGo", 181}, {"laReplenishing_Volume", 182}, {"laG", 102}, {"laRelubrication_Interval", 96},
    {"laHrs", 111}, {"laFeed_Rate", 183}, {"lag_perday", 184}, {"lag_perweek", 251}, {"lag_permonth", 252},
    {"laSet_Period_Ref", 185}, {"laMonth", 186}, {"buEnter", 149}, {"buRevise", 29}, {"buDelete", 30},
    {"buPrint", 93}, {"buAdd", 32}, {"buBack", 250},
};

QString months(int first) { return Get_Res_Text(first) + " (" + Get_Res_Text(186) + ")"; }

Field_Check fail(const QString& message, const QString& focus) { return {false, message, focus}; }

// Checks 3, 12, 14 and 16 depend on this, so a repeater needs no size, setting, grease no. or
// equipment no. With nothing chosen they pass as well, and check 9 reports the missing choice.
bool equipmentChosen(const Entry_Panel& p) { return (p.opGeneralBearing || p.opElectricMotor) && !p.opRepeater; }
}  // namespace

QString Registration_Caption(const QString& control) {
    if (control == "laInitial_Setting") return months(175);
    if (control == "laActive_Setting") return months(gLanguage == 0 ? 178 : 236);
    for (const Caption& c : kCaptions)
        if (control == QLatin1String(c.control)) return Get_Res_Text(c.text);
    // An unknown control gets an empty caption, not an error.
    return {};
}

const QStringList& Registration_Captioned_Controls() {
    static const QStringList list = [] {
        QStringList l;
        for (const Caption& c : kCaptions) l << c.control;
        return l;
    }();
    return list;
}

// Checks the one field that code stands for and returns the message with the control to focus. An
// unknown code passes, so a mistyped number in a list of checks goes unnoticed.
Field_Check Check_Entry_Field(quint8 code, const Entry_Panel& p) {
    const Lubricator_Entry& e = p.entry;
    const QString mustKeyIn = Get_Res_Text(116), mustSelect = Get_Res_Text(168), error = Get_Res_Text(120);
    switch (code) {
        case 1:
            if (e.installRegion.trimmed().isEmpty())
                return fail(Registration_Caption("laInstall_Region") + mustKeyIn, "txInstall_Region");
            break;
        case 2:
            if (e.application.trimmed().isEmpty())
                return fail(Registration_Caption("laApplication") + mustKeyIn, "txApplication");
            break;
        case 3:
            if (equipmentChosen(p) && !p.op150 && !p.op250) return fail(Get_Res_Text(172) + mustSelect, "op150");
            break;
        case 4: {
            const QString d = e.installDate.trimmed();
            if (d.isEmpty()) return fail(Registration_Caption("laInstall_Date") + mustKeyIn, "txInstall_Date");
            // The date comes from the date picker; anything else (a paste) is refused.
            if (Date_Text(Parse_Date(d)) != d)
                return fail(Registration_Caption("laInstall_Date") + error, "txInstall_Date");
            break;
        }
        case 5: {
            // With the serial no. locked there is nothing to check; one already stored would
            // otherwise be reported as registered.
            if (!p.serialEnabled) break;
            const QString s = e.serialNo.trimmed();
            if (s.isEmpty()) return fail(Registration_Caption("laSerial_No") + mustKeyIn, "txSerial_No");
            if (s.size() > 15) return fail(Registration_Caption("laSerial_No") + error, "txSerial_No");
            // This message also appears when the database can't be read, because
            // Is_Serial_Registered then answers true.
            if (Is_Serial_Registered(s)) return fail(Registration_Caption("laSerial_No") + Get_Res_Text(188), "txSerial_No");
            break;
        }
        case 7:
            if (p.operatorIndex == 0) return fail(Registration_Caption("laOperator") + mustSelect, "cobOperator");
            break;
        case 9:
            if (!p.opGeneralBearing && !p.opElectricMotor && !p.opRepeater)
                return fail(Get_Res_Text(25) + mustSelect, "opGeneral_Bearing");
            break;
        // Codes 10 and 11 are the stricter forms of 3 and 9 used before a calculation: the size is
        // required whatever the equipment, and a repeater is not accepted.
        case 10:
            if (!p.op150 && !p.op250) return fail(Get_Res_Text(172) + mustSelect, "op150");
            break;
        case 11:
            if (!p.opGeneralBearing && !p.opElectricMotor) return fail(Get_Res_Text(25) + mustSelect, "opGeneral_Bearing");
            break;
        case 12:
            // Index 0 is the list's entry for no choice, as with the operator above.
            if (equipmentChosen(p) && p.initialIndex == 0)
                return fail(Registration_Caption("laInitial_Setting") + mustSelect, "cobInitial_Setting");
            break;
        case 14:
            if (equipmentChosen(p) && e.greaseNo.trimmed().isEmpty())
                return fail(Registration_Caption("laGrease_No") + mustKeyIn, "txGrease_No");
            break;
        case 16:
            if (equipmentChosen(p) && e.equipmentNo.trimmed().isEmpty())
                return fail(Registration_Caption("laEquipment_No") + mustKeyIn, "txEquipment_No");
            break;
        default: break;
    }
    return {};
}

namespace {
// Stops at the first failure, so the order of the codes decides which message the user sees.
Field_Check firstFailing(std::initializer_list<quint8> codes, const Entry_Panel& p) {
    for (quint8 c : codes) {
        Field_Check r = Check_Entry_Field(c, p);
        if (!r.ok) return r;
    }
    return {};
}
}  // namespace

Field_Check Check_Enter_Fields(const Entry_Panel& p) { return firstFailing({1, 2, 7, 4, 16, 12, 5, 14, 3, 9}, p); }
Field_Check Check_Go_Fields(const Entry_Panel& p) { return firstFailing({5, 10, 11}, p); }

// ---- revising and deleting -------------------------------------------------------------------

qint16 Reestimate_Balance(const Loaded_Lubricator& loaded, int activeIndexNow, int lubricatorType, qint16 balance,
                          const QDate& today) {
    // Without an earlier setting, or with the same one, the loaded balance still stands.
    if (loaded.activeIndex == 0 || loaded.activeIndex == activeIndexNow) return balance;
    const float capacity = lubricatorType == Lubricator_Type::ml150 ? 150.0f : 250.0f;
    // The index of the setting doubles as its number of months, each taken as 30 days: index 5
    // means 150 days for a full lubricator. The old index is used because the grease ran at the
    // old rate until today.
    const float days = float(loaded.activeIndex) * 30.0f;
    const QDateTime base = Parse_Date_Time(loaded.balanceDate.trimmed().isEmpty() ? loaded.inspectionDate
                                                                                   : loaded.balanceDate);
    if (!base.isValid()) return balance;  // no date to start from: nothing can be taken off
    // Days up to the start of today, less the part of the first day already gone: from noon on the
    // 1st to the 11th is 10 - 0.5 = 9.5.
    const double elapsed =
        double(base.date().daysTo(today)) - (base.time().msecsSinceStartOfDay() / 86400000.0);
    // With 250 ml, index 5, a balance of 25000 and 30 days gone, this is 250 - 30 * 250 / 150 =
    // 200, returned as 20000.
    const float left = float(balance) / 100.0f - float(elapsed) * capacity / days;
    if (left <= 0) return 0;
    return qint16(std::floor(left * 100.0f));
}

namespace {
// The date a balance was estimated at, in the stored form; "" when none reads as a date.
QString balanceBaseDate(const Loaded_Lubricator& loaded) {
    // Must prefer the same date as Reestimate_Balance does. A text that doesn't read as a date is
    // returned as it stands.
    const QString text = loaded.balanceDate.trimmed().isEmpty() ? loaded.inspectionDate : loaded.balanceDate;
    const QDate d = Parse_Date(text);
    return d.isValid() ? Date_Text(d) : text;
}
}  // namespace

qint16 Update_Lubricator(const Revise_Entry& e, const Loaded_Lubricator& loaded) {
    // The row and its history entry are written in one transaction. The balance returned is the
    // one stored, which may differ from e.balance after a re-estimate.
    Transaction t;
    const QString serial = e.serialNo.trimmed();
    const qint16 balance = Reestimate_Balance(loaded, e.activeIndex, e.lubricatorType, qint16(e.balance),
                                              Platform::today());
    // Repeats the condition at the top of Reestimate_Balance; if the two drift apart, the balance
    // is stored with the wrong date.
    const bool reestimated = loaded.activeIndex != 0 && loaded.activeIndex != e.activeIndex;
    // The balance is written with the date it describes: today after a re-estimate (the adjust
    // date), else the date the loaded balance was estimated at, so no grease is counted twice.
    const QString inspectionDate = reestimated ? e.adjustDate.trimmed() : balanceBaseDate(loaded);

    QStringList columns = {"application", "install_region", "install_date", "equipment_no", "grease_no", "rfid_code",
                           "zb_node", "initial_setting", "active_setting", "adjust_date", "operator", "approval_by"};
    QVariantList values = {e.application.trimmed(), e.installRegion.trimmed(), e.installDate.trimmed() + " 00:00:00",
                           e.equipmentNo.trimmed(), e.greaseNo.trimmed(), e.rfid.trimmed(), numberOf(e.node.trimmed()),
                           numberOf(e.initialSetting), numberOf(e.activeSetting), e.adjustDate.trimmed(),
                           e.operatorName, e.approvalBy};
    const auto calc = gConn.firstRow("select * from kv_tmp where serial_no=? order by rowid limit 1", {serial});
    // Without a waiting calculation the types, etr and the calculation columns are left out of the
    // update and keep their stored values.
    if (calc) {
        columns << "equ_type" << "lubricator_type" << "etr";
        values << e.equipmentType << e.lubricatorType << Text(*calc, "etr");
    }
    columns << "balance" << "inspection_capacity" << "date_of_inspection";
    values << balance / 100 << balance << inspectionDate;
    if (calc) {
        for (const Calc_Column& c : kCalcColumns) {
            columns << c.name;
            const QVariant v = calc->value(c.name);
            values << (c.text ? QVariant(v.isNull() ? QString() : v.toString()) : QVariant(v.isNull() ? 0 : v));
        }
        for (int i = 1; i <= 5; ++i) {
            const QString name = QStringLiteral("para_%1").arg(i);
            columns << name;
            values << Text(*calc, name);
        }
    }
    QStringList sets;
    for (const QString& c : columns) sets << c + "=?";
    // Bound last, because the where clause follows all the assignments.
    values << serial;
    gConn.exec("update kv_ref set " + sets.join(',') + " where serial_no=?", Stored_Texts(values));

    // One revision writes at most one history row, and the first match wins. That loses nothing,
    // as the earlier modes also name the later changes: a move with a new grease is logged once,
    // under mode 1, with both texts. If none of these fields changed, no history is written.
    if (e.equipmentNo != loaded.equipmentNo || e.application != loaded.application ||
        e.installRegion != loaded.installRegion)
        Add_Change_History(1, e, loaded, balance);
    else if (e.greaseNo != loaded.greaseNo)
        Add_Change_History(2, e, loaded, balance);
    else if (loaded.activeIndex != 0 && (e.setPeriodRef != loaded.setPeriodRef || e.activeIndex != loaded.activeIndex))
        Add_Change_History(3, e, loaded, balance);
    t.commit();
    return balance;
}

void Add_Change_History(int mode, const Revise_Entry& e, const Loaded_Lubricator& loaded, qint16 balance) {
    // Numbered like auto_id: one above the highest, 1 for an empty table.
    const QVariant highest = gConn.scalar("select max(auto_serial) from kv_history");
    const qint64 next = (highest.isNull() ? 0 : highest.toLongLong()) + 1;
    const bool settingChanged = loaded.activeIndex != 0 && loaded.activeIndex != e.activeIndex;
    QStringList kinds;
    if (mode == 1) {
        kinds << Get_Res_Text(265);
        if (e.greaseNo != loaded.greaseNo) kinds << Get_Res_Text(266);
        if (settingChanged) kinds << Get_Res_Text(267);
    } else if (mode == 2) {
        kinds << Get_Res_Text(266);
        if (settingChanged) kinds << Get_Res_Text(267);
    } else if (mode == 3) {
        if (int(numberOf(e.activeSetting)) != loaded.initialIndex) kinds << Get_Res_Text(267);
    }
    // Balance and balance after get the same figure, in whole millilitres, since a revision adds
    // no grease. The adjust date has no time of its own, so the current one is appended.
    gConn.exec(
        "insert into kv_history(auto_serial, serial_no, application, install_region, equipment_no, grease_no, "
        "active_setting, grease_capacity_balance, grease_capacity_after, maintenance_date, maintenance, approval_by, "
        "maintain_properly) values(?,?,?,?,?,?,?,?,?,?,?,?,?)",
        Stored_Texts({next, e.serialNo.trimmed(), e.application.trimmed(), e.installRegion.trimmed(),
                     e.equipmentNo.trimmed(), e.greaseNo.trimmed(), numberOf(e.activeSetting), balance / 100,
                     balance / 100, e.adjustDate.trimmed() + " " + Platform::now().toString("HH:mm:ss"),
                     e.operatorName, e.approvalBy, kinds.join(", ")}));
}

void Delete_Existed_Serial(const QString& serialNo) {
    const QString serial = serialNo.trimmed();
    Transaction t;
    // Read before the deletions, which may remove the rows it rests on, and passed to the recount
    // after them; keep this order inside the one transaction.
    const qint64 reference = Patrol_Baseline_Serial();
    // An empty serial no. names no lubricator: nothing is deleted, the baseline is still recounted.
    if (!serial.isEmpty()) {
        // Takes the lubricator out of all four tables, so a later registration under the same
        // serial no. doesn't inherit its history or connection row.
        for (const char* table : {"kv_ref", "kv_history", "connect_status", "kv_history_pda"})
            gConn.exec(QStringLiteral("delete from %1 where serial_no=?").arg(table), {serial});
    }
    Recount_Patrol_Baseline(reference);
    t.commit();
}

