#pragma once
// The register of lubricators: the plain procedures behind the registration screen.
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

// Drops any calculation waiting to be registered ("delete from kv_tmp").
void Delete_kv_tmp();

// A registered lubricator: a kv_ref row with this serial no. and an install date. A failing look-up
// counts as registered.
bool Is_Serial_Registered(const QString& serialNo);
// A serial no. typed into a search box (From or To) is registered: otherwise the box's text and
// " doesn't exist !" are shown and the box gets the focus back. A failing look-up counts as not.
class QLineEdit;
// A registered lubricator uses this wireless node; -1 is never used.
bool Is_Node_Used(qint32 node);

// What the entry panel holds for a new lubricator, as the screen shows it.
struct Lubricator_Entry {
    QString serialNo;        // txSerial_No
    QString application;     // txApplication
    QString installRegion;   // txInstall_Region
    QString installDate;     // txInstall_Date, yyyy/mm/dd
    QString equipmentNo;     // txEquipment_No
    QString greaseNo;        // txGrease_No
    QString rfid;            // txRFID
    QString node;            // txNode
    QString adjustDate;      // txAdjust_Date
    QString initialSetting;  // text of cobInitial_Setting (" --- " or the months)
    QString operatorName;    // text of cobOperator, as shown
    QString approvalBy;      // gApproval_By
    int equipmentType = -1;  // gEquipment_Type
    int lubricatorType = -1; // gLubricator_Type
    int balance = 0;         // Reg_Balance, hundredths of ml
};

// Inserts one new kv_ref row and returns its auto_id (the highest + 1). Mode 1 builds the row from
// the entry and the waiting calculation of its serial no. (kv_tmp), mode 2 copies the row with
// auto_id `templateAutoId` (the first row of a batch) for the entry's serial no. Empties kv_tmp
// afterwards.
qint32 Insert_Lubricator(int mode, const Lubricator_Entry& entry, qint32 templateAutoId = 0);

// Gives a lubricator its link-status row unless its serial no. has one.
void Add_Connect_Status(const QString& serialNo, qint32 node, qint32 autoId, const QString& rfid);

// ---- batch registration ----------------------------------------------------------------------
// Copies of `pad` in front of `value` up to `width` characters.
QString Pad_Left(const QString& pad, int width, const QString& value);
// The zero-padded width for the serial no. after `serial`.
quint8 Next_Serial_Width(const QString& serial, quint8 width);
// The `count` serial nos. a batch starting at `first` registers: ascending, zero-padded to the
// width of `first` (growing past runs of nines), from 1 again after fifteen nines, skipping those
// for which `registered` is true.
QStringList Batch_Serials(const QString& first, int count, const std::function<bool(const QString&)>& registered);
// The serial no. text can start a batch (it reads as a number).
bool Is_Numeric_Serial(const QString& serial);

// Registers the entry under each serial no. in one transaction: the first from the entry (mode 1),
// the others as copies of the first (mode 2); each gets its link-status row and a cleared
// pre-warning flag. Either all are registered or, on a failure (DbError thrown), none.
// `beforeEach` runs before each insert (the screen shows the serial no. being registered).
QVector<qint32> Register_Lubricators(const Lubricator_Entry& entry, const QStringList& serials,
                                     const std::function<void(const QString&)>& beforeEach = {});

// The auto_id the next registration would get, and whether `count` more fit below the limit.
qint32 Next_Auto_Id();

// ---- the registration list -------------------------------------------------------------------
// The eleven search fields of the list, by position.
struct Search_Field {
    const char* column;  // nullptr for "All"
    enum Kind { None, Date, Text, Number } kind;
    int maxLength;       // of the From and To boxes; 0 leaves them as they are
};
const Search_Field& Registration_Search_Field(int index);
int Registration_Search_Field_Count();
// The caption of a search field in the current language.
QString Registration_Search_Caption(int index);

// One row of the list: the running number and the eleven cells, plus the print row's pair.
struct Registration_Row {
    QString cells[12];  // 0 running number, 1 install date ... 11 operator
    QString volume;     // print row
    QVariant interval;  // print row (null when the equipment type has no pair)
};

// Runs the register query for a search field, the From and To texts and the order word ("asc",
// "desc" or ""), and returns the rows in the query's order.
QVector<Registration_Row> Query_Registration_List(int fieldIndex, const QString& from, const QString& to,
                                                  const QString& order);
// Refills the in-memory print table from the rows.
void Fill_Registration_Print_Table(const QVector<Registration_Row>& rows);

// A number right-aligned in `width` characters; a longer text keeps its rightmost characters.
QString Fixed_Width(qint64 number, int width);

// The operator names of the site record, in list order (without the " --- " entry).
// Empty when there is no site record.
QStringList Operator_Names();
bool Has_Site_Record();

// ---- captions and field checks of the entry panel ------------------------------------------
// The caption of a label or control of the registration screen in the current language
// (empty for one without a language text).
QString Registration_Caption(const QString& control);
// Every control the captions are set on, in the order they are set.
const QStringList& Registration_Captioned_Controls();

// What the field checks read of the entry panel.
struct Entry_Panel {
    Lubricator_Entry entry;
    bool serialEnabled = true;  // a lubricator not yet registered
    bool op150 = false, op250 = false, opRepeater = false;
    bool opGeneralBearing = false, opElectricMotor = false;
    int operatorIndex = 0;      // position in cobOperator (-1: an empty list)
    int initialIndex = 0;       // position in cobInitial_Setting
};

struct Field_Check {
    bool ok = true;
    QString message;  // shown with OK, exclamation icon and title "Error"
    QString focus;    // the control to give the focus to
};

// One field check by its code (1, 2, 3, 4, 5, 7, 9, 10, 11, 12, 14, 16; others pass).
Field_Check Check_Entry_Field(quint8 code, const Entry_Panel& panel);
// The checks of Enter and of Go, in their order; the first that fails.
Field_Check Check_Enter_Fields(const Entry_Panel& panel);
Field_Check Check_Go_Fields(const Entry_Panel& panel);

// ---- revising and deleting -------------------------------------------------------------------
// What the list click remembered of the lubricator it loaded.
struct Loaded_Lubricator {
    QString installRegion, application, equipmentNo, greaseNo;
    quint8 initialIndex = 0;  // months of the stored initial setting (0: " --- ")
    quint8 activeIndex = 0;   // months of the stored active setting (0: " --- ")
    QString setPeriodRef;
    QString inspectionDate;   // stored date_of_inspection
    QString balanceDate;      // stored modify_balance_date
};

// The entry panel of a revise: the new-entry fields plus the active setting and the setting
// period reference.
struct Revise_Entry : Lubricator_Entry {
    QString activeSetting;  // text of cobActive_Setting
    int activeIndex = 0;    // its position (months)
    QString setPeriodRef;   // txSet_Period_Ref
};

// The balance (hundredths of ml) after a change of the dial setting: what the lubricator used
// since the date of the loaded balance at the old setting's rate is taken off. Unchanged when the
// setting did not change or none was loaded.
qint16 Reestimate_Balance(const Loaded_Lubricator& loaded, int activeIndexNow, int lubricatorType, qint16 balance,
                          const QDate& today);

// Writes a revise of a registered lubricator and its change line, in one transaction, and returns
// the balance written (hundredths of ml). The waiting calculation of the serial no., if any, is
// written with it and stays waiting.
qint16 Update_Lubricator(const Revise_Entry& entry, const Loaded_Lubricator& loaded);

// The change line of a revise in the history: mode 1 install position, 2 grease no.,
// 3 setting frequency (further kinds found are added to its text).
void Add_Change_History(int mode, const Revise_Entry& entry, const Loaded_Lubricator& loaded, qint16 balance);

// Removes a lubricator with all its records (register, history, link status, handheld reports)
// and recounts the patrol baseline so that it still ends at the same history row. One transaction.
void Delete_Existed_Serial(const QString& serialNo);
