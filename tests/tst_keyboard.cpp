// What a user meets with the keyboard alone: Tab goes round every screen and dialog, keys typed
// into boxes and lists reach their handling, date boxes refuse typing once per key, grids let Tab go.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "calculator/fmCalculation.h"
#include "records/fmGeneral_Record.h"
#include "records/fmIndividual_Record.h"
#include "platform/Report.h"
#include "registration/fmRegistration.h"
#include "shared/Controls.h"
#include "shared/Globals.h"
#include "shared/KeyFilter.h"
#include "shared/Texts.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "support/Fixture.h"
#include "support/Open_Screen.h"

using Platform::Answer;
using Platform::Script::answer;

namespace {

// The program with a site record (a managing operator, staff for the person lists), one
// lubricator and one history row, shown in a language with no working screen open.
MDIForm1* startIn(Fixture& fx, int lang) {
    fx.sql("insert into user_ref(u_operating_director_0, u_operating_director_1, u_staff_mobile, c_sales_manager, "
           "c_servicing_director, c_staff_mobile, c_supplier) values('Ann', '', 'Bob,0911', 'Dan', '', "
           "'Eve,1', 'Service Co')");
    fx.addLubricator("S1", 1);
    fx.sql("insert into kv_history(auto_serial, serial_no, index_of_cause, cause_of_issues, index_of_maintain, "
           "maintain_properly, maintenance_date, maintenance) values(1, 'S1', 11, 'Nil', 11, 'Routine inspect', "
           "'2026/01/15 08:00:00', 'Bob')");
    MDIForm1* w = fx.start();
    Screens::unloadAll();
    Switch_Language(w, lang);
    w->show();
    if (!QTest::qWaitForWindowActive(w)) qWarning("main window not active");
    return w;
}

// Opens a screen or dialog by its name (see Open_Screen_By_Name), ready for keys: a dialog is shown
// and active. Further names: "registration add" and "general record add" (after Add), "calculator
// motor" (its electric-motor page) and "preview" (the individual record's printout of S1).
QWidget* openByName(MDIForm1* w, const QString& screen, std::unique_ptr<QWidget>& own) {
    if (screen == "preview") {
        gSelected_Serial = "S1";
        Screens::bringToFrontAs<fmIndividual_Record>(ScreenCode::Individual_Record)->buPrint_Click();
        const QList<QWidget*> previews = Platform::Report::previews();
        if (previews.isEmpty()) return nullptr;
        QWidget* preview = previews.last();
        preview->activateWindow();
        if (!QTest::qWaitForWindowActive(preview)) qWarning("preview not active");
        return preview;
    }
    QString base = screen;
    base.remove(QRegularExpression(" (add|motor)$"));
    QWidget* s = Open_Screen_By_Name(w, base, own);
    if (screen == "registration add") static_cast<fmRegistration*>(s)->buAdd_Click();
    if (screen == "general record add") static_cast<fmGeneral_Record*>(s)->buAdd_Click();
    if (screen == "calculator motor") static_cast<fmCalculation*>(s)->SSTab1->setCurrentIndex(1);
    if (own) {
        own->show();
        own->activateWindow();
        if (!QTest::qWaitForWindowActive(own.get())) qWarning("dialog not active");
    }
    return s;
}

// Whether Tab is meant to stop at a control: an input, list, grid or button that is shown, enabled and
// takes the focus by Tab.
bool isTabStop(QWidget* w) {
    // A button a user cannot reach by Tab counts as well: it cannot be pressed without a mouse.
    if (!w->isVisible() || !w->isEnabled()) return false;
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus && !qobject_cast<QAbstractButton*>(w)) return false;
    if (w->focusProxy()) return false;
    // The text box of a list or spin box belongs to its control.
    if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())) return false;
    // A month calendar's month and year buttons have their keys in its day grid: Page Up and Page
    // Down for the month, a date typed there for any other.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QCalendarWidget*>(p) && qobject_cast<QAbstractButton*>(w)) return false;
    // Grids, lists, text and page views.
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
           qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QAbstractSpinBox*>(w);
}

QString nameOf(const QWidget* w) {
    if (!w) return "(none)";
    QString n = w->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w); n.isEmpty() && button) n = button->text();
    if (n.isEmpty()) n = w->metaObject()->className();
    return n;
}

// The control of the screen that holds the focus widget (a list for its text box).
QWidget* stopOf(QWidget* focused, const QList<QWidget*>& stops) {
    for (QWidget* w = focused; w; w = w->parentWidget())
        if (stops.contains(w)) return w;
    return nullptr;
}

// Option buttons Tab reaches one of: those of one exclusive group, or auto-exclusive ones of one parent.
QObject* optionGroupOf(QWidget* w) {
    auto* option = qobject_cast<QRadioButton*>(w);
    if (!option) return nullptr;
    if (option->group()) return option->group();
    return option->autoExclusive() ? option->parentWidget() : nullptr;
}

// Presses Tab (or Backtab) where the focus is until it comes back to the first stop; the faults found.
QStringList walkRound(QWidget* screen, bool forward) {
    QList<QWidget*> stops;
    for (QWidget* w = screen->nextInFocusChain(); w != screen; w = w->nextInFocusChain())
        if (screen->isAncestorOf(w) && isTabStop(w) && !stops.contains(w)) stops << w;
    if (stops.isEmpty()) return {};
    QWidget* first = stops.first();
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (stopOf(QApplication::focusWidget(), stops) != first)
        return {QString("the first control %1 does not take the focus (%2 has it)")
                    .arg(nameOf(first), nameOf(QApplication::focusWidget()))};
    QSet<QWidget*> reached{first};
    QSet<QObject*> groupsReached;
    if (QObject* g = optionGroupOf(first)) groupsReached << g;
    QStringList path{nameOf(first)};
    bool round = false;
    for (int i = 0; i < 3 * stops.size() + 4 && !round; ++i) {
        QWidget* at = QApplication::focusWidget();
        if (!at) return {"the focus left the screen after " + path.join(" > ")};
        QTest::keyClick(at, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        QWidget* now = stopOf(QApplication::focusWidget(), stops);
        const QString where = now ? nameOf(now) : "(" + nameOf(QApplication::focusWidget()) + ")";
        if (path.last() != where) path << where;
        if (!now) continue;
        reached << now;
        if (QObject* g = optionGroupOf(now)) groupsReached << g;
        round = now == first && i > 0;
    }
    QStringList faults;
    QStringList missed;
    for (QWidget* w : stops) {
        if (reached.contains(w)) continue;
        if (QObject* g = optionGroupOf(w); g && groupsReached.contains(g)) continue;
        missed << nameOf(w);
    }
    if (!missed.isEmpty()) faults << "not reached: " + missed.join(", ");
    if (!round) faults << "the focus does not come round again";
    if (!faults.isEmpty()) faults << QString(forward ? "Tab" : "Backtab") + " path: " + path.join(" > ");
    return faults;
}

// Types a text where the focus is, one key after the other, as a person does.
void typeHere(const QString& text) {
    for (QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

void pressHere(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Gives a control the focus as a click on it does.
void focusOn(QWidget* control) {
    control->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

fmGeneral_Record* openGeneralRecord() {
    gSelected_Serial.clear();
    auto* s = Screens::bringToFrontAs<fmGeneral_Record>(ScreenCode::General_Record);
    QApplication::processEvents();
    return s;
}

}  // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void init() { gLanguage = 0; }
    void cleanup() {
        for (QWidget* preview : Platform::Report::previews()) preview->close();
        Screens::unloadAll();
        gLanguage = 0;
    }

    void tabGoesRoundEveryScreen_data();
    void tabGoesRoundEveryScreen();

    void keyFiltersLetTabPass();
    void dateBoxesRefuseTypingOnce_data();
    void dateBoxesRefuseTypingOnce();
    void gridsLetTabGo_data();
    void gridsLetTabGo();

    void typedCodeEntriesAreSaved_data();
    void typedCodeEntriesAreSaved();
    void enterMarksTheListTextNew();
    void enterInTheSerialBoxSearchesAll();
    void enterWithAnUnknownSerialClearsTheIndividualRecord();
    void typedSerialIsSavedAsRegistered();
    void closingAScreenIsNoLeavingOfItsBox_data();
    void closingAScreenIsNoLeavingOfItsBox();
};

void TestKeyboard::tabGoesRoundEveryScreen_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("screen");
    const QStringList screens = {"home page",          "guidebook",         "user set up",       "registration",
                                 "registration add",   "calculator",        "calculator motor",  "system parameters",
                                 "date picker",        "account check",     "pre-warning board", "general record",
                                 "general record add", "individual record", "transfer",          "replace serial",
                                 "print columns",      "abandon miss-out",  "preview"};
    for (int lang = 0; lang < 4; ++lang)
        for (const QString& s : screens)
            QTest::newRow(qPrintable(QString("%1 %2").arg(Text_Table_Name(lang), s))) << lang << s;
}

// From the first control of a screen, Tab reaches every enabled input, list, grid and button and
// comes back to the first; Backtab does the same the other way round.
void TestKeyboard::tabGoesRoundEveryScreen() {
    QFETCH(int, lang);
    QFETCH(QString, screen);
    Fixture fx;
    MDIForm1* w = startIn(fx, lang);
    std::unique_ptr<QWidget> own;
    QWidget* walked = openByName(w, screen, own);
    QVERIFY(walked);
    QApplication::processEvents();
    QStringList faults = walkRound(walked, true);
    faults += walkRound(walked, false);
    if (screen == "system parameters") walked->close();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// ---- keys that move on ----------------------------------------------------------------------------

// A box that refuses characters still lets Tab and Shift+Tab move on.
void TestKeyboard::keyFiltersLetTabPass() {
    QWidget form;
    auto* before = new QLineEdit(&form);
    auto* digits = new QLineEdit(&form);
    auto* after = new QLineEdit(&form);
    digits->move(0, 30);
    after->move(0, 60);
    On_Key_Press(digits, [](int& k) { Digits_Only(k); });
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    focusOn(digits);
    typeHere("4x2\t");
    QCOMPARE(QApplication::focusWidget(), after);
    QCOMPARE(digits->text(), QString("42"));
    focusOn(digits);
    pressHere(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), before);
}

void TestKeyboard::dateBoxesRefuseTypingOnce_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("searchField");  // the search by date, -1 for an entry field
    QTest::addColumn<int>("closingKey");   // the key that closes the message
    const QList<std::tuple<QString, QString, int>> boxes = {
        {"registration", "txInstall_Date", -1},
        {"registration", "txFrom", 1},
        {"pre-warning board", "txTo", 4},
        {"general record", "txFrom", 8},
        {"general record", "txMaintenance_Date", -1}};
    for (const auto& [screen, box, field] : boxes)
        for (const auto& [name, key] : {std::pair{"Enter", Qt::Key_Return}, {"Space", Qt::Key_Space}, {"Esc", Qt::Key_Escape}})
            QTest::newRow(qPrintable(QString("%1 %2, closed by %3").arg(screen, box, name))) << screen << box << field
                                                                                           << int(key);
}

// A key typed into a date box shows the message once; the key that closed it, the Tab that brought
// the focus in and Esc in the date picker come up in the box without being typed there.
void TestKeyboard::dateBoxesRefuseTypingOnce() {
    QFETCH(QString, screen);
    QFETCH(QString, box);
    QFETCH(int, searchField);
    QFETCH(int, closingKey);
    Fixture fx;
    MDIForm1* w = startIn(fx, 0);
    std::unique_ptr<QWidget> own;
    QWidget* s = openByName(w, screen == "pre-warning board" ? screen : screen + " add", own);
    QVERIFY(s);
    if (searchField >= 0) Set_List_Index(s->findChild<QComboBox*>("cobSite_Search"), searchField);
    auto* date = s->findChild<QLineEdit*>(box);
    QVERIFY(date);
    Platform::Script::clearShown();
    // Tab into the box: its release is no typing.
    date->setFocus(Qt::TabFocusReason);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(fx.dialogs().size(), 0);
    answer(Answer::OK);
    pressHere(Qt::Key_5);
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(fx.dialogs()[0].text, QString("Please double click the field instead of key in !"));
    QCOMPARE(fx.dialogs()[0].title, QString("Information"));
    QCOMPARE(QApplication::focusWidget(), date);
    QVERIFY(!date->text().contains('5'));
    // The key that closed the message went down in the message box and comes up here.
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key(closingKey));
    QCOMPARE(fx.dialogs().size(), 1);
    // Esc in the date picker closes it without a pick, and comes up here too.
    Platform::Script::onModal([](QDialog* picker) { QTest::keyClick(picker, Qt::Key_Escape); });
    QTest::mouseDClick(date, Qt::LeftButton);
    QCOMPARE(fx.dialogs().size(), 2);  // the picker
    QCOMPARE(fx.dialogs()[1].kind, QString("modal"));
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(fx.dialogs().size(), 2);
    QCOMPARE(Platform::Script::unexpected(), 0);
}

void TestKeyboard::gridsLetTabGo_data() {
    QTest::addColumn<QString>("screen");
    QTest::newRow("pre-warning board") << "pre-warning board";
    QTest::newRow("general record") << "general record";
    QTest::newRow("individual record") << "individual record";
    QTest::newRow("registration list") << "registration";
}

// The arrows move inside a grid; Tab and Shift+Tab leave it for the controls beside it.
void TestKeyboard::gridsLetTabGo() {
    QFETCH(QString, screen);
    Fixture fx;
    MDIForm1* w = startIn(fx, 0);
    fx.addLubricator("T2", 2);
    fx.sql("insert into kv_history(auto_serial, serial_no, index_of_cause, index_of_maintain, maintenance_date) "
           "values(2, 'S1', 11, 11, '2026/01/16 08:00:00')");
    std::unique_ptr<QWidget> own;
    QWidget* s = openByName(w, screen, own);
    QVERIFY(s);
    auto* grid = s->findChild<QAbstractItemView*>(screen == "registration" ? "lvReg" : "fGrid1");
    QVERIFY(grid);
    focusOn(grid);
    grid->setCurrentIndex(grid->model()->index(0, 2));
    auto* record = qobject_cast<fmGeneral_Record*>(s);
    pressHere(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->currentIndex().row(), 1);
    // The registration list shows the lubricator an arrow key reaches.
    if (auto* reg = qobject_cast<fmRegistration*>(s)) QCOMPARE(reg->txSerial_No->text(), QString("T2"));
    pressHere(Qt::Key_Tab);
    QVERIFY2(QApplication::focusWidget() != grid, "Tab stays in the grid");
    focusOn(grid);
    const QModelIndex current = grid->currentIndex();
    const int loaded = record ? record->Loaded_Auto_Serial : 0;
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Shift);
    pressHere(Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift);
    QVERIFY2(QApplication::focusWidget() != grid, "Shift+Tab stays in the grid");
    QCOMPARE(grid->currentIndex(), current);
    // Leaving the grid loads no row into the general record's panel (the Down key loaded the first).
    if (record) QCOMPARE(record->Loaded_Auto_Serial, loaded);
}

// ---- typed list entries -------------------------------------------------------------------------

void TestKeyboard::typedCodeEntriesAreSaved_data() {
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("maintain");
    QTest::newRow("plain texts, too long") << QString("Bearing seal torn by the belt guard, replaced it at once")
                                           << QString("Cleaned the feed line, refitted the lubricator and tested it twice");
    QTest::newRow("texts that look like SQL") << QString("x'); delete from kv_ref; --")
                                              << QString("\"; drop table cause_of_issues; '");
    QTest::newRow("built-in texts in other letter case") << QString("low level") << QString("Routine Inspect");
}

// A cause and a maintenance item typed with the keyboard are cut to their lengths as they are typed,
// become new entries when the lists are left, and are saved with new codes.
void TestKeyboard::typedCodeEntriesAreSaved() {
    QFETCH(QString, cause);
    QFETCH(QString, maintain);
    Fixture fx;
    startIn(fx, 0);
    fmGeneral_Record* s = openGeneralRecord();
    s->buAdd_Click();
    QVERIFY(Set_List_Text(s->cobSerial_No, "S1"));
    s->cobSerial_No_Click();
    const int causes = s->cobCause_Of_Issues->count();
    const int items = s->cobMaintain_Properly->count();
    focusOn(s->cobCause_Of_Issues);
    typeHere(cause);
    QCOMPARE(s->cobCause_Of_Issues->currentText(), cause.left(50));
    pressHere(Qt::Key_Tab);  // to the Delete button beside the list
    QCOMPARE(s->cobCause_Of_Issues->count(), causes + 1);
    QCOMPARE(s->cobCause_Of_Issues->currentIndex(), causes);
    QVERIFY(s->New_Cause_Entry);
    focusOn(s->cobMaintain_Properly);
    typeHere(maintain);
    QCOMPARE(s->cobMaintain_Properly->currentText(), maintain.left(60));
    pressHere(Qt::Key_Tab);
    QCOMPARE(s->cobMaintain_Properly->count(), items + 1);
    QVERIFY(s->New_Maintain_Entry);
    s->txGrease_Capacity->setText("100");
    s->txMaintenance_Date->setText("2026/03/09");
    Set_List_Index(s->cobMaintenance, 0);
    s->buEnter_Click();
    QCOMPARE(Platform::Script::unexpected(), 0);
    const auto rows = fx.rows("select index_of_cause, cause_of_issues, index_of_maintain, maintain_properly "
                              "from kv_history where serial_no='S1' order by auto_serial desc limit 1");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value(0).toInt(), 17);
    QCOMPARE(rows[0].value(1).toString(), cause.left(50));
    QCOMPARE(rows[0].value(2).toInt(), 19);
    QCOMPARE(rows[0].value(3).toString(), maintain.left(60));
    QCOMPARE(fx.value("select cause from cause_of_issues where serial_=17").toString(), cause.left(50));
    QCOMPARE(fx.value("select properly from maintain_properly where serial_=19").toString(), maintain.left(60));
    QCOMPARE(fx.value("select count(*) from kv_ref").toInt(), 1);
}

// Enter in a code list marks its text as a new entry, also an entry chosen from the list.
void TestKeyboard::enterMarksTheListTextNew() {
    Fixture fx;
    startIn(fx, 0);
    fmGeneral_Record* s = openGeneralRecord();
    s->buAdd_Click();
    focusOn(s->cobMaintain_Properly);
    pressHere(Qt::Key_Down);
    QCOMPARE(s->cobMaintain_Properly->currentText(), QString("Routine inspect"));
    QVERIFY(!s->New_Maintain_Entry);
    pressHere(Qt::Key_Return);
    QVERIFY(s->New_Maintain_Entry);
    QVERIFY(!s->New_Cause_Entry);
}

// Return in the update panel's serial box shows the lubricator typed and searches the whole history;
// the panel stays as it was.
void TestKeyboard::enterInTheSerialBoxSearchesAll() {
    Fixture fx;
    startIn(fx, 0);
    fx.addLubricator("T2", 2);
    fmGeneral_Record* s = openGeneralRecord();
    s->buAdd_Click();
    // A search that finds nothing.
    Set_List_Index(s->cobSite_Search, 2);
    s->txFrom->setText("T2");
    s->txTo->setText("T2");
    s->Search_Records();
    QCOMPARE(s->fGrid1Model->total(), qint64(0));
    focusOn(s->cobSerial_No);
    typeHere("S1");
    pressHere(Qt::Key_Return);
    QCOMPARE(s->txSerial_No->text(), QString("S1"));
    QCOMPARE(s->cobSite_Search->currentIndex(), 0);
    QCOMPARE(s->txFrom->text(), QString());
    QCOMPARE(s->fGrid1Model->total(), qint64(1));
    // Only the details: the panel's grease capacity is not loaded.
    QCOMPARE(s->txGrease_Capacity->text(), QString());
    QCOMPARE(Platform::Script::unexpected(), 0);
}

// Return with a serial no. the register does not hold clears the individual record; Print shows nothing.
void TestKeyboard::enterWithAnUnknownSerialClearsTheIndividualRecord() {
    Fixture fx;
    MDIForm1* w = startIn(fx, 0);
    gSelected_Serial = "S1";
    auto* s = Screens::bringToFrontAs<fmIndividual_Record>(ScreenCode::Individual_Record);
    QVERIFY(s);
    QCOMPARE(s->txLubricator->text(), QString("150ml"));
    s->buPrint_Click();
    QVERIFY(Platform::Report::lastShown());
    Platform::Report::clearLastShown();
    for (QWidget* preview : Platform::Report::previews()) preview->close();
    QApplication::processEvents();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    focusOn(s->cobSerial_No);
    pressHere(Qt::Key_A, Qt::ControlModifier);
    typeHere("NOPE");
    pressHere(Qt::Key_Return);
    QCOMPARE(s->txLubricator->text(), QString());
    QCOMPARE(s->txInstall_Date->text(), QString());
    QCOMPARE(s->cobSerial_No->currentText(), QString());
    QCOMPARE(s->fGrid1Model->recordCount(), 0);
    s->buPrint_Click();
    QVERIFY(!Platform::Report::lastShown());
}


// A serial no. typed in another letter case finds the lubricator (serial nos. compare without
// regard to case); the record saved carries the serial no. as the register holds it.
void TestKeyboard::typedSerialIsSavedAsRegistered() {
    Fixture fx;
    startIn(fx, 0);
    fmGeneral_Record* s = openGeneralRecord();
    s->buAdd_Click();
    focusOn(s->cobSerial_No);
    typeHere("s1");
    pressHere(Qt::Key_Return);
    QCOMPARE(s->txSerial_No->text(), QString("S1"));
    focusOn(s->cobMaintain_Properly);
    pressHere(Qt::Key_Down);
    s->txGrease_Capacity->setText("100");
    s->txMaintenance_Date->setText("2026/03/09");
    Set_List_Index(s->cobMaintenance, 0);
    answer(Answer::Yes);  // the active setting, which the serial box's Return does not load
    s->buEnter_Click();
    QCOMPARE(Platform::Script::unexpected(), 0);
    QCOMPARE(fx.value("select count(*) from kv_history").toInt(), 2);
    QCOMPARE(fx.value("select serial_no from kv_history order by auto_serial desc limit 1").toString(), QString("S1"));
}

void TestKeyboard::closingAScreenIsNoLeavingOfItsBox_data() {
    QTest::addColumn<QString>("screen");
    QTest::newRow("registration") << "registration";
    QTest::newRow("pre-warning board") << "pre-warning board";
    QTest::newRow("general record") << "general record";
}

// A search box left holding a serial no. that the register does not hold is refused when the user
// leaves it; the screen closing because another one opens (a menu, the home page) is no leaving: no
// message about a screen that is gone.
void TestKeyboard::closingAScreenIsNoLeavingOfItsBox() {
    QFETCH(QString, screen);
    Fixture fx;
    MDIForm1* w = startIn(fx, 0);
    std::unique_ptr<QWidget> own;
    QWidget* s = openByName(w, screen, own);
    QVERIFY(s);
    QLineEdit* from = s->findChild<QLineEdit*>("txFrom");
    QVERIFY(from);
    QComboBox* field = s->findChild<QComboBox*>("cobSite_Search");
    QVERIFY(field);
    const int serialField = field->findText("Serial No.");
    QVERIFY(serialField >= 0);
    Set_List_Index(field, serialField);
    QApplication::processEvents();
    focusOn(from);
    QCOMPARE(QApplication::focusWidget(), from);
    typeHere("QQQ");
    Screens::bringToFront(ScreenCode::Home_Page);
    QApplication::processEvents();
    QVERIFY(Screens::isOpen(ScreenCode::Home_Page));
    QCOMPARE(Platform::Script::unexpected(), 0);
    QCOMPARE(fx.dialogs().size(), qsizetype(0));
}
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
