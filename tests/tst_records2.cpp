// One lubricator's record: the serial replacement, closing and replacing at Enter, the individual
// record screen, and the printouts of both record screens.
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include "monitoring/fmComm.h"
#include "platform/Report.h"
#include "platform/System.h"
#include "records/History.h"
#include "records/IndividualRecord.h"
#include "records/SerialReplace.h"
#include "records/dgReplaceSN.h"
#include "records/fmGeneral_Record.h"
#include "records/fmIndividual_Record.h"
#include "records/fmSelect_Fields.h"
#include "registration/fmRegistration.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Look.h"
#include "shared/MemTable.h"
#include "shared/Picture.h"
#include "shared/Texts.h"
#include "shell/MDIForm1.h"
#include "support/Fixture.h"

using Platform::Answer;
using Platform::Script::answer;
using Platform::Script::onModal;

namespace {

// The five tables that carry a lubricator's serial no. and RFID code.
const QStringList kIdentityTables = {"connect_status", "kv_ref", "kv_history", "kv_history_pda", "kv_tmp"};

// A calculation waiting for the lubricator (added after the start and after a working screen
// opens: both drop waiting calculations).
void addCalculation(Fixture& fx, const QString& serial, const QString& rfid) {
    // Only the two identity columns are filled. A replacement renames just these, so the row is
    // enough to show whether a waiting calculation follows its lubricator.
    fx.sql("insert into kv_tmp(serial_no, rfid_code) values(?, ?)", {serial, rfid});
}

// A lubricator with a row in every table that carries its serial no.: 3 history rows, 2 reports,
// and, unless `calculation` is false, a waiting calculation.
void addWithRecords(Fixture& fx, const QString& serial, int autoId, const QString& rfid, bool calculation = true) {
    // The history rows get no rfid_code. A count by serial no. gives {1, 1, 3, 2, 1}, while a
    // count by serial no. and code gives {1, 1, 0, 2, 1}, until a replacement writes a code into
    // the history as well. Several tests below compare exactly these lists.
    fx.addLubricator(serial, autoId);
    fx.sql("update kv_ref set rfid_code=? where serial_no=?", {rfid, serial});
    fx.sql("insert into connect_status(serial_no, auto_id, rfid_code) values(?, ?, ?)", {serial, autoId, rfid});
    for (int i = 0; i < 3; ++i)
        fx.sql("insert into kv_history(serial_no, auto_id, maintenance_date) values(?, ?, '2026/02/01 10:00:00')",
               {serial, autoId});
    for (int i = 0; i < 2; ++i) fx.sql("insert into kv_history_pda(serial_no, rfid_code) values(?, ?)", {serial, rfid});
    if (calculation) addCalculation(fx, serial, rfid);
}

// Rows of each identity table with this serial no. (and this RFID code when one is given).
QList<int> identityCounts(Fixture& fx, const QString& serial, const QString& rfid = {}) {
    QList<int> counts;
    for (const QString& t : kIdentityTables) {
        // The test is for null, not for empty: the default argument is a null QString, while "" is
        // not null and would be compared as a code of its own.
        if (rfid.isNull())
            counts << fx.value(QString("select count(*) from %1 where serial_no=?").arg(t), {serial}).toInt();
        else
            counts << fx.value(QString("select count(*) from %1 where serial_no=? and rfid_code=?").arg(t), {serial, rfid})
                          .toInt();
    }
    // One count per table in the order of kIdentityTables: connect_status, kv_ref, kv_history,
    // kv_history_pda, kv_tmp. The expected lists in the tests rely on that order, so a table added
    // there changes each of them.
    return counts;
}

// A started program with a site record; the home page is open.
MDIForm1* startProgram(Fixture& fx) {
    fx.addSiteRecord();
    return fx.start();
}

// Fetches the screen without opening it. Tests use it after an action of another screen, or after
// a reload, to check that the action itself brought the screen up; the result is null-checked
// there.
fmIndividual_Record* individual() {
    return Screens::instanceOf<fmIndividual_Record>(ScreenCode::Individual_Record);
}

fmIndividual_Record* openIndividual(const QString& handedOver = {}) {
    // The serial no. is handed over through a global that the screen reads while it loads, so it
    // must be set before the screen is brought up. With the default argument this also clears
    // whatever an earlier step left there.
    gSelected_Serial = handedOver;
    return Screens::bringToFrontAs<fmIndividual_Record>(ScreenCode::Individual_Record);
}

// A history row of a lubricator.
struct Hist {
    // The tests fill this struct by position, in braces, so the order of the fields is part of its
    // use: a field moved or inserted silently shifts the values in each call.
    int autoSerial;
    QString serial;
    QVariant cause;  // index_of_cause (null leaves it out)
    QString causeText;
    // index_of_maintain; null is stored as 0, as it is for the cause. Index 0 goes with a text
    // that is shown as stored, such as "Pre-Warning".
    QVariant maintain;
    QString maintainText;
    // A null date makes the row an open record: it sorts behind the dated ones and has no record
    // date in the grid.
    QVariant date;  // maintenance_date
    QVariant description;
    // Empty is stored as NULL. On an open record this date appears in the description column, in
    // place of the description.
    QString warningDate;
    QString person;
};

// Writes one row with a chosen auto_serial, so a test can insert rows in any order and still know
// which is the newer one. The date and the description are bound as given, so a null and an empty
// description stay different in the table.
void addHistory(Fixture& fx, const Hist& h) {
    fx.sql("insert into kv_history(auto_serial, serial_no, index_of_cause, cause_of_issues, index_of_maintain, "
           "maintain_properly, maintenance_date, description, warning_date, maintenance) "
           "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {h.autoSerial, h.serial, h.cause.isNull() ? QVariant(0) : h.cause, h.causeText,
            h.maintain.isNull() ? QVariant(0) : h.maintain, h.maintainText, h.date, h.description,
            h.warningDate.isEmpty() ? QVariant() : QVariant(h.warningDate), h.person});
}

// The individual record opened on lubricator A1 with `n` records "entry 1" ... "entry n" of one date.
fmIndividual_Record* openOnEntries(Fixture& fx, int n, const QString& date) {
    fx.addLubricator("A1", 1);
    // All entries share one date, so only auto_serial decides their order, and the highest number
    // comes first. With n = 3 the grid reads "entry 3", "entry 2", "entry 1". The rows are in
    // place before the program starts and the screen loads.
    for (int i = 1; i <= n; ++i) addHistory(fx, {i, "A1", 11, "", 11, "", date, QString("entry %1").arg(i), "", ""});
    startProgram(fx);
    return openIndividual("A1");
}

// The cells in column order: number, record date, cause, maintenance done, description, person.
// reportRow lists its fields in the same order, so expected lists for the grid and the report can
// be read side by side.
QStringList gridRow(fmIndividual_Record* s, int r) {
    QStringList cells;
    for (int c = 0; c < 6; ++c) cells << s->fGrid1Model->cell(r, c);
    return cells;
}

// Reads the rows behind the printout, not the grid. They are filled by buPrint_Click, so a test
// has to print first, and again after choosing another lubricator.
QStringList reportRow(int r) {
    QStringList cells;
    for (const char* c : {"no_", "maintenance_date", "cause", "maintain_properly", "description", "maintenance"})
        cells << gRS_Individual_Record.value(r, c).toString();
    return cells;
}

// Thirteen texts, with the serial no. second. individualTypedSerial compares them with a list of
// 13 empty strings, so a text added here needs that number raised too.
QStringList headerTexts(fmIndividual_Record* s) {
    return {s->txInstall_Region->text(), s->cobSerial_No->currentText(), s->txApplication->text(),
            s->txInstall_Date->text(), s->txEquipment_No->text(), s->txInitial_Setting->text(),
            s->txLubricator->text(), s->txGrease_No->text(), s->txReplenishing_Volume->text(),
            s->txInterval->text(), s->txSet_Period_Ref->text(), s->txRFID->text(), s->txOperator->text()};
}

// Sends the key straight to the list's edit field, so neither focus nor a visible window is
// needed. sendEvent delivers before it returns and does not take ownership, which is why the event
// can live on the stack and the result can be checked on the next line.
void pressEnterIn(QComboBox* list) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(list->lineEdit(), &press);
}

// Makes texts of an exact length, for the limits of the 15-character identity columns and for a
// description long enough to be broken into lines.
QString repeat(int n) { return QString(n, QChar('x')); }

fmGeneral_Record* general() { return Screens::instanceOf<fmGeneral_Record>(ScreenCode::General_Record); }

// The general record screen in Add mode with a lubricator chosen and every entry a save needs;
// cause and maintenance by list position.
fmGeneral_Record* enterRecord(const QString& serial, int cause, int maintain) {
    // The global is emptied first because the general record screen also takes its lubricator from
    // it, and unlike the individual record it leaves the value standing. Add mode comes before the
    // entries, and the lubricator before the cause and the maintenance.
    gSelected_Serial.clear();
    auto* s = Screens::bringToFrontAs<fmGeneral_Record>(ScreenCode::General_Record);
    s->buAdd_Click();
    // qFatal ends the whole run. The QVERIFY macros cannot be used here, since they leave the
    // function with a plain return and this one returns a screen.
    if (!Set_List_Text(s->cobSerial_No, serial)) qFatal("not listed");
    s->cobCause_Of_Issues->setCurrentIndex(cause);
    s->cobMaintain_Properly->setCurrentIndex(maintain);
    // This amount becomes the lubricator's balance after a successful Enter; replacementAtEnter
    // looks for the same 120 in kv_ref.
    s->txGrease_Capacity->setText("120");
    s->txMaintenance_Date->setText("2026/03/09");
    s->cobMaintenance->setCurrentIndex(0);
    return s;
}

// Every row of the tables Enter may touch, as text.
QStringList snapshot(Fixture& fx) {
    // Two snapshots are equal when no row was added, removed or altered in between. Ordering by
    // rowid keeps the lines comparable. patrol_time is included because closing a lubricator also
    // moves the history baseline kept there. NULL and empty text read the same here.
    QStringList out;
    for (const QString& t : kIdentityTables + QStringList{"patrol_time"})
        for (const QSqlRecord& r : fx.rows(QStringLiteral("select * from %1 order by rowid").arg(t))) {
            QStringList cells;
            for (int i = 0; i < r.count(); ++i) cells << r.value(i).toString();
            out << t + ": " + cells.join('|');
        }
    return out;
}

// Looks for an exact cell text in all rows of the search, not just those on display.
bool gridColumnHolds(fmGeneral_Record* s, int column, const QString& text) {
    for (int r = 0; r < s->fGrid1Model->total(); ++r)
        if (s->fGrid1Model->cell(r, column) == text) return true;
    return false;
}

// The text of each page of a PDF, as pdftotext reads it.
QStringList pdfPages(const QString& pdf) {
    // Runs the external pdftotext program, which must be installed and on the path. The final "-"
    // sends the text to standard output, and -layout keeps columns beside each other as on the
    // page. A start that fails, a run over 30 seconds or an error code ends the test program.
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) qFatal("pdftotext failed on %s", qPrintable(pdf));
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split('\f');
    // pdftotext ends each page with a form feed, so two pages split into three pieces, the last
    // one empty. Without dropping it the page counts in the tests would be one too high.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// The values of one column of a report's rows.
QStringList reportColumn(const Platform::Report& r, const QString& field) {
    // Asks the report for its field texts, before any layout. It therefore shows what the printout
    // was given, also for fields that no label prints.
    QStringList out;
    for (qint64 row = 0; row < r.rowCount(); ++row) out << r.fieldText(row, field);
    return out;
}

// The caption a report label shows on a page.
QString labelOn(const Platform::Report& r, int page, const QString& name) {
    for (const Platform::Report::Item& it : r.items(page))
        if (it.control->name == name) return it.text;
    // A text no caption has, so a label missing from the page fails the comparison instead of
    // passing as an empty caption.
    return "(none)";
}

// These are positions in the lists on the screen, not the indexes stored in the history. Position
// 4 is saved as index_of_cause 15, as replacementAtEnter checks. In the same way the stored cause
// 16 reads "Closed" and the stored maintenance 18 reads "Reinstall", 11 above the positions 5 and
// 7 here.
constexpr int kMalfunction = 4, kClosed = 5;                            // cause positions
constexpr int kRoutine = 0, kUnderRepairing = 1, kRefill = 4, kReinstall = 7;  // maintenance positions

}  // namespace

// Qt Test runs the private slots in the order they are declared and calls a test once for each row
// of the slot with the same name plus _data. Each run builds its own Fixture, but globals such as
// gSelected_Serial belong to the whole process, so tests set or clear them before opening a
// screen.
class TestRecords2 : public QObject {
    Q_OBJECT
private slots:
    void replacementChecks_data();
    void replacementChecks();
    void replacementMovesEveryRow_data();
    void replacementMovesEveryRow();
    void replacementFailingMidwayChangesNothing_data();
    void replacementFailingMidwayChangesNothing();
    void replacementDialog();
    void replacementDialogNoAndCloseBox_data();
    void replacementDialogNoAndCloseBox();

    void individualOpensOn_data();
    void individualOpensOn();
    void individualHistoryInOrder();
    void individualGridReadsItsPages();
    void individualGridKeepsItsRowsWhileTheLevelCheckWrites();
    void individualHeader_data();
    void individualHeader();
    void individualTypedSerial();
    void individualEmptyRegisterAndNoHistory();
    void individualBackAndLanguageSwitch();
    void registrationDoubleClickOpensIndividualRecord();
    void generalGridDoubleClickOpensIndividualRecord();
    void reportingOpensGeneralRecordOnTheSerial();

    void closingAtEnter();
    void closingAnsweredNo();
    void replacementAtEnter_data();
    void replacementAtEnter();
    void replacementCancelledAtEnter();
    void replacementUndoneWhenTheRecordFails();

    void printedColumnChoice();
    void generalRecordPrint_data();
    void generalRecordPrint();
    void generalRecordPrintWithoutLubricators();
    void generalRecordPrintPagesInEveryOrder_data();
    void generalRecordPrintPagesInEveryOrder();
    void individualRecordPrint_data();
    void individualRecordPrint();
    void individualRecordPrintOverPages();
    void individualRecordCaptionsPrintReadably_data();
    void individualRecordCaptionsPrintReadably();
    void individualRecordPrintsNothing();
};

// ---- serial replacement -------------------------------------------------------------------------

void TestRecords2::replacementChecks_data() {
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("rfid");
    QTest::addColumn<QString>("message");  // "" when accepted
    QTest::addColumn<QString>("title");
    const QString fill = "Please fill the replace serial number and RFID code.";
    QTest::newRow("nothing given") << "" << "" << fill << "";
    QTest::newRow("a registered serial no.") << "S2" << "" << "Serial No. exists." << "Error";
    // The register is searched without regard to letter case, so "s2" collides with S2. The RFID
    // code given beside it does not change the outcome.
    QTest::newRow("registered in other letter case") << "s2" << "R9" << "Serial No. exists." << "Error";
    // One character over the limit; the row with 15 characters in both fields below marks the
    // longest value still accepted.
    QTest::newRow("serial no. longer than its column") << repeat(16) << "" << "Serial No. error !" << "Error";
    QTest::newRow("RFID code longer than its column") << "" << repeat(16) << "RFID Code error !" << "Error";
    QTest::newRow("both as long as their columns") << repeat(15) << repeat(15) << "" << "";
    // Only the serial no. has to be unique. R2 already belongs to S2 and is accepted all the same.
    QTest::newRow("only an RFID code another lubricator carries") << "" << "R2" << "" << "";
    QTest::newRow("a new serial no. alone") << "S3" << "" << "" << "";
}

void TestRecords2::replacementChecks() {
    QFETCH(QString, serial);
    QFETCH(QString, rfid);
    QFETCH(QString, message);
    QFETCH(QString, title);
    Fixture fx;
    startProgram(fx);
    addWithRecords(fx, "S1", 1, "R1");
    addWithRecords(fx, "S2", 2, "R2");
    // A lubricator registered without a serial no. does not block a replacement that gives none.
    fx.addLubricator("", 3);
    // The check reads only the two new values against the register; it is not told which
    // lubricator is being replaced. An empty serial no. means "keep the old one" and must not be
    // looked up, or the lubricator with the empty serial no. would count as a clash.
    const Replacement_Check c = Check_Replacement(serial, rfid);
    // ok and message say the same thing in two ways: a refusal has a text and an acceptance has
    // none.
    QCOMPARE(c.ok, message.isEmpty());
    QCOMPARE(c.message, message);
    QCOMPARE(c.title, title);
}

void TestRecords2::replacementMovesEveryRow_data() {
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("rfid");
    QTest::newRow("serial no. only") << "NEW" << "";
    QTest::newRow("RFID code only") << "" << "RNEW";
    QTest::newRow("both: the RFID code follows the new serial no.") << "NEW" << "RNEW";
}

// Calls Replace_Serial_No directly, without the dialog and its checks. Comparing the counts before
// and after shows that rows are renamed in place and none is lost, doubled or left under the old
// serial no.
void TestRecords2::replacementMovesEveryRow() {
    QFETCH(QString, serial);
    QFETCH(QString, rfid);
    Fixture fx;
    startProgram(fx);
    addWithRecords(fx, "OLD", 4, "ROLD");
    addWithRecords(fx, "OTHER", 5, "ROTHER");
    const QList<int> before = identityCounts(fx, "OLD");
    QCOMPARE(before, (QList<int>{1, 1, 3, 2, 1}));

    // An empty argument leaves that part of the identity as it is. The return value is the serial
    // no. the lubricator has afterwards, so a caller can go on with it in both cases: "NEW" after
    // a rename, "OLD" after a change of the RFID code alone.
    const QString now = Replace_Serial_No("OLD", serial, rfid);

    const QString current = serial.isEmpty() ? "OLD" : serial;
    QCOMPARE(now, current);
    QCOMPARE(identityCounts(fx, current), before);
    if (!serial.isEmpty()) QCOMPARE(identityCounts(fx, "OLD"), (QList<int>{0, 0, 0, 0, 0}));
    // Every row of the lubricator carries the RFID code given, or keeps its own.
    const QString expectedRfid = rfid.isEmpty() ? "ROLD" : rfid;
    // The history rows start without a code. With no new code given, none of them matches "ROLD",
    // hence 0; with "RNEW" given, all 3 carry it, although they had none before.
    QCOMPARE(identityCounts(fx, current, expectedRfid), (QList<int>{1, 1, rfid.isEmpty() ? 0 : 3, 2, 1}));
    // The lubricator keeps its auto_id; the other lubricator is untouched.
    QCOMPARE(fx.value("select auto_id from kv_ref where serial_no=?", {current}).toInt(), 4);
    QCOMPARE(identityCounts(fx, "OTHER", "ROTHER"), (QList<int>{1, 1, 0, 2, 1}));
    QCOMPARE(identityCounts(fx, "OTHER"), (QList<int>{1, 1, 3, 2, 1}));
}

void TestRecords2::replacementFailingMidwayChangesNothing_data() {
    QTest::addColumn<QString>("trigger");
    QTest::newRow("last serial no. rename") << "before update of serial_no on kv_tmp";
    // By the time this one fires, the new serial no. is already written in each table, so the undo
    // has the largest amount of work to take back.
    QTest::newRow("an RFID rename after every serial rename") << "before update of rfid_code on kv_history_pda";
}

void TestRecords2::replacementFailingMidwayChangesNothing() {
    QFETCH(QString, trigger);
    Fixture fx;
    startProgram(fx);
    addWithRecords(fx, "OLD", 4, "ROLD");
    // raise(abort) in SQLite undoes only the statement that fired the trigger and leaves the
    // earlier ones of the transaction standing. The old values below can therefore only come back
    // if all renames share one transaction that is rolled back. The event is pasted into the text
    // because a trigger definition takes no bound values.
    fx.sql(QString("create trigger refuse %1 begin select raise(abort, 'locked'); end").arg(trigger));
    QVERIFY_THROWS_EXCEPTION(DbError, Replace_Serial_No("OLD", "NEW", "RNEW"));
    QCOMPARE(identityCounts(fx, "OLD"), (QList<int>{1, 1, 3, 2, 1}));
    QCOMPARE(identityCounts(fx, "NEW"), (QList<int>{0, 0, 0, 0, 0}));
    // The codes are checked apart from the serial nos.: one table that still has the old code and
    // one that must not have the new one.
    QCOMPARE(fx.value("select count(*) from kv_history_pda where rfid_code='ROLD'").toInt(), 2);
    QCOMPARE(fx.value("select count(*) from kv_ref where rfid_code='RNEW'").toInt(), 0);
}

// Walks one dialog through a refusal for blank fields, a refusal for a known serial no., and an
// accepted entry. Result stays false until the accepted Yes.
void TestRecords2::replacementDialog() {
    Fixture fx;
    startProgram(fx);
    addWithRecords(fx, "S1", 1, "R1");
    dgReplaceSN dialog;
    QCOMPARE(dialog.windowTitle(), QString("Confirm"));
    QCOMPARE(dialog.msgLB->text(), QString("Please fill the replace serial number and RFID code."));
    QCOMPARE(dialog.snLB->text(), QString("Serial No."));
    QCOMPARE(dialog.rfidLB->text(), QString("RFID Code"));
    QCOMPARE(dialog.yesBTN->text(), QString("Yes"));
    QCOMPARE(dialog.noBTN->text(), QString("No"));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint));
    QVERIFY(!dialog.result);

    // ShowModal does not return until the dialog closes, so the steps to take inside it are
    // registered beforehand and run once it is up. The last click in them has to close the dialog,
    // or the test would not get past ShowModal.
    onModal([&](QDialog* d) {
        auto* dg = static_cast<dgReplaceSN*>(d);
        // Blanks only: the message, and the dialog stays open.
        dg->snTB->setText("   ");
        dg->rfidTB->setText(" ");
        // The answer must be queued before the click: the click opens the message box and comes
        // back only after the box is answered.
        answer(Answer::OK);
        dg->yesBTN->click();
        QVERIFY(dg->isVisible());
        QVERIFY(!dg->result);
        // A registered serial no. typed with blanks around it is looked up without them.
        dg->snTB->setText(" s1 ");
        answer(Answer::OK);
        dg->yesBTN->click();
        QVERIFY(dg->isVisible());
        QVERIFY(!dg->result);
        // Accepted, and handed back without the blanks as S9 and R1. The code R1 is already in use
        // by S1 itself, which does not matter, as codes are not checked for being unique.
        dg->snTB->setText(" S9 ");
        dg->rfidTB->setText(" R1 ");
        dg->yesBTN->click();
    });
    Platform::ShowModal(&dialog);
    QVERIFY(dialog.result);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.newSerial(), QString("S9"));
    QCOMPARE(dialog.newRfid(), QString("R1"));
    const auto& shown = fx.dialogs();
    // Entry 0 is the dialog itself, since ShowModal is logged as well. The two message boxes
    // follow as entries 1 and 2, in the order of the refused attempts.
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[1].text, QString("Please fill the replace serial number and RFID code."));
    // The check gives this message an empty title, and the box then shows the program's own title.
    // The refusal for a known serial no. brings the title "Error" with it.
    QCOMPARE(shown[1].title, QString("Tallowin"));
    QCOMPARE(shown[1].icon, Platform::Icon::Exclamation);
    QCOMPARE(shown[1].buttons, Platform::Buttons::OK);
    QCOMPARE(shown[2].text, QString("Serial No. exists."));
    QCOMPARE(shown[2].title, QString("Error"));
    QCOMPARE(shown[2].icon, Platform::Icon::Exclamation);
    // The dialog writes nothing.
    QCOMPARE(identityCounts(fx, "S1"), (QList<int>{1, 1, 3, 2, 1}));
}

void TestRecords2::replacementDialogNoAndCloseBox_data() {
    QTest::addColumn<bool>("no");
    QTest::newRow("No") << true;
    QTest::newRow("close box") << false;
}

// Text typed before leaving must not count. Both ways out have to leave result false, because that
// flag tells the caller whether to replace at all.
void TestRecords2::replacementDialogNoAndCloseBox() {
    QFETCH(bool, no);
    Fixture fx;
    startProgram(fx);
    dgReplaceSN dialog;
    onModal([&](QDialog* d) {
        auto* dg = static_cast<dgReplaceSN*>(d);
        dg->snTB->setText("NEW");
        if (no)
            dg->noBTN->click();
        else
            dg->close();
    });
    Platform::ShowModal(&dialog);
    QVERIFY(!dialog.result);
    QVERIFY(!dialog.isVisible());
}

// ---- individual record ---------------------------------------------------------------------------

void TestRecords2::individualOpensOn_data() {
    QTest::addColumn<QString>("handedOver");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the handed-over serial no.") << "B2" << "B2";
    QTest::newRow("nothing handed over: the first") << "" << "A1";
    QTest::newRow("not registered: the first") << "ZZ" << "A1";
    // The handed-over value is matched exactly, so "b2" falls back to the first lubricator. Typing
    // "b2" and pressing Enter is different: that goes through the database's comparison and finds
    // B2, as individualTypedSerial shows.
    QTest::newRow("another letter case is another serial no.") << "b2" << "A1";
}

void TestRecords2::individualOpensOn() {
    QFETCH(QString, handedOver);
    QFETCH(QString, shown);
    Fixture fx;
    fx.addLubricator("C3", 3);
    fx.addLubricator("B2", 2);
    fx.addLubricator("A1", 1);
    startProgram(fx);
    fmIndividual_Record* s = openIndividual(handedOver);
    QVERIFY(s);
    // The cast is there because QCOMPARE needs the same type on both sides, and the global holds a
    // plain widget pointer.
    QCOMPARE(gIndividual_Record_Open.data(), static_cast<QWidget*>(s));
    QStringList list;
    for (int i = 0; i < s->cobSerial_No->count(); ++i) list << s->cobSerial_No->itemText(i);
    // The list is sorted by serial no. and not by the order of registration: the three were added
    // as C3, B2, A1.
    QCOMPARE(list, (QStringList{"A1", "B2", "C3"}));
    QCOMPARE(s->cobSerial_No->currentText(), shown);
    // The screen uses up the handed-over serial no. when it loads, matched or not, so the next
    // opening does not land on it again.
    QCOMPARE(gSelected_Serial, QString());
    // Its load closed the home page.
    QVERIFY(!Screens::isOpen(ScreenCode::Home_Page));
    QCOMPARE(s->windowTitle(), QString("Individual record"));
    QCOMPARE(s->laContact->text(), gContact_Line);
    QVERIFY(s->laContact->text().startsWith("Service center: Service Co"));
}

void TestRecords2::individualHistoryInOrder() {
    Fixture fx;
    fx.addLubricator("A1", 1);
    fx.addLubricator("B2", 2);
    const QString d100 = repeat(100);
    // Inserted out of order; the grid shows newest record date first, open records last.
    addHistory(fx, {1, "A1", 12, "Bajo nivel", 0, "Pre-Warning", "2026/02/01", {}, "2026/02/01", ""});
    addHistory(fx, {2, "A1", 13, "", 11, "", "2026/03/01 10:00:00", d100, "", "Ann"});
    // An open record: no record date, a warning date, and a description that must not show up
    // anywhere.
    addHistory(fx, {3, "A1", 1, "Low level", 0, "", {}, "ignored", "2026/03/05 08:00:00", ""});
    addHistory(fx, {4, "B2", 11, "", 11, "", "2026/03/09 10:00:00", "other lubricator", "", "Bob"});
    addHistory(fx, {5, "A1", 0, "Miss out patrol", 0, "Nil", "2026/02/15 09:00:00", "", "", "Cy"});
    addHistory(fx, {6, "A1", 17, "Belt slipping", 7, "Connection recovery", "2026/03/01 10:00:00", QVariant(), "",
                    "Di"});
    // Stored with a small letter, yet it belongs to A1: the history is matched without regard to
    // letter case.
    addHistory(fx, {7, "a1", 16, "", 18, "", "2026/01/20 08:00:00", "case", "", ""});
    startProgram(fx);
    fmIndividual_Record* s = openIndividual("A1");

    // Known indexes are shown in the screen's language, so cause 12, stored as "Bajo nivel", reads
    // "Low level", and 13 with an empty text reads "Feed clogged". Causes 0 and 17 keep their
    // stored text. Records 6 and 2 share a date, and the higher auto_serial comes first.
    // Maintenance 7 is left blank in the grid, and so is the cause of the open record.
    const QList<QStringList> expected = {
        {"1", "2026/03/01 10:00:00", "Belt slipping", "", "", "Di"},
        {"2", "2026/03/01 10:00:00", "Feed clogged", "Routine inspect", Description_With_Breaks(d100), "Ann"},
        {"3", "2026/02/15 09:00:00", "Miss out patrol", "Nil", "", "Cy"},
        {"4", "2026/02/01", "Low level", "Pre-Warning", "", ""},
        {"5", "2026/01/20 08:00:00", "Closed", "Reinstall", "case", ""},
        {"6", "", "", "", "2026/03/05 08:00:00", ""},
    };
    QCOMPARE(s->fGrid1Model->rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r) QCOMPARE(gridRow(s, r), expected[r]);
    // Rows as high as their description's lines.
    const auto height = [&](int r) { return s->fGrid1Model->data(s->fGrid1Model->index(r, 4), Qt::SizeHintRole).toSize().height(); };
    // Row 1 holds the 100-character description, broken into lines, and is three times as high as
    // row 0, which has no description.
    QCOMPARE(height(1), Twips(1200));
    QCOMPARE(height(0), Twips(400));
    QStringList titles;
    for (int c = 0; c < 6; ++c) titles << s->fGrid1Model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(titles, (QStringList{"No.", "Record date", "Cause of issues", "Maintain properly", "Description",
                                  "Maintenance"}));

    // The report rows: the same rows with the stored texts, descriptions without breaks.
    s->buPrint_Click();
    QCOMPARE(gRS_Individual_Record.rowCount(), expected.size());
    QCOMPARE(reportRow(0), (QStringList{"1", "2026/03/01 10:00:00", "Belt slipping", "Connection recovery", "", "Di"}));
    // The report takes the stored texts without translating them. Record 2 was saved with empty
    // texts and indexes 13 and 11, so its two cells stay empty here, while the grid shows "Feed
    // clogged" and "Routine inspect".
    QCOMPARE(reportRow(1), (QStringList{"2", "2026/03/01 10:00:00", "", "", d100, "Ann"}));
    QCOMPARE(reportRow(3), (QStringList{"4", "2026/02/01", "Bajo nivel", "Pre-Warning", "", ""}));
    QCOMPARE(reportRow(5), (QStringList{"6", "", "Low level", "", "2026/03/05 08:00:00", ""}));

    // Choosing the other lubricator shows only its rows.
    s->cobSerial_No->setCurrentIndex(1);
    // Qt emits activated only when a user picks an entry; setting the index in code does not. The
    // test emits it by hand to run what a real choice would run.
    emit s->cobSerial_No->activated(1);
    QCOMPARE(s->fGrid1Model->rowCount(), 1);
    QCOMPARE(gridRow(s, 0), (QStringList{"1", "2026/03/09 10:00:00", "Nil", "Routine inspect", "other lubricator", "Bob"}));
    s->buPrint_Click();
    QCOMPARE(gRS_Individual_Record.rowCount(), 1);
}

void TestRecords2::individualGridReadsItsPages() {
    Fixture fx;
    // Two full pages and one of 50 rows, so the rows checked below cover the first page at both
    // ends, the step to the second, and the end of the third.
    const int n = 2 * Individual_History_Model::kPageRows + 50;
    fmIndividual_Record* s = openOnEntries(fx, n, "2026/01/01 10:00:00");
    QCOMPARE(s->fGrid1Model->rowCount(), n);
    // Newest first across the pages, each row once.
    for (int r : {0, Individual_History_Model::kPageRows - 1, Individual_History_Model::kPageRows, n - 1}) {
        QCOMPARE(s->fGrid1Model->cell(r, 0), QString::number(r + 1));
        // Row 0 shows entry n and row n - 1 shows entry 1. A page that started one row off would
        // show up at kPageRows, the first row of the second page.
        QCOMPARE(s->fGrid1Model->cell(r, 4), QString("entry %1").arg(n - r));
    }
    // Five or more reads of cells spread over three pages cost three page reads: a page once
    // fetched is kept.
    QCOMPARE(s->fGrid1Model->pagesRead(), 3);
}

// The daily level check writes the shown lubricator's pre-warning row, newer than its records,
// while the grid shows them: the pages read afterwards hold each record of the opening once.
void TestRecords2::individualGridKeepsItsRowsWhileTheLevelCheckWrites() {
    Fixture fx;
    const int n = 2 * Individual_History_Model::kPageRows + 50;
    fmIndividual_Record* s = openOnEntries(fx, n, "2019/01/01 10:00:00");
    // Only the first row has been asked for at this point. The later pages are still unread when
    // the level check adds its row, which is the case this test is about.
    QCOMPARE(s->fGrid1Model->cell(0, 4), QString("entry %1").arg(n));
    // An inspection date years back makes the level check write its warning; the count of n + 1
    // below confirms that the row was really added.
    fx.sql("update kv_ref set date_of_inspection='2020/01/01'");
    fmComm::instance()->Check_Low_Level(QString());
    QCOMPARE(fx.value("select count(*) from kv_history").toInt(), n + 1);
    // If pages were cut from the live table, the new row in front would push the rest down by one:
    // row kPageRows would repeat the entry already shown in the row before it, and entry 1 would
    // drop off the end. The grid must keep the rows it had at opening.
    QCOMPARE(s->fGrid1Model->rowCount(), n);
    for (int r : {Individual_History_Model::kPageRows - 1, Individual_History_Model::kPageRows, n - 1})
        QCOMPARE(s->fGrid1Model->cell(r, 4), QString("entry %1").arg(n - r));
}

void TestRecords2::individualHeader_data() {
    QTest::addColumn<int>("equ");
    QTest::addColumn<int>("size");
    QTest::addColumn<QVariant>("formula");  // B_replenishing0 / M_replenishing0
    QTest::addColumn<QString>("capacity");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("interval");
    // Type 0 is a bearing and reads the B columns, type 1 a motor and reads the M columns. The
    // volume and the interval are chosen as a pair: a first volume of 1.5 brings the interval 1000
    // with it.
    QTest::newRow("bearing by the formula") << 0 << 0 << QVariant(1.5) << "150ml" << "1.5" << "1000";
    // A first volume of 0 means no result, so both values come from the second pair of the B
    // columns: .75 and 1800, shown as "0.75" and "1800".
    QTest::newRow("bearing with no formula result") << 0 << 1 << QVariant(0) << "250ml" << "0.75" << "1800";
    // The text "0,5" is neither taken for zero nor rewritten: the first pair is used and the
    // volume appears as stored.
    QTest::newRow("bearing, a stored comma decimal") << 0 << 0 << QVariant("0,5") << "150ml" << "0,5" << "1000";
    QTest::newRow("motor by the table") << 1 << 1 << QVariant(2.25) << "250ml" << "2.25" << "2000";
    // The same fallback for a motor: the second pair of the M columns, '.75' stored as text and
    // 2600.
    QTest::newRow("motor without table value") << 1 << 0 << QVariant(0) << "150ml" << "0.75" << "2600";
    // The row in the table has volumes and intervals here too, but for a repeater both fields stay
    // empty.
    QTest::newRow("repeater") << 2 << 3 << QVariant(1.5) << "Repeater" << "" << "";
}

void TestRecords2::individualHeader() {
    QFETCH(int, equ);
    QFETCH(int, size);
    QFETCH(QVariant, formula);
    QFETCH(QString, capacity);
    QFETCH(QString, volume);
    QFETCH(QString, interval);
    Fixture fx;
    fx.sql("insert into kv_ref(serial_no, install_date, auto_id, equ_type, lubricator_type, active_setting, "
           "adjust_date, install_region, application, equipment_no, grease_no, operator, rfid_code, approval_by, "
           "B_replenishing0, B_interval0, B_replenishing1, B_interval1, M_replenishing0, M_interval0, "
           "M_replenishing1, M_interval1, ref_month) "
           "values('A1', '2026/01/02 00:00:00', 1, ?, ?, 6, '2026/02/03 10:11:12', 'Hall 1', 'Fan', 'EQ-1', 'EP2', "
           "'Bob', 'RF9', 'Ann', ?, 1000, .75, 1800, ?, 2000, '.75', 2600, 7)",
           {equ, size, formula, formula});
    // A bearing shown before a repeater leaves nothing behind.
    fx.addLubricator("0-BEARING", 2);
    // Its serial no. sorts before A1, so the screen opens on it and shows a volume of 3. Only then
    // is A1 chosen, which for the repeater row has to clear that volume and its interval again.
    fx.sql("update kv_ref set B_replenishing0=3, B_interval0=500 where serial_no='0-BEARING'");
    startProgram(fx);
    fmIndividual_Record* s = openIndividual();
    QCOMPARE(s->txReplenishing_Volume->text(), QString("3"));
    // Set_List_Text is enough to load the lubricator; no separate activated signal is sent here,
    // unlike after a bare setCurrentIndex.
    Set_List_Text(s->cobSerial_No, "A1");
    QCOMPARE(headerTexts(s), (QStringList{"Hall 1", "A1", "Fan", "2026/01/02", "EQ-1", "6", capacity, "EP2", volume,
                                          interval, "7", "RF9", "Bob"}));
    QCOMPARE(s->txAdjust_Date->text(), QString("2026/02/03"));
    QCOMPARE(s->txActive_Setting->text(), QString("6"));
    QCOMPARE(s->txApproval_By->text(), QString("Ann"));
    // The adjustment date is filled although it is hidden. isVisibleTo asks whether the field
    // would show if the screen did, so the answer does not depend on the window being on display.
    QVERIFY(!s->txAdjust_Date->isVisibleTo(s) && !s->laImpro_Result->isVisibleTo(s));
    for (QLineEdit* t : {s->txInstall_Region, s->txRFID, s->txInterval}) {
        QVERIFY(t->isReadOnly());
        QCOMPARE(t->palette().color(QPalette::Base), gColor_TextBox_Disabled_Back);
    }
    QCOMPARE(s->txInterval->accessibleName(), QString("Relubrication interval (hrs)"));
}

void TestRecords2::individualTypedSerial() {
    Fixture fx;
    fx.addLubricator("A1", 1);
    fx.addLubricator("B2", 2);
    addHistory(fx, {1, "A1", 11, "", 11, "", "2026/02/01 10:00:00", "", "", ""});
    startProgram(fx);
    fmIndividual_Record* s = openIndividual();
    QCOMPARE(s->cobSerial_No->currentText(), QString("A1"));

    // Typing alone changes nothing; Reporting would hand over the typed text.
    s->cobSerial_No->setEditText("b2");
    QCOMPARE(s->txLubricator->text(), QString("150ml"));
    QCOMPARE(s->fGrid1Model->rowCount(), 1);
    // Enter looks it up as the database compares, and shows the stored serial no.
    pressEnterIn(s->cobSerial_No);
    // The typed "b2" is replaced by the stored spelling, so what the screen shows from now on is
    // the serial no. as registered.
    QCOMPARE(s->cobSerial_No->currentText(), QString("B2"));
    QCOMPARE(s->cobSerial_No->currentIndex(), 1);
    // A lubricator without history shows one blank row, so rowCount is 1 while recordCount, the
    // number of real records, is 0. Code that needs to know whether there is history must ask for
    // the latter.
    QCOMPARE(s->fGrid1Model->rowCount(), 1);
    QCOMPARE(s->fGrid1Model->recordCount(), 0);

    // An unregistered serial no.: everything is emptied and there is nothing to print.
    Set_List_Text(s->cobSerial_No, "A1");
    s->buPrint_Click();
    QCOMPARE(gRS_Individual_Record.rowCount(), 1);
    s->cobSerial_No->setEditText("NONE");
    pressEnterIn(s->cobSerial_No);
    QCOMPARE(headerTexts(s), QStringList(13, QString()));
    QCOMPARE(s->cobSerial_No->currentIndex(), -1);
    QCOMPARE(s->fGrid1Model->rowCount(), 1);
    QCOMPARE(gridRow(s, 0), QStringList(6, QString()));
    // The rows of the earlier print are dropped as soon as the unknown serial no. is entered, not
    // only at the next print. Otherwise the history of A1 could be printed under an empty header.
    QCOMPARE(gRS_Individual_Record.rowCount(), 0);
    // Forgets the report shown by the first print, so the check after the second click cannot
    // mistake it for a new one.
    Platform::Report::clearLastShown();
    s->buPrint_Click();
    QVERIFY(!Platform::Report::lastShown());
    QCOMPARE(s->cobSerial_No->count(), 2);  // nothing typed is added to the list
    QCOMPARE(fx.dialogs().size(), 0);
}

void TestRecords2::individualEmptyRegisterAndNoHistory() {
    Fixture fx;
    startProgram(fx);
    fmIndividual_Record* s = openIndividual("X");
    QCOMPARE(s->cobSerial_No->count(), 0);
    QCOMPARE(s->cobSerial_No->currentText(), QString());
    // With nothing registered at all the grid is filled with 20 blank rows, not with the single
    // one a lubricator without history gets.
    QCOMPARE(s->fGrid1Model->rowCount(), 20);
    QCOMPARE(s->txLubricator->text(), QString());
    // The handed-over "X" is used up here too, even though there is no list it could have been
    // found in.
    QCOMPARE(gSelected_Serial, QString());
    for (int c = 0; c < 6; ++c)
        QCOMPARE(s->fGrid1->columnWidth(c), Twips(QList<int>{500, 1900, 1600, 1600, 3700, 1000}[c]));
}

void TestRecords2::individualBackAndLanguageSwitch() {
    Fixture fx;
    fx.addLubricator("A1", 1);
    fx.addLubricator("B2", 2);
    MDIForm1* w = startProgram(fx);
    fmIndividual_Record* s = openIndividual("B2");
    QCOMPARE(s->cobSerial_No->currentText(), QString("B2"));
    // A language switch reloads the screen: new captions, the first lubricator.
    w->mSpanish_Click();
    // Fetched again because the switch reloads the screen; the pointer from before must not be
    // used any further. The reload finds nothing handed over, as B2 was used up at the first
    // opening, and so shows A1.
    s = individual();
    QVERIFY(s);
    QCOMPARE(s->cobSerial_No->currentText(), QString("A1"));
    QCOMPARE(s->windowTitle(), Res_Text(224, 3));
    QCOMPARE(s->laSet_Period_Ref->text(), Res_Text(87, 3));
    QCOMPARE(s->buRevise->text(), Res_Text(281, 3));
    QVERIFY(s->Image1->pictureFile().endsWith("copyright_sp(tallowin).bmp"));
    // Back: the home page.
    s->buBack_Click();
    // Screens are deleted later, through a posted event that is handled when control returns to
    // the event loop. The test never returns there, so it has these events delivered at once;
    // after that the screen is really gone and the global pointer to it reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Screens::isOpen(ScreenCode::Individual_Record));
    QVERIFY(!gIndividual_Record_Open);
    QVERIFY(Screens::isOpen(ScreenCode::Home_Page));
    // The menu opens it on the first lubricator.
    w->mIndividual_Record_Click();
    QCOMPARE(individual()->cobSerial_No->currentText(), QString("A1"));
}

void TestRecords2::registrationDoubleClickOpensIndividualRecord() {
    Fixture fx;
    fx.addLubricator("A1", 1);
    fx.addLubricator("B2", 2);
    startProgram(fx);
    auto* reg = Screens::bringToFrontAs<fmRegistration>(ScreenCode::Registration);
    QVERIFY(reg);
    // Finds the row by its serial no., which is in column 2 of the list, so the test does not
    // depend on the list's order. The handler below works on the current row.
    for (int r = 0; r < reg->lvRegModel->rowCount(); ++r)
        if (reg->lvRegModel->cell(r, 2) == "B2") reg->lvReg->setCurrentIndex(reg->lvRegModel->index(r, 0));
    reg->lvReg_DblClick();
    fmIndividual_Record* s = individual();
    QVERIFY(s);
    QCOMPARE(s->cobSerial_No->currentText(), QString("B2"));
    QVERIFY(!Screens::isOpen(ScreenCode::Registration));
    QCOMPARE(gSelected_Serial, QString());
}

void TestRecords2::generalGridDoubleClickOpensIndividualRecord() {
    Fixture fx;
    fx.addLubricator("A1", 1);
    fx.addLubricator("B2", 2);
    addHistory(fx, {1, "A1", 11, "", 11, "", "2026/02/01 10:00:00", "", "", ""});
    addHistory(fx, {2, "B2", 11, "", 11, "", "2026/02/02 10:00:00", "", "", ""});
    startProgram(fx);
    gSelected_Serial.clear();
    auto* g = Screens::bringToFrontAs<fmGeneral_Record>(ScreenCode::General_Record);
    // Stays -1 when the record is not in the grid, which the check after the loop reports instead
    // of letting the test click on a wrong row. Column 1 holds the record's auto_serial.
    int row = -1;
    for (int r = 0; r < g->fGrid1Model->total(); ++r)
        if (g->fGrid1Model->cell(r, 1) == "2") row = r;
    QVERIFY(row >= 0);
    g->fGrid1->setCurrentIndex(g->fGrid1Model->index(row, 2));
    // A real double click arrives as a click followed by a double click, so both handlers are
    // called in that order.
    g->fGrid1_Click();
    g->fGrid1_DblClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Screens::isOpen(ScreenCode::General_Record));
    fmIndividual_Record* s = individual();
    QVERIFY(s);
    QCOMPARE(s->cobSerial_No->currentText(), QString("B2"));
    QCOMPARE(gridRow(s, 0)[1], QString("2026/02/02 10:00:00"));
}

void TestRecords2::reportingOpensGeneralRecordOnTheSerial() {
    Fixture fx;
    fx.addLubricator("A1", 1);
    fx.addLubricator("B2", 2);
    // An open record: a warning date and no maintenance date. B2 has no other, so this is the one
    // that must be loaded on the general record screen.
    addHistory(fx, {1, "B2", 1, "Low level", 0, "", {}, "", "2026/03/01 08:00:00", ""});
    startProgram(fx);
    fmIndividual_Record* s = openIndividual("B2");
    // Only typed, with blanks: handed over trimmed.
    s->cobSerial_No->setEditText(" B2 ");
    s->buRevise_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Screens::isOpen(ScreenCode::Individual_Record));
    fmGeneral_Record* g = general();
    QVERIFY(g);
    // The general record screen leaves the handed-over serial no. in place, while the individual
    // record empties it. This is why the tests that open the general record directly clear the
    // global first.
    QCOMPARE(gSelected_Serial, QString("B2"));
    QCOMPARE(g->cobSerial_No->currentText(), QString("B2"));
    QCOMPARE(g->txFrom->text(), QString("B2"));
    // The lubricator's open record is loaded for completing.
    QCOMPARE(g->Loaded_Auto_Serial, 1);
    QVERIFY(g->buEnter->isEnabled());
}

void TestRecords2::closingAtEnter() {
    Fixture fx;
    fx.addSiteRecord();
    fx.start();
    // The waiting calculations are left out here and added after the screen is open, since opening
    // it drops them.
    addWithRecords(fx, "DEL", 1, "R1", false);
    addWithRecords(fx, "KEEP", 2, "R2", false);
    // History rows of both, interleaved; the last download ended with the 6th row (of KEEP).
    fx.sql("delete from kv_history");
    // DEL gets the rows 2, 5 and 8, KEEP the other seven. Fixed auto_serial values make it
    // possible to work out by hand which rows lie before the baseline.
    for (int i = 1; i <= 10; ++i)
        fx.sql("insert into kv_history(auto_serial, serial_no, maintenance_date) values(?, ?, '2026/02/01')",
               {i, (i == 2 || i == 5 || i == 8) ? "DEL" : "KEEP"});
    // The baseline is a number of rows, counted from the start of the history, and not an
    // auto_serial. That is why deleting rows in front of it has to lower it.
    fx.sql("update patrol_time set kv_history_record_num=6");
    fmGeneral_Record* s = enterRecord("DEL", kClosed, kRoutine);
    addCalculation(fx, "DEL", "R1");
    addCalculation(fx, "KEEP", "R2");
    answer(Answer::Yes);
    s->buEnter_Click();

    QCOMPARE(fx.dialogs().size(), 1);
    const auto& q = fx.dialogs().first();
    QCOMPARE(q.text, QString("This will erase all records related to this device in database!"));
    QCOMPARE(q.buttons, Platform::Buttons::YesNo);
    // No is the default button, so pressing Enter out of habit does not erase the lubricator.
    QCOMPARE(q.def, Platform::DefaultButton::Second);
    QCOMPARE(q.icon, Platform::Icon::Exclamation);
    QCOMPARE(q.title, QString("Confirm"));
    // Every record of it is gone but its waiting calculation; no maintenance record was written.
    QCOMPARE(identityCounts(fx, "DEL"), (QList<int>{0, 0, 0, 0, 1}));
    // Ten rows less the three of DEL. Had closing also saved its maintenance record, there would
    // be eight.
    QCOMPARE(fx.value("select count(*) from kv_history").toInt(), 7);
    // The baseline still ends at the same row: 4 of the first 6 rows remain.
    QCOMPARE(fx.value("select kv_history_record_num from patrol_time").toInt(), 4);
    QCOMPARE(identityCounts(fx, "KEEP"), (QList<int>{1, 1, 7, 2, 1}));
    // The panel is reset to the error-report list, which no longer holds it.
    QStringList listed;
    for (int i = 0; i < s->cobSerial_No->count(); ++i) listed << s->cobSerial_No->itemText(i);
    QCOMPARE(listed, QStringList{"KEEP"});
    QCOMPARE(s->cobCause_Of_Issues->currentIndex(), -1);
    QVERIFY(!gridColumnHolds(s, 2, "DEL"));
}

void TestRecords2::closingAnsweredNo() {
    Fixture fx;
    fx.addSiteRecord();
    fx.start();
    addWithRecords(fx, "DEL", 1, "R1");
    fmGeneral_Record* s = enterRecord("DEL", kClosed, kRefill);
    s->txDescription->setPlainText("worn out");
    // Taken after the screen is open and filled in, right before Enter, so that whatever opening
    // the screen changes in the tables is already part of it.
    const QStringList before = snapshot(fx);
    answer(Answer::No);
    s->buEnter_Click();
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(snapshot(fx), before);
    // The panel keeps every entry.
    QCOMPARE(s->cobSerial_No->currentText(), QString("DEL"));
    // The answer No returns to the panel as it was, so the user can correct the cause without
    // entering the rest again.
    QCOMPARE(s->cobCause_Of_Issues->currentIndex(), kClosed);
    QCOMPARE(s->cobMaintain_Properly->currentIndex(), kRefill);
    QCOMPARE(s->txDescription->toPlainText(), QString("worn out"));
    QCOMPARE(s->txGrease_Capacity->text(), QString("120"));
}

void TestRecords2::replacementAtEnter_data() {
    QTest::addColumn<int>("maintain");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("rfid");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("under repairing, new serial no.") << kUnderRepairing << "NEW" << "" << true;
    QTest::newRow("reinstall, new RFID code") << kReinstall << "" << "RNEW" << true;
    // The blanks around both values must be gone from what is stored; the test compares with the
    // trimmed texts.
    QTest::newRow("reinstall, both") << kReinstall << " NEW " << " RNEW " << true;
    // Only some kinds of maintenance ask for a new identity. With the others Enter saves at once,
    // and the lubricator keeps its serial no. and code.
    QTest::newRow("routine inspection: no dialog") << kRoutine << "" << "" << false;
}

void TestRecords2::replacementAtEnter() {
    QFETCH(int, maintain);
    QFETCH(QString, serial);
    QFETCH(QString, rfid);
    QFETCH(bool, dialog);
    Fixture fx;
    fx.addSiteRecord();
    fx.start();
    addWithRecords(fx, "OLD", 4, "ROLD", false);
    addWithRecords(fx, "OTHER", 5, "ROTHER", false);
    // A malfunction cause with the maintenance under test. The screen is opened and filled in
    // before the calculations are added, so that they still wait when Enter is pressed.
    fmGeneral_Record* s = enterRecord("OLD", kMalfunction, maintain);
    addCalculation(fx, "OLD", "ROLD");
    addCalculation(fx, "OTHER", "ROTHER");
    if (dialog)
        onModal([&](QDialog* d) {
            auto* dg = static_cast<dgReplaceSN*>(d);
            dg->snTB->setText(serial);
            dg->rfidTB->setText(rfid);
            dg->yesBTN->click();
        });
    s->buEnter_Click();
    QCOMPARE(fx.dialogs().size(), dialog ? 1 : 0);
    if (dialog) QCOMPARE(fx.dialogs()[0].text, QString("dgReplaceSN"));

    const QString now = serial.trimmed().isEmpty() ? "OLD" : serial.trimmed();
    const QString code = rfid.trimmed().isEmpty() ? "ROLD" : rfid.trimmed();
    // The whole record under its new identity, plus the maintenance record saved under it.
    QCOMPARE(identityCounts(fx, now), (QList<int>{1, 1, 4, 2, 1}));
    if (now != "OLD") QCOMPARE(identityCounts(fx, "OLD"), (QList<int>{0, 0, 0, 0, 0}));
    // Only the 3 renamed history rows carry the new code; the record saved by Enter has none, so
    // the count is 3 and not 4. Without a new code no history row matches.
    QCOMPARE(identityCounts(fx, now, code), (QList<int>{1, 1, rfid.trimmed().isEmpty() ? 0 : 3, 2, 1}));
    // The highest auto_serial is the record just written. It must already be under the new serial
    // no., so the replacement has to take place before the record is saved.
    const QSqlRecord saved = fx.rows("select * from kv_history order by auto_serial desc").first();
    QCOMPARE(saved.value("serial_no").toString(), now);
    QCOMPARE(saved.value("index_of_cause").toInt(), 15);
    QCOMPARE(fx.value("select auto_id from kv_ref where serial_no=?", {now}).toInt(), 4);
    QCOMPARE(fx.value("select balance from kv_ref where serial_no=?", {now}).toInt(), 120);
    QCOMPARE(identityCounts(fx, "OTHER", "ROTHER"), (QList<int>{1, 1, 0, 2, 1}));
}

// Leaving the dialog with No stops Enter as a whole: neither the new serial no. nor the
// maintenance record may be stored, and the lubricator stays chosen on the panel.
void TestRecords2::replacementCancelledAtEnter() {
    Fixture fx;
    fx.addSiteRecord();
    fx.start();
    addWithRecords(fx, "OLD", 4, "ROLD", false);
    fmGeneral_Record* s = enterRecord("OLD", kMalfunction, kUnderRepairing);
    addCalculation(fx, "OLD", "ROLD");
    const QStringList before = snapshot(fx);
    onModal([&](QDialog* d) {
        static_cast<dgReplaceSN*>(d)->snTB->setText("NEW");
        static_cast<dgReplaceSN*>(d)->noBTN->click();
    });
    s->buEnter_Click();
    QCOMPARE(snapshot(fx), before);
    QCOMPARE(s->cobSerial_No->currentText(), QString("OLD"));
}

void TestRecords2::replacementUndoneWhenTheRecordFails() {
    Fixture fx;
    fx.addSiteRecord();
    fx.start();
    addWithRecords(fx, "OLD", 4, "ROLD", false);
    fmGeneral_Record* s = enterRecord("OLD", kMalfunction, kReinstall);
    addCalculation(fx, "OLD", "ROLD");
    const QString shownRfid = s->txRFID->text();
    // Refuses inserts into the history but not updates. The renames therefore go through, and the
    // failure comes afterwards, when the maintenance record is saved. Both steps must share one
    // transaction for the snapshots to match.
    fx.sql("create trigger refuse before insert on kv_history begin select raise(abort, 'disk full'); end");
    const QStringList before = snapshot(fx);
    onModal([&](QDialog* d) {
        static_cast<dgReplaceSN*>(d)->snTB->setText("NEW");
        static_cast<dgReplaceSN*>(d)->rfidTB->setText("RNEW");
        static_cast<dgReplaceSN*>(d)->yesBTN->click();
    });
    // Two separate things are queued: the handler above serves the replacement dialog, and this
    // answer closes the error message that follows. They are entries 0 and 1 of the log.
    answer(Answer::OK);
    s->buEnter_Click();
    QCOMPARE(fx.dialogs().size(), 2);
    QVERIFY(fx.dialogs()[1].text.contains("disk full"));
    // The lubricator keeps its identity, in the tables and on the panel.
    QCOMPARE(snapshot(fx), before);
    // The panel must not run ahead of the database: a serial no. already changed there would name
    // a lubricator that the rollback has taken away.
    QCOMPARE(s->cobSerial_No->currentText(), QString("OLD"));
    QCOMPARE(s->txSerial_No->text(), QString("OLD"));
    QCOMPARE(s->txRFID->text(), shownRfid);
}

// ---- printouts -------------------------------------------------------------------------------------

void TestRecords2::printedColumnChoice() {
    Fixture fx;
    startProgram(fx);
    // All fields are set before the dialog is made, so the check below proves that creating the
    // dialog clears the choice of an earlier print.
    gPrint_Fields.fill(true);
    fmSelect_Fields d;
    QCOMPARE(d.windowTitle(), QString("Select printed fields"));
    QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
    // Every print starts with no column chosen.
    for (bool f : gPrint_Fields) QVERIFY(!f);
    QVERIFY(!d.opSelect[0]->isChecked() && !d.opSelect[1]->isChecked());
    // isHidden is used because this dialog is never shown: it is true only for parts hidden on
    // purpose, whereas isVisible would be false for every part of it.
    QVERIFY(d.ckFields[10]->isHidden() && d.buCancel->isHidden());
    QCOMPARE(d.ckFields[6]->text(), QString("Record date"));
    Select_Option(d.opSelect[0]);
    // "All" covers the fields 0 to 9. Field 10 has a hidden box and must stay off, since a user
    // could neither see nor undo it.
    for (int i = 0; i < 10; ++i) QVERIFY(gPrint_Fields[size_t(i)] && d.ckFields[size_t(i)]->isChecked());
    QVERIFY(!gPrint_Fields[10]);
    // The boxes and gPrint_Fields stay in step: one click after "all" takes out just that column.
    d.ckFields[4]->click();
    QVERIFY(!gPrint_Fields[4]);
    Select_Option(d.opSelect[1]);
    for (bool f : gPrint_Fields) QVERIFY(!f);
    d.ckFields[9]->click();
    QVERIFY(gPrint_Fields[9]);
}

void TestRecords2::generalRecordPrint_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("choice");  // "none", "all", "all but cause"
    QTest::newRow("English, nothing chosen") << 0 << "none";
    // Leaving the dialog without Enter does not cancel the print; it gives the same report as
    // Enter with nothing chosen.
    QTest::newRow("English, closed without Enter: the report all the same") << 0 << "closed";
    QTest::newRow("English, everything") << 0 << "all";
    QTest::newRow("Spanish, everything but the cause") << 3 << "all but cause";
}

void TestRecords2::generalRecordPrint() {
    QFETCH(int, language);
    QFETCH(QString, choice);
    Fixture fx;
    fx.addSiteRecord();
    // The language is written before the start, which is when the program reads it.
    fx.sql("update system_para set lang=?", {language});
    fx.start();
    fx.addLubricator("A1", 1);
    fx.addLubricator("B2", 2);
    fx.sql("update kv_ref set rfid_code='RF-A1' where serial_no='A1'");
    // The first record has known indexes and empty texts, so its cause must come from the text
    // table in the current language. The second has its own wording, "Belt" and "Own work", which
    // is printed as stored in either language.
    fx.sql("insert into kv_history(auto_serial, serial_no, install_region, application, equipment_no, index_of_cause, "
           "cause_of_issues, index_of_maintain, maintain_properly, maintenance_date, maintenance, active_setting, "
           "grease_capacity_after, approval_by) values "
           "(1, 'A1', 'HallA', 'FanA', 'EQA', 13, '', 15, '', '2026/02/01 10:00:00', 'Ann', 6, 140, 'Boss'), "
           "(2, 'B2', 'HallB', 'PumpB', 'EQB', 17, 'Belt', 19, 'Own work', '2026/02/02 10:00:00', 'Bob', 4, 90, 'Boss')");
    gSelected_Serial.clear();
    auto* g = Screens::bringToFrontAs<fmGeneral_Record>(ScreenCode::General_Record);
    QCOMPARE(g->fGrid1Model->total(), 2);
    onModal([&](QDialog* d) {
        auto* f = static_cast<fmSelect_Fields*>(d);
        if (choice == "closed") return f->reject();
        if (choice != "none") Select_Option(f->opSelect[0]);
        // Field 4 is the cause. It was switched on by "all" just before, so this click switches it
        // off.
        if (choice == "all but cause") f->ckFields[4]->click();
        f->buEnter->click();
    });
    g->buPrint_Click();
    auto report = Platform::Report::lastShown();
    QVERIFY(report);
    QCOMPARE(report->layout().caption, QString("General Record"));
    const bool all = choice != "none" && choice != "closed";
    const QStringList empty2 = {"", ""};
    // No. and RFID Code are always printed; the other columns as chosen; the approving account never.
    QCOMPARE(reportColumn(*report, "no_"), (QStringList{"1", "2"}));
    QCOMPARE(reportColumn(*report, "rfid_code"), (QStringList{"RF-A1", ""}));
    QCOMPARE(reportColumn(*report, "serial_no"), (all ? QStringList{"A1", "B2"} : empty2));
    QCOMPARE(reportColumn(*report, "install_region"), (all ? QStringList{"HallA", "HallB"} : empty2));
    QCOMPARE(reportColumn(*report, "maintenance"), (all ? QStringList{"Ann", "Bob"} : empty2));
    // An amount that was not chosen arrives as 0 and not as an empty text like the other columns,
    // because the field is a number.
    QCOMPARE(reportColumn(*report, "balance"), (all ? QStringList{"140", "90"} : QStringList{"0", "0"}));
    // Record 1 has index 13, which reads as text 115 in the chosen language; record 2 shows its
    // stored "Belt".
    QCOMPARE(reportColumn(*report, "cause"),
             (choice == "all" ? QStringList{Res_Text(115, language), "Belt"} : empty2));
    QCOMPARE(reportColumn(*report, "approval_by"), empty2);
    // The grid keeps its full values.
    QCOMPARE(g->fGrid1Model->cell(0, 2), QString("A1"));

    // Pages and the labels on them exist only after the layout, so this comes before labelOn; the
    // field values above did not need it.
    report->layoutAll();
    QCOMPARE(report->pageCount(), 1);
    QCOMPARE(labelOn(*report, 0, "laReport_Name"), language == 0 ? QString("Progress Report") : Res_Text(138, 3));
    QCOMPARE(labelOn(*report, 0, "laPage_Cnt"), QString("1"));
    QCOMPARE(labelOn(*report, 0, "laContact"), gContact_Line);
    QCOMPARE(labelOn(*report, 0, "laComment"), Res_Text(269, language));
    const QString pdf = fx.path("general.pdf");
    QVERIFY(report->writePdf(pdf));
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    const QString& text = pages[0];
    // Checked word by word, since a long heading may wrap in its narrow column, and pdftotext then
    // puts its words on different lines.
    for (int heading : {43, 18, 171, 299, 27, 50, 91, 317, 98, 220, 231})
        for (const QString& word : Res_Text(heading, language).split(' ', Qt::SkipEmptyParts))
            QVERIFY2(text.contains(word), qPrintable(Res_Text(heading, language)));
    QVERIFY(text.contains("RF-A1"));
    QCOMPARE(text.contains("HallB"), all);
    QCOMPARE(text.contains("Own work"), all);
    QCOMPARE(text.contains("Belt"), choice == "all");
    QVERIFY(!text.contains("Boss"));

    // A second print reads the rows again and takes its own choice.
    onModal([&](QDialog* d) {
        Select_Option(static_cast<fmSelect_Fields*>(d)->opSelect[0]);
        static_cast<fmSelect_Fields*>(d)->buEnter->click();
    });
    // Changed between the two prints without reloading the grid. "Cid" in the second report shows
    // that the rows come from the database at each print and are not kept from the first.
    fx.sql("update kv_history set maintenance='Cid' where auto_serial=2");
    g->buPrint_Click();
    QCOMPARE(reportColumn(*Platform::Report::lastShown(), "maintenance"), (QStringList{"Ann", "Cid"}));
}

// With no lubricator registered the print button does nothing: the dialog for the columns does not
// appear and no report is made.
void TestRecords2::generalRecordPrintWithoutLubricators() {
    Fixture fx;
    startProgram(fx);
    gSelected_Serial.clear();
    auto* g = Screens::bringToFrontAs<fmGeneral_Record>(ScreenCode::General_Record);
    g->buPrint_Click();
    QCOMPARE(fx.dialogs().size(), 0);
    QVERIFY(!Platform::Report::lastShown());
}

void TestRecords2::generalRecordPrintPagesInEveryOrder_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("descending");
    QTest::newRow("all, ascending") << int(History_Field::All) << false;
    QTest::newRow("all, descending") << int(History_Field::All) << true;
    QTest::newRow("install region, ascending") << int(History_Field::Install_Region) << false;
    QTest::newRow("install region, descending") << int(History_Field::Install_Region) << true;
    QTest::newRow("maintain properly") << int(History_Field::Maintain) << false;
    QTest::newRow("maintain properly, descending") << int(History_Field::Maintain) << true;
    // This choice keeps only the latest record of each lubricator, so it yields far fewer rows
    // than the others.
    QTest::newRow("last one of all") << int(History_Field::Last_One) << false;
}

// Over several pages the printout reads its rows a page at a time from the row that starts each
// page, and prints every row of the search once, in the grid's order, also where the order's
// values are empty (NULL) or repeat.
void TestRecords2::generalRecordPrintPagesInEveryOrder() {
    QFETCH(int, field);
    QFETCH(bool, descending);
    Fixture fx;
    fx.addSiteRecord();
    fx.start();
    for (int i = 1; i <= 6; ++i) fx.addLubricator(QString("S%1").arg(i), i);
    // The divisors 6, 5, 4 and 7 mix repeated and empty values in each column. Record 7 gets S2,
    // "Hall 1", "Work 1" and no description; record 20 gets S3, no region, no maintenance text and
    // "D2". Many rows thus tie in the sort order, also where one page ends and the next begins.
    for (int n = 1; n <= 40; ++n)
        fx.sql("insert into kv_history(auto_serial, serial_no, install_region, index_of_cause, index_of_maintain, "
               "maintain_properly, description) values (?, ?, ?, 13, 19, ?, ?)",
               {n, QString("S%1").arg(n % 6 + 1), n % 5 == 0 ? QVariant() : QVariant(QString("Hall %1").arg(n % 3)),
                n % 4 == 0 ? QVariant() : QVariant(QString("Work %1").arg(n % 2)),
                n % 7 == 0 ? QVariant() : QVariant(QString("D%1").arg(n % 3))});
    gSelected_Serial.clear();
    auto* g = Screens::bringToFrontAs<fmGeneral_Record>(ScreenCode::General_Record);
    Set_List_Index(g->cobSite_Search, field);
    Select_Option(descending ? g->opDesc : g->opAsc);
    g->Search_Records();
    const int rows = int(g->fGrid1Model->total());
    QVERIFY(rows > 0);
    QStringList grid;
    // Column 1 holds the auto_serial, which is unique. Comparing these lists shows a lost, doubled
    // or misplaced row even where all its other values repeat.
    for (int r = 0; r < rows; ++r) grid << g->fGrid1Model->cell(r, 1);
    onModal([](QDialog* d) {
        Select_Option(static_cast<fmSelect_Fields*>(d)->opSelect[0]);
        static_cast<fmSelect_Fields*>(d)->buEnter->click();
    });
    g->buPrint_Click();
    auto report = Platform::Report::lastShown();
    QVERIFY(report);
    QCOMPARE(report->rowCount(), qint64(rows));
    // Division rounded up: 40 rows give 48 / 9 = 5 pages, 9 rows give 17 / 9 = 1, and 10 rows give
    // 18 / 9 = 2.
    QCOMPARE(report->pageCount(), (rows + 8) / 9);  // nine rows of 900 twips a page
    QCOMPARE(reportColumn(*report, "auto_serial"), grid);
    QStringList numbers;
    for (int r = 1; r <= rows; ++r) numbers << QString::number(r);
    QCOMPARE(reportColumn(*report, "no_"), numbers);
    // Each page shows its own rows, numbered on from the page before.
    for (int page = 0; page < report->pageCount(); ++page) {
        QStringList shown;
        for (const auto& it : report->items(page))
            if (it.control->name == "txNo") shown << it.text;
        // Page 0 must show 1 to 9 and page 1 must show 10 to 18. On the last page mid returns what
        // is left, so 40 rows end with 37 to 40.
        QCOMPARE(shown, numbers.mid(page * 9, 9));
    }
}

void TestRecords2::individualRecordPrint_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Spanish") << 3;
}

void TestRecords2::individualRecordPrint() {
    QFETCH(int, language);
    Fixture fx;
    fx.addSiteRecord();
    fx.sql("update system_para set lang=?", {language});
    fx.sql("insert into kv_ref(serial_no, install_date, auto_id, equ_type, lubricator_type, active_setting, "
           "install_region, application, equipment_no, grease_no, operator, rfid_code, B_replenishing0, B_interval0, "
           "ref_month) values('A1', '2026/01/02 00:00:00', 1, 0, 1, 5, 'Hall 1', 'Fan', 'EQ-1', 'EP2', 'Bob', 'RF9', "
           "1.5, 1000, 7)");
    addHistory(fx, {1, "A1", 11, "Nil", 11, "Routine inspect", "2026/02/01 10:00:00", QVariant(), "", "Ann"});
    addHistory(fx, {2, "A1", 13, "Feed clogged", 15, "Refill grease", "2026/03/01 10:00:00", "Line cleaned", "", "Cy"});
    // The open record is printed last, with no record date and its warning date in the description
    // column. Its cause "Low level" is printed, though the grid leaves it blank.
    addHistory(fx, {3, "A1", 1, "Low level", 0, "", {}, "", "2026/03/05 08:00:00", ""});
    fx.start();
    fmIndividual_Record* s = openIndividual("A1");
    s->buPrint_Click();
    auto report = Platform::Report::lastShown();
    QVERIFY(report);
    QCOMPARE(report->layout().caption, QString("DataReport5"));
    QCOMPARE(reportColumn(*report, "no_"), (QStringList{"1", "2", "3"}));
    QCOMPARE(reportColumn(*report, "maintenance_date"),
             (QStringList{"2026/03/01 10:00:00", "2026/02/01 10:00:00", ""}));
    QCOMPARE(reportColumn(*report, "description"), (QStringList{"Line cleaned", "", "2026/03/05 08:00:00"}));
    QCOMPARE(reportColumn(*report, "cause"), (QStringList{"Feed clogged", "Nil", "Low level"}));

    report->layoutAll();
    const auto L = [&](int n) { return Res_Text(n, language); };
    QCOMPARE(labelOn(*report, 0, "laReport_Name"), L(131));
    QCOMPARE(labelOn(*report, 0, "laInstall_Region"), L(171) + ": ");
    QCOMPARE(labelOn(*report, 0, "laInstall_Region_"), QString("Hall 1"));
    QCOMPARE(labelOn(*report, 0, "laSerial_No_"), QString("A1"));
    // Compared with the screen's own label: the printout takes this caption over from the screen
    // instead of looking it up again.
    QCOMPARE(labelOn(*report, 0, "laCal_Result"), s->laCal_Result->text());
    QCOMPARE(labelOn(*report, 0, "laRFID"), L(299));
    QCOMPARE(labelOn(*report, 0, "laOperator"), L(118));
    QCOMPARE(labelOn(*report, 0, "laInitial_Setting_"), QString("5"));
    QCOMPARE(labelOn(*report, 0, "laLubricator_"), QString("250ml"));
    QCOMPARE(labelOn(*report, 0, "laReplenishing_Volume_"), QString("1.5"));
    QCOMPARE(labelOn(*report, 0, "laRelubrication_Interval_"), QString("1000"));
    QCOMPARE(labelOn(*report, 0, "laSet_Period_Ref_"), QString("7"));
    // English prints a plain "M" here; the other language takes its word from the text table.
    QCOMPARE(labelOn(*report, 0, "laM"), language == 0 ? QString("M") : L(187));
    QCOMPARE(labelOn(*report, 0, "laHrs"), L(111));
    QCOMPARE(labelOn(*report, 0, "laPage"), L(108));
    const QString pdf = fx.path("individual.pdf");
    QVERIFY(report->writePdf(pdf));
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    for (const QString& t : {QString("Line cleaned"), QString("2026/03/05 08:00:00"), QString("RF9"), QString("EQ-1"),
                             QString("Service Co"), L(131)})
        QVERIFY2(pages[0].contains(t), qPrintable(t));
    // Newest first: the clogged feed comes before the routine inspection.
    QVERIFY(pages[0].indexOf("Line cleaned") < pages[0].indexOf("2026/02/01"));
}

void TestRecords2::individualRecordPrintOverPages() {
    Fixture fx;
    fx.addSiteRecord();
    fx.addLubricator("A1", 1);
    // The day is padded to two digits, so record 3 is dated 2026/01/03. The dates are stored as
    // text, and without the padding day 10 would sort before day 2.
    for (int i = 1; i <= 30; ++i)
        addHistory(fx, {i, "A1", 11, "", 11, "", QString("2026/01/%1 10:00:00").arg(i, 2, 10, QChar('0')),
                        QString("entry %1").arg(i), "", "Ann"});
    fx.start();
    fmIndividual_Record* s = openIndividual("A1");
    s->buPrint_Click();
    auto report = Platform::Report::lastShown();
    QVERIFY(report);
    const QString pdf = fx.path("long.pdf");
    QVERIFY(report->writePdf(pdf));
    const QStringList pages = pdfPages(pdf);
    QVERIFY(pages.size() > 1);
    QStringList entries;
    for (int p = 0; p < pages.size(); ++p) {
        // Title, lubricator block and headings on every page, and the page's number.
        QVERIFY(pages[p].contains("Individual Progress Report"));
        QVERIFY(pages[p].contains("Install region: "));
        QVERIFY(pages[p].contains("Cause of issues"));
        QCOMPARE(labelOn(*report, p, "laPage_Cnt"), QString::number(p + 1));
        static const QRegularExpression entry("entry (\\d+)");
        // Gathers the entry numbers over all pages in reading order. Comparing the whole list at
        // the end finds a row lost at a page break as well as one printed on both sides of it.
        for (auto m = entry.globalMatch(pages[p]); m.hasNext();) entries << m.next().captured(1);
    }
    // Every row once, newest first.
    QStringList expected;
    for (int i = 30; i >= 1; --i) expected << QString::number(i);
    QCOMPARE(entries, expected);
}

void TestRecords2::individualRecordPrintsNothing() {
    Fixture fx;
    fx.addLubricator("A1", 1);
    fx.addLubricator("B2", 2);
    addHistory(fx, {1, "B2", 11, "", 11, "", "2026/02/01 10:00:00", "", "", ""});
    startProgram(fx);
    // No history.
    fmIndividual_Record* s = openIndividual("A1");
    s->buPrint_Click();
    QVERIFY(!Platform::Report::lastShown());
    // B2 has history; an unregistered serial no. typed afterwards clears it.
    Set_List_Text(s->cobSerial_No, "B2");
    // Choosing B2 loads a history that could be printed. The unknown serial no. has to discard it,
    // or the click below would print the records of B2.
    s->cobSerial_No->setEditText("ZZ");
    pressEnterIn(s->cobSerial_No);
    s->buPrint_Click();
    QVERIFY(!Platform::Report::lastShown());
}

void TestRecords2::individualRecordCaptionsPrintReadably_data() {
    QTest::addColumn<int>("language");
    // The four languages are numbered 0 to 3, and each row bears the name of its text table, so a
    // failure names the language.
    for (int lang = 0; lang < 4; ++lang) QTest::newRow(qPrintable(Text_Table_Name(lang))) << lang;
}

// The captions of the individual record's printout head keep a readable size in every language: a
// caption longer than its label is printed smaller, but never below 7 points.
void TestRecords2::individualRecordCaptionsPrintReadably() {
    QFETCH(int, language);
    Fixture fx;
    fx.addSiteRecord();
    fx.sql("update system_para set lang=?", {language});
    fx.sql("insert into kv_ref(serial_no, install_date, auto_id, equ_type, lubricator_type, active_setting, "
           "install_region, application, equipment_no, grease_no, operator, rfid_code) values('A1', "
           "'2026/01/02 00:00:00', 1, 0, 1, 5, 'Hall 1', 'Fan', 'EQ-1', 'EP2', 'Bob', 'RF9')");
    addHistory(fx, {1, "A1", 11, "Nil", 11, "Routine inspect", "2026/02/01 10:00:00", QVariant(), "", "Ann"});
    fx.start();
    fmIndividual_Record* s = openIndividual("A1");
    s->buPrint_Click();
    auto report = Platform::Report::lastShown();
    QVERIFY(report);
    // Collects the captions that came out too small instead of stopping at the first, so one run
    // lists them all with their size.
    QStringList small;
    for (const char* name : {"laInstall_Region", "laApplication", "laEquipment_No", "laLubricator", "laSerial_No",
                             "laInstall_Date", "laInitial_Setting", "laGrease_No", "laReplenishing_Volume",
                             "laRelubrication_Interval", "laSet_Period_Ref"}) {
        // Reads the layout of the report that was shown, after the captions were set and fitted,
        // so the size found is the one used in print. A label missing from the section fails with
        // its name.
        const Platform::ReportControl* c = report->layout().control("Section2", name);
        QVERIFY2(c, name);
        if (c->font.size < 7) small << QString("%1 \"%2\" %3 pt").arg(name, c->caption).arg(c->font.size);
    }
    QVERIFY2(small.isEmpty(), qPrintable(small.join(", ")));
}

// Supplies main and the application object the screens need. The include after it brings in the
// moc output for the class, which is necessary because Q_OBJECT is used in a source file and not
// in a header.
QTEST_MAIN(TestRecords2)
#include "tst_records2.moc"
