#pragma once
// The site record: the one row of user_ref with the customer site's and the service centre's
// details, its two staff lists, its writes and the checks of the User Set Up screen.
//
// The screen hands what its boxes and lists hold over as a Site_Entry; every rule below works on
// that, so it runs without a window.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The 28 text columns of user_ref, in their stored order.
namespace User_Ref_Col {
enum : int {
    u_company_name,
    u_address,
    u_tel,
    u_fax,
    u_email,
    u_remark,
    u_operating_director_0,
    u_director_mobile_0,
    u_password_0,
    u_operating_director_1,
    u_director_mobile_1,
    u_password_1,
    u_staff_mobile,
    c_supplier,
    c_address,
    c_tel,
    c_fax,
    c_email,
    c_remark,
    c_sales_manager,
    c_manager_mobile,
    c_sales_staff_0,
    c_staff_mobile_0,
    c_sales_staff_1,
    c_staff_mobile_1,
    c_servicing_director,
    c_director_mobile,
    c_staff_mobile,
    Count
};
}
const std::array<QString, User_Ref_Col::Count>& User_Ref_Columns();

// What the User Set Up screen's boxes and lists hold.
struct Site_Entry {
    // The text of the box of each column (the password boxes for u_password_0/1); the entries of
    // the two staff-list columns are not used.
    std::array<QString, User_Ref_Col::Count> box;
    QStringList u_staff;  // items of lsU_Staff
    QStringList c_staff;  // items of lsC_Staff
    int u_staff_selected = -1;
    int c_staff_selected = -1;
    std::array<QString, 2> u_confirm;  // txU_Confirm(0), txU_Confirm(1)
    QString u_staff_name;              // txU_Staff
    QString u_staff_mobile;            // txU_Staff_Mobile
    QString c_staff_name;              // txC_Servicing_Staff
    QString c_staff_mobile;            // txC_Staff_Mobile(2)
};

// ---- staff lists ------------------------------------------------------------------------------
// An item is the trimmed name, "," and the trimmed mobile; a list is stored as its items joined by
// ";" (empty text for an empty list), without escaping.
QString Staff_Item(const QString& name, const QString& mobile);
// The text before the first "," / between the first and the second ",".
QString Staff_Item_Name(const QString& item);
QString Staff_Item_Mobile(const QString& item);
QString Join_Staff_List(const QStringList& items);
QStringList Split_Staff_List(const QString& stored);

// ---- captions the checks and the screen share ---------------------------------------------------
// laU_Operating_Director(index): "Managing(1)" and "Operator(2)" in English.
QString Operator_Caption(int index);

// ---- checks -------------------------------------------------------------------------------------
struct Check_Result {
    bool passed = true;
    QString focus;  // object name of the control the failure concerns ("" = focus stays)
    explicit operator bool() const { return passed; }
};

// Modes 1 and 2: password needs its name and confirmation / password equals confirmation;
// 3 and 8: an item of the staff list is selected; 4 to 7: the staff entry boxes are filled;
// 9 and 10: no name repeats on the site's side / the service centre's side (a warning).
// A failure shows its message; any other mode passes.
Check_Result Check_Input(quint8 mode, const Site_Entry& entry);

// A staff member's name or mobile holding "," or ";" would come back split from the stored list:
// refused with the box's caption followed by " error !". `service` picks the service centre's pair.
Check_Result Check_Staff_Separators(const Site_Entry& entry, bool service);

// ---- reading and writing ---------------------------------------------------------------------
// The stored row as the screen shows it (password boxes left empty); nothing when there is none.
// Throws DbError.
std::optional<Site_Entry> Load_User_Ref();

// The first save: inserts the one row and shows the completion message. A failure is reported to
// the user and does not pass (its focus names the box concerned, if any).
Check_Result Insert_User_Ref(const Site_Entry& entry);

// A later save: checks modes 1 and 2, updates the row (a password column only when its box holds
// a password) and shows the completion message. Does not pass when a check or the update failed
// (the user has been told).
Check_Result Update_User_Ref(const Site_Entry& entry);

// Removes the site record (every row). A failure is reported to the user and gives false.
bool Delete_User_Ref();

class DbError;
// Tells the user that a statement on the database failed.
void Report_Database_Error(const DbError& e);
