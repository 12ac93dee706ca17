#pragma once
// Module-level state shared between screens. A screen sets a variable before another one reads it.
#include <QDate>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>
#include <array>

// Equipment types (kv_ref.equ_type) and lubricator sizes (kv_ref.lubricator_type).
namespace Equipment_Type {
constexpr int None = -1, General_Bearing = 0, Electric_Motor = 1, Repeater = 2;
}
namespace Lubricator_Type {
constexpr int None = -1, ml150 = 0, ml250 = 1;
}

constexpr int kMaxAutoId = 9999;  // the per-lubricator tables hold auto_ids 0..9999

// ---- language and texts ---------------------------------------------------------------------
extern quint8 gLanguage;  // 0 English, 1 Traditional Chinese, 2 Simplified Chinese, 3 Spanish
extern std::array<QString, 101> gLanguage_Tags;
extern QString gLog_Path;
extern std::array<QString, 8> gDoc_Paths;
extern QString gContact_Line;

// ---- start-up -----------------------------------------------------------------------------
extern bool gRS_Registration_List_Made;
extern bool gBoard_Print_Table_Made;
extern bool gRecord_View_Made;
extern bool gRS_Individual_Record_Made;
extern bool gDoc_From_Menu;
extern bool gNo_User_Record;
extern bool gNo_Lubricator;
extern bool gSetup_Flow;

// ---- settings from system_para --------------------------------------------------------------
extern qint16 gTime_Sync_Ticks;
extern qint16 gTime_Sync_Count;  // ticks of the time-sync timer since its last call
extern qint32 gPan_Id;
extern quint8 gCom_Port;
extern qint16 gHeartbeat_Interval;
extern int gTimer_Step;
extern std::array<QString, 16> gCause_Res_Ids;
extern std::array<QString, 18> gMaintain_Res_Ids;

// ---- monitoring -----------------------------------------------------------------------------
extern QString gStart_Time;  // "yyyy/mm/dd hh:mm:ss"
extern QDate gLast_Check_Date;
extern QVector<qint32> gLubricator_Auto_Ids;
extern std::array<qint32, kMaxAutoId + 1> gLubricator_Position;
extern std::array<bool, kMaxAutoId + 1> gLow_Level_Flag;
// Per auto_id: registered in this run and not heard from since; its wireless link is lost.
extern std::array<bool, kMaxAutoId + 1> gNot_Heard;
extern std::array<bool, kMaxAutoId + 1> gLink_Lost;

// ---- saved filter of the pre-warning board --------------------------------------------------
extern quint8 gBoard_Site_Index;
extern QString gBoard_From;
extern QString gBoard_To;
extern bool gBoard_Ascending;
extern bool gBoard_Warning_Only;
extern bool gBoard_First_Open;

// ---- hand-over between registration and calculator ---------------------------------------
extern QString gCalc_Serial_No;
extern bool gCalc_New_Serial;
extern bool gCalc_Pending;
extern bool gCalc_From_Registration;
extern QString gReg_Serial_No;
extern int gEquipment_Type;
extern int gLubricator_Type;
extern bool gSkip_Bearing_Click;
extern bool gSkip_Motor_Click;
extern bool gSkip_150_Click;
extern bool gSkip_250_Click;
// The calculator's own: bearing type 0..4 and position in its speed list (0 " --- "), -1 none.
extern int gCalc_Bearing_Type;
extern int gCalc_Speed_Index;

// ---- records, account check, date picker ------------------------------------------------------
extern QString gSelected_Serial;
// The general record grid row of the last history row of gSelected_Serial (set by its search).
extern qint32 gSelected_Row;
extern QString gSearch_Serial;
extern bool gAccount_Checked;
extern QString gApproval_By;
extern bool gErase_Warning;  // the account check's caption variant; False: its normal captions
extern std::array<bool, 11> gPrint_Fields;
extern QDate gCalendar_Date;

// ---- open-screen variables: the screen while it is open, else null --------------------------
extern QPointer<QWidget> gOperating_System_Open;
extern QPointer<QWidget> gUser_Set_Up_Open;
extern QPointer<QWidget> gRegistration_Open;
extern QPointer<QWidget> gCalculation_Open;
extern QPointer<QWidget> gPre_Warning_Open;
extern QPointer<QWidget> gGeneral_Record_Open;
extern QPointer<QWidget> gIndividual_Record_Open;
extern QPointer<QWidget> gHome_Page_Open;
extern QPointer<QWidget> gTransfer_Open;

// Puts every variable back to its value at program start (tests).
void Reset_Globals();
