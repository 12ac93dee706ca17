// The site record: its screen, checks and writes, the stored passwords and the account check.
#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStringDecoder>
#include <QTest>

#include "platform/Registry.h"
#include "platform/System.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "support/Fixture.h"
#include "users/AccountCheck.h"
#include "users/Password.h"
#include "users/SiteRecord.h"
#include "users/fmUser_Set_Up.h"

using Platform::Answer;
using Platform::Script::answer;
using namespace User_Ref_Col;

namespace {

// A working screen that does what every screen's load does: closes the others.
class StubScreen : public WorkingScreen {
public:
    // The name becomes the second base argument. StubScreens builds it from the number of the
    // code, so two stubs in one test do not share a name.
    StubScreen(ScreenCode code, const QString& name) : WorkingScreen(code, name) {}

protected:
    // Runs when the stub is loaded and passes its own code as a number, so that the other open
    // child forms are closed and the stub stays. Without this a test could not see the effect that
    // opening the home page has on the set-up screen.
    void Form_Load() override { Close_Other_Child_Forms(quint8(screenCode())); }
};

// Stand-ins for screens this test does not build, removed again at the end of the scope.
struct StubScreens {
    // Kept for the destructor, which has to undo the same codes that the constructor changed.
    QList<ScreenCode> codes;
    // Create this after the Fixture. Locals are destroyed in reverse order, so the stubs are then
    // unloaded and their factories cleared while the fixture still exists.
    explicit StubScreens(QList<ScreenCode> list) : codes(std::move(list)) {
        for (ScreenCode c : codes)
            Screens::setFactory(c, [c] { return new StubScreen(c, QString("stub%1").arg(int(c))); });
    }
    ~StubScreens() {
        for (ScreenCode c : codes) {
            // Unload first, then clear the factory: the open stub goes away before its code is
            // left without a way to build a screen.
            Screens::unload(c);
            Screens::setFactory(c, {});
        }
    }
};

// Only looks the screen up and gives null when it is not open, so tests also use it to prove that
// the screen has closed. Take the pointer again after a step that may close or reload the screen.
fmUser_Set_Up* screen() { return Screens::instanceOf<fmUser_Set_Up>(ScreenCode::User_Set_Up); }
// Brings the screen to the front and returns it. Tests that start with a site record use this one,
// while tests without a record find the screen already open after fx.start() and use screen().
fmUser_Set_Up* openScreen() { return Screens::bringToFrontAs<fmUser_Set_Up>(ScreenCode::User_Set_Up); }

void writeSetting(const QString& name, const QString& value) {
    // A local QSettings object writes its changes to the file when it is destroyed at the end of
    // this function, so code that reads the setting afterwards finds the new value. Call it after
    // the Fixture is built.
    QSettings ini(Platform::registryFile(), QSettings::IniFormat);
    ini.setValue("Software/Kestrom/Tallowin/" + name, value);
}

// An entry from "field=value" texts: a column name, "u_confirm0/1", "u_staff_name", "u_staff_mobile",
// "c_staff_name", "c_staff_mobile", "u_staff" / "c_staff" (items joined by "|"), "u_selected" /
// "c_selected".
Site_Entry entryFrom(const QStringList& fields) {
    // Fields that are not named keep the defaults of Site_Entry. The checks depend on that: with
    // an empty field list the box texts are empty and no staff item is selected.
    Site_Entry e;
    const auto& columns = User_Ref_Columns();
    for (const QString& f : fields) {
        // The key ends at the first equals sign and the value is everything after it, later equals
        // signs included. For "u_password_0= pw " the key is "u_password_0" and the value is " pw
        // " with both blanks, which the trimming tests need.
        const QString key = f.section('=', 0, 0), value = f.section('=', 1);
        const auto column = std::find(columns.begin(), columns.end(), key);
        // Column names are tried first and the position in the column list is the index into box.
        // The table has columns called u_staff_mobile and c_staff_mobile, so the boxes for typing
        // one mobile number go by keys ending in "_entry". An unknown key stops the run through
        // qFatal, so a misspelt field cannot pass as an empty one.
        if (column != columns.end()) e.box[size_t(column - columns.begin())] = value;
        else if (key == "u_confirm0") e.u_confirm[0] = value;
        else if (key == "u_confirm1") e.u_confirm[1] = value;
        else if (key == "u_staff_name") e.u_staff_name = value;
        else if (key == "u_staff_mobile_entry") e.u_staff_mobile = value;
        else if (key == "c_staff_name") e.c_staff_name = value;
        else if (key == "c_staff_mobile_entry") e.c_staff_mobile = value;
        else if (key == "u_staff") e.u_staff = value.split('|');
        else if (key == "c_staff") e.c_staff = value.split('|');
        else if (key == "u_selected") e.u_staff_selected = value.toInt();
        else if (key == "c_selected") e.c_staff_selected = value.toInt();
        else qFatal("unknown field %s", qPrintable(key));
    }
    return e;
}

// The named controls of the screen (those on its frames, shown ones only) that are enabled.
QStringList enabledControls(fmUser_Set_Up* s) {
    // children() gives direct children only, hence the three parents. isEnabled() is also false
    // when a parent is disabled, so a locked frame takes its controls off the list. Frame1 is
    // added by hand as it is a parent here. The sorted result can be compared with a list in fixed
    // order.
    QStringList on;
    for (QObject* parent : std::initializer_list<QObject*>{s->Frame1, s->frUser_Informations, s->frService_Center_Info})
        for (QObject* child : parent->children())
            if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden() && w->isEnabled()) on << w->objectName();
    if (s->Frame1->isEnabled()) on << "Frame1";
    on.sort();
    return on;
}

QStringList allControls(fmUser_Set_Up* s) {
    // Uses the same walk and the same hidden test as enabledControls() but leaves out the enabled
    // test. Both lists are sorted, so they are equal exactly when every shown control is enabled.
    QStringList all;
    for (QObject* parent : std::initializer_list<QObject*>{s->Frame1, s->frUser_Informations, s->frService_Center_Info})
        for (QObject* child : parent->children())
            if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden()) all << w->objectName();
    all << "Frame1";
    all.sort();
    return all;
}

QStringList without(QStringList list, const QStringList& removed) {
    // Works on its own copy and keeps the order, so a sorted list stays sorted. A name that is not
    // in the list is ignored without a message, so a misspelt one shows up only as a failed
    // comparison.
    for (const QString& r : removed) list.removeAll(r);
    return list;
}

QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

// Types a name and a mobile and then calls the handler of the ">" button directly. Index 2 of
// txC_Staff_Mobile is the box that belongs to the servicing staff entry. A caller that expects a
// refusal has to queue the answer to the message box before this call.
void addStaff(fmUser_Set_Up* s, const QString& name, const QString& mobile, bool service = false) {
    (service ? s->txC_Servicing_Staff : s->txU_Staff)->setText(name);
    (service ? s->txC_Staff_Mobile[2] : s->txU_Staff_Mobile)->setText(mobile);
    service ? s->buC_Right_Click() : s->buU_Right_Click();
}

QStringList listItems(const QListWidget* l) {
    // Returns the items in list order without sorting, because the order of the staff is part of
    // what is saved and compared.
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

// At least one dialog must have been shown before, since last() needs a list that is not empty.
// Check the text right after the step that raised the box, before another one becomes the last.
const Platform::DialogRecord& lastDialog() { return Platform::Script::shown().last(); }

}  // namespace

// Runs each private slot as a test, with a function of the same name plus "_data" supplying its
// rows. Tests that use settings, the database or the screen build their own Fixture, so they start
// from a fresh state. Replies to message boxes are queued with answer() before the step that
// raises them, in the order the boxes appear; afterwards the recorded dialogs and the table rows
// are compared. The order runs from plain functions through the screen to the account check.
class TestUsers : public QObject {
    Q_OBJECT
private slots:
    // stored passwords
    void scrambledForm_data();
    void scrambledForm();
    void everySingleByteCharacterRoundTrips();
    void refusesWhatCannotBeStored_data();
    void refusesWhatCannotBeStored();
    void unscrambleReadsOnlyPairsOfDigits();
    void factorIsASetting();

    // rules without a window
    void staffListText();
    void checkInput_data();
    void checkInput();
    void insertStoresTrimmedTexts();
    void updateKeepsPasswordsAndHiddenStaff();
    void updateStopsAtAFailedCheck();
    void passwordsAreStoredScrambled();

    // the screen
    void firstSaveHandsOver_data();
    void firstSaveHandsOver();
    void reviseUpdatesTheOneRow();
    void deleteAsksAndRemoves();
    void statesEnableTheirControls();
    void staffListsSurviveSaveAndReload();
    void staffButtons();
    void enterNeedsAManagingOperator();
    void failedWriteIsReportedAndNotShownSaved_data();
    void failedWriteIsReportedAndNotShownSaved();
    void loadClosesOtherScreensOnlyWithARecord();
    void backClosesAndGoesHome();
    void unreadableRecordLeavesOnlyBack();
    void captionsFollowTheLanguage();
    void boxesKeepTheirMaximumLengths();
    void duplicateNameWarnings();

    // the account check
    void verifyAccount_data();
    void verifyAccount();
    void accountCheckWithoutOperatorsPasses();
    void accountCheckDialog();
    void accountCheckNeverShowsOrLogsThePassword();
};

// ---- stored passwords ------------------------------------------------------------------------------

void TestUsers::scrambledForm_data() {
    QTest::addColumn<QString>("password");
    QTest::newRow("one letter") << "A";
    QTest::newRow("mixed") << "Abc123";
    QTest::newRow("ten characters") << "pass-word!";
    QTest::newRow("blanks inside") << "a b";
    // The euro sign and the accented letters each take one byte in windows-1252, so these 8
    // characters give 16 digits. In UTF-8 they would take more, and the length check in the test
    // would fail.
    QTest::newRow("accented") << QString::fromUtf8("Müller€é");
}

void TestUsers::scrambledForm() {
    Fixture fx(Fixture::Empty);
    QFETCH(QString, password);
    // The result is optional: a value holds the digits, and an empty optional means that the
    // password cannot be stored. It therefore has to be tested before it is dereferenced.
    const std::optional<QString> stored = Scramble_Password(password);
    QVERIFY(stored);
    QCOMPARE(stored->size(), 2 * password.size());
    // Only capital hex digits are written, although reading also takes small ones.
    QVERIFY(QRegularExpression("^[0-9A-F]*$").match(*stored).hasMatch());
    QCOMPARE(Unscramble_Password(*stored), std::optional<QString>(password));
}

void TestUsers::everySingleByteCharacterRoundTrips() {
    Fixture fx(Fixture::Empty);
    QStringDecoder cp1252("windows-1252");
    // Collects the stored forms so that the size at the end shows whether two characters ever gave
    // the same byte.
    QSet<QString> forms;
    for (int code = 0; code < 256; ++code) {
        const char byte = char(code);
        // Where Qt has no windows-1252 decoder, the code number itself is used as the character,
        // which keeps the test running on such builds.
        const QString c = cp1252.isValid() ? cp1252(QByteArray(&byte, 1)) : QString(QChar(code));
        const std::optional<QString> stored = Scramble_Password(c);
        QVERIFY2(stored, qPrintable(QString("code %1").arg(code)));
        QCOMPARE(stored->size(), 2);
        QCOMPARE(Unscramble_Password(*stored), std::optional<QString>(c));
        forms.insert(*stored);
    }
    // Scrambling multiplies each byte by an odd factor and keeps the low byte. An odd factor has
    // an inverse modulo 256, so the 256 inputs must give 256 different outputs.
    QCOMPARE(forms.size(), 256);  // different characters, different bytes
    // A byte below 16 keeps its leading zero.
    QVERIFY(forms.contains("00"));
    QVERIFY(forms.contains("0F"));

    // Two passwords differing in one character differ in that pair of digits only.
    const QString a = *Scramble_Password("abcd"), b = *Scramble_Password("abXd");
    // Each character fills its own two digits whatever its neighbours are. The third characters,
    // "c" and "X", differ, so digits 4 and 5 counted from zero differ while the first four and the
    // last two stay the same.
    QCOMPARE(a.left(4), b.left(4));
    QCOMPARE(a.mid(6), b.mid(6));
    QVERIFY(a.mid(4, 2) != b.mid(4, 2));
}

void TestUsers::refusesWhatCannotBeStored_data() {
    QTest::addColumn<QString>("password");
    QTest::newRow("Chinese") << QString::fromUtf8("密碼");
    // One character outside the single-byte set is enough to refuse the whole password. Storing a
    // substitute for it would let a different password pass later.
    QTest::newRow("Greek letter among Latin") << QString::fromUtf8("abcΩ");
    // This character takes two QChar units, so it checks that neither half of the pair is accepted
    // on its own.
    QTest::newRow("outside the basic plane") << QString::fromUtf8("a\U0001F600");
}

void TestUsers::refusesWhatCannotBeStored() {
    Fixture fx(Fixture::Empty);
    QFETCH(QString, password);
    // Both functions have to agree: the first gives the yes or no, the second must return no value
    // for the same text instead of a partial one.
    QVERIFY(!Password_Storable(password));
    QVERIFY(!Scramble_Password(password));
}

void TestUsers::unscrambleReadsOnlyPairsOfDigits() {
    Fixture fx(Fixture::Empty);
    // Empty is a valid value and not an error: it gives an empty text in both directions. This is
    // how an account without a password is kept apart from digits that cannot be read.
    QCOMPARE(Scramble_Password(""), std::optional<QString>(""));
    QCOMPARE(Unscramble_Password(""), std::optional<QString>(""));
    // An odd number of digits, a letter beyond F and a blank inside a pair each give no value at
    // all, so damaged stored data is never read as a shorter password.
    QVERIFY(!Unscramble_Password("F"));
    QVERIFY(!Unscramble_Password("G0"));
    QVERIFY(!Unscramble_Password(" 1"));
    QCOMPARE(Unscramble_Password(Scramble_Password("Key")->toLower()), std::optional<QString>("Key"));
    QCOMPARE(Byte_To_Hex_Trimmed(0x0A), QString("0A"));
    // The second argument is the number of bytes to convert, so the third byte, 0x10, does not
    // appear in the result.
    QCOMPARE(Bytes_To_Hex_String(QByteArray("\x01\xff\x10", 3), 2), QString("01FF"));
}

void TestUsers::factorIsASetting() {
    Fixture fx(Fixture::Empty);
    // The built-in factor: "A" (65) × 0xB5 = 0x2DF5, low byte F5. Stored data relies on it.
    QCOMPARE(*Scramble_Password("A"), QString("F5"));
    writeSetting("PasswordFactor", "dword:3");
    // With factor 3, "A" gives 65 × 3 = 195 = 0xC3. Passwords stored under one factor cannot be
    // read back under another, so the setting must not change once passwords exist.
    QCOMPARE(*Scramble_Password("A"), QString("C3"));
    QCOMPARE(*Unscramble_Password("C3"), QString("A"));
    // The two factors are inverses modulo 256, which is what makes unscrambling work. For 3 the
    // inverse is 171, as 3 × 171 = 513 = 2 × 256 + 1. Then 195 × 171 = 33345 leaves 65, which is
    // "A" again.
    QCOMPARE(int((Password_Factor() * Password_Unscramble_Factor()) & 0xFF), 1);
    // An even factor would lose characters: the built-in one stays.
    writeSetting("PasswordFactor", "dword:4");
    // Has to stand before the call that warns. The test also fails if the warning does not come.
    // With factor 4 the bytes 0 and 64 would both give 0, since 4 × 64 = 256.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("password factor"));
    // The result is back to that of the built-in factor, so the refused setting did not replace it
    // with 4 and the earlier 3 is not kept either.
    QCOMPARE(*Scramble_Password("A"), QString("F5"));
}

// ---- rules without a window ----------------------------------------------------------------------

void TestUsers::staffListText() {
    QCOMPARE(Join_Staff_List({}), QString(""));
    // The text must be empty but not null, because a null QString is bound to a query as NULL and
    // the staff columns have to hold an empty text.
    QVERIFY(!Join_Staff_List({}).isNull());
    QCOMPARE(Join_Staff_List({"Ann,1"}), QString("Ann,1"));
    QCOMPARE(Join_Staff_List({"Ann,1", "Bo Li,2"}), QString("Ann,1;Bo Li,2"));
    // An empty text gives an empty list and not a list with one empty item, so a record without
    // staff does not show a blank line.
    QCOMPARE(Split_Staff_List(""), QStringList());
    QCOMPARE(Split_Staff_List("Ann,1;Bo Li,2"), QStringList({"Ann,1", "Bo Li,2"}));
    // An empty part between two separators is kept, so later items do not change their position.
    QCOMPARE(Split_Staff_List("a;;b"), QStringList({"a", "", "b"}));
    QCOMPARE(Staff_Item("  Bo Li ", " 0912 "), QString("Bo Li,0912"));
    QCOMPARE(Staff_Item_Name("Bo,12,34"), QString("Bo"));
    // The mobile is the part between the first and the second comma. A comma typed into a mobile
    // would therefore cut it short on reading, which is why the ">" buttons refuse it.
    QCOMPARE(Staff_Item_Mobile("Bo,12,34"), QString("12"));
    QCOMPARE(Staff_Item_Mobile("Bo"), QString(""));
    // Only blanks are cut off, and a line break stops the cutting. The two leading blanks and the
    // last one go, while the blank before the final line break stays because it is no longer at
    // the end.
    QCOMPARE(Trim_Spaces("  a\nb \n "), QString("a\nb \n"));
}

void TestUsers::checkInput_data() {
    // The mode picks one rule. 1 and 2 look at the two managing accounts, 3 to 5 at the operating
    // staff list and its entry boxes, 6 to 8 at the servicing staff, and 9 and 10 look for
    // duplicate names. The focus column holds the control that should get the focus after a
    // refusal.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message");  // "" = passes without a message
    QTest::addColumn<QString>("focus");

    // Empty passwords are no error, so a site can be saved without setting any and a revise can
    // leave them blank.
    QTest::newRow("1 hidden boxes empty") << 1 << QStringList() << "" << "";
    QTest::newRow("1 password 2 without name")
        << 1 << QStringList{"u_password_1=x", "u_confirm1=x"} << "Operator(2) must key in !"
        << "txU_Operating_Director(1)";
    QTest::newRow("1 password 1 without confirmation")
        << 1 << QStringList{"u_operating_director_0=Ann", "u_password_0=x"} << "Confirm must key in !"
        << "txU_Confirm(0)";
    // Both accounts lack a name here, but the check stops at the first fault it finds. Only
    // account 1 is reported and only one box appears.
    QTest::newRow("1 account 1 before account 2")
        << 1 << QStringList{"u_password_0=x", "u_password_1=y"} << "Managing(1) must key in !"
        << "txU_Operating_Director(0)";
    QTest::newRow("2 equal after trimming") << 2 << QStringList{"u_password_0= pw ", "u_confirm0=pw"} << "" << "";
    // Letter case counts in the comparison. The expected text has two blanks before "error", and
    // the texts are compared exactly.
    QTest::newRow("2 mismatch") << 2 << QStringList{"u_password_1=pw", "u_confirm1=pW"} << "Password  error !"
                                << "txU_Password(1)";
    QTest::newRow("3 empty list") << 3 << QStringList() << "Operating staff must be selected !" << "lsU_Staff";
    QTest::newRow("3 nothing selected") << 3 << QStringList{"u_staff=Ann,1"} << "Operating staff must be selected !"
                                        << "lsU_Staff";
    // The selection is counted from zero, so 0 is the first item. The row above has an item but no
    // selection and is refused.
    QTest::newRow("3 selected") << 3 << QStringList{"u_staff=Ann,1", "u_selected=0"} << "" << "";
    QTest::newRow("4 blank name") << 4 << QStringList{"u_staff_name=   "} << "Operating staff must key in !"
                                  << "txU_Staff";
    QTest::newRow("5 blank mobile") << 5 << QStringList{"u_staff_mobile_entry= "} << "Mobile must key in !"
                                    << "txU_Staff_Mobile";
    QTest::newRow("6 blank name") << 6 << QStringList() << "Servicing staff must key in !" << "txC_Servicing_Staff";
    QTest::newRow("7 blank mobile") << 7 << QStringList() << "Mobile must key in !" << "txC_Staff_Mobile(2)";
    QTest::newRow("8 nothing selected") << 8 << QStringList{"c_staff=Bo,2"} << "Servicing staff must be selected !"
                                        << "lsC_Staff";

    // Modes 9 and 10 each have one message for all their pairs, and they name no control to focus
    // because either of the two names could be the one to change.
    const QString site = "Managing(1) or Operating staff is duplicated !";
    QTest::newRow("9 same managing operators")
        << 9 << QStringList{"u_operating_director_0=Ann", "u_operating_director_1=Ann"} << site << "";
    // Names are compared with letter case, the same way as the account check compares them.
    QTest::newRow("9 letter case differs")
        << 9 << QStringList{"u_operating_director_0=Ann", "u_operating_director_1=ann"} << "" << "";
    // Two empty names are equal as texts but do not count as duplicates. Otherwise every site with
    // unfilled boxes would get the warning.
    QTest::newRow("9 both empty") << 9 << QStringList() << "" << "";
    // The name part of a staff item is compared, not the whole text: "Ann,99" matches "Ann"
    // whatever its mobile is. The match is in the second item, so the check must go through the
    // whole list.
    QTest::newRow("9 staff item named as operator 1")
        << 9 << QStringList{"u_operating_director_0=Ann", "u_staff=Bo,1|Ann,99"} << site << "";
    // Names in the entry boxes count before they are added to the list, and they are compared
    // without their outer blanks.
    QTest::newRow("9 typed staff named as operator 2")
        << 9 << QStringList{"u_operating_director_1=Ann", "u_staff_name= Ann "} << site << "";

    const QString centre = "Sales manager or Sales staff or Servicing director or Servicing staff is duplicated !";
    QTest::newRow("10 director as manager")
        << 10 << QStringList{"c_sales_manager=Cy", "c_servicing_director=Cy"} << centre << "";
    // The sales staff boxes are not shown on the screen, but their stored names still take part in
    // the comparison.
    QTest::newRow("10 hidden sales staff as typed staff")
        << 10 << QStringList{"c_sales_staff_1=Di", "c_staff_name=Di"} << centre << "";
    QTest::newRow("10 list item as manager") << 10 << QStringList{"c_sales_manager=Cy", "c_staff=Cy,5"} << centre << "";
    QTest::newRow("10 all different") << 10 << QStringList{"c_sales_manager=Cy", "c_servicing_director=Ed"} << ""
                                      << "";
    // An unknown mode passes silently, so a wrong number in a caller means that nothing is
    // checked.
    QTest::newRow("mode outside 1 to 10") << 11 << QStringList() << "" << "";
}

void TestUsers::checkInput() {
    Fixture fx;
    QFETCH(int, mode);
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // A reply is queued only for rows that expect a message. For the others the test checks that
    // no dialog appeared at all.
    if (!message.isEmpty()) answer(Answer::OK);
    const Check_Result r = Check_Input(quint8(mode), entryFrom(fields));
    QCOMPARE(r.passed, message.isEmpty());
    QCOMPARE(r.focus, focus);
    if (message.isEmpty()) {
        QCOMPARE(fx.dialogs().size(), 0);
        return;
    }
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(lastDialog().text, message);
    QCOMPARE(lastDialog().buttons, Platform::Buttons::OK);
    QCOMPARE(lastDialog().icon, Platform::Icon::Exclamation);
    QCOMPARE(lastDialog().title, QString("Error"));
}

void TestUsers::insertStoresTrimmedTexts() {
    Fixture fx;
    // The write functions work on the shared connection gConn, so it has to be open on the
    // fixture's database before they are called. The fixture's own queries then read back what was
    // stored.
    QVERIFY(gConn.open(fx.path("system_data.mdb")));
    // Covers blanks around and inside a text, a box of blanks only, an apostrophe, which would end
    // the text in a statement put together by hand, and a line break in the remark.
    Site_Entry e = entryFrom({"u_company_name=  Plant \nNorth  ", "u_tel=   ", "u_operating_director_0= O'Neil ",
                              "c_email=svc@example.com", "c_remark=line 1\nline 2"});
    e.u_staff = {"Ann,1", "Bo Li,2"};
    answer(Answer::OK);
    QVERIFY(Insert_User_Ref(e));
    QCOMPARE(lastDialog().text, QString("Revise completed !"));
    QCOMPARE(lastDialog().icon, Platform::Icon::Exclamation);
    QCOMPARE(lastDialog().title, QString("Information"));

    const auto rows = fx.rows("select * from user_ref");
    QCOMPARE(rows.size(), 1);
    const QSqlRecord& r = rows.first();
    // The blank before the line break stays because only the outer blanks are removed.
    QCOMPARE(r.value("u_company_name").toString(), QString("Plant \nNorth"));
    QCOMPARE(r.value("u_operating_director_0").toString(), QString("O'Neil"));
    QCOMPARE(r.value("c_remark").toString(), QString("line 1\nline 2"));
    QCOMPARE(r.value("u_staff_mobile").toString(), QString("Ann,1;Bo Li,2"));
    // Empty boxes are empty texts, never NULL; so are the passwords and the empty list.
    for (const char* column : {"u_tel", "u_fax", "u_password_0", "u_password_1", "c_staff_mobile", "c_sales_staff_0"}) {
        QVERIFY2(!r.value(column).isNull(), column);
        QCOMPARE(r.value(column).toString(), QString(""));
    }
}

void TestUsers::updateKeepsPasswordsAndHiddenStaff() {
    Fixture fx;
    fx.addSiteRecord();
    // The stored passwords are set straight in the table, so that the test can tell a kept value
    // from one that was written again from the entry.
    fx.sql("update user_ref set u_password_0='F5', u_password_1='C3', c_sales_staff_0=' Gus ', c_staff_mobile_1='77'");
    QVERIFY(gConn.open(fx.path("system_data.mdb")));
    // Load_User_Ref() returns an optional entry, and the direct dereference is valid only because
    // addSiteRecord() has put a row in the table.
    Site_Entry e = *Load_User_Ref();
    QCOMPARE(e.box[u_password_0], QString(""));  // never shown
    QCOMPARE(e.box[c_sales_staff_0], QString(" Gus "));
    e.box[c_supplier] = "New Service Co";
    answer(Answer::OK);
    // The password boxes are empty after loading, and an empty box in an update means "leave the
    // stored password alone". Without that rule every revise of a telephone number would wipe both
    // passwords.
    QVERIFY(Update_User_Ref(e));
    const QSqlRecord r = fx.rows("select * from user_ref").first();
    QCOMPARE(r.value("c_supplier").toString(), QString("New Service Co"));
    QCOMPARE(r.value("u_password_0").toString(), QString("F5"));
    QCOMPARE(r.value("u_password_1").toString(), QString("C3"));
    // Loading keeps the blanks around the name, while the update writes it without them. Hidden
    // boxes go through the same trimming as the shown ones.
    QCOMPARE(r.value("c_sales_staff_0").toString(), QString("Gus"));
    // This column is checked because an update must leave a value that was not edited as it is.
    QCOMPARE(r.value("c_staff_mobile_1").toString(), QString("77"));
    QCOMPARE(fx.value("select count(*) from user_ref").toInt(), 1);
}

void TestUsers::updateStopsAtAFailedCheck() {
    Fixture fx;
    fx.addSiteRecord();
    QVERIFY(gConn.open(fx.path("system_data.mdb")));
    Site_Entry e = *Load_User_Ref();
    e.box[c_supplier] = "Changed";
    // The supplier is changed as well, so that the test can show that a bad password holds back
    // the whole update and not just the password.
    e.box[u_password_0] = "pw";
    e.u_confirm[0] = "other";
    answer(Answer::OK);
    const Check_Result r = Update_User_Ref(e);
    QVERIFY(!r);
    QCOMPARE(r.focus, QString("txU_Password(0)"));
    // Only the refusal is shown. A second dialog would mean that the completion message came as
    // well.
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(lastDialog().text, QString("Password  error !"));
    QCOMPARE(fx.value("select c_supplier from user_ref").toString(), QString("Service Co"));
}

void TestUsers::passwordsAreStoredScrambled() {
    Fixture fx;
    fx.addSiteRecord();
    QVERIFY(gConn.open(fx.path("system_data.mdb")));
    Site_Entry e = *Load_User_Ref();
    e.box[u_password_0] = " A ";
    e.u_confirm[0] = "A";
    answer(Answer::OK);
    // The password is trimmed before it is scrambled: " A " is stored as "F5", the form of "A"
    // alone. The account check trims what is typed, so both sides must do the same or a password
    // typed with a blank would never match.
    QVERIFY(Update_User_Ref(e));
    QCOMPARE(fx.value("select u_password_0 from user_ref").toString(), QString("F5"));

    // A password the stored form cannot carry is refused before anything is written.
    e.box[u_password_0] = e.u_confirm[0] = QString::fromUtf8("密碼");
    answer(Answer::OK);
    QVERIFY(!Update_User_Ref(e));
    QCOMPARE(lastDialog().text, QString("Password error !"));
    QCOMPARE(fx.value("select u_password_0 from user_ref").toString(), QString("F5"));
}

// ---- the screen --------------------------------------------------------------------------------------

void TestUsers::firstSaveHandsOver_data() {
    QTest::addColumn<bool>("lubricators");
    QTest::addColumn<bool>("toHandheld");
    QTest::newRow("no lubricator, handheld first") << false << true;
    QTest::newRow("no lubricator, home page") << false << false;
    QTest::newRow("lubricators registered") << true << false;
}

void TestUsers::firstSaveHandsOver() {
    QFETCH(bool, lubricators);
    QFETCH(bool, toHandheld);
    Fixture fx;
    if (lubricators) fx.addLubricator("SN-1", 1);
    MDIForm1* main = fx.start();
    // Set up after fx.start(), so the start itself runs without stubs, but before Enter is
    // pressed, because the hand-over may open the home page.
    StubScreens stubs({ScreenCode::Registration, ScreenCode::Home_Page});
    // Without a site record the start opens this screen by itself and keeps the registration menu
    // off, so a new site has to be entered first.
    QVERIFY(gNo_User_Record);
    QVERIFY(!main->mRegistration->isEnabled());
    fmUser_Set_Up* s = screen();
    QVERIFY(s);
    QVERIFY(!s->recordExists());

    s->txU_Company_Name->setPlainText("Plant");
    s->txU_Operating_Director[0]->setText("Ann");
    s->txC_Supplier->setPlainText("Service Co");
    // The replies follow the order of the boxes: "Are you sure ?", then the completion message,
    // then the question about the handheld, which comes only when no lubricator is registered. A
    // wrong order would give a reply to the wrong box.
    answer(Answer::Yes);
    answer(Answer::OK);
    if (!lubricators) answer(toHandheld ? Answer::Yes : Answer::No);
    s->buEnter->click();

    QCOMPARE(fx.value("select count(*) from user_ref").toInt(), 1);
    QCOMPARE(fx.value("select u_operating_director_0 from user_ref").toString(), QString("Ann"));
    // Shows that every queued reply was used, so each expected box really appeared.
    QCOMPARE(Platform::Script::pending(), 0);
    // The initial settings ran again, now with the record: menus on, contact line built.
    QVERIFY(!gNo_User_Record);
    for (QAction* a : {main->mRegistration, main->mCalculation, main->mPre_Warning,
                       main->mProgress_Report->menuAction()})
        QVERIFY(a->isEnabled());
    // The contact line is built from the record just saved, so the supplier name proves that the
    // settings were read after the write and not before it.
    QVERIFY(gContact_Line.contains("Service Co"));

    if (lubricators) {
        QCOMPARE(fx.dialogs().size(), 2);
        // With lubricators already registered there is nothing left to set up, so the guided flow
        // does not start and the screen is not closed.
        QVERIFY(!gSetup_Flow);
        QCOMPARE(screen(), s);  // stays open, saved
        QVERIFY(!s->buBack->isEnabled());
        QVERIFY(s->buRevise->isEnabled());
        return;
    }
    QCOMPARE(fx.dialogs().size(), 3);
    const auto& question = fx.dialogs()[2];
    QCOMPARE(question.text, QString("Please download user information to PDA first"));
    QCOMPARE(question.buttons, Platform::Buttons::YesNo);
    QCOMPARE(question.icon, Platform::Icon::None);
    QCOMPARE(question.def, Platform::DefaultButton::First);
    QCOMPARE(question.title, QString("Confirm"));
    // The flag is set for both replies. The answer decides only which screen comes next, the
    // transfer screen or the home page.
    QVERIFY(gSetup_Flow);
    // From here on the pointer s must not be used, as the screen has been closed.
    QVERIFY(!screen());
    QVERIFY(!gUser_Set_Up_Open);
    QCOMPARE(Screens::isOpen(ScreenCode::Transfer), toHandheld);
    if (toHandheld) QCOMPARE(Screens::instance(ScreenCode::Transfer)->objectName(), QString("fmTransfer"));
    QCOMPARE(Screens::isOpen(ScreenCode::Home_Page), !toHandheld);
    QVERIFY(!Screens::isOpen(ScreenCode::Registration));
}

void TestUsers::reviseUpdatesTheOneRow() {
    Fixture fx;
    fx.addSiteRecord();
    fx.start();
    fmUser_Set_Up* s = openScreen();
    QVERIFY(s);
    QVERIFY(s->recordExists());
    QCOMPARE(s->txC_Supplier->toPlainText(), QString("Service Co"));
    s->buRevise->click();
    s->txC_Tel->setText(" 0900 ");
    answer(Answer::Yes);
    answer(Answer::OK);
    s->buEnter->click();
    QCOMPARE(fx.value("select count(*) from user_ref").toInt(), 1);
    QCOMPARE(fx.value("select c_tel from user_ref").toString(), QString("0900"));
    // The contact line is rebuilt after a revise too, not only after the first save.
    QVERIFY(gContact_Line.contains("0900"));
    QVERIFY(!gSetup_Flow);
    // A second revise updates again.
    s->buRevise->click();
    s->txC_Tel->setText("0911");
    answer(Answer::Yes);
    answer(Answer::OK);
    s->buEnter->click();
    QCOMPARE(fx.value("select count(*) from user_ref").toInt(), 1);
    QCOMPARE(fx.value("select c_tel from user_ref").toString(), QString("0911"));
}

void TestUsers::deleteAsksAndRemoves() {
    Fixture fx;
    fx.addSiteRecord();
    fx.start();
    fmUser_Set_Up* s = openScreen();
    s->buRevise->click();
    // Declining the question must leave the row in place.
    answer(Answer::No);
    s->buDelete->click();
    QCOMPARE(lastDialog().text, QString("Do you really want to delete this record ?"));
    QCOMPARE(lastDialog().buttons, Platform::Buttons::YesNo);
    QCOMPARE(lastDialog().icon, Platform::Icon::Exclamation);
    QCOMPARE(lastDialog().def, Platform::DefaultButton::Second);
    QCOMPARE(lastDialog().title, QString("Confirm"));
    QCOMPARE(fx.value("select count(*) from user_ref").toInt(), 1);
    // After "No", Enter and Delete are off while the other controls stay on. Revise has to be
    // pressed again before a second attempt, as the next step does.
    QCOMPARE(enabledControls(s), without(allControls(s), {"buEnter", "buDelete"}));
    s->buRevise->click();
    QVERIFY(s->buDelete->isEnabled());

    answer(Answer::Yes);
    answer(Answer::OK);
    s->buDelete->click();
    QCOMPARE(lastDialog().text, QString("Delete completed !"));
    QCOMPARE(lastDialog().icon, Platform::Icon::None);
    QCOMPARE(lastDialog().title, QString("Information"));
    QCOMPARE(fx.value("select count(*) from user_ref").toInt(), 0);
    // The screen drops its knowledge of the record together with the row and clears its boxes. The
    // next Enter depends on this to choose an insert instead of an update.
    QVERIFY(!s->recordExists());
    QCOMPARE(s->txC_Supplier->toPlainText(), QString(""));
    QCOMPARE(s->txU_Operating_Director[0]->text(), QString(""));
    // Copied after the delete. The check at the end shows that the line still names the old
    // service centre, so a delete alone does not empty it.
    const QString contact = gContact_Line;

    // Empty again: the next Enter inserts a new row, without the first-run hand-over.
    s->txU_Operating_Director[1]->setText("Bo");
    answer(Answer::Yes);
    answer(Answer::OK);
    s->buEnter->click();
    QCOMPARE(fx.value("select count(*) from user_ref").toInt(), 1);
    QCOMPARE(fx.value("select u_operating_director_1 from user_ref").toString(), QString("Bo"));
    QVERIFY(!gSetup_Flow);
    QCOMPARE(screen(), s);
    QVERIFY(contact.contains("Service Co"));
}

void TestUsers::statesEnableTheirControls() {
    Fixture fx;
    fx.addSiteRecord();
    fx.start();
    fmUser_Set_Up* s = openScreen();
    // Taken once and used for all states, which works because the states switch controls on and
    // off but do not hide them.
    const QStringList all = allControls(s);
    // The hidden boxes are not among the screen's shown controls.
    QVERIFY(!all.contains("txU_Password(0)"));
    QVERIFY(all.contains("lsC_Staff"));

    const QColor grey(0xE0, 0xE0, 0xE0);
    // Shown
    QCOMPARE(enabledControls(s), sorted({"Frame1", "buPrint", "buBack", "buRevise", "Image1"}));
    QCOMPARE(s->txU_Tel->palette().color(QPalette::Base), grey);
    // Revising
    s->buRevise->click();
    // Revising is the one state with every shown control enabled, Delete and Revise included.
    QCOMPARE(enabledControls(s), all);
    // Saved
    answer(Answer::Yes);
    answer(Answer::OK);
    s->buEnter->click();
    // Differs from the state after loading in one control: Back is off after a save.
    QCOMPARE(enabledControls(s), sorted({"Frame1", "buPrint", "buRevise", "Image1"}));
    // Empty
    s->buRevise->click();
    answer(Answer::Yes);
    answer(Answer::OK);
    s->buDelete->click();
    // With no record there is nothing to revise or delete, but the boxes are open for a new entry.
    QCOMPARE(enabledControls(s), without(all, {"buRevise", "buDelete"}));
    QVERIFY(s->txU_Tel->palette().color(QPalette::Base) != grey);
    // A multi-line box draws its text on its viewport, so the colour is read there and not from
    // the box itself.
    QVERIFY(s->txU_Address->viewport()->palette().color(QPalette::Base) != grey);
}

void TestUsers::staffListsSurviveSaveAndReload() {
    Fixture fx;
    fx.start();
    fmUser_Set_Up* s = screen();
    s->txU_Operating_Director[0]->setText(QString::fromUtf8("José Müller"));
    // The names and mobiles have inner blanks, accents, an apostrophe and Chinese characters. They
    // show that only the comma and the semicolon have a meaning in the stored text and that names
    // are not limited to the single-byte set, as passwords are.
    const QStringList site = {QString::fromUtf8("Ngô Bảo Châu,0912 345 678"), QString::fromUtf8("陳 大文,+886 2 1234"),
                              "Mary Ann O'Brien,07700 900123"};
    const QStringList centre = {QString::fromUtf8("Ñandú Peña,600 11 22"), QString::fromUtf8("李 四,139 0000")};
    // Blanks are put around the name and after the mobile, and the list is then compared with the
    // plain items. The trimming therefore has to happen when the item is made.
    for (const QString& item : site) addStaff(s, "  " + Staff_Item_Name(item) + " ", Staff_Item_Mobile(item) + "  ");
    for (const QString& item : centre) addStaff(s, Staff_Item_Name(item), Staff_Item_Mobile(item), true);
    QCOMPARE(listItems(s->lsU_Staff), site);
    QCOMPARE(listItems(s->lsC_Staff), centre);
    answer(Answer::Yes);
    answer(Answer::OK);
    // No lubricator is registered here, so the save also asks about the handheld, and "No" sends
    // the user to the home page. The set-up screen is closed by then, which is why the test
    // reloads it.
    answer(Answer::No);
    s->buEnter->click();
    QCOMPARE(fx.value("select u_staff_mobile from user_ref").toString(), site.join(';'));
    QCOMPARE(fx.value("select c_staff_mobile from user_ref").toString(), centre.join(';'));

    // Reopened, the lists come back as they were; a revise stores them again unchanged.
    fmUser_Set_Up* again = qobject_cast<fmUser_Set_Up*>(Screens::Reload_Form(ScreenCode::User_Set_Up));
    QVERIFY(again);
    QCOMPARE(listItems(again->lsU_Staff), site);
    QCOMPARE(listItems(again->lsC_Staff), centre);
    QCOMPARE(again->txU_Operating_Director[0]->text(), QString::fromUtf8("José Müller"));
    // The second save starts from lists that were split from the stored text. Comparing the
    // columns again shows that splitting and joining lose nothing.
    again->buRevise->click();
    answer(Answer::Yes);
    answer(Answer::OK);
    again->buEnter->click();
    QCOMPARE(fx.value("select u_staff_mobile from user_ref").toString(), site.join(';'));
    QCOMPARE(fx.value("select c_staff_mobile from user_ref").toString(), centre.join(';'));
}

void TestUsers::staffButtons() {
    Fixture fx;
    fx.start();
    fmUser_Set_Up* s = screen();
    // ">" with a blank name, then with a blank mobile.
    answer(Answer::OK);
    // The name is checked before the mobile. A mobile is given here so that the message can only
    // be about the name.
    addStaff(s, "  ", "1");
    QCOMPARE(lastDialog().text, QString("Operating staff must key in !"));
    answer(Answer::OK);
    addStaff(s, "Ann", " ");
    QCOMPARE(lastDialog().text, QString("Mobile must key in !"));
    QCOMPARE(s->lsU_Staff->count(), 0);
    // A separator inside a name or a mobile would split the item when it is read back.
    answer(Answer::OK);
    addStaff(s, "Ann;Bo", "1");
    QCOMPARE(lastDialog().text, QString("Operating staff error !"));
    answer(Answer::OK);
    addStaff(s, "Cy", "12,34", true);
    QCOMPARE(lastDialog().text, QString("Mobile error !"));
    QCOMPARE(s->lsC_Staff->count(), 0);

    addStaff(s, "Ann", "1");
    addStaff(s, "Ann", "2");  // the same name again is not refused
    QCOMPARE(listItems(s->lsU_Staff), QStringList({"Ann,1", "Ann,2"}));
    // The entry box is emptied after a successful add, ready for the next person.
    QCOMPARE(s->txU_Staff->text(), QString(""));

    // "<" without a selection, then with one: the item overwrites the entry boxes.
    answer(Answer::OK);
    s->buU_Left_Click();
    QCOMPARE(lastDialog().text, QString("Operating staff must be selected !"));
    // Text already typed is replaced without a question when an item moves back.
    s->txU_Staff->setText("typed");
    // Row 1 is "Ann,2". The other item has the same name, so removing by name instead of by row
    // could take out the wrong one.
    s->lsU_Staff->setCurrentRow(1);
    s->buU_Left_Click();
    QCOMPARE(s->txU_Staff->text(), QString("Ann"));
    QCOMPARE(s->txU_Staff_Mobile->text(), QString("2"));
    QCOMPARE(listItems(s->lsU_Staff), QStringList({"Ann,1"}));
    answer(Answer::OK);
    // One item is left, but it must not be selected. A list widget may move its current row to a
    // neighbour when an item is taken out, and a second click would then remove a person the user
    // never picked.
    s->buU_Left_Click();  // nothing selected after the move
    QCOMPARE(lastDialog().text, QString("Operating staff must be selected !"));

    addStaff(s, "Dee", "5", true);
    s->lsC_Staff->setCurrentRow(0);
    s->buC_Left_Click();
    QCOMPARE(s->txC_Servicing_Staff->text(), QString("Dee"));
    QCOMPARE(s->txC_Staff_Mobile[2]->text(), QString("5"));
    QCOMPARE(s->lsC_Staff->count(), 0);
    QCOMPARE(Platform::Script::pending(), 0);
}

void TestUsers::enterNeedsAManagingOperator() {
    Fixture fx;
    fx.start();
    fmUser_Set_Up* s = screen();
    // Both managing boxes are empty, so one message appears and the question "Are you sure ?" is
    // not reached. Nothing is written.
    answer(Answer::OK);
    s->buEnter->click();
    QCOMPARE(fx.dialogs().size(), 1);
    QCOMPARE(lastDialog().text, QString("Managing must key in !"));
    QCOMPARE(lastDialog().icon, Platform::Icon::Exclamation);
    QCOMPARE(lastDialog().title, QString("Error"));
    // No at the question changes nothing.
    s->txU_Operating_Director[1]->setText("   ");
    answer(Answer::No);
    s->buEnter->click();
    QCOMPARE(lastDialog().text, QString("Are you sure ?"));
    // "No" is the default button, so pressing the return key by habit does not save.
    QCOMPARE(lastDialog().def, Platform::DefaultButton::Second);
    QCOMPARE(fx.value("select count(*) from user_ref").toInt(), 0);
    // A box of blanks counts as filled and is stored empty.
    answer(Answer::Yes);
    answer(Answer::OK);
    answer(Answer::No);
    s->buEnter->click();
    QCOMPARE(fx.value("select count(*) from user_ref").toInt(), 1);
    QCOMPARE(fx.value("select u_operating_director_1 from user_ref").toString(), QString(""));
}

void TestUsers::failedWriteIsReportedAndNotShownSaved_data() {
    QTest::addColumn<bool>("update");
    QTest::newRow("first save") << false;
    QTest::newRow("revise") << true;
}

void TestUsers::failedWriteIsReportedAndNotShownSaved() {
    QFETCH(bool, update);
    Fixture fx;
    if (update) fx.addSiteRecord();
    // The database refuses the write (a read-only file does not stop a process running as root).
    fx.sql(QString("create trigger refuse before %1 on user_ref begin select raise(abort, 'database is read-only'); end")
               .arg(update ? "update" : "insert"));
    MDIForm1* main = fx.start();
    fmUser_Set_Up* s = openScreen();
    if (update) s->buRevise->click();
    s->txU_Operating_Director[0]->setText("Ann");
    s->txC_Supplier->setPlainText("Other Co");
    // Taken just before Enter, after the boxes are filled, so that it shows the exact state a
    // failed write has to leave behind.
    const QStringList before = enabledControls(s);
    // The first reply confirms the save and the second closes the error message. The completion
    // message never appears, so the count of dialogs stays at 2.
    answer(Answer::Yes);
    answer(Answer::OK);
    s->buEnter->click();
    QCOMPARE(fx.dialogs().size(), 2);
    QVERIFY(lastDialog().text.startsWith("Access failed"));
    QVERIFY(lastDialog().text.contains("read-only"));
    QCOMPARE(lastDialog().icon, Platform::Icon::Critical);
    QCOMPARE(lastDialog().title, QString("Error"));
    // Not shown as saved: no lock, Enter still on, no completion message, no hand-over.
    QCOMPARE(enabledControls(s), before);
    QVERIFY(s->buEnter->isEnabled());
    // The screen must go by what is in the table. If it believed in a row after a failed insert,
    // the next Enter would try to update a row that does not exist.
    QCOMPARE(s->recordExists(), update);
    QCOMPARE(fx.value("select count(*) from user_ref").toInt(), update ? 1 : 0);
    if (!update) {
        QVERIFY(gNo_User_Record);
        QVERIFY(!main->mRegistration->isEnabled());
        QVERIFY(!gSetup_Flow);
    } else {
        QCOMPARE(fx.value("select c_supplier from user_ref").toString(), QString("Service Co"));
    }
}

void TestUsers::loadClosesOtherScreensOnlyWithARecord() {
    for (bool record : {false, true}) {
        // Built inside the loop, so that the second round does not find the record or the open
        // screens of the first.
        Fixture fx;
        if (record) fx.addSiteRecord();
        fx.addLubricator("SN-1", 1);
        fx.start();
        StubScreens stubs({ScreenCode::Home_Page});
        // The screen has to be unloaded first. The closing of other screens belongs to its load,
        // and bringing an already loaded instance to the front would not run that again.
        Screens::unload(ScreenCode::User_Set_Up);
        Screens::bringToFront(ScreenCode::Home_Page);
        QVERIFY(Screens::isOpen(ScreenCode::Home_Page));
        Screens::bringToFront(ScreenCode::User_Set_Up);
        QVERIFY(screen());
        // Without a record the home page stays open behind the set-up screen; with a record it is
        // closed.
        QCOMPARE(Screens::isOpen(ScreenCode::Home_Page), !record);
    }
}

void TestUsers::backClosesAndGoesHome() {
    Fixture fx;
    fx.addSiteRecord();
    fx.addLubricator("SN-1", 1);
    fx.start();
    StubScreens stubs({ScreenCode::Home_Page});
    Screens::bringToFront(ScreenCode::User_Set_Up);
    fmUser_Set_Up* s = screen();
    // Back is enabled because a record was loaded and not yet saved in this session of the screen.
    QVERIFY(s && s->buBack->isEnabled());
    s->buBack->click();
    QVERIFY(!screen());
    // The flag is cleared together with the screen, so code that asks the flag and code that looks
    // up the screen get the same answer.
    QVERIFY(!gUser_Set_Up_Open);
    QVERIFY(Screens::isOpen(ScreenCode::Home_Page));
}

void TestUsers::unreadableRecordLeavesOnlyBack() {
    Fixture fx;
    fx.addSiteRecord();
    fx.start();
    // Renamed after the start, so the start still finds its table and only the reading done by the
    // screen fails.
    fx.sql("alter table user_ref rename to user_ref_gone");
    answer(Answer::OK);
    fmUser_Set_Up* s = openScreen();
    QVERIFY(s);
    QVERIFY(lastDialog().text.startsWith("Access failed"));
    // A record that could not be read must not look like an empty one. If Enter were on, the user
    // could write over data that is still there.
    QCOMPARE(enabledControls(s), sorted({"Frame1", "buBack", "Image1"}));
}

void TestUsers::captionsFollowTheLanguage() {
    Fixture fx;
    fx.start();
    fmUser_Set_Up* s = screen();
    QCOMPARE(s->laU_Operating_Director[0]->text(), QString("Managing(1)"));
    QCOMPARE(s->laU_Operating_Director[1]->text(), QString("Operator(2)"));
    // The box takes the caption of its label as its accessible name, so both have to change
    // together with the language.
    QCOMPARE(s->txU_Operating_Director[0]->accessibleName(), QString("Managing(1)"));
    QCOMPARE(s->buEnter->text(), QString("Enter"));
    QCOMPARE(s->frService_Center_Info->title(), QString("Service center informations"));
    // The language switch calls it by name.
    gLanguage = 3;
    // Calling by name works only while Get_String is known to Qt's meta-object system as a slot or
    // an invokable method. Renaming it would still compile, but the call would then return false.
    QVERIFY(QMetaObject::invokeMethod(s, "Get_String"));
    QCOMPARE(s->laU_Operating_Director[0]->text(), QString("Responsable(1)"));
    QCOMPARE(s->laU_Operating_Director[1]->text(), QString("Responsable(2)"));
    QCOMPARE(s->buBack->text(), QString("Volver"));
    QCOMPARE(s->windowTitle(), QString::fromUtf8("Configuración de usuario"));
    gLanguage = 1;
    s->Get_String();
    QCOMPARE(s->laC_Servicing_Staff->text(), QString::fromUtf8("服務人員"));
    // The list is named after the same caption with a word added, so that it can be told apart
    // from the entry box.
    QCOMPARE(s->lsC_Staff->accessibleName(), QString::fromUtf8("服務人員 全部"));
}

void TestUsers::boxesKeepTheirMaximumLengths() {
    Fixture fx;
    fx.start();
    fmUser_Set_Up* s = screen();
    // Longer than the largest limit in the table, which is 100, so each multi-line box has to cut
    // something off.
    const QString longText(150, 'x');
    const QList<QPair<QWidget*, int>> boxes = {
        {s->txU_Company_Name, 50}, {s->txU_Address, 100}, {s->txU_EMail, 50}, {s->txC_Remark, 100},
        {s->txU_Tel, 20}, {s->txU_Operating_Director[1], 20}, {s->txC_Staff_Mobile[2], 20}, {s->txU_Password[0], 10}};
    for (const auto& [box, length] : boxes) {
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            // A single-line box has a limit of its own that can be read directly. A multi-line box
            // has none, so the cut has to be seen in the text that remains.
            QCOMPARE(line->maxLength(), length);
        } else {
            auto* multi = qobject_cast<QPlainTextEdit*>(box);
            multi->setPlainText(longText);
            QCOMPARE(multi->toPlainText().size(), length);
        }
    }
}

void TestUsers::duplicateNameWarnings() {
    Fixture fx;
    fx.start();
    fmUser_Set_Up* s = screen();
    s->txU_Operating_Director[0]->setText("Ann");
    s->txU_Operating_Director[1]->setText("Ann");
    // Moves the focus away first, so that leaving the name box later in the test does not depend
    // on where the focus was at the start.
    s->txU_Staff->setFocus();
    answer(Answer::OK);
    s->txU_Operating_Director_LostFocus(1);
    QCOMPARE(lastDialog().text, QString("Managing(1) or Operating staff is duplicated !"));
    // Leaving the box warns when the user moved on, not when a message box took the focus.
    QFocusEvent byMessageBox(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // Opening a message box takes the focus from the edit box and gives this reason. If that
    // counted as leaving, the warning itself would cause the next warning. The count of 1 comes
    // from the direct call above.
    QApplication::sendEvent(s->txU_Operating_Director[0], &byMessageBox);
    QCOMPARE(fx.dialogs().size(), 1);
    QFocusEvent byTab(QEvent::FocusOut, Qt::TabFocusReason);
    answer(Answer::OK);
    QApplication::sendEvent(s->txU_Operating_Director[0], &byTab);
    QCOMPARE(fx.dialogs().size(), 2);
    // Mobile boxes run no check.
    QApplication::sendEvent(s->txU_Director_Mobile[0], &byTab);
    QCOMPARE(fx.dialogs().size(), 2);

    s->txC_Sales_Manager->setText("Cy");
    s->txC_Servicing_Director->setText("Cy");
    answer(Answer::OK);
    s->txC_Servicing_Director_LostFocus();
    QCOMPARE(lastDialog().text,
             QString("Sales manager or Sales staff or Servicing director or Servicing staff is duplicated !"));
    // A warning only: the save goes ahead.
    answer(Answer::Yes);
    answer(Answer::OK);
    answer(Answer::No);
    s->buEnter_Click();
    QCOMPARE(fx.value("select count(*) from user_ref").toInt(), 1);
}

// ---- the account check ---------------------------------------------------------------------------

void TestUsers::verifyAccount_data() {
    QTest::addColumn<QString>("name0");
    QTest::addColumn<QString>("password0");
    QTest::addColumn<QString>("name1");
    QTest::addColumn<QString>("password1");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("verdict");
    // The verdicts travel as plain numbers, so the enum does not have to be registered with the
    // test data, and a failed comparison prints a number.
    const int passed = int(Account_Verdict::Passed), noAccount = int(Account_Verdict::Account_Missing),
              noPassword = int(Account_Verdict::Password_Missing), unknown = int(Account_Verdict::Account_Unknown),
              wrong = int(Account_Verdict::Password_Wrong);
    QTest::newRow("first operator") << "Ann" << "pw1" << "Bo" << "pw2" << "Ann" << "pw1" << passed;
    QTest::newRow("second operator") << "Ann" << "pw1" << "Bo" << "pw2" << "Bo" << "pw2" << passed;
    QTest::newRow("blanks around both") << "Ann" << "pw1" << "" << "" << "  Ann " << " pw1 " << passed;
    QTest::newRow("account empty") << "Ann" << "pw1" << "" << "" << "  " << "pw1" << noAccount;
    QTest::newRow("password empty") << "Ann" << "pw1" << "" << "" << "Ann" << " " << noPassword;
    QTest::newRow("letter case of the account") << "Ann" << "pw1" << "" << "" << "ann" << "pw1" << unknown;
    QTest::newRow("letter case of the password") << "Ann" << "pw1" << "" << "" << "Ann" << "PW1" << wrong;
    // A password counts only for its own account. It is not enough that it belongs to one of the
    // operators.
    QTest::newRow("first account, second password") << "Ann" << "pw1" << "Bo" << "pw2" << "Ann" << "pw2" << wrong;
    // The search stops at the first account with the typed name. "pw2" would fit the second entry,
    // but that entry is never reached.
    QTest::newRow("same name twice: first counts") << "Ann" << "pw1" << "Ann" << "pw2" << "Ann" << "pw2" << wrong;
    // An operator without a stored password cannot pass with any text. An empty input does not get
    // through either, as it is refused earlier as missing.
    QTest::newRow("no stored password never passes") << "Ann" << "" << "" << "" << "Ann" << "x" << wrong;
    // A typed password that has no stored form is simply wrong. The missing result of the
    // scrambling must not be dereferenced.
    QTest::newRow("unstorable typed password") << "Ann" << "pw1" << "" << "" << "Ann" << QString::fromUtf8("密")
                                               << wrong;
}

void TestUsers::verifyAccount() {
    Fixture fx(Fixture::Empty);
    QFETCH(QString, name0);
    QFETCH(QString, password0);
    QFETCH(QString, name1);
    QFETCH(QString, password1);
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(int, verdict);
    QList<Operator_Account> accounts;
    // A row with an empty name adds no account. An empty password is kept as an empty text, while
    // the others are scrambled, because the check expects the stored form.
    if (!name0.isEmpty()) accounts.append({name0, password0.isEmpty() ? "" : *Scramble_Password(password0)});
    if (!name1.isEmpty()) accounts.append({name1, password1.isEmpty() ? "" : *Scramble_Password(password1)});
    QCOMPARE(int(Verify_Account(accounts, account, password)), verdict);
}

void TestUsers::accountCheckWithoutOperatorsPasses() {
    for (bool siteRecord : {false, true}) {
        Fixture fx;
        // One name is an empty text and the other is NULL. Both mean that there is no operator,
        // just as a table without rows does.
        if (siteRecord) fx.sql("insert into user_ref(u_operating_director_0, u_operating_director_1) values('', NULL)");
        QVERIFY(gConn.open(fx.path("system_data.mdb")));
        gApproval_By = "earlier";
        // With nobody to check against, the call passes at once and shows no dialog. The name of
        // the earlier approval stays, whereas the dialog clears it.
        Show_Account_Check();
        QVERIFY(gAccount_Checked);
        QCOMPARE(gApproval_By, QString("earlier"));
        QCOMPARE(fx.dialogs().size(), 0);
    }
}

void TestUsers::accountCheckDialog() {
    Fixture fx;
    // Only the second managing operator is recorded: the single account.
    fx.sql("insert into user_ref(u_operating_director_0, u_operating_director_1, u_password_1) values('', 'Bo', ?)",
           {*Scramble_Password("s3cret")});
    QVERIFY(gConn.open(fx.path("system_data.mdb")));
    gApproval_By = "earlier";

    // Fills both fields and presses Enter. The controls are found by object name, so these names
    // must stay as they are. The click is handled before click() returns, so the result can be
    // checked on the next line.
    const auto type = [](QDialog* d, const QString& account, const QString& password) {
        d->findChild<QLineEdit*>("txAccount")->setText(account);
        d->findChild<QLineEdit*>("txPassword")->setText(password);
        d->findChild<QPushButton*>("buEnter")->click();
    };
    QStringList messages;
    // The handler runs while the dialog is open, and has to be set before Show_Account_Check(),
    // which returns only after the dialog has closed. The captured list of messages outlives it
    // and is compared afterwards.
    Platform::Script::onModal([&](QDialog* d) {
        QCOMPARE(d->windowTitle(), QString("Check account"));
        // Both globals are reset before the user can type. An approval from an earlier check
        // therefore cannot carry over if this one is cancelled.
        QVERIFY(!gAccount_Checked);
        QCOMPARE(gApproval_By, QString(""));
        auto* password = d->findChild<QLineEdit*>("txPassword");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(password->maxLength(), 10);
        QCOMPARE(d->findChild<QLineEdit*>("txAccount")->maxLength(), 20);
        // One reply for each of the four failed attempts that follow. They are queued together
        // because the messages come up inside the clicks.
        for (int i = 0; i < 4; ++i) answer(Answer::OK);
        type(d, "", "x");
        type(d, "Bo", "");
        type(d, "bo", "s3cret");
        type(d, "Bo", "S3CRET");
        // The record already holds one entry ahead of these messages, so the four texts stand at 1
        // to 4.
        for (int i = 0; i < 4; ++i) messages << Platform::Script::shown()[i + 1].text;
        QVERIFY(d->isVisible());  // failures leave it open with what was typed
        QCOMPARE(password->text(), QString("S3CRET"));
        type(d, " Bo ", "s3cret");
        QVERIFY(!d->isVisible());
    });
    Show_Account_Check();
    QCOMPARE(messages, QStringList({"Account must key in !", "Password must key in !", "Account error !",
                                    "Password error !"}));
    QVERIFY(gAccount_Checked);
    // The name is stored without the blanks that were typed around it, so it equals the name in
    // the site record.
    QCOMPARE(gApproval_By, QString("Bo"));

    // Cancel after a failed attempt leaves the check failed.
    Platform::Script::onModal([&](QDialog* d) {
        answer(Answer::OK);
        type(d, "Bo", "wrong");
        // Cancel closes the dialog without a message, so the one queued reply belongs to the
        // failed attempt.
        d->findChild<QPushButton*>("buCancel")->click();
    });
    Show_Account_Check();
    QVERIFY(!gAccount_Checked);
    QCOMPARE(gApproval_By, QString(""));
    QCOMPARE(Platform::Script::pending(), 0);
}

void TestUsers::accountCheckNeverShowsOrLogsThePassword() {
    Fixture fx;
    const QString secret = "Tr0ub4dor";
    fx.sql("insert into user_ref(u_operating_director_0, u_password_0) values('Ann', ?)", {*Scramble_Password(secret)});
    QVERIFY(gConn.open(fx.path("system_data.mdb")));
    // Points the log at a file of this fixture, so that whatever is logged during the check can be
    // read at the end.
    gLog_Path = fx.path("Process_Log.txt");
    QStringList texts;
    Platform::Script::onModal([&](QDialog* d) {
        // Nothing in the dialog holds the stored password in clear text.
        for (QWidget* w : d->findChildren<QWidget*>()) {
            // The two properties cover labels, edit boxes, buttons and combo boxes. A widget
            // without such a property gives an empty text and passes. This runs before anything is
            // typed, so a match could only come from the stored password.
            const QString shown = w->property("text").toString() + w->property("currentText").toString();
            QVERIFY2(!shown.contains(secret), qPrintable(w->objectName()));
        }
        answer(Answer::OK);
        d->findChild<QLineEdit*>("txAccount")->setText("Ann");
        // The wrong attempt contains the whole secret plus one character, 10 in all, which just
        // fits the field. A message or log entry that repeated the typed text would therefore be
        // found by the searches below.
        d->findChild<QLineEdit*>("txPassword")->setText("Tr0ub4dor!");
        d->findChild<QPushButton*>("buEnter")->click();
        d->findChild<QLineEdit*>("txPassword")->setText(secret);
        d->findChild<QPushButton*>("buEnter")->click();
    });
    Show_Account_Check();
    QVERIFY(gAccount_Checked);
    for (const auto& r : fx.dialogs()) {
        QVERIFY(!r.text.contains(secret));
        QVERIFY(!r.title.contains(secret));
    }
    QFile log(gLog_Path);
    // If nothing was logged, the file may not exist; then it cannot be opened and there is nothing
    // to search.
    if (log.open(QIODevice::ReadOnly)) QVERIFY(!log.readAll().contains(secret.toUtf8()));
}

// Creates the application object that widgets need before the first of them is built, and then
// runs the private slots in the order of their declaration.
QTEST_MAIN(TestUsers)
#include "tst_users.moc"
