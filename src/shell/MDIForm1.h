#pragma once
// The main window: the MDI frame with the program's only menu bar. Its load starts the program.
#include <QMainWindow>

class QAction;
class QMdiArea;
class QMenu;
class QToolBar;

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    MDIForm1();
    ~MDIForm1() override;

    // The main window of this run (null before one is made).
    static MDIForm1* instance();

    // Start of the program. False when the program ends inside it (no database, second copy).
    bool MDIForm_Load();

    // Opens the database connection and reads the settings, menus, maps and code lists.
    // False when the program ends inside it.
    bool Form_Load_Initial_Setting();

    void Set_Menu_Captions();

    // Monitoring on and off.
    void mStart_Click();
    void mStop_Click();

    // ---- menu handlers ------------------------------------------------------------------------
    // Screens to the front (loaded when they are not open).
    void mHome_Page_Click();
    void mOperating_System_Click();
    void mUser_Set_Up_Click();
    void mCalculation_Click();
    void mPre_Warning_Click();
    void mGeneral_Record_Click();
    void mIndividual_Record_Click();
    // Registration and the handheld transfer: during the first-run flow the registration screen is
    // unloaded first, without dropping the calculation waiting in kv_tmp.
    void mRegistration_Click();
    void mPDA_Click();
    void mSystem_Para_Click();

    // The maker's documents of the Home menu; the home page is in front afterwards.
    void mPresentation_Click();
    void mDisplay_Manual_Click();
    void mCatalogue_Click();
    void mService_Guide_Click();
    void mAccessories_Click();
    void mTroubleshooting_Click();
    void mFAQ_Click();
    void mUserManual_Click();

    // Backup of the database to a file the user chooses; restore of the ten tables from a backup,
    // then the initial settings again on the restored data.
    void mBackup_Click();
    void mRestore_Click();
    // The checks for newer PC and handheld software on the update server; the PC updater ends the
    // program once it has started.
    void mPCUpdate_Click();
    void mPDAUpdate_Click();

    // Language switch: stores the language, recaptions the menus, re-reads the User Set Up
    // screen's captions and reloads the first open working screen.
    void Set_Language(quint8 L);
    void mEng_Click();
    void mTC_Click();
    void mSC_Click();
    void mSpanish_Click();

    // Offers a backup, closes the database and ends the program.
    void mExit_Click();
    void mAbout_Click();
    void mContact_Click();
    // A click on the main window's empty background: the maker's web page.
    void MDIForm_Click();

    QMdiArea* mdiArea() const { return m_area; }

    // Menu items, named as the menu tree names them.
    QMenu* mHome;
    QAction* mHome_Page;
    QAction* mOperating_System;
    QAction* mUserManual;
    QAction* mPresentation;
    QAction* mDisplay_Manual;
    QAction* mCatalogue;
    QAction* mService_Guide;
    QAction* mAccessories;
    QAction* mTroubleshooting;
    QAction* mFAQ;
    QAction* mDash;
    QAction* mExit;
    QMenu* mSystem;
    QAction* mSystem_Para;
    QAction* mUser_Set_Up;
    QAction* mBackup;
    QAction* mRestore;
    QAction* mStart;
    QAction* mStop;
    QAction* mPDA;
    QMenu* mInstallation;
    QAction* mRegistration;
    QAction* mCalculation;
    QAction* mPre_Warning;
    QMenu* mProgress_Report;
    QAction* mGeneral_Record;
    QAction* mIndividual_Record;
    QMenu* mLanguage;
    QAction* mEng;
    QAction* mTC;
    QAction* mSC;
    QAction* mSpanish;
    QMenu* mHelp;
    QAction* mPCUpdate;
    QAction* mPDAUpdate;
    QAction* mDash2;
    QAction* mAbout;
    QAction* mContact;
    QToolBar* Toolbar1;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void connectMenus();
    void switchLanguage(quint8 L);
    void openDocumentFromMenu(int i);
    void stripWindowFrame();
    bool runInitialSettings();
    // Closes the database and every window; the program ends.
    void endRun();

    QMdiArea* m_area;
    bool m_closing = false;
};
