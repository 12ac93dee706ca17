// Closing a lubricator and replacing its serial no. or RFID code at Enter.
#include <QComboBox>
#include <QLineEdit>

#include "platform/Dialogs.h"
#include "records/SerialReplace.h"
#include "records/dgReplaceSN.h"
#include "records/fmGeneral_Record.h"
#include "registration/Register.h"
#include "shared/Db.h"
#include "shared/Helpers.h"
#include "shared/Texts.h"

namespace {
// List positions of the codes (the built-ins come first, from code 11 on).
constexpr int kClosed = Cause_Code::Closed - 11;
constexpr int kMalfunction = Cause_Code::Malfunction - 11;
constexpr int kUnderRepairing = Maintain_Code::Under_Repairing - 11;
constexpr int kReinstall = Maintain_Code::Reinstall - 11;
}  // namespace

bool fmGeneral_Record::Enter_Close_Or_Replace() {
    const int cause = cobCause_Of_Issues->currentIndex();
    const int maintain = cobMaintain_Properly->currentIndex();
    Pending_Replacement = {};

    if (cause == kClosed) {
        // The lubricator goes with every record of it; no maintenance record is written.
        if (Platform::MsgBox(Get_Res_Text(279), Platform::Buttons::YesNo, Platform::Icon::Exclamation,
                             Get_Res_Text(161), Platform::DefaultButton::Second) != Platform::Answer::Yes)
            return false;
        try {
            Delete_Existed_Serial(cobSerial_No->currentText());
        } catch (const DbError& e) {
            Report_Db_Error(e);
            return false;
        }
        Reset_Update_Panel();
        opError_Click();
        return false;
    }

    if (cause == kMalfunction && (maintain == kUnderRepairing || maintain == kReinstall)) {
        // The device was repaired or replaced: its whole record moves to the new identity.
        dgReplaceSN dialog(this);
        Platform::ShowModal(&dialog);
        if (!dialog.result) return false;
        Pending_Replacement.pending = true;
        Pending_Replacement.oldSerial = cobSerial_No->currentText();
        Pending_Replacement.serial = dialog.newSerial();
        Pending_Replacement.rfid = dialog.newRfid();
    }
    return true;
}

void fmGeneral_Record::Apply_Replacement() {
    Replacement& r = Pending_Replacement;
    if (!r.pending) return;
    Replace_Serial_No(r.oldSerial, r.serial, r.rfid);
    r.shownSerial = txSerial_No->text();
    r.shownRfid = txRFID->text();
    if (!r.serial.isEmpty()) {
        txSerial_No->setText(r.serial);
        cobSerial_No->setEditText(r.serial);
    }
    if (!r.rfid.isEmpty()) txRFID->setText(r.rfid);
    r.shown = true;
}

void fmGeneral_Record::Undo_Replacement_Shown() {
    Replacement& r = Pending_Replacement;
    if (!r.shown) return;
    if (!r.serial.isEmpty()) {
        txSerial_No->setText(r.shownSerial);
        cobSerial_No->setEditText(r.oldSerial);
    }
    if (!r.rfid.isEmpty()) txRFID->setText(r.shownRfid);
    r = {};
}
