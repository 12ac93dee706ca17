#pragma once
// The User Set Up screen: the customer site's and the service centre's details, their staff lists,
// entered, shown, revised and deleted. Its first save at the first start hands the program over
// to normal work.
#include <QFrame>
#include <array>

#include "shell/Screens.h"
#include "users/SiteRecord.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class fmUser_Set_Up : public WorkingScreen {
    Q_OBJECT
public:
    fmUser_Set_Up();

    // Sets every caption in the current language (the language switch calls it too).
    Q_INVOKABLE void Get_String();

    // A site record is stored and is the one shown.
    bool recordExists() const { return Record_Exists; }

    // What the boxes and lists hold now.
    Site_Entry Current_Entry() const;

public slots:
    void buEnter_Click();
    void buRevise_Click();
    void buDelete_Click();
    void buPrint_Click();
    void buBack_Click();
    void buU_Right_Click();
    void buU_Left_Click();
    void buC_Right_Click();
    void buC_Left_Click();
    void Image1_Click();
    void txU_Operating_Director_LostFocus(int index);
    void txU_Staff_LostFocus();
    void txC_Sales_Manager_LostFocus();
    void txC_Sales_Staff_LostFocus(int index);
    void txC_Servicing_Director_LostFocus();
    void txC_Servicing_Staff_LostFocus();

public:
    QFrame* Frame1;
    QGroupBox* frUser_Informations;
    QGroupBox* frService_Center_Info;

    QLabel* laU_Company_Name;
    QLabel* laU_Address;
    QLabel* laU_Tel;
    QLabel* laU_Fax;
    QLabel* laU_EMail;
    QLabel* laU_Remark;
    std::array<QLabel*, 2> laU_Operating_Director;
    std::array<QLabel*, 2> laU_Director_Mobile;
    std::array<QLabel*, 2> laU_Password;
    std::array<QLabel*, 2> laU_Confirm;
    QLabel* laU_Operating_Staff;
    QLabel* laU_Staff_Mobile;
    std::array<QLabel*, 2> laU_Remind;
    QPlainTextEdit* txU_Company_Name;
    QPlainTextEdit* txU_Address;
    QLineEdit* txU_Tel;
    QLineEdit* txU_Fax;
    QPlainTextEdit* txU_EMail;
    QPlainTextEdit* txU_Remark;
    std::array<QLineEdit*, 2> txU_Operating_Director;
    std::array<QLineEdit*, 2> txU_Director_Mobile;
    std::array<QLineEdit*, 2> txU_Password;
    std::array<QLineEdit*, 2> txU_Confirm;
    QLineEdit* txU_Staff;
    QLineEdit* txU_Staff_Mobile;
    QListWidget* lsU_Staff;
    QPushButton* buU_Right;
    QPushButton* buU_Left;

    QLabel* laC_Supplier;
    QLabel* laC_Address;
    QLabel* laC_Tel;
    QLabel* laC_Fax;
    QLabel* laC_EMail;
    QLabel* laC_Remark;
    QLabel* laC_Sales_Manager;
    QLabel* laC_Manager_Mobile;
    std::array<QLabel*, 2> laC_Sales_Staff;
    std::array<QLabel*, 3> laC_Staff_Mobile;
    QLabel* laC_Servicing_Director;
    QLabel* laC_Director_Mobile;
    QLabel* laC_Servicing_Staff;
    QPlainTextEdit* txC_Supplier;
    QPlainTextEdit* txC_Address;
    QLineEdit* txC_Tel;
    QLineEdit* txC_Fax;
    QPlainTextEdit* txC_EMail;
    QPlainTextEdit* txC_Remark;
    QLineEdit* txC_Sales_Manager;
    QLineEdit* txC_Manager_Mobile;
    std::array<QLineEdit*, 2> txC_Sales_Staff;
    std::array<QLineEdit*, 3> txC_Staff_Mobile;  // 0 and 1 the hidden sales staff's, 2 the entry box
    QLineEdit* txC_Servicing_Director;
    QLineEdit* txC_Director_Mobile;
    QLineEdit* txC_Servicing_Staff;
    QListWidget* lsC_Staff;
    QPushButton* buC_Right;
    QPushButton* buC_Left;

    QPushButton* buEnter;
    QPushButton* buRevise;
    QPushButton* buDelete;
    QPushButton* buPrint;
    QPushButton* buBack;
    QLabel* Image1;

protected:
    void Form_Load() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Resize();
    void Clear_Inputs();
    void Show_Entry(const Site_Entry& entry);
    // Every control of the screen but Frame1 enabled or disabled.
    void Enable_All(bool on);
    void Set_Buttons(bool enter, bool revise, bool del);
    // The > and < buttons of the site's list (service false) or the service centre's.
    void Add_Staff(bool service);
    void Take_Staff_Back(bool service);
    void Focus(const Check_Result& r);
    void First_Run_Hand_Over();

    // The box of each column of user_ref (none for the two staff lists).
    std::array<QWidget*, User_Ref_Col::Count> m_box{};
    bool Record_Exists = false;
};
