/*
 * Pairs an in-memory table model with the screen that displays it. The model holds the rows and
 * headings, and the tree view pulls counts and cell values from it through Qt's model interface.
 * The screen keeps its controls and working state as members, so its handlers share them rather
 * than passing them to one another. Most of those handlers are public and take no arguments, so
 * other code can run a step directly, without a mouse or key event.
 */
#pragma once
// The registration screen: the register of lubricators with its search bar, and the entry panel
// on which a lubricator is entered and handed to the calculator.
#include <QAbstractTableModel>
#include <QDate>
#include <QVector>

#include "platform/Timer.h"
#include "registration/Register.h"
#include "shell/Screens.h"

// Forward declarations are enough because the class holds only pointers to these types. Code that
// calls into a control must include that control's own header.
class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class PictureBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

// The rows of the registration list, cells by position (0 the running number).
class Registration_List_Model : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Rows have no children. A tree view asks for the children of each row, and any count but 0
    // there would make it show the list again beneath every entry.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    // The width is fixed at positions 0 to 11 and doesn't follow the number of headings given to
    // setHeaders().
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 12; }
    // The role has no default here, unlike in the base class, so a call made through this type
    // must name one.
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void setRows(QVector<Registration_Row> rows);
    void setHeaders(const QStringList& headers);
    // The reference points into m_rows and lasts only until the rows are replaced. Copy what is
    // needed before anything that reloads the list.
    const Registration_Row& row(int r) const { return m_rows[r]; }
    // Neither position is checked. With 3 rows, r may be 0 to 2, so a view's -1 for "no row" must
    // be ruled out first.
    QString cell(int r, int c) const { return m_rows[r].cells[c]; }

private:
    // Views learn of a change only through the model's signals, so any change here needs the
    // matching begin and end calls around it.
    QVector<Registration_Row> m_rows;
    QStringList m_headers;
};

class fmRegistration : public WorkingScreen {
    Q_OBJECT
public:
    fmRegistration();

    // The screen's public procedures.
    Q_INVOKABLE void Get_String();
    void Load_Registration_List();
    void Set_Registration_Header();
    void cobSite_Search_AddItem();
    void Set_Entry_Mode(quint8 mode);
    bool Check_Entry_Field(quint8 code);

    // Handlers.
    void buEnter_Click();
    void buAdd_Click();
    void buBack_Click();
    void buGo_Click();
    void buRevise_Click();
    void buDelete_Click();
    void buPrint_Click();
    void lvReg_Click();
    void lvReg_DblClick();
    void cobSite_Search_Click();
    void op150_Click();
    void op250_Click();
    void opRepeater_Click();
    void opGeneral_Bearing_Click();
    void opElectric_Motor_Click();
    void opAsc_Click();
    void opDesc_Click();
    void txFrom_LostFocus();
    void txTo_LostFocus();
    void txSerial_No_LostFocus();
    void txNode_LostFocus();
    // The key comes by reference, so a change made here reaches the caller. Being static, the
    // handler can't use the screen's fields.
    static void txSerial_No_KeyPress(int& keyAscii);
    void Timer1_Timer();
    // The hidden RFID button: the card file read on the PDA into the RFID box.
    void buTake_Click();
    // Date fields take dates from the date picker only.
    void txInstall_Date_DblClick();
    void txAdjust_Date_DblClick();
    void txFrom_DblClick();
    void txTo_DblClick();
    void Date_Field_KeyUp(QLineEdit* box);

    // Screen state.
    qint16 Reg_Balance = 0;            // balance of the lubricator on the screen, hundredths of ml
    qint32 New_Auto_Id = 0;
    bool Search_Serial_Missing = false;  // a From or To serial no. is not registered: the list waits
    // Empty at first, so neither order holds until one is assigned.
    QString List_Order;                // "asc" or "desc"
    // Starts as a null date, for which isValid() is false.
    QDate Last_Picked_Date;
    Loaded_Lubricator Loaded;          // what the last list click showed
    bool batchRunning() const { return m_batchRunning; }

    // Controls.
    QFrame* Frame1;
    QFrame* Frame4;
    QGroupBox* Frame2;
    QFrame* Frame6;
    QLabel* laSite_Search;
    QComboBox* cobSite_Search;
    QLabel* laFrom;
    QLineEdit* txFrom;
    QLabel* laTo;
    QLineEdit* txTo;
    QRadioButton* opAsc;
    QRadioButton* opDesc;
    QTreeView* lvReg;
    // Kept with its own type because the view's model() returns the general Qt type, which lacks
    // row() and cell().
    Registration_List_Model* lvRegModel;
    PictureBox* Image1;
    QLabel* laInstall_Region;
    QLineEdit* txInstall_Region;
    QLabel* laApplication;
    QLineEdit* txApplication;
    QLabel* laInitial_Setting;
    QComboBox* cobInitial_Setting;
    QLabel* laRFID;
    QLineEdit* txRFID;
    QLabel* laNode;
    QLineEdit* txNode;
    QLabel* laInstall_Date;
    QLineEdit* txInstall_Date;
    QLabel* laEquipment_No;
    QLineEdit* txEquipment_No;
    QLabel* laActive_Setting;
    QComboBox* cobActive_Setting;
    QLabel* laOperator;
    QComboBox* cobOperator;
    QLabel* laSerial_No;
    QLineEdit* txSerial_No;
    QLabel* laGrease_No;
    QLineEdit* txGrease_No;
    QLabel* laAdjust_Date;
    QLineEdit* txAdjust_Date;
    QLabel* laFeed_Rate;
    QLabel* lag_perday;
    QLineEdit* txG_Day;
    QLabel* lag_perweek;
    QLineEdit* txG_Week;
    QLabel* lag_permonth;
    QLineEdit* txG_Month;
    QLabel* laLubricator;
    QRadioButton* op150;
    QRadioButton* op250;
    QRadioButton* opRepeater;
    QLabel* laCalculation;
    QRadioButton* opGeneral_Bearing;
    QRadioButton* opElectric_Motor;
    QPushButton* buGo;
    QLabel* laMQL;
    QLabel* laReplenishing_Volume;
    QLabel* laG;
    QLineEdit* txVolume;
    QLabel* laRelubrication_Interval;
    QLabel* laHrs;
    QLineEdit* txInterval;
    QLabel* laSet_Period_Ref;
    QLabel* laMonth;
    QLineEdit* txSet_Period_Ref;
    QPushButton* buEnter;
    QPushButton* buRevise;
    QPushButton* buAdd;
    QPushButton* buPrint;
    QPushButton* buDelete;
    QPushButton* buBack;
    QPushButton* buTake;  // never shown
    // An exclusive group won't let its last checked button be unchecked, which is why
    // Clear_Options() lifts exclusivity while it empties one.
    QButtonGroup* sizeGroup;
    QButtonGroup* typeGroup;
    QButtonGroup* orderGroup;
    // Held by value, so it is destroyed with the screen's members, before the base class deletes
    // the child widgets.
    Platform::Timer Timer1;

protected:
    void Form_Load() override;
    // Returning true stops an event from reaching the watched object.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildControls();
    void Fill_Setting_And_Operator_Lists();
    void Clear_Entry_Fields();
    Entry_Panel panel() const;
    void showCheck(const Field_Check& c);
    void setTextBoxOpen(QLineEdit* box, bool open, bool grey);
    void fromToLostFocus(QLineEdit* box);
    void pickInto(QLineEdit* box, bool notAfterToday);
    bool searchingByDate() const;
    bool addLubricators();
    bool reviseLubricator();
    Revise_Entry reviseEntry() const;
    void setBusy(bool busy);

    bool m_batchRunning = false;
};
