/*
 * Turns the history and register tables into what the screens and reports show: texts for codes,
 * lists of lubricators, code lists and the history search. A search starts as a Record_Query,
 * which holds conditions, binds and order but reads nothing; counting, row positions and the paged
 * row source are all derived from that one object, so they agree on the rows. The select list is
 * read by column position in two places, and the code texts and the joined maintenance cell are
 * made while reading, not in SQL. Database work goes through the shared gConn.
 */
#include "records/History.h"

#include <QDate>
#include <QSqlRecord>

#include "platform/System.h"
#include "platform/Progress.h"
#include "shared/Db.h"
#include "shared/LongWork.h"
#include "shared/ReportRows.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/MemTable.h"
#include "shared/Texts.h"

// ---- codes ------------------------------------------------------------------------------------

namespace {

// Code 1 reads ids[0], so `ids` must hold at least `lastBuiltIn` entries. A resource id of 0 gives
// an empty text, and a code outside 1 to `lastBuiltIn` falls back to the stored text. The result
// is never a null string on the paths that do not load a resource.
QString builtInText(qint64 code, int lastBuiltIn, const QString* ids, const QString& stored) {
    if (code >= 1 && code <= lastBuiltIn) {
        const int n = ids[code - 1].toInt();
        return n == 0 ? QString("") : Get_Res_Text(n);
    }
    return stored.isNull() ? QString("") : stored;
}

}  // namespace

QString Cause_Text(qint64 code, const QString& stored) {
    return builtInText(code, Cause_Code::Last_Built_In, gCause_Res_Ids.data(), stored);
}

QString Maintain_Text(qint64 code, const QString& stored) {
    return builtInText(code, Maintain_Code::Last_Built_In, gMaintain_Res_Ids.data(), stored);
}

// "Cleaned" and "nozzle" give "Cleaned:nozzle". The colon appears only when both sides have
// something to show; a maintenance text of blanks alone is dropped in favour of the description.
QString Maintain_Cell(const QString& maintainText, const QString& description) {
    if (description.isEmpty()) return maintainText;
    if (maintainText.trimmed().isEmpty()) return description;
    return maintainText + ":" + description;
}

int Description_Break_Count(const QString& description) { return int(Round_Even(double(description.size()) / 40.0)); }

QString Description_With_Breaks(const QString& description) {
    QString text = description;
    const qint64 breaks = Description_Break_Count(description);
    for (qint64 k = 1; k <= breaks; ++k) {
        // Positions count the breaks already inserted, and the text's end is the limit. A
        // description of 80 characters gets 2 breaks: the first at 41 makes the text 82 long, and
        // the second, at 82, lands at its end.
        const qint64 at = qMin<qint64>(41 * k, text.size());
        text.insert(int(at), QStringLiteral("\r\n"));
    }
    return text;
}

// ---- patrol baseline, error reports and miss-out points ------------------------------------------

namespace {

// The miss-out condition over kv_ref (alias kv); binds: the baseline. NOT EXISTS keeps the set
// right when a report or history row has no serial no.; an automatic pre-warning is told by its
// cause code, whatever language its text was written in.
const QString kMissOutFrom =
    " from kv_ref kv where kv.current_interval<>0 and kv.current_replenishing<>0"
    " and not exists (select 1 from kv_history_pda p where p.serial_no=kv.serial_no)"
    " and not exists (select 1 from kv_history h where h.serial_no=kv.serial_no and h.auto_serial>?"
    " and not (h.index_of_cause in (1, 12) and coalesce(h.maintenance,'')=''))";

// The opposite of the first NOT EXISTS in kMissOutFrom, so a register row can be in the error
// reports or the miss-out points but not in both.
const QString kErrorReportFrom =
    " from kv_ref kv where exists (select 1 from kv_history_pda p where p.serial_no=kv.serial_no)";

// A null serial no. stays in the list as an empty text, which keeps the list as long as the
// matching count(*) says.
QStringList serials(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = gConn.exec(sql, binds);
    QStringList out;
    while (Next(q)) out << (q.value(0).isNull() ? QString("") : q.value(0).toString());
    return out;
}

}  // namespace

// With a baseline of 100, history row 101 takes its lubricator off this list, unless its cause
// code is 1 or 12 and its maintenance is empty; row 100 has no effect. Miss_Out_Count shares the
// condition, so both must be given the same baseline to agree.
QStringList Miss_Out_Serials(qint64 baseline) {
    return serials("select kv.serial_no" + kMissOutFrom + " order by kv.serial_no, kv.rowid", {baseline});
}

qint64 Miss_Out_Count(qint64 baseline) {
    return gConn.scalar("select count(*)" + kMissOutFrom, {baseline}).toLongLong();
}

QStringList Error_Report_Serials() {
    return serials("select kv.serial_no" + kErrorReportFrom + " order by kv.serial_no, kv.rowid", {});
}

qint64 Error_Report_Count() { return gConn.scalar("select count(*)" + kErrorReportFrom).toLongLong(); }

// Counting the column passes over register rows whose serial no. is null, unlike the count(*) of
// the two counts above.
qint64 Registered_Count() { return gConn.scalar("select count(serial_no) from kv_ref").toLongLong(); }

QString Error_Report_Caption(const QString& count) { return Get_Res_Text(304) + "(" + count + ")"; }
QString Miss_Out_Caption(const QString& count) { return Get_Res_Text(305) + "(" + count + ")"; }

// Adds one history row for each miss-out point and returns how many. The baseline, the reading and
// the inserts share one transaction, so the rows written match the set that was found.
int Write_Miss_Out_Rows(const QString& person) {
    Transaction t;
    const qint64 baseline = Patrol_Baseline_Serial();
    QSqlQuery q = gConn.exec(
        "select kv.serial_no, kv.install_region, kv.application, kv.equipment_no, kv.grease_no, kv.auto_id, "
        "kv.active_setting, kv.balance, kv.approval_by" +
            kMissOutFrom + " order by kv.serial_no, kv.rowid",
        {baseline});
    // All rows are read before the first insert: the inserts go into kv_history, which the
    // select's own condition looks at.
    QVector<QVariantList> rows;
    while (Next(q)) {
        QVariantList v;
        // The first five columns fill v[0] to v[4] in select order; the next line adds auto_id as
        // v[5], active_setting as v[6], balance as v[7] and approval_by as v[8]. The insert below
        // picks them by these positions, so a new column in the select shifts them.
        for (int c = 0; c < 5; ++c) v << Text(q.record(), q.record().fieldName(c));
        v << Int(q, "auto_id") << Num(q, "active_setting") << Int(q, "balance") << Text(q, "approval_by");
        rows << v;
    }
    Statement insert(
        "insert into kv_history(serial_no, install_region, application, equipment_no, grease_no, auto_id, "
        "index_of_cause, cause_of_issues, index_of_maintain, maintain_properly, description, active_setting, "
        "grease_capacity_balance, grease_capacity_after, maintenance_date, maintenance, approval_by) "
        "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (const QVariantList& v : rows) {
        const QString now = Normalize_Date(Date_Time_Text(Platform::now()));
        // The values follow the insert's 17 columns in order. The register's balance, v[7], is
        // given twice: it serves as the grease capacity both before and after.
        insert.run(Stored_Texts({v[0], v[1], v[2], v[3], v[4], v[5], Cause_Code::Miss_Out, Get_Res_Text(333),
                                 Maintain_Code::Miss_Out, Get_Res_Text(228), QString(""), v[6], v[7], v[7], now,
                                 person.trimmed(), v[8]}));
    }
    t.commit();
    return int(rows.size());
}

// ---- code lists ------------------------------------------------------------------------------------

namespace {

struct List_Table {
    const char* table;
    const char* column;
    int lastBuiltIn;
    int maxLength;
};

// The table and column names that are formatted into SQL below come from these two fixed rows; the
// user's text is passed as a bind. The rows are static, so the returned reference stays valid.
const List_Table& tableOf(Code_List list) {
    static const List_Table cause{"cause_of_issues", "cause", Cause_Code::Last_Built_In, 50};
    static const List_Table maintain{"maintain_properly", "properly", Maintain_Code::Last_Built_In, 60};
    return list == Code_List::Cause ? cause : maintain;
}

}  // namespace

int Code_List_Max_Length(Code_List list) { return tableOf(list).maxLength; }

QStringList Code_List_Entries(Code_List list) {
    const List_Table& t = tableOf(list);
    QSqlQuery q = gConn.exec(QStringLiteral("select serial_, inx, %1 from %2 order by serial_, rowid")
                                 .arg(t.column, t.table));
    QStringList entries;
    while (Next(q)) {
        const qint64 serial = q.value(0).toLongLong();
        // User rows show their own text and built-in ones the resource numbered by `inx`; codes
        // below 11 are left out. As long as no built-in row is absent, code 11 is at position 0
        // and code 14 at position 3, which is how Enter_Close_Or_Replace turns codes into list
        // positions.
        if (serial > t.lastBuiltIn)
            entries << (q.value(2).isNull() ? QString("") : q.value(2).toString());
        else if (serial >= 11)
            entries << Get_Res_Text(q.value(1).toInt());
    }
    return entries;
}

void Delete_Code_Entry(Code_List list, const QString& text) {
    const List_Table& t = tableOf(list);
    // Only user rows: a built-in row never holds a text of its own.
    gConn.exec(QStringLiteral("delete from %1 where %2=? collate binary and serial_>?").arg(t.table, t.column),
               {text, t.lastBuiltIn});
}

void Insert_Code_Entry(Code_List list, const QString& text) {
    const List_Table& t = tableOf(list);
    Transaction tr;
    // The highest code is read in the same transaction as the insert, so the new number still
    // follows it: after 20 comes 21. The `inx` of 0 names no resource, since a user entry shows
    // its stored text.
    const qint64 highest = gConn.scalar(QStringLiteral("select max(serial_) from %1").arg(t.table)).toLongLong();
    gConn.exec(QStringLiteral("insert into %1(serial_, inx, %2) values(?,?,?)").arg(t.table, t.column),
               {highest + 1, 0, text});
    tr.commit();
}

// No collation is named here, so the column's own rule decides what is equal, while
// Delete_Code_Entry compares exactly. `stored` therefore hands back the spelling in the table,
// which a delete needs; it is left untouched when nothing is found.
bool Code_Entry_Exists(Code_List list, const QString& text, QString* stored) {
    const List_Table& t = tableOf(list);
    const auto row = gConn.firstRow(
        QStringLiteral("select %1 from %2 where %1=? order by serial_, rowid").arg(t.column, t.table), {text});
    if (!row) return false;
    if (stored) *stored = Text(*row, t.column);
    return true;
}

// Collects names from the first user_ref row in a fixed order: the operating directors and staff,
// then the sales manager, servicing director and servicing staff. A name held in two places is
// listed twice, and without a row the list is empty.
QStringList Maintenance_Person_Names() {
    QStringList names;
    const auto row = gConn.firstRow("select * from user_ref");
    if (!row) return names;
    const auto add = [&](const QString& name) {
        if (!name.isEmpty()) names << name;
    };
    add(Text(*row, "u_operating_director_0"));
    add(Text(*row, "u_operating_director_1"));
    // Operating staff: every piece between ";" gives its part before the first ",".
    const QString site = Text(*row, "u_staff_mobile");
    if (!site.isEmpty())
        for (const QString& piece : site.split(';')) {
            // "Ann,1;Bob;Cy,3" gives Ann, Bob and Cy: a piece without a comma is a name as a
            // whole.
            const int comma = piece.indexOf(',');
            add(comma < 0 ? piece : piece.left(comma));
        }
    add(Text(*row, "c_sales_manager"));
    add(Text(*row, "c_servicing_director"));
    // Servicing staff: a name runs up to the next ","; the next entry starts after the first ";"
    // behind that ",".
    const QString centre = Text(*row, "c_staff_mobile");
    for (int at = 0; !centre.isEmpty() && at < centre.size();) {
        // "Ann,1;Cy,3" is read as Ann up to the comma at 3; the ";" at 5 moves `at` to 6, and Cy
        // ends at the comma at 8. With no further ";" the loop stops.
        const int comma = centre.indexOf(',', at);
        if (comma < 0) break;  // an entry without a mobile number names nobody
        add(centre.mid(at, comma - at));
        const int semi = centre.indexOf(';', comma);
        if (semi < 0) break;
        at = semi + 1;
    }
    return names;
}

// ---- the history search ---------------------------------------------------------------------------

namespace {

struct Field_Def {
    int caption;
    int maxLength;
    const char* column;  // compared and ordered by
    bool number;
};

// Indexed by the search field's number, so the rows must keep the order of the History_Field
// values. A new field needs its row at the same position and kSearchFieldCount raised with it.
const Field_Def kFields[kSearchFieldCount] = {
    {38, 0, "history.auto_serial", true},
    {28, 0, "history.serial_no", false},
    {18, 15, "history.serial_no", false},
    {171, 50, "history.install_region", false},
    {27, 50, "history.application", false},
    {50, 20, "history.equipment_no", false},
    {91, 50, "history.cause_of_issues", false},
    {98, 60, "history.maintain_properly", false},
    {317, 10, "history.maintenance_date", false},
    {220, 20, "history.maintenance", false},
    {178, 2, "history.active_setting", true},
    {231, 3, "history.grease_capacity_after", true},
};

// viewRow and the text function in Record_Rows_Query read these columns by number, from 0 for
// auto_serial to 15 for rfid_code. Adding or moving one means changing both.
const QString kSelect =
    "select history.auto_serial, history.serial_no, history.index_of_cause, history.cause_of_issues, "
    "history.index_of_maintain, history.maintain_properly, history.description, history.active_setting, "
    "history.maintenance_date, history.maintenance, history.grease_capacity_after, history.approval_by, "
    "history.install_region, history.application, history.equipment_no, kv.rfid_code";
const QString kFrom = " from kv_history history inner join kv_ref kv on history.serial_no = kv.serial_no";

// A bound a number column is compared with: the number, or none when the text is no finite number.
bool numberBound(const QString& text, QVariant* out) {
    const std::optional<double> v = Read_Decimal(text);
    if (!v) return false;
    *out = *v;
    return true;
}

// The order of a field's rows, ending with the row number, which is unique.
QVector<Key_Column> orderOf(int field, bool descending) {
    const auto by = [descending](const char* column) { return Key_Column{QString::fromLatin1(column), descending}; };
    // The latest row of each lubricator, by serial no.: this order knows no direction.
    if (field == History_Field::Last_One)
        return {{"history.serial_no", false}, {"history.auto_serial", true}};
    if (field == History_Field::All) return {by("history.auto_serial")};
    // The description is the second key because the cell on screen joins it to the maintenance
    // text.
    if (field == History_Field::Maintain)
        return {by("history.maintain_properly"), by("history.description"), by("history.auto_serial")};
    // Many rows can share a region or a date; the unique auto_serial behind it gives them a fixed
    // order, so paging neither repeats nor skips rows.
    return {by(kFields[field].column), by("history.auto_serial")};
}

// The text starts with a space so that it can be appended to a query; Last_Row_Of_Serial cuts off
// exactly that one character.
QString orderText(const QVector<Key_Column>& key) {
    QStringList parts;
    for (const Key_Column& c : key) parts << c.column + (c.descending ? " desc" : " asc");
    return " order by " + parts.join(", ");
}

}  // namespace

QString Search_Field_Caption(int field) {
    return field >= 0 && field < kSearchFieldCount ? Get_Res_Text(kFields[field].caption) : QString();
}

int Search_Field_Max_Length(int field) {
    return field >= 0 && field < kSearchFieldCount ? kFields[field].maxLength : 0;
}

// An unknown field number becomes a search for all records, and a sort order other than "desc"
// means ascending. For those two fields without bounds of their own, All and Last_One, the From
// and To texts are ignored. The binds are appended in the order of their question marks, which the
// callers that add further conditions rely on.
Record_Query Build_Record_Query(int field, const QString& fromText, const QString& toText, const QString& sortOrder) {
    Record_Query q;
    q.field = (field >= 0 && field < kSearchFieldCount) ? field : History_Field::All;
    const QString dir = sortOrder == "desc" ? "desc" : "asc";
    QStringList conditions;
    if (q.field == History_Field::Last_One) {
        // Each lubricator's latest row: the highest auto_serial of its serial no. (letter case counts).
        conditions << "history.auto_serial in (select max(h2.auto_serial) from kv_history h2 inner join kv_ref k2 "
                      "on h2.serial_no = k2.serial_no group by h2.serial_no collate binary)";
    } else if (q.field >= History_Field::Serial_No) {
        const Field_Def& f = kFields[q.field];
        QString from = fromText.trimmed(), to = toText.trimmed();
        if (q.field == History_Field::Record_Date) {
            // Dates are compared as text, here and in SQL, so this works for texts in the stored
            // year-first form. Bounds given the wrong way round are swapped, for dates only.
            if (!from.isEmpty() && !to.isEmpty() && from > to) std::swap(from, to);
            // An open record has no date and is never found by one.
            if (!from.isEmpty() || !to.isEmpty()) conditions << QStringLiteral("%1 <> ''").arg(f.column);
            if (!from.isEmpty()) {
                conditions << QStringLiteral("%1 >= ?").arg(f.column);
                q.binds << from;
            }
            if (!to.isEmpty()) {
                // The whole To day: every record before the next day.
                const QDate day = Parse_Date(to);
                conditions << QStringLiteral("%1 < ?").arg(f.column);
                // A To day of 31 March becomes "before 1 April", so a record carrying a time on
                // the 31st is still found. A text that is no date gets "~", which sorts after
                // digits and letters, so values beginning with that text stay included.
                q.binds << (day.isValid() ? Date_Text(day.addDays(1)) : to + "~");
            }
        } else {
            for (const auto& [text, op] : {std::pair{from, ">="}, std::pair{to, "<="}}) {
                if (text.isEmpty()) continue;
                QVariant bound = text;
                // A number column gets a real number, so 9 sorts below 10. When the text is no
                // number the search is marked as matching nothing, yet its condition and bind are
                // still added, keeping question marks and binds in step.
                if (f.number && !numberBound(text, &bound)) q.matchesNothing = true;
                conditions << QStringLiteral("%1 %2 ?").arg(f.column, op);
                q.binds << bound;
            }
        }
    }
    if (!conditions.isEmpty()) q.where = " where " + conditions.join(" and ");
    q.key = orderOf(q.field, dir == "desc");
    q.order = orderText(q.key);
    return q;
}

qint64 Count_Records(const Record_Query& q) {
    if (q.matchesNothing) return 0;
    return gConn.scalar("select count(*)" + kFrom + q.where, q.binds).toLongLong();
}

// Column numbers follow Record_Grid_Titles, from the running number at 0 to the balance at 12. The
// approval and the raw code numbers have no column here, and any other number gives an empty text.
QString Record_View_Row::cell(int column) const {
    switch (column) {
        case 0: return QString::number(no);
        case 1: return QString::number(autoSerial);
        case 2: return serialNo;
        case 3: return rfidCode;
        case 4: return installRegion;
        case 5: return application;
        case 6: return equipmentNo;
        case 7: return cause;
        case 8: return maintainProperly;
        case 9: return maintenanceDate;
        case 10: return maintenance;
        case 11: return activeSetting;
        case 12: return QString::number(balance);
        default: return {};
    }
}

namespace {

// Works on anything whose value(i) gives the columns of kSelect in order. The running number is no
// column of the query, so the caller supplies it.
template <class Row>
Record_View_Row viewRow(const Row& q, qint64 no) {
    const auto text = [&q](int i) { return q.value(i).isNull() ? QString("") : q.value(i).toString(); };
    Record_View_Row r;
    r.no = no;
    r.autoSerial = q.value(0).toLongLong();
    r.serialNo = text(1);
    r.indexOfCause = q.value(2).toLongLong();
    r.cause = Cause_Text(r.indexOfCause, text(3));
    r.indexOfMaintain = q.value(4).toLongLong();
    r.maintainProperly = Maintain_Cell(Maintain_Text(r.indexOfMaintain, text(5)), text(6));
    r.activeSetting = q.value(7).isNull() ? QString("") : Str_Double(q.value(7).toDouble());
    r.maintenanceDate = text(8);
    r.maintenance = text(9);
    r.balance = q.value(10).toLongLong();
    r.approvalBy = text(11);
    r.installRegion = text(12);
    r.application = text(13);
    r.equipmentNo = text(14);
    r.rfidCode = text(15);
    return r;
}

}  // namespace

// Fixes the search to the history as it stands: when the highest auto_serial is 500, a row added
// later as 501 does not turn up while the user pages. The new bind goes last because its condition
// does.
Record_Query Rows_Present_Now(const Record_Query& q) {
    if (q.matchesNothing) return q;
    Record_Query bounded = q;
    // A filter only ("+"): the search keeps the index and order it has.
    bounded.where = (q.where.isEmpty() ? " where " : q.where + " and ") + "+history.auto_serial <= ?";
    bounded.binds << Highest_History_Serial();
    return bounded;
}

qint64 Highest_History_Serial() {
    // The coalesce gives 0 for an empty history, where max() alone would be null.
    return gConn.scalar("select coalesce(max(auto_serial), 0) from kv_history").toLongLong();
}

Record_View_Row Record_View_Row_Of(const QVariantList& r, qint64 no) { return viewRow(r, no); }

namespace {

// The history holds rows of no registered lubricator (a serial no. deleted from the register, or
// none at all): the join leaves them out. Found by the history's distinct serial nos., one look-up
// each.
bool historyOfUnregistered() {
    // Each step takes the next greater serial no., so A, A, B is walked as A, B and then null,
    // which ends it. Null serial nos. never appear in that walk, because min() ignores them, and
    // are asked for separately.
    return gConn
        .scalar("with recursive s(v) as (select (select min(serial_no) from kv_history) union all "
                "select (select min(serial_no) from kv_history where serial_no > s.v) from s where s.v is not null) "
                "select exists (select 1 from kv_history where serial_no is null) "
                "or exists (select 1 from s where s.v is not null and not exists "
                "(select 1 from kv_ref k where k.serial_no = s.v))")
        .toBool();
}

// The register holds a serial no. twice: the join lists its rows twice.
bool serialRegisteredTwice() {
    return gConn
        .scalar("select exists (select 1 from kv_ref where serial_no is not null group by serial_no having count(*) > 1)")
        .toBool();
}

}  // namespace

// SQLite keeps the written table order of a cross join, which is what makes the history lead. The
// key must tell every joined row from every other, so the register is checked for doubles before
// it is settled.
Keyed_Query Keyed_Record_Query(const Record_Query& q) {
    Keyed_Query k;
    k.select = kSelect;
    // The history leads, in the order's own index, each row looking up its lubricator: a screen
    // then costs its rows, never a sort of the whole result.
    k.from = " from kv_history history cross join kv_ref kv on history.serial_no = kv.serial_no";
    k.where = q.where;
    k.binds = q.binds;
    k.key = q.key;
    const bool twice = serialRegisteredTwice();
    // A serial no. registered twice lists its rows twice: the register's row tells them apart.
    if (twice) k.key.append({"kv.rowid", q.key.last().descending});
    // Every row joins exactly one lubricator: the keys are found in the history alone.
    if (!twice) {
        // The shorter key search names no kv table. It works because the conditions and keys of a
        // Record_Query use history columns and self-contained subqueries; a condition on kv would
        // break it.
        k.keyFrom = " from kv_history history";
        // Leaving the join out gives the same keys only while each history row has its lubricator.
        // The check is handed over as a function, so it sees the tables as they are when it is
        // called.
        k.keyFromHolds = [] { return !historyOfUnregistered(); };
    }
    return k;
}

// Gives the position, counted from 1, of the serial no.'s last row in the order of the search, or
// 0 when it has none there.
qint64 Last_Row_Of_Serial(const Record_Query& q, const QString& serialNo) {
    if (q.matchesNothing || serialNo.isEmpty()) return 0;
    const QString match = (q.where.isEmpty() ? " where " : q.where + " and ") + "history.serial_no = ? collate binary";
    QVariantList binds = q.binds;
    binds << serialNo;
    if (q.field == History_Field::All) {
        // Ordered by the row number: count the rows up to the serial no.'s last one.
        const bool asc = q.order.contains("auto_serial asc");
        // Take rows 3, 5, 8 and 9 with the serial no. on 5 and 8. Ascending, its last row is the
        // maximum 8, and three rows are up to it; descending, it is the minimum 5, and again three
        // rows are at or above it.
        const QVariant last =
            gConn.scalar(QStringLiteral("select %1(history.auto_serial)").arg(asc ? "max" : "min") + kFrom + match,
                         binds);
        if (last.isNull()) return 0;
        // Starts from the search's own binds, not from `binds`: the count covers rows of other
        // serial nos. too, so the serial no. has no question mark in it.
        QVariantList countBinds = q.binds;
        countBinds << last;
        const QString upTo = (q.where.isEmpty() ? " where " : q.where + " and ") +
                             (asc ? "history.auto_serial <= ?" : "history.auto_serial >= ?");
        return gConn.scalar("select count(*)" + kFrom + upTo, countBinds).toLongLong();
    }
    QVariantList windowBinds = q.binds;
    windowBinds << serialNo;
    // The rows are numbered inside and filtered by serial no. outside. Filtering first would
    // number only this lubricator's rows and lose their place in the whole result.
    const QVariant n = gConn.scalar(
        "select max(n) from (select history.serial_no as s, row_number() over (" + q.order.mid(1) + ") as n" + kFrom +
            q.where + ") where s = ? collate binary",
        windowBinds);
    return n.isNull() ? 0 : n.toLongLong();
}

// Gives a paged view the query, its order and a function that makes one cell's text at a time, so
// codes are turned into texts only for cells that are asked for. The upper limit on auto_serial is
// set first and holds for every later page.
Keyed_Rows_Query Record_Rows_Query(const Record_Query& query) {
    const Record_Query q = Rows_Present_Now(query);
    const Keyed_Query keyed = Keyed_Record_Query(q);
    Keyed_Rows_Query k;
    k.select = keyed.select;
    k.from = keyed.from;
    k.where = q.matchesNothing ? QStringLiteral(" where 0") : keyed.where;
    k.binds = keyed.binds;
    k.order = keyed.key;
    // A field's index in this list is the number that `lengths` and the switch below use, so the
    // three must change together.
    k.fields = QStringList{"no_", "auto_serial", "serial_no", "rfid_code", "install_region", "application",
                           "equipment_no", "cause", "maintain_properly", "maintenance_date", "maintenance",
                           "active_setting", "balance", "approval_by"};
    // The view's column definitions supply the length limits, so it has to exist before they are
    // read. A column it does not know gets 0, which means no cut.
    if (!gRecord_View.isOpen()) Make_Record_View();
    QVector<int> lengths;
    for (const QString& f : k.fields) {
        const int c = gRecord_View.columnIndex(f);
        lengths << (c >= 0 ? gRecord_View.columns()[c].maxLength : 0);
    }
    // The lengths are captured by value because the function is used after this call has ended.
    // The row number comes in counted from 0 and is shown from 1.
    k.text = [lengths](const QSqlQuery& r, qint64 number, int field) {
        const auto text = [&r](int i) { return r.value(i).isNull() ? QString("") : r.value(i).toString(); };
        QString s;
        switch (field) {
            case 0: return QString::number(number + 1);
            case 1: return QString::number(r.value(0).toLongLong());
            case 2: s = text(1); break;
            case 3: s = text(15); break;
            case 4: s = text(12); break;
            case 5: s = text(13); break;
            case 6: s = text(14); break;
            case 7: s = Cause_Text(r.value(2).toLongLong(), text(3)); break;
            case 8: s = Maintain_Cell(Maintain_Text(r.value(4).toLongLong(), text(5)), text(6)); break;
            case 9: s = text(8); break;
            case 10: s = text(9); break;
            case 11: s = r.value(7).isNull() ? QString("") : Str_Double(r.value(7).toDouble()); break;
            case 12: return QString::number(r.value(10).toLongLong());
            case 13: s = text(11); break;
            default: return QString();
        }
        return lengths[field] > 0 ? s.left(lengths[field]) : s;
    };
    return k;
}

QStringList Record_Grid_Titles() {
    return {Get_Res_Text(43),  "auto serial",     Get_Res_Text(18),  Get_Res_Text(299), Get_Res_Text(171),
            Get_Res_Text(27),  Get_Res_Text(50),  Get_Res_Text(91),  Get_Res_Text(98),  Get_Res_Text(317),
            Get_Res_Text(220), Get_Res_Text(178), Get_Res_Text(231)};
}

// Creates only those indexes whose names are absent. Names in the table must be in lower case,
// since the ones found are lowered before the comparison. An index that exists under the same name
// with other columns is left as it is.
void Ensure_History_Indexes() {
    static const char* indexes[][2] = {
        {"kv_history_install_region", "kv_history (install_region)"},
        {"kv_history_application", "kv_history (application)"},
        {"kv_history_equipment_no", "kv_history (equipment_no)"},
        {"kv_history_cause_text", "kv_history (cause_of_issues)"},
        {"kv_history_maintain_text", "kv_history (maintain_properly, description)"},
        {"kv_history_maintenance", "kv_history (maintenance)"},
        {"kv_history_active_setting", "kv_history (active_setting)"},
        {"kv_history_after", "kv_history (grease_capacity_after)"},
        {"kv_history_serial_date", "kv_history (serial_no, maintenance_date, auto_serial)"},
    };
    QStringList present, missing;
    QSqlQuery q = gConn.exec("select name from sqlite_master where type='index'");
    while (Next(q)) present << q.value(0).toString().toLower();
    // Ends the read before other work starts, as an unfinished select can hold a lock on the file
    // in SQLite.
    q.finish();
    for (const auto& [name, on] : indexes)
        if (!present.contains(QLatin1String(name))) missing << QStringLiteral("create index if not exists %1 on %2").arg(name, on);
    if (missing.isEmpty()) return;
    // Made once, on a database of an older release: it takes a while on a long history. A cancel
    // loses nothing; the screens work without them and the next opening makes them.
    Platform::Progress progress(QString(), Get_Work_Text(Work_Text::Index_Creation), Platform::ProgressUnit::Items,
                                missing.size(), true);
    QString why;
    // Success ends here, and so does a stop without a reason text; only a failure that gives a
    // reason goes on to the second way.
    if (Run_Long_Statements(gConn.path(), missing, progress, &why) || why.isEmpty()) return;
    // Another connection of the program holds the file: the indexes are made on its own.
    qWarning("The history's indexes: %s", qPrintable(why));
    progress.setValue(0);
    // The second way runs on gConn and commits the indexes together. "If not exists" lets the
    // whole list run again even when the first attempt already made some of them.
    Transaction t;
    for (const QString& sql : missing) {
        gConn.exec(sql);
        progress.add();
    }
    t.commit();
}
