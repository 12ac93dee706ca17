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
    // Shows the System Parameters window.
    void mSystem_Para_Click();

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

private:
    void buildMenus();
    void stripWindowFrame();
    bool runInitialSettings();

    QMdiArea* m_area;
    bool m_closing = false;
};
