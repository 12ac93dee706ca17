// What a user meets in every language: captions that are not cut, every screen's controls named
// from their captions for a screen reader, and options and check boxes changed through the
// accessibility actions running their handling.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QPushButton>
#include <QRadioButton>
#include <QMdiArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include "calculator/fmCalculation.h"
#include "monitoring/fmSystem_Parameters.h"
#include "records/dgRemoveMissOut.h"
#include "records/dgReplaceSN.h"
#include "records/fmGeneral_Record.h"
#include "records/fmIndividual_Record.h"
#include "records/fmSelect_Fields.h"
#include "registration/fmRegistration.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Look.h"
#include "shared/Texts.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "shell/fmCalendar.h"
#include "shell/fmOperating_System.h"
#include "shared/Picture.h"
#include "support/Accessibility.h"
#include "support/Fixture.h"
#include "support/Open_Screen.h"
#include "users/AccountCheck.h"

using Platform::Answer;
using Platform::Script::answer;

namespace {

// A site record with a managing operator (the account check asks for one) and a lubricator.
MDIForm1* startWithData(Fixture& fx) {
    // Both records go in before start(), so they are in place when the main window loads. Ann is
    // also the name the registration test sets as gApproval_By.
    fx.sql("insert into user_ref(u_operating_director_0, u_operating_director_1, u_staff_mobile, c_sales_manager, "
           "c_servicing_director, c_staff_mobile, c_supplier, c_tel, c_fax, c_email) values('Ann', '', 'Bob,0911', "
           "'Dan', '', 'Eve,1', 'Service Co', '+44 20 7946 0000', '+44 20 7946 0001', "
           "'service@servicecentre.example.com')");
    fx.addLubricator("S1", 1);
    return fx.start();
}

// The started program in a language, with no working screen open.
MDIForm1* startIn(Fixture& fx, int lang) {
    // The order matters: the working screens are unloaded first, so the language switch meets none
    // of them, and a screen opened afterwards is opened in the chosen language.
    MDIForm1* w = startWithData(fx);
    Screens::unloadAll();
    Switch_Language(w, lang);
    return w;
}

// Runs an accessibility action of a control, as a screen reader does over the accessibility bus.
void doAction(QWidget* control, const QString& action) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
    // A failing QVERIFY returns from this helper only. The test is marked as failed, but the
    // calling function goes on with its next line.
    QVERIFY(a && a->actionInterface());
    // doAction() reports nothing back, so an action the control does not offer has to be caught
    // before it is asked for.
    QVERIFY2(a->actionInterface()->actionNames().contains(action), qPrintable(control->objectName()));
    a->actionInterface()->doAction(action);
}

}  // namespace

// Tests that need the program build their own Fixture as a local, so window and database are gone
// before cleanup() runs, also when a check returns early. captionFitter and
// clickHandlingRunsOncePerChange work on a bare form without a Fixture. A slot ending in _data
// fills the table for the slot of the same name, which Qt Test then runs once for each row, with
// init() and cleanup() around each run.
class TestAccessibility : public QObject {
    Q_OBJECT
    static void languages() {
        // One row for each language number from 0 to 3, shared by the tests that vary nothing
        // else.
        QTest::addColumn<int>("lang");
        for (int lang = 0; lang < 4; ++lang) QTest::newRow(qPrintable(Text_Table_Name(lang))) << lang;
    }

private slots:
    // The language is a global and would otherwise carry over from one row to the next.
    void init() { gLanguage = 0; }
    void cleanup() {
        Screens::unloadAll();
        gLanguage = 0;
    }

    void everyScreenNamesItsControls_data();
    void everyScreenNamesItsControls();
    void namesCarryTheirCaptions();

    void guidebookLinksAreNotCut_data() { languages(); }
    void guidebookLinksAreNotCut();
    void registrationCaptionsAreNotCut_data() { languages(); }
    void registrationCaptionsAreNotCut();
    void screenCaptionsAreNotCut_data();
    void screenCaptionsAreNotCut();
    void fileDialogsSpeakTheLanguage_data() { languages(); }
    void fileDialogsSpeakTheLanguage();
    void longTextsShowTheirStart_data();
    void longTextsShowTheirStart();
    void calculatorNotesKeepApart_data() { languages(); }
    void calculatorNotesKeepApart();
    void captionFitter_data();
    void captionFitter();
    void screensReachedWholeOnASmallDisplay_data();
    void screensReachedWholeOnASmallDisplay();

    void clickHandlingRunsOncePerChange_data();
    void clickHandlingRunsOncePerChange();
    void optionsChosenByScreenReaderAreStored_data();
    void optionsChosenByScreenReaderAreStored();
};

// ---- names ------------------------------------------------------------------------------------

void TestAccessibility::everyScreenNamesItsControls_data() {
    // Four languages by sixteen screens give 64 rows, with names such as "2 transfer". The names
    // are those Open_Screen_By_Name() understands; a misspelt one makes it return null, which
    // fails the row.
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("screen");
    const QStringList screens = {"shell",       "home page", "guidebook",  "user set up",  "registration",
                                 "calculator", "system parameters", "date picker", "account check",
                                 "pre-warning board", "general record", "individual record", "transfer",
                                 "replace serial", "print columns", "abandon miss-out"};
    for (int lang = 0; lang < 4; ++lang)
        for (const QString& s : screens)
            QTest::newRow(qPrintable(QString("%1 %2").arg(lang).arg(s))) << lang << s;
}

void TestAccessibility::everyScreenNamesItsControls() {
    QFETCH(int, lang);
    QFETCH(QString, screen);
    Fixture fx;
    MDIForm1* w = startIn(fx, lang);
    // Declared after the fixture so that it is destroyed first: a dialog held here goes while the
    // main window and the database still exist.
    std::unique_ptr<QWidget> own;
    QWidget* walked = Open_Screen_By_Name(w, screen, own);
    QVERIFY(walked);
    // All faults of a screen are gathered and reported together, one a line, instead of stopping
    // at the first.
    const QStringList faults = Missing_Accessible_Names(walked);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // This window comes from showWindow() and is not held by `own`, so the test closes it itself.
    if (screen == "system parameters") walked->close();
}

// Compares exact English texts, which is why it runs in language 0 only. Changing one of these
// captions on the calculator or registration screen means changing the expected name here.
void TestAccessibility::namesCarryTheirCaptions() {
    Fixture fx;
    startIn(fx, 0);
    auto* calc = Screens::bringToFrontAs<fmCalculation>(ScreenCode::Calculation);
    QVERIFY(calc);
    // The rotation-speed lists by their bearing type, the motor's by its caption and unit.
    QCOMPARE(Accessible_Name_Of(calc->cobRotation_Speeds[0]), QString("Deep groove ball bearings Rotation speeds:"));
    QCOMPARE(Accessible_Name_Of(calc->cobRPM), QString("Rotation speeds: rpm"));
    // A result box is told apart from the instruction box of the same caption.
    QVERIFY(Accessible_Name_Of(calc->txVolume[0]) != Accessible_Name_Of(calc->txVolume[1]));
    // Both boxes have to begin with the shared caption although their full names differ, so what
    // tells them apart must come after it.
    QVERIFY(Accessible_Name_Of(calc->txVolume[0]).startsWith("Replenishing volume:"));
    QVERIFY(Accessible_Name_Of(calc->txVolume[1]).startsWith("Replenishing volume:"));
    QVERIFY(Accessible_Name_Of(calc->txInterval[0]).contains("hrs"));
    // The registration screen's feed-rate boxes by their caption and unit.
    auto* reg = Screens::bringToFrontAs<fmRegistration>(ScreenCode::Registration);
    QCOMPARE(Accessible_Name_Of(reg->txG_Week), QString("Feed rate g/per week"));
    QCOMPARE(Accessible_Name_Of(reg->txSet_Period_Ref), QString("Setting period reference M"));
}

// ---- captions --------------------------------------------------------------------------------

void TestAccessibility::guidebookLinksAreNotCut() {
    QFETCH(int, lang);
    Fixture fx;
    startIn(fx, lang);
    auto* guide = Screens::bringToFrontAs<fmOperating_System>(ScreenCode::Guidebook);
    QVERIFY(guide);
    // A link too long for one line wraps onto the second its place has room for; no word is cut.
    for (QLabel* link : guide->laFiles) {
        // The message carries the place's size and the font family really in use, since the width
        // of a text depends on the fonts the machine has.
        const QString what = QString("%1 \"%2\" in %3 x %4 px (%5)")
                                 .arg(link->objectName(), link->text())
                                 .arg(link->width())
                                 .arg(link->height())
                                 .arg(QFontInfo(link->font()).family());
        // Wrapping breaks lines between words, so a single word wider than the label would be cut
        // however many lines there are. A text without spaces counts as one word here and has to
        // fit the width whole.
        for (const QString& word : link->text().split(' '))
            QVERIFY2(link->fontMetrics().horizontalAdvance(word) <= link->width(), qPrintable(what));
        // The height the wrapped text needs at the label's present width, against the height it
        // has.
        QVERIFY2(link->heightForWidth(link->width()) <= link->height(), qPrintable(what));
    }
}

void TestAccessibility::registrationCaptionsAreNotCut() {
    QFETCH(int, lang);
    Fixture fx;
    startIn(fx, lang);
    auto* reg = Screens::bringToFrontAs<fmRegistration>(ScreenCode::Registration);
    QVERIFY(reg);
    // Every caption whole, in the screens' size (8 points), and inside its frame.
    for (QLabel* l : reg->findChildren<QLabel*>()) {
        // isHidden() asks for the label's own state, so a label still counts when only a parent is
        // not on display. Pictures are labels too, but hold no caption to measure.
        if (l->text().isEmpty() || l->isHidden() || l->property("picture").toBool() || qobject_cast<PictureBox*>(l))
            continue;
        const QString what = QString("%1 \"%2\"").arg(l->objectName(), l->text());
        // The size hint is the width the whole text asks for in the label's current font. The font
        // check after it keeps a caption from passing merely because it was shrunk.
        QVERIFY2(l->sizeHint().width() <= l->width(), qPrintable(what + " is cut"));
        QVERIFY2(l->font().pointSizeF() >= 8, qPrintable(what + " is drawn smaller"));
        // right() is the last column inside the label, hence the strict comparison: a label at 10
        // with width 50 ends at 59 and just fits a frame 60 wide.
        QVERIFY2(l->geometry().right() < l->parentWidget()->width(), qPrintable(what + " runs out of its frame"));
    }
    // The list's column headers whole.
    for (int c = 0; c < reg->lvRegModel->columnCount(); ++c)
        QVERIFY2(reg->lvReg->columnWidth(c) >= reg->lvReg->header()->sectionSizeHint(c),
                 qPrintable(reg->lvRegModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()));
}

void TestAccessibility::screenCaptionsAreNotCut_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("screen");
    // The shell is left out here, unlike in the test of the names.
    const QStringList screens = {"home page",      "guidebook",      "user set up",      "registration",
                                 "calculator",     "system parameters", "date picker",   "account check",
                                 "pre-warning board", "general record", "individual record", "transfer",
                                 "replace serial", "print columns",  "abandon miss-out"};
    QTest::addColumn<int>("before");  // the language the screen was opened in, -1: the same
    // Fifteen screens in four languages give 60 rows opened directly. The six screens named below
    // add three earlier languages each, 6 x 4 x 3 = 72 more, so 132 rows in all.
    for (int lang = 0; lang < 4; ++lang)
        for (const QString& s : screens) {
            QTest::newRow(qPrintable(QString("%1 %2").arg(Text_Table_Name(lang), s))) << lang << s << -1;
            // A screen open while the user switches keeps no room made for the captions before.
            if (QStringList{"registration", "calculator", "pre-warning board", "general record", "individual record",
                            "transfer"}
                    .contains(s))
                for (int before = 0; before < 4; ++before)
                    if (before != lang)
                        QTest::newRow(qPrintable(QString("%1 %2 after %3").arg(Text_Table_Name(lang), s,
                                                                               Text_Table_Name(before))))
                            << lang << s << before;
        }
}

// Every caption, button and column title of the screens whole in every language, in the
// screens' size where it fits at that size.
void TestAccessibility::screenCaptionsAreNotCut() {
    QFETCH(int, lang);
    QFETCH(QString, screen);
    QFETCH(int, before);
    Fixture fx;
    // With -1 the program starts in the language under test; otherwise it starts in the earlier
    // one and is switched once the screen is open.
    MDIForm1* w = startIn(fx, before < 0 ? lang : before);
    // The window is really shown, so that the captions are measured after layout and not at sizes
    // from before it.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    std::unique_ptr<QWidget> own;
    QWidget* walked = Open_Screen_By_Name(w, screen, own);
    // The screen stays open during the switch, which is the point of these rows. Pending events
    // are then handled, and the second call fetches the screen again in case the pointer from
    // before no longer holds.
    if (before >= 0) {
        Switch_Language(w, lang);
        QApplication::processEvents();
        walked = Open_Screen_By_Name(w, screen, own);
    }
    // Dialogs are made but not shown by Open_Screen_By_Name(), so they have to be shown here
    // before they can be measured.
    if (own) {
        own->show();
        QVERIFY(QTest::qWaitForWindowExposed(own.get()));
    }
    QVERIFY(walked);
    QApplication::processEvents();
    const QStringList faults = Cut_Captions(walked);
    // Closed ahead of the check below, because a failing QVERIFY2 returns at once and would leave
    // the window open.
    if (screen == "system parameters") walked->close();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// The backup's and the restore's file dialogs name the kind of file in the user's language.
void TestAccessibility::fileDialogsSpeakTheLanguage() {
    QFETCH(int, lang);
    Fixture fx;
    MDIForm1* w = startIn(fx, lang);
    // Dialogs recorded while the program started would otherwise be looked at as well.
    Platform::Script::clearShown();
    // The answer is queued before the click, because the scripted dialog is answered while the
    // click handler is still running.
    Platform::Script::answerText("");
    w->mBackup_Click();
    Platform::Script::answerText("");
    w->mRestore_Click();
    // Indexed by the language number, so the order must stay that of Switch_Language(). In
    // language 0 a filter has to begin with "Database (" and end with "(*.mdb)".
    const QStringList words = {"Database", "資料庫", "数据库", "Base de datos"};
    int fileDialogs = 0;
    for (const Platform::DialogRecord& r : fx.dialogs()) {
        // Other kinds of dialog may be shown along the way and carry no file filter to compare.
        if (r.kind != "open" && r.kind != "save") continue;
        ++fileDialogs;
        QVERIFY2(r.filter.startsWith(words[lang] + " ("), qPrintable(r.filter));
        QVERIFY(r.filter.endsWith("(*.mdb)"));
    }
    // Without this count the loop would also pass if neither click had brought up a file dialog.
    QCOMPARE(fileDialogs, 2);
}

void TestAccessibility::longTextsShowTheirStart_data() {
    QTest::addColumn<QString>("screen");
    QTest::newRow("general record") << "general record";
    QTest::newRow("individual record") << "individual record";
}

// A lubricator's texts too long for their boxes read from their start, as a user reads them.
void TestAccessibility::longTextsShowTheirStart() {
    QFETCH(QString, screen);
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    // Written through the fixture's own connection while the program runs. The screens are
    // unloaded afterwards, so the one opened below has to read the new texts.
    fx.sql("update kv_ref set install_region='Boiler house north wing, second floor', "
           "application='Primary crusher drive end bearing'");
    Screens::unloadAll();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QList<QLineEdit*> boxes;
    if (screen == "general record") {
        auto* s = Screens::bringToFrontAs<fmGeneral_Record>(ScreenCode::General_Record);
        QVERIFY(s);
        // The serial is chosen in the list and the click handler then called directly, after which
        // the boxes are expected to hold S1's texts.
        QVERIFY(Set_List_Text(s->cobSerial_No, "S1"));
        s->cobSerial_No_Click();
        boxes = {s->txInstall_Region, s->txApplication};
        // An entry a list chooses, longer than the list's box.
        s->cobMaintain_Properly->addItem("Revised grease volume after the second inspection round");
        // The entry just added is the last one, so its index is the count less one.
        s->cobMaintain_Properly->setCurrentIndex(s->cobMaintain_Properly->count() - 1);
        // A line edit puts its cursor at the end of a text it is given and scrolls there, which
        // would show the tail of a long entry. Position 0 means its start is in view.
        QCOMPARE(s->cobMaintain_Properly->lineEdit()->cursorPosition(), 0);
        // Its drop-down shows every entry whole.
        s->cobMaintain_Properly->showPopup();
        QAbstractItemView* popup = s->cobMaintain_Properly->view();
        // The list may take a moment to appear, so this waits for it before its width is read.
        QTRY_VERIFY(popup->isVisible());
        // The column's size hint is the width of its widest entry; a narrower viewport would cut
        // that entry.
        QVERIFY2(popup->viewport()->width() >= popup->sizeHintForColumn(0),
                 qPrintable(QString("%1 px for %2").arg(popup->viewport()->width()).arg(popup->sizeHintForColumn(0))));
        s->cobMaintain_Properly->hidePopup();
    } else {
        // This screen has its lubricator named through the global, set before it opens, instead of
        // through a list on the screen.
        gSelected_Serial = "S1";
        auto* s = Screens::bringToFrontAs<fmIndividual_Record>(ScreenCode::Individual_Record);
        QVERIFY(s);
        boxes = {s->txInstall_Region, s->txApplication};
    }
    for (QLineEdit* box : boxes) {
        // Makes sure the text is in fact wider than its box. A text that fits would show its start
        // wherever the cursor stood, and the next check would prove nothing.
        QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) > box->width(), qPrintable(box->objectName()));
        QCOMPARE(box->cursorPosition(), 0);
    }
}

void TestAccessibility::calculatorNotesKeepApart() {
    QFETCH(int, lang);
    Fixture fx;
    MDIForm1* w = startIn(fx, lang);
    auto* calc = Screens::bringToFrontAs<fmCalculation>(ScreenCode::Calculation);
    QVERIFY(calc);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The notes heading the middle and right columns of each tab read as two, not as one line.
    for (auto [left, right] : {std::pair{calc->Label5, calc->Label13}, {calc->Label1, calc->Label17}}) {
        // The first pair of notes lies on the page Frame1, the second on Frame3. The page has to
        // be the current one and its events handled before the positions are read.
        calc->SSTab1->setCurrentWidget(left == calc->Label5 ? calc->Frame1 : calc->Frame3);
        QApplication::processEvents();
        // Right edge of the left note and left edge of the right one, both taken to the
        // calculator's coordinates, since the labels' own positions are relative to their parents.
        const QPoint l = left->mapTo(calc, QPoint(left->width(), 0));
        const QPoint r = right->mapTo(calc, QPoint(0, 0));
        // The gap must be at least one line of text high. With a font height of 14, notes ending
        // at 200 and starting at 215 pass with 15, while a start at 210 fails.
        QVERIFY2(r.x() - l.x() >= left->fontMetrics().height(),
                 qPrintable(QString("%1 px between the notes").arg(r.x() - l.x())));
    }
}

void TestAccessibility::captionFitter_data() {
    QTest::addColumn<QString>("kind");     // "label" or "check"
    QTest::addColumn<int>("neighbour");    // left edge of the next control on the row, 0: none
    QTest::addColumn<double>("points");    // the size the caption is drawn in
    QTest::addColumn<bool>("whole");       // the caption fits its control
    // The control spans 10 to 60 in a form 400 wide, so without a neighbour there is plenty of
    // room to grow and the size stays at 8 points.
    QTest::newRow("label with room beside it grows") << "label" << 0 << 8.0 << true;
    // A neighbour at 62 leaves only 2 pixels beyond the control's edge at 60. The font goes down
    // to its floor of 7 points and the caption still does not fit, so whole is false.
    QTest::newRow("label hemmed in is drawn smaller, not below 7 pt") << "label" << 62 << 7.0 << false;
    QTest::newRow("check box with room beside it grows") << "check" << 0 << 8.0 << true;
    QTest::newRow("check box hemmed in is drawn smaller, not below 7 pt") << "check" << 62 << 7.0 << false;
}

// A caption too wide for its control first takes the free room beside it, then a smaller font,
// never below 7 points.
void TestAccessibility::captionFitter() {
    QFETCH(QString, kind);
    QFETCH(int, neighbour);
    QFETCH(double, points);
    QFETCH(bool, whole);
    QWidget form;
    form.resize(400, 100);
    // Set on the form before the controls are created; they inherit it, which gives each row the
    // same starting size of 8 points.
    QFont f("Arial");
    f.setPointSizeF(8);
    form.setFont(f);
    const QString caption = "Intervalo de relubricación del rodamiento";
    QWidget* control = kind == "label" ? static_cast<QWidget*>(new QLabel(caption, &form))
                                       : new QCheckBox(caption, &form);
    control->setGeometry(10, 10, 50, 20);
    // The neighbour has to be in place before Fit_Label_Text() runs, as it is what limits the free
    // room.
    if (neighbour > 0) (new QLineEdit(&form))->setGeometry(neighbour, 10, 100, 20);
    Fit_Label_Text(control);
    QCOMPARE(control->font().pointSizeF(), points);
    // A hemmed-in control must keep its width of exactly 50. Growing even a little would show that
    // the neighbour was not respected.
    if (whole) QVERIFY(control->width() > 50);
    else QCOMPARE(control->width(), 50);
    // The checker used on the real screens has to agree: it reports the caption that is still too
    // wide at 7 points and nothing for the one that grew.
    QCOMPARE(Cut_Captions(&form).isEmpty(), whole);
}

void TestAccessibility::screensReachedWholeOnASmallDisplay_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("screen");
    // Nine screens in four languages, 36 rows. Dialogs are not among them, since the test looks at
    // what lies inside the main window's work area.
    const QStringList screens = {"home page",      "guidebook",         "user set up",    "registration",
                                 "calculator",     "pre-warning board", "general record", "individual record",
                                 "transfer"};
    for (int lang = 0; lang < 4; ++lang)
        for (const QString& s : screens)
            QTest::newRow(qPrintable(QString("%1 %2").arg(Text_Table_Name(lang), s))) << lang << s;
}

// On a 1366 x 768 display, less a task bar and the window's title bar, every control of every
// screen can be brought into view: the work area scrolls where the screen is larger, and shows
// the screen's top and left first.
void TestAccessibility::screensReachedWholeOnASmallDisplay() {
    QFETCH(int, lang);
    QFETCH(QString, screen);
    Fixture fx;
    MDIForm1* w = startIn(fx, lang);
    // 768 less 40 for the task bar and 30 for the title bar leaves a height of 698.
    w->resize(1366, 768 - 40 - 30);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    std::unique_ptr<QWidget> own;
    QWidget* walked = Open_Screen_By_Name(w, screen, own);
    QVERIFY(walked);
    QApplication::processEvents();
    auto* area = w->findChild<QMdiArea*>("MDIClient");
    QVERIFY(area);
    QWidget* view = area->viewport();
    QScrollBar* across = area->horizontalScrollBar();
    QScrollBar* down = area->verticalScrollBar();
    // Checked before the test moves the bars itself, so this is the position the user is given
    // when the screen opens.
    QCOMPARE(across->value(), across->minimum());
    QCOMPARE(down->value(), down->minimum());
    QList<QWidget*> controls;
    for (QWidget* c : walked->findChildren<QWidget*>()) {
        // isVisibleTo() leaves out controls that would stay hidden with the screen on display,
        // such as those on a tab page that is not the current one. Controls without an area have
        // nothing to bring into view.
        if (!c->isVisibleTo(walked) || c->width() == 0 || c->height() == 0) continue;
        // Only controls a user reads or operates are kept. Plain containers are left out, as a
        // frame larger than the work area could not be whole in view at any position.
        if (qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) ||
            qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractScrollArea*>(c) || qobject_cast<QTabBar*>(c))
            controls << c;
    }
    // An empty list would let the final check pass without having tested anything.
    QVERIFY(!controls.isEmpty());
    // The whole of each control lies in the work area at some position of its scroll bars.
    QSet<QWidget*> seen;
    // Steps of a quarter page, with the maximum added at the end because the steps may miss it. A
    // range of 0 to 100 with a page of 200 gives 0, 50 and 100; a bar with nothing to scroll gives
    // its one position. qMax keeps the step from being zero, which would loop forever.
    const auto positions = [](QScrollBar* bar) {
        QList<int> at;
        for (int v = bar->minimum(); v < bar->maximum(); v += qMax(1, bar->pageStep() / 4)) at << v;
        return at << bar->maximum();
    };
    for (int x : positions(across))
        for (int y : positions(down)) {
            // Both bars are set and the events handled before measuring, so the controls have
            // moved to their places for this pair of positions.
            across->setValue(x);
            down->setValue(y);
            QApplication::processEvents();
            // A control counts once its whole rectangle lies in the view at a single pair of
            // positions. Halves seen at two different positions are not enough.
            for (QWidget* c : controls)
                if (view->rect().contains(QRect(c->mapTo(view, QPoint(0, 0)), c->size()))) seen.insert(c);
        }
    // Scrolled back, the screen's top and left are in view again.
    across->setValue(across->minimum());
    down->setValue(down->minimum());
    QApplication::processEvents();
    // The screen's top left corner in the view's coordinates; anything other than 0,0 would mean a
    // part above or to the left is out of reach, or a gap is left there.
    const QPoint origin = walked->mapTo(view, QPoint(0, 0));
    QCOMPARE(origin, QPoint(0, 0));
    QStringList out;
    // Positions in the message are relative to the screen and not to the view, so they do not
    // depend on where the bars stand.
    for (QWidget* c : controls)
        if (!seen.contains(c))
            out << QString("%1 at %2,%3 %4x%5 in a work area of %6x%7")
                       .arg(c->objectName())
                       .arg(c->mapTo(walked, QPoint(0, 0)).x())
                       .arg(c->mapTo(walked, QPoint(0, 0)).y())
                       .arg(c->width())
                       .arg(c->height())
                       .arg(view->width())
                       .arg(view->height());
    QVERIFY2(out.isEmpty(), qPrintable(out.join('\n')));
}

// ---- click handling ---------------------------------------------------------------------------

void TestAccessibility::clickHandlingRunsOncePerChange_data() {
    QTest::addColumn<QString>("kind");  // "option" or "check"
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("runs");
    // Five ways of ticking or choosing, each for both kinds of button, give ten rows that expect
    // one run. The four rows below cover the cases where the kinds differ or nothing is chosen.
    for (const QString kind : {"option", "check"}) {
        QTest::newRow(qPrintable(kind + " mouse")) << kind << "mouse" << 1;
        QTest::newRow(qPrintable(kind + " space key")) << kind << "space" << 1;
        QTest::newRow(qPrintable(kind + " toggle action")) << kind << "toggle" << 1;
        QTest::newRow(qPrintable(kind + " press action")) << kind << "press" << 1;
        QTest::newRow(qPrintable(kind + " set by code")) << kind << "code" << 1;
    }
    QTest::newRow("options cleared") << "option" << "clear" << 0;
    // Choosing the same option again runs the handling when code does it, but not when the mouse
    // does, since that click changes nothing. For a check box a second click is a change, so it
    // counts.
    QTest::newRow("option chosen again by code") << "option" << "again" << 1;
    QTest::newRow("option chosen again by mouse") << "option" << "mouse again" << 0;
    QTest::newRow("check unticked by mouse") << "check" << "mouse again" << 1;
}

void TestAccessibility::clickHandlingRunsOncePerChange() {
    QFETCH(QString, kind);
    QFETCH(QString, how);
    QFETCH(int, runs);
    QWidget form;
    // A button group is exclusive by default, so choosing A takes the choice from B and the other
    // way round.
    QButtonGroup group;
    QAbstractButton* button = nullptr;
    QAbstractButton* other = nullptr;
    if (kind == "option") {
        button = new QRadioButton("A", &form);
        other = new QRadioButton("B", &form);
        // Both buttons start at the form's top left corner; moved down, B does not lie over A.
        other->move(0, 30);
        group.addButton(button);
        group.addButton(other);
    } else {
        button = new QCheckBox("A", &form);
    }
    int count = 0, otherCount = 0;
    // The counters are captured by reference and live as long as the buttons, so handlers run late
    // by the event loop still count.
    On_Click(button, [&] { ++count; });
    if (other) On_Click(other, [&] { ++otherCount; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (how == "again" || how == "mouse again") {
        // Brings the button into the chosen state first. That may run the handler, so the count
        // starts over before the step under test.
        button->setChecked(true);
        count = 0;
    }
    if (how == "mouse" || how == "mouse again") QTest::mouseClick(button, Qt::LeftButton);
    else if (how == "space") {
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    } else if (how == "toggle") doAction(button, QAccessibleActionInterface::toggleAction());
    else if (how == "press") {
        // The press may be carried out as an animated click that ends a little later, so the state
        // is waited for before the count is compared.
        QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(button->isChecked());
    } else if (how == "code" || how == "again") kind == "option" ? Select_Option(button) : Set_Check(button, true);
    else if (how == "clear") {
        // An option has to be chosen for clearing to mean something. An exclusive group does not
        // let its chosen button be unchecked directly, so the check after Clear_Options() makes
        // sure it really was.
        Select_Option(button);
        count = 0;
        Clear_Options(&group);
        QVERIFY(!button->isChecked());
    }
    // An exact comparison: handling hooked to two signals of the same change would give 2 and fail
    // as surely as handling that never ran.
    QCOMPARE(count, runs);
    // The option that lost the choice runs nothing.
    QCOMPARE(otherCount, 0);
}

void TestAccessibility::optionsChosenByScreenReaderAreStored_data() {
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("lubricatorType");
    QTest::addColumn<int>("equType");
    QTest::addColumn<int>("balance");
    QTest::addColumn<int>("capacity");
    // The first two columns are object names of radio buttons on the registration screen, the
    // others the values expected in the kv_ref row. Size decides lubricator_type, balance and
    // inspection_capacity; the equipment option decides equ_type. The two rows differ in all of
    // them, so a value left at a fixed default fails in one.
    QTest::newRow("150ml general bearing") << "op150" << "opGeneral_Bearing" << 0 << 0 << 150 << 15000;
    QTest::newRow("250ml electric motor") << "op250" << "opElectric_Motor" << 1 << 1 << 250 << 25000;
}

void TestAccessibility::optionsChosenByScreenReaderAreStored() {
    QFETCH(QString, size);
    QFETCH(QString, type);
    QFETCH(int, lubricatorType);
    QFETCH(int, equType);
    QFETCH(int, balance);
    QFETCH(int, capacity);
    Fixture fx;
    startWithData(fx);
    auto* reg = Screens::bringToFrontAs<fmRegistration>(ScreenCode::Registration);
    QVERIFY(reg);
    // Set before buAdd_Click(), with the name of the operator that startWithData() stored.
    gApproval_By = "Ann";
    // Adding comes first and the fields are filled afterwards, in the order a user would work.
    reg->buAdd_Click();
    reg->txInstall_Region->setText("Hall 1");
    reg->txApplication->setText("Conveyor");
    reg->txInstall_Date->setText("2026/03/10");
    reg->txEquipment_No->setText("EQ-1");
    reg->txGrease_No->setText("EP2");
    reg->txRFID->setText("RF1");
    Set_List_Index(reg->cobInitial_Setting, 6);
    Set_List_Index(reg->cobOperator, 1);
    reg->txSerial_No->setText("SR-1");
    // The options as a screen reader chooses them: the accessibility bus's toggle.
    doAction(reg->findChild<QRadioButton*>(size), QAccessibleActionInterface::toggleAction());
    doAction(reg->findChild<QRadioButton*>(type), QAccessibleActionInterface::toggleAction());
    // Checked after the second toggle, so it also shows that choosing the equipment type does not
    // take away the chosen size.
    QVERIFY(reg->findChild<QRadioButton*>(size)->isChecked());
    // Queued before the click, as buEnter_Click() returns only after its question has been
    // answered.
    answer(Answer::Yes);
    reg->buEnter_Click();
    // Read back from the database file over the fixture's own connection, so the values are those
    // really stored and not those still held by the screen.
    const auto rows = fx.rows("select * from kv_ref where serial_no='SR-1'");
    // Exactly one row: none means nothing was saved, two would mean a double entry. The failing
    // check returns before rows[0] could be read from an empty list.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value("lubricator_type").toInt(), lubricatorType);
    QCOMPARE(rows[0].value("equ_type").toInt(), equType);
    QCOMPARE(rows[0].value("balance").toInt(), balance);
    QCOMPARE(rows[0].value("inspection_capacity").toInt(), capacity);
}

// Creates the QApplication that widgets need and runs the slots. The include after it brings in
// Qt's generated code for the class, needed because Q_OBJECT stands in a source file and not in a
// header.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
