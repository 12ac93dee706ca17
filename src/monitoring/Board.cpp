/*
 * Turns a board filter into SQL conditions, reads the result for the grid or the printout, and
 * derives what each row shows. Compose_Board_Query comes first; a refused query has no conditions,
 * so callers must check valid() before running it. For the grid, Count_Board_Rows stores a pager
 * in the query and Read_Board_Page reads through it. The printout instead runs the query once, in
 * the same order, into gBoard_Print_Table, which Make_Board_Report lays out. Both ways build their
 * rows with rowOf, so they depend on the column positions in kColumns.
 */
#include "monitoring/Board.h"

#include <QSqlQuery>

#include "platform/Report.h"
#include "shared/ReportRows.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/MemTable.h"
#include "shared/Printout.h"
#include "shared/Texts.h"

namespace {

// Board_Filter::field is a position in this table. The column names go into the SQL as text,
// whereas what the user typed is only ever bound as a value.
const Board_Search_Field kFields[] = {
    {"kv.serial_no", Board_Search_Field::Serial, 15, 18},
    {"kv.install_region", Board_Search_Field::Text, 50, 171},
    {"kv.application", Board_Search_Field::Text, 50, 27},
    {"kv.equipment_no", Board_Search_Field::Text, 20, 50},
    {"kv.etr", Board_Search_Field::Date, 10, 222},
    {"kv.balance", Board_Search_Field::Number, 3, 231},
    {"conn.warning_type1", Board_Search_Field::Flag, 0, 47},
    {"kv.etr", Board_Search_Field::Date, 10, 45},  // the warned date follows the E.T.R.
};

constexpr int kWarningDays = 15;

// rowOf reads these columns by position, 0 to 10, and the printout's extra date follows as 11. A
// column inserted here shifts all later positions.
const QString kColumns =
    "select kv.serial_no, kv.install_region, kv.application, kv.equipment_no, kv.equ_type, kv.etr, kv.balance, "
    "conn.warning_type1, conn.warning_type2, conn.warning_type3, conn.receive_time";
// The inner join drops a status row whose serial no. has no kv_ref row, and repeats one whose
// serial no. is there twice.
const QString kFromJoin = " from connect_status conn inner join kv_ref kv on kv.serial_no = conn.serial_no";
// The printout's rows add the warning_date of the newest open history row of the lubricator (one
// without maintain text and maintenance date): null when it has none, "" when that row holds none.
const QString kPrintSelect =
    kColumns +
    ", (select coalesce(h.warning_date, '') from kv_history h where h.serial_no = kv.serial_no"
    " and (h.maintenance_date is null or h.maintenance_date = '')"  // found by the history's index
    " and (h.maintain_properly is null or h.maintain_properly = '')"
    " order by h.warning_date desc, h.auto_serial desc limit 1)" +
    kFromJoin;

template <class Row>
QString text(const Row& q, int c) {
    const QVariant v = q.value(c);
    return v.isNull() ? QString() : v.toString();
}

// Row is a QSqlQuery for the printout and a QVariantList for a page; both offer value(int). A null
// warning flag or equipment type reads as 0, but the balance stays a QVariant so that null remains
// distinct from 0.
template <class Row>
Board_Row rowOf(const Row& q, qint64 number) {
    Board_Row r;
    r.number = number;
    r.serialNo = text(q, 0);
    r.installRegion = text(q, 1);
    r.application = text(q, 2);
    r.equipmentNo = text(q, 3);
    r.equType = q.value(4).toLongLong();
    r.etr = text(q, 5);
    r.balance = q.value(6);
    r.warning1 = q.value(7).toLongLong() != 0;
    r.warning2 = q.value(8).toLongLong() != 0;
    r.warning3 = q.value(9).toLongLong() != 0;
    r.receiveTime = text(q, 10);
    return r;
}

// A bound of the Balance entry: the whole text must read as a finite number ("," as decimal point too).
bool readNumber(const QString& bound, QVariant* value) {
    const std::optional<double> n = Read_Decimal(bound);
    if (n) *value = *n;
    return n.has_value();
}

}  // namespace

int Board_Search_Field_Count() { return int(std::size(kFields)); }

// An index outside the table is clamped: -1 gives the first entry, 99 the last.
const Board_Search_Field& Board_Search_Field_At(int index) {
    return kFields[qBound(0, index, Board_Search_Field_Count() - 1)];
}

QString Board_Search_Caption(int index) { return Get_Res_Text(Board_Search_Field_At(index).captionText); }

// The bounds are plain comparisons, not a substring search: on a text column, "B" to "C" finds
// "Bx" and "C" but not "Ca".
Board_Query Compose_Board_Query(const Board_Filter& filter) {
    const Board_Search_Field& f = Board_Search_Field_At(filter.field);
    const QString column = QString::fromLatin1(f.column);
    QString from = filter.from.trimmed();
    QString to = filter.to.trimmed();
    Board_Query query;
    QStringList where;

    QVariant lower = from, upper = to;
    if (f.kind == Board_Search_Field::Number) {
        // The pairs hold pointers, so a number that is read replaces the text in lower or upper.
        // An empty bound is skipped and leaves that side open.
        for (auto [bound, value] : {std::pair{&from, &lower}, std::pair{&to, &upper}}) {
            if (!bound->isEmpty() && !readNumber(*bound, value)) {
                query.refusal = Get_Res_Text(f.captionText) + Get_Res_Text(120);
                return query;
            }
        }
    } else if (f.kind == Board_Search_Field::Date && !from.isEmpty() && !to.isEmpty() && from > to) {
        // Two dates bound the range whichever way round they were picked.
        std::swap(lower, upper);
    }
    // These tests still hold after a swap, because bounds are swapped only when both are given.
    // The lower bound must be bound before the upper one, as the placeholders are positional.
    if (!from.isEmpty()) {
        where << column + " >= ?";
        query.binds << lower;
    }
    if (!to.isEmpty()) {
        where << column + " <= ?";
        query.binds << upper;
    }
    if (filter.warningsOnly)
        where << "(conn.warning_type1 <> 0 or conn.warning_type2 <> 0 or conn.warning_type3 <> 0)";
    if (!where.isEmpty()) query.where = " where " + where.join(" and ");

    // The serial no. ends every order, so that tied rows keep one place from page to page; the
    // rows' own numbers tell apart a serial no. found twice.
    query.key = {{column, filter.descending}};
    // When searching by serial no. the column is already the first key, so it is not added again.
    if (f.kind != Board_Search_Field::Serial) query.key.append({"kv.serial_no", filter.descending});
    query.key.append({"conn.rowid", filter.descending});
    query.key.append({"kv.rowid", filter.descending});
    QStringList order;
    // The order text is derived from the key, which keeps the printout in the same sequence as the
    // pages.
    for (const Key_Column& k : query.key) order << k.column + (k.descending ? " desc" : " asc");
    query.order = " order by " + order.join(", ");
    return query;
}

// The pager is given the same join, conditions and key as the count, plus the total. Counting
// again replaces it, and copies of the query made afterwards share it.
qint64 Count_Board_Rows(const Board_Query& query) {
    const qint64 n = gConn.scalar(QStringLiteral("select count(*)") + kFromJoin + query.where, query.binds).toLongLong();
    Keyed_Query keyed;
    keyed.select = kColumns;
    keyed.from = kFromJoin;
    keyed.where = query.where;
    keyed.binds = query.binds;
    keyed.key = query.key;
    query.pager = std::make_shared<Key_Pager>(keyed, n);
    return n;
}

QVector<Board_Row> Read_Board_Page(const Board_Query& query, qint64 page) {
    if (!query.pager) Count_Board_Rows(query);
    Key_Pager& pager = *query.pager;
    // Page 3 starts at offset 40, so its first row is numbered 41; page 0 or below reads the first
    // page.
    const qint64 first = qMax<qint64>(0, page - 1) * kBoard_Page_Rows;
    // A page far from the pages read before: the keys of the result are gathered (a few thousand
    // rows at most, read at database speed).
    while (pager.distance(first, kBoard_Page_Rows) > kKey_Stride && pager.gather(1 << 16, first)) {
    }
    QVector<Board_Row> rows;
    rows.reserve(kBoard_Page_Rows);
    pager.read(first, kBoard_Page_Rows, [&](const QVariantList& r) { rows.append(rowOf(r, first + rows.size() + 1)); });
    return rows;
}

// Red wins when several warnings are set.
Board_Light Light_Of(const Board_Row& row) {
    if (row.warning1) return Board_Light::Red;
    if (row.warning2 || row.warning3) return Board_Light::Silver;
    return Board_Light::Green;
}

// Red is in the low byte, so these values must not be used unconverted where 0xRRGGBB is expected:
// red would turn blue.
quint32 Light_Colour(Board_Light light) {
    switch (light) {
        case Board_Light::Red: return 0x0000FF;
        case Board_Light::Silver: return 0xC0C0C0;
        case Board_Light::Green: break;
    }
    return 0x00FF00;
}

QString Light_Meaning(Board_Light light) {
    switch (light) {
        case Board_Light::Red: return Get_Res_Text(47);
        case Board_Light::Silver: return Get_Res_Text(33);
        case Board_Light::Green: break;
    }
    return Get_Res_Text(257);
}

// An E.T.R. on the 20th gives the 5th of the same month; one that does not parse gives an empty
// text.
QString Warned_Date(const Board_Row& row) {
    if (!row.hasWarning()) return {};
    const QDate etr = Parse_Date(row.etr);
    return etr.isValid() ? Date_Text(etr.addDays(-kWarningDays)) : QString();
}

// A repeater shows a fixed caption in place of its equipment no. and leaves the balance blank,
// even if a balance is stored.
QString Board_Cell(const Board_Row& row, int column) {
    const bool repeater = row.equType == Equipment_Type::Repeater;
    switch (column) {
        case 0: return QString::number(row.number);
        case 1: return row.serialNo;
        case 2: return row.installRegion;
        case 3: return row.application;
        case 4: return repeater ? Get_Res_Text(205) : row.equipmentNo;
        case 5: return row.etr;
        case 6: return repeater || row.balance.isNull() ? QString() : row.balance.toString();
        case 8: return Warned_Date(row);
        default: return {};
    }
}

QStringList Board_Titles() {
    QStringList titles;
    // The sequence must match the columns of Board_Cell and the widths below.
    for (int n : {43, 18, 171, 27, 50, 222, 231, 47, 45}) titles << Get_Res_Text(n);
    return titles;
}

int Board_Column_Width(int column) {
    static const int widths[kBoard_Columns] = {700, 1200, 1600, 1600, 1600, 1300, 1200, 1100, 1700};
    return widths[qBound(0, column, kBoard_Columns - 1)];
}

// Rounds up: 40 rows give 59 / 20 = 2 pages, 41 rows give 60 / 20 = 3.
qint64 Board_Page_Count(qint64 rows) { return rows <= 0 ? 0 : (rows + kBoard_Page_Rows - 1) / kBoard_Page_Rows; }

// Subtracting 1 first keeps page 10 in the block starting at 1, while 11 and 20 both give 11.
qint64 Page_Block_First(qint64 page) {
    if (page <= 0) return 1;
    return kBoard_Page_Buttons * ((page - 1) / kBoard_Page_Buttons) + 1;
}

qint64 Typed_Page(const QString& text, qint64 pageCount) {
    // Tested before the clamping, which would otherwise name page 1 of an empty result.
    if (pageCount <= 0) return 0;
    const qint64 p = Round_Even(Val_Number(text.trimmed()));
    if (p > pageCount) return pageCount;
    return p < 1 ? 1 : p;
}

// Null and empty differ here: null falls back to the receive time, while an empty stored date
// stays empty, and only a low-level warning then gets the calculated date.
QString Print_Warned_Date(const Board_Row& row, const QVariant& openWarningDate) {
    const QString stored =
        row.hasWarning() && !openWarningDate.isNull() ? openWarningDate.toString() : row.receiveTime;
    if (stored.isEmpty() && row.warning1) return Warned_Date(row);
    return stored;
}

void Build_Board_Print_Table(const Board_Query& query) {
    if (!gBoard_Print_Table.isOpen()) Make_Board_Print_Table();
    // Cleared before the query runs, so a failing query leaves an empty table, not the rows of an
    // earlier printout.
    gBoard_Print_Table.clear();
    QSqlQuery q = gConn.exec(kPrintSelect + query.where + query.order, query.binds);
    qint64 number = 0;
    while (Next(q)) {
        const Board_Row r = rowOf(q, ++number);
        // A null balance prints as 0 although the grid leaves it blank, and a repeater's equipment
        // no. and balance print as stored.
        gBoard_Print_Table.append({r.number, r.serialNo, r.installRegion, r.application, r.equipmentNo, r.etr,
                                   r.balance.isNull() ? QVariant(0) : r.balance,
                                   r.warning1 ? QStringLiteral("★") : QString(), Print_Warned_Date(r, q.value(11))});
    }
}

// Reads no data itself: it lays out what the last Build_Board_Print_Table left, or an empty table
// if none was built.
std::shared_ptr<Platform::Report> Make_Board_Report() {
    if (!gBoard_Print_Table.isOpen()) Make_Board_Print_Table();
    gBoard_Print_Table.sortBy("no_");
    auto report = Platform::Report::create("DataReport3");
    if (!report) return nullptr;
    report->setLandscape(true);
    report->layout().caption = Get_Res_Text(107);
    report->setRows(Rows_Of(gBoard_Print_Table));
    Set_Printout_Texts(*report);
    return report;
}
