/*
 * Checks the typed site data and moves it between a Site_Entry and the user_ref table. Loading,
 * inserting and updating all walk the same column numbers, so User_Ref_Columns, the User_Ref_Col
 * constants and the box array have to keep one order. A failed check has already shown its message
 * and returns a Check_Result that may name the field to focus; callers pass it on unchanged. The
 * statements carry no where clause, as the table is treated as holding a single record.
 */
#include "users/SiteRecord.h"

#include <QVariantList>

#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/Helpers.h"
#include "shared/Texts.h"
#include "users/Password.h"

using namespace User_Ref_Col;

namespace {

// The user is told here, so a caller that receives the failed result should not report it again.
// The focus name stays empty when no single field is to blame.
Check_Result fail(const QString& message, const QString& focus = {}) {
    Platform::MsgBox(message, Platform::Buttons::OK, Platform::Icon::Exclamation, Get_Res_Text(122));
    return {false, focus};
}

// An empty value matches only an item whose name is empty.
bool listHasName(const QStringList& items, const QStringList& names) {
    for (const QString& item : items)
        if (names.contains(Staff_Item_Name(item))) return true;
    return false;
}

// Empty names are ignored, so boxes left blank do not count as duplicates: "A", "", "" passes,
// while "A", "", "A" does not.
bool anyTwoEqual(const QStringList& names) {
    for (int i = 0; i < names.size(); ++i)
        for (int j = i + 1; j < names.size(); ++j)
            if (!names[i].isEmpty() && names[i] == names[j]) return true;
    return false;
}

void completed() {
    Platform::MsgBox(Get_Res_Text(29) + Get_Res_Text(169), Platform::Buttons::OK, Platform::Icon::Exclamation,
                     Get_Res_Text(209));
}

// The stored forms of the two typed passwords, "" for none. A password holding a character the
// stored form cannot carry is refused (the user is told).
Check_Result passwordValues(const Site_Entry& e, std::array<QString, 2>* stored) {
    const int columns[2] = {u_password_0, u_password_1};
    for (int i = 0; i < 2; ++i) {
        const QString typed = Trim_Spaces(e.box[size_t(columns[i])]);
        if (typed.isEmpty()) {
            (*stored)[size_t(i)] = QString("");
            continue;
        }
        const std::optional<QString> s = Scramble_Password(typed);
        if (!s) return fail(Get_Res_Text(160) + Get_Res_Text(120), QString("txU_Password(%1)").arg(i));
        (*stored)[size_t(i)] = *s;
    }
    return {};
}

// The 28 values in column order; the password columns hold their stored form or "".
QVariantList values(const Site_Entry& e, const std::array<QString, 2>& passwords) {
    QVariantList v;
    // The two staff columns are built from the lists, not from their boxes. Load_User_Ref fills
    // those boxes with the joined text as well, but a change made only there is not written.
    for (int c = 0; c < Count; ++c) {
        if (c == u_staff_mobile)
            v << Join_Staff_List(e.u_staff);
        else if (c == c_staff_mobile)
            v << Join_Staff_List(e.c_staff);
        else if (c == u_password_0)
            v << passwords[0];
        else if (c == u_password_1)
            v << passwords[1];
        else
            v << Trim_Spaces(e.box[size_t(c)]);
    }
    return v;
}

}  // namespace

const std::array<QString, Count>& User_Ref_Columns() {
    // The position in this array is the column number, and the names go straight into the SQL
    // text. A new column needs its constant in User_Ref_Col at the same position.
    static const std::array<QString, Count> names = {
        "u_company_name",   "u_address",         "u_tel",           "u_fax",
        "u_email",          "u_remark",          "u_operating_director_0",
        "u_director_mobile_0",                   "u_password_0",    "u_operating_director_1",
        "u_director_mobile_1",                   "u_password_1",    "u_staff_mobile",
        "c_supplier",       "c_address",         "c_tel",           "c_fax",
        "c_email",          "c_remark",          "c_sales_manager", "c_manager_mobile",
        "c_sales_staff_0",  "c_staff_mobile_0",  "c_sales_staff_1", "c_staff_mobile_1",
        "c_servicing_director",                  "c_director_mobile", "c_staff_mobile"};
    return names;
}

// ---- staff lists ------------------------------------------------------------------------------

QString Staff_Item(const QString& name, const QString& mobile) {
    // The comma divides name from mobile, and Join_Staff_List puts a semicolon between items: "A"
    // with "1" and "B" with "2" are stored as "A,1;B,2".
    return Trim_Spaces(name) + "," + Trim_Spaces(mobile);
}

// An item without a comma is all name, and its mobile reads as empty.
QString Staff_Item_Name(const QString& item) { return item.section(',', 0, 0); }

QString Staff_Item_Mobile(const QString& item) { return item.section(',', 1, 1); }

QString Join_Staff_List(const QStringList& items) { return items.isEmpty() ? QString("") : items.join(';'); }

QStringList Split_Staff_List(const QString& stored) {
    // Splitting an empty string would give one empty item, which would appear as a staff member
    // without a name.
    if (stored.isEmpty()) return {};
    return stored.split(';');
}

QString Operator_Caption(int index) {
    return index == 0 ? Get_Res_Text(158) + "(1)" : Get_Res_Text(303) + "(2)";
}

// ---- checks -------------------------------------------------------------------------------------

Check_Result Check_Input(quint8 mode, const Site_Entry& e) {
    const auto t = [&e](int column) { return Trim_Spaces(e.box[size_t(column)]); };
    const int directors[2] = {u_operating_director_0, u_operating_director_1};
    const int passwords[2] = {u_password_0, u_password_1};
    // Each mode is a separate check that reports the first problem it finds; an unknown mode
    // passes. Modes 1 and 2 cover the passwords, 3 to 5 the user's staff, 6 to 8 the service
    // staff, 9 and 10 duplicate names.
    switch (mode) {
        case 1:
            for (int i = 0; i < 2; ++i) {
                // An operator may be recorded without a password, so the name and the confirmation
                // are required only once a password is typed.
                if (t(passwords[i]).isEmpty()) continue;
                if (t(directors[i]).isEmpty())
                    return fail(Operator_Caption(i) + Get_Res_Text(116), QString("txU_Operating_Director(%1)").arg(i));
                if (Trim_Spaces(e.u_confirm[size_t(i)]).isEmpty())
                    return fail(Get_Res_Text(161) + Get_Res_Text(116), QString("txU_Confirm(%1)").arg(i));
            }
            return {};
        case 2:
            // Two empty values agree, so an untouched pair passes. A confirmation typed without a
            // password, which mode 1 skips, is caught here.
            for (int i = 0; i < 2; ++i)
                if (t(passwords[i]) != Trim_Spaces(e.u_confirm[size_t(i)]))
                    return fail(Get_Res_Text(160) + " " + Get_Res_Text(120), QString("txU_Password(%1)").arg(i));
            return {};
        case 3:
            // The upper bound also rejects a selection left over from a longer list.
            if (e.u_staff_selected < 0 || e.u_staff_selected >= e.u_staff.size())
                return fail(Get_Res_Text(162) + Get_Res_Text(168), "lsU_Staff");
            return {};
        case 4:
            if (Trim_Spaces(e.u_staff_name).isEmpty()) return fail(Get_Res_Text(162) + Get_Res_Text(116), "txU_Staff");
            return {};
        case 5:
            if (Trim_Spaces(e.u_staff_mobile).isEmpty())
                return fail(Get_Res_Text(159) + Get_Res_Text(116), "txU_Staff_Mobile");
            return {};
        case 6:
            if (Trim_Spaces(e.c_staff_name).isEmpty())
                return fail(Get_Res_Text(167) + Get_Res_Text(116), "txC_Servicing_Staff");
            return {};
        case 7:
            if (Trim_Spaces(e.c_staff_mobile).isEmpty())
                return fail(Get_Res_Text(159) + Get_Res_Text(116), "txC_Staff_Mobile(2)");
            return {};
        case 8:
            if (e.c_staff_selected < 0 || e.c_staff_selected >= e.c_staff.size())
                return fail(Get_Res_Text(167) + Get_Res_Text(168), "lsC_Staff");
            return {};
        case 9: {
            const QString m1 = t(u_operating_director_0), m2 = t(u_operating_director_1);
            const QString s = Trim_Spaces(e.u_staff_name);
            // Three comparisons: the two operators with each other, the typed staff name with
            // both, and all three with the names already in the list. An empty second operator
            // does not clash with an empty staff box, since empty values are passed over in the
            // first two.
            const bool duplicate = anyTwoEqual({m1, m2}) || (!s.isEmpty() && (s == m1 || s == m2)) ||
                                   listHasName(e.u_staff, {s, m1, m2});
            if (duplicate) return fail(Operator_Caption(0) + Get_Res_Text(255) + Get_Res_Text(162) + Get_Res_Text(188));
            return {};
        }
        case 10: {
            // The typed staff name is in the same list as the four fixed ones, so anyTwoEqual
            // covers the pairs that mode 9 compares one by one.
            const QStringList names = {t(c_sales_manager), t(c_sales_staff_0), t(c_sales_staff_1),
                                       t(c_servicing_director), Trim_Spaces(e.c_staff_name)};
            if (anyTwoEqual(names) || listHasName(e.c_staff, names))
                return fail(Get_Res_Text(164) + Get_Res_Text(255) + Get_Res_Text(165) + Get_Res_Text(255) +
                            Get_Res_Text(166) + Get_Res_Text(255) + Get_Res_Text(167) + Get_Res_Text(188));
            return {};
        }
        default: return {};
    }
}

Check_Result Check_Staff_Separators(const Site_Entry& e, bool service) {
    // Either separator inside a value would change how the list is read back: the name "A;B" with
    // mobile "1" is stored as "A;B,1" and returns as the two items "A" and "B,1".
    const auto bad = [](const QString& s) { return s.contains(',') || s.contains(';'); };
    if (bad(service ? e.c_staff_name : e.u_staff_name))
        return fail(Get_Res_Text(service ? 167 : 162) + Get_Res_Text(120), service ? "txC_Servicing_Staff" : "txU_Staff");
    if (bad(service ? e.c_staff_mobile : e.u_staff_mobile))
        return fail(Get_Res_Text(159) + Get_Res_Text(120), service ? "txC_Staff_Mobile(2)" : "txU_Staff_Mobile");
    return {};
}

// ---- reading and writing ---------------------------------------------------------------------

std::optional<Site_Entry> Load_User_Ref() {
    const auto row = gConn.firstRow("select * from user_ref");
    if (!row) return std::nullopt;
    Site_Entry e;
    const auto& names = User_Ref_Columns();
    // The password boxes stay empty because they carry typed text, not the stored form. A stored
    // form put there would be scrambled a second time by the next update, whereas an empty box
    // makes Update_User_Ref keep the saved password.
    for (int c = 0; c < Count; ++c)
        if (c != u_password_0 && c != u_password_1) e.box[size_t(c)] = Text(*row, names[size_t(c)]);
    e.u_staff = Split_Staff_List(e.box[u_staff_mobile]);
    e.c_staff = Split_Staff_List(e.box[c_staff_mobile]);
    return e;
}

Check_Result Insert_User_Ref(const Site_Entry& e) {
    std::array<QString, 2> passwords;
    if (Check_Result r = passwordValues(e, &passwords); !r) return r;
    QStringList marks;
    // One mark per column; values supplies its items in the same order, so marks, column names and
    // bound values match one to one.
    for (int c = 0; c < Count; ++c) marks << "?";
    QStringList columns(User_Ref_Columns().begin(), User_Ref_Columns().end());
    try {
        gConn.exec("insert into user_ref(" + columns.join(',') + ") values(" + marks.join(',') + ")",
                   values(e, passwords));
    } catch (const DbError& err) {
        Report_Database_Error(err);
        return {false, {}};
    }
    completed();
    return {};
}

Check_Result Update_User_Ref(const Site_Entry& e) {
    // Mode 1 goes first so that a missing confirmation is reported as missing and not as a
    // mismatch. Nothing is written until all the checks and the scrambling have succeeded.
    if (Check_Result r = Check_Input(1, e); !r) return r;
    if (Check_Result r = Check_Input(2, e); !r) return r;
    std::array<QString, 2> passwords;
    if (Check_Result r = passwordValues(e, &passwords); !r) return r;
    const QVariantList all = values(e, passwords);
    QStringList sets;
    QVariantList binds;
    for (int c = 0; c < Count; ++c) {
        // An empty password box leaves the stored password as it is.
        if ((c == u_password_0 && passwords[0].isEmpty()) || (c == u_password_1 && passwords[1].isEmpty())) continue;
        // The assignment and its value are added together, so the marks still match the values
        // when a password column is skipped.
        sets << User_Ref_Columns()[size_t(c)] + "=?";
        binds << all[c];
    }
    try {
        gConn.exec("update user_ref set " + sets.join(','), binds);
    } catch (const DbError& err) {
        Report_Database_Error(err);
        return {false, {}};
    }
    completed();
    return {};
}

bool Delete_User_Ref() {
    try {
        gConn.exec("delete from user_ref");
    } catch (const DbError& err) {
        Report_Database_Error(err);
        return false;
    }
    return true;
}

// Shows the error and returns normally, so each caller still has to give back its own failure. The
// account check uses it too.
void Report_Database_Error(const DbError& e) {
    Platform::MsgBox(With_Detail(Get_Res_Text(53) + ":", e.message()), Platform::Buttons::OK,
                     Platform::Icon::Critical, Get_Res_Text(122));
}
