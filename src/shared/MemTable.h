#pragma once
// An in-memory table with named, typed columns: the rows a screen computes for its printout or
// grid. Lives for the whole run; the screen empties and refills it.
#include <QString>
#include <QVariant>
#include <QVector>

class MemTable {
public:
    enum Type { Text, Int32, Float64 };
    struct Column {
        QString name;
        Type type;
        int maxLength;  // text columns; 0 otherwise
    };

    MemTable() = default;
    explicit MemTable(QVector<Column> columns) : m_columns(std::move(columns)) {}

    const QVector<Column>& columns() const { return m_columns; }
    int columnIndex(const QString& name) const;
    int rowCount() const { return int(m_rows.size()); }
    bool isOpen() const { return !m_columns.isEmpty(); }

    // Empties the table for a refill; its columns stay.
    void clear() { m_rows.clear(); }
    void removeRow(int row) { m_rows.removeAt(row); }
    // Appends a row; values are given by column order. Texts longer than their column are cut,
    // numbers are converted to the column's type (whole numbers rounded half to even).
    void append(QVariantList values);
    // Writes one value in place, converted as append converts it.
    void setValue(int row, int column, QVariant value);
    QVariant value(int row, int column) const { return m_rows[row][column]; }
    QVariant value(int row, const QString& column) const { return m_rows[row][columnIndex(column)]; }
    // Orders the rows by a column, ascending and stable: texts by their characters without regard
    // to case (so " 9" comes before "10" and both before "Avg"), numbers by value.
    void sortBy(const QString& column);

private:
    void convert(int column, QVariant& v) const;
    QVector<Column> m_columns;
    QVector<QVariantList> m_rows;
};

// The four tables the printouts and the history grid are bound to.
extern MemTable gRS_Registration_List;
extern MemTable gBoard_Print_Table;
extern MemTable gRecord_View;
extern MemTable gRS_Individual_Record;

void Make_RS_Registration_List();
void Make_Board_Print_Table();
void Make_Record_View();
void Make_RS_Individual_Record();
