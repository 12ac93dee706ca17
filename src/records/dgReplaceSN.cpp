/*
 * Takes a new serial no., a new RFID code or both, and closes with `result` true only when
 * Check_Replacement accepts them. The dialog changes no table: the caller reads newSerial and
 * newRfid afterwards and does the renaming. A refused entry or a database error keeps the dialog
 * open so that the user can correct it or give up.
 */
#include "records/dgReplaceSN.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "platform/Dialogs.h"
#include "records/SerialReplace.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shared/Helpers.h"
#include "shared/Look.h"
#include "shared/Texts.h"

dgReplaceSN::dgReplaceSN(QWidget* parent) : QDialog(parent) {
    setObjectName("dgReplaceSN");
    // A fixed dialog with a close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips(4740), Twips(2400));

    Picture1 = Make_Twips<QLabel>(this, "Picture1", 0, 120, 735, 735);
    Picture1->setProperty("picture", true);
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(Twips(480)));
    // Room for the two lines the message takes in every language.
    msgLB = Make_Twips<QLabel>(this, "msgLB", 840, 300, 3765, 510);
    msgLB->setWordWrap(true);
    snLB = Make_Twips<QLabel>(this, "snLB", 600, 900, 1005, 255);
    snLB->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    snTB = Make_Twips<QLineEdit>(this, "snTB", 1800, 840, 2055, 300);
    rfidLB = Make_Twips<QLabel>(this, "rfidLB", 600, 1395, 1005, 255);
    rfidLB->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rfidTB = Make_Twips<QLineEdit>(this, "rfidTB", 1800, 1320, 2055, 300);
    snLB->setBuddy(snTB);
    rfidLB->setBuddy(rfidTB);
    yesBTN = Make_Twips<QPushButton>(this, "yesBTN", 1080, 1800, 1215, 375);
    noBTN = Make_Twips<QPushButton>(this, "noBTN", 2520, 1800, 1215, 375);
    // A push button in a dialog is an auto-default button unless told otherwise, and Enter in a
    // text box would then press it. Turned off, a serial no. finished with Enter does not confirm
    // the replacement.
    yesBTN->setAutoDefault(false);
    noBTN->setAutoDefault(false);

    On_Click(yesBTN, [this] { yesBTN_Click(); });
    On_Click(noBTN, [this] { noBTN_Click(); });
    Form_Load();
}

void dgReplaceSN::Form_Load() {
    setWindowTitle(Get_Res_Text(320));
    msgLB->setText(Get_Res_Text(328));
    snLB->setText(Get_Res_Text(18));
    rfidLB->setText(Get_Res_Text(299));
    yesBTN->setText(Get_Res_Text(329));
    noBTN->setText(Get_Res_Text(330));
    // Captions of some languages are too wide for their labels in the designed font.
    Fit_Label_Text(snLB);
    Fit_Label_Text(rfidLB);
    snTB->setAccessibleName(snLB->text());
    rfidTB->setAccessibleName(rfidLB->text());
    Picture1->setAccessibleDescription(Get_Res_Text(320));
    // Also the answer when the dialog is closed by its title bar, which runs neither button
    // handler.
    result = false;
}

// The check and the caller both read the entry through these methods, so the trimmed value that
// was accepted is the value that gets stored.
QString dgReplaceSN::newSerial() const { return Trim_Spaces(snTB->text()); }
QString dgReplaceSN::newRfid() const { return Trim_Spaces(rfidTB->text()); }

void dgReplaceSN::yesBTN_Click() {
    Replacement_Check check;
    // The check looks the serial no. up in the register and can throw. The error is caught here
    // because it should end in a message and not leave the click handler; `result` stays false.
    try {
        check = Check_Replacement(newSerial(), newRfid());
    } catch (const DbError& e) {
        Report_Db_Error(e);
        return;
    }
    if (!check.ok) {
        // Returning without accept() leaves both entries in their boxes. The title comes from the
        // check and may be empty.
        Platform::MsgBox(check.message, Platform::Buttons::OK, Platform::Icon::Exclamation, check.title);
        return;
    }
    result = true;
    accept();
}

void dgReplaceSN::noBTN_Click() {
    result = false;
    reject();
}
