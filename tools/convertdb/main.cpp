// ConvertDB: the converters between the PC database and the handheld's database file.
//
//   mdb2sdf/ConvertDB SOURCE.mdb TARGET.sdf   writes the handheld's file from the PC database
//   sdf2mdb/ConvertDB SOURCE.sdf TARGET.mdb   brings the handheld's patrol reports into the database
//
// Both files are SQLite databases of the program. The handheld's file is written under a name of
// its own and takes the target's place only when complete; the reports are brought in within one
// transaction, so the target database is either changed whole or not at all. Exit code 0 on
// success, 1 on failure (the reason on the error output), 2 for wrong arguments, 3 when the
// source is damaged or not a database of the program.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kTables[] = {"system_para", "cause_of_issues", "maintain_properly", "user_ref",    "kv_ref",
                               "connect_status", "kv_history",   "kv_history_pda",     "kv_tmp", "patrol_time"};

struct Db {
    sqlite3* h = nullptr;
    ~Db() { sqlite3_close(h); }
};

bool fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return false;
}

bool exec(sqlite3* h, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK) return true;
    const std::string why = err ? err : "unknown error";
    sqlite3_free(err);
    return fail(why);
}

bool open(Db& db, const std::string& path, bool writable) {
    if (!std::filesystem::is_regular_file(path)) return fail(path + ": no such file");
    const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(path.c_str(), &db.h, flags, nullptr) != SQLITE_OK) return fail(path + ": cannot be opened");
    sqlite3_busy_timeout(db.h, 5000);
    return true;
}

// A whole database of the program: its check passes and its tables are there.
bool whole(sqlite3* h, const std::string& path, const std::string& schema = "main") {
    sqlite3_stmt* st = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(h, ("pragma " + schema + ".quick_check").c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (result != "ok") return fail(path + ": damaged or not a database");
    std::set<std::string> names;
    if (sqlite3_prepare_v2(h, ("select lower(name) from " + schema + ".sqlite_master where type='table'").c_str(), -1,
                           &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) names.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const char* t : kTables)
        if (!names.count(t)) return fail(path + ": not a database of the program (table " + t + " is missing)");
    return true;
}

std::vector<std::string> columns(sqlite3* h, const std::string& schema, const std::string& table) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, ("pragma " + schema + ".table_info(" + table + ")").c_str(), -1, &st, nullptr) ==
        SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    return out;
}

std::string quoted(const std::string& name) {
    std::string q = "\"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// The source was damaged or foreign (exit code 3).
bool gBadSource = false;

[[maybe_unused]] bool toHandheld(const std::string& source, const std::string& target) {
    Db src;
    if (!open(src, source, false) || !whole(src.h, source)) {
        gBadSource = true;
        return false;
    }
    const std::string part = target + ".part";
    std::error_code ec;
    std::filesystem::remove(part, ec);
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(src.h, "vacuum into ?", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_bind_text(st, 1, part.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
              sqlite3_step(st) == SQLITE_DONE;
    if (!ok) fail(target + ": " + sqlite3_errmsg(src.h));
    sqlite3_finalize(st);
    if (ok) {
        Db check;
        ok = open(check, part, false) && whole(check.h, part);
    }
    if (ok) {
        std::filesystem::rename(part, target, ec);
        if (ec) ok = fail(target + ": " + ec.message());
    }
    if (!ok) {
        std::filesystem::remove(part, ec);
        return false;
    }
    std::printf("%s: %llu bytes\n", target.c_str(), static_cast<unsigned long long>(std::filesystem::file_size(target)));
    return true;
}

[[maybe_unused]] bool fromHandheld(const std::string& source, const std::string& target) {
    {
        Db src;
        if (!open(src, source, false) || !whole(src.h, source)) {
            gBadSource = true;
            return false;
        }
    }
    Db db;
    if (!open(db, target, true) || !whole(db.h, target)) return false;
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db.h, "attach database ? as pda", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_bind_text(st, 1, source.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
              sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    if (!ok) return fail(source + ": " + sqlite3_errmsg(db.h));
    // The reports' columns that both files know; the handheld may bring more of its own.
    const std::vector<std::string> mine = columns(db.h, "main", "kv_history_pda");
    const std::vector<std::string> theirs = columns(db.h, "pda", "kv_history_pda");
    const std::set<std::string> known(theirs.begin(), theirs.end());
    std::string list;
    for (const std::string& c : mine)
        if (known.count(c)) list += (list.empty() ? "" : ", ") + quoted(c);
    if (list.empty()) return fail(source + ": its patrol reports cannot be read");
    if (!exec(db.h, "begin immediate")) return false;
    ok = exec(db.h, "delete from main.kv_history_pda") &&
         exec(db.h, "insert into main.kv_history_pda (" + list + ") select " + list +
                        " from pda.kv_history_pda order by auto_serial") &&
         exec(db.h, "commit");
    if (!ok) {
        exec(db.h, "rollback");
        return false;
    }
    std::printf("%s: %d patrol reports\n", target.c_str(), sqlite3_changes(db.h));
    exec(db.h, "detach database pda");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ConvertDB SOURCE TARGET\n");
        return 2;
    }
#ifdef CONVERT_TO_HANDHELD
    const bool ok = toHandheld(argv[1], argv[2]);
#else
    const bool ok = fromHandheld(argv[1], argv[2]);
#endif
    if (ok) return 0;
    return gBadSource ? 3 : 1;
}
