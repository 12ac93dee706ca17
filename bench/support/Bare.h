#pragma once
// The bare SQL side of a benchmark: a statement run straight through sqlite3.
#include <sqlite3.h>

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdio>

// The columns of the general record grid's rows, from the history joined with the register.
inline const char* kHistory_Grid_Columns =
    "select history.auto_serial, history.serial_no, history.index_of_cause, history.cause_of_issues, "
    "history.index_of_maintain, history.maintain_properly, history.description, history.active_setting, "
    "history.maintenance_date, history.maintenance, history.grease_capacity_after, history.approval_by, "
    "history.install_region, history.application, history.equipment_no, kv.rfid_code "
    "from kv_history history inner join kv_ref kv on history.serial_no = kv.serial_no ";

// Runs a statement to its end with its values bound by their kind (texts as texts, anything else
// as whole numbers), reading every column; returns the rows, -1 when it cannot be prepared.
inline long Bare_Query_Values(sqlite3* h, const QString& sql, const QVariantList& binds) {
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", text.constData(), sqlite3_errmsg(h));
        return -1;
    }
    for (int i = 0; i < binds.size(); ++i) {
        if (binds[i].typeId() == QMetaType::QString) {
            const QByteArray b = binds[i].toString().toUtf8();
            sqlite3_bind_text(st, i + 1, b.constData(), -1, SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(st, i + 1, binds[i].toLongLong());
        }
    }
    long rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_text(st, c);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

// The same with every value bound as a text.
inline long Bare_Query(sqlite3* h, const QString& sql, const QStringList& binds = {}) {
    QVariantList values;
    for (const QString& b : binds) values << b;
    return Bare_Query_Values(h, sql, values);
}
