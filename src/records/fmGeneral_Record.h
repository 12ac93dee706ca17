#pragma once
// The general record screen: the maintenance history grid with its search, the update panel in
// which a maintenance record is entered, the chosen lubricator's details, the service centre's
// contact block and the two patrol lists (error reports, miss-out points).
#include <QAbstractTableModel>
#include <QDate>
#include <QMap>
#include <QVector>
#include <memory>

#include "records/History.h"
#include "records/Maintenance.h"
#include "shared/KeyedRows.h"
#include "shell/Screens.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QSqlRecord;
class PictureBox;

// The history grid's rows: read from the database a screen at a time by key, only the screens
// shown.
class History_Grid_Model : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit History_Grid_Model(QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 13; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // Shows the rows of a query (counts them; reads the screens when they are shown).
    void setQuery(const Record_Query& q);
    // The titles and one empty row.
    void clear();
    void setTitles(const QStringList& titles);
    qint64 total() const { return m_total; }
    // The text of a cell ("" for the empty row), read at once wherever the row lies.
    QString cell(int row, int column) const;
    // Screens read from the database since the last query (for the checks of what a view reads).
    int pagesRead() const { return m_rows.pagesRead(); }
    // Rows read at a time: what the grid shows at once.
    void setPageRows(int rows) { m_rows.setPageRows(rows); }
    int pageRows() const { return m_rows.pageRows(); }
    // The rows and their keys (for the checks and benchmarks of far jumps).
    Keyed_Rows<Record_View_Row>& rows() const { return m_rows; }

private:
    Record_Query m_query;
    qint64 m_total = 0;
    QStringList m_titles;
    mutable Keyed_Rows<Record_View_Row> m_rows;
};

class fmGeneral_Record : public WorkingScreen {
    Q_OBJECT
public:
    fmGeneral_Record();

    // ---- screen variables ----
    QString Sort_Order = "asc";
    bool Serial_Not_Found = false;
    qint64 Loaded_Auto_Serial = 0;
    quint8 Loaded_Setting_Index = 0;
    qint16 Loaded_Balance = 0;
    bool New_Cause_Entry = false;
    bool New_Maintain_Entry = false;
    // The patrol report loaded into the panel (the one a save consumes); 0 none.
    qint64 Loaded_Report_Serial = 0;
    Record_Query Record_Query_;  // the history query of the last search
    static QDate Last_Picked_Date;  // kept for the whole run

    // ---- public procedures ----
    Q_INVOKABLE void Get_String() { Set_Captions(); }
    void reload(qint16 listType);  // 1 error reports, 2 miss-out points
    void getMiss();
    void Search_Records();
    void Clear_Grid();
    void Fill_Entry_Combos();
    void Clear_Update_Fields();
    void Fill_Cause_Of_Issues();
    void Fill_Maintain_Properly();
    void Show_Lubricator_Details(const QString& serialNo);
    void Clear_Lubricator_Details();
    bool Check_Entry(quint8 step);
    void Reset_Update_Panel();
    // What the panel holds, for the save.
    Maintenance_Entry Panel_Entry() const;

    // ---- handlers ----
    void cobSite_Search_Click();
    void opAsc_Click();
    void opDesc_Click();
    void txFrom_DblClick();
    void txTo_DblClick();
    void txFrom_LostFocus();
    void txTo_LostFocus();
    void Search_Box_KeyUp(QLineEdit* box, int keyCode);
    void buAdd_Click();
    void txMaintenance_Date_DblClick();
    void txMaintenance_Date_KeyUp();
    void txDescription_KeyUp();
    void buBack_Click();
    void cobSerial_No_Click();
    void cobSerial_No_KeyPress(int keyAscii);
    void fGrid1_Click();
    void fGrid1_DblClick();
    void fGrid1_KeyDown();
    void cobCause_Of_Issues_KeyPress(int keyAscii);
    void cobCause_Of_Issues_KeyUp();
    void cobCause_Of_Issues_LostFocus();
    void cobMaintain_Properly_Click() {}
    void cobMaintain_Properly_KeyPress(int keyAscii);
    void cobMaintain_Properly_KeyUp();
    void cobMaintain_Properly_LostFocus();
    void buDelete_Cause_Click();
    void buDelete_Maintain_Click();
    void buEnter_Click();
    void opError_Click();
    void opMiss_Click();
    void buPrint_Click();

    // The closing of a lubricator (cause "Closed") and the replacement of its serial no. or RFID
    // code (cause "Malfunction" with "Under repairing" or "Reinstall") at Enter, after the field
    // checks and the setting question. Returns true when Enter goes on to save the record, false
    // when Enter ends there. A replacement given in the dialog is written by Apply_Replacement,
    // in the transaction of the record, which is then saved for the new serial no.
    bool Enter_Close_Or_Replace();
    // Moves the lubricator to the identity given (nothing when none was given) and shows it;
    // throws DbError.
    void Apply_Replacement();
    // The panel shows the identity from before the replacement again (the save failed).
    void Undo_Replacement_Shown();
    struct Replacement {
        bool pending = false, shown = false;
        QString oldSerial, serial, rfid;        // as given, trimmed; "" leaves the value
        QString shownSerial, shownRfid;         // txSerial_No and txRFID before
    } Pending_Replacement;

    // ---- controls ----
    QFrame* Frame1;
    QTableView* fGrid1;
    History_Grid_Model* fGrid1Model;
    QLabel* laSite_Search;
    QComboBox* cobSite_Search;
    QLabel* laFrom;
    QLineEdit* txFrom;
    QLabel* laTo;
    QLineEdit* txTo;
    QRadioButton* opAsc;
    QRadioButton* opDesc;
    QButtonGroup* orderGroup;
    QFrame* Frame3;
    QRadioButton* opError;
    QLabel* Label1;
    QRadioButton* opMiss;
    QLabel* Label2;
    QButtonGroup* patrolGroup;
    QGroupBox* frUpdate_Info;
    QLabel* laSerial_No1;
    QComboBox* cobSerial_No;
    QLabel* laTotal;
    QPushButton* buAdd;
    QLabel* laRFID1;
    QLineEdit* txRFID1;
    QLabel* laCause_Of_Issues;
    QComboBox* cobCause_Of_Issues;
    QPushButton* buDelete_Cause;
    QLabel* laMaintain_Properly;
    QComboBox* cobMaintain_Properly;
    QPushButton* buDelete_Maintain;
    QPlainTextEdit* txDescription;
    QLabel* laActive_Setting1;
    QComboBox* cobActive_Setting;
    QLabel* laGrease_Capacity;
    QLabel* laAfter_Inspection;
    QLineEdit* txGrease_Capacity;
    QLabel* laG1;
    QLabel* laBalance;
    QLabel* laMaintenance_Date;
    QLineEdit* txMaintenance_Date;
    QLabel* laMaintenance;
    QComboBox* cobMaintenance;
    QPushButton* buPrint;
    QPushButton* buBack;
    QPushButton* buEnter;
    QGroupBox* Frame2;
    QLabel* laInstall_Region;
    QLineEdit* txInstall_Region;
    QLabel* laApplication;
    QLineEdit* txApplication;
    QLabel* laEquipment_No;
    QLineEdit* txEquipment_No;
    QLabel* laLubricator;
    QLineEdit* txLubricator;
    QLabel* laSerial_No;
    QLineEdit* txSerial_No;
    QLabel* laInstall_Date;
    QLineEdit* txInstall_Date;
    QLabel* laInitial_Setting;
    QLineEdit* txInitial_Setting;
    QLabel* laGrease_No;
    QLineEdit* txGrease_No;
    QLabel* laCal_Result;
    QLabel* laReplenishing_Volume;
    QLineEdit* txReplenishing_Volume;
    QLabel* laG2;
    QLabel* laFeed_Rate;
    QLineEdit* txFeed_Rate;
    QLabel* laG_Day;
    QLabel* laSet_Period_Ref;
    QLineEdit* txSet_Period_Ref;
    QLabel* laM;
    QLabel* laRFID;
    QLineEdit* txRFID;
    QLabel* laOperator;
    QLineEdit* txOperator;
    QLabel* laImpro_Result;
    QLabel* laAdjust_Date;
    QLineEdit* txAdjust_Date;
    QLabel* laActive_Setting;
    QLineEdit* txActive_Setting;
    QLabel* laApproval_By;
    QLineEdit* txApproval_By;
    QLineEdit* tmpGrease_No;
    QPlainTextEdit* txContact;
    PictureBox* Image1;
    QLabel* laMsg;

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildControls();
    void Set_Captions();
    void Set_Grid_Layout();
    void Fill_Site_Search();
    void Fill_Contact_Block();
    void fromToLostFocus(QLineEdit* box);
    bool searchingByDate() const;
    void setEntryOpen(bool cause, bool maintain, bool others);
    void setPatrolMode(bool errorReports);
    void setDescriptionLocked(bool locked);
    void chooseSetting(const QString& text);
    void choosePerson(const QString& name);
    void showBalance(const QString& value);
    void codeListKeyUp(QComboBox* list, int maxLength);
    void codeListLostFocus(QComboBox* list, int builtIns, bool& newEntry);
    void deleteCodeEntry(QComboBox* list, QLabel* caption, int builtIns, Code_List kind);
    void chooseLoadedCodes(const QSqlRecord& r);
    void loadHandOverRow(const QString& serial, const QString& activeSetting, const QString& balance);
    void loadReport(const QString& serial, const QString& activeSetting, const QString& balance);
    bool m_hasLubricator = false;
};

// Chooses position p of a list: 0 to count - 1 that entry, -1 none, any other p nothing.
void Choose_List_Position(QComboBox* list, qint64 p);
