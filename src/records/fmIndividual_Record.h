#pragma once
// The individual record screen: one lubricator's registration data and calculation result in a
// read-only header and its whole maintenance history, newest first.
#include <QAbstractTableModel>
#include <QMap>
#include <QVector>
#include <functional>

#include "records/IndividualRecord.h"
#include "shared/KeyedRows.h"
#include "shell/Screens.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;
class QTreeView;
class PictureBox;

// The history grid's rows: the records of one lubricator, read from the database a page at a
// time as they are shown, or a number of empty rows.
class Individual_History_Model : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit Individual_History_Model(QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    void setTitles(const QStringList& titles);
    // The `total` records of a serial no. (the empty-row count then no longer counts).
    void setRecords(const QString& serialNo, qint64 total);
    // No records, `empty` empty rows below the titles.
    void setEmptyRows(int empty);
    int recordCount() const { return int(m_total); }
    // A record (read with its page when it is not yet read); null for an empty row or when its
    // page cannot be read.
    const Individual_History_Row* record(int row) const { return m_rows.row(row, true); }
    // The text of a cell as the grid holds it (line breaks as CR LF); "" for an empty row.
    QString cell(int row, int column) const;
    // Pages read since the records were set.
    int pagesRead() const { return m_rows.pagesRead(); }
    Keyed_Rows<Individual_History_Row>& rows() const { return m_rows; }

    static constexpr int kPageRows = 100;

private:
    QString m_serial;
    qint64 m_total = 0;
    qint64 m_upTo = -1;  // highest history row number at the showing
    int m_empty = 0;
    QStringList m_titles;
    mutable Keyed_Rows<Individual_History_Row> m_rows;
};

class fmIndividual_Record : public WorkingScreen {
    Q_OBJECT
public:
    fmIndividual_Record();

    Q_INVOKABLE void Get_String();

    // Handlers.
    void cobSerial_No_Click();
    void cobSerial_No_KeyPress(int keyAscii);
    void buRevise_Click();
    void buPrint_Click();
    void buBack_Click();

    // Controls.
    QFrame* Frame1;
    QPushButton* buRevise;
    QPushButton* buPrint;
    QPushButton* buBack;
    QFrame* Frame2;
    QLabel* laInstall_Region;
    QLineEdit* txInstall_Region;
    QLabel* laSerial_No;
    QComboBox* cobSerial_No;
    QStringListModel* serialList;  // the entries of cobSerial_No
    QLabel* laCal_Result;
    QLabel* laApplication;
    QLineEdit* txApplication;
    QLabel* laInstall_Date;
    QLineEdit* txInstall_Date;
    QLabel* laReplenishing_Volume;
    QLineEdit* txReplenishing_Volume;
    QLabel* laG;
    QLabel* laRFID;
    QLineEdit* txRFID;
    QLabel* laEquipment_No;
    QLineEdit* txEquipment_No;
    QLabel* laInitial_Setting;
    QLineEdit* txInitial_Setting;
    QLabel* laM2;
    QLabel* laRelubrication_Interval;
    QLineEdit* txInterval;
    QLabel* laHrs;
    QLabel* laOperator;
    QLineEdit* txOperator;
    QLabel* laLubricator;
    QLineEdit* txLubricator;
    QLabel* laGrease_No;
    QLineEdit* txGrease_No;
    QLabel* laSet_Period_Ref;
    QLineEdit* txSet_Period_Ref;
    QLabel* laMonth;
    QLabel* laAdjust_Date;
    QLineEdit* txAdjust_Date;
    QLabel* laActive_Setting;
    QLineEdit* txActive_Setting;
    QLabel* laApproval_By;
    QLineEdit* txApproval_By;
    QLabel* laImpro_Result;
    QTreeView* fGrid1;
    Individual_History_Model* fGrid1Model;
    QLabel* laContact;
    PictureBox* Image1;
    QLabel* laMsg;

protected:
    void Form_Load() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Fill_Serial_List();
    void Show_Lubricator_Record();
    void Set_History_Grid_Header();
    void Fill_History_Grid(const QString& serialNo, qint64 total);
    void Clear_History_Grid();
    void Show_Header(const Individual_Header& h);
    void Form_Resize();
    QStringList gridTitles() const;
    QString m_shown;  // the serial no. shown, "" when none
    // Changes the grid's rows, keeping the column widths as they are.
    void setGridRows(const std::function<void()>& change);
};
