/*
 * Empties the two search boxes, decides whether the text left in one can be used for a search, and
 * turns typed dates away. The serial check asks the database through the shared gConn; the other
 * steps touch just the boxes and messages.
 */
#include "shared/SearchBar.h"

#include <QLineEdit>

#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/Helpers.h"
#include "shared/Texts.h"

void Reset_Search_Boxes(QLineEdit* from, QLineEdit* to, int maxLength) {
    for (QLineEdit* box : {from, to}) {
        if (maxLength > 0) box->setMaxLength(maxLength);
        box->clear();
    }
}

Search_Box_Left Leave_Search_Box(QLineEdit* box, bool serialField) {
    const QString text = box->text().trimmed();
    if (text.isEmpty()) return Search_Box_Left::Empty;
    // Other fields take what was typed without a query.
    if (!serialField) return Search_Box_Left::Accepted;
    bool known = false;
    try {
        known = gConn.hasRow("select 1 from kv_ref where serial_no=? limit 1", {text});
    } catch (const DbError& e) {
        Report_Db_Error(e);
    }
    if (known) return Search_Box_Left::Accepted;
    Platform::MsgBox(text + Get_Res_Text(126), Platform::Buttons::OK, Platform::Icon::Exclamation, Get_Res_Text(122));
    box->setFocus();
    return Search_Box_Left::Missing;
}

void Refuse_Date_Typing(QLineEdit* box, const QDate& lastPicked) {
    Platform::MsgBox(Get_Res_Text(34), Platform::Buttons::OK, Platform::Icon::Exclamation, Get_Res_Text(209));
    // Setting the text overwrites the typed characters with the date the caller remembers.
    box->setText(Normalize_Date(Date_Text(lastPicked)));
    box->setFocus();
}
