// The pre-warning board: which lubricators it lists and in what order, its search bar, lights,
// pages, saved filter, clock, double click, refresh by the monitoring code, and its printout.
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <QProcess>
#include <QRegularExpression>

#include "monitoring/Board.h"
#include "platform/Report.h"
#include "shared/Helpers.h"
#include "shared/Printout.h"
#include "shared/Texts.h"
#include "monitoring/fmComm.h"
#include "monitoring/fmPre_Warning.h"
#include "platform/System.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Look.h"
#include "shared/MemTable.h"
#include "shell/MDIForm1.h"
#include "shell/ScreenFactories.h"
#include "shell/Screens.h"
#include "shell/Documents.h"
#include "shell/fmCalendar.h"
#include "shared/Picture.h"
#include "support/Fixture.h"

#include <QCalendarWidget>
#include <cmath>

using Platform::Script::answer;

namespace {

// A registered lubricator with its link-status row.
struct Lub {
    // The fields stand in the order the designated initializers below need: C++ takes them only in
    // declaration order, so a test may skip fields but may not swap them.
    QString serial;
    QString region = "Hall 1";
    QString application = "Conveyor";
    QString equipment = "EQ-1";
    // Types 0 and 1 show the stored equipment no. in the tests below; type 2 is the one the board
    // lists as a repeater.
    int equType = 0;
    // A QVariant, so that a test can pass QVariant() and store NULL for a lubricator without an
    // E.T.R. The default gives the warned date 2026/06/15, which is 15 days earlier.
    QVariant etr = "2026/06/30";
    int balance = 100;
    // They go to warning_type1, warning_type2 and warning_type3. The first is the low-level flag
    // with its red light; either of the others alone gives the grey light.
    int w1 = 0, w2 = 0, w3 = 0;
    // Written to zb_node in both tables, so that a gateway event for this node can be matched to
    // the lubricator.
    int node = 0;
};

// Inserts the pair of rows the board joins: the lubricator in kv_ref and its flags in
// connect_status, under the same serial no. and auto_id. A lubricator without the second row would
// not be listed.
void add(Fixture& fx, const Lub& l) {
    // Counts on through the whole run and does not restart with a new Fixture. A test that needs
    // the id of a lubricator has to read it back from kv_ref instead of assuming 1, 2, 3.
    static int autoId = 0;
    ++autoId;
    fx.sql("insert into kv_ref(serial_no, install_region, application, equipment_no, equ_type, etr, balance, auto_id, "
           "zb_node, install_date) values(?,?,?,?,?,?,?,?,?,'2026/01/01 00:00:00')",
           {l.serial, l.region, l.application, l.equipment, l.equType, l.etr, l.balance, autoId, l.node});
    fx.sql("insert into connect_status(serial_no, auto_id, zb_node, warning_type1, warning_type2, warning_type3) "
           "values(?,?,?,?,?,?)",
           {l.serial, autoId, l.node, l.w1, l.w2, l.w3});
}

// `count` lubricators S0001 ... with the given region, every one warned; with a `stride` coprime to
// `count` they are stored out of serial-no. order.
void addMany(Fixture& fx, int count, const QString& region = "Hall 1", int stride = 1) {
    // The serial number is ((i - 1) * stride) % count + 1. With count 45 and stride 17 the rows
    // are stored as S0001, S0018, S0035, S0007 and so on. A stride sharing a factor with count
    // would repeat serials. The ids start at 1001, clear of the small ones add() hands out. The
    // recursion yields its first row before it tests the limit, so count has to be at least 1.
    fx.sql("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
           "insert into kv_ref(serial_no, install_region, auto_id, etr, balance) "
           "select printf('S%04d', ((i - 1) * ?) % ? + 1), ?, 1000 + i, '2026/06/30', 50 from n",
           {count, stride, count, region});
    // Each underscore stands for exactly one character, so only five-character serials beginning
    // with S get a row here. A lubricator such as R1 from add() keeps its single link-status row.
    fx.sql("insert into connect_status(serial_no, auto_id, warning_type1) "
           "select serial_no, auto_id, 1 from kv_ref where serial_no like 'S____'");
}

// Opens the board as start-up leaves the program: the saved filter at its start values.
fmPre_Warning* openBoard(Fixture& fx, bool firstOpening = true) {
    // A connection that is already open is kept. If the fixture's database cannot be opened the
    // result is null, so a test that goes on without checking would crash on the pointer.
    if (!gConn.isOpen() && !gConn.open(fx.path("system_data.mdb"))) return nullptr;
    // The saved filter lives in globals that outlast the board and the test, so without this reset
    // a test would start with whatever the one before it saved. The start values are entry 0,
    // descending order and warnings only.
    if (firstOpening) {
        gBoard_Site_Index = 0;
        gBoard_Ascending = false;
        gBoard_Warning_Only = true;
    }
    if (!gBoard_Print_Table.isOpen()) Make_Board_Print_Table();
    // The board is asked for by its screen code, so the factories have to be registered before the
    // next line.
    Register_Screens();
    return Screens::bringToFrontAs<fmPre_Warning>(ScreenCode::Pre_Warning);
}

// Serial numbers on the page now shown, top to bottom. Rows with an empty serial no. are skipped,
// so an empty list means an empty page; one call returns at most a page of serials, whatever the
// size of the result.
QStringList shown(fmPre_Warning* b) {
    QStringList serials;
    for (int r = 0; r < kBoard_Page_Rows; ++r)
        if (const QString s = b->fGrid1Model->cell(r, 1); !s.isEmpty()) serials << s;
    return serials;
}

// Goes through data() with the display role, so it returns the text the view would paint, while
// shown() reads the model's stored cell.
QString cell(fmPre_Warning* b, int row, int column) {
    return b->fGrid1Model->data(b->fGrid1Model->index(row, column), Qt::DisplayRole).toString();
}

// Captions and enabled states of the page buttons: "1 2 ... 10", "+" enabled / "-" disabled each.
QString pageButtons(fmPre_Warning* b) {
    QStringList out;
    for (QPushButton* p : b->buPage) out << p->text() + (p->isEnabled() ? "+" : "-");
    // The three parts are joined by bars, and a disabled block button leaves its part empty: "|1+
    // 2+ ...|next" is the first block with more to follow, "prev|21+ ...|" the last one.
    return QString("%1|%2|%3").arg(b->buPrev_Pages->isEnabled() ? "prev" : "", out.join(' '),
                                   b->buNext_Pages->isEnabled() ? "next" : "");
}

// The tests rely on the board reacting to this as to a choice by the user: after entry 5 the From
// box takes 3 characters, after entry 4 it takes 10.
void chooseField(fmPre_Warning* b, int index) { Set_List_Index(b->cobSite_Search, index); }

// Types bounds into From and To and leaves each box as the user would.
void search(fmPre_Warning* b, const QString& from, const QString& to) {
    // setText moves no focus, so the lost-focus handlers are called directly. From is left first,
    // while To still holds its earlier text; a test that expects one message has to allow for both
    // handlers running.
    b->txFrom->setText(from);
    b->txFrom_LostFocus();
    b->txTo->setText(to);
    b->txTo_LostFocus();
}

// Only prepares the answer and returns at once. It has to be called before the double click that
// opens the calendar, because that click does not come back until the modal dialog is closed.
// Setting the selected date is not a click, so the calendar's click handler is called as well.
void pickDate(const QDate& day) {
    Platform::Script::onModal([day](QDialog* d) {
        auto* cal = qobject_cast<fmCalendar*>(d);
        QVERIFY(cal);
        cal->Calendar1->setSelectedDate(day);
        cal->Calendar1_Click();
    });
}

// Reads the global print table, which is brought up to date by Print; call it after
// buPrint_Click(), or it returns the rows of an earlier printout.
QStringList printedSerials() {
    QStringList out;
    for (int r = 0; r < gBoard_Print_Table.rowCount(); ++r) out << gBoard_Print_Table.value(r, "serial_no").toString();
    return out;
}

}  // namespace

// Qt Test runs the private slots in declaration order, and a slot with a matching _data slot once
// for each of its rows. Each test makes its own Fixture, but globals such as the language, the
// saved filter and the screen factories live on, so a test that changes them puts them back or
// relies on openBoard() to do so.
class TestBoard : public QObject {
    Q_OBJECT
private slots:
    void firstOpening();
    void rowsOption_data();
    void rowsOption();
    void cells_data();
    void cells();
    void searchColumns_data();
    void searchColumns();
    void balanceBoundNotANumber_data();
    void balanceBoundNotANumber();
    void balanceBoundFiniteOnly_data();
    void balanceBoundFiniteOnly();
    void unregisteredSerialBlocksTheSearch();
    void dateBoxesTakeDatesFromThePicker();
    void enterInFromListsEveryLubricator();
    void tiedRowsKeepOnePlace_data();
    void tiedRowsKeepOnePlace();
    void pagesAndBlocks();
    void typedPage_data();
    void typedPage();
    void emptyResult();
    void nothingRegistered();
    void savedFilterComesBack();
    void levelCheckRefreshes_data();
    void levelCheckRefreshes();
    void gatewayEventRefreshes();
    void doubleClickOpensIndividualRecord();
    void clock();
    void menuAndTileOpenTheBoard();
    void languageSwitchReloadsWithoutSaving();
    void printTableFollowsTheBoard();
    void printTableStaysStaleAfterAFailedRead();
    void printedWarnedDate_data();
    void printedWarnedDate();
    void printedWarnedDateFromTheHistory();
    void printout_data();
    void printout();
};

void TestBoard::firstOpening() {
    Fixture fx;
    add(fx, {.serial = "A1", .w1 = 1});
    // C3 is stored before B2, so the order of insertion cannot pass for the order of serial
    // numbers.
    add(fx, {.serial = "C3", .w1 = 1});
    add(fx, {.serial = "B2"});
    add(fx, {.serial = "D4", .w2 = 1});
    fmPre_Warning* b = openBoard(fx);
    QVERIFY(b);
    QCOMPARE(b->cobSite_Search->currentIndex(), 0);
    QCOMPARE(b->cobSite_Search->currentText(), QString("Serial No."));
    QVERIFY(b->opWarning->isChecked());
    QVERIFY(b->opDesc->isChecked());
    // B2 has no flag and is left out. D4 is listed on its second flag alone, and the order is
    // descending although the entry is Serial No.
    QCOMPARE(shown(b), (QStringList{"D4", "C3", "A1"}));
    QCOMPARE(b->windowTitle(), QString("Pre-Warning Monitor"));
    QCOMPARE(b->fGrid1Model->headerData(8, Qt::Horizontal, Qt::DisplayRole).toString(),
             QString("Warned date and time"));
    QCOMPARE(b->txFrom->accessibleName(), QString("From"));
}

void TestBoard::rowsOption_data() {
    QTest::addColumn<bool>("all");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("warnings only") << false << QStringList{"W1", "W2", "W3"};
    QTest::newRow("all") << true << QStringList{"N0", "W1", "W2", "W3"};
}

void TestBoard::rowsOption() {
    QFETCH(bool, all);
    QFETCH(QStringList, expected);
    Fixture fx;
    add(fx, {.serial = "N0"});
    // Each of the three carries a different single flag, so the warnings-only case fails if the
    // filter overlooks one of them.
    add(fx, {.serial = "W1", .w1 = 1});
    add(fx, {.serial = "W2", .w2 = 1});
    add(fx, {.serial = "W3", .w3 = 1});
    // A lubricator without a link-status row is never listed.
    fx.sql("insert into kv_ref(serial_no, auto_id) values('X9', 99)");
    fmPre_Warning* b = openBoard(fx);
    // The order is chosen first and the row option second, so the check on opAsc below would catch
    // a row option that disturbs the order group.
    Select_Option(b->opAsc);
    Select_Option(all ? b->opAll : b->opWarning);
    QCOMPARE(shown(b), expected);
    // The two choices are independent.
    QVERIFY(b->opAsc->isChecked());
    QCOMPARE(b->opAll->isChecked(), all);
}

void TestBoard::cells_data() {
    QTest::addColumn<int>("equType");
    QTest::addColumn<int>("w1");
    QTest::addColumn<int>("w2");
    QTest::addColumn<int>("w3");
    QTest::addColumn<QStringList>("cells");  // columns 0..8 as shown, the light's meaning in 7
    // An OLE colour with red in the lowest byte: 0x0000FF is red, 0x00FF00 green and 0xC0C0C0
    // grey. The test converts it with Ole_Color before comparing.
    QTest::addColumn<quint32>("colour");
    // The warned date is the E.T.R. less 15 days: 2026/06/30 gives 2026/06/15.
    QTest::newRow("low level") << 0 << 1 << 0 << 0
                               << QStringList{"1", "L1", "Hall 1", "Conveyor", "EQ-1", "2026/06/30", "100",
                                              "Low level", "2026/06/15"}
                               << quint32(0x0000FF);
    QTest::newRow("other warning") << 1 << 0 << 1 << 0
                                   << QStringList{"1", "L1", "Hall 1", "Conveyor", "EQ-1", "2026/06/30", "100",
                                                  "Warning", "2026/06/15"}
                                   << quint32(0xC0C0C0);
    QTest::newRow("third flag") << 0 << 0 << 0 << 1
                                << QStringList{"1", "L1", "Hall 1", "Conveyor", "EQ-1", "2026/06/30", "100", "Warning",
                                               "2026/06/15"}
                                << quint32(0xC0C0C0);
    // Without a flag the warned date stays empty even though the E.T.R. is known; the date depends
    // on the warning and not on the E.T.R. alone.
    QTest::newRow("no warning") << 0 << 0 << 0 << 0
                                << QStringList{"1", "L1", "Hall 1", "Conveyor", "EQ-1", "2026/06/30", "100", "None", ""}
                                << quint32(0x00FF00);
    // A repeater shows no equipment no. and no balance; its warned date is its E.T.R. less 15 days.
    QTest::newRow("repeater warned") << 2 << 1 << 0 << 0
                                     << QStringList{"1", "L1", "Hall 1", "Conveyor", "Repeater", "2026/06/30", "",
                                                    "Low level", "2026/06/15"}
                                     << quint32(0x0000FF);
}

void TestBoard::cells() {
    QFETCH(int, equType);
    QFETCH(int, w1);
    QFETCH(int, w2);
    QFETCH(int, w3);
    QFETCH(QStringList, cells);
    QFETCH(quint32, colour);
    Fixture fx;
    add(fx, {.serial = "L1", .equType = equType, .w1 = w1, .w2 = w2, .w3 = w3});
    fmPre_Warning* b = openBoard(fx);
    // The board opens with warnings only, which would hide the lubricator of the "no warning"
    // case.
    Select_Option(b->opAll);
    Board_Grid_Model* m = b->fGrid1Model;
    for (int c = 0; c < kBoard_Columns; ++c) {
        // The light's cell shows the same dot whatever its state, so its meaning is checked below
        // through the colour and the accessible text.
        if (c == 7) continue;
        QCOMPARE(cell(b, 0, c), cells[c]);
    }
    const QModelIndex light = m->index(0, 7);
    QCOMPARE(m->data(light, Qt::DisplayRole).toString(), QString("●"));
    QCOMPARE(m->data(light, Qt::ForegroundRole).value<QColor>(), Ole_Color(colour));
    QCOMPARE(m->data(light, Qt::AccessibleTextRole).toString(), cells[7]);
    QCOMPARE(m->data(light, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    // The rows below the result are empty, the light too.
    for (int c = 0; c < kBoard_Columns; ++c) QCOMPARE(cell(b, 1, c), QString());
    QVERIFY(!m->data(m->index(1, 7), Qt::ForegroundRole).isValid());
}

void TestBoard::searchColumns_data() {
    // The index of the entry in cobSite_Search, which is also what Board_Search_Field_At takes.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Rows are ordered by the searched column and, where that ties, by serial no. For the install
    // region that gives B2 and E5, both in Hall 2, before C3 in Hall 3.
    QTest::addColumn<QStringList>("expected");  // ascending
    QTest::newRow("serial range") << 0 << "B2" << "C3" << QStringList{"B2", "C3"};
    QTest::newRow("serial from only") << 0 << "C3" << "" << QStringList{"C3", "D4", "E5"};
    QTest::newRow("serial to only") << 0 << "" << "B2" << QStringList{"A1", "B2"};
    // Text bounds are taken as they stand: From after To is an empty range and is not swapped,
    // unlike the date bounds further down.
    QTest::newRow("serial from after to") << 0 << "D4" << "B2" << QStringList{};
    QTest::newRow("install region") << 1 << "Hall 2" << "Hall 3" << QStringList{"B2", "E5", "C3"};
    QTest::newRow("application") << 2 << "Fan" << "Fan" << QStringList{"A1", "D4"};
    QTest::newRow("equipment no.") << 3 << "EQ-3" << "" << QStringList{"C3", "E5"};
    QTest::newRow("E.T.R.") << 4 << "2026/01/01" << "2026/03/01" << QStringList{"D4", "A1"};
    QTest::newRow("E.T.R. bounds swapped") << 4 << "2026/03/01" << "2026/01/01" << QStringList{"D4", "A1"};
    // The entry for the warned date compares the E.T.R. itself. D4 is found by its E.T.R.
    // 2026/01/05; 15 days less would be 2025/12/21, outside the range.
    QTest::newRow("warned date as E.T.R.") << 7 << "2026/03/01" << "2026/01/01" << QStringList{"D4", "A1"};
    // Numbers, not texts: 10 lies between 5 and 50.
    QTest::newRow("balance as numbers") << 5 << "5" << "50" << QStringList{"B2", "C3"};
    // The order follows the numbers too: E5 with 120 comes before A1 with 150.
    QTest::newRow("balance from only") << 5 << "100" << "" << QStringList{"E5", "A1"};
    QTest::newRow("low level raised") << 6 << "1" << "1" << QStringList{"A1", "C3", "E5"};
    // Bounds are values: a quote cannot change the statement.
    QTest::newRow("quote in a bound") << 1 << "x' or '1'='1" << "" << QStringList{};
}

void TestBoard::searchColumns() {
    QFETCH(int, field);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, expected);
    Fixture fx;
    // Only A1, C3 and E5 are flagged, and the regions, applications and equipment numbers each
    // have a value used twice, so ties occur in several of the searches.
    add(fx, {.serial = "A1", .region = "Hall 1", .application = "Fan", .equipment = "EQ-1", .etr = "2026/02/10",
             .balance = 150, .w1 = 1});
    add(fx, {.serial = "B2", .region = "Hall 2", .application = "Pump", .equipment = "EQ-2", .etr = "2026/04/01",
             .balance = 10});
    add(fx, {.serial = "C3", .region = "Hall 3", .application = "Mill", .equipment = "EQ-3", .etr = "2026/05/01",
             .balance = 45, .w1 = 1});
    add(fx, {.serial = "D4", .region = "Hall 4", .application = "Fan", .equipment = "EQ-2", .etr = "2026/01/05",
             .balance = 4});
    add(fx, {.serial = "E5", .region = "Hall 2", .application = "Mill", .equipment = "EQ-4", .etr = "2026/07/01",
             .balance = 120, .w1 = 1});
    fmPre_Warning* b = openBoard(fx);
    // B2 and D4 carry no warning and would be missing from most expected lists under the start
    // filter.
    Select_Option(b->opAll);
    Select_Option(b->opAsc);
    chooseField(b, field);
    if (Board_Search_Field_At(field).kind == Board_Search_Field::Date) {
        // Dates come from the picker only.
        pickDate(QDate::fromString(from, "yyyy/MM/dd"));
        // Each pickDate() stands directly before its double click, so that the prepared answer
        // belongs to the calendar that this click opens.
        b->txFrom_DblClick();
        pickDate(QDate::fromString(to, "yyyy/MM/dd"));
        b->txTo_DblClick();
        QCOMPARE(b->txFrom->text(), from);
    } else {
        search(b, from, to);
    }
    QCOMPARE(shown(b), expected);
    // The print table lists the same rows in the same order.
    b->buPrint_Click();
    QCOMPARE(printedSerials(), expected);

    // Descending reverses the order and keeps the bounds.
    Select_Option(b->opDesc);
    // The whole list turns round, tied rows included: B2, E5, C3 becomes C3, E5, B2. The serial
    // no. that breaks a tie therefore has to follow the chosen direction as well.
    QStringList reversed(expected.rbegin(), expected.rend());
    QCOMPARE(shown(b), reversed);
}

void TestBoard::balanceBoundNotANumber_data() {
    QTest::addColumn<QString>("bound");
    // A reader that stops at the first letter would take this as 1. The three bounds of this test
    // have at most 3 characters because the box cuts longer text; longer ones are tried in
    // balanceBoundFiniteOnly().
    QTest::newRow("letters after digits") << "1a";
    // Qt's own number reader takes these two.
    QTest::newRow("nan") << "nan";
    QTest::newRow("inf") << "inf";
}

void TestBoard::balanceBoundNotANumber() {
    QFETCH(QString, bound);
    Fixture fx;
    add(fx, {.serial = "A1", .balance = 10, .w1 = 1});
    add(fx, {.serial = "B2", .balance = 20, .w1 = 1});
    fmPre_Warning* b = openBoard(fx);
    // Fills the print table with two rows first. The check for 0 rows after the refusal proves
    // that they were removed, not that the table had been empty all along.
    b->buPrint_Click();
    QCOMPARE(gBoard_Print_Table.rowCount(), 2);
    chooseField(b, 5);
    QCOMPARE(shown(b).size(), 2);
    QCOMPARE(b->txFrom->maxLength(), 3);
    // The answer is queued before the search, since the message is modal and the test could not
    // reply once it is open.
    answer(Platform::Answer::OK);
    search(b, bound, "");
    // One message, although search() leaves both boxes.
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(fx.dialogs()[0].text, QString("Balance error !"));
    QCOMPARE(fx.dialogs()[0].icon, Platform::Icon::Exclamation);
    QCOMPARE(fx.dialogs()[0].title, QString("Error"));
    // Nothing of the last result stays on screen, in the pages or in the printout.
    QCOMPARE(shown(b), QStringList{});
    QCOMPARE(b->Page_Count, 0);
    QCOMPARE(pageButtons(b), QString("|1- 2- 3- 4- 5- 6- 7- 8- 9- 10-|"));
    b->buPrint_Click();
    QCOMPARE(gBoard_Print_Table.rowCount(), 0);
    // A number again lists again.
    b->txFrom->setText("15");
    b->txFrom_LostFocus();
    QCOMPARE(shown(b), QStringList{"B2"});
}

void TestBoard::balanceBoundFiniteOnly_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("refused");
    QTest::newRow("nan") << "nan" << "" << true;
    // Neither the blanks around the word nor its mixed case may get it past the check.
    QTest::newRow("NaN in To") << "" << " NaN " << true;
    QTest::newRow("inf") << "inf" << "" << true;
    QTest::newRow("-inf") << "-inf" << "" << true;
    QTest::newRow("infinity") << "" << "Infinity" << true;
    // Well formed, but too large for a double, so it would turn into infinity when converted.
    QTest::newRow("beyond a double") << "" << "1e999" << true;
    QTest::newRow("hexadecimal") << "0x10" << "" << true;
    // The comma is accepted as a decimal separator, and the exponent in the next row as ordinary
    // decimal notation.
    QTest::newRow("decimal comma") << "1,5" << "" << false;
    QTest::newRow("exponent") << "" << "1e2" << false;
}

// Every bound of the Balance entry is a finite decimal, or the search is refused.
void TestBoard::balanceBoundFiniteOnly() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, refused);
    Fixture fx;
    // The filter is composed without the board, which avoids the box's limit of 3 characters and
    // tests the query builder alone.
    Board_Filter f;
    f.field = 5;
    f.from = from;
    f.to = to;
    const Board_Query q = Compose_Board_Query(f);
    QCOMPARE(q.refusal, refused ? QString("Balance error !") : QString());
    // The binds are checked in the refused cases too, so a refusal may not leave an infinite value
    // or a NaN among them.
    for (const QVariant& v : q.binds) QVERIFY(std::isfinite(v.toDouble()));
}

void TestBoard::unregisteredSerialBlocksTheSearch() {
    Fixture fx;
    add(fx, {.serial = "A1", .w1 = 1});
    add(fx, {.serial = "B2", .w1 = 1});
    fmPre_Warning* b = openBoard(fx);
    answer(Platform::Answer::OK);
    // The blanks are kept in the box but trimmed in the message and for the lookup, as the checks
    // below show.
    b->txFrom->setText(" ZZ ");
    b->txFrom_LostFocus();
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(fx.dialogs()[0].text, QString("ZZ doesn't exist !"));
    QCOMPARE(fx.dialogs()[0].title, QString("Error"));
    QCOMPARE(fx.dialogs()[0].icon, Platform::Icon::Exclamation);
    QVERIFY(b->Search_Serial_Missing);
    QCOMPARE(b->txFrom->text(), QString(" ZZ "));
    // The order changes nothing while the box holds it.
    Select_Option(b->opAsc);
    // Still the descending list from the opening: while Search_Serial_Missing is set, choosing an
    // order does not rebuild the result.
    QCOMPARE(shown(b), (QStringList{"B2", "A1"}));
    // A registered serial no. in the box lists again.
    b->txFrom->setText("b2");
    b->txFrom_LostFocus();
    QVERIFY(!b->Search_Serial_Missing);
    QCOMPARE(shown(b), QStringList{"B2"});
    // Another entry takes any text.
    chooseField(b, 1);
    b->txFrom->setText("ZZ");
    b->txFrom_LostFocus();
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(shown(b), QStringList{});
}

void TestBoard::dateBoxesTakeDatesFromThePicker() {
    Fixture fx;
    add(fx, {.serial = "A1", .w1 = 1});
    fmPre_Warning* b = openBoard(fx);
    // The last picked date is static, shared by both boxes and kept from test to test. It is set
    // to 1899/12/30, the zero day of OLE dates, so that an earlier test's choice cannot show up
    // below.
    fmPre_Warning::Last_Picked_Date = QDate(1899, 12, 30);
    chooseField(b, 4);
    QCOMPARE(b->txFrom->maxLength(), 10);
    b->txFrom->setFocus();
    answer(Platform::Answer::OK);
    QTest::keyClick(b->txFrom, Qt::Key_7);
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(fx.dialogs()[0].text, QString("Please double click the field instead of key in !"));
    QCOMPARE(fx.dialogs()[0].title, QString("Information"));
    QCOMPARE(fx.dialogs()[0].icon, Platform::Icon::Exclamation);
    // The typed 7 does not stay in the box; the last picked date is put there instead, which is
    // still the zero day.
    QCOMPARE(b->txFrom->text(), QString("1899/12/30"));

    // The date picked last in either box comes back.
    pickDate(QDate(2026, 2, 3));
    QTest::mouseDClick(b->txTo, Qt::LeftButton);
    QCOMPARE(b->txTo->text(), QString("2026/02/03"));
    answer(Platform::Answer::OK);
    // The date was picked in To but comes back in From, since both boxes share the one remembered
    // date.
    QTest::keyClick(b->txFrom, Qt::Key_A);
    QCOMPARE(b->txFrom->text(), QString("2026/02/03"));
    // Two messages and the calendar between them, which counts as a dialog as well.
    QCOMPARE(fx.dialogs().size(), 3);

    // Other entries take typing.
    chooseField(b, 1);
    QTest::keyClicks(b->txFrom, "Hall");
    QCOMPARE(b->txFrom->text(), QString("Hall"));
}

void TestBoard::enterInFromListsEveryLubricator() {
    Fixture fx;
    add(fx, {.serial = "A1", .region = "Hall 1", .w1 = 1});
    add(fx, {.serial = "B2", .region = "Hall 1"});
    add(fx, {.serial = "C3", .region = "Hall 2"});
    fmPre_Warning* b = openBoard(fx);
    chooseField(b, 1);
    b->txFrom->setText("Hall 1");
    b->txTo->setText("Hall 1");
    // Enter in From searches without regard to warnings and leaves neither row option checked. The
    // bounds still apply, so C3 in Hall 2 stays out while the unwarned B2 comes in.
    QTest::keyClick(b->txFrom, Qt::Key_Return);
    QVERIFY(!b->opWarning->isChecked());
    QVERIFY(!b->opAll->isChecked());
    QCOMPARE(shown(b), (QStringList{"B2", "A1"}));
    // Warning again: the boxes are emptied and only warnings are listed.
    Select_Option(b->opWarning);
    QCOMPARE(b->txFrom->text(), QString());
    QCOMPARE(shown(b), QStringList{"A1"});
}

void TestBoard::tiedRowsKeepOnePlace_data() {
    QTest::addColumn<bool>("descending");
    QTest::newRow("ascending") << false;
    QTest::newRow("descending") << true;
}

void TestBoard::tiedRowsKeepOnePlace() {
    QFETCH(bool, descending);
    Fixture fx;
    // All 45 share one region, so the searched column decides nothing and only the serial no. can
    // fix the order. The stride stores them out of that order, so the order of storage cannot pass
    // for it.
    addMany(fx, 45, "Hall 7", 17);
    fmPre_Warning* b = openBoard(fx);
    chooseField(b, 1);
    Select_Option(descending ? b->opDesc : b->opAsc);
    QStringList seen;
    // 45 rows make pages of 20, 20 and 5. As a page is read from the database when it is shown, an
    // order with open ties could repeat one row on two pages and drop another; the joined pages
    // have to match the full list exactly.
    for (int k = 0; k < 3; ++k) {
        b->buPage_Click(k);
        seen << shown(b);
    }
    QStringList expected;
    for (int i = 1; i <= 45; ++i) expected << QString("S%1").arg(i, 4, 10, QChar('0'));
    if (descending) std::reverse(expected.begin(), expected.end());
    QCOMPARE(seen, expected);
    b->buPrint_Click();
    QCOMPARE(printedSerials(), expected);
}

void TestBoard::pagesAndBlocks() {
    Fixture fx;
    addMany(fx, 490);  // 25 pages, the last with 10 rows
    fmPre_Warning* b = openBoard(fx);
    Select_Option(b->opAsc);
    // 490 rows at 20 a page are 24 full pages and one with 10 rows.
    QCOMPARE(b->Page_Count, 25);
    QCOMPARE(pageButtons(b), QString("|1+ 2+ 3+ 4+ 5+ 6+ 7+ 8+ 9+ 10+|next"));
    QCOMPARE(cell(b, 0, 0), QString("1"));

    // The index counts from 0 within the block: button 1 is page 2, whose first row has No. 21.
    // The numbers run on through the whole result.
    b->buPage_Click(1);
    QCOMPARE(cell(b, 0, 0), QString("21"));
    QCOMPARE(cell(b, 0, 1), QString("S0021"));
    QCOMPARE(b->Current_Page_Button, 1);

    // Goes to the first page of the next block whichever page was shown: from page 2 to page 11,
    // which begins with row 10 * 20 + 1 = 201.
    b->buNext_Pages_Click();
    QCOMPARE(pageButtons(b), QString("prev|11+ 12+ 13+ 14+ 15+ 16+ 17+ 18+ 19+ 20+|next"));
    QCOMPARE(cell(b, 0, 0), QString("201"));

    b->buNext_Pages_Click();
    // The third block is only half filled: pages 21 to 25 exist, 26 to 30 keep their captions but
    // are disabled, and there is no next block.
    QCOMPARE(pageButtons(b), QString("prev|21+ 22+ 23+ 24+ 25+ 26- 27- 28- 29- 30-|"));
    QCOMPARE(cell(b, 0, 0), QString("401"));
    b->buPage_Click(4);  // the last page: rows below its last row stay empty
    QCOMPARE(cell(b, 9, 1), QString("S0490"));
    QCOMPARE(cell(b, 10, 0), QString());
    QCOMPARE(shown(b).size(), 10);

    // Going back lands on the last page of the block before, not its first: page 20, which begins
    // with row 381 and belongs to button 9.
    b->buPrev_Pages_Click();
    QCOMPARE(pageButtons(b), QString("prev|11+ 12+ 13+ 14+ 15+ 16+ 17+ 18+ 19+ 20+|next"));
    QCOMPARE(cell(b, 0, 0), QString("381"));
    QCOMPARE(b->Current_Page_Button, 9);

    b->buPrev_Pages_Click();
    QCOMPARE(pageButtons(b), QString("|1+ 2+ 3+ 4+ 5+ 6+ 7+ 8+ 9+ 10+|next"));
    QCOMPARE(cell(b, 0, 0), QString("181"));

    // A rebuild starts at page 1 again; a narrower result enables only its pages.
    chooseField(b, 0);
    // S0441 to S0490 are 50 rows, so three pages, and the seven buttons left over are disabled.
    search(b, "S0441", "");
    QCOMPARE(pageButtons(b), QString("|1+ 2+ 3+ 4- 5- 6- 7- 8- 9- 10-|"));
    QCOMPARE(cell(b, 0, 1), QString("S0441"));
    // Exactly ten pages right after three.
    b->txFrom->setText("S0291");
    b->txFrom_LostFocus();
    QCOMPARE(pageButtons(b), QString("|1+ 2+ 3+ 4+ 5+ 6+ 7+ 8+ 9+ 10+|"));
    // A page shows what the database holds now.
    fx.sql("update kv_ref set install_region='Moved' where serial_no='S0291'");
    b->buPage_Click(0);
    QCOMPARE(cell(b, 0, 2), QString("Moved"));
}

void TestBoard::typedPage_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box");        // the page box afterwards
    QTest::addColumn<QString>("firstNumber");  // No. of the first row shown
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<int>("focused");  // page button with the focus, -1 none
    QTest::newRow("page 10") << "10" << "10" << "181" << "|1+ 2+ 3+ 4+ 5+ 6+ 7+ 8+ 9+ 10+|next" << 9;
    // Page 11 opens the second block, so the focus goes to its first button. Page 10 in the row
    // above is the last button of the first block.
    QTest::newRow("page 11") << "11" << "11" << "201" << "prev|11+ 12+ 13+ 14+ 15+ 16+ 17+ 18+ 19+ 20+|next" << 0;
    // 30 is brought down to the last page, 25. It begins with row 24 * 20 + 1 = 481 and sits on
    // button (25 - 1) % 10 = 4.
    QTest::newRow("beyond the last") << "30" << "25" << "481" << "prev|21+ 22+ 23+ 24+ 25+ 26- 27- 28- 29- 30-|" << 4;
    // 0 and text that is no number both show page 1, but the box keeps what was entered and no
    // page button takes the focus.
    QTest::newRow("page 0 shows the first") << "0" << "0" << "1" << "|1+ 2+ 3+ 4+ 5+ 6+ 7+ 8+ 9+ 10+|next" << -1;
    QTest::newRow("pasted, not a number") << "abc" << "abc" << "1" << "|1+ 2+ 3+ 4+ 5+ 6+ 7+ 8+ 9+ 10+|next" << -1;
}

void TestBoard::typedPage() {
    QFETCH(QString, typed);
    QFETCH(QString, box);
    QFETCH(QString, firstNumber);
    QFETCH(QString, buttons);
    QFETCH(int, focused);
    Fixture fx;
    addMany(fx, 490);
    fmPre_Warning* b = openBoard(fx);
    // The board is shown and made the active window, because the application reports a focus
    // widget only for an active window.
    b->show();
    QApplication::setActiveWindow(b);
    b->buNext_Pages_Click();  // start away from the first block
    b->txPage->setText(typed);
    b->buEnter_Click();
    QCOMPARE(b->txPage->text(), box);
    QCOMPARE(cell(b, 0, 0), firstNumber);
    QCOMPARE(pageButtons(b), buttons);
    // Stays at 0 after a typed page, even where the focus goes to another button: page 10 focuses
    // button 9. It does not tell which page was typed.
    QCOMPARE(b->Current_Page_Button, 0);
    if (focused >= 0) QCOMPARE(QApplication::focusWidget(), b->buPage[size_t(focused)]);
}

void TestBoard::emptyResult() {
    Fixture fx;
    // A registered lubricator without a warning: the board has something to search, but the start
    // filter finds nothing. The case with no lubricator at all is nothingRegistered().
    add(fx, {.serial = "A1"});
    fmPre_Warning* b = openBoard(fx);
    QCOMPARE(shown(b), QStringList{});
    QCOMPARE(b->Page_Count, 0);
    QCOMPARE(pageButtons(b), QString("|1- 2- 3- 4- 5- 6- 7- 8- 9- 10-|"));
    b->txPage->setText("5");
    b->buEnter_Click();
    // The typed page is limited to Page_Count, which is 0 here.
    QCOMPARE(b->txPage->text(), QString("0"));
    QCOMPARE(shown(b), QStringList{});
    // The page box takes digits only; Enter in it jumps.
    b->txPage->clear();
    // Letters and the minus sign are dropped key by key. That filter acts on typing only, so text
    // set by the program can still be anything.
    QTest::keyClicks(b->txPage, "a1-b");
    QCOMPARE(b->txPage->text(), QString("1"));
    QTest::keyClick(b->txPage, Qt::Key_Return);
    QCOMPARE(b->txPage->text(), QString("0"));
    // Print still prints the empty table: page header and footer, no rows.
    b->buPrint_Click();
    QCOMPARE(gBoard_Print_Table.rowCount(), 0);
    auto report = Platform::Report::lastShown();
    QVERIFY(report);
    // The pages are laid out before they are counted and read.
    report->layoutAll();
    QCOMPARE(report->pageCount(), 1);
    QVERIFY(report->pageTexts(0).contains("Pre-Warning Monitor"));
    QVERIFY(report->pageTexts(0).contains("Comment:"));
}

void TestBoard::nothingRegistered() {
    Fixture fx;
    fmPre_Warning* b = openBoard(fx);
    QVERIFY(b);
    // With no lubricator registered the board stays in its loading state, and that state holds
    // back the rebuild, the printout and the page jump tried below.
    QVERIFY(b->Board_Loading);
    QCOMPARE(b->fGrid1Model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Serial No."));
    QCOMPARE(shown(b), QStringList{});
    // Nothing rebuilds, nothing prints, a typed page shows nothing.
    b->txFrom->setText("X");
    Select_Option(b->opAll);
    // The row option still empties the box, though no search follows.
    QCOMPARE(b->txFrom->text(), QString());
    b->buPrint_Click();
    QVERIFY(!Platform::Report::lastShown());
    b->txPage->setText("3");
    b->buEnter_Click();
    // The page box keeps the 3, while an empty result from registered lubricators would turn it
    // into 0.
    QCOMPARE(b->txPage->text(), QString("3"));
    QCOMPARE(shown(b), QStringList{});
}

void TestBoard::savedFilterComesBack() {
    Fixture fx;
    fx.addSiteRecord();
    add(fx, {.serial = "A1", .application = "Fan", .w1 = 1});
    add(fx, {.serial = "B2", .application = "Pump"});
    MDIForm1* w = fx.start();
    // The start-up check raises nothing here: no lubricator has an inspection date.
    w->mPre_Warning_Click();
    auto* b = Screens::instanceOf<fmPre_Warning>(ScreenCode::Pre_Warning);
    QVERIFY(b);
    QVERIFY(b->opWarning->isChecked() && b->opDesc->isChecked());
    chooseField(b, 2);
    Select_Option(b->opAsc);
    Select_Option(b->opAll);
    // Left in the box to show that search text is not part of what is saved: entry, order and row
    // option return, the text does not.
    b->txFrom->setText("F");
    b->buBack_Click();
    QVERIFY(Screens::isOpen(ScreenCode::Home_Page));
    QVERIFY(!Screens::isOpen(ScreenCode::Pre_Warning));

    w->mPre_Warning_Click();
    // The first board was closed by Back, so the pointer has to be fetched again before it is
    // used.
    b = Screens::instanceOf<fmPre_Warning>(ScreenCode::Pre_Warning);
    QCOMPARE(b->cobSite_Search->currentIndex(), 2);
    QVERIFY(b->opAsc->isChecked());
    QVERIFY(b->opAll->isChecked());
    QCOMPARE(b->txFrom->text(), QString());
    QCOMPARE(shown(b), (QStringList{"A1", "B2"}));

    // Closed by another screen's load it is saved the same way.
    Select_Option(b->opDesc);
    Select_Option(b->opWarning);
    w->mHome_Page_Click();
    w->mPre_Warning_Click();
    b = Screens::instanceOf<fmPre_Warning>(ScreenCode::Pre_Warning);
    QVERIFY(b->opDesc->isChecked());
    QVERIFY(b->opWarning->isChecked());
    QCOMPARE(shown(b), QStringList{"A1"});
}

void TestBoard::levelCheckRefreshes_data() {
    QTest::addColumn<QString>("leftInFrom");
    QTest::newRow("empty boxes") << "";
    QTest::newRow("an unregistered serial no. left in From") << "ZZ";
}

void TestBoard::levelCheckRefreshes() {
    QFETCH(QString, leftInFrom);
    Fixture fx;
    // R falls due today (E.T.R. 2026/03/19); N was warned and is no longer due.
    for (const auto& [serial, inspected, warned] :
         {std::tuple{"R", "2025/09/20", 0}, std::tuple{"N", "2026/03/01", 1}, std::tuple{"Q", "2026/03/01", 0}}) {
        // Each starts with the default E.T.R. 2026/06/30. The level check works from the
        // inspection data set next and has to replace that date.
        add(fx, {.serial = serial, .w1 = warned});
        fx.sql("update kv_ref set lubricator_type=0, inspection_capacity=15000, active_setting=6, "
               "date_of_inspection=? where serial_no=?",
               {inspected, serial});
    }
    // The flags are indexed by auto_id, which is read back because add() counts on from test to
    // test. Setting it makes the memory agree with N's stored low-level flag before the check
    // runs.
    gLow_Level_Flag[size_t(fx.value("select auto_id from kv_ref where serial_no='N'").toInt())] = true;
    fmPre_Warning* b = openBoard(fx);
    QCOMPARE(shown(b), QStringList{"N"});
    if (!leftInFrom.isEmpty()) {
        answer(Platform::Answer::OK);
        // A missing serial no. normally blocks the search. The second data row makes sure that it
        // does not block the refresh that follows the level check.
        b->txFrom->setText(leftInFrom);
        b->txFrom_LostFocus();
        QVERIFY(b->Search_Serial_Missing);
    }

    fmComm::instance()->Check_Low_Level(QString());

    QCOMPARE(b->txFrom->text(), QString());
    // R has gained its warning and N has lost its own, so the list is built anew and not merely
    // repainted. Q was not warned before and is not afterwards.
    QCOMPARE(shown(b), QStringList{"R"});
    // 180 days after the inspection on 2025/09/20. The warned date in column 8 is again 15 days
    // earlier, 2026/03/04.
    QCOMPARE(cell(b, 0, 5), QString("2026/03/19"));
    QCOMPARE(cell(b, 0, 8), QString("2026/03/04"));
    QVERIFY(b->opWarning->isChecked());
}

void TestBoard::gatewayEventRefreshes() {
    Fixture fx;
    add(fx, {.serial = "A1", .w1 = 1});
    add(fx, {.serial = "G5", .node = 5});
    fx.sql("insert into kv_history(auto_serial, serial_no, index_of_cause, index_of_maintain, warning_date) "
           "values(1, 'G5', 4, 0, '2026/03/01 10:00:00')");
    fmPre_Warning* b = openBoard(fx);
    Select_Option(b->opAll);
    // Changed directly in the database, so the board goes on showing Hall 1 until something makes
    // it read again; the next check confirms that nothing has yet.
    fx.sql("update kv_ref set install_region='Hall 9' where serial_no='G5'");
    QCOMPARE(cell(b, 0, 2), QString("Hall 1"));
    b->txFrom->setText("A1");

    // Node 5 is the one stored for G5. The refresh it sets off empties the boxes, keeps the All
    // option and the descending order, and brings in the new region.
    fmComm::instance()->IPLink1.raiseNodeStatus(5, 0xEE);

    QCOMPARE(b->txFrom->text(), QString());
    QVERIFY(b->opAll->isChecked());
    QCOMPARE(shown(b), (QStringList{"G5", "A1"}));
    QCOMPARE(cell(b, 0, 2), QString("Hall 9"));
}

namespace {
// Stands in for the individual record screen until it is built: counts its loads.
class IndividualRecordStandIn : public WorkingScreen {
public:
    IndividualRecordStandIn() : WorkingScreen(ScreenCode::Individual_Record, "fmIndividual_Record") {}
    static inline QString openedOn;

protected:
    void Form_Load() override {
        // The serial no. is taken while loading: the board has to set gSelected_Serial before it
        // opens the screen. The call that follows closes the board, as the test expects.
        openedOn = gSelected_Serial;
        Close_Other_Child_Forms(7);
    }
};
}  // namespace

void TestBoard::doubleClickOpensIndividualRecord() {
    Fixture fx;
    add(fx, {.serial = "A1", .w1 = 1});
    fmPre_Warning* b = openBoard(fx);
    // An empty row opens nothing.
    b->fGrid1_DblClick(3);
    QCOMPARE(gSelected_Serial, QString());
    QVERIFY(Screens::isOpen(ScreenCode::Pre_Warning));
    if (!Screens::hasFactory(ScreenCode::Individual_Record)) {
        // Without that screen the double click opens nothing.
        b->fGrid1_DblClick(0);
        QCOMPARE(gSelected_Serial, QString("A1"));
        QVERIFY(Screens::isOpen(ScreenCode::Pre_Warning));
        // Cleared, because the call above has already set A1; otherwise the mouse test below could
        // pass on the old value.
        gSelected_Serial.clear();
        Screens::setFactory(ScreenCode::Individual_Record, [] { return new IndividualRecordStandIn; });
    }
    // Any cell of a filled row opens its lubricator.
    const QPoint at = b->fGrid1->visualRect(b->fGrid1Model->index(0, 4)).center();
    // An item view takes a double click only on the cell pressed before it, so a single click
    // comes first, as it does with a real mouse.
    QTest::mouseClick(b->fGrid1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(b->fGrid1->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(Screens::isOpen(ScreenCode::Individual_Record));
    QVERIFY(!Screens::isOpen(ScreenCode::Pre_Warning));
    if (!IndividualRecordStandIn::openedOn.isEmpty()) QCOMPARE(IndividualRecordStandIn::openedOn, QString("A1"));
    Screens::setFactory(ScreenCode::Individual_Record, {});
    Register_Screens();
}

void TestBoard::clock() {
    Fixture fx;
    add(fx, {.serial = "A1"});
    fmPre_Warning* b = openBoard(fx);
    // The label's text begins with a blank, which belongs to the expected value. The fixture's
    // clock starts at 09:30:00.
    QCOMPARE(b->laNow->text(), QString(" 2026/03/10 09:30:00"));
    QCOMPARE(b->Timer1.interval(), 1000);
    Platform::advanceClock(61);
    // Moving the clock does not run the timer; the label changes when the timer fires. 61 seconds
    // carry into the minutes: 09:31:01.
    QVERIFY(b->Timer1.fire());
    QCOMPARE(b->laNow->text(), QString(" 2026/03/10 09:31:01"));
    // A screen reader reads the time it shows, under its caption.
    QAccessibleInterface* clock = QAccessible::queryAccessibleInterface(b->laNow);
    QVERIFY(clock);
    QCOMPARE(clock->text(QAccessible::Name).trimmed(), QString("2026/03/10 09:31:01"));
    // The caption is a separate label, tied to the time as its accessible label, so the relation
    // is followed to reach its text.
    const auto labels = clock->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels[0].first->text(QAccessible::Name), QString("Current Time"));
}

void TestBoard::menuAndTileOpenTheBoard() {
    Fixture fx;
    fx.addSiteRecord();
    add(fx, {.serial = "A1", .w1 = 1});
    MDIForm1* w = fx.start();
    w->mPre_Warning->trigger();
    auto* b = Screens::instanceOf<fmPre_Warning>(ScreenCode::Pre_Warning);
    QVERIFY(b);
    QCOMPARE(shown(b), QStringList{"A1"});
    QCOMPARE(b->laService_Center->text(), gContact_Line);
    QVERIFY(!b->laService_Center->text().isEmpty());
    b->buBack_Click();
    // No event loop runs here, so the deferred deletion of the closed board is carried out by hand
    // before the screens are looked up again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* home = Screens::instanceOf<WorkingScreen>(ScreenCode::Home_Page);
    QVERIFY(home);
    QTest::mouseClick(home->findChild<QWidget*>("Image5"), Qt::LeftButton);
    b = Screens::instanceOf<fmPre_Warning>(ScreenCode::Pre_Warning);
    QVERIFY(b);
    // The logo strip of the language opens the maker's web page.
    QVERIFY(b->Image1->pictureFile().endsWith("copyright_eng(tallowin).bmp"));
    QTest::mouseClick(b->Image1, Qt::LeftButton);
    QCOMPARE(Platform::shellOpened(), QStringList{Web_Page_Address()});
}

void TestBoard::languageSwitchReloadsWithoutSaving() {
    Fixture fx;
    fx.addSiteRecord();
    add(fx, {.serial = "A1", .w1 = 1});
    add(fx, {.serial = "B2"});
    MDIForm1* w = fx.start();
    w->mPre_Warning_Click();
    auto* b = Screens::instanceOf<fmPre_Warning>(ScreenCode::Pre_Warning);
    // Changes the board on screen but not the saved filter, which still holds warnings only.
    Select_Option(b->opAll);
    w->mSC_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The language switch closes the board and opens a new one, so the earlier pointer must not be
    // used any more.
    b = Screens::instanceOf<fmPre_Warning>(ScreenCode::Pre_Warning);
    QVERIFY(b);
    // The board comes back with the state saved last, not the one it showed.
    QVERIFY(b->opWarning->isChecked());
    QCOMPARE(shown(b), QStringList{"A1"});
    QCOMPARE(b->windowTitle(), Res_Text(35, 2));
    QCOMPARE(b->opAll->text(), Res_Text(38, 2));
    QCOMPARE(b->cobSite_Search->itemText(4), Res_Text(222, 2));
    QCOMPARE(b->fGrid1Model->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), Res_Text(231, 2));
    QCOMPARE(cell(b, 0, 0), QString("1"));
    QVERIFY(b->Image1->pictureFile().endsWith("copyright_cn(tallowin).bmp"));
    // The language is global, so it is set back to English for the tests that compare English
    // texts.
    w->mEng_Click();
}

void TestBoard::printTableFollowsTheBoard() {
    Fixture fx;
    // The repeater has an equipment no. and a balance of its own; the board hides both, the print
    // table has to carry them.
    add(fx, {.serial = "A1", .equipment = "EQ-9", .equType = 2, .balance = 7, .w1 = 1});
    add(fx, {.serial = "B2", .etr = QVariant(), .w2 = 1});
    add(fx, {.serial = "C3"});
    fmPre_Warning* b = openBoard(fx);
    Select_Option(b->opAll);
    b->buPrint_Click();
    QCOMPARE(gBoard_Print_Table.rowCount(), 3);
    const auto row = [](int r) {
        QStringList out;
        for (int c = 0; c < kBoard_Columns; ++c) out << gBoard_Print_Table.value(r, c).toString();
        return out;
    };
    // Descending serial no.; a repeater prints its stored equipment no. and balance; the warned date
    // is the one the board shows.
    QCOMPARE(row(0), (QStringList{"1", "C3", "Hall 1", "Conveyor", "EQ-1", "2026/06/30", "100", "", ""}));
    // B2 is warned by its second flag only. The star marks low level, so it is missing here, and
    // with no date stored and no E.T.R. the warned date stays empty.
    QCOMPARE(row(1), (QStringList{"2", "B2", "Hall 1", "Conveyor", "EQ-1", "", "100", "", ""}));
    QCOMPARE(row(2), (QStringList{"3", "A1", "Hall 1", "Conveyor", "EQ-9", "2026/06/30", "7", "★", "2026/06/15"}));
    // The grid's page does not limit the printout; a new order renumbers it.
    Select_Option(b->opAsc);
    b->buPrint_Click();
    QCOMPARE(printedSerials(), (QStringList{"A1", "B2", "C3"}));
    QCOMPARE(gBoard_Print_Table.value(0, "no_").toInt(), 1);
}

// A print table that could not be read stays to be read: every Print tries again and tells why.
void TestBoard::printTableStaysStaleAfterAFailedRead() {
    Fixture fx;
    fx.addSiteRecord();
    add(fx, {.serial = "A1", .w1 = 1});
    fmPre_Warning* b = openBoard(fx);
    // The print table needs the history for its warned dates, so moving that table away makes the
    // read fail while the board already stands open.
    fx.sql("alter table kv_history rename to kv_history_away");
    // Twice, because the emptied table must not count as current: the second press has to try
    // again and show the message again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        answer(Platform::Answer::OK);
        b->buPrint_Click();
        QCOMPARE(fx.dialogs().size(), attempt + 1);
        QVERIFY(fx.dialogs().last().text.startsWith("Access failed:\n"));
        QCOMPARE(gBoard_Print_Table.rowCount(), 0);
    }
    fx.sql("alter table kv_history_away rename to kv_history");
    b->buPrint_Click();
    QCOMPARE(fx.dialogs().size(), 2);
    QCOMPARE(printedSerials(), QStringList{"A1"});
}

void TestBoard::printedWarnedDate_data() {
    QTest::addColumn<int>("warnings");  // 1 low level, 2 and 4 the other two flags
    // A null value means that no open history row was found; an empty text means that a row was
    // found but holds no date.
    QTest::addColumn<QVariant>("open");  // warning_date of the newest open history row; null: none
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("expected");
    const QVariant none;
    // An open history row goes before the time received, even though both are present.
    QTest::newRow("low level, open row") << 1 << QVariant("2026/06/01 08:00:00") << "2026/05/01 10:00:00"
                                         << "2026/06/01 08:00:00";
    QTest::newRow("low level, no open row: received") << 1 << none << "2026/05/01 10:00:00" << "2026/05/01 10:00:00";
    // Only a low-level warning falls back on the E.T.R. less 15 days. Another warning with nothing
    // stored prints no date, as a later row shows.
    QTest::newRow("low level, nothing stored: the board's date") << 1 << none << "" << "2026/06/15";
    // An open row with an empty date counts as no date, and the search goes on as if there were no
    // row.
    QTest::newRow("low level, open row without date") << 1 << QVariant("") << "" << "2026/06/15";
    QTest::newRow("other warning, open row") << 2 << QVariant("2026/06/02 09:00:00") << "" << "2026/06/02 09:00:00";
    QTest::newRow("other warning, no open row") << 4 << none << "2026/05/03 11:00:00" << "2026/05/03 11:00:00";
    QTest::newRow("other warning, nothing stored") << 2 << none << "" << "";
    // Without a warning the open row is ignored, although it holds a date, and the time received
    // is printed.
    QTest::newRow("no warning: received") << 0 << QVariant("2026/06/01 08:00:00") << "2026/05/04 12:00:00"
                                          << "2026/05/04 12:00:00";
    QTest::newRow("no warning, nothing received") << 0 << none << "" << "";
}

void TestBoard::printedWarnedDate() {
    QFETCH(int, warnings);
    QFETCH(QVariant, open);
    QFETCH(QString, received);
    QFETCH(QString, expected);
    Board_Row r;
    r.etr = "2026/06/30";
    r.receiveTime = received;
    // Each flag is one bit of the number in the data row: 1 sets the first, 2 the second, and 4
    // the third.
    r.warning1 = warnings & 1;
    r.warning2 = warnings & 2;
    r.warning3 = warnings & 4;
    QCOMPARE(Print_Warned_Date(r, open), expected);
}

// The warned date comes from the newest open history row of the lubricator (no maintain text, no
// maintenance date), by warning date.
void TestBoard::printedWarnedDateFromTheHistory() {
    Fixture fx;
    add(fx, {.serial = "A1", .w2 = 1});
    add(fx, {.serial = "B2", .w1 = 1});
    const char* insert =
        "insert into kv_history(auto_serial, serial_no, warning_date, maintain_properly, maintenance_date) "
        "values(?,?,?,?,?)";
    fx.sql(insert, {1, "A1", "2026/05/01 08:00:00", QVariant(), QVariant()});
    // The expected row. Empty texts count as open just like NULL, and its date of 05/20 beats the
    // row stored after it with 05/10, so neither the insertion order nor auto_serial decides.
    fx.sql(insert, {2, "A1", "2026/05/20 08:00:00", "", ""});
    fx.sql(insert, {3, "A1", "2026/05/10 08:00:00", QVariant(), ""});
    fx.sql(insert, {4, "A1", "2026/05/30 08:00:00", "Refill grease", QVariant()});  // answered
    fx.sql(insert, {5, "A1", "2026/05/31 08:00:00", QVariant(), "2026/06/01 10:00:00"});  // done
    // The level check's low-level rows carry a maintain text: the board's date is printed.
    fx.sql(insert, {6, "B2", "2026/06/15", "Please Inspect", "2026/06/15"});
    // Removes the fallback on the time received, so that the printed dates can come only from the
    // history or from the E.T.R.
    fx.sql("update connect_status set receive_time=NULL");
    fmPre_Warning* b = openBoard(fx);
    Select_Option(b->opAsc);
    b->buPrint_Click();
    QCOMPARE(printedSerials(), (QStringList{"A1", "B2"}));
    QCOMPARE(gBoard_Print_Table.value(0, "warned_date").toString(), QString("2026/05/20 08:00:00"));
    QCOMPARE(gBoard_Print_Table.value(1, "warned_date").toString(), QString("2026/06/15"));
}

void TestBoard::printout_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Simplified Chinese") << 2;
    QTest::newRow("Spanish") << 3;
}

// The lines of each page of a PDF as pdftotext lays them out.
QList<QStringList> pdfPages(const QString& pdf) {
    QProcess p;
    // The last argument sends the text to standard output, and the layout option keeps the columns
    // of a table row on one line, which hasLine() depends on.
    p.start("pdftotext", {"-layout", pdf, "-"});
    // This function returns a value, so the test macros, which leave with a plain return, cannot
    // be used in it. A missing pdftotext or a failed call ends the whole run.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) qFatal("pdftotext failed on %s", qPrintable(pdf));
    // Chinese glyphs that are also radicals come back as the radical: the compatible form is the
    // character the page shows.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    QList<QStringList> pages;
    // pdftotext ends each page with a form feed; the blank piece this can leave is not counted as
    // a page.
    for (const QString& page : text.split('\f', Qt::SkipEmptyParts))
        if (!page.trimmed().isEmpty()) pages << page.split('\n');
    return pages;
}

// The line of a page holding every one of the words, in this order.
bool hasLine(const QStringList& lines, const QStringList& words) {
    QStringList escaped;
    for (const QString& w : words)
        escaped << QRegularExpression::escape(w.normalized(QString::NormalizationForm_KC));
    // The words have to follow each other with only blanks between them, as many as the layout
    // needs. The pattern is not tied to the start or end of the line, so other columns may stand
    // on either side.
    const QRegularExpression line(escaped.join("\\s+"));
    for (const QString& l : lines)
        if (line.match(l).hasMatch()) return true;
    return false;
}

void TestBoard::printout() {
    QFETCH(int, language);
    Fixture fx;
    fx.addSiteRecord();
    // Set before the board is opened, so that its texts and the report's are loaded in this
    // language.
    gLanguage = quint8(language);
    // Unwarned, and ahead of the S numbers in ascending order, so it becomes No. 1 on the first
    // page. With the 24 that follow there are 25 rows, enough for a second page.
    add(fx, {.serial = "R1", .equipment = "EQ-9", .equType = 2, .balance = 7});
    addMany(fx, 24);
    fmPre_Warning* b = openBoard(fx);
    Build_Contact_Line();
    Select_Option(b->opAll);
    Select_Option(b->opAsc);
    b->buPrint_Click();
    auto report = Platform::Report::lastShown();
    QVERIFY(report);
    QCOMPARE(report->layout().caption, Res_Text(107, language));
    QVERIFY(report->layout().landscape);
    const QString pdf = fx.path("board.pdf");
    QVERIFY(report->writePdf(pdf));
    const QList<QStringList> pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 2);

    for (int p = 0; p < pages.size(); ++p) {
        const QStringList& lines = pages[p];
        QVERIFY(hasLine(lines, {Print_Date_Text(Platform::today())}));
        QVERIFY(hasLine(lines, {Res_Text(107, language)}));
        QStringList titles;
        // Titles of several words are split, because pdftotext may set more than one blank between
        // words; hasLine() then allows any gap.
        for (int n : {43, 18, 171, 27, 50, 222, 231, 47}) titles << Res_Text(n, language).split(' ');
        QVERIFY2(hasLine(lines, titles), qPrintable(lines.join('\n')));
        QVERIFY(hasLine(lines, {Res_Text(269, language)}));
        QVERIFY(hasLine(lines, gContact_Line.split(' ', Qt::SkipEmptyParts)));
        // The footer ends with the page number after its label; pdftotext may give the Chinese
        // label as a radical, so the label's text is read from the laid-out page.
        const QRegularExpression pageNo("\\S\\s+" + QString::number(p + 1) + "\\s*$");
        QVERIFY(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return pageNo.match(l).hasMatch(); }));
        QStringList footer;
        for (const auto& item : report->items(p))
            if (item.control && (item.control->name == "laPage" || item.control->name == "laPage_Cnt")) footer << item.text;
        QCOMPARE(footer, (QStringList{Res_Text(108, language), QString::number(p + 1)}));
    }
    // The repeater prints its stored equipment no. and balance, no mark and no warned date; a
    // warned lubricator its mark and the warned date the board shows.
    QVERIFY(hasLine(pages[0], {"1", "R1", "Hall 1", "Conveyor", "EQ-9", "2026/06/30", "7"}));
    QVERIFY(!hasLine(pages[0], {"R1", "★"}));
    // addMany() stores no application and no equipment no., so the E.T.R. follows the region
    // directly. S0001 is No. 2 because R1 comes before it.
    QVERIFY(hasLine(pages[0], {"2", "S0001", "Hall 1", "2026/06/30", "50", "★", "2026/06/15"}));
    QVERIFY(hasLine(pages[1], {"25", "S0024", "Hall 1", "2026/06/30", "50", "★", "2026/06/15"}));
    // Back to English, since the language outlives this test.
    gLanguage = 0;
}

// Supplies main() with an application object, which widgets need. The include after it is required
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestBoard)
#include "tst_board.moc"
