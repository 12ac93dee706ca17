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
        const QString newSerial = dialog.newSerial();
        const QString newRfid = dialog.newRfid();
        try {
            Replace_Serial_No(cobSerial_No->currentText(), newSerial, newRfid);
        } catch (const DbError& e) {
            Report_Db_Error(e);
            return false;
        }
        if (!newSerial.isEmpty()) {
            txSerial_No->setText(newSerial);
            cobSerial_No->setEditText(newSerial);
        }
        if (!newRfid.isEmpty()) txRFID->setText(newRfid);
    }
    return true;
}
