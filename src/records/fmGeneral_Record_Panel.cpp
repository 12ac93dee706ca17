// The general record screen's update panel: loading a lubricator, a patrol report or a history row,
// the code lists, the patrol lists and Enter.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableView>

#include "monitoring/fmComm.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "records/dgRemoveMissOut.h"
#include "records/fmGeneral_Record.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/KeyFilter.h"
#include "shared/Texts.h"

using Platform::Answer;
using Platform::Buttons;
using Platform::DefaultButton;
using Platform::Icon;

namespace {

// Built-in codes start at 11 and stand first in their list in code order, so a code's position is
// the code less 11 and the number of built-ins is the last code less 10. Six causes at positions 0
// to 5 thus end at code 16. Entries added by users come after them, and an entry put in front
// would shift every built-in.
constexpr int kCauseBuiltIns = Cause_Code::Last_Built_In - 10;       // positions 0 to 5
constexpr int kMaintainBuiltIns = Maintain_Code::Last_Built_In - 10; // positions 0 to 7
constexpr int kFeedRateErrorPosition = Cause_Code::Feed_Rate_Error - 11;
constexpr int kReviseVolumePosition = Maintain_Code::Revise_Grease_Volume - 11;

// Goes through Normalize_Date like the stored dates put in txMaintenance_Date, so the box has one
// form whichever way it was filled.
QString today() { return Normalize_Date(Date_Text(Platform::today())); }

QString numberText(const QSqlRecord& r, const QString& column) {
    return r.value(column).isNull() ? QString("") : Str_Double(r.value(column).toDouble());
}

// Tab and Shift+Tab leave the grid; a modifier key alone moves nothing in it.
bool leavesOrModifies(const QKeyEvent* key) {
    // eventFilter asks this before it calls fGrid1_KeyDown, which reloads the panel from the
    // current row. Without it, tabbing out of the grid would overwrite what the panel holds.
    switch (key->key()) {
        case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt:
        case Qt::Key_Meta: return true;
        default: return false;
    }
}

}  // namespace

// ---- lubricator details ------------------------------------------------------------------------------

void fmGeneral_Record::Show_Lubricator_Details(const QString& serialNo) {
    // The master data comes from kv_ref, the last adjustment from the newest kv_history row. A
    // serial no. unknown to kv_ref returns at once and leaves the boxes as they were. There is no
    // try here: a DbError goes up to the caller, which reports it.
    const auto row = gConn.firstRow("select * from kv_ref where serial_no=?", {serialNo});
    if (!row) return;
    const QSqlRecord& r = *row;
    txInstall_Region->setText(Text(r, "install_region"));
    txApplication->setText(Text(r, "application"));
    txEquipment_No->setText(Text(r, "equipment_no"));
    const qint64 type = Int(r, "lubricator_type");
    txLubricator->setText(type == 0 ? "150ml" : type == 1 ? "250ml" : Get_Res_Text(205));
    txSerial_No->setText(Text(r, "serial_no"));
    txInstall_Date->setText(Text(r, "install_date").left(10));
    // Two columns are called active_setting: the one of kv_ref goes to this box, the one of the
    // latest history row to txActive_Setting below.
    txInitial_Setting->setText(numberText(r, "active_setting"));
    txGrease_No->setText(Text(r, "grease_no"));
    const qint64 equ = Int(r, "equ_type");
    // The first column counts only when it is above 0, otherwise the second is shown, empty if
    // that is null. With B_replenishing0 = 0 and B_replenishing1 = 120 the box gets 120. Any
    // equ_type but 0 and 1 leaves the box empty, and Check_Entry passes that text on to the field
    // check.
    const auto volume = [&r](const char* first, const char* second) {
        return Num(r, first) > 0 ? numberText(r, first) : numberText(r, second);
    };
    txReplenishing_Volume->setText(equ == 0   ? volume("B_replenishing0", "B_replenishing1")
                                   : equ == 1 ? volume("M_replenishing0", "M_replenishing1")
                                              : QString());
    txFeed_Rate->setText(numberText(r, "g_day"));
    txSet_Period_Ref->setText(numberText(r, "ref_month"));
    txOperator->setText(Text(r, "operator"));
    // Clamped before the cast, because a larger number would wrap in 16 bits: 40000 is kept as
    // 32767, not as -25536.
    Loaded_Balance = qint16(qBound(qint64(-32768), Int(r, "balance"), qint64(32767)));
    txRFID->setText(Text(r, "rfid_code"));
    txRFID1->setText(Text(r, "rfid_code"));
    // Several records of one day are told apart by auto_serial, the highest winning. With no
    // history at all the three boxes below are emptied, so nothing of the lubricator shown before
    // stays in them.
    const auto last = gConn.firstRow(
        "select maintenance_date, active_setting, approval_by from kv_history where serial_no=? "
        "order by maintenance_date desc, auto_serial desc limit 1",
        {serialNo});
    txAdjust_Date->setText(last ? Text(*last, "maintenance_date").left(10) : QString());
    txActive_Setting->setText(last ? numberText(*last, "active_setting") : QString());
    txApproval_By->setText(last ? Text(*last, "approval_by") : QString());
}

void fmGeneral_Record::Clear_Lubricator_Details() {
    for (QLineEdit* box : {txInstall_Region, txApplication, txEquipment_No, txLubricator, txSerial_No, txInstall_Date,
                           txInitial_Setting, txGrease_No, txReplenishing_Volume, txFeed_Rate, txSet_Period_Ref,
                           txAdjust_Date, txActive_Setting})
        box->clear();
}

// ---- loading a lubricator ------------------------------------------------------------------------------

void fmGeneral_Record::cobSerial_No_Click() {
    // Loads the chosen serial no. by one of three routes: the open history row when it is the
    // serial handed over in gSelected_Serial, else the latest patrol report while opError is
    // checked, else just setting and balance. The hand-over comes first, which is why
    // opError_Click empties gSelected_Serial.
    const QString serial = cobSerial_No->currentText();
    try {
        // Setting and balance are read once here and passed to the route taken, which falls back
        // on them where its own row has no value. For a serial no. not in kv_ref both are empty
        // texts.
        const auto lubricator = gConn.firstRow("select active_setting, balance from kv_ref where serial_no=?", {serial});
        const QString setting = lubricator ? numberText(*lubricator, "active_setting") : QString();
        const QString balance = lubricator ? QString::number(Int(*lubricator, "balance")) : QString();
        if (serial.isEmpty()) {
            Clear_Lubricator_Details();
            Clear_Grid();
        } else {
            Clear_Update_Fields();
            Show_Lubricator_Details(serial);
            if (!gSelected_Serial.isEmpty() && gSelected_Serial == serial) {
                loadHandOverRow(serial, setting, balance);
            } else if (opError->isChecked()) {
                loadReport(serial, setting, balance);
            } else {
                txGrease_Capacity->setText(balance);
                chooseSetting(setting);
                showBalance(balance);
            }
        }
        // Runs after whichever route was taken and overrides it: a missed point starts without
        // codes and with the lubricator's own setting and balance, even if an open row was just
        // loaded.
        if (opMiss->isChecked() && lubricator) {
            Choose_List_Position(cobCause_Of_Issues, -1);
            Choose_List_Position(cobMaintain_Properly, -1);
            chooseSetting(setting);
            showBalance(balance);
        }
    } catch (const DbError& e) {
        Report_Db_Error(e);
    }
}

// The codes of an open row or a patrol report: code k chooses position k - 1; a maintenance text
// without a code chooses position 1.
void fmGeneral_Record::chooseLoadedCodes(const QSqlRecord& r) {
    // Cause 3 chooses position 2, cause 0 chooses nothing. Codes from 11 up are not turned into
    // built-in positions here; loadReport does that itself afterwards.
    const qint64 cause = Int(r, "index_of_cause"), maintain = Int(r, "index_of_maintain");
    Choose_List_Position(cobCause_Of_Issues, cause > 0 ? cause - 1 : -1);
    Choose_List_Position(cobMaintain_Properly, maintain > 0 ? maintain - 1 : -1);
    if (!Text(r, "maintain_properly").trimmed().isEmpty() && maintain == 0) Choose_List_Position(cobMaintain_Properly, 1);
}

void fmGeneral_Record::loadHandOverRow(const QString& serial, const QString& setting, const QString& balance) {
    // A history row is open while it has no maintenance date; of several, the one with the latest
    // warning is taken. Only its key, codes and person are used: setting and balance come from the
    // caller, and the date is today's whether a row was found or not.
    const auto open = gConn.firstRow(
        "select * from kv_history where serial_no=? and (maintenance_date is null or maintenance_date='') "
        "order by warning_date desc, auto_serial desc",
        {serial});
    if (open) {
        const QSqlRecord& r = *open;
        Loaded_Auto_Serial = Int(r, "auto_serial");
        chooseLoadedCodes(r);
        choosePerson(Text(r, "maintenance"));
    }
    chooseSetting(setting);
    showBalance(balance);
    txMaintenance_Date->setText(today());
}

void fmGeneral_Record::loadReport(const QString& serial, const QString& setting, const QString& balance) {
    const auto report =
        gConn.firstRow("select * from kv_history_pda where serial_no=? order by auto_serial desc", {serial});
    // Without a report the panel still gets the lubricator's setting and balance, and
    // Loaded_Report_Serial is not touched here, so no report is marked for the save to consume.
    if (!report) {
        chooseSetting(setting);
        showBalance(balance);
        return;
    }
    const QSqlRecord& p = *report;
    // Here the number is a key of kv_history_pda, whereas loadHandOverRow and fGrid1_Click store a
    // kv_history key in the same field. Loaded_Report_Serial, set at the end, is what marks the
    // panel as holding a report.
    Loaded_Auto_Serial = Int(p, "auto_serial");
    chooseLoadedCodes(p);
    const qint64 cause = Int(p, "index_of_cause"), maintain = Int(p, "index_of_maintain");
    const QString date = Text(p, "maintenance_date").trimmed();
    txMaintenance_Date->setText(date.isEmpty() ? today() : Normalize_Date(date.left(10)));
    tmpGrease_No->setText(Text(p, "grease_no").trimmed());
    choosePerson(Text(p, "maintenance"));
    txDescription->setPlainText(Text(p, "description"));
    // Second pass for the built-in codes. Code 13 ends at position 2 here, whatever
    // chooseLoadedCodes made of it. A code of 0 gives -11, which Choose_List_Position ignores, so
    // the position 1 chosen for a text without a code survives. This pass must therefore come
    // after chooseLoadedCodes.
    Choose_List_Position(cobMaintain_Properly, maintain - 11);
    Choose_List_Position(cobCause_Of_Issues, cause - 11);
    const QVariant after = p.value("grease_capacity_after");
    // An amount of 0 in the report counts as not given and the lubricator's balance takes its
    // place; the setting below is treated the same way.
    txGrease_Capacity->setText(Int(p, "grease_capacity_after") == 0 ? balance : after.toString());
    const double reportSetting = Num(p, "active_setting");
    chooseSetting(reportSetting != 0 ? Str_Double(reportSetting) : setting);
    showBalance(balance);
    // The report a save of this panel consumes.
    Loaded_Report_Serial = Int(p, "auto_serial");
}

// Only Enter (13) acts. It refreshes the details and leaves the update panel's entries alone,
// unlike cobSerial_No_Click. The search field goes back to All even when the query failed.
void fmGeneral_Record::cobSerial_No_KeyPress(int keyAscii) {
    if (keyAscii != 13) return;
    try {
        Show_Lubricator_Details(cobSerial_No->currentText());
    } catch (const DbError& e) {
        Report_Db_Error(e);
    }
    Set_List_Index(cobSite_Search, History_Field::All);
}

// ---- loading a history row ------------------------------------------------------------------------------

namespace {

// Chooses a code list's entry for a stored row: a built-in by its code, any other by its text; a
// text the list does not know shows as typed.
void chooseCode(QComboBox* list, Code_List kind, qint64 code, int lastBuiltIn, const QString& stored) {
    // Starts from no choice, so a stored code from 1 to 10, which neither branch below handles,
    // leaves the list without one.
    Choose_List_Position(list, -1);
    // Code 14 chooses position 3. Code 0 and codes above the last built-in say nothing about a
    // position, so they are looked up by their text.
    if (code >= 11 && code <= lastBuiltIn) {
        Choose_List_Position(list, code - 11);
    } else if (code < 1 || code > 10) {
        QString text;
        if (Code_Entry_Exists(kind, stored, &text)) {
            const int i = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (i >= 0) list->setCurrentIndex(i);
        } else {
            list->setEditText(stored);
        }
    }
}

}  // namespace

// Loads a history row into the panel. Column 1 holds the row's auto_serial; the grid's empty row
// has none and is ignored. The patrol options are cleared because the panel then no longer shows
// an entry of either patrol list.
void fmGeneral_Record::fGrid1_Click() {
    const int current = fGrid1->currentIndex().isValid() ? fGrid1->currentIndex().row() : -1;
    const QString key = current < 0 ? QString() : fGrid1Model->cell(current, 1);
    if (key.isEmpty()) return;
    Clear_Options(patrolGroup);
    try {
        // The lists are refilled before anything is chosen, since the choices below go by position
        // or by text in them.
        Fill_Entry_Combos();
        Loaded_Auto_Serial = key.toLongLong();
        // A history row is not a patrol report: a number left from an earlier loadReport would
        // make the save consume that report.
        Loaded_Report_Serial = 0;
        tmpGrease_No->clear();
        const auto row = gConn.firstRow("select * from kv_history where auto_serial=?", {key.toLongLong()});
        if (!row) return;
        const QSqlRecord& r = *row;
        const QString serial = Text(r, "serial_no");
        // A serial no. that is not in the list leaves the list's choice and the lubricator details
        // unchanged; the row's own fields are still loaded.
        const int entry = cobSerial_No->findText(serial, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (entry >= 0) {
            cobSerial_No->setCurrentIndex(entry);
            Show_Lubricator_Details(serial);
        }
        const qint64 cause = Int(r, "index_of_cause");
        chooseCode(cobCause_Of_Issues, Code_List::Cause, cause, Cause_Code::Last_Built_In, Text(r, "cause_of_issues"));
        // A text that came from a stored row is not a new entry, so a flag raised by earlier
        // typing is dropped; the same goes for New_Maintain_Entry below.
        New_Cause_Entry = false;
        txDescription->clear();
        chooseCode(cobMaintain_Properly, Code_List::Maintain, Int(r, "index_of_maintain"), Maintain_Code::Last_Built_In,
                   Text(r, "maintain_properly"));
        const bool feedRateLock = cause == Cause_Code::Feed_Rate_Error;
        // A feed rate error goes with revising the grease volume, whatever maintenance code the
        // row holds. The pair is recognised again by its positions further down and keeps the
        // maintenance list closed.
        if (feedRateLock) Choose_List_Position(cobMaintain_Properly, kReviseVolumePosition);
        txDescription->setPlainText(Description_With_Breaks(Text(r, "description")));
        New_Maintain_Entry = false;
        cobActive_Setting->setCurrentIndex(-1);
        const auto lubricator = gConn.firstRow("select active_setting, balance from kv_ref where serial_no=?", {serial});
        const double rowSetting = Num(r, "active_setting");
        // A row setting of 0 counts as not recorded and is replaced by the lubricator's present
        // one, or by an empty text if kv_ref does not know the serial no.
        chooseSetting(rowSetting != 0 ? Str_Double(rowSetting)
                                      : lubricator ? numberText(*lubricator, "active_setting") : QString());
        txGrease_Capacity->setText(r.value("grease_capacity_after").isNull() ? QString()
                                                                              : r.value("grease_capacity_after").toString());
        if (lubricator) Loaded_Balance = qint16(qBound(qint64(-32768), Int(*lubricator, "balance"), qint64(32767)));
        showBalance(QString::number(Loaded_Balance));
        const QString done = Text(r, "maintenance_date");
        // The maintenance date decides how the row opens. With one, the row is finished: its date
        // is shown, the entry fields are closed and Enter is off. Without one, today's date is
        // proposed and the row can be completed.
        const bool completed = !done.isEmpty();
        txMaintenance_Date->setText(completed ? Normalize_Date(done.left(10)) : today());
        choosePerson(Text(r, "maintenance"));

        // Serial no. and cause belong to the stored row and stay fixed while it is loaded.
        // Reset_Update_Panel enables both again.
        cobSerial_No->setEnabled(false);
        cobCause_Of_Issues->setEnabled(false);
        const bool locked = cobCause_Of_Issues->currentIndex() == kFeedRateErrorPosition &&
                            cobMaintain_Properly->currentIndex() == kReviseVolumePosition;
        // For an open row with a feed rate error the arguments are false, false, true: cause and
        // maintenance closed, the rest open. A finished row passes false three times.
        setEntryOpen(false, !completed && !locked, !completed);
        buEnter->setEnabled(!completed);
    } catch (const DbError& e) {
        Report_Db_Error(e);
    }
}

void fmGeneral_Record::fGrid1_DblClick() {
    const int current = fGrid1->currentIndex().isValid() ? fGrid1->currentIndex().row() : -1;
    // A row without a history row behind it (the empty row) opens nothing.
    if (current < 0 || fGrid1Model->cell(current, 1).isEmpty()) return;
    QString serial;
    try {
        // Looks up the row by Loaded_Auto_Serial, not by the grid's key, so fGrid1_Click must have
        // loaded the row first. The query comes before the screen closes, so that a failure leaves
        // the screen open.
        serial = gConn.scalar("select serial_no from kv_history where auto_serial=?", {Loaded_Auto_Serial})
                     .toString();
    } catch (const DbError& e) {
        Report_Db_Error(e);
        return;
    }
    // The serial no. is handed to the next screen through gSelected_Serial, which has to be set
    // before that screen is brought to the front. From unload() on, only the local copy and
    // globals are used, no member of this screen.
    gGeneral_Record_Open = nullptr;
    unload();
    gSelected_Serial = serial;
    Screens::bringToFront(ScreenCode::Individual_Record);
}

void fmGeneral_Record::fGrid1_KeyDown() { fGrid1_Click(); }

// ---- code lists ------------------------------------------------------------------------------------------

void fmGeneral_Record::cobCause_Of_Issues_KeyPress(int keyAscii) {
    // Enter (13) only marks the text as new; codeListLostFocus is what adds it to the list.
    if (keyAscii == 13 && !cobCause_Of_Issues->currentText().isEmpty()) New_Cause_Entry = true;
}

void fmGeneral_Record::cobMaintain_Properly_KeyPress(int keyAscii) {
    if (keyAscii == 13 && !cobMaintain_Properly->currentText().isEmpty()) New_Maintain_Entry = true;
}

void fmGeneral_Record::codeListKeyUp(QComboBox* list, int maxLength) {
    const QString text = list->currentText();
    if (text.size() <= maxLength) return;
    // Replacing the text does away with the user's cursor position, so the cursor is put at the
    // end. With a limit of 20, say, a text of 23 characters loses its last three.
    list->setEditText(text.left(maxLength));
    list->lineEdit()->setCursorPosition(maxLength);
}

void fmGeneral_Record::cobCause_Of_Issues_KeyUp() { codeListKeyUp(cobCause_Of_Issues, Code_List_Max_Length(Code_List::Cause)); }
void fmGeneral_Record::cobMaintain_Properly_KeyUp() {
    codeListKeyUp(cobMaintain_Properly, Code_List_Max_Length(Code_List::Maintain));
}

// Settles what was typed when the focus leaves: an equal entry is chosen, any other text is
// appended and newEntry raised. An empty text changes nothing. The flag is never lowered here, and
// only the list on screen grows; nothing is written to the database.
void fmGeneral_Record::codeListLostFocus(QComboBox* list, int builtIns, bool& newEntry) {
    const QString text = list->currentText();
    if (text.isEmpty()) return;
    const int chosen = list->currentIndex();
    // The current index of an editable list stays while its text is typed over, so the index alone
    // does not prove that the built-in is still meant; the texts are compared too.
    if (chosen >= 0 && chosen < builtIns && list->itemText(chosen) == text) return;
    const int equal = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (equal >= 0) {
        list->setCurrentIndex(equal);
        return;
    }
    // Appended at the end, so the built-ins keep the positions their codes are worked out from.
    // The comparison above minds case: a text differing only in capitals becomes an entry of its
    // own.
    list->addItem(text);
    list->setCurrentIndex(list->count() - 1);
    newEntry = true;
}

void fmGeneral_Record::cobCause_Of_Issues_LostFocus() {
    codeListLostFocus(cobCause_Of_Issues, kCauseBuiltIns, New_Cause_Entry);
}
void fmGeneral_Record::cobMaintain_Properly_LostFocus() {
    codeListLostFocus(cobMaintain_Properly, kMaintainBuiltIns, New_Maintain_Entry);
}

void fmGeneral_Record::deleteCodeEntry(QComboBox* list, QLabel* caption, int builtIns, Code_List kind) {
    const int chosen = list->currentIndex();
    if (chosen < 0) {
        Platform::MsgBox(caption->text() + Get_Res_Text(129), Buttons::OK, Icon::Exclamation, Get_Res_Text(122));
        return;
    }
    // Built-ins cannot be deleted: removing one would move all later entries down a position and
    // break the link between code and position.
    if (chosen < builtIns) {
        Platform::MsgBox(Get_Res_Text(248), Buttons::OK, Icon::Exclamation, Get_Res_Text(122));
        return;
    }
    if (Platform::MsgBox(Get_Res_Text(44), Buttons::YesNo, Icon::Exclamation, Get_Res_Text(161),
                         DefaultButton::Second) != Answer::Yes)
        return;
    try {
        // Database first, list second: if the delete fails, the entry stays in the list as it does
        // in the table.
        Delete_Code_Entry(kind, list->itemText(chosen));
        list->removeItem(chosen);
    } catch (const DbError& e) {
        Report_Db_Error(e);
    }
}

void fmGeneral_Record::buDelete_Cause_Click() {
    deleteCodeEntry(cobCause_Of_Issues, laCause_Of_Issues, kCauseBuiltIns, Code_List::Cause);
}
void fmGeneral_Record::buDelete_Maintain_Click() {
    deleteCodeEntry(cobMaintain_Properly, laMaintain_Properly, kMaintainBuiltIns, Code_List::Maintain);
}

// ---- error reports and miss-out points -------------------------------------------------------------------

void fmGeneral_Record::reload(qint16 listType) {
    // Refills the serial list from one patrol list and updates that list's caption and the total:
    // 3 reports among 120 registered lubricators show as 3/120. Any other listType just leaves the
    // list empty.
    try {
        laTotal->setVisible(true);
        const qint64 total = Registered_Count();
        cobSerial_No->clear();
        if (listType == 1) {
            const QStringList serials = Error_Report_Serials();
            cobSerial_No->addItems(serials);
            laTotal->setText(QString::number(serials.size()) + "/" + QString::number(total));
            Label1->setText(Error_Report_Caption(QString::number(serials.size())));
        } else if (listType == 2) {
            const QStringList serials = Miss_Out_Serials(Patrol_Baseline_Serial());
            cobSerial_No->addItems(serials);
            laTotal->setText(QString::number(serials.size()) + "/" + QString::number(total));
            Label2->setText(Miss_Out_Caption(QString::number(serials.size())));
        }
        // Qt makes the first item current when items are added to an empty list. Taking that back
        // keeps a serial no. from appearing chosen before the user picks one.
        cobSerial_No->setCurrentIndex(-1);
        cobSerial_No->setEditText("");
    } catch (const DbError& e) {
        Report_Db_Error(e);
    }
}

// Refreshes the two captions only; the serial list and the panel stay as they are, unlike in
// reload.
void fmGeneral_Record::getMiss() {
    try {
        Label1->setText(Error_Report_Caption(QString::number(Error_Report_Count())));
        Label2->setText(Miss_Out_Caption(QString::number(Miss_Out_Count(Patrol_Baseline_Serial()))));
    } catch (const DbError& e) {
        Report_Db_Error(e);
    }
}

void fmGeneral_Record::setPatrolMode(bool errorReports) {
    Clear_Update_Fields();
    // fGrid1_Click may have disabled the serial list, and for a finished row Enter as well; both
    // are needed again in either patrol list.
    cobSerial_No->setEnabled(true);
    // Error reports are saved as reported; missed points are entered in full.
    setEntryOpen(!errorReports, !errorReports, !errorReports);
    buEnter->setEnabled(true);
    laBalance->setText("(0)");
    cobSerial_No->setEditText("");
    txRFID1->clear();
    try {
        Fill_Cause_Of_Issues();
        Fill_Maintain_Properly();
    } catch (const DbError& e) {
        Report_Db_Error(e);
    }
}

void fmGeneral_Record::opError_Click() {
    setPatrolMode(true);
    // Otherwise a serial no. handed over earlier and picked from the report list would load its
    // open history row instead of its report.
    gSelected_Serial.clear();
    reload(1);
}

void fmGeneral_Record::opMiss_Click() {
    setPatrolMode(false);
    reload(2);
}

// ---- Enter ------------------------------------------------------------------------------------------------

bool fmGeneral_Record::Check_Entry(quint8 step) {
    // Checks one field, given by step, and on failure shows the message and moves to the control.
    // A database error counts as failed, so Enter never goes on with a field that could not be
    // checked.
    Entry_Check c;
    try {
        c = Check_Maintenance_Field(step, Panel_Entry(), txReplenishing_Volume->text(), cobMaintenance->count(),
                                    cobMaintenance->currentIndex() >= 0);
    } catch (const DbError& e) {
        Report_Db_Error(e);
        return false;
    }
    if (c.ok()) return true;
    Platform::MsgBox(c.message, Buttons::OK, Icon::Exclamation, Get_Res_Text(122));
    // The control is found by its object name. One that is missing or disabled gets no focus; the
    // message has been shown all the same.
    if (auto* w = findChild<QWidget*>(c.control); w && w->isEnabled()) w->setFocus();
    return false;
}

// Undoes what loading a row left behind: disabled lists, new-entry flags and the loaded key. It
// does not switch Enter on again; buEnter_Click gets that from the opError_Click that follows.
void fmGeneral_Record::Reset_Update_Panel() {
    Clear_Update_Fields();
    Search_Records();
    cobSerial_No->setEnabled(true);
    cobCause_Of_Issues->setEnabled(true);
    cobMaintain_Properly->setEnabled(true);
    gSearch_Serial.clear();
    New_Cause_Entry = New_Maintain_Entry = false;
    Loaded_Auto_Serial = 0;
    cobSerial_No->setEditText("");
    laBalance->setText("(0)");
}

void fmGeneral_Record::buEnter_Click() {
    // The patrol gate: while points of the last patrol were missed, nothing of the panel is saved.
    try {
        // With missed points this press of Enter cannot reach the save below, as each way through
        // the block returns. Yes leaves the panel as it is. No asks for a person, and once the
        // dialog is accepted the miss-out rows are written under that name and the panel is reset.
        if (Miss_Out_Count(Patrol_Baseline_Serial()) > 0) {
            if (Platform::MsgBox(Get_Res_Text(315), Buttons::YesNo, Icon::Exclamation, Get_Res_Text(209),
                                 DefaultButton::First) == Answer::Yes)
                return;
            QStringList persons;
            for (int i = 0; i < cobMaintenance->count(); ++i) persons << cobMaintenance->itemText(i);
            dgRemoveMissOut dialog(persons, this);
            Platform::ShowModal(&dialog);
            if (!dialog.result) return;
            Write_Miss_Out_Rows(dialog.maintenanceCB->currentText());
            Reset_Update_Panel();
            reload(1);
            reload(2);
            opError_Click();
            return;
        }
    } catch (const DbError& e) {
        Report_Db_Error(e);
        return;
    }

    // The fields are checked in this order and the first failure ends Enter, so the user sees one
    // message at a time.
    for (quint8 step : {Entry_Step::Serial_No, Entry_Step::Maintain, Entry_Step::Record_Date, Entry_Step::Maintenance,
                        Entry_Step::Grease_Capacity})
        if (!Check_Entry(step)) return;

    // A setting other than the loaded one has to be confirmed, with No as the default. An empty
    // choice has index -1, which no loaded index can equal, so it asks as well.
    if (cobActive_Setting->currentIndex() != int(Loaded_Setting_Index)) {
        if (Platform::MsgBox(Get_Res_Text(223) + "\r\n" + Get_Res_Text(44), Buttons::YesNo, Icon::Exclamation,
                             Get_Res_Text(161), DefaultButton::Second) != Answer::Yes) {
            cobActive_Setting->setFocus();
            return;
        }
    }

    if (!Enter_Close_Or_Replace()) return;

    fmComm* comm = fmComm::instance();
    // Stopped for the time of the save. Both the failure path and the normal path have to start it
    // again.
    comm->Timer2.setEnabled(false);
    try {
        // A replaced serial no. or RFID code and the record saved under it: all or nothing.
        Transaction t;
        Apply_Replacement();
        // Panel_Entry() is read after Apply_Replacement has put the new identity on the screen;
        // read any earlier, the record would carry the old serial no.
        Save_Maintenance_Record(Panel_Entry());
        t.commit();
    } catch (const DbError& e) {
        // Giving up the transaction restores the tables but not the text boxes, so the old
        // identity has to be put back by hand.
        Undo_Replacement_Shown();
        comm->Timer2.setEnabled(true);
        Report_Db_Error(e);
        return;
    }
    Refresh_Pre_Warning_Board();
    comm->Timer2.setEnabled(true);
    reload(1);
    Reset_Update_Panel();
    reload(1);
    reload(2);
    // Has to come last: reload(2) leaves the missed points in the serial list, and this call
    // switches back to the error reports and fills the list with them.
    opError_Click();
}

// ---- keys, mouse and focus ----------------------------------------------------------------------------------

bool fmGeneral_Record::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    auto* key = (type == QEvent::KeyPress || type == QEvent::KeyRelease) ? static_cast<QKeyEvent*>(event) : nullptr;
    const bool enter = key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
    // A key that went down elsewhere (the Tab that brought the focus in, the key that closed a
    // message box or the date picker) comes up here without being typed here.
    const bool dateBox = watched == txFrom || watched == txTo || watched == txMaintenance_Date;
    // Worked out ahead of the branches, so Is_Typing gets to see the presses in a date box too and
    // not just the releases that use its answer.
    const bool typed = dateBox && Is_Typing(static_cast<QWidget*>(watched), event);
    if (type == QEvent::FocusOut) {
        // A message box of our own, or a list's drop-down, taking the focus is no leaving.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Nor is the screen closing: hiding it moves the focus away as a Tab would.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !isUnloading()) {
            if (watched == txFrom) txFrom_LostFocus();
            else if (watched == txTo) txTo_LostFocus();
            else if (watched == cobCause_Of_Issues) cobCause_Of_Issues_LostFocus();
            else if (watched == cobMaintain_Properly) cobMaintain_Properly_LostFocus();
        }
    } else if (type == QEvent::MouseButtonDblClick) {
        // The two search boxes let the double click go on to the base class; the maintenance date
        // box consumes it, so the line edit does not select a word as well.
        if (watched == txFrom) txFrom_DblClick();
        else if (watched == txTo) txTo_DblClick();
        else if (watched == txMaintenance_Date) {
            txMaintenance_Date_DblClick();
            return true;
        }
    } else if (type == QEvent::KeyPress) {
        // In the description, a printable key is swallowed once 300 characters are there: the
        // 300th still gets in, the next does not. Backspace and the arrow keys carry no printable
        // text and pass, so a full box can still be edited.
        if ((watched == txFrom || watched == txTo) && enter) Search_Records();
        else if (watched == fGrid1 && !leavesOrModifies(key)) fGrid1_KeyDown();
        else if (watched == txDescription && !key->text().isEmpty() && key->text().at(0).isPrint() &&
                 txDescription->toPlainText().size() >= 300)
            return true;  // the box holds at most 300 characters
    } else if (type == QEvent::KeyRelease) {
        // Return and the keypad's Enter both arrive as 13; other keys are passed on as Qt key
        // codes, not as characters.
        if ((watched == txFrom || watched == txTo) && typed)
            Search_Box_KeyUp(static_cast<QLineEdit*>(watched), enter ? 13 : key->key());
        else if (watched == txMaintenance_Date && typed) txMaintenance_Date_KeyUp();
        else if (watched == txDescription) txDescription_KeyUp();
    }
    return WorkingScreen::eventFilter(watched, event);
}
