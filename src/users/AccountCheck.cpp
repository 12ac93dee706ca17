#include "users/AccountCheck.h"

#include <QDialog>

#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/Globals.h"

void Show_Account_Check() {
    const auto row = gConn.firstRow("select * from user_ref");
    const bool anyOperator =
        row && (!Text(*row, "u_operating_director_0").isEmpty() || !Text(*row, "u_operating_director_1").isEmpty());
    if (!anyOperator) {
        gAccount_Checked = true;
        return;
    }
    gAccount_Checked = false;
    gApproval_By.clear();
    QDialog dialog;
    dialog.setObjectName("fmCheck_Account");
    Platform::ShowModal(&dialog);
}
