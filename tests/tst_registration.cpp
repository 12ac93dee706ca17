// The register of lubricators: registration screen, list and search, field checks, Enter.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QAbstractItemView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QScopeGuard>
#include <QLocale>

#include "monitoring/fmComm.h"
#include "platform/System.h"
#include "registration/Register.h"
#include "registration/fmRegistration.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/MemTable.h"
#include "shell/MDIForm1.h"
#include "shell/fmCalendar.h"
#include <QCalendarWidget>
#include "support/Fixture.h"

using Platform::Answer;
using Platform::Script::answer;
using Platform::Script::answerText;

namespace {

// Looks up the open registration screen by its screen code. openScreen treats a null result as
// "not open yet", and tests call it again after deferred deletions to see which instance is
// registered now.
fmRegistration* screen() { return Screens::instanceOf<fmRegistration>(ScreenCode::Registration); }

// A site record with operators, and the registration screen open.
fmRegistration* openScreen(Fixture& fx) {
    // The seven columns feed the operator list. Staff columns hold entries separated by semicolons
    // with the name before the comma, so 'Bob,0911;Cid,0922' yields Bob and Cid. loadState expects
    // the empty columns and the supplier name to add no entry.
    fx.sql("insert into user_ref(u_operating_director_0, u_operating_director_1, u_staff_mobile, c_sales_manager, "
           "c_servicing_director, c_staff_mobile, c_supplier) values('Ann', '', 'Bob,0911;Cid,0922', 'Dan', '', "
           "'Eve,1', 'Service Co')");
    // The site record has to be in the database before the start. The start may already leave the
    // registration screen open, so it is brought up explicitly just when the lookup finds none.
    // Rows that the start itself should see must be inserted before openScreen is called.
    fx.start();
    fmRegistration* reg = screen();
    if (!reg) reg = Screens::bringToFrontAs<fmRegistration>(ScreenCode::Registration);
    return reg;
}

// Types a complete new general bearing into the entry panel.
void fillNew(fmRegistration* reg, const QString& serial, bool ml250 = false) {
    // Add comes first because it opens a new entry and gives the fields below their starting
    // state. Tests that need a faulty entry call fillNew and then spoil one field, so every field
    // checked by Enter must have a valid value here.
    reg->buAdd_Click();
    reg->txInstall_Region->setText("Hall 1");
    reg->txApplication->setText("Conveyor");
    reg->txInstall_Date->setText("2026/03/10");  // today: the level check after the save keeps the full balance
    reg->txEquipment_No->setText("EQ-1");
    reg->txGrease_No->setText("EP2");
    reg->txRFID->setText("RF1");
    Select_Option(ml250 ? reg->op250 : reg->op150);
    Select_Option(reg->opGeneral_Bearing);
    // The lists are set by index, and index 0 means nothing chosen. Index 6 is stored as setting
    // 6; operator index 1 is Ann, the first name after the " --- " line in the list that
    // openScreen provides.
    Set_List_Index(reg->cobInitial_Setting, 6);
    Set_List_Index(reg->cobOperator, 1);
    reg->txSerial_No->setText(serial);
}

// Reads the register from the database and not from the screen, in auto_id order. As batch
// lubricators take ids after the highest existing one, expected results can be written as the
// earlier serials followed by the new ones.
QStringList serials(Fixture& fx) {
    QStringList out;
    for (const QSqlRecord& r : fx.rows("select serial_no from kv_ref order by auto_id")) out << r.value(0).toString();
    return out;
}

// Reads column 2, the serial number, from the list model in display order. Comparing it with
// serials() tells a wrong screen list apart from a wrong database.
QStringList listed(fmRegistration* reg) {
    QStringList out;
    for (int r = 0; r < reg->lvRegModel->rowCount(); ++r) out << reg->lvRegModel->cell(r, 2);
    return out;
}

// Declared ahead because textsWithoutValueAreStoredEmpty uses it before its definition. Both
// places are in an unnamed namespace, which is one and the same namespace within a translation
// unit, so the two match.
void clickRow(fmRegistration* reg, const QString& serial);

// Text of the latest dialog shown, or an empty string when there was none, so a missing message
// fails a comparison instead of reading past an empty list.
QString lastMessage() {
    const auto& shown = Platform::Script::shown();
    return shown.isEmpty() ? QString() : shown.last().text;
}

}  // namespace

// Qt Test runs the private slots in declaration order and calls a slot with the suffix _data first
// to fill the table for its namesake. Each test builds its own Fixture and queues dialog answers
// before the action, because the action does not return until its dialogs are answered. Answers
// are used in the order queued; a callback given with one runs when that dialog appears, which
// lets a test look at the state in the middle of Enter.
class TestRegistration : public QObject {
    Q_OBJECT
private slots:
    void loadState();
    void singleRegistration();
    void registrationTakesWaitingCalculation();
    void firstRegistrationEndsFirstRunFlow();
    void fieldChecks_data();
    void fieldChecks();
    void goHandsOverOnlyAfterItsChecks();
    void batchRegistration_data();
    void batchRegistration();
    void batchSerials_data();
    void batchSerials();
    void batchRefusesBadCountAndFullRegister_data();
    void batchRefusesBadCountAndFullRegister();
    void batchIsAllOrNothing();
    void batchCopiesTheRowJustInserted();
    void batchOfNoneEndsEnterAsUsual_data();
    void batchOfNoneEndsEnterAsUsual();
    void textsWithoutValueAreStoredEmpty();
    void batchCannotBeInterrupted();
    void sqlLookingTextIsStoredLiterally();
    void searchAndOrder_data();
    void searchAndOrder();
    void searchBySerialThatDoesNotExistHoldsTheList();
    void installDateSearchReadsStoredDateForms();
    void listAndPrintRows();
    void entryModes();
    void clickShowsLubricator();
    void clickIsRefusedWhileEntering();
    void doubleClickWhileCalculationWaitsRemindsOnce();
    void revise_data();
    void revise();
    void reviseKeepsIdentityAndNode();
    void reviseIsAllOrNothing();
    void reviseEstimate();
    void reviseReadsStoredDateForms_data();
    void reviseReadsStoredDateForms();
    void deleteRemovesEverywhereAndRecountsBaseline();
    void deleteIsAllOrNothing();
    void dateFieldsTakeDatesFromThePicker();
    void enterInThePickerIsNoTypingInTheField();
};

// The rows go in as B2, A1 and are listed as A1, B2, which shows that the screen opens sorted by
// serial number (search field 2) and not in insertion order. The rest pins the state that a new
// entry starts from.
void TestRegistration::loadState() {
    Fixture fx;
    fx.addLubricator("B2", 1);
    fx.addLubricator("A1", 2);
    fmRegistration* reg = openScreen(fx);
    QVERIFY(reg);
    QCOMPARE(listed(reg), (QStringList{"A1", "B2"}));
    QCOMPARE(reg->cobSite_Search->currentIndex(), 2);
    QCOMPARE(reg->cobSite_Search->count(), 11);
    // Fifteen characters is also the limit of a serial number: fieldChecks has one of sixteen
    // refused.
    QCOMPARE(reg->txFrom->maxLength(), 15);
    QCOMPARE(reg->txTo->maxLength(), 15);
    // Enter waits for Add, while Revise and Delete wait for a row to be clicked, so on opening
    // just a new entry can be started.
    QVERIFY(!reg->buEnter->isEnabled() && !reg->buRevise->isEnabled() && !reg->buDelete->isEnabled());
    QVERIFY(reg->buAdd->isEnabled());
    QVERIFY(reg->txSerial_No->isEnabled() && reg->buGo->isEnabled() && !reg->cobActive_Setting->isEnabled());
    // isVisibleTo asks whether the widget would show if the screen did. A plain isVisible would
    // also be false for a screen that is not shown, and would prove nothing about these two.
    QVERIFY(!reg->txNode->isVisibleTo(reg) && !reg->opRepeater->isVisibleTo(reg));
    QStringList operators;
    for (int i = 0; i < reg->cobOperator->count(); ++i) operators << reg->cobOperator->itemText(i);
    QCOMPARE(operators, (QStringList{" --- ", "Ann", "Bob", "Cid", "Dan", "Eve"}));
    QCOMPARE(reg->laInitial_Setting->text(), QString("Initial setting (M)"));
    QCOMPARE(reg->laActive_Setting->text(), QString("Active setting (M)"));
    QCOMPARE(reg->op150->text(), QString("150ml "));
    // The calculator hand-over starts out as coming from registration and for a new serial number.
    // The value -1 in the two type globals below means that neither an equipment type nor a size
    // has been chosen.
    QVERIFY(gCalc_From_Registration && gCalc_New_Serial);
    QCOMPARE(gEquipment_Type, -1);
    QCOMPARE(gLubricator_Type, -1);
}

// Follows one lubricator from the entry panel into the register, the link table, the maps and the
// list. Answering Yes to a single question suffices here because SN-A does not count on as a
// number; numeric serials get a second question about auto increment.
void TestRegistration::singleRegistration() {
    Fixture fx;
    fx.addLubricator("OLD", 7);
    fmRegistration* reg = openScreen(fx);
    gApproval_By = "Ann";
    fillNew(reg, " SN-A ", true);
    bool stopped = false;
    // The callback records whether the monitoring timer was already off while the question was
    // open. The timer is checked to be running just before Enter, so a timer that was off all
    // along cannot pass unnoticed.
    answer(Answer::Yes, [&](const Platform::DialogRecord&) { stopped = !fmComm::instance()->Timer2.enabled(); });
    QVERIFY(fmComm::instance()->Timer2.enabled());
    reg->buEnter_Click();
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(fx.dialogs()[0].text, QString("Are you sure ?"));
    QCOMPARE(fx.dialogs()[0].title, QString("Confirm"));
    QCOMPARE(fx.dialogs()[0].def, Platform::DefaultButton::Second);
    QVERIFY(!stopped);  // the question comes before monitoring stops

    // The serial was typed as " SN-A " and is found without the blanks, so Enter trims it before
    // storing.
    const auto rows = fx.rows("select * from kv_ref where serial_no='SN-A'");
    QCOMPARE(rows.size(), 1);
    const QSqlRecord& r = rows[0];
    // The new id is the highest existing one plus one: OLD has 7, so SN-A gets 8. The same id must
    // appear in connect_status.
    QCOMPARE(r.value("auto_id").toInt(), 8);
    QCOMPARE(r.value("balance").toInt(), 250);
    // Capacity is kept in hundredths of a millilitre next to the balance in whole millilitres, so
    // 250 ml is stored as 25000. The install date carries a midnight time, while the inspection
    // and adjust dates are plain days.
    QCOMPARE(r.value("inspection_capacity").toInt(), 25000);
    QCOMPARE(r.value("install_date").toString(), QString("2026/03/10 00:00:00"));
    QCOMPARE(r.value("date_of_inspection").toString(), QString("2026/03/10"));
    QCOMPARE(r.value("adjust_date").toString(), QString("2026/03/10"));
    QCOMPARE(r.value("initial_setting").toInt(), 6);
    QCOMPARE(r.value("active_setting").toInt(), 6);
    QCOMPARE(r.value("operator").toString(), QString("Ann"));
    QCOMPARE(r.value("approval_by").toString(), QString("Ann"));
    // Equipment type 0 is the general bearing and lubricator type 1 the 250 ml size, the two
    // options that fillNew chose.
    QCOMPARE(r.value("equ_type").toInt(), 0);
    QCOMPARE(r.value("lubricator_type").toInt(), 1);
    QCOMPARE(r.value("current_interval").toDouble(), 0.0);
    QCOMPARE(fx.value("select auto_id from connect_status where serial_no='SN-A'").toInt(), 8);
    // The one link row belongs to SN-A. OLD was put straight into the register and has none, so
    // registering must not create links for other lubricators.
    QCOMPARE(fx.value("select count(*) from connect_status").toInt(), 1);
    // Maps rebuilt in serial-no. order, monitoring running again, the panel back to a new entry.
    QCOMPARE(gLubricator_Auto_Ids, (QVector<qint32>{7, 8}));
    // The position map goes from auto_id to a zero-based place in the id list: 8 is the second
    // entry of {7, 8}, hence 1.
    QCOMPARE(gLubricator_Position[8], 1);
    QVERIFY(fmComm::instance()->Timer2.enabled());
    QCOMPARE(listed(reg), (QStringList{"OLD", "SN-A"}));
    QCOMPARE(reg->txSerial_No->text(), QString());
    QVERIFY(!reg->buEnter->isEnabled());
    QVERIFY(!gCalc_Pending);
}

// A calculation made before the registration waits in kv_tmp under the serial number. Enter has to
// copy its values into the new register row and then remove it, otherwise it could be applied
// again to a later entry with that serial.
void TestRegistration::registrationTakesWaitingCalculation() {
    Fixture fx;
    fmRegistration* reg = openScreen(fx);
    fx.sql("insert into kv_tmp(serial_no, equ_type, lubricator_type, B_designation, B_outside_diameter, "
           "B_replenishing0, B_interval0, g_day, ref_month, current_replenishing, current_interval, etr) "
           "values('CALC1', 0, 0, '6205', 52, 1.5, 2400, 0.05, 6, 1.5, 2400, NULL)");
    fillNew(reg, "CALC1");
    answer(Answer::Yes);
    reg->buEnter_Click();
    const auto r = fx.rows("select * from kv_ref where serial_no='CALC1'").value(0);
    QCOMPARE(r.value("B_designation").toString(), QString("6205"));
    QCOMPARE(r.value("B_outside_diameter").toDouble(), 52.0);
    QCOMPARE(r.value("B_replenishing0").toDouble(), 1.5);
    QCOMPARE(r.value("current_interval").toDouble(), 2400.0);
    QCOMPARE(r.value("g_day").toDouble(), 0.05);
    // With a waiting calculation the adjust date comes out as an empty text, whereas
    // singleRegistration, which has none, finds the day's date there.
    QCOMPARE(r.value("adjust_date").toString(), QString(""));  // a new registration leaves it empty
    QCOMPARE(r.value("para_1").toString(), QString(""));
    QCOMPARE(fx.value("select count(*) from kv_tmp").toInt(), 0);
    // Column 10 of the list shows current_replenishing, here the 1.5 taken over from the
    // calculation, so the list was reloaded after the save.
    QCOMPARE(reg->lvRegModel->cell(0, 10), QString("1.5"));
}

// With an empty register and the setup flow on, the first successful Enter does more than save: it
// clears gNo_Lubricator and starts Timer1, whose tick ends the flow and replaces this screen by a
// new one.
void TestRegistration::firstRegistrationEndsFirstRunFlow() {
    Fixture fx;
    fmRegistration* reg = openScreen(fx);
    QVERIFY(gNo_Lubricator);
    // Set after the screen is open, so that what is tested is the flow's end at Enter and not its
    // effect on opening.
    gSetup_Flow = true;
    fillNew(reg, "FIRST");
    answer(Answer::Yes);
    reg->buEnter_Click();
    QVERIFY(!gNo_Lubricator);
    QVERIFY(gCalc_From_Registration);  // the initial settings ran again; this screen is still open
    QCOMPARE(serials(fx), QStringList{"FIRST"});
    QVERIFY(reg->Timer1.enabled());
    // The tick is fired by hand, so the test does not wait for real time to pass.
    QVERIFY(reg->Timer1.fire());
    // Deferred deletions are carried out by the event loop, which is not running here. They are
    // flushed by hand so that the lookup below sees the state after the old screen is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!gSetup_Flow);
    fmRegistration* fresh = screen();
    QVERIFY(fresh && fresh != reg);
    QVERIFY(!fresh->Timer1.enabled());
}

// Each row spoils a single field of the otherwise valid entry from fillNew, so the message can
// come from that check alone. The value is a text for line edits and an index for the lists;
// "size" and "type" are no widget names but tell the test to clear an option group.
void TestRegistration::fieldChecks_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("install region blank") << "txInstall_Region" << "   " << "Install region must key in !" << "txInstall_Region";
    QTest::newRow("application empty") << "txApplication" << "" << "Application must key in !" << "txApplication";
    QTest::newRow("operator not chosen") << "cobOperator" << "0" << "Operator must be selected !" << "cobOperator";
    QTest::newRow("install date empty") << "txInstall_Date" << "" << "Install date must key in !" << "txInstall_Date";
    // The text has the right form but 30 February does not exist, so the check must test the
    // calendar and not just the pattern.
    QTest::newRow("install date impossible") << "txInstall_Date" << "2026/02/30" << "Install date error !" << "txInstall_Date";
    QTest::newRow("equipment no. empty") << "txEquipment_No" << "" << "Equipment No. must key in !" << "txEquipment_No";
    QTest::newRow("initial setting not chosen") << "cobInitial_Setting" << "0" << "Initial setting (M) must be selected !"
                                                << "cobInitial_Setting";
    QTest::newRow("serial no. empty") << "txSerial_No" << " " << "Serial No. must key in !" << "txSerial_No";
    // DUP is found although typed with blanks around it, and in the next row in lower case.
    // Duplicates are therefore compared trimmed and without regard to case.
    QTest::newRow("serial no. duplicated") << "txSerial_No" << " DUP " << "Serial No. is duplicated !" << "txSerial_No";
    QTest::newRow("serial no. duplicated in other case") << "txSerial_No" << "dup" << "Serial No. is duplicated !"
                                                         << "txSerial_No";
    QTest::newRow("grease no. empty") << "txGrease_No" << "" << "Grease No. must key in !" << "txGrease_No";
    QTest::newRow("size not chosen") << "size" << "" << "Lubricator must be selected !" << "op150";
    QTest::newRow("type not chosen") << "type" << "" << "Calculation must be selected !" << "opGeneral_Bearing";
}

// Enter asks for confirmation first and checks the fields afterwards, so a Yes is queued before
// the OK that closes the error message. The error is the second dialog, and after it neither the
// register nor the monitoring may have changed.
void TestRegistration::fieldChecks() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Fixture fx;
    fx.addLubricator("DUP", 1);
    // UNREG has a register row but an empty install date. That is the mark of a lubricator not yet
    // registered, and its serial number may still be taken by a new entry.
    fx.sql("insert into kv_ref(serial_no, install_date, auto_id) values('UNREG', '', 2)");
    fmRegistration* reg = openScreen(fx);
    fillNew(reg, "NEW1");
    if (field == "size") Clear_Options(reg->sizeGroup);
    else if (field == "type") {
        // The chosen type is also held in gEquipment_Type, so clearing the buttons alone would
        // leave the old choice in force. The size case has just the button group to clear.
        Clear_Options(reg->typeGroup);
        gEquipment_Type = -1;
    } else if (auto* list = reg->findChild<QComboBox*>(field)) Set_List_Index(list, value.toInt());
    else reg->findChild<QLineEdit*>(field)->setText(value);
    answer(Answer::Yes);
    answer(Answer::OK);
    reg->buEnter_Click();
    QCOMPARE(fx.dialogs().size(), 2);
    const auto& d = fx.dialogs()[1];
    QCOMPARE(d.text, message);
    QCOMPARE(d.icon, Platform::Icon::Exclamation);
    QCOMPARE(d.buttons, Platform::Buttons::OK);
    QCOMPARE(d.title, QString("Error"));
    QCOMPARE(serials(fx), (QStringList{"DUP", "UNREG"}));  // nothing written
    QVERIFY(fmComm::instance()->Timer2.enabled());         // monitoring was not stopped
    QVERIFY(reg->buEnter->isEnabled());
    Q_UNUSED(focus);
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(focus), focus);

    // A serial no. only in the register without an install date is free; one too long is refused.
    Entry_Panel p;
    // The check is called directly, with field number 5 standing for the serial number, so these
    // cases need neither a dialog nor typing into a box that limits its length.
    p.entry.serialNo = "UNREG";
    QVERIFY(::Check_Entry_Field(5, p).ok);
    p.entry.serialNo = QString(16, '1');
    QCOMPARE(::Check_Entry_Field(5, p).message, QString("Serial No. error !"));
    // The same sixteen-digit text passes once the serial box is disabled. When an existing
    // lubricator is revised its serial cannot be edited, and checking it would reject it as a
    // duplicate of itself.
    p.serialEnabled = false;
    QVERIFY(::Check_Entry_Field(5, p).ok);
}

// Go hands the serial number to the calculator through globals. They must stay untouched while a
// check fails, or the calculator would start with an entry that the screen has refused.
void TestRegistration::goHandsOverOnlyAfterItsChecks() {
    Fixture fx;
    fmRegistration* reg = openScreen(fx);
    reg->buAdd_Click();
    Select_Option(reg->op150);
    reg->txSerial_No->setText("GO1");
    answer(Answer::OK);
    reg->buGo_Click();
    QCOMPARE(lastMessage(), QString("Calculation must be selected !"));
    // Still empty after the refusal: the type was missing although size and serial were already
    // filled in.
    QCOMPARE(gCalc_Serial_No, QString());
    Select_Option(reg->opElectric_Motor);
    reg->buGo_Click();  // no calculator screen here: only the hand-over
    QCOMPARE(gCalc_Serial_No, QString("GO1"));
    QVERIFY(gCalc_New_Serial);
}

// The columns are the typed serial, the answer to the count question, serials already registered,
// and the serials expected to be added. The count includes the typed serial itself, so "0098" with
// 4 ends at 0101.
void TestRegistration::batchRegistration_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("registered");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("zero padded") << "0098" << "4" << QStringList{} << QStringList{"0098", "0099", "0100", "0101"};
    QTest::newRow("width grows") << "98" << "4" << QStringList{} << QStringList{"98", "99", "100", "101"};
    // A serial that is taken is passed over without using up the count: from 5 with 6 registered,
    // three new ones are 5, 7 and 8.
    QTest::newRow("skips registered") << "5" << "3" << QStringList{"6"} << QStringList{"5", "7", "8"};
    // Fractions round half to even, so 2.5 gives two lubricators and 3.5 in the next row gives
    // four.
    QTest::newRow("half rounds to even down") << "10" << "2.5" << QStringList{} << QStringList{"10", "11"};
    QTest::newRow("half rounds to even up") << "10" << "3.5" << QStringList{} << QStringList{"10", "11", "12", "13"};
    QTest::newRow("count 0") << "10" << "0" << QStringList{} << QStringList{};
}

// A numeric serial leads through three dialogs: the confirmation, "Auto increment ?" and the
// count. The answers must be queued in that order.
void TestRegistration::batchRegistration() {
    QFETCH(QString, typed);
    QFETCH(QString, count);
    QFETCH(QStringList, registered);
    QFETCH(QStringList, expected);
    Fixture fx;
    // Ids from 100 on for the existing rows put them before the new ones in auto_id order, which
    // is what lets the expected register be built by plain concatenation further down.
    int id = 100;
    for (const QString& s : registered) fx.addLubricator(s, id++);
    fmRegistration* reg = openScreen(fx);
    fillNew(reg, typed);
    bool stopped = false;
    answer(Answer::Yes);
    // Monitoring is stopped from the checks on until the lubricators are saved.
    answer(Answer::Yes, [&](const Platform::DialogRecord&) { stopped = !fmComm::instance()->Timer2.enabled(); });
    answerText(count);
    reg->buEnter_Click();
    QVERIFY(stopped);
    QCOMPARE(fx.dialogs()[1].text, QString("Auto increment ?"));
    QCOMPARE(fx.dialogs()[1].icon, Platform::Icon::Information);
    QCOMPARE(fx.dialogs()[2].kind, QString("input"));
    QCOMPARE(fx.dialogs()[2].text, QString("Key in total count"));
    // The count box is preset to 1, so accepting it unchanged registers just the typed serial.
    QCOMPARE(fx.dialogs()[2].initialPath, QString("1"));
    QStringList all = registered + expected;
    QCOMPARE(serials(fx), all);
    // Each copies the first one's data and gets its own id, link row and an install date.
    for (const QString& s : expected) {
        // Each batch member needs its own link row. The node stays 0 in all of them, as a new
        // lubricator has not been tied to a radio node.
        QCOMPARE(fx.value("select count(*) from connect_status where serial_no=?", {s}).toInt(), 1);
        QCOMPARE(fx.value("select application from kv_ref where serial_no=?", {s}).toString(), QString("Conveyor"));
        QCOMPARE(fx.value("select zb_node from kv_ref where serial_no=?", {s}).toInt(), 0);
    }
    // Monitoring and the panel are both switched off for the batch and must come back on after it,
    // also when the count was 0.
    QVERIFY(fmComm::instance()->Timer2.enabled());
    QVERIFY(reg->Frame1->isEnabled());
}

// Tests the counting alone, without a screen or a database. The first row starts at fourteen nines
// and an 8; one step gives fifteen nines, and since a sixteenth digit is not allowed the next
// serial starts over at 1.
void TestRegistration::batchSerials_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected");
    const QString nines14 = QString(14, '9');
    QTest::newRow("wraps after fifteen nines") << nines14 + "8" << 3 << QStringList{nines14 + "8", nines14 + "9", "1"};
    QTest::newRow("width stays past 0999") << "0998" << 3 << QStringList{"0998", "0999", "1000"};
}

void TestRegistration::batchSerials() {
    QFETCH(QString, typed);
    QFETCH(int, count);
    QFETCH(QStringList, expected);
    // The callback tells whether a serial is taken. Here it answers no to each one, so none is
    // skipped and just the padding and the widths matter.
    QCOMPARE(Batch_Serials(typed, count, [](const QString&) { return false; }), expected);
    QCOMPARE(Pad_Left("0", 4, "7"), QString("0007"));
    // Padding fills up to the width but does not cut: a text longer than the width comes back
    // whole.
    QCOMPARE(Pad_Left("0", 2, "123"), QString("123"));
    // The result is the width for the number that follows. After 0999 comes 1000, which still fits
    // in 4; after 999 comes 1000, which needs 4 instead of 3. Fifteen nines fall back to width 1,
    // while other fifteen-digit numbers keep 15.
    QCOMPARE(int(Next_Serial_Width("0999", 4)), 4);
    QCOMPARE(int(Next_Serial_Width("999", 3)), 4);
    QCOMPARE(int(Next_Serial_Width(QString(15, '9'), 15)), 1);
    QCOMPARE(int(Next_Serial_Width("123456789012345", 15)), 15);
    // Only a finite number counts on: "1e999" is a serial no. like any other text.
    QVERIFY(Is_Numeric_Serial("1e9") && Is_Numeric_Serial("0098"));
    // 1e999 is too large for a double and turns into infinity, so it is treated like nan and inf.
    // If it counted as numeric, adding one would yield the same value forever.
    for (const char* text : {"1e999", "-1e999", "nan", "inf"}) QVERIFY2(!Is_Numeric_Serial(text), text);
}

// An empty message marks the cancelled case, where nothing is shown. The other rows must stop the
// batch before anything is written.
void TestRegistration::batchRefusesBadCountAndFullRegister_data() {
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("highestId");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << "four" << 1 << "Key in total count error !";
    // The count has to fit into a signed 16-bit number, whose largest value is 32767.
    QTest::newRow("beyond 16 bits") << "40000" << 1 << "Key in total count error !";
    QTest::newRow("nan") << "nan" << 1 << "Key in total count error !";
    QTest::newRow("inf") << "inf" << 1 << "Key in total count error !";
    QTest::newRow("-inf") << "-inf" << 1 << "Key in total count error !";
    QTest::newRow("beyond a double") << "1e999" << 1 << "Key in total count error !";
    // The highest id is 9997, so three more would be 9998, 9999 and 10000. The batch is refused as
    // a whole instead of registering the part that would still fit.
    QTest::newRow("past the last auto_id") << "3" << 9997 << "Serial No. error !";
    QTest::newRow("cancelled") << "" << 1 << "";
}

// Whatever the reason for the refusal, Enter must restart monitoring and leave the entry in place,
// so the user can correct the count without typing everything again.
void TestRegistration::batchRefusesBadCountAndFullRegister() {
    QFETCH(QString, count);
    QFETCH(int, highestId);
    QFETCH(QString, message);
    Fixture fx;
    fx.addLubricator("HIGH", highestId);
    fmRegistration* reg = openScreen(fx);
    fillNew(reg, "500");
    answer(Answer::Yes);
    answer(Answer::Yes);
    answerText(count);
    // An OK is queued just where a message is expected, since cancelling shows none and the answer
    // would be left over.
    if (!message.isEmpty()) answer(Answer::OK);
    reg->buEnter_Click();
    QCOMPARE(serials(fx), QStringList{"HIGH"});
    if (!message.isEmpty()) QCOMPARE(lastMessage(), message);
    QVERIFY(fmComm::instance()->Timer2.enabled());
    QCOMPARE(reg->txSerial_No->text(), QString("500"));  // kept for another try
    QVERIFY(reg->buEnter->isEnabled());
}

// The batch must run in one transaction. The trigger rejects the third of four serials, when 0100
// and 0101 have already been inserted, and both have to disappear again together with their link
// rows.
void TestRegistration::batchIsAllOrNothing() {
    Fixture fx;
    fmRegistration* reg = openScreen(fx);
    fx.addLubricator("KEEP", 1);
    // In SQLite, raise(abort) undoes the failing statement but keeps the transaction and its
    // earlier statements. The first two rows therefore vanish only if the batch itself rolls back.
    fx.sql("create trigger fail_third before insert on kv_ref when new.serial_no = '0102' "
           "begin select raise(abort, 'disk full'); end");
    fillNew(reg, "0100");
    answer(Answer::Yes);
    answer(Answer::Yes);
    answerText("4");
    answer(Answer::OK);
    reg->buEnter_Click();
    const auto& d = fx.dialogs().last();
    QVERIFY(d.text.startsWith("Access failed"));
    QVERIFY(d.text.contains("disk full"));
    QCOMPARE(d.icon, Platform::Icon::Critical);
    QCOMPARE(serials(fx), QStringList{"KEEP"});
    QCOMPARE(fx.value("select count(*) from connect_status").toInt(), 0);
    QVERIFY(fmComm::instance()->Timer2.enabled());
    QCOMPARE(gLubricator_Auto_Ids, QVector<qint32>{1});
    QCOMPARE(reg->txSerial_No->text(), QString("0100"));
}

// The further serials of a batch are copies of the first. With an older, unregistered row under
// the same serial number, a lookup by serial alone could pick the wrong source and spread 'Old
// site' to 0101 and 0102.
void TestRegistration::batchCopiesTheRowJustInserted() {
    Fixture fx;
    fmRegistration* reg = openScreen(fx);
    // An older row of the first serial no., never registered (no install date).
    fx.sql("insert into kv_ref(serial_no, auto_id, application, install_region, operator) "
           "values('0100', 1, 'Old site', 'Old hall', 'Old hand')");
    fillNew(reg, "0100");
    answer(Answer::Yes);
    answer(Answer::Yes);
    answerText("3");
    reg->buEnter_Click();
    // The copies are checked against the values typed in fillNew, each of which differs from the
    // older row or is missing there.
    for (const char* s : {"0101", "0102"}) {
        const QSqlRecord r = fx.rows("select * from kv_ref where serial_no=?", {s}).value(0);
        QCOMPARE(r.value("application").toString(), QString("Conveyor"));
        QCOMPARE(r.value("install_region").toString(), QString("Hall 1"));
        QCOMPARE(r.value("install_date").toString(), QString("2026/03/10 00:00:00"));
        QCOMPARE(r.value("operator").toString(), QString("Ann"));
        QCOMPARE(r.value("initial_setting").toInt(), 6);
    }
}

// A count that is a valid number but comes to zero or less is no error. 0.4 rounds to 0, and -3 is
// treated the same way.
void TestRegistration::batchOfNoneEndsEnterAsUsual_data() {
    QTest::addColumn<QString>("count");
    QTest::newRow("0") << "0";
    QTest::newRow("negative") << "-3";
    QTest::newRow("rounds to 0") << "0.4";
}

// Nothing is registered, not even the typed serial, yet the entry counts as finished. This differs
// from a refused count, after which serial 500 stays in the box and Enter stays on.
void TestRegistration::batchOfNoneEndsEnterAsUsual() {
    QFETCH(QString, count);
    Fixture fx;
    fx.addLubricator("KEEP", 1);
    fmRegistration* reg = openScreen(fx);
    fillNew(reg, "500");
    answer(Answer::Yes);
    answer(Answer::Yes);
    answerText(count);
    reg->buEnter_Click();
    QCOMPARE(serials(fx), QStringList{"KEEP"});
    // Three dialogs are the confirmation, the auto increment question and the count, so no error
    // message followed.
    QCOMPARE(fx.dialogs().size(), 3);
    // The rest of Enter as usual: fields cleared, a new entry, Enter off, monitoring on.
    QCOMPARE(reg->txSerial_No->text(), QString());
    QCOMPARE(reg->txApplication->text(), QString());
    QVERIFY(reg->txSerial_No->isEnabled());
    QVERIFY(!reg->buEnter->isEnabled());
    QVERIFY(fmComm::instance()->Timer2.enabled());
    QCOMPARE(listed(reg), QStringList{"KEEP"});
}

// Qt can hand a null string to the database as SQL NULL. This test makes the sources empty in turn
// and expects empty text in the register and the history, so that reading code does not meet NULL
// there.
void TestRegistration::textsWithoutValueAreStoredEmpty() {
    Fixture fx;
    fmRegistration* reg = openScreen(fx);
    gApproval_By = QString();
    // A calculation without E.T.R. or extra texts, and no operator to choose from.
    fx.sql("insert into kv_tmp(serial_no, equ_type, lubricator_type, current_interval) values('600', 0, 0, 900)");
    fillNew(reg, "600");
    // Clearing the list leaves no current entry at all, which is a different case from the " --- "
    // line being chosen.
    reg->cobOperator->clear();
    answer(Answer::Yes);
    answer(Answer::Yes);
    answerText("2");
    reg->buEnter_Click();
    QCOMPARE(serials(fx), (QStringList{"600", "601"}));
    // (the level check after the save has given both an E.T.R. by now)
    const QString texts = "etr, para_1, para_2, para_3, para_4, para_5, operator, approval_by";
    // Two checks are needed for each column. The first counts NULLs; the second joins both rows
    // with a bar, so two empty texts give exactly "|". E.T.R. is left out of the second because it
    // has been filled in by then.
    for (const QString& column : texts.split(", ")) {
        QCOMPARE(fx.value("select count(*) from kv_ref where " + column + " is null").toInt(), 0);
        if (column != "etr")
            QCOMPARE(fx.value("select group_concat(" + column + ", '|') from kv_ref").toString(), QString("|"));
    }

    // A revise with a change line, still without operator or approval.
    fx.sql("update kv_ref set etr=null, operator=null, approval_by=null");
    clickRow(reg, "600");
    reg->buRevise_Click();
    reg->cobOperator->clear();
    reg->txGrease_No->setText("EP9");
    answer(Answer::Yes);
    reg->buEnter_Click();
    QCOMPARE(fx.value("select grease_no from kv_ref where serial_no='600'").toString(), QString("EP9"));
    // isNull tells a database NULL from an empty text, which toString would not.
    for (const char* column : {"operator", "approval_by"})
        QVERIFY(!fx.value(QString("select %1 from kv_ref where serial_no='600'").arg(column)).isNull());
    const QSqlRecord h = fx.rows("select * from kv_history").value(0);
    QCOMPARE(h.value("maintain_properly").toString(), QString("Change grease specification"));
    QVERIFY(!h.value("maintenance").isNull() && !h.value("approval_by").isNull());
}

// A batch gives the event loop a chance to run between its steps, so clicks can arrive while it is
// half done. The test makes those clicks itself and expects the batch to finish as if they had not
// happened.
void TestRegistration::batchCannotBeInterrupted() {
    Fixture fx;
    fmRegistration* reg = openScreen(fx);
    fillNew(reg, "700");
    answer(Answer::Yes);
    answer(Answer::Yes);
    answerText("3");
    bool checked = false;
    // A timer of 0 ms fires as soon as events are processed, which here happens inside
    // buEnter_Click. The flag checked afterwards proves that the callback ran during the call.
    QTimer::singleShot(0, reg, [&] {
        QVERIFY(reg->batchRunning());
        QVERIFY(!reg->Frame1->isEnabled());
        QVERIFY(!fx.window()->menuBar()->isEnabled());
        // The handlers are called directly, which goes past the disabled frame and menu. Each of
        // them therefore has to refuse by itself while a batch is running.
        reg->buBack_Click();
        reg->buEnter_Click();
        reg->buAdd_Click();
        checked = true;
    });
    reg->buEnter_Click();
    QVERIFY(checked);
    // Had Back closed the screen, its deletion might still be waiting. Flushing it first makes the
    // comparison below meaningful.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(screen(), reg);
    QCOMPARE(serials(fx), (QStringList{"700", "701", "702"}));
    QVERIFY(fx.window()->menuBar()->isEnabled());
}

// Quotes and SQL fragments in three fields must come back exactly as typed. If a value were pasted
// into the statement text, the quote would end the literal and the rest would run as SQL.
void TestRegistration::sqlLookingTextIsStoredLiterally() {
    Fixture fx;
    fmRegistration* reg = openScreen(fx);
    const QString nasty = "x'); delete from kv_ref; --";
    fillNew(reg, "Q'1");
    reg->txApplication->setText(nasty);
    reg->txInstall_Region->setText("\" or 1=1 --");
    answer(Answer::Yes);
    reg->buEnter_Click();
    QCOMPARE(fx.value("select application from kv_ref where serial_no=?", {"Q'1"}).toString(), nasty);
    QCOMPARE(fx.value("select install_region from kv_ref").toString(), QString("\" or 1=1 --"));
}

// The field number is the index in the search list, from 0 for all rows to 10 for the operator.
// Both bounds are inclusive, and an empty bound leaves that side open. Except for field 0, the
// result is sorted by the searched field.
void TestRegistration::searchAndOrder_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("expected");
    // Field 0 keeps the order in which the rows were inserted: S3, S1, S2, S4, although their ids
    // are 3, 1, 2 and 4.
    QTest::newRow("all, register order") << 0 << "" << "" << false << QStringList{"S3", "S1", "S2", "S4"};
    QTest::newRow("install date range") << 1 << "2026/03/01" << "2026/03/10" << false << QStringList{"S1", "S2"};
    // Swapped date bounds are put in order, so the result equals that of the row above. Numeric
    // bounds are not: settings from 12 to 6 find nothing.
    QTest::newRow("install date range swapped") << 1 << "2026/03/10" << "2026/03/01" << false << QStringList{"S1", "S2"};
    QTest::newRow("install date one day") << 1 << "2026/03/10" << "2026/03/10" << false << QStringList{"S2"};
    // S3 was installed on 31 December and is included, although its stored text goes on with a
    // time after the day. S4, from 1 January, is out.
    QTest::newRow("install date up to year end") << 1 << "" << "2026/12/31" << true << QStringList{"S3", "S2", "S1"};
    QTest::newRow("serial from") << 2 << "S2" << "" << false << QStringList{"S2", "S3", "S4"};
    QTest::newRow("serial descending") << 2 << "" << "" << true << QStringList{"S4", "S3", "S2", "S1"};
    QTest::newRow("install region") << 3 << "Hall B" << "Hall C" << false << QStringList{"S2", "S3"};
    QTest::newRow("application to") << 4 << "" << "Fan" << false << QStringList{"S3", "S1"};
    QTest::newRow("equipment no.") << 5 << "EQ-2" << "EQ-3" << false << QStringList{"S2", "S3"};
    QTest::newRow("grease no.") << 6 << "EP2" << "EP2" << false << QStringList{"S1", "S4"};
    // Settings 6 and 10 lie between 6 and 12 and sort in that order. Compared as text, "10" would
    // come before "6" and S2 would be lost.
    QTest::newRow("active setting as numbers") << 7 << "6" << "12" << false << QStringList{"S4", "S2"};
    QTest::newRow("active setting reversed bounds") << 7 << "12" << "6" << false << QStringList{};
    QTest::newRow("interval") << 8 << "1000" << "" << true << QStringList{"S3", "S2"};
    // A comma is taken as the decimal sign, so "0,5" to "1,5" finds the volumes 0.5 and 1.5, both
    // of them exactly on a bound.
    QTest::newRow("volume decimal comma") << 9 << "0,5" << "1,5" << false << QStringList{"S1", "S2"};
    // A bound that is no finite decimal matches nothing.
    QTest::newRow("interval from nan") << 8 << "nan" << "" << false << QStringList{};
    QTest::newRow("interval to inf") << 8 << "" << "inf" << false << QStringList{};
    QTest::newRow("volume to -inf") << 9 << "" << "-in" << false << QStringList{};
    QTest::newRow("interval letters") << 8 << "" << "12ab" << false << QStringList{};
    QTest::newRow("operator") << 10 << "B" << "" << false << QStringList{"S2", "S4"};
}

// The four rows are inserted out of order and with different sortings for the fields, so a list
// sorted by the wrong column does not match. Choosing the field comes before the bounds are typed,
// since a change of field empties both boxes.
void TestRegistration::searchAndOrder() {
    QFETCH(int, field);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, descending);
    QFETCH(QStringList, expected);
    Fixture fx;
    const char* insert =
        "insert into kv_ref(serial_no, install_date, install_region, application, equipment_no, grease_no, "
        "active_setting, current_interval, current_replenishing, operator, auto_id) values(?,?,?,?,?,?,?,?,?,?,?)";
    fx.sql(insert, {"S3", "2026/12/31 00:00:00", "Hall C", "Belt", "EQ-3", "EP1", 2, 5000, 2.5, "Ann", 3});
    fx.sql(insert, {"S1", "2026/03/01 00:00:00", "Hall A", "Fan", "EQ-1", "EP2", 3, 800, 0.5, "Ann", 1});
    fx.sql(insert, {"S2", "2026/03/10 00:00:00", "Hall B", "Pump", "EQ-2", "EP3", 10, 1200, 1.5, "Bob", 2});
    fx.sql(insert, {"S4", "2027/01/01 00:00:00", "Hall D", "Pump", "EQ-4", "EP2", 6, 900, 3, "Cid", 4});
    fmRegistration* reg = openScreen(fx);
    Set_List_Index(reg->cobSite_Search, field);
    Select_Option(descending ? reg->opDesc : reg->opAsc);
    reg->txFrom->setText(from);
    reg->txTo->setText(to);
    reg->Load_Registration_List();
    QCOMPARE(listed(reg), expected);
    // The screen list and gRS_Registration_List, which supplies the printed rows, must hold the
    // same serials in the same order.
    QCOMPARE(gRS_Registration_List.rowCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(gRS_Registration_List.value(i, "serial_no").toString(), expected[i]);
}

// Install dates may be stored with one-digit months or in the short form of the system's locale.
// Comparing text would fail: "2026/3/5" sorts after "2026/03/07" because "3" is greater than "0".
// The search must therefore read each value as a date.
void TestRegistration::installDateSearchReadsStoredDateForms() {
    QLocale::setDefault(QLocale("en_US"));
    // The default locale is global to the process. The guard puts it back even when a failed
    // comparison leaves the function early, so later tests are not read with the wrong date form.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    Fixture fx;
    const char* insert = "insert into kv_ref(serial_no, install_date, auto_id) values(?,?,?)";
    fx.sql(insert, {"ONE_DIGIT", "2026/3/5 00:00:00", 1});
    fx.sql(insert, {"SHORT_FORM", "3/7/2026", 2});
    fx.sql(insert, {"PLAIN", "2026/03/06 00:00:00", 3});
    fx.sql(insert, {"LATER", "2026/3/12 00:00:00", 4});
    fx.sql(insert, {"EARLIER", "2/28/2026", 5});
    fmRegistration* reg = openScreen(fx);
    Set_List_Index(reg->cobSite_Search, 1);
    reg->txFrom->setText("2026/03/05");
    reg->txTo->setText("2026/03/07");
    reg->Load_Registration_List();
    QStringList found = listed(reg);
    // Sorted because this test is about which rows are found, not about their order.
    found.sort();
    QCOMPARE(found, (QStringList{"ONE_DIGIT", "PLAIN", "SHORT_FORM"}));
    reg->txFrom->setText("2026/03/10");
    reg->txTo->clear();
    reg->Load_Registration_List();
    QCOMPARE(listed(reg), QStringList{"LATER"});
}

// Leaving a search box checks that the serial exists. If it does not, the list is held as it was
// until a valid serial or another search field is given, so the user does not lose the rows shown.
void TestRegistration::searchBySerialThatDoesNotExistHoldsTheList() {
    Fixture fx;
    fx.addLubricator("A1", 1);
    fx.addLubricator("B2", 2);
    fmRegistration* reg = openScreen(fx);
    reg->txFrom->setText("ZZ");
    answer(Answer::OK);
    reg->txFrom_LostFocus();
    QCOMPARE(lastMessage(), QString("ZZ doesn't exist !"));
    QVERIFY(reg->Search_Serial_Missing);
    // C3 goes straight into the database and the reload is asked for explicitly. That the list
    // still shows two rows proves that the hold stops the reload and not merely that nothing had
    // changed.
    fx.addLubricator("C3", 3);
    reg->Load_Registration_List();
    QCOMPARE(listed(reg), (QStringList{"A1", "B2"}));  // held
    reg->txFrom->setText("B2");
    reg->txFrom_LostFocus();
    QCOMPARE(listed(reg), (QStringList{"B2", "C3"}));
    // Choosing a field clears the hold and both boxes.
    reg->txTo->setText("nope");
    answer(Answer::OK);
    reg->txTo_LostFocus();
    // Field 0 lists everything, so with the hold gone C3 appears as well, making three rows.
    Set_List_Index(reg->cobSite_Search, 0);
    QVERIFY(!reg->Search_Serial_Missing);
    QCOMPARE(reg->txTo->text(), QString());
    QCOMPARE(reg->txTo->maxLength(), 15);
    QCOMPARE(listed(reg).size(), 3);
}

// The screen shows the values in use while the print rows show the calculated ones. G1 has 0.8 in
// list column 10 but prints 2.5, taken from its second bearing pair although the first pair holds
// 9 and 9.
void TestRegistration::listAndPrintRows() {
    Fixture fx;
    const char* insert =
        "insert into kv_ref(serial_no, install_date, auto_id, equ_type, B_outside_diameter, B_replenishing0, "
        "B_interval0, B_replenishing1, B_interval1, M_replenishing0, M_interval0, M_replenishing1, M_interval1, "
        "current_replenishing, current_interval, rfid_code) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    fx.sql(insert, {"G1", "2026/01/05 00:00:00", 1, 0, 0, 9, 9, 2.5, 1500.5, 0, 0, 0, 0, 0.8, 1500, "RF-TOO-LONG-FOR-PRINT"});
    // M1 has equipment type 1 and takes its printed values from the motor columns, here the second
    // pair, 0.5 and 3000. R1 has type 2 and prints neither, although its current values 1 and 2 do
    // appear in the list.
    fx.sql(insert, {"M1", "", 2, 1, 0, 0, 0, 0, 0, 0, 0, 0.5, 3000, 0.5, 3000, QVariant()});
    fx.sql(insert, {"R1", "2026/01/05 00:00:00", 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, ""});
    fmRegistration* reg = openScreen(fx);
    QCOMPARE(listed(reg), (QStringList{"G1", "M1", "R1"}));
    QCOMPARE(reg->lvRegModel->cell(0, 0), QString("1"));
    QCOMPARE(reg->lvRegModel->cell(0, 1), QString("2026/01/05"));
    QCOMPARE(reg->lvRegModel->cell(0, 10), QString("0.8"));
    // An empty install date gives an empty cell, not a made-up date.
    QCOMPARE(reg->lvRegModel->cell(1, 1), QString(""));
    QCOMPARE(reg->lvRegModel->cell(2, 9), QString("2"));
    // The running number is padded on the left to five characters, and the RFID code below is cut
    // to fifteen, which keeps the printed columns in line.
    QCOMPARE(gRS_Registration_List.value(0, "no_").toString(), QString("    1"));
    QCOMPARE(gRS_Registration_List.value(0, "volume").toString(), QString("2.5"));
    QCOMPARE(gRS_Registration_List.value(0, "interval").toInt(), 1500);  // 1500.5 to even
    QCOMPARE(gRS_Registration_List.value(0, "rfid_code").toString().size(), 15);
    QCOMPARE(gRS_Registration_List.value(1, "volume").toString(), QString("0.5"));
    QCOMPARE(gRS_Registration_List.value(1, "interval").toInt(), 3000);
    QCOMPARE(gRS_Registration_List.value(2, "volume").toString(), QString(""));
    QVERIFY(gRS_Registration_List.value(2, "interval").isNull());
}

// The entry mode decides which parts of the panel can be edited. The table gives the expected
// state for each mode from 1 to 5; install date and RFID follow the serial number, grease follows
// equipment, and the adjust date stays locked in all five.
void TestRegistration::entryModes() {
    Fixture fx;
    fmRegistration* reg = openScreen(fx);
    struct Expect {
        quint8 mode;
        bool serial, equipment, initial, active, options, go;
    };
    // The flags follow the order of the struct: serial, equipment, initial setting, active
    // setting, options, Go. Mode 2 is a new entry, mode 3 a clicked repeater and mode 4 a clicked
    // lubricator, as loadState and clickShowsLubricator find them.
    for (const Expect& e : {Expect{1, true, false, false, false, true, false}, Expect{2, true, true, true, false, true, true},
                            Expect{3, false, false, false, false, false, false},
                            Expect{4, false, true, false, true, false, true},
                            Expect{5, false, true, false, false, true, true}}) {
        // Filled again before each mode so that clearing can be seen. Mode 1 empties the field,
        // while the others keep its text.
        reg->txEquipment_No->setText("kept");
        reg->Set_Entry_Mode(e.mode);
        const QString m = QString("mode %1").arg(e.mode);
        QVERIFY2(reg->txSerial_No->isEnabled() == e.serial, qPrintable(m));
        QVERIFY2(reg->txInstall_Date->isEnabled() == e.serial, qPrintable(m));
        QVERIFY2(reg->txRFID->isEnabled() == e.serial, qPrintable(m));
        QVERIFY2(reg->txEquipment_No->isEnabled() == e.equipment, qPrintable(m));
        QVERIFY2(reg->txGrease_No->isEnabled() == e.equipment, qPrintable(m));
        QVERIFY2(reg->cobInitial_Setting->isEnabled() == e.initial, qPrintable(m));
        QVERIFY2(reg->cobActive_Setting->isEnabled() == e.active, qPrintable(m));
        QVERIFY2(reg->op150->isEnabled() == e.options && reg->opGeneral_Bearing->isEnabled() == e.options, qPrintable(m));
        QVERIFY2(reg->buGo->isEnabled() == e.go, qPrintable(m));
        QVERIFY2(!reg->txAdjust_Date->isEnabled(), qPrintable(m));
        QCOMPARE(reg->txEquipment_No->text(), QString(e.mode == 1 ? "" : "kept"));
    }
    // Out-of-range modes change nothing; the hand-over's skip flags keep the entry mode.
    reg->Set_Entry_Mode(4);
    reg->Set_Entry_Mode(0);
    reg->Set_Entry_Mode(6);
    QVERIFY(!reg->txSerial_No->isEnabled());
    // The flag is meant for one click: the handler still takes over the type, skips the mode
    // change and resets the flag. If it stayed set, the user's next choice would be swallowed.
    gSkip_Motor_Click = true;
    Select_Option(reg->opElectric_Motor);
    QCOMPARE(gEquipment_Type, 1);
    QVERIFY(!gSkip_Motor_Click);
    QVERIFY(!reg->txSerial_No->isEnabled());
    Select_Option(reg->op250);
    // 25000 hundredths for 250 ml still fits into the signed 16-bit field, whose limit is 32767.
    QCOMPARE(reg->Reg_Balance, qint16(25000));
    QVERIFY(reg->txSerial_No->isEnabled());  // a user's choice of size starts a new entry
    // A repeater holds no grease, so choosing it sets the balance to 0, drops the size and
    // disables the bearing option.
    Select_Option(reg->opRepeater);
    QCOMPARE(reg->Reg_Balance, qint16(0));
    QCOMPARE(gLubricator_Type, -1);
    QVERIFY(!reg->opGeneral_Bearing->isEnabled());
}

namespace {
// Makes the row current first and then calls the click handler, which works on the current row.
// The row is searched by serial number, so tests do not depend on the sorting. An unlisted serial
// is reported as a failure.
void clickRow(fmRegistration* reg, const QString& serial) {
    for (int r = 0; r < reg->lvRegModel->rowCount(); ++r)
        if (reg->lvRegModel->cell(r, 2) == serial) {
            reg->lvReg->setCurrentIndex(reg->lvRegModel->index(r, 0));
            reg->lvReg_Click();
            return;
        }
    QFAIL("row not listed");
}

// A registered lubricator with a calculation and an estimated balance.
void addFull(Fixture& fx, const QString& serial, int autoId, int equ, int size, int initial, int active, int balance,
             const QString& balanceDate, double vol0, double vol1) {
    fx.sql("insert into kv_ref(serial_no, install_date, auto_id, equ_type, lubricator_type, initial_setting, "
           "active_setting, balance, inspection_capacity, date_of_inspection, modify_balance_date, adjust_date, "
           "install_region, application, equipment_no, grease_no, operator, rfid_code, zb_node, "
           "B_replenishing0, B_interval0, B_replenishing1, B_interval1, M_replenishing0, M_interval0, "
           "M_replenishing1, M_interval1, g_day, g_week, g_month, ref_month) "
           "values(?, '2026/01/02 00:00:00', ?, ?, ?, ?, ?, ?, ?, ?, ?, '2026/01/02', 'Hall 1', 'Fan', "
           "'EQ-1', 'EP2', 'Bob', 'RF9', 4242, ?, 1000, ?, 1800, ?, 2000, 0, 2600, .8, 5.6, 24, 6)",
           {serial, autoId, equ, size, initial, active, balance, balance * 100,
            balanceDate.isNull() ? QString("2026/03/10") : balanceDate,
            balanceDate.isNull() ? QVariant() : QVariant(balanceDate), vol0, vol1, vol0});
}
}  // namespace

// Clicks through one lubricator of each equipment type. GB has no first volume, so the second
// pair, 2.5 and 1800, is shown; EM uses its first motor pair, 1.25 and 2000; the repeater shows
// none.
void TestRegistration::clickShowsLubricator() {
    Fixture fx;
    addFull(fx, "GB", 1, 0, 0, 6, 6, 120, "2026/03/10", 0, 2.5);
    addFull(fx, "EM", 2, 1, 1, 4, 6, 200, "2026/03/10", 1.25, 0);
    addFull(fx, "RP", 3, 2, -1, 0, 0, 0, QString(), 0, 0);
    fmRegistration* reg = openScreen(fx);
    clickRow(reg, "GB");
    QCOMPARE(reg->txVolume->text(), QString("2.5"));
    QCOMPARE(reg->txInterval->text(), QString("1800"));
    QCOMPARE(reg->txG_Day->text(), QString("0.8"));
    QCOMPARE(reg->txSet_Period_Ref->text(), QString("6"));
    // The balance of 120 ml is loaded as 12000 hundredths, the unit in which a revise calculates.
    QCOMPARE(reg->Reg_Balance, qint16(12000));
    QCOMPARE(reg->cobOperator->currentText(), QString("Bob"));
    QCOMPARE(reg->txAdjust_Date->text(), QString("2026/01/02"));
    QVERIFY(reg->op150->isChecked() && reg->opGeneral_Bearing->isChecked());
    QVERIFY(!reg->buEnter->isEnabled() && reg->buRevise->isEnabled() && reg->buDelete->isEnabled());
    QVERIFY(!reg->txSerial_No->isEnabled() && reg->cobActive_Setting->isEnabled());  // mode 4
    QCOMPARE(gReg_Serial_No, QString("GB"));

    clickRow(reg, "EM");
    QCOMPARE(reg->cobInitial_Setting->currentText(), QString("4"));
    QCOMPARE(reg->cobActive_Setting->currentText(), QString("6"));
    // The loaded indexes are kept apart from the lists, because the user will change the lists and
    // a revise has to compare the new setting with the old one.
    QCOMPARE(int(reg->Loaded.initialIndex), 4);
    QCOMPARE(int(reg->Loaded.activeIndex), 6);
    QCOMPARE(reg->txVolume->text(), QString("1.25"));
    QCOMPARE(reg->txInterval->text(), QString("2000"));
    QCOMPARE(gLubricator_Type, 1);

    // Clicked after two rows with values, so the empty fields also prove that nothing of the
    // previous lubricator is left behind.
    clickRow(reg, "RP");
    QCOMPARE(reg->txVolume->text(), QString());
    QCOMPARE(reg->Reg_Balance, qint16(0));
    QCOMPARE(gLubricator_Type, -1);
    QCOMPARE(gEquipment_Type, 2);
    QCOMPARE(int(reg->Loaded.activeIndex), 0);
    QVERIFY(!reg->txEquipment_No->isEnabled() && !reg->buGo->isEnabled());  // mode 3
}

// Loading a row would overwrite what is in the panel. It is refused in two cases with different
// messages: while a calculation waits to be confirmed, and while a serial number is typed into a
// new entry.
void TestRegistration::clickIsRefusedWhileEntering() {
    Fixture fx;
    addFull(fx, "GB", 1, 0, 0, 6, 6, 120, "2026/03/10", 0, 2.5);
    fmRegistration* reg = openScreen(fx);
    reg->lvReg->setCurrentIndex(reg->lvRegModel->index(0, 0));
    gCalc_Pending = true;
    answer(Answer::OK);
    reg->lvReg_Click();
    QCOMPARE(lastMessage(), QString("Please confirm data is correct and click Enter."));
    QCOMPARE(fx.dialogs().last().title, QString("Tallowin"));
    QCOMPARE(reg->txSerial_No->text(), QString());
    // The flag has to be cleared first, otherwise the reminder about the calculation would come
    // again instead of the message about NEW9.
    gCalc_Pending = false;
    reg->txSerial_No->setText("NEW9");
    answer(Answer::OK);
    reg->lvReg_Click();
    QCOMPARE(lastMessage(), QString("Serial No.: NEW9 in progress !"));
    QCOMPARE(fx.dialogs().last().title, QString("Warning"));
    QCOMPARE(reg->txSerial_No->text(), QString("NEW9"));
}

// A double click reaches the list as a click and a double click, and each could raise the
// reminder. One answer is queued, so a second dialog would raise the dialog count and show up as
// unexpected.
void TestRegistration::doubleClickWhileCalculationWaitsRemindsOnce() {
    Fixture fx;
    addFull(fx, "GB", 1, 0, 0, 6, 6, 120, "2026/03/10", 0, 2.5);
    fmRegistration* reg = openScreen(fx);
    fx.window()->show();
    // Real mouse events are used here, and their position comes from the row's rectangle, which
    // exists once the window has been laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(fx.window()));
    gCalc_Pending = true;
    answer(Answer::OK);
    const QRect row = reg->lvReg->visualRect(reg->lvRegModel->index(0, 1));
    QVERIFY(row.isValid());
    QTest::mouseClick(reg->lvReg->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(reg->lvReg->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(lastMessage(), QString("Please confirm data is correct and click Enter."));
    QCOMPARE(Platform::Script::unexpected(), 0);
    // The double click must not act as a choice that leaves the screen while the calculation is
    // still waiting.
    QVERIFY(Screens::isOpen(ScreenCode::Registration));
    gCalc_Pending = false;
}

// The lubricator starts with EQ-1, EP2, initial setting 4 and active setting 6. Each row gives the
// new values and the history text they should lead to; several changes are joined by commas in a
// fixed order.
void TestRegistration::revise_data() {
    QTest::addColumn<QString>("equipment");
    QTest::addColumn<QString>("grease");
    QTest::addColumn<int>("active");
    QTest::addColumn<QString>("line");  // "" none, else the change text (null: no row)
    QTest::newRow("nothing changed") << "EQ-1" << "EP2" << 6 << QString();
    QTest::newRow("grease only") << "EQ-1" << "EP3" << 6 << "Change grease specification";
    QTest::newRow("position, grease and setting")
        << "EQ-9" << "EP3" << 4 << "Change install position, Change grease specification, Change setting frequency";
    // Going back to the initial setting 4 is still a change and writes a history row, but with an
    // empty text. A null text, as in the first row, means that no history row is written.
    QTest::newRow("setting back to the initial one") << "EQ-1" << "EP2" << 4 << "";
    QTest::newRow("setting changed") << "EQ-1" << "EP2" << 9 << "Change setting frequency";
}

// Saves a changed lubricator and follows the balance through both ways of storing it. Kept
// setting: 200 ml dated 20 February, from which the level check takes 25 ml. Changed setting: 175
// ml dated today, from which it takes nothing more. Both must end at 175; counting the 18 days
// twice would give 150.
void TestRegistration::revise() {
    QFETCH(QString, equipment);
    QFETCH(QString, grease);
    QFETCH(int, active);
    QFETCH(QString, line);
    Fixture fx;
    // The balance was estimated on 20 February; the revise is made 18 days later.
    Platform::setNow(QDateTime(QDate(2026, 2, 20), QTime(9, 30)));
    addFull(fx, "EM", 2, 1, 1, 4, 6, 200, "2026/02/20", 1.25, 0);
    fmRegistration* reg = openScreen(fx);
    Platform::setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
    gApproval_By = "Ann";
    clickRow(reg, "EM");
    reg->buRevise_Click();
    reg->txEquipment_No->setText(equipment);
    reg->txGrease_No->setText(grease);
    Set_List_Index(reg->cobActive_Setting, active);
    answer(Answer::Yes);
    reg->buEnter_Click();
    const QSqlRecord r = fx.rows("select * from kv_ref").value(0);
    QCOMPARE(r.value("equipment_no").toString(), equipment);
    QCOMPARE(r.value("grease_no").toString(), grease);
    QCOMPARE(r.value("active_setting").toInt(), active);
    QCOMPARE(r.value("zb_node").toInt(), 4242);
    // The level check after the save uses 18 days once: 250 ml over 180 days takes 25 ml off.
    QCOMPARE(r.value("balance").toInt(), 175);
    if (active == 6) {
        // Setting kept: the loaded balance with the date it was estimated at, the adjust date kept.
        QCOMPARE(r.value("inspection_capacity").toInt(), 20000);
        QCOMPARE(r.value("date_of_inspection").toString(), QString("2026/02/20"));
        QCOMPARE(r.value("adjust_date").toString(), QString("2026/01/02"));
    } else {
        // Re-estimated at the old setting: 25 ml off, the new base today.
        QCOMPARE(r.value("inspection_capacity").toInt(), 17500);
        QCOMPARE(r.value("date_of_inspection").toString(), QString("2026/03/10"));
        QCOMPARE(r.value("adjust_date").toString(), QString("2026/03/10"));
    }
    const auto lines = fx.rows("select * from kv_history");
    if (line.isNull()) {
        QCOMPARE(lines.size(), 0);
    } else {
        QCOMPARE(lines.size(), 1);
        const QSqlRecord& h = lines[0];
        QCOMPARE(h.value("maintain_properly").toString(), line);
        QCOMPARE(h.value("auto_serial").toInt(), 1);
        QCOMPARE(h.value("serial_no").toString(), QString("EM"));
        QCOMPARE(h.value("equipment_no").toString(), equipment);
        QCOMPARE(h.value("active_setting").toInt(), active);
        // The history records the balance as the revise stored it, before the level check: still
        // 200 with the setting kept, 175 after a change.
        QCOMPARE(h.value("grease_capacity_balance").toInt(), active == 6 ? 200 : 175);
        QCOMPARE(h.value("grease_capacity_after").toInt(), h.value("grease_capacity_balance").toInt());
        // The date is the adjust date with the present time added. With the setting kept that is
        // the old adjust date, 2026/01/02, at 09:30.
        QCOMPARE(h.value("maintenance_date").toString(), QString(active == 6 ? "2026/01/02 09:30:00" : "2026/03/10 09:30:00"));
        QCOMPARE(h.value("maintenance").toString(), QString("Bob"));
        QCOMPARE(h.value("approval_by").toString(), QString("Ann"));
    }
    QVERIFY(fmComm::instance()->Timer2.enabled());
    QVERIFY(!reg->buEnter->isEnabled());
    QVERIFY(reg->txSerial_No->isEnabled());  // back to a new entry
}

// A revise updates the existing row: serial, id and node survive, since the link to the hardware
// depends on them, and there is still one row afterwards.
void TestRegistration::reviseKeepsIdentityAndNode() {
    Fixture fx;
    addFull(fx, "GB", 5, 0, 0, 6, 6, 120, "2026/03/10", 1.5, 0);
    fmRegistration* reg = openScreen(fx);
    fx.sql("insert into kv_tmp(serial_no, equ_type, lubricator_type, B_replenishing0, B_interval0, current_interval, "
           "ref_month) values('GB', 0, 0, 3.5, 900, 900, 3)");
    clickRow(reg, "GB");
    reg->buRevise_Click();
    reg->txApplication->setText("Pump");
    answer(Answer::Yes);
    reg->buEnter_Click();
    const QSqlRecord r = fx.rows("select * from kv_ref").value(0);
    QCOMPARE(r.value("serial_no").toString(), QString("GB"));
    QCOMPARE(r.value("auto_id").toInt(), 5);
    QCOMPARE(r.value("zb_node").toInt(), 4242);
    QCOMPARE(r.value("application").toString(), QString("Pump"));
    // The waiting calculation is written with the revise and stays waiting.
    QCOMPARE(r.value("B_replenishing0").toDouble(), 3.5);
    QCOMPARE(r.value("ref_month").toInt(), 3);
    QCOMPARE(fx.value("select count(*) from kv_tmp").toInt(), 1);
    QCOMPARE(fx.value("select count(*) from kv_ref").toInt(), 1);
}

// The register row and the history row belong to one transaction. The trigger blocks the history,
// so the change of equipment number and setting already made in the register must be undone.
void TestRegistration::reviseIsAllOrNothing() {
    Fixture fx;
    addFull(fx, "EM", 2, 1, 1, 4, 6, 200, "2026/03/10", 1.25, 0);
    fmRegistration* reg = openScreen(fx);
    fx.sql("create trigger no_history before insert on kv_history begin select raise(abort, 'history is full'); end");
    clickRow(reg, "EM");
    reg->buRevise_Click();
    reg->txEquipment_No->setText("EQ-7");
    // Setting 3 differs from both the loaded 6 and the initial 4, so together with the new
    // equipment number a history row is certainly attempted.
    Set_List_Index(reg->cobActive_Setting, 3);
    answer(Answer::Yes);
    answer(Answer::OK);
    reg->buEnter_Click();
    QVERIFY(lastMessage().contains("history is full"));
    const QSqlRecord r = fx.rows("select * from kv_ref").value(0);
    QCOMPARE(r.value("equipment_no").toString(), QString("EQ-1"));
    QCOMPARE(r.value("active_setting").toInt(), 6);
    QCOMPARE(r.value("balance").toInt(), 200);
    QVERIFY(fmComm::instance()->Timer2.enabled());
    QCOMPARE(reg->txEquipment_No->text(), QString("EQ-7"));  // kept for another try
    QVERIFY(reg->buEnter->isEnabled());
}

// Tests the estimate as a plain function. The arguments are the loaded state, the new setting, the
// size, the capacity in hundredths and the day. From 20 February to 10 March are 18 days; at
// setting 6 that is a tenth of 180 days, so 250 ml lose 25 ml and 20000 becomes 17500.
void TestRegistration::reviseEstimate() {
    Loaded_Lubricator l;
    l.activeIndex = 6;
    l.balanceDate = "2026/02/20";
    const QDate today(2026, 3, 10);
    QCOMPARE(Reestimate_Balance(l, 4, 1, 20000, today), qint16(17500));
    QCOMPARE(Reestimate_Balance(l, 6, 1, 20000, today), qint16(20000));   // setting kept
    QCOMPARE(Reestimate_Balance(l, 4, 0, 20000, today), qint16(18500));   // 150 ml: 15 ml off
    QCOMPARE(Reestimate_Balance(l, 4, -1, 20000, today), qint16(17500));  // no size counts as 250 ml
    // 2500 would be taken from 2000. The result stops at 0 instead of going negative.
    QCOMPARE(Reestimate_Balance(l, 4, 1, 2000, today), qint16(0));        // used up
    // Without a balance date the inspection date is the start. From 1 March it is 9 days, which at
    // 250 ml makes 12.5 ml, so 20000 becomes 18750.
    l.balanceDate.clear();
    l.inspectionDate = "2026/03/01";
    QCOMPARE(Reestimate_Balance(l, 4, 1, 20000, today), qint16(18750));   // from the inspection date
    // Setting 0 gives no period to spread the grease over, so the capacity is returned unchanged.
    l.activeIndex = 0;
    QCOMPARE(Reestimate_Balance(l, 4, 1, 20000, today), qint16(20000));   // no setting loaded
}

// The locale decides how a stored short date is read: 2/20/2026 is month first in en_US and
// 20/02/2026 day first in en_GB. Both mean 20 February, and the revise must write them back in the
// year-first form.
void TestRegistration::reviseReadsStoredDateForms_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("installDate");
    QTest::addColumn<QString>("balanceDate");
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("capacity");    // inspection_capacity written by the revise
    QTest::addColumn<QString>("base");    // date_of_inspection written by the revise
    // The original release wrote the balance date in the system's short-date form.
    QTest::newRow("month first, setting kept") << "en_US" << "2026/01/02 00:00:00" << "2/20/2026" << 6 << 20000
                                               << "2026/02/20";
    QTest::newRow("day first, setting kept") << "en_GB" << "2026/01/02 00:00:00" << "20/02/2026" << 6 << 20000
                                             << "2026/02/20";
    // 9 days at 250 ml over 180 days: 12.5 ml off.
    QTest::newRow("two-digit year, setting changed") << "en_US" << "2026/01/02 00:00:00" << "3/1/26" << 4 << 18750
                                                     << "2026/03/10";
    QTest::newRow("install date with one-digit month") << "en_US" << "2026/1/5 00:00:00" << "2026/02/20" << 6
                                                       << 20000 << "2026/02/20";
}

// If a stored date could not be read, the install date check would stop the revise or the estimate
// would start from the wrong day. The test therefore checks the number of dialogs as well as the
// dates and amounts written.
void TestRegistration::reviseReadsStoredDateForms() {
    QFETCH(QString, locale);
    QFETCH(QString, installDate);
    QFETCH(QString, balanceDate);
    QFETCH(int, active);
    QFETCH(int, capacity);
    QFETCH(QString, base);
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    Fixture fx;
    addFull(fx, "EM", 2, 1, 1, 4, 6, 200, balanceDate, 1.25, 0);
    fx.sql("update kv_ref set install_date=?", {installDate});
    fmRegistration* reg = openScreen(fx);
    // Today, 2026/03/10, the monitoring of the start must not have replaced the balance date yet.
    fx.sql("update kv_ref set modify_balance_date=?, balance=200, inspection_capacity=20000", {balanceDate});
    clickRow(reg, "EM");
    // The field shows the date in the usual form, with two-digit month and day, whatever the
    // stored form was. The save then writes that form back with a midnight time.
    QCOMPARE(reg->txInstall_Date->text(), Date_Text(Parse_Date(installDate)));
    reg->buRevise_Click();
    reg->txApplication->setText("Pump");
    Set_List_Index(reg->cobActive_Setting, active);
    answer(Answer::Yes);
    reg->buEnter_Click();
    QCOMPARE(fx.dialogs().size(), 1);  // no "Install date error !"
    const QSqlRecord r = fx.rows("select * from kv_ref").value(0);
    QCOMPARE(r.value("install_date").toString(), Date_Text(Parse_Date(installDate)) + " 00:00:00");
    // The level check after the save estimated from the stored form of the date.
    QCOMPARE(r.value("modify_balance_date").toString(), QString("2026/03/10"));
    QCOMPARE(r.value("etr").toString().size(), 10);
    QCOMPARE(r.value("application").toString(), QString("Pump"));
    QCOMPARE(r.value("date_of_inspection").toString(), base);
    QCOMPARE(r.value("inspection_capacity").toInt(), capacity);
    if (active == 6) QCOMPARE(r.value("balance").toInt(), 175);  // 18 days from 2026/02/20: 25 ml off
}

// A lubricator has rows in four tables, and all of them must go. The baseline in patrol_time is a
// count of history rows, so it has to shrink by the number of deleted rows that it covered.
void TestRegistration::deleteRemovesEverywhereAndRecountsBaseline() {
    Fixture fx;
    addFull(fx, "DEL", 1, 0, 0, 6, 6, 120, "2026/03/10", 1.5, 0);
    addFull(fx, "KEEP", 2, 0, 0, 6, 6, 120, "2026/03/10", 1.5, 0);
    fx.sql("insert into connect_status(serial_no, auto_id) values('DEL', 1), ('KEEP', 2)");
    // DEL owns the history rows 2, 5 and 8 of ten. The baseline of 6 covers rows 1 to 6, of which
    // 2 and 5 go, so it becomes 4; row 8 lies beyond it and does not count. Seven rows remain.
    for (int i = 1; i <= 10; ++i)
        fx.sql("insert into kv_history(auto_serial, serial_no) values(?, ?)", {i, (i == 2 || i == 5 || i == 8) ? "DEL" : "KEEP"});
    fx.sql("insert into kv_history_pda(serial_no) values('DEL'), ('KEEP')");
    fx.sql("update patrol_time set kv_history_record_num=6");
    fmRegistration* reg = openScreen(fx);
    clickRow(reg, "DEL");
    answer(Answer::Yes);
    reg->buDelete_Click();
    const auto& q = fx.dialogs().first();
    QCOMPARE(q.text, QString("This will erase all history records of DEL.\r\nAre you sure ?"));
    QCOMPARE(q.def, Platform::DefaultButton::Second);
    for (const char* table : {"kv_ref", "kv_history", "connect_status", "kv_history_pda"})
        QCOMPARE(fx.value(QString("select count(*) from %1 where serial_no='DEL'").arg(table)).toInt(), 0);
    QCOMPARE(fx.value("select count(*) from kv_history").toInt(), 7);
    QCOMPARE(fx.value("select kv_history_record_num from patrol_time").toInt(), 4);
    QCOMPARE(listed(reg), QStringList{"KEEP"});
    QCOMPARE(gLubricator_Auto_Ids, QVector<qint32>{2});
    QVERIFY(fmComm::instance()->Timer2.enabled());
    QVERIFY(reg->txSerial_No->isEnabled() && reg->txSerial_No->text().isEmpty());

    // Delete again with an empty serial box: nothing goes, the baseline is only recounted.
    answer(Answer::Yes);
    reg->buDelete_Click();
    QCOMPARE(fx.dialogs().last().text, QString("This will erase all history records of .\r\nAre you sure ?"));
    QCOMPARE(fx.value("select count(*) from kv_history").toInt(), 7);
    QCOMPARE(fx.value("select kv_history_record_num from patrol_time").toInt(), 4);

    // A baseline beyond the history becomes 0.
    QVERIFY(gConn.isOpen());
    gConn.exec("update patrol_time set kv_history_record_num=50");
    // A baseline of 50 cannot belong to a history of seven rows. Deleting an unknown serial
    // removes nothing but still recounts, and such a value is reset to 0.
    Delete_Existed_Serial("none");
    QCOMPARE(fx.value("select kv_history_record_num from patrol_time").toInt(), 0);
}

// Deleting is one transaction across the tables and the baseline. The trigger blocks the link row,
// so the register row, both history rows and the baseline of 2 must all be as before.
void TestRegistration::deleteIsAllOrNothing() {
    Fixture fx;
    addFull(fx, "DEL", 1, 0, 0, 6, 6, 120, "2026/03/10", 1.5, 0);
    fx.sql("insert into connect_status(serial_no, auto_id) values('DEL', 1)");
    fx.sql("insert into kv_history(auto_serial, serial_no) values(1, 'DEL'), (2, 'DEL')");
    fx.sql("update patrol_time set kv_history_record_num=2");
    fmRegistration* reg = openScreen(fx);
    // Created after the screen has opened, so the trigger can affect just the delete under test
    // and not the work done at the start.
    fx.sql("create trigger keep_reports before delete on connect_status begin select raise(abort, 'locked'); end");
    clickRow(reg, "DEL");
    answer(Answer::Yes);
    answer(Answer::OK);
    reg->buDelete_Click();
    QVERIFY(lastMessage().contains("locked"));
    QCOMPARE(fx.value("select count(*) from kv_ref").toInt(), 1);
    QCOMPARE(fx.value("select count(*) from kv_history").toInt(), 2);
    QCOMPARE(fx.value("select kv_history_record_num from patrol_time").toInt(), 2);
    QVERIFY(fmComm::instance()->Timer2.enabled());
    // The lubricator stays loaded after the failure, so Delete can be tried again without another
    // click on the row.
    QCOMPARE(reg->txSerial_No->text(), QString("DEL"));
}

namespace {
// The user's part of the date picker: clicks a day.
void pickDay(const QDate& day) {
    Platform::Script::onModal([day](QDialog* d) {
        auto* cal = qobject_cast<fmCalendar*>(d);
        QVERIFY(cal);
        cal->Calendar1->setSelectedDate(day);
        cal->Calendar1_Click();
    });
}
}  // namespace

// The install date and the search dates share one picker and its remembered day, gCalendar_Date.
// Keys in the install date are refused with a message and put the remembered day into the field;
// the steps below depend on what the picker was last used for.
void TestRegistration::dateFieldsTakeDatesFromThePicker() {
    Fixture fx;
    fmRegistration* reg = openScreen(fx);
    reg->buAdd_Click();
    // Typing right after the screen opened puts today into the field.
    reg->txInstall_Date->setFocus();
    answer(Answer::OK);
    QTest::keyClick(reg->txInstall_Date, Qt::Key_A);
    QCOMPARE(fx.dialogs().last().text, QString("Please double click the field instead of key in !"));
    QCOMPARE(fx.dialogs().last().title, QString("Information"));
    QCOMPARE(fx.dialogs().last().icon, Platform::Icon::Exclamation);
    QCOMPARE(reg->txInstall_Date->text(), QString("2026/03/10"));
    // A day picked in the future becomes today, in the field and in the picker's memory.
    pickDay(QDate(2026, 3, 11));
    // A real double click is sent here to prove that the event is connected; the later picks call
    // the handlers directly.
    QTest::mouseDClick(reg->txInstall_Date, Qt::LeftButton);
    QCOMPARE(reg->txInstall_Date->text(), QString("2026/03/10"));
    // The remembered day is corrected too. If it kept 11 March, the next key in the field would
    // bring the future date back.
    QCOMPARE(gCalendar_Date, QDate(2026, 3, 10));
    pickDay(QDate(2026, 2, 1));
    reg->txInstall_Date_DblClick();
    QCOMPARE(reg->txInstall_Date->text(), QString("2026/02/01"));
    // A search date picked into To is what a key in the install date puts back.
    Set_List_Index(reg->cobSite_Search, 1);
    pickDay(QDate(2026, 5, 5));
    reg->txTo_DblClick();
    QCOMPARE(reg->txTo->text(), QString("2026/05/05"));  // a search date may lie ahead
    answer(Answer::OK);
    // The remembered day is now 5 May from the search box, and the key copies it into the install
    // date as it is. The limit to today belongs to picking in the install date field.
    QTest::keyClick(reg->txInstall_Date, Qt::Key_1);
    QCOMPARE(reg->txInstall_Date->text(), QString("2026/05/05"));
    QCOMPARE(Platform::Script::unexpected(), 0);

    // The serial no. takes printable ASCII only, the node digits only.
    reg->txSerial_No->clear();
    QTest::keyClicks(reg->txSerial_No, "A-1");
    // The two bytes are the UTF-8 form of an accented e. The event is built by hand so that it
    // carries this text, which lies outside ASCII.
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xc3\xa9"));
    QCoreApplication::sendEvent(reg->txSerial_No, &accented);
    QCOMPARE(reg->txSerial_No->text(), QString("A-1"));
    // The node box has to be enabled before typing, as a disabled widget does not take key events.
    // Of "12x3" the letter is dropped and the digits around it are kept.
    reg->txNode->setEnabled(true);
    QTest::keyClicks(reg->txNode, "12x3");
    QCOMPARE(reg->txNode->text(), QString("123"));
}

// Enter closes the picker on the key press, so the release of the same key arrives at the date
// field behind it. The field must not take that release as typing, which would show the message
// about double clicking.
void TestRegistration::enterInThePickerIsNoTypingInTheField() {
    Fixture fx;
    fmRegistration* reg = openScreen(fx);
    reg->buAdd_Click();
    Platform::Script::onModal([reg](QDialog* d) {
        auto* cal = qobject_cast<fmCalendar*>(d);
        QVERIFY(cal);
        cal->Calendar1->setSelectedDate(QDate(2026, 2, 3));
        // The day grid is an inner item view of QCalendarWidget without a public accessor, so it
        // is found by its type. The key has to go there, since the grid is what handles Enter on a
        // day.
        QWidget* days = cal->Calendar1->findChild<QAbstractItemView*>();
        QVERIFY(days);
        // Enter on the day: the key goes down in the picker and comes up wherever the focus is then.
        QTest::keyPress(days, Qt::Key_Return);
        // The target is chosen after the press: the grid if the picker is still open, otherwise
        // the date field, as the window system would do with the focus.
        QTest::keyRelease(d->isVisible() ? days : static_cast<QWidget*>(reg->txInstall_Date), Qt::Key_Return);
        QVERIFY(!d->isVisible());
    });
    reg->txInstall_Date_DblClick();
    QCOMPARE(reg->txInstall_Date->text(), QString("2026/02/03"));
    // The picker itself is the single dialog recorded. A second entry would be the message about
    // typing.
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(fx.dialogs()[0].kind, QString("modal"));
    QCOMPARE(Platform::Script::unexpected(), 0);
}

// Generates the main function with an application object, which the widgets need. The moc file
// included below is required because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestRegistration)
#include "tst_registration.moc"
