/*
 * Runs the main window: it brings the program up, hosts the screens in an MDI area and turns menu
 * clicks into actions. The constructor builds and connects the menus, then MDIForm_Load prepares
 * files, flags and database settings and picks the first screen. Form_Load_Initial_Setting is
 * shared by startup and restore, so it resets state as well as setting it. Menu handlers mostly
 * bring a screen forward, while backup, restore, update, language and exit work on gConn and the
 * timers of fmComm. The window closes only once m_closing is set.
 */
#include "shell/MDIForm1.h"

#include <QCloseEvent>
#include <QDir>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSqlQuery>
#include <QToolBar>

#include "monitoring/fmComm.h"
#include "monitoring/fmSystem_Parameters.h"
#include "pda/Transfer.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/Look.h"
#include "shared/MemTable.h"
#include "shared/Texts.h"
#include "shell/Backup.h"
#include "shared/LongWork.h"
#include "shell/Messages.h"
#include "shell/Update.h"
#include "shell/Documents.h"
#include "shell/fmHome_Page.h"
#include "shell/ScreenFactories.h"
#include "shell/Screens.h"
#include "shell/Startup.h"
#include "shell/StartupData.h"

namespace {
// The one main window, set by the constructor and cleared by the destructor; outside that span
// instance() returns null.
MDIForm1* gMain = nullptr;

// Entry i belongs to the code with serial_ i + 1. The first ten are placeholders with 0; the
// built-ins follow, so serial_ 11 has 228. The serials are stored in the database, so entries must
// keep their places.
constexpr int kCauseIds[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 228, 47, 115, 117, 125, 143};
// Laid out like kCauseIds, with eight built-ins for serial_ 11 to 18. The length has to match the
// count given to topUpCodeList and the loop that fills gMaintain_Res_Ids.
constexpr int kMaintainIds[18] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 144, 204, 215, 232, 227, 216, 280, 327};

// Tops a code list up to `count` rows with its placeholders and built-ins. A code already present
// is not inserted again.
void topUpCodeList(const QString& table, const QString& textColumn, const int* ids, int count) {
    // The row count decides where filling starts: with 10 rows and a count of 16, i runs from 10
    // to 15 and serials 11 to 16 are tried. A list that is already long enough is left untouched.
    const qint64 n = gConn.scalar("select count(*) from " + table).toLongLong();
    if (n >= count) return;
    // Table and column names cannot be bound as SQL parameters, so they are joined into the text;
    // callers must pass fixed names here and not user input.
    Statement present("select 1 from " + table + " where serial_=? limit 1");
    Statement insert("insert into " + table + "(serial_,inx," + textColumn + ") values(?,?,'')");
    for (qint64 i = n; i < count; ++i) {
        // The row count need not equal the highest serial, for example after a row was deleted, so
        // each serial is looked up before it is inserted.
        if (Next(present.run({i + 1}))) continue;
        insert.run({i + 1, ids[i]});
    }
}
}  // namespace

MDIForm1* MDIForm1::instance() { return gMain; }

MDIForm1::MDIForm1() {
    gMain = this;
    setObjectName("MDIForm1");
    Install_Long_Work();
    m_area = new QMdiArea(this);
    m_area->setObjectName("MDIClient");
    m_area->setViewMode(QMdiArea::SubWindowView);
    // A screen larger than the work area (a small display) is scrolled into view.
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);
    Screens::setHost(m_area);
    Register_Screens();
    buildMenus();
    connectMenus();
    // Mouse events on an MDI area go to its viewport, so a filter on m_area itself would miss the
    // background clicks that eventFilter looks for.
    m_area->viewport()->installEventFilter(this);
    resize(1024, 768);
}

// The screens are unloaded while m_area still exists, since Qt deletes the child widgets only
// after this body has run. The host pointer is cleared next so that it does not dangle.
MDIForm1::~MDIForm1() {
    Screens::unloadAll();
    Screens::setHost(nullptr);
    if (gMain == this) gMain = nullptr;
}

// Creates the actions with their object names as provisional texts; Set_Menu_Captions puts in the
// real captions once the language is known. It must run before connectMenus, which copies the
// action pointers.
void MDIForm1::buildMenus() {
    QMenuBar* bar = menuBar();
    auto item = [this](QMenu* menu, const char* name) {
        QAction* a = menu->addAction(QString::fromLatin1(name));
        a->setObjectName(name);
        return a;
    };
    auto top = [bar](const char* name) {
        QMenu* m = bar->addMenu(QString::fromLatin1(name));
        m->setObjectName(name);
        // The menu and its action get different object names, such as mHome and mHome_Menu, so
        // that a lookup by name can tell them apart.
        m->menuAction()->setObjectName(QString::fromLatin1(name) + "_Menu");
        return m;
    };

    mHome = top("mHome");
    mHome_Page = item(mHome, "mHome_Page");
    mOperating_System = item(mHome, "mOperating_System");
    mUserManual = item(mHome, "mUserManual");
    mPresentation = item(mHome, "mPresentation");
    mDisplay_Manual = item(mHome, "mDisplay_Manual");
    mCatalogue = item(mHome, "mCatalogue");
    mService_Guide = item(mHome, "mService_Guide");
    mAccessories = item(mHome, "mAccessories");
    mTroubleshooting = item(mHome, "mTroubleshooting");
    mFAQ = item(mHome, "mFAQ");
    mDash = mHome->addSeparator();
    mDash->setObjectName("mDash");
    mExit = item(mHome, "mExit");

    mSystem = top("mSystem");
    mSystem_Para = item(mSystem, "mSystem_Para");
    mUser_Set_Up = item(mSystem, "mUser_Set_Up");
    mBackup = item(mSystem, "mBackup");
    mRestore = item(mSystem, "mRestore");
    mStart = item(mSystem, "mStart");
    mStop = item(mSystem, "mStop");
    // Start and Stop stay hidden and get no translated caption. mStart_Click is still needed,
    // because MDIForm_Load calls it directly to begin monitoring.
    mStart->setVisible(false);
    mStop->setVisible(false);
    mPDA = item(mSystem, "mPDA");

    mInstallation = top("mInstallation");
    mRegistration = item(mInstallation, "mRegistration");
    mCalculation = item(mInstallation, "mCalculation");

    // A top-level item without a drop-down.
    mPre_Warning = bar->addAction("mPre_Warning");
    mPre_Warning->setObjectName("mPre_Warning");

    mProgress_Report = top("mProgress_Report");
    mGeneral_Record = item(mProgress_Report, "mGeneral_Record");
    mIndividual_Record = item(mProgress_Report, "mIndividual_Record");

    mLanguage = top("mLanguage");
    mEng = item(mLanguage, "mEng");
    mTC = item(mLanguage, "mTC");
    mSC = item(mLanguage, "mSC");
    mSpanish = item(mLanguage, "mSpanish");

    mHelp = top("mHelp");
    mPCUpdate = item(mHelp, "mPCUpdate");
    mPDAUpdate = item(mHelp, "mPDAUpdate");
    mDash2 = mHelp->addSeparator();
    mDash2->setObjectName("mDash2");
    mAbout = item(mHelp, "mAbout");
    mContact = item(mHelp, "mContact");

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName("Toolbar1");
    addToolBar(Toolbar1);
    Toolbar1->setVisible(false);
}

void MDIForm1::connectMenus() {
    const QList<QPair<QAction*, void (MDIForm1::*)()>> handlers = {
        {mHome_Page, &MDIForm1::mHome_Page_Click},
        {mOperating_System, &MDIForm1::mOperating_System_Click},
        {mUserManual, &MDIForm1::mUserManual_Click},
        {mPresentation, &MDIForm1::mPresentation_Click},
        {mDisplay_Manual, &MDIForm1::mDisplay_Manual_Click},
        {mCatalogue, &MDIForm1::mCatalogue_Click},
        {mService_Guide, &MDIForm1::mService_Guide_Click},
        {mAccessories, &MDIForm1::mAccessories_Click},
        {mTroubleshooting, &MDIForm1::mTroubleshooting_Click},
        {mFAQ, &MDIForm1::mFAQ_Click},
        {mExit, &MDIForm1::mExit_Click},
        {mSystem_Para, &MDIForm1::mSystem_Para_Click},
        {mUser_Set_Up, &MDIForm1::mUser_Set_Up_Click},
        {mBackup, &MDIForm1::mBackup_Click},
        {mRestore, &MDIForm1::mRestore_Click},
        {mStart, &MDIForm1::mStart_Click},
        {mStop, &MDIForm1::mStop_Click},
        {mPDA, &MDIForm1::mPDA_Click},
        {mRegistration, &MDIForm1::mRegistration_Click},
        {mCalculation, &MDIForm1::mCalculation_Click},
        {mPre_Warning, &MDIForm1::mPre_Warning_Click},
        {mGeneral_Record, &MDIForm1::mGeneral_Record_Click},
        {mIndividual_Record, &MDIForm1::mIndividual_Record_Click},
        {mEng, &MDIForm1::mEng_Click},
        {mTC, &MDIForm1::mTC_Click},
        {mSC, &MDIForm1::mSC_Click},
        {mSpanish, &MDIForm1::mSpanish_Click},
        {mPCUpdate, &MDIForm1::mPCUpdate_Click},
        {mPDAUpdate, &MDIForm1::mPDAUpdate_Click},
        {mAbout, &MDIForm1::mAbout_Click},
        {mContact, &MDIForm1::mContact_Click},
    };
    // The handler is copied into the lambda because the list it comes from is gone when this
    // method returns. The lambda also drops the checked flag that triggered() carries, which the
    // handlers do not take.
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
}

// Applies gLanguage to the menus, so gLanguage has to be set before the call. It can be repeated
// at will: Set_Language calls it on each switch, and runInitialSettings calls it again for the
// language read from the database.
void MDIForm1::Set_Menu_Captions() {
    const QList<QPair<QAction*, int>> captions = {
        {mHome->menuAction(), 2},
        {mHome_Page, 146},
        {mOperating_System, 243},
        {mUserManual, 254},
        {mPresentation, 3},
        {mDisplay_Manual, 5},
        {mCatalogue, 6},
        {mService_Guide, 16},
        {mAccessories, 135},
        {mTroubleshooting, 136},
        {mFAQ, 137},
        {mExit, 1},
        {mSystem->menuAction(), 147},
        {mSystem_Para, 56},
        {mUser_Set_Up, 139},
        {mBackup, 140},
        {mRestore, 141},
        {mPDA, 283},
        {mInstallation->menuAction(), 148},
        {mRegistration, 142},
        {mCalculation, 25},
        {mPre_Warning, 4},
        {mProgress_Report->menuAction(), 145},
        {mGeneral_Record, 253},
        {mIndividual_Record, 224},
        {mLanguage->menuAction(), 7},
        {mEng, 8},
        {mTC, 9},
        {mSC, 10},
        {mSpanish, 334},
        {mHelp->menuAction(), 15},
        {mPCUpdate, 322},
        {mPDAUpdate, 323},
        {mAbout, 51},
        {mContact, 218},
    };
    // Chinese captions take the glyph forms of their language; Qt's own buttons and file dialogs
    // speak the language too.
    Set_Language_Font();
    Load_Qt_Translations();
    for (const auto& [action, n] : captions) action->setText(Get_Res_Text(n));
    // Language 3 is Spanish, for which three of the documents are switched off. Passing the flag
    // to setEnabled, rather than only disabling, brings them back when another language is chosen.
    const bool notSpanish = gLanguage != 3;
    mAccessories->setEnabled(notSpanish);
    mTroubleshooting->setEnabled(notSpanish);
    mFAQ->setEnabled(notSpanish);
}

// Runs the startup steps in a fixed order: the instance check and the clean-up after interrupted
// work come before the database is opened, and the first screen comes after the settings. False
// means that the program has already been told to end, so the caller must not carry on with the
// window.
bool MDIForm1::MDIForm_Load() {
    const QString folder = Platform::programFolder();

    // 1. The database file, from the template of the system's language when it is missing.
    if (!Create_Database_From_Template(folder, Platform::systemDefaultLangId()))
        qWarning("The database could not be created from its template in %s", qPrintable(folder));

    // 2. Colours.
    Init_Colours();
    m_area->setBackground(gColor_Form_Back);

    // 3. Language tags.
    gLanguage_Tags[0] = "eng";
    gLanguage_Tags[1] = "tw";
    gLanguage_Tags[2] = "cn";
    gLanguage_Tags[3] = "sp";
    // The index is the value of gLanguage. The language menu sets 0 to 3; no item of this window
    // selects 4.
    gLanguage_Tags[4] = "kr";

    // 4. Caption: the stored language is not read yet, so it is always the English one.
    setWindowTitle(Get_Res_Text(95) + " v1.0");

    // 5. The System Parameters item is never shown.
    mSystem_Para->setVisible(false);

    // 6. One running copy only.
    if (!Platform::claimInstance()) {
        Platform::MsgBox(windowTitle() + Get_Res_Text(86), Platform::Buttons::OK, Platform::Icon::Exclamation,
                         Get_Res_Text(122));
        // Leaving here keeps this second copy away from the recovery steps below, which would
        // change files the running copy is using.
        Platform::endProgram(1);
        return false;
    }

    // 7. Process log.
    gLog_Path = folder + "/Process_Log.txt";
    // A log that cannot be created is no reason to stop; startup goes on with a warning.
    if (!Ensure_Process_Log(gLog_Path)) qWarning("The process log %s cannot be created", qPrintable(gLog_Path));

    // An upload from the handheld that did not finish left the database it was replacing beside it;
    // while its converter still runs, the database is left to it.
    const Upload_Recovery recovery = Recover_Interrupted_Upload();
    // The converter may still be writing the database, so the program ends before it opens or
    // cleans up anything there.
    if (recovery == Upload_Recovery::Converter_Running) {
        Tell_Converter_Running();
        Platform::endProgram(1);
        return false;
    }
    // The outcome is kept for later: the user is told after Form_Load_Initial_Setting, when the
    // stored language is in force.
    const bool putBack = recovery == Upload_Recovery::Put_Back;
    // A restore that was stopped midway (the program killed) left its copy of the backup.
    Remove_Restore_Leftovers(Database_Path());

    // 8. Flags.
    gRS_Registration_List_Made = gBoard_Print_Table_Made = gRecord_View_Made = gRS_Individual_Record_Made = false;
    // These must be cleared before the initial settings run, because those set gNo_User_Record and
    // gNo_Lubricator, and build the in-memory tables whose flags are false.
    gDoc_From_Menu = gNo_User_Record = gNo_Lubricator = false;

    // 9. Initial settings.
    if (!Form_Load_Initial_Setting()) return false;
    if (putBack) Tell_Upload_Put_Back();

    // 10.
    gSetup_Flow = false;

    // 11. First screen.
    if (gNo_User_Record) {
        // An empty user_ref leads to the site record screen. In that case the settings returned
        // before looking at kv_ref, so gNo_User_Record has to be tested first. Monitoring is
        // started only on the home page branch.
        Screens::bringToFront(ScreenCode::User_Set_Up);
    } else if (gNo_Lubricator) {
        Screens::bringToFront(ScreenCode::Registration);
    } else {
        Screens::bringToFront(ScreenCode::Home_Page);
        mStart_Click();
    }

    // 12. Document paths.
    const char* docs[8] = {"/Files/Presentation_", "/Files/Display Manual_", "/files/Catalogue_",
                           "/Files/Service Guide_", "/Files/Accessories_",  "/Files/Troubleshooting_",
                           "/Files/FAQ_",          "/Files/User's Manual_"};
    // The array order is the document number used by the menu handlers. Each entry is just the
    // start of a path: Document_File adds the language tag and extension, so entry 6 becomes
    // ".../Files/FAQ_eng.pdf" in English.
    for (int i = 0; i < 8; ++i) gDoc_Paths[size_t(i)] = folder + QString::fromLatin1(docs[i]);

    // 13. No minimise, maximise or close box.
    stripWindowFrame();
    return true;
}

// CustomizeWindowHint switches off the default title bar buttons, and only the title and system
// menu are asked for again. In Qt, changing the flags hides a window that is already visible, so
// it has to be shown after this call.
void MDIForm1::stripWindowFrame() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
}

void MDIForm1::closeEvent(QCloseEvent* e) {
    // The program is left through Home > Exit only.
    if (m_closing)
        e->accept();
    else
        e->ignore();
}

// Opens gConn if it is closed, then runs the settings. Both MDIForm_Load and mRestore_Click use
// it, and a failure ends the program from within. A caller that gets false should simply return.
bool MDIForm1::Form_Load_Initial_Setting() {
    // 1. Connection.
    if (!gConn.isOpen()) {
        QString why;
        if (!gConn.open(Database_Path(), &why)) {
            qWarning("The database %s cannot be opened: %s", qPrintable(Database_Path()), qPrintable(why));
            Platform::MsgBox("System_data.mdb not exist!!!", Platform::Buttons::OK, Platform::Icon::None,
                             Platform::applicationTitle());
            // The flag has to be set before close(), or closeEvent would ignore the request and
            // the window would stay.
            m_closing = true;
            close();
            Platform::endProgram(1);
            return false;
        }
    }
    try {
        // A DbError from any of the settings queries lands in the handler below, so
        // runInitialSettings needs no error checks of its own.
        return runInitialSettings();
    } catch (const DbError& e) {
        // The stored data does not fit this program (a damaged or foreign database).
        Report_Db_Error(e);
        gConn.close();
        m_closing = true;
        close();
        Platform::endProgram(1);
        return false;
    }
}

// Loads the stored settings into the globals, updates the menus and prepares the tables and
// timers. It may run several times in one session, after a restore for instance, so it sets values
// afresh instead of relying on startup defaults. It returns true on the first-run path too; errors
// leave as DbError.
bool MDIForm1::runInitialSettings() {
    fmComm* comm = fmComm::instance();

    // 2. Settings.
    if (const auto row = gConn.firstRow("select * from system_para")) {
        // gLanguage is used as an array index, so a stored value outside the range, such as -1,
        // falls back to 0. Without a system_para row the globals keep the values they had.
        const qint64 lang = Int(*row, "lang");
        gLanguage = quint8(lang >= 0 && lang < kLanguageCount ? lang : 0);
        gTime_Sync_Ticks = qint16(Int(*row, "timesync_dur"));
        gPan_Id = qint32(Int(*row, "pan_id"));
    }

    // 3. Menu captions.
    Set_Menu_Captions();

    // 4. No site record: the first-run path.
    gNo_User_Record = false;
    // Without a site record the method stops early: the timer intervals, code lists and report
    // tables below are not set up in this pass. Backup and Restore stay enabled, so an empty
    // installation can still be filled from a backup.
    if (!gConn.hasRow("select * from user_ref")) {
        mSystem_Para->setEnabled(false);
        mRegistration->setEnabled(false);
        mPre_Warning->setEnabled(false);
        mProgress_Report->menuAction()->setEnabled(false);
        mBackup->setEnabled(true);
        mRestore->setEnabled(true);
        Toolbar1->setVisible(false);
        gNo_User_Record = true;
        return true;
    }

    // 5. Menus.
    mRegistration->setEnabled(true);
    if (!gConn.hasRow("select * from kv_ref")) gNo_Lubricator = true;
    // The items are enabled explicitly because an earlier pass without a site record may have
    // disabled them; a restore can bring the missing record while the program runs.
    mSystem_Para->setEnabled(true);
    mCalculation->setEnabled(true);
    mPre_Warning->setEnabled(true);
    mProgress_Report->menuAction()->setEnabled(true);
    mBackup->setEnabled(true);
    mRestore->setEnabled(true);

    // 6. Contact line and auto_id maps.
    Build_Contact_Line();
    Set_Start_Variables();

    // 7. Data-format version, one step per run.
    QString version;
    if (const auto row = gConn.firstRow("select * from system_para")) {
        gHeartbeat_Interval = qint16(Int(*row, "hb_interval"));
        version = Text(*row, "para_2");
    }
    // The version stays empty when system_para has no row, and is then passed on as such. The
    // low-level flags are loaded only if the upgrade reports true.
    if (Upgrade_Data_Format(version)) Load_Low_Level_Flags();

    // 8. Timer intervals.
    qint64 timerInterval = 0;
    // The row is queried again because the upgrade step has run since the last read.
    if (const auto row = gConn.firstRow("select * from system_para")) timerInterval = Int(*row, "timer_interval");
    // The stored interval is multiplied by 1000, so 30 becomes 30000. With no row, both timers get
    // 0.
    comm->Timer1.setInterval(1000 * timerInterval);
    comm->Timer2.setInterval(1000 * timerInterval);

    // 9. Seconds per heartbeat tick.
    gTimer_Step = gHeartbeat_Interval <= 60 ? 1 : 60;

    // 10.-12. Code lists and the calculation hand-over.
    for (int i = 0; i < 16; ++i) gCause_Res_Ids[size_t(i)] = QString::number(kCauseIds[i]);
    // The ids are kept as text under the same index as the table above: gMaintain_Res_Ids[10] is
    // "144", which goes with serial_ 11.
    for (int i = 0; i < 18; ++i) gMaintain_Res_Ids[size_t(i)] = QString::number(kMaintainIds[i]);
    {
        // Both top-ups and the clearing of kv_tmp are committed together. A DbError on the way
        // skips the commit and goes up to Form_Load_Initial_Setting.
        Transaction t;
        topUpCodeList("cause_of_issues", "cause", kCauseIds, 16);
        topUpCodeList("maintain_properly", "properly", kMaintainIds, 18);
        gConn.exec("delete from kv_tmp");
        t.commit();
    }

    // 13.
    Set_Menu_Captions();

    // 14. The pre-warning board's filter starts afresh.
    gBoard_Site_Index = 0;
    gBoard_From.clear();
    gBoard_To.clear();
    gBoard_Ascending = false;
    gBoard_Warning_Only = true;
    gBoard_First_Open = true;

    // 15.-16.
    gStart_Time = Normalize_Date(Date_Text(Platform::today()) + " 00:00:00");
    gCalc_From_Registration = false;
    // The flags are cleared along with kv_tmp above, so that no calculation appears to be waiting
    // when its rows are gone.
    gCalc_Pending = false;

    // 17. In-memory report tables, once per run.
    if (!gRS_Registration_List_Made) Make_RS_Registration_List();
    // The Made flags outlive a restore, so a second pass through these settings does not build the
    // tables again.
    if (!gBoard_Print_Table_Made) Make_Board_Print_Table();
    if (!gRecord_View_Made) Make_Record_View();
    if (!gRS_Individual_Record_Made) Make_RS_Individual_Record();

    // 18.-19. One level check of all lubricators; the daily check stays off.
    comm->Check_Low_Level(QString());
    // Monitoring is turned on by the callers: MDIForm_Load through mStart_Click, and
    // mRestore_Click at its end.
    comm->Timer2.setEnabled(false);
    return true;
}

// Starts monitoring, from MDIForm_Load or the hidden Start item. If the database is closed and
// cannot be opened, it returns without a message and the timer stays as it was.
void MDIForm1::mStart_Click() {
    if (!gConn.isOpen() && !gConn.open(Database_Path())) return;
    Refresh_Pre_Warning_Board();
    // This replaces the midnight value from runInitialSettings with the present time.
    gStart_Time = Normalize_Date(Date_Time_Text(Platform::now()));
    fmComm* comm = fmComm::instance();
    comm->Timer2.setEnabled(true);
    comm->Check_Low_Level(QString());
}

// Stops all three timers, whereas mStart_Click switches on Timer2 alone; the other two are not
// restarted from there.
void MDIForm1::mStop_Click() {
    fmComm* comm = fmComm::instance();
    comm->Timer1.setEnabled(false);
    comm->Timer2.setEnabled(false);
    comm->Timer3.setEnabled(false);
}

// ---- screens to the front -----------------------------------------------------------------------

void MDIForm1::mHome_Page_Click() { Screens::bringToFront(ScreenCode::Home_Page); }
void MDIForm1::mOperating_System_Click() { Screens::bringToFront(ScreenCode::Guidebook); }
void MDIForm1::mUser_Set_Up_Click() { Screens::bringToFront(ScreenCode::User_Set_Up); }
void MDIForm1::mCalculation_Click() { Screens::bringToFront(ScreenCode::Calculation); }
void MDIForm1::mPre_Warning_Click() { Screens::bringToFront(ScreenCode::Pre_Warning); }
void MDIForm1::mGeneral_Record_Click() { Screens::bringToFront(ScreenCode::General_Record); }
void MDIForm1::mIndividual_Record_Click() { Screens::bringToFront(ScreenCode::Individual_Record); }

namespace {
// Registration and the handheld transfer start without a serial no. handed over; in the first-run
// flow the registration screen is unloaded plainly (kv_tmp stays).
void leaveHandOvers() {
    gCalc_Serial_No.clear();
    gSearch_Serial.clear();
    if (gSetup_Flow) {
        // The pointer is cleared before the unload, so that code reached during it no longer finds
        // the screen through gRegistration_Open.
        gRegistration_Open = nullptr;
        Screens::unload(ScreenCode::Registration);
    }
}
}  // namespace

void MDIForm1::mRegistration_Click() {
    leaveHandOvers();
    Screens::unload(ScreenCode::Calculation);
    Screens::bringToFront(ScreenCode::Registration);
}

void MDIForm1::mPDA_Click() {
    leaveHandOvers();
    Screens::bringToFront(ScreenCode::Transfer);
}

void MDIForm1::mSystem_Para_Click() { fmSystem_Parameters::showWindow(this); }

// ---- documents ---------------------------------------------------------------------------------

void MDIForm1::openDocumentFromMenu(int i) {
    // Open_Document reads this flag to bring the home page forward, then clears it, so it has to
    // be set anew before each call.
    gDoc_From_Menu = true;
    Open_Document(i);
}

// The numbers are positions in gDoc_Paths and not in the menu: the user's manual stands before the
// presentation in the menu, but has number 7.
void MDIForm1::mPresentation_Click() { openDocumentFromMenu(0); }
void MDIForm1::mDisplay_Manual_Click() { openDocumentFromMenu(1); }
void MDIForm1::mCatalogue_Click() { openDocumentFromMenu(2); }
void MDIForm1::mService_Guide_Click() { openDocumentFromMenu(3); }
void MDIForm1::mAccessories_Click() { openDocumentFromMenu(4); }
void MDIForm1::mTroubleshooting_Click() { openDocumentFromMenu(5); }
void MDIForm1::mFAQ_Click() { openDocumentFromMenu(6); }
void MDIForm1::mUserManual_Click() { openDocumentFromMenu(7); }

// ---- backup and restore --------------------------------------------------------------------------

void MDIForm1::mBackup_Click() {
    // The copy reads the open database, so gConn stays open and monitoring goes on once it is done.
    gCopy_From = Database_Path();
    const QString folder = Platform::programFolder() + "/Backup";
    // The folder is made before the dialog opens, so that the suggested path exists even for the
    // first backup.
    QDir().mkpath(folder);
    const QString chosen =
        Platform::GetSaveFileName(Get_Res_Text(140), folder + "/system_data.mdb", Get_Shell_Message(Shell_Message::Database_Files));
    // An empty name means that the dialog was dismissed; gCopy_To then keeps its earlier value.
    if (chosen.isEmpty()) return;
    gCopy_To = chosen;
    QString why;
    if (!Backup_Database(gCopy_From, gCopy_To, &why)) {
        if (why.isEmpty()) return;  // cancelled: an earlier backup of that name is kept
        qWarning("Backup to %s failed: %s", qPrintable(gCopy_To), qPrintable(why));
        Platform::MsgBox(With_Detail(Get_Res_Text(140) + Get_Res_Text(120) + "\n" +
                                         Get_Shell_Message(Shell_Message::Backup_Failed),
                                     why),
                         Platform::Buttons::OK, Platform::Icon::Exclamation, Get_Res_Text(122));
    }
}

void MDIForm1::mRestore_Click() {
    // The timer's and the gateway's writes wait until the program runs on the restored data.
    Hold_Writers hold;
    fmComm* comm = fmComm::instance();
    // Remembered so that a refused, cancelled or failed restore can put the timer back as it was,
    // on or off.
    const bool monitoring = comm->Timer2.enabled();
    const QString chosen =
        Platform::GetOpenFileName(Get_Res_Text(141), Platform::programPath("\\backup") + "/", Get_Shell_Message(Shell_Message::Database_Files));
    gCopy_From = chosen;
    gCopy_To = Database_Path();
    // With no file chosen, or the live file itself, the replacement is skipped, but the settings
    // are still reloaded and the home page reopened below.
    if (!gCopy_From.isEmpty() && !Same_File(gCopy_From, gCopy_To)) {
        comm->Timer2.setEnabled(false);
        // Restore_Database needs gConn closed, since it may rename a new file over the live one.
        // The timer is stopped first, so that its check does not meet a closed connection.
        gConn.close();
        Backup_Verdict verdict;
        QString why;
        const Restore_Result result = Restore_Database(gCopy_From, gCopy_To, &verdict, &why);
        if (result != Restore_Result::Restored) {
            // The live database is as it was: the program goes on with it.
            QString reopen;
            // Every outcome but Restored leaves the live file unchanged, so opening it again is
            // enough to go on; the settings need no reloading.
            if (!gConn.open(gCopy_To, &reopen)) qWarning("The database cannot be reopened: %s", qPrintable(reopen));
            comm->Timer2.setEnabled(monitoring);
            // The user stopped the work, so no error box follows. The connection and timer have
            // already been put back at this point.
            if (result == Restore_Result::Cancelled) return;
            // Restore error !
            QString reason;
            // A refusal is explained by the verdict, other failures by the reason in why; each is
            // logged before the box appears.
            if (result == Restore_Result::Refused) {
                qWarning("Restore from %s refused: %s", qPrintable(gCopy_From), qPrintable(verdict.detail));
                reason = Backup_Refusal_Text(verdict);
            } else {
                qWarning("Restore from %s failed: %s", qPrintable(gCopy_From), qPrintable(why));
                reason = With_Detail(Get_Shell_Message(Shell_Message::Restore_Failed), why);
            }
            Platform::MsgBox(Get_Res_Text(141) + Get_Res_Text(120) + "\n" + reason, Platform::Buttons::OK,
                             Platform::Icon::Exclamation, Get_Res_Text(122));
            return;
        }
        // The pre-warning flags in memory described the database that was replaced.
        gLow_Level_Flag.fill(false);
    }
    // The initial settings start the board's filter afresh: an open board closes before them, so
    // that the home page closing the screens afterwards saves no filter over the fresh one.
    Screens::unload(ScreenCode::Pre_Warning);
    // Form_Load_Initial_Setting opens the connection only when it is closed. After a restore it
    // already is; on the skipped path this forces a fresh one.
    gConn.close();
    if (!Form_Load_Initial_Setting()) return;
    // Bringing an open page forward would keep what it shows, so it is unloaded first and built
    // again from the current data.
    Screens::unload(ScreenCode::Home_Page);
    Screens::bringToFront(ScreenCode::Home_Page);
    gLast_Check_Date = Platform::today();
    // The settings have just switched this timer off, so it must be enabled after them.
    comm->Timer2.setEnabled(true);
}

// ---- software update ------------------------------------------------------------------------------

namespace {
// The version of `kind` the update server offers, with `item` disabled meanwhile. Major 0 when none
// was read; the user has then been told why and the item is enabled again.
Version Offered_Version(QAction* item, const QString& kind) {
    // Disabled first, so the item cannot be chosen again while the server is asked. When a version
    // is returned it stays disabled, and the caller must enable it on each path where the program
    // goes on.
    item->setEnabled(false);
    Version offered;
    if (Update_Server().isEmpty()) {
        Platform::MsgBox(Get_Shell_Message(Shell_Message::No_Update_Server), Platform::Buttons::OK,
                         Platform::Icon::Exclamation, Get_Res_Text(122));
    } else {
        offered = Get_Update_Version(kind);
        if (offered.major == 0)
            Platform::MsgBox(Get_Res_Text(335), Platform::Buttons::OK, Platform::Icon::Exclamation,
                             Get_Res_Text(122));
    }
    // Major 0 stands for no version, both here and in the callers, so a release numbered 0.x would
    // count as none.
    if (offered.major == 0) item->setEnabled(true);
    return offered;
}
}  // namespace

void MDIForm1::mPCUpdate_Click() {
    const Version offered = Offered_Version(mPCUpdate, "PC");
    if (offered.major == 0) return;
    const QString installed = Installed_Version_Text("PCVersion");
    // The question is asked only when the offer is not newer, since && stops at a newer version.
    // Answering No enables the item again and leaves everything as it was.
    if (!Is_Newer(offered, Installed_Version(installed)) &&
        Platform::MsgBox(Get_Res_Text(324) + installed + Get_Res_Text(325), Platform::Buttons::YesNo,
                         Platform::Icon::None, Platform::applicationTitle()) == Platform::Answer::No) {
        mPCUpdate->setEnabled(true);
        return;
    }
    // The program may end only after the updater has started; otherwise it would close with
    // nothing to replace it.
    if (!Start_Updater("pcUpdate.exe")) {
        mPCUpdate->setEnabled(true);
        return;
    }
    // The updater replaces this program: every window closes and the program ends, without the
    // backup question of Exit.
    endRun();
}

void MDIForm1::mPDAUpdate_Click() {
    const Version offered = Offered_Version(mPDAUpdate, "PDA");
    if (offered.major == 0) return;
    Platform::MsgBox(Get_Res_Text(336), Platform::Buttons::OK, Platform::Icon::Exclamation, Get_Res_Text(320));
    const QString installed = Installed_Version_Text("PDAVersion");
    // A newer version starts the updater without a question, because || stops there. Otherwise the
    // user must answer Yes.
    if (Is_Newer(offered, Installed_Version(installed)) ||
        Platform::MsgBox("The installed version (" + installed + ") is newer than the update file (" +
                             QString::number(offered.major) + "." + QString::number(offered.minor) +
                             "). Do you want to install older version!?",
                         Platform::Buttons::YesNo, Platform::Icon::None,
                         Platform::applicationTitle()) == Platform::Answer::Yes)
        Start_Updater("pdaUpdate.exe");
    // Unlike the PC update, this one leaves the program running, so the item is enabled again
    // whether or not the updater was started.
    mPDAUpdate->setEnabled(true);
}

// ---- language ----------------------------------------------------------------------------------

void MDIForm1::Set_Language(quint8 L) {
    // The language and captions change before the database is touched. If storing it fails, the
    // new language holds for this run, but the next start reads the old value.
    gLanguage = L;
    Set_Menu_Captions();
    try {
        if (!gConn.isOpen()) {
            QString why;
            // Thrown so that a failed open gets the same message as a failed update; the handler
            // below catches it.
            if (!gConn.open(Database_Path(), &why)) throw DbError(why, QString());
        }
        Build_Contact_Line();
        gConn.exec("update system_para set lang=?", {int(L)});
    } catch (const DbError& e) {
        Platform::MsgBox(With_Detail(Get_Res_Text(53) + ":", e.message()), Platform::Buttons::OK,
                         Platform::Icon::Exclamation, Get_Res_Text(122));
    }
}

// Stores the language, then refreshes what is on view. Set_Language must come first, because the
// screens read their texts again in the language it sets.
void MDIForm1::switchLanguage(quint8 L) {
    Set_Language(L);
    // Get_String is found by name at run time, so renaming it in the screen class would still
    // compile but the call would no longer reach it.
    if (Screens::isOpen(ScreenCode::User_Set_Up)) {
        // The site record screen re-reads its captions before it is reloaded.
        if (WorkingScreen* s = Screens::bringToFront(ScreenCode::User_Set_Up))
            QMetaObject::invokeMethod(s, "Get_String", Qt::DirectConnection);
    }
    static const ScreenCode order[] = {ScreenCode::Home_Page,      ScreenCode::Guidebook,   ScreenCode::Calculation,
                                       ScreenCode::General_Record, ScreenCode::Individual_Record,
                                       ScreenCode::Pre_Warning,    ScreenCode::Registration, ScreenCode::User_Set_Up,
                                       ScreenCode::Transfer};
    // Only the first open screen in the order is reloaded, then the loop stops. With the home page
    // and Registration both open, the home page alone is reloaded.
    for (ScreenCode c : order) {
        if (Screens::isOpen(c)) {
            Screens::Reload_Form(c);
            break;
        }
    }
}

// The number is both the index into gLanguage_Tags and the value stored in system_para.lang, so
// existing databases depend on it.
void MDIForm1::mEng_Click() { switchLanguage(0); }
void MDIForm1::mTC_Click() { switchLanguage(1); }
void MDIForm1::mSC_Click() { switchLanguage(2); }
void MDIForm1::mSpanish_Click() { switchLanguage(3); }

// ---- exit, about, contact, background ------------------------------------------------------------

void MDIForm1::mExit_Click() {
    // Nothing stops the exit: a failed step is passed over.
    try {
        // The second button, No, is the default, so pressing Enter leaves without a backup. The
        // backup has to come before endRun, which closes the connection it reads through.
        if (Platform::MsgBox(Get_Res_Text(133), Platform::Buttons::YesNo, Platform::Icon::Exclamation,
                             Get_Res_Text(209), Platform::DefaultButton::Second) == Platform::Answer::Yes)
            mBackup_Click();
    } catch (const std::exception& e) {
        qWarning("Backup at exit: %s", e.what());
    }
    endRun();
}

// Ends the program for both Exit and the PC update. The connection is closed before the screens
// are unloaded, so their closing code runs without a database, and a standard exception from it is
// logged rather than stopping the exit. m_closing must be set before close().
void MDIForm1::endRun() {
    gConn.close();
    m_closing = true;
    try {
        Screens::unloadAll();
    } catch (const std::exception& e) {
        qWarning("Closing the screens at the end: %s", e.what());
    }
    close();
    Platform::endProgram(0);
}

void MDIForm1::mAbout_Click() {
    QString version = Read_Registry_String(Platform::programKey(), "PCVersion");
    // A missing or blank entry falls back to a built-in text, so the box always has a version and
    // date to show.
    if (version.trimmed().isEmpty()) version = "1.0";
    QString date = Read_Registry_String(Platform::programKey(), "PCDate");
    if (date.trimmed().isEmpty()) date = "2010/08/08";
    Platform::MsgBox(Get_Res_Text(95) + " v" + version + "\n\n" + Get_Res_Text(170) + ": " + date,
                     Platform::Buttons::OK, Platform::Icon::Information, Get_Res_Text(51));
}

void MDIForm1::mContact_Click() {
    // The contact item reuses the click handler of the home page, so the page is opened first; if
    // it cannot be had as fmHome_Page, nothing happens.
    if (auto* home = Screens::bringToFrontAs<fmHome_Page>(ScreenCode::Home_Page)) home->Image10_Click();
}

void MDIForm1::MDIForm_Click() { Open_Web_Page(); }

// Watches the work area for a left button release on bare background, where childAt finds no
// widget under the pointer. That click opens the web page and is consumed by returning true; other
// events go on to the base class.
bool MDIForm1::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_area->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton && !m_area->viewport()->childAt(me->position().toPoint())) {
            MDIForm_Click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}
