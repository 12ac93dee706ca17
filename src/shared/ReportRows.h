#pragma once
// The row sources of the printouts: an in-memory table, or the rows of a query read by key.
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>

#include "platform/Report.h"
#include "shared/KeyPager.h"
#include "shared/MemTable.h"

// The rows of a table, as the table stands now (later changes of it do not show). Values print as
// texts as they are, whole numbers in decimals, other numbers in their shortest form (NULL: "").
class Table_Rows : public Platform::ReportRows {
public:
    explicit Table_Rows(const MemTable& table) : m_table(table) {}
    QStringList fields() const override;
    bool seek(const QVariant& mark, bool after) override;
    bool next() override;
    QString text(int field) const override;
    QVariant mark() const override { return m_row; }
    qint64 count() override { return m_table.rowCount(); }
    const MemTable& table() const { return m_table; }

private:
    MemTable m_table;
    qint64 m_row = -1;
};
std::shared_ptr<Table_Rows> Rows_Of(const MemTable& table);

// The rows of a query as a table: every row, typed as the database gives them (small results only).
MemTable Read_Table(QSqlQuery& query);  // throws DbError when a step fails

// The rows of a query, in the order of its key columns (the last one unique in the result), read
// again from any row by its key, so that no statement stays open between two reads.
struct Keyed_Rows_Query {
    QString select;  // "select ..." the columns of a row
    QString from;    // " from ..."
    QString where;   // " where ..." or ""
    QVariantList binds;
    QVector<Key_Column> order;
    QStringList fields;
    // A field of the row the query stands on (its selected columns come first), `number` the
    // row's place in the result from 0.
    std::function<QString(const QSqlQuery& row, qint64 number, int field)> text;
};

class Query_Rows : public Platform::ReportRows {
public:
    explicit Query_Rows(Keyed_Rows_Query q);
    ~Query_Rows() override;
    QStringList fields() const override { return m_q.fields; }
    bool seek(const QVariant& mark, bool after) override;
    bool next() override;
    QString text(int field) const override;
    QVariant mark() const override;
    void pause() override;
    qint64 count() override;
    QString error() const override { return m_error; }

private:
    Keyed_Rows_Query m_q;
    int m_keyAt = 0;  // first key column in a row
    std::unique_ptr<QSqlQuery> m_query;
    qint64 m_number = -1;  // place of the row stood on
    QString m_error;
};
