/*
 * Stores rows of variants against a list of typed columns and sets up the four shared tables. Rows
 * enter through append and single cells through setValue; both go through convert, so a stored
 * cell has its column's type or, in a number column, may be null. sortBy relies on this when it
 * compares cells. A Make_ function replaces its whole table with an empty one and then sets the
 * matching flag; it has to run before rows are appended, because append fits each row to the
 * columns present.
 */
#include "shared/MemTable.h"

#include <algorithm>

#include "shared/Globals.h"
#include "shared/Helpers.h"

// Each starts without columns, so isOpen() is false until its Make_ function has run; clear()
// later drops the rows but leaves isOpen() true.
MemTable gRS_Registration_List;
MemTable gBoard_Print_Table;
MemTable gRecord_View;
MemTable gRS_Individual_Record;

// The first match wins. An unknown name gives -1, which sortBy tests for before it indexes a row.
int MemTable::columnIndex(const QString& name) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void MemTable::convert(int column, QVariant& v) const {
    const Column& c = m_columns[column];
    // A missing number stays null, which lets Table_Rows::text leave a Float64 cell blank instead
    // of printing 0; a missing text becomes an empty string.
    if (v.isNull()) {
        if (c.type == Text) v = QString();
        return;
    }
    switch (c.type) {
        case Text:
            if (v.typeId() != QMetaType::QString) v = v.toString();
            // A maxLength of 0 means no limit. With a limit of 5, "123456" is stored as "12345".
            if (c.maxLength > 0) {
                const QString s = v.toString();
                if (s.size() > c.maxLength) v = s.left(c.maxLength);
            }
            break;
        case Int32:
            // Going through double lets numeric text be rounded as well: "2.5" becomes 2 and "3.5"
            // becomes 4. Text that is not a number becomes 0.
            v = qint32(Round_Even(v.toDouble()));
            break;
        case Float64:
            v = v.toDouble();
            break;
    }
}

// The row and column must already exist: this overwrites a cell and does not extend the table.
void MemTable::setValue(int row, int column, QVariant value) {
    convert(column, value);
    m_rows[row][column] = std::move(value);
}

void MemTable::append(QVariantList row) {
    // Gives the row exactly one cell per column, as access by index needs. A short row is padded
    // with nulls, which convert then treats by column type; surplus values are dropped.
    row.resize(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i) convert(i, row[i]);
    m_rows.append(std::move(row));
}

void MemTable::sortBy(const QString& column) {
    const int c = columnIndex(column);
    if (c < 0) return;
    const bool text = m_columns[c].type == Text;
    // Null numbers compare as 0. Because the sort is stable, two calls combine: sort by serial_no,
    // then by install_region, and the rows of one region stay in serial order.
    std::stable_sort(m_rows.begin(), m_rows.end(), [c, text](const QVariantList& a, const QVariantList& b) {
        if (text) return a[c].toString().compare(b[c].toString(), Qt::CaseInsensitive) < 0;
        return a[c].toDouble() < b[c].toDouble();
    });
}

void Make_RS_Registration_List() {
    // append fills by position, so a change to this column order must be matched wherever rows are
    // appended. no_ is text here, so sorting on it puts "10" before an unpadded "9".
    gRS_Registration_List = MemTable({{"no_", MemTable::Text, 5},
                                      {"install_date", MemTable::Text, 10},
                                      {"serial_no", MemTable::Text, 15},
                                      {"rfid_code", MemTable::Text, 15},
                                      {"install_region", MemTable::Text, 100},
                                      {"application", MemTable::Text, 100},
                                      {"equipment_no", MemTable::Text, 40},
                                      {"grease_no", MemTable::Text, 20},
                                      {"active_setting", MemTable::Text, 5},
                                      {"volume", MemTable::Text, 15},
                                      // A whole number of hours; a number column that prints a
                                      // missing interval (a repeater's) as nothing.
                                      {"interval", MemTable::Float64, 0},
                                      {"operator", MemTable::Text, 40}});
    gRS_Registration_List_Made = true;
}

void Make_Board_Print_Table() {
    // A null in an Int32 column such as balance prints as 0, whereas a null Float64 prints as
    // nothing.
    gBoard_Print_Table = MemTable({{"no_", MemTable::Int32, 0},
                                   {"serial_no", MemTable::Text, 15},
                                   {"install_region", MemTable::Text, 100},
                                   {"application", MemTable::Text, 100},
                                   {"equipment_no", MemTable::Text, 40},
                                   {"etr", MemTable::Text, 20},
                                   {"balance", MemTable::Int32, 0},
                                   {"low_level", MemTable::Text, 10},
                                   {"warned_date", MemTable::Text, 19}});
    gBoard_Print_Table_Made = true;
}

void Make_Record_View() {
    // auto_serial is Float64 because an Int32 cell is a 32-bit integer; a double holds whole
    // numbers exactly up to 2^53.
    gRecord_View = MemTable({{"no_", MemTable::Int32, 0},
                             {"auto_serial", MemTable::Float64, 0},
                             {"serial_no", MemTable::Text, 15},
                             {"rfid_code", MemTable::Text, 15},
                             {"install_region", MemTable::Text, 100},
                             {"application", MemTable::Text, 100},
                             {"equipment_no", MemTable::Text, 40},
                             {"index_of_cause", MemTable::Int32, 0},
                             {"cause", MemTable::Text, 100},
                             {"index_of_maintain", MemTable::Int32, 0},
                             {"maintain_properly", MemTable::Text, 363},
                             {"description", MemTable::Text, 240},
                             {"maintenance_date", MemTable::Text, 19},
                             {"maintenance", MemTable::Text, 40},
                             {"active_setting", MemTable::Text, 5},
                             {"balance", MemTable::Int32, 0},
                             {"approval_by", MemTable::Text, 40}});
    gRecord_View_Made = true;
}

void Make_RS_Individual_Record() {
    // The limits differ from gRecord_View: description holds 1000 characters here against 240
    // there, maintain_properly 120 against 363, so the same text may be cut in one table and not
    // in the other.
    gRS_Individual_Record = MemTable({{"no_", MemTable::Int32, 0},
                                      {"maintenance_date", MemTable::Text, 19},
                                      {"cause", MemTable::Text, 50},
                                      {"maintain_properly", MemTable::Text, 120},
                                      {"description", MemTable::Text, 1000},
                                      {"maintenance", MemTable::Text, 40},
                                      {"rfid_code", MemTable::Text, 15}});
    gRS_Individual_Record_Made = true;
}
