#pragma once
// The pre-warning board: the registered lubricators with a raised warning (or all of them), twenty
// to a page, with their E.T.R., balance and warning light; a search bar narrows and orders them.
// The monitoring code re-filters an open board through opWarning_Click and opAll_Click.
#include <QAbstractTableModel>
#include <QDate>
#include <QVector>
#include <array>

#include "monitoring/Board.h"
#include "platform/Timer.h"
#include "shell/Screens.h"

class PictureBox;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

// The page of the board the grid shows: twenty rows, those below the result's last row empty.
class Board_Grid_Model : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kBoard_Page_Rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kBoard_Columns; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void setRows(QVector<Board_Row> rows);
    void setTitles(const QStringList& titles);
    // The rows shown (at most twenty); the cell text as the grid shows it ("" on an empty row).
    const QVector<Board_Row>& rows() const { return m_rows; }
    QString cell(int row, int column) const;

private:
    QVector<Board_Row> m_rows;
    QStringList m_titles;
};

class fmPre_Warning : public WorkingScreen {
    Q_OBJECT
public:
    fmPre_Warning();

    // Called by the monitoring code on the open board: empty From and To and rebuild the result.
    Q_INVOKABLE void opWarning_Click();
    Q_INVOKABLE void opAll_Click();
    void opAsc_Click();
    void opDesc_Click();

    void Build_Board_Query();
    void Fill_Board_Page(int button, bool fromTypedPage);
    void Init_Board_Grid();
    void Fill_Site_Search_List();
    void Set_Board_Captions();
    void Go_To_Typed_Page();

    // Handlers.
    void Timer1_Timer();
    void cobSite_Search_Click();
    void txFrom_DblClick() { dateBoxDblClick(txFrom); }
    void txTo_DblClick() { dateBoxDblClick(txTo); }
    void txFrom_LostFocus() { boxLostFocus(txFrom); }
    void txTo_LostFocus() { boxLostFocus(txTo); }
    void fGrid1_DblClick(int row);
    void buBack_Click();
    void buPrint_Click();
    void buPage_Click(int index);
    void buPrev_Pages_Click();
    void buNext_Pages_Click();
    void buEnter_Click() { Go_To_Typed_Page(); }
    void txPage_LostFocus();

    // Screen state.
    Board_Query Query;            // the current result's query
    qint64 Page_Count = 0;
    int Current_Page_Button = 0;
    QString Board_Order = "asc";
    bool Search_Serial_Missing = false;
    bool Board_Loading = false;
    static inline QDate Last_Picked_Date = QDate(1899, 12, 30);  // kept from one opening to the next
    Page_Buttons Buttons;         // the block the page buttons show

    // Controls.
    QFrame* Frame1;
    QLabel* laSite_Search;
    QComboBox* cobSite_Search;
    QLabel* laFrom;
    QLineEdit* txFrom;
    QLabel* laTo;
    QLineEdit* txTo;
    QRadioButton* opAsc;
    QRadioButton* opDesc;
    QRadioButton* opWarning;
    QRadioButton* opAll;
    QButtonGroup* orderGroup;
    QButtonGroup* rowsGroup;
    QLabel* laCurrent_Time;
    QLabel* laNow;
    QTableView* fGrid1;
    Board_Grid_Model* fGrid1Model;
    QPushButton* buPrev_Pages;
    std::array<QPushButton*, kBoard_Page_Buttons> buPage;
    QPushButton* buNext_Pages;
    QLabel* laTo_Page;
    QLineEdit* txPage;
    QPushButton* buEnter;
    QPushButton* buPrint;
    QPushButton* buBack;
    QLabel* laService_Center;
    PictureBox* Image1;
    Platform::Timer Timer1;

protected:
    void Form_Load() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    Board_Filter filter() const;
    bool searchingByDate() const;
    void dateBoxDblClick(QLineEdit* box);
    void boxLostFocus(QLineEdit* box);
    void showEmptyResult();
    void showPageButtons();
    void focusButton(int index);

    Board_Query m_printQuery;    // the print table's rows follow this query
    bool m_printStale = false;   // the print table has not been read for it yet
    bool m_hasQuery = false;     // a rebuild has run in this opening
    bool m_rebuilding = false;
};
