#pragma once
// The bare SQL side of a benchmark: a statement run straight through sqlite3.
#include <sqlite3.h>

#include <QString>
#include <QStringList>
#include <cstdio>

// Runs a statement to its end with its values bound as texts, reading every column; returns the
// rows, -1 when it cannot be prepared.
inline long Bare_Query(sqlite3* h, const QString& sql, const QStringList& binds = {}) {
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", text.constData(), sqlite3_errmsg(h));
        return -1;
    }
    for (int i = 0; i < binds.size(); ++i) {
        const QByteArray b = binds[i].toUtf8();
        sqlite3_bind_text(st, i + 1, b.constData(), -1, SQLITE_TRANSIENT);
    }
    long rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_text(st, c);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}
