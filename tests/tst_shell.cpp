// The shell: one working screen at a time, menus and the language switch, exit, backup and about,
// the date picker, the home page, the guidebook with its documents and the web links.
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTest>

#include "monitoring/fmComm.h"
#include "monitoring/fmPre_Warning.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "shared/Controls.h"
#include "records/fmGeneral_Record.h"
#include "records/fmIndividual_Record.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Look.h"
#include "shared/Picture.h"
#include "shared/Texts.h"
#include "shell/Documents.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "shell/fmCalendar.h"
#include "shell/fmHome_Page.h"
#include "shell/fmOperating_System.h"
#include "support/Fixture.h"

using Platform::Answer;
using Platform::Script::answer;
using Platform::Script::answerText;
using Platform::Script::onModal;

// ---- stand-ins for working screens that are built elsewhere ---------------------------------------

// A working screen that counts its loads. Its load closes the other screens as every working
// screen's does, unless `quiet` is set (so that a test can have several open at once).
class FakeScreen : public WorkingScreen {
    Q_OBJECT
public:
    FakeScreen(ScreenCode code) : WorkingScreen(code, QString("fake%1").arg(int(code))) {}
    static inline bool quiet = false;
    // Makes Form_Unload throw, for the test that a screen closes even when its clean-up fails.
    static inline bool failingUnload = false;
    // Loads counted per screen code. The codes run from 1 to 9, so ten slots allow the code to be
    // used as the index. The array is static and so keeps counting when a screen is destroyed and
    // built again; useFakes sets it back to zero.
    static inline std::array<int, 10> loads{};

protected:
    // Passes its own code to Close_Other_Child_Forms, so that the screen being loaded is the one
    // that stays.
    void Form_Load() override {
        ++loads[size_t(screenCode())];
        if (!quiet) Close_Other_Child_Forms(quint8(screenCode()));
    }
    void Form_Unload() override {
        if (failingUnload) throw DbError("the database is not open", "delete from kv_tmp");
    }
};

// The site record screen, with the caption procedure the language switch calls.
class FakeUserSetUp : public FakeScreen {
    Q_OBJECT
public:
    FakeUserSetUp() : FakeScreen(ScreenCode::User_Set_Up) {}
    static inline int getStrings = 0;
    // Stays -1 until Get_String runs, so that "not called" differs from "called before the first
    // load", which would give 0.
    static inline int loadsBeforeGetString = -1;
    // Q_INVOKABLE lets a caller reach the method by its name through the meta object, without
    // knowing this class.
    Q_INVOKABLE void Get_String() {
        ++getStrings;
        // Index 2 is this screen's own code. The copy records how often it had been loaded when
        // the captions were read, which tells whether that came before or after the reload.
        loadsBeforeGetString = loads[2];
    }
};

// The pre-warning board with the search controls whose state is saved when it closes.
class FakeBoard : public FakeScreen {
    Q_OBJECT
public:
    // The object names let the controls be looked up by name, as a caller that does not know this
    // class must do. Without controls the pointers stay null and nothing can be found, which is
    // the case boardFilterWithoutControls needs.
    explicit FakeBoard(bool withControls = true) : FakeScreen(ScreenCode::Pre_Warning) {
        if (!withControls) return;
        cobSite_Search = new QComboBox(this);
        cobSite_Search->setObjectName("cobSite_Search");
        cobSite_Search->addItems({"Serial No.", "Install region", "Application", "E.T.R."});
        txFrom = new QLineEdit(this);
        txFrom->setObjectName("txFrom");
        txTo = new QLineEdit(this);
        txTo->setObjectName("txTo");
        opAsc = new QRadioButton(this);
        opAsc->setObjectName("opAsc");
        opDesc = new QRadioButton(this);
        opDesc->setObjectName("opDesc");
        // Radio buttons with the same parent switch each other off. The pair for warnings and all
        // gets a parent of its own; directly on the board, checking opAll would clear the choice
        // between opAsc and opDesc.
        auto* order = new QWidget(this);
        opWarning = new QRadioButton(order);
        opWarning->setObjectName("opWarning");
        opAll = new QRadioButton(order);
        opAll->setObjectName("opAll");
    }
    QComboBox* cobSite_Search = nullptr;
    QLineEdit* txFrom = nullptr;
    QLineEdit* txTo = nullptr;
    QRadioButton *opAsc = nullptr, *opDesc = nullptr, *opWarning = nullptr, *opAll = nullptr;
};

namespace {

// Listed by rising code, 1 to 9. openCodes walks this array, so its result is sorted and can be
// compared directly with lists such as {3, 4}.
const ScreenCode kAll[9] = {ScreenCode::Guidebook,      ScreenCode::User_Set_Up,       ScreenCode::Registration,
                            ScreenCode::Calculation,    ScreenCode::Pre_Warning,       ScreenCode::General_Record,
                            ScreenCode::Individual_Record, ScreenCode::Home_Page,      ScreenCode::Transfer};

// Stand-ins for the given codes; the home page and the guidebook keep the real screens unless named.
void useFakes(std::initializer_list<ScreenCode> codes, bool boardControls = true) {
    FakeScreen::loads.fill(0);
    FakeScreen::quiet = false;
    FakeScreen::failingUnload = false;
    FakeUserSetUp::getStrings = 0;
    FakeUserSetUp::loadsBeforeGetString = -1;
    for (ScreenCode c : codes) {
        if (c == ScreenCode::User_Set_Up)
            Screens::setFactory(c, [] { return new FakeUserSetUp; });
        else if (c == ScreenCode::Pre_Warning)
            Screens::setFactory(c, [boardControls] { return new FakeBoard(boardControls); });
        else
            Screens::setFactory(c, [c] { return new FakeScreen(c); });
    }
}

// The screens built elsewhere, as stand-ins; the pre-warning board, the record screens and the
// handheld transfer screen are the real ones.
void useFakesForOthers() {
    useFakes({ScreenCode::User_Set_Up, ScreenCode::Registration, ScreenCode::Calculation});
}

// A started program with a site record and a lubricator: the home page is open.
MDIForm1* startWithData(Fixture& fx) {
    // The data goes in before the start because the program looks for a site record while
    // starting: without one it sets gNo_User_Record, and the home page comes up with some tiles
    // disabled.
    fx.addSiteRecord();
    fx.addLubricator("S1", 1);
    return fx.start();
}

// The codes of the open screens in rising order. An empty list means that no working screen is
// open.
QList<int> openCodes() {
    QList<int> open;
    for (ScreenCode c : kAll)
        if (Screens::isOpen(c)) open.append(int(c));
    return open;
}

// Rows in kv_tmp stand for a calculation waiting for the registration screen. Tests put one in and
// use this count to see whether closing screens kept or dropped it.
int kvTmpRows(Fixture& fx) { return fx.value("select count(*) from kv_tmp").toInt(); }

// A file that cannot be read gives an empty array, the same result as an empty file.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The settings object is destroyed on return, which writes the value to the file before the
// program reads it.
void writeRegistry(const QString& name, const QString& value) {
    QSettings ini(Platform::registryFile(), QSettings::IniFormat);
    ini.setValue("Software/Kestrom/Tallowin/" + name, value);
}

// The calendar's day click, as the control reports it.
void clickDay(QDialog* d, const QDate& day) {
    // Selecting a date from code does not emit clicked, so the signal is sent by hand after the
    // selection. The date is set first so that a handler reading the selection sees the same day
    // as the signal carries.
    auto* cal = d->findChild<QCalendarWidget*>("Calendar1");
    QVERIFY(cal);
    cal->setSelectedDate(day);
    emit cal->clicked(day);
}

}  // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
    // One working screen at a time.
    void closeOtherChildForms_data();
    void closeOtherChildForms();
    void kvTmpDroppedWithoutRegistrationOpen();
    void calculatorFromRegistrationKeepsIt();
    void boardFilterSaved_data();
    void boardFilterSaved();
    void boardFilterWithoutControls();
    void failingUnloadStillCloses();

    // Look of screens.
    void formColoursAndFonts();

    // Menus and the language switch.
    void languageSwitch_data();
    void languageSwitch();
    void qtOwnTextsFollowLanguage_data();
    void qtOwnTextsFollowLanguage();
    void reloadsFirstOpenScreen_data();
    void reloadsFirstOpenScreen();
    void languageReloadOfRegistrationKeepsCalculation();
    void registrationAndTransferInFirstRunFlow_data();
    void registrationAndTransferInFirstRunFlow();
    void menuOpensScreens();

    // Exit, backup, about.
    void exitNoBackup();
    void exitWithBackup_data();
    void exitWithBackup();
    void backupReplacesAndReopens();
    void backupFailureIsReported();
    void aboutBox_data();
    void aboutBox();

    // Date picker.
    void calendarResultAndCancel();
    void calendarLook();
    void calendarFieldText_data();
    void calendarFieldText();

    // Home page.
    void homeTilesOpenTheirScreens_data();
    void homeTilesOpenTheirScreens();
    void homeWithoutSiteRecord();
    void homePicturesFollowLanguage_data();
    void homePicturesFollowLanguage();
    void homeReloadKeepsTilePlaces();
    void mailToServiceCentre_data();
    void mailToServiceCentre();
    void contactFromMenuLoadsHomePage();

    // Guidebook, documents and web links.
    void documentFromGuidebook_data();
    void documentFromGuidebook();
    void documentNamesIgnoreCase();
    void documentFromMenuLeavesHomePage();
    void spanishDisablesThreeDocuments();
    void guidebookLinkClicks();
    void webPageLinks();

    // Language texts.
    void everyTextInEveryTable();
    void tablesAreWellFormed();
    void blanksKeptInEveryLanguage();
    void englishTexts_data();
    void englishTexts();
    void differencesOfKind();
    void everyTextTranslated_data();
    void everyTextTranslated();
    void languageNamesInTheirOwnLanguage();
    void chineseScriptsNotMixed();
    void everyTextHasGlyphs();
};

// ---- one working screen at a time -------------------------------------------------------------

void TestShell::closeOtherChildForms_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("calcFromRegistration");
    QTest::addColumn<QList<int>>("stillOpen");
    QTest::addColumn<bool>("kvTmpKept");
    // Code 0 belongs to no screen, so nothing is spared and all nine close.
    QTest::newRow("0 system parameters") << 0 << false << QList<int>{} << false;
    QTest::newRow("1 guidebook") << 1 << false << QList<int>{1} << false;
    QTest::newRow("2 user set up") << 2 << false << QList<int>{2} << false;
    // The registration screen keeps the waiting row in kv_tmp, as does the calculator when it was
    // opened from there. With the other codes the row is dropped.
    QTest::newRow("3 registration") << 3 << false << QList<int>{3} << true;
    QTest::newRow("4 calculator from the menu") << 4 << false << QList<int>{4} << false;
    // The same code 4 as in the row above, but the flag now keeps registration open behind the
    // calculator, and with it the waiting row.
    QTest::newRow("4 calculator from registration") << 4 << true << QList<int>{3, 4} << true;
    QTest::newRow("5 pre-warning board") << 5 << false << QList<int>{5} << false;
    QTest::newRow("6 general record") << 6 << false << QList<int>{6} << false;
    QTest::newRow("7 individual record") << 7 << false << QList<int>{7} << false;
    QTest::newRow("8 home page") << 8 << false << QList<int>{8} << false;
    QTest::newRow("9 transfer") << 9 << false << QList<int>{9} << false;
    // The registration screen is kept only for 3 and for the calculator opened from it.
    QTest::newRow("5 while the calculator came from registration") << 5 << true << QList<int>{5} << false;
}

// Opens all nine screens at once, puts a row into kv_tmp and values into the globals, and then
// calls Close_Other_Child_Forms directly with the code of the row.
void TestShell::closeOtherChildForms() {
    QFETCH(int, code);
    QFETCH(bool, calcFromRegistration);
    QFETCH(QList<int>, stillOpen);
    QFETCH(bool, kvTmpKept);

    Fixture fx;
    startWithData(fx);
    useFakes({ScreenCode::Guidebook, ScreenCode::User_Set_Up, ScreenCode::Registration, ScreenCode::Calculation,
              ScreenCode::Pre_Warning, ScreenCode::General_Record, ScreenCode::Individual_Record,
              ScreenCode::Home_Page, ScreenCode::Transfer});
    Screens::unloadAll();
    // Without this each load would close the screen opened before it, and nine screens could not
    // be open together.
    FakeScreen::quiet = true;
    for (ScreenCode c : kAll) QVERIFY(Screens::bringToFront(c));
    QCOMPARE(openCodes().size(), 9);
    fx.sql("insert into kv_tmp(serial_no) values('S2')");
    gCalc_From_Registration = calcFromRegistration;
    gCalc_Serial_No = "S2";
    gSearch_Serial = "S1";

    Close_Other_Child_Forms(quint8(code));

    QCOMPARE(openCodes(), stillOpen);
    // A closed screen must be gone and not merely hidden: its instance has to be null as soon as
    // the call returns.
    for (ScreenCode c : kAll) QCOMPARE(Screens::instance(c) != nullptr, stillOpen.contains(int(c)));
    QCOMPARE(kvTmpRows(fx), kvTmpKept ? 1 : 0);
    // The serial number for the calculator survives just for code 4 and the search serial just for
    // code 6, so neither turns up later in a screen opened for another purpose.
    QCOMPARE(gCalc_Serial_No, QString(code == 4 ? "S2" : ""));
    QCOMPARE(gSearch_Serial, QString(code == 6 ? "S1" : ""));
}

// No registration screen is open here, so the waiting row must be dropped on its own account and
// not as a side effect of closing that screen.
void TestShell::kvTmpDroppedWithoutRegistrationOpen() {
    Fixture fx;
    startWithData(fx);
    QVERIFY(Screens::isOpen(ScreenCode::Home_Page));
    QVERIFY(!Screens::isOpen(ScreenCode::Registration));
    fx.sql("insert into kv_tmp(serial_no) values('S2')");
    // Opening the guidebook (its load closes the others) drops the waiting calculation.
    Screens::bringToFront(ScreenCode::Guidebook);
    QCOMPARE(openCodes(), QList<int>{1});
    QCOMPARE(kvTmpRows(fx), 0);
}

void TestShell::calculatorFromRegistrationKeepsIt() {
    Fixture fx;
    startWithData(fx);
    useFakesForOthers();
    Screens::bringToFront(ScreenCode::Registration);
    QCOMPARE(openCodes(), QList<int>{3});
    fx.sql("insert into kv_tmp(serial_no) values('S2')");
    // Must be set before the calculator is opened: its load closes the other screens, and this
    // flag decides there whether registration stays.
    gCalc_From_Registration = true;
    Screens::bringToFront(ScreenCode::Calculation);
    QCOMPARE(openCodes(), (QList<int>{3, 4}));
    QCOMPARE(kvTmpRows(fx), 1);

    // From the menu the calculator closes the registration screen and drops the calculation.
    Screens::unload(ScreenCode::Calculation);
    // With the flag off and the calculator unloaded, the menu click loads it anew, and this time
    // its load takes registration and the waiting row away.
    gCalc_From_Registration = false;
    fx.window()->mCalculation_Click();
    QCOMPARE(openCodes(), QList<int>{4});
    QCOMPARE(kvTmpRows(fx), 0);
}

void TestShell::boardFilterSaved_data() {
    QTest::addColumn<bool>("descending");
    QTest::addColumn<bool>("all");
    QTest::newRow("all, descending") << true << true;
    QTest::newRow("warnings, ascending") << false << false;
    // The two choices take different sides here, so a mix-up between the order pair and the
    // warning pair would show.
    QTest::newRow("all, ascending") << false << true;
}

// Sets the filter on the real board, closes the board by going to the home page, checks the saved
// globals and then opens the board again to see them applied.
void TestShell::boardFilterSaved() {
    QFETCH(bool, descending);
    QFETCH(bool, all);
    Fixture fx;
    startWithData(fx);
    useFakesForOthers();
    // useFakesForOthers does not replace the pre-warning board, so this is the real screen and the
    // cast to its class succeeds.
    auto* board = Screens::bringToFrontAs<fmPre_Warning>(ScreenCode::Pre_Warning);
    QVERIFY(board);
    Set_List_Index(board->cobSite_Search, 2);
    Select_Option(descending ? board->opDesc : board->opAsc);
    Select_Option(all ? board->opAll : board->opWarning);
    board->txFrom->setText("100");
    board->txTo->setText("200");

    fx.window()->mHome_Page_Click();  // the home page's load closes the board

    QVERIFY(!Screens::isOpen(ScreenCode::Pre_Warning));
    QCOMPARE(int(gBoard_Site_Index), 2);
    QCOMPARE(gBoard_From, QString("100"));
    QCOMPARE(gBoard_To, QString("200"));
    // The globals hold the opposite sense of the test's columns: descending means gBoard_Ascending
    // is false, and all means gBoard_Warning_Only is false.
    QCOMPARE(gBoard_Ascending, !descending);
    QCOMPARE(gBoard_Warning_Only, !all);

    // The board comes back with the saved choices; From and To start empty.
    board = Screens::bringToFrontAs<fmPre_Warning>(ScreenCode::Pre_Warning);
    QCOMPARE(board->cobSite_Search->currentIndex(), 2);
    QCOMPARE(board->opDesc->isChecked(), descending);
    QCOMPARE(board->opAll->isChecked(), all);
    QCOMPARE(board->txFrom->text(), QString());
}

void TestShell::boardFilterWithoutControls() {
    // Controls that cannot be read count as not set; the other saved values stay.
    Fixture fx;
    startWithData(fx);
    // The second argument builds the board without its controls, so there is nothing to read when
    // it closes.
    useFakes({ScreenCode::Pre_Warning}, false);
    gBoard_Site_Index = 3;
    gBoard_From = "A";
    // Both start as true, so that their change to false on closing can be seen.
    gBoard_Ascending = gBoard_Warning_Only = true;
    Screens::bringToFront(ScreenCode::Pre_Warning);
    // Code 0 spares no screen, so this closes the board and runs the saving of its filter.
    Close_Other_Child_Forms(0);
    QCOMPARE(int(gBoard_Site_Index), 3);
    QCOMPARE(gBoard_From, QString("A"));
    QVERIFY(!gBoard_Ascending);
    QVERIFY(!gBoard_Warning_Only);
}

// An error thrown while one screen unloads must neither keep that screen open nor stop the next
// one from loading.
void TestShell::failingUnloadStillCloses() {
    Fixture fx;
    startWithData(fx);
    useFakesForOthers();
    Screens::bringToFront(ScreenCode::Calculation);
    // Switched on after the calculator has loaded. The exception comes when the home page's load
    // closes it.
    FakeScreen::failingUnload = true;
    fx.window()->mHome_Page_Click();
    QCOMPARE(openCodes(), QList<int>{8});
    QVERIFY(!Screens::instance(ScreenCode::Calculation));
}

// ---- look of screens ------------------------------------------------------------------------------

void TestShell::formColoursAndFonts() {
    // Works on a plain widget with one control for each case, so the rules for fonts and colours
    // can be checked without a real screen. Values that must survive are copied before the two
    // calls, because afterwards the originals can no longer be told.
    Fixture fx;
    startWithData(fx);
    QWidget form;
    auto* disabledBox = new QLineEdit(&form);
    disabledBox->setEnabled(false);
    auto* lockedBox = new QLineEdit(&form);
    lockedBox->setReadOnly(true);
    auto* openBox = new QLineEdit(&form);
    auto* disabledLabel = new QLabel("x", &form);
    // Taken while the label is still untouched. A disabled label must keep this text colour after
    // Set_Form_Colours.
    const QColor designedText = disabledLabel->palette().color(QPalette::Disabled, QPalette::WindowText);
    disabledLabel->setEnabled(false);
    auto* bold = new QLabel("y", &form);
    QFont boldFont = bold->font();
    boldFont.setBold(true);
    bold->setFont(boldFont);
    auto* moisture = new QLabel("z", &form);
    // This name alone exempts the label: it is otherwise like the one above, yet its font must
    // stay as it was.
    moisture->setObjectName("laCaution1");
    const QFont moistureFont = moisture->font();
    auto* picture = new PictureBox(&form, "Image1");
    const QFont pictureFont = picture->font();

    Set_Form_Fonts(&form);
    Set_Form_Colours(&form);

    const QColor grey = Ole_Color(0xE0E0E0);
    // A box that cannot be typed in is grey, whether it is disabled or read-only; an editable one
    // gets the colour for text boxes.
    QCOMPARE(disabledBox->palette().color(QPalette::Base), grey);
    QCOMPARE(lockedBox->palette().color(QPalette::Base), grey);
    QCOMPARE(openBox->palette().color(QPalette::Base), gColor_TextBox_Back);
    QCOMPARE(disabledLabel->palette().color(QPalette::Window), Ole_Color(0xC0FFFF));
    QCOMPARE(disabledLabel->palette().color(QPalette::Disabled, QPalette::WindowText), designedText);
    // Family and size are replaced, but the bold setting of the label is carried over.
    QCOMPARE(bold->font().family(), QString("Arial"));
    QCOMPARE(bold->font().pointSizeF(), 8.0);
    QVERIFY(bold->font().bold());
    QCOMPARE(moisture->font(), moistureFont);
    // Set_Form_Fonts leaves picture boxes alone too.
    QCOMPARE(picture->font(), pictureFont);
}

// ---- menus and the language switch ---------------------------------------------------------------

void TestShell::languageSwitch_data() {
    QTest::addColumn<int>("lang");
    for (int l = 3; l >= 0; --l) QTest::newRow(qPrintable(Text_Table_Name(l))) << l;
}

void TestShell::languageSwitch() {
    QFETCH(int, lang);
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    // With no screen open the switch has just the main window, the saved language and the contact
    // line to change, and it must not open a screen on its own.
    Screens::unloadAll();
    // Start from another language, so that every switch changes something.
    w->mTC_Click();
    // The choice is in the database as soon as the click returns, not just when the program ends.
    QCOMPARE(fx.value("select lang from system_para").toInt(), 1);
    switch (lang) {
        case 0: w->mEng_Click(); break;
        case 1: w->mTC_Click(); break;
        case 2: w->mSC_Click(); break;
        case 3: w->mSpanish_Click(); break;
    }
    QCOMPARE(int(gLanguage), lang);
    QCOMPARE(fx.value("select lang from system_para").toInt(), lang);
    QCOMPARE(w->mHome->title(), Res_Text(2, lang));
    QCOMPARE(w->mLanguage->title(), Res_Text(7, lang));
    QCOMPARE(w->mContact->text(), Res_Text(218, lang));
    QCOMPARE(w->mPre_Warning->text(), Res_Text(4, lang));
    // Accessories, troubleshooting and FAQ are switched off in Spanish (3) and on in the other
    // languages.
    for (QAction* a : {w->mAccessories, w->mTroubleshooting, w->mFAQ}) QCOMPARE(a->isEnabled(), lang != 3);
    // The contact line holds a translated label in front of the name, so it has to be rebuilt on
    // each switch and not just once at the start.
    QVERIFY(gContact_Line.startsWith(Res_Text(57, lang) + ": Service Co"));
    // No screen was open: nothing is loaded.
    QVERIFY(openCodes().isEmpty());
    // The main window's title is the same in all four rows, even in Spanish, where text 95 itself
    // is translated.
    QCOMPARE(w->windowTitle(), QString("Tallowin Quorvane Management Software v1.0"));
}

void TestShell::qtOwnTextsFollowLanguage_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<QStringList>("buttons");  // Yes, No, Cancel without their mnemonics
    QTest::addColumn<QString>("fileName");     // the file dialog's file name label
    QTest::newRow("tw") << 1 << QStringList{"是", "否", "取消"} << QString("檔名：");
    QTest::newRow("cn") << 2 << QStringList{"是", "否", "取消"} << QString("文件名称：");
    QTest::newRow("sp") << 3 << QStringList{"Sí", "No", "Cancelar"} << QString("Nombre de fichero:");
    QTest::newRow("eng after another") << 0 << QStringList{"Yes", "No", "Cancel"} << QString("File name:");
}

void TestShell::qtOwnTextsFollowLanguage() {
    QFETCH(int, lang);
    QFETCH(QStringList, buttons);
    QFETCH(QString, fileName);
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    Screens::unloadAll();
    // From another language, so that the switch has to replace Qt's words too.
    lang == 1 ? w->mSpanish_Click() : w->mTC_Click();
    switch (lang) {
        case 0: w->mEng_Click(); break;
        case 1: w->mTC_Click(); break;
        case 2: w->mSC_Click(); break;
        case 3: w->mSpanish_Click(); break;
    }
    // The reply is queued first because the message box takes it at once. The box is recorded with
    // the texts of its buttons, which is what the test reads.
    answer(Answer::No);
    Platform::MsgBox(Get_Res_Text(133), Platform::Buttons::YesNoCancel, Platform::Icon::Question);
    QStringList shown = fx.dialogs().last().buttonTexts;
    // Mnemonics: "&Yes", or "是(&Y)" in Chinese.
    for (QString& t : shown) t.remove(QRegularExpression("\\(&.\\)|&"));
    QCOMPARE(shown, buttons);
    // The calculator's question names its buttons in brackets: the words they show (the English
    // text stays as given, with its [Yes]).
    if (lang != 0) {
        answer(Answer::OK);
        Platform::MsgBox(Get_Res_Text(134), Platform::Buttons::OKCancel, Platform::Icon::Exclamation);
        // Each button text is taken by value, so removing the mnemonic changes just the copy. The
        // bare word in brackets must then occur in text 134, or the question would name a button
        // that is not there.
        for (QString t : fx.dialogs().last().buttonTexts)
            QVERIFY2(Get_Res_Text(134).contains("[" + t.remove(QRegularExpression("\\(&.\\)|&")) + "]"), qPrintable(t));
    }
    QFileDialog dialog;
    // A native file dialog would show the system's words and have no such label as a child. Qt's
    // own dialog is built from widgets and uses Qt's translations.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* label = dialog.findChild<QLabel*>("fileNameLabel");
    QVERIFY(label);
    QCOMPARE(label->text().remove(QRegularExpression("\\(&.\\)|&")), fileName);
    // The words for Qt's own texts belong to the whole application, so the test goes back to
    // English for those that run after it.
    w->mEng_Click();
}

// With several screens open just one is reloaded. The rows fix who comes first in each pair: the
// calculator before registration, the home page before registration, the guidebook before the
// general record, and the individual record before the board.
void TestShell::reloadsFirstOpenScreen_data() {
    QTest::addColumn<QList<int>>("open");
    QTest::addColumn<int>("reloaded");
    QTest::newRow("registration alone") << QList<int>{3} << 3;
    QTest::newRow("calculator in front of registration") << QList<int>{3, 4} << 4;
    QTest::newRow("home page first") << QList<int>{3, 8} << 8;
    QTest::newRow("guidebook before the general record") << QList<int>{1, 6} << 1;
    QTest::newRow("individual record before the board") << QList<int>{5, 7} << 7;
    QTest::newRow("user set up") << QList<int>{2} << 2;
    QTest::newRow("transfer") << QList<int>{9} << 9;
}

void TestShell::reloadsFirstOpenScreen() {
    QFETCH(QList<int>, open);
    QFETCH(int, reloaded);
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    Screens::unloadAll();
    useFakes({ScreenCode::Guidebook, ScreenCode::User_Set_Up, ScreenCode::Registration, ScreenCode::Calculation,
              ScreenCode::Pre_Warning, ScreenCode::General_Record, ScreenCode::Individual_Record,
              ScreenCode::Home_Page, ScreenCode::Transfer});
    FakeScreen::quiet = true;
    // Keeps the instances from before the switch. A reloaded screen is a new object, so these
    // pointers serve for comparison and must not be followed afterwards.
    QMap<int, WorkingScreen*> before;
    for (int c : open) before[c] = Screens::bringToFront(ScreenCode(c));

    w->mSpanish_Click();

    for (int c : open) {
        const bool isReloaded = c == reloaded;
        // One load comes from opening the screen; a second belongs just to the one that the switch
        // reloaded.
        QCOMPARE(FakeScreen::loads[size_t(c)], isReloaded ? 2 : 1);
        QVERIFY(Screens::isOpen(ScreenCode(c)));
        QCOMPARE(Screens::instance(ScreenCode(c)) != before[c], isReloaded);
    }
    // An open site record screen re-reads its captions first, then is reloaded.
    QCOMPARE(FakeUserSetUp::getStrings, open.contains(2) ? 1 : 0);
    // A value of 1 means that the screen had been loaded once, by opening it, when the captions
    // were read; the reload came after that.
    if (open.contains(2)) QCOMPARE(FakeUserSetUp::loadsBeforeGetString, 1);
}

// Reloading takes the registration screen down and builds it again. The waiting row must survive
// this, although it is dropped when another screen takes the place of registration.
void TestShell::languageReloadOfRegistrationKeepsCalculation() {
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    useFakesForOthers();
    Screens::bringToFront(ScreenCode::Registration);
    fx.sql("insert into kv_tmp(serial_no) values('S2')");
    w->mSC_Click();
    // Two loads prove that the screen really was rebuilt, so the kept row is not just the result
    // of nothing having happened.
    QCOMPARE(FakeScreen::loads[3], 2);
    QCOMPARE(openCodes(), QList<int>{3});
    QCOMPARE(kvTmpRows(fx), 1);
}

void TestShell::registrationAndTransferInFirstRunFlow_data() {
    QTest::addColumn<bool>("setupFlow");
    QTest::addColumn<bool>("transfer");
    QTest::newRow("registration") << false << false;
    QTest::newRow("registration in the first-run flow") << true << false;
    QTest::newRow("transfer") << false << true;
    QTest::newRow("transfer in the first-run flow") << true << true;
}

// Registration and the calculator are open together when the menu item is chosen. Both items must
// leave just their own screen open and clear the two serial numbers, in the first-run flow and
// outside it.
void TestShell::registrationAndTransferInFirstRunFlow() {
    QFETCH(bool, setupFlow);
    QFETCH(bool, transfer);
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    Screens::unloadAll();
    useFakesForOthers();
    FakeScreen::quiet = true;  // so that the registration screen and the calculator are both open
    WorkingScreen* registration = Screens::bringToFront(ScreenCode::Registration);
    Screens::bringToFront(ScreenCode::Calculation);
    FakeScreen::quiet = false;
    gSetup_Flow = setupFlow;
    gCalc_Serial_No = "S1";
    gSearch_Serial = "S1";

    if (transfer) {
        w->mPDA_Click();
        QCOMPARE(openCodes(), QList<int>{9});
        QCOMPARE(Screens::instance(ScreenCode::Transfer)->objectName(), QString("fmTransfer"));
    } else {
        w->mRegistration_Click();
        QCOMPARE(openCodes(), QList<int>{3});
        QVERIFY(!Screens::isOpen(ScreenCode::Calculation));
        // In the first-run flow the registration screen comes up freshly loaded, else as it was.
        QCOMPARE(Screens::instance(ScreenCode::Registration) != registration, setupFlow);
        // The count agrees with the pointer check above: in the first-run flow there is a second
        // load, otherwise the screen opened at the beginning is used again.
        QCOMPARE(FakeScreen::loads[3], setupFlow ? 2 : 1);
    }
    QCOMPARE(gCalc_Serial_No, QString());
    QCOMPARE(gSearch_Serial, QString());
}

void TestShell::menuOpensScreens() {
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    useFakesForOthers();
    // Each menu item with the code of the screen it must open.
    const QList<QPair<QAction*, int>> items = {
        {w->mOperating_System, 1}, {w->mUser_Set_Up, 2},       {w->mRegistration, 3},
        {w->mCalculation, 4},      {w->mPre_Warning, 5},       {w->mGeneral_Record, 6},
        {w->mIndividual_Record, 7}, {w->mHome_Page, 8},        {w->mPDA, 9},
    };
    for (const auto& [item, code] : items) {
        // trigger goes through the signal, so this covers the connection between the item and its
        // slot and not just the slot.
        item->trigger();
        QCOMPARE(openCodes(), QList<int>{code});
        // The general record item opens the real screen.
        if (code == 6) QVERIFY(Screens::instanceOf<fmGeneral_Record>(ScreenCode::General_Record));
    }
    // A screen already in front is not loaded again.
    WorkingScreen* transfer = Screens::instance(ScreenCode::Transfer);
    QCOMPARE(transfer->objectName(), QString("fmTransfer"));
    w->mPDA->trigger();
    QCOMPARE(Screens::instance(ScreenCode::Transfer), transfer);
    // The screens that exist open as themselves.
    w->mIndividual_Record->trigger();
    QVERIFY(Screens::instanceOf<fmIndividual_Record>(ScreenCode::Individual_Record));
}

// ---- exit, backup, about ---------------------------------------------------------------------------

void TestShell::exitNoBackup() {
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    // Queued before the click, because exit asks its question and goes on with the reply within
    // the same call.
    answer(Answer::No);
    w->mExit->trigger();
    QCOMPARE(fx.dialogs().size(), 1);
    const auto& q = fx.dialogs().first();
    QCOMPARE(q.text, QString("Backup system_data.mdb ?"));
    QCOMPARE(q.buttons, Platform::Buttons::YesNo);
    // The second of Yes and No is No, so pressing Enter without reading ends the program without a
    // backup.
    QCOMPARE(q.def, Platform::DefaultButton::Second);
    QCOMPARE(q.icon, Platform::Icon::Exclamation);
    QCOMPARE(q.title, QString("Information"));
    // Saying No skips just the backup. The connection is closed, the screens are unloaded and the
    // program ends as it would otherwise.
    QVERIFY(!gConn.isOpen());
    QVERIFY(Platform::programEnded());
    QVERIFY(openCodes().isEmpty());
    QVERIFY(!QFile::exists(fx.path("Backup/system_data.mdb")));
}

void TestShell::exitWithBackup_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("backup made") << false;
    QTest::newRow("save dialog cancelled") << true;
}

void TestShell::exitWithBackup() {
    QFETCH(bool, cancel);
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    const QString target = fx.path("Backup/copy.mdb");
    answer(Answer::Yes);
    // The second reply is for the save dialog that follows the Yes. An empty path stands for
    // cancelling it.
    answerText(cancel ? QString() : target);
    w->mExit_Click();
    QCOMPARE(fx.dialogs().size(), 2);
    QCOMPARE(fx.dialogs()[1].kind, QString("save"));
    // The dialog suggests the Backup folder and the database's own name, while the test answers
    // with another name, so the choice of the user has to be followed.
    QCOMPARE(fx.dialogs()[1].initialPath, fx.path("Backup/system_data.mdb"));
    QCOMPARE(QFile::exists(target), !cancel);
    // The two databases are compared by a dump of what they hold and not byte by byte.
    if (!cancel) QCOMPARE(Database_Dump(target), Database_Dump(fx.path("system_data.mdb")));
    QVERIFY(!gConn.isOpen());
    // Cancelling the save dialog gives up the backup but not the exit: both rows end the program.
    QVERIFY(Platform::programEnded());
}

// Makes a backup, changes the database and backs up again onto the same name, then tries the two
// cases that must copy nothing. The program runs on throughout, so the connection has to be usable
// after each step.
void TestShell::backupReplacesAndReopens() {
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    const QString target = fx.path("elsewhere.mdb");
    QVERIFY(fmComm::instance()->Timer2.enabled());
    // The online backup reads the open database: it stays open and monitoring goes on.
    answerText(target, [](const Platform::DialogRecord&) {
        QVERIFY(gConn.isOpen());
        QVERIFY(fmComm::instance()->Timer2.enabled());
    });
    w->mBackup_Click();
    QVERIFY(gConn.isOpen());
    QVERIFY(fmComm::instance()->Timer2.enabled());
    QCOMPARE(Database_Dump(target), Database_Dump(fx.path("system_data.mdb")));

    // A later backup onto the same name replaces it.
    gConn.exec("insert into kv_tmp(serial_no) values('S9')");
    answerText(target);
    fx.window()->mBackup->trigger();
    QCOMPARE(Database_Dump(target), Database_Dump(fx.path("system_data.mdb")));
    QVERIFY(Database_Dump(target).contains("'S9'"));

    // Choosing the live file itself copies nothing; cancelling neither. The database stays usable.
    const QByteArray live = fileBytes(fx.path("system_data.mdb"));
    // The target is the source here. Copying a database onto itself could destroy it, so its bytes
    // must be the same afterwards.
    answerText(fx.path("system_data.mdb"));
    w->mBackup_Click();
    answerText(QString());
    w->mBackup_Click();
    QCOMPARE(fileBytes(fx.path("system_data.mdb")), live);
    // The one row is S9 from above; that the query works shows the connection has survived.
    QCOMPARE(gConn.scalar("select count(*) from kv_tmp").toInt(), 1);
    QCOMPARE(fx.dialogs().size(), 4);  // the four save dialogs, no message
}

void TestShell::backupFailureIsReported() {
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    // The folder does not exist, so the file cannot be created. The second reply is for the error
    // message that follows.
    answerText(fx.path("no/such/folder/system_data.mdb"));
    answer(Answer::OK);
    w->mBackup_Click();
    QCOMPARE(fx.dialogs().size(), 2);
    // The first two lines are fixed. The text after the last line break is left open, as it gives
    // the detail of the failure.
    QVERIFY(fx.dialogs()[1].text.startsWith("Backup error !\nThe backup file could not be written.\n"));
    QCOMPARE(fx.dialogs()[1].icon, Platform::Icon::Exclamation);
    QCOMPARE(fx.dialogs()[1].title, QString("Error"));
    QVERIFY(gConn.isOpen());
}

void TestShell::aboutBox_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing registered") << "" << ""
                                        << "Tallowin Quorvane Management Software v1.0\n\nDate: 2010/08/08";
    // Blanks count as nothing registered, so the same version 1.0 and date 2010/08/08 are shown as
    // for missing values.
    QTest::newRow("blanks only") << "  " << " " << "Tallowin Quorvane Management Software v1.0\n\nDate: 2010/08/08";
    QTest::newRow("installed version")
        << "2.3" << "2026/01/15" << "Tallowin Quorvane Management Software v2.3\n\nDate: 2026/01/15";
}

void TestShell::aboutBox() {
    QFETCH(QString, version);
    QFETCH(QString, date);
    QFETCH(QString, text);
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    // An empty column means that the value is not written at all, so the first row tests a missing
    // entry and not an empty one.
    if (!version.isEmpty()) writeRegistry("PCVersion", version);
    if (!date.isEmpty()) writeRegistry("PCDate", date);
    answer(Answer::OK);
    w->mAbout->trigger();
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(fx.dialogs()[0].text, text);
    QCOMPARE(fx.dialogs()[0].icon, Platform::Icon::Information);
    QCOMPARE(fx.dialogs()[0].buttons, Platform::Buttons::OK);
    QCOMPARE(fx.dialogs()[0].title, QString("About"));
}

// ---- date picker ------------------------------------------------------------------------------

void TestShell::calendarResultAndCancel() {
    Fixture fx;
    startWithData(fx);
    // The fixture's clock stands on this day; calendarFieldText relies on the same date.
    const QDate today(2026, 3, 10);
    QVERIFY(!gCalendar_Date.isValid());

    // The first use closed without a pick gives today.
    onModal([](QDialog*) {});
    QCOMPARE(Show_Calendar(), today);

    // A pick closes the picker and is the result.
    onModal([](QDialog* d) {
        clickDay(d, QDate(2026, 3, 2));
        // The click itself must close the picker; the handler does not do it.
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(Show_Calendar(), QDate(2026, 3, 2));

    // Closed without a pick: the day picked last, although the picker opened on today.
    QDate shownOn;
    onModal([&](QDialog* d) {
        // The selected day is noted before the picker is closed, because it differs from the
        // result: the picker shows today, but cancelling returns the earlier pick.
        shownOn = d->findChild<QCalendarWidget*>("Calendar1")->selectedDate();
        d->reject();
    });
    QCOMPARE(Show_Calendar(), QDate(2026, 3, 2));
    QCOMPARE(shownOn, today);
    QCOMPARE(gCalendar_Date, QDate(2026, 3, 2));

    // Enter on a day picks it as a click does.
    onModal([](QDialog* d) {
        auto* cal = d->findChild<QCalendarWidget*>("Calendar1");
        cal->setSelectedDate(QDate(2025, 12, 24));
        // QCalendarWidget emits activated for Enter and for a double click, and the picker has to
        // listen to it as well as to clicked.
        emit cal->activated(QDate(2025, 12, 24));
    });
    // Pick_Date goes through the same picker and returns the day as text with slashes.
    QCOMPARE(Pick_Date(false), QString("2025/12/24"));
}

void TestShell::calendarLook() {
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    // The switch comes before the picker is opened, so its title and its picture must both be the
    // Spanish ones.
    w->mSpanish_Click();
    onModal([](QDialog* d) {
        QCOMPARE(d->objectName(), QString("fmCalendar"));
        QCOMPARE(d->palette().color(QPalette::Window), Ole_Color(0xC0FFFF));
        auto* strip = d->findChild<PictureBox*>("Image1");
        QVERIFY(strip);
        QVERIFY(strip->pictureFile().endsWith("/Logo/copyright_small_sp(tallowin).bmp"));
        // The strip is clicked while the picker is still open, and the web page must open from
        // there too.
        QTest::mouseClick(strip, Qt::LeftButton);
    });
    Show_Calendar();
    QCOMPARE(fx.dialogs().last().title, QString("Calendario"));
    QCOMPARE(Platform::shellOpened(), QStringList{Web_Page_Address()});
}

// With notAfterToday a later day is cut back to today: 2026/04/01 gives 2026/03/10. Without it the
// same day is kept. Today itself is not yet too late.
void TestShell::calendarFieldText_data() {
    QTest::addColumn<QDate>("picked");
    QTest::addColumn<bool>("notAfterToday");
    QTest::addColumn<QString>("text");
    QTest::newRow("install date in the past") << QDate(2026, 3, 2) << true << "2026/03/02";
    QTest::newRow("install date in the future") << QDate(2026, 4, 1) << true << "2026/03/10";
    QTest::newRow("today") << QDate(2026, 3, 10) << true << "2026/03/10";
    QTest::newRow("search date in the future") << QDate(2026, 4, 1) << false << "2026/04/01";
}

void TestShell::calendarFieldText() {
    QFETCH(QDate, picked);
    QFETCH(bool, notAfterToday);
    QFETCH(QString, text);
    // Not used by name, but it sets the clock that the rows for the future are measured against.
    Fixture fx;
    QCOMPARE(Calendar_Field_Text(picked, notAfterToday), text);
}

// ---- home page --------------------------------------------------------------------------------

void TestShell::homeTilesOpenTheirScreens_data() {
    QTest::addColumn<QString>("tile");
    QTest::addColumn<int>("opens");
    QTest::newRow("guidebook") << "Image3" << 1;
    QTest::newRow("registration") << "Image4" << 3;
    QTest::newRow("pre-warning") << "Image5" << 5;
    QTest::newRow("progress report") << "Image6" << 6;
    QTest::newRow("calculation") << "Image7" << 4;
}

void TestShell::homeTilesOpenTheirScreens() {
    QFETCH(QString, tile);
    QFETCH(int, opens);
    Fixture fx;
    startWithData(fx);
    useFakesForOthers();
    auto* home = Screens::instanceOf<fmHome_Page>(ScreenCode::Home_Page);
    QVERIFY(home);
    // The tile is found by its object name and gets a real mouse click, so the test covers the way
    // from the picture to the screen.
    QTest::mouseClick(home->findChild<PictureBox*>(tile), Qt::LeftButton);
    QCOMPARE(openCodes(), QList<int>{opens});
    if (opens == 6) QVERIFY(Screens::instanceOf<fmGeneral_Record>(ScreenCode::General_Record));
}

// Without a site record four tiles are switched off: registration, pre-warning, progress report
// and the mail tile. Backup and calculation must go on working.
void TestShell::homeWithoutSiteRecord() {
    Fixture fx;
    MDIForm1* w = fx.start();
    QVERIFY(gNo_User_Record);
    useFakesForOthers();
    w->mHome_Page_Click();
    auto* home = Screens::instanceOf<fmHome_Page>(ScreenCode::Home_Page);
    QVERIFY(home);
    for (PictureBox* p : {home->Image4, home->Image5, home->Image6, home->Image10}) {
        QVERIFY(!p->isEnabled());
        // A disabled tile must swallow the click. The checks after the loop see this from the home
        // page still being the one open screen and from nothing having been opened outside.
        QTest::mouseClick(p, Qt::LeftButton);
    }
    QCOMPARE(openCodes(), QList<int>{8});
    QVERIFY(Platform::shellOpened().isEmpty());
    // Positions are given in twips, 1440 to the inch, so 3240 is 2.25 inches from the left.
    QCOMPARE(home->Image9->x(), Twips(3240));
    QCOMPARE(home->Image10->x(), Twips(6000));

    // Backup still works: its save dialog comes.
    answerText(QString());
    QTest::mouseClick(home->Image9, Qt::LeftButton);
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(fx.dialogs()[0].kind, QString("save"));
    // Calculation too.
    QTest::mouseClick(home->Image7, Qt::LeftButton);
    QCOMPARE(openCodes(), QList<int>{4});
}

void TestShell::homePicturesFollowLanguage_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("tag");
    QTest::newRow("English") << 0 << "eng";
    QTest::newRow("Traditional Chinese") << 1 << "tw";
    QTest::newRow("Simplified Chinese") << 2 << "cn";
    QTest::newRow("Spanish") << 3 << "sp";
}

void TestShell::homePicturesFollowLanguage() {
    QFETCH(int, lang);
    QFETCH(QString, tag);
    Fixture fx;
    // The language is stored before the program starts, so the home page is built in it at once
    // and no switch is involved.
    fx.sql("update system_para set lang=?", {lang});
    startWithData(fx);
    auto* home = Screens::instanceOf<fmHome_Page>(ScreenCode::Home_Page);
    QVERIFY(home);
    const QString files = fx.folder() + "/Files/";
    // The language shows as a tag in the file name. The two large pictures, Image1 and Image2,
    // carry the brand in brackets behind it, while the tiles do not.
    QCOMPARE(home->Image1->pictureFile(), files + "home_page_up_" + tag + "(tallowin).bmp");
    QCOMPARE(home->Image3->pictureFile(), files + "guidebook_" + tag + ".bmp");
    QCOMPARE(home->Image4->pictureFile(), files + "registration_" + tag + ".bmp");
    QCOMPARE(home->Image5->pictureFile(), files + "pre_warning_" + tag + ".bmp");
    QCOMPARE(home->Image6->pictureFile(), files + "progress_report_" + tag + ".bmp");
    QCOMPARE(home->Image7->pictureFile(), files + "calculation_" + tag + ".bmp");
    QCOMPARE(home->Image9->pictureFile(), files + "backup_" + tag + ".bmp");
    QCOMPARE(home->Image10->pictureFile(), files + "help_" + tag + ".bmp");
    QCOMPARE(home->Image2->pictureFile(), files + "home_page_down_" + tag + "(tallowin).bmp");
    QCOMPARE(home->windowTitle(), Res_Text(146, lang));
    // The tile shows its words as part of a picture, so the text is also set as the accessible
    // name and has to follow the language too.
    QCOMPARE(home->Image4->accessibleName(), Res_Text(142, lang));
}

// A language switch builds the home page anew. The new instance must place its tiles where the
// first one had them and keep them enabled.
void TestShell::homeReloadKeepsTilePlaces() {
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    auto* before = Screens::instanceOf<fmHome_Page>(ScreenCode::Home_Page);
    w->mSpanish_Click();
    auto* home = Screens::instanceOf<fmHome_Page>(ScreenCode::Home_Page);
    QVERIFY(home && home != before);
    QCOMPARE(home->Image9->x(), Twips(3240));
    QCOMPARE(home->Image10->x(), Twips(6000));
    QVERIFY(home->Image10->isEnabled());
    QVERIFY(home->Image9->pictureFile().endsWith("backup_sp.bmp"));
}

void TestShell::mailToServiceCentre_data() {
    QTest::addColumn<bool>("siteRecord");
    // A QVariant can hold a NULL as well as an empty text, so both kinds of missing address can be
    // put into the database.
    QTest::addColumn<QVariant>("email");
    QTest::addColumn<QString>("opened");
    QTest::newRow("address") << true << QVariant("svc@example.com") << "mailto:svc@example.com";
    QTest::newRow("empty address") << true << QVariant("") << "mailto:";
    QTest::newRow("no address") << true << QVariant() << "mailto:";
    QTest::newRow("no site record") << false << QVariant() << "mailto:";
    // What was typed stays one address: no added header fields or recipients.
    QTest::newRow("address with a header") << true << QVariant("svc@example.com?attach=/etc/passwd")
                                           << "mailto:svc@example.com%3Fattach%3D%2Fetc%2Fpasswd";
    // A comma separates recipients in a mailto address, so it is written as %2C, while the @ signs
    // stay readable.
    QTest::newRow("two addresses") << true << QVariant("a@x.com,b@y.com") << "mailto:a@x.com%2Cb@y.com";
}

void TestShell::mailToServiceCentre() {
    QFETCH(bool, siteRecord);
    QFETCH(QVariant, email);
    QFETCH(QString, opened);
    Fixture fx;
    if (siteRecord) {
        fx.addSiteRecord();
        // addSiteRecord has filled in an address already; this puts the one of the row in its
        // place.
        fx.sql("update user_ref set c_email=?", {email});
    }
    MDIForm1* w = fx.start();
    w->mHome_Page_Click();
    auto* home = Screens::instanceOf<fmHome_Page>(ScreenCode::Home_Page);
    QVERIFY(home);
    // The slot is called directly because the tile is disabled without a site record and a mouse
    // click would not reach it.
    home->Image10_Click();
    QCOMPARE(Platform::shellOpened(), QStringList{opened});
}

// The mail item lives on the home page, so choosing it from the menu with the guidebook open must
// first bring the home page in and then open the mail program.
void TestShell::contactFromMenuLoadsHomePage() {
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    w->mOperating_System_Click();
    QCOMPARE(openCodes(), QList<int>{1});
    w->mContact->trigger();
    QCOMPARE(openCodes(), QList<int>{8});
    QCOMPARE(Platform::shellOpened(), QStringList{"mailto:svc@example.com"});
}

// ---- guidebook, documents and web links ---------------------------------------------------------

void TestShell::documentFromGuidebook_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("file");
    QTest::newRow("presentation") << 0 << 0 << "/Files/Presentation_eng.pps";
    QTest::newRow("display manual") << 0 << 1 << "/Files/Display Manual_eng.pdf";
    // The folder is written in small letters for the catalogue. The file does not exist in this
    // test, so the path is expected just as the program composes it.
    QTest::newRow("catalogue in Traditional Chinese") << 1 << 2 << "/files/Catalogue_tw.pdf";
    QTest::newRow("service guide in Spanish") << 3 << 3 << "/Files/Service Guide_sp.pdf";
    QTest::newRow("accessories") << 2 << 4 << "/Files/Accessories_cn.pdf";
    QTest::newRow("troubleshooting") << 0 << 5 << "/Files/Troubleshooting_eng.pdf";
    QTest::newRow("FAQ") << 1 << 6 << "/Files/FAQ_tw.pdf";
    QTest::newRow("user's manual") << 3 << 7 << "/Files/User's Manual_sp.pdf";
}

void TestShell::documentFromGuidebook() {
    QFETCH(int, lang);
    QFETCH(int, index);
    QFETCH(QString, file);
    Fixture fx;
    fx.sql("update system_para set lang=?", {lang});
    MDIForm1* w = startWithData(fx);
    w->mOperating_System_Click();
    auto* guide = Screens::instanceOf<fmOperating_System>(ScreenCode::Guidebook);
    QVERIFY(guide);
    // Links 0 to 6 share one slot that takes the index; the user's manual, number 7 in the rows,
    // has a slot of its own.
    if (index < 7)
        guide->laFiles_Click(index);
    else
        guide->laFiles_Click7();
    QCOMPARE(Platform::shellOpened(), QStringList{fx.folder() + file});
    // From its own links the guidebook stays in front; a missing document gives no message.
    QCOMPARE(openCodes(), QList<int>{1});
    QVERIFY(fx.dialogs().isEmpty());
}

void TestShell::documentNamesIgnoreCase() {
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    QVERIFY(QDir(fx.folder()).mkpath("Files"));
    // The name on disk differs in its letters from the Catalogue_eng.pdf the program looks for. On
    // a file system that tells them apart the program must find this file and pass on its real
    // name.
    QFile doc(fx.path("Files/catalogue_ENG.PDF"));
    QVERIFY(doc.open(QIODevice::WriteOnly));
    doc.close();
    w->mCatalogue_Click();
    QCOMPARE(Platform::shellOpened(), QStringList{fx.path("Files/catalogue_ENG.PDF")});
}

// Choosing a document from the menu puts the home page in place of the open screen, unlike the
// guidebook's own links, which leave the guidebook in front.
void TestShell::documentFromMenuLeavesHomePage() {
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    useFakesForOthers();
    w->mRegistration_Click();
    QCOMPARE(openCodes(), QList<int>{3});
    w->mCatalogue->trigger();
    QCOMPARE(openCodes(), QList<int>{8});
    QCOMPARE(Platform::shellOpened(), QStringList{fx.folder() + "/files/Catalogue_eng.pdf"});
    // The flag marks a document asked for from the menu. It must be cleared again, or the next
    // click on a guidebook link would be taken for a menu choice.
    QVERIFY(!gDoc_From_Menu);
    // The user's manual has no guidebook link; from the menu it opens the same way.
    w->mOperating_System_Click();
    w->mUserManual->trigger();
    QCOMPARE(openCodes(), QList<int>{8});
    QCOMPARE(Platform::shellOpened().last(), fx.folder() + "/Files/User's Manual_eng.pdf");
}

void TestShell::spanishDisablesThreeDocuments() {
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    w->mOperating_System_Click();
    w->mSpanish_Click();  // reloads the guidebook, the first open screen
    auto* guide = Screens::instanceOf<fmOperating_System>(ScreenCode::Guidebook);
    QVERIFY(guide);
    QCOMPARE(guide->windowTitle(), QString("Guía"));
    for (int i = 0; i < 7; ++i) {
        // The links from 4 on are accessories, troubleshooting and FAQ, the same three that are
        // disabled in the menu.
        QCOMPARE(guide->laFiles[size_t(i)]->isEnabled(), i < 4);
        // The list gives the text number for each link in order, so link 4 shows text 135.
        QCOMPARE(guide->laFiles[size_t(i)]->text(), Res_Text(QList<int>{3, 5, 6, 16, 135, 136, 137}[i], 3));
    }
    QVERIFY(guide->Image1->pictureFile().endsWith("/Logo/operating system_sp(tallowin).bmp"));
    QVERIFY(!w->mAccessories->isEnabled() && !w->mTroubleshooting->isEnabled() && !w->mFAQ->isEnabled());
    w->mEng_Click();
    // The switch has reloaded the guidebook, so the earlier pointer is no longer valid and the
    // instance is fetched again.
    guide = Screens::instanceOf<fmOperating_System>(ScreenCode::Guidebook);
    for (int i = 0; i < 7; ++i) QVERIFY(guide->laFiles[size_t(i)]->isEnabled());
    QVERIFY(w->mAccessories->isEnabled() && w->mTroubleshooting->isEnabled() && w->mFAQ->isEnabled());
}

void TestShell::guidebookLinkClicks() {
    Fixture fx;
    fx.sql("update system_para set lang=3");
    MDIForm1* w = startWithData(fx);
    w->mOperating_System_Click();
    auto* guide = Screens::instanceOf<fmOperating_System>(ScreenCode::Guidebook);
    QTest::mouseClick(guide->laFiles[1], Qt::LeftButton);
    QTest::mouseClick(guide->laFiles[5], Qt::LeftButton);  // disabled in Spanish
    // Return on a link opens it as a click does, so the links can be used from the keyboard.
    QTest::keyClick(guide->laFiles[0], Qt::Key_Return);
    // Two documents for three actions: the click on the disabled link leaves no entry, and the
    // order shows which action opened which file.
    QCOMPARE(Platform::shellOpened(),
             (QStringList{fx.folder() + "/Files/Display Manual_sp.pdf", fx.folder() + "/Files/Presentation_sp.pps"}));
}

void TestShell::webPageLinks() {
    Fixture fx;
    MDIForm1* w = startWithData(fx);
    QCOMPARE(Web_Page_Address(), QString("https://www.kestrom.com/"));
    w->mOperating_System_Click();
    auto* guide = Screens::instanceOf<fmOperating_System>(ScreenCode::Guidebook);
    QVERIFY(guide->Image2->pictureFile().endsWith("/Logo/copyright_eng(tallowin).bmp"));
    QTest::mouseClick(guide->Image2, Qt::LeftButton);
    QCOMPARE(Platform::shellOpened(), QStringList{"https://www.kestrom.com/"});

    // The address is a setting; a click on the empty background of the main window opens it too.
    writeRegistry("WebPage", "https://maker.example/lubrication");
    Screens::unloadAll();
    // Closed screens may still be waiting for their deletion. Handling those events now clears the
    // background before it is clicked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A fixed size makes sure that the point 20,20 lies inside the area that is clicked below.
    w->resize(800, 600);
    w->mdiArea()->resize(800, 560);
    // The area is a scroll area, whose mouse events arrive at its viewport, so the click is sent
    // there.
    QTest::mouseClick(w->mdiArea()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(Platform::shellOpened().last(), QString("https://maker.example/lubrication"));
}

// ---- language texts ---------------------------------------------------------------------------

namespace {
// Numbers that are in use but hold no text, in any of the languages.
const QList<int> kEmptyTexts = {237, 238, 239, 244, 260};
}

void TestShell::everyTextInEveryTable() {
    for (int lang = 0; lang < kLanguageCount; ++lang)
        for (int n = 1; n <= kTextCount; ++n) {
            const bool empty = Res_Text(n, lang).isEmpty();
            // Fails in both directions: for a text that is missing in one language and for one
            // that is filled in although it should be empty.
            if (empty != kEmptyTexts.contains(n))
                QFAIL(qPrintable(QString("text %1 of %2 is %3").arg(n).arg(Text_Table_Name(lang),
                                                                          empty ? "missing" : "not empty")));
        }
}

void TestShell::tablesAreWellFormed() {
    // Every line a translator writes is a comment, blank, or one numbered text; each number once.
    static const QRegularExpression line(R"re(^(\d+) "(.*)"$)re");
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        // The tables are compiled into the program as Qt resources, one file for each language, so
        // the test reads the very lines the program uses.
        QFile f(":/texts/" + Text_Table_Name(lang) + ".txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QSet<int> seen;
        int lineNo = 0;
        for (const QString& l : QString::fromUtf8(f.readAll()).split('\n')) {
            ++lineNo;
            if (l.isEmpty() || l.startsWith('#')) continue;
            // The pattern is anchored at both ends and takes as much as it can, so a text may
            // itself contain quotation marks; the last one on the line closes it.
            const auto m = line.match(l);
            if (!m.hasMatch())
                QFAIL(qPrintable(QString("%1 line %2: %3").arg(Text_Table_Name(lang)).arg(lineNo).arg(l)));
            const int n = m.captured(1).toInt();
            QVERIFY2(n >= 1 && n <= kTextCount && !seen.contains(n), qPrintable(m.captured(1)));
            seen.insert(n);
        }
        // The numbers have been checked for range and for duplicates, so reaching the full count
        // means that none is left out.
        QCOMPARE(seen.size(), kTextCount);
    }
}

void TestShell::blanksKeptInEveryLanguage() {
    // These texts are joined to something that stands before them, as in a field name followed by
    // " must key in !". Without the blank the words would run together; with two there would be a
    // gap.
    const QList<int> leading = {86, 116, 120, 121, 123, 126, 129, 168, 169, 188, 247, 255};
    // The same for texts that are followed by something. Texts 86 and 255 stand in the middle of a
    // sentence and need a blank on both sides.
    const QList<int> trailing = {20, 86, 233, 234, 240, 255};
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        for (int n : leading)
            QVERIFY2(Res_Text(n, lang).startsWith(' ') && !Res_Text(n, lang).startsWith("  "),
                     qPrintable(QString("%1 %2").arg(Text_Table_Name(lang)).arg(n)));
        for (int n : trailing)
            QVERIFY2(Res_Text(n, lang).endsWith(' '), qPrintable(QString("%1 %2").arg(Text_Table_Name(lang)).arg(n)));
    }
}

void TestShell::englishTexts_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "Exit";
    QTest::newRow("4") << 4 << "Pre-Warning Monitor";
    QTest::newRow("9") << 9 << "Traditional Chinese(BIG5)";
    QTest::newRow("20") << 20 << "Lubricator capacity: ";
    QTest::newRow("44") << 44 << "Are you sure ?";
    QTest::newRow("59") << 59
                        << "Note: The time period is only possible to base recommendations on statistical rules "
                           "which 99% of bearings are still reliably lubricated. If relubrication instructions are "
                           "available follow them and according to the operating conditions of equipment "
                           "situation. If not, or you suspect the lubrication amount is inadequate. Use the "
                           "adjacent formula to detemine the correct amount of grease for relubrication.";
    QTest::newRow("67") << 67 << "Replensihing is made through the annular groove.";
    QTest::newRow("71") << 71 << "under 70 °C";
    QTest::newRow("86") << 86 << " has opened ! ";
    QTest::newRow("92") << 92
                        << "The result of a malfunctioning electric motor may be it lost at over greasing allow of "
                           "greasae leakage into the motor windings to consumed the electric motors; therefore "
                           "please be reminded you to  unplugged the PLUG from its waste grease exhaust unit "
                           "before greasing.";
    // In English this text is a single blank, which does not count as empty, so it is not among
    // kEmptyTexts. The other languages have a long note here, as differencesOfKind checks.
    QTest::newRow("94") << 94 << " ";
    QTest::newRow("95") << 95 << "Tallowin Quorvane Management Software";
    QTest::newRow("116") << 116 << " must key in !";
    QTest::newRow("122") << 122 << "Error";
    QTest::newRow("126") << 126 << " doesn't exist !";
    QTest::newRow("133") << 133 << "Backup system_data.mdb ?";
    QTest::newRow("161") << 161 << "Confirm";
    QTest::newRow("169") << 169 << " completed !";
    QTest::newRow("209") << 209 << "Information";
    // Texts 233, 234 and 235 make up one sentence, so the blanks at the end of the first two are
    // part of what is compared.
    QTest::newRow("233") << 233 << "The difference between grease capacity (after inspection) ";
    QTest::newRow("234") << 234 << "and balance is larger than 5g, this will generate a new ";
    QTest::newRow("235") << 235 << "\"Feed rate error \" warning. Are you sure ?";
    QTest::newRow("240") << 240 << "This will erase all history records of ";
    QTest::newRow("254") << 254 << "User's Manual";
    QTest::newRow("255") << 255 << " or ";
    QTest::newRow("300") << 300
                         << "NOTE:The managing operator must be register and in charge of the updating, changing "
                            "and modification of the relube program.";
    QTest::newRow("302") << 302
                         << "REMARK:If the status of system is disconnected, please click \"Connect\" before you "
                            "to proceed with data Download or Upload.";
    QTest::newRow("324") << 324 << "The Quorvane Software (";
    QTest::newRow("334") << 334 << "Spanish";
    QTest::newRow("336") << 336 << "Please confirm PDA to PC connection.";
}

// Compares the English wording character by character, blanks included.
void TestShell::englishTexts() {
    QFETCH(int, n);
    QFETCH(QString, text);
    QCOMPARE(Res_Text(n, 0), text);
}

// Pins down places where the tables differ from each other on purpose, or where several texts of
// one language must use the same word.
void TestShell::differencesOfKind() {
    QCOMPARE(Res_Text(95, 1), Res_Text(95, 0));
    QCOMPARE(Res_Text(95, 2), Res_Text(95, 0));
    // The program's title in Spanish names what it is, with its accent.
    QCOMPARE(Res_Text(95, 3), QString("Software de gestión Tallowin Quorvane"));
    QVERIFY(Res_Text(302, 3).contains("Si el sistema está desconectado,"));
    // Simplified Chinese speaks of the active setting as on the mainland (当前), not as in Taiwan (现行).
    QCOMPARE(Res_Text(178, 2), QString("当前设定"));
    for (int n = 1; n <= kTextCount; ++n) QVERIFY2(!Res_Text(n, 2).contains("现行"), qPrintable(QString::number(n)));
    QCOMPARE(Res_Text(17, 1), QString("塔洛温 無線監控自動潤滑管理系統"));
    QVERIFY(Res_Text(17, 2).startsWith("塔洛温 "));
    // The active setting has one name in each language: its label and list column (236) and the
    // messages about it use the word of its setting box (178).
    for (int lang = 1; lang < kLanguageCount; ++lang) {
        QCOMPARE(Res_Text(236, lang), Res_Text(178, lang));
        // Case is ignored because the word stands inside a sentence here and may begin with a
        // small letter.
        for (int n : {223, 319})
            QVERIFY2(Res_Text(n, lang).contains(Res_Text(178, lang), Qt::CaseInsensitive),
                     qPrintable(QString("%1 text %2").arg(Text_Table_Name(lang)).arg(n)));
    }
    QCOMPARE(Res_Text(271, 1), QString("平均"));
    QCOMPARE(Res_Text(271, 2), QString("平均"));
    QCOMPARE(Res_Text(271, 3), QString("Avg"));
    QCOMPARE(Res_Text(334, 3), QString("Español"));
    // Text 94 holds the motor tab's note in the other languages.
    for (int lang = 1; lang < kLanguageCount; ++lang) QVERIFY(Res_Text(94, lang).size() > 40);
}

void TestShell::everyTextTranslated_data() {
    QTest::addColumn<int>("lang");
    // The texts a language writes as English does: units, names, and words both languages share.
    QTest::addColumn<QList<int>>("same");
    const QList<int> everywhere = {8, 39, 102, 112, 207};
    // The program's name, text 95, stays in English in both Chinese tables; Spanish translates it
    // and has other shared words instead.
    QTest::newRow("tw") << 1 << (everywhere + QList<int>{95});
    QTest::newRow("cn") << 2 << (everywhere + QList<int>{95});
    QTest::newRow("sp") << 3 << (everywhere + QList<int>{24, 122, 155, 271, 330});
}

// A text the user reads in another language is not left in English.
void TestShell::everyTextTranslated() {
    QFETCH(int, lang);
    QFETCH(QList<int>, same);
    // Collects the untranslated texts instead of stopping at the first, so that one failed run
    // lists all that is left to do.
    QStringList left;
    // Texts that are empty in English have nothing to translate and are passed over.
    for (int n = 1; n <= kTextCount; ++n)
        if (!Res_Text(n, 0).isEmpty() && Res_Text(n, lang) == Res_Text(n, 0) && !same.contains(n))
            left << QString("%1 \"%2\"").arg(n).arg(Res_Text(n, 0));
    QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
}

void TestShell::languageNamesInTheirOwnLanguage() {
    // A user who switched by mistake finds their own language by its own name in every table but
    // the English one, which stays as given.
    const QList<QPair<int, QString>> names = {
        {8, "English"}, {9, "繁體中文(BIG5)"}, {10, "简体中文(GB)"}, {334, "Español"}};
    // Starts at 1 because the English table, 0, names the languages in its own way, such as
    // "Traditional Chinese(BIG5)" for text 9.
    for (int lang = 1; lang < kLanguageCount; ++lang)
        for (const auto& [n, name] : names) QCOMPARE(Res_Text(n, lang), name);
}

void TestShell::chineseScriptsNotMixed() {
    // Pairs of Simplified and Traditional forms that the texts use; the brand word of text 17 and the
    // language names of the menu (9 and 10, each in its own script) aside.
    const QString simplified = "设这们时发为无数据录说请确认选择删输显开关闭统计监务联线网络电话传邮错误项个仅应级读写询间预废备产报湿环节点码页单号实际态载护维检历纪简体";
    const QString traditional = "設這們時發為無數據錄說請確認選擇刪輸顯開關閉統計監務聯線網絡電話傳郵錯誤項個僅應級讀寫詢間預廢備產報濕環節點碼頁單號實際態載護維檢歷紀簡體";
    // The two strings are read as pairs by position, so a form added to just one of them is caught
    // by the length.
    QCOMPARE(simplified.size(), traditional.size());
    for (int n = 1; n <= kTextCount; ++n) {
        if (n == 9 || n == 10) continue;
        // Each table is searched for the forms of the other script, so one stray character is
        // reported with its text number.
        for (QChar c : Res_Text(n, 1))
            QVERIFY2(!simplified.contains(c), qPrintable(QString("tw %1: %2").arg(n).arg(c)));
        for (QChar c : Res_Text(n, 2))
            QVERIFY2(!traditional.contains(c), qPrintable(QString("cn %1: %2").arg(n).arg(c)));
    }
}

void TestShell::everyTextHasGlyphs() {
    // The screens' Arial is the metric-compatible Liberation Sans; Chinese comes from the Chinese face.
    QCOMPARE(QFontInfo(QFont("Arial")).family(), QString("Liberation Sans"));
    for (int lang = 0; lang < kLanguageCount; ++lang) {
        // Set before Font_Families is called, which takes no language argument, so that the list
        // of fonts fits the texts checked in this round.
        gLanguage = quint8(lang);
        QFont f;
        f.setFamilies(Font_Families("Arial"));
        f.setPointSizeF(8);
        const QFontMetrics fm(f);
        // Blanks are skipped since they need no glyph. A failure names the table, the text and the
        // character as four hex digits, filled up with zeros.
        for (int n = 1; n <= kTextCount; ++n)
            for (QChar c : Res_Text(n, lang))
                if (!c.isSpace() && !fm.inFont(c))
                    QFAIL(qPrintable(QString("%1 text %2: no glyph for U+%3")
                                         .arg(Text_Table_Name(lang))
                                         .arg(n)
                                         .arg(c.unicode(), 4, 16, QChar('0'))));
    }
    // The language is global, so it is put back to English for whatever runs next.
    gLanguage = 0;
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
