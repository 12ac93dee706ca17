/*
 * Gives the shared variables of the screens their storage and starting values, and puts them back
 * on request. Values pass between screens by one setting a variable and another reading it later,
 * so the order of those steps matters. Each starting value stands twice, at the definition and in
 * Reset_Globals, and the two must agree.
 */
#include "shared/Globals.h"

quint8 gLanguage = 0;
std::array<QString, 101> gLanguage_Tags;
QString gLog_Path;
std::array<QString, 8> gDoc_Paths;
QString gContact_Line;

bool gRS_Registration_List_Made = false;
bool gBoard_Print_Table_Made = false;
bool gRecord_View_Made = false;
bool gRS_Individual_Record_Made = false;
bool gDoc_From_Menu = false;
bool gNo_User_Record = false;
bool gNo_Lubricator = false;
bool gSetup_Flow = false;

qint16 gTime_Sync_Ticks = 0;
qint16 gTime_Sync_Count = 0;
qint32 gPan_Id = 0;
quint8 gCom_Port = 0;
qint16 gHeartbeat_Interval = 0;
int gTimer_Step = 0;
std::array<QString, 16> gCause_Res_Ids;
std::array<QString, 18> gMaintain_Res_Ids;

QString gStart_Time;
QDate gLast_Check_Date;
QVector<qint32> gLubricator_Auto_Ids;
// These tables are indexed by the auto_id itself, hence one place more than kMaxAutoId. The index
// operator checks no range, so an id outside 0..9999 must be kept out beforehand.
std::array<qint32, kMaxAutoId + 1> gLubricator_Position{};
std::array<bool, kMaxAutoId + 1> gLow_Level_Flag{};
std::array<bool, kMaxAutoId + 1> gNot_Heard{};
std::array<bool, kMaxAutoId + 1> gLink_Lost{};

quint8 gBoard_Site_Index = 0;
QString gBoard_From;
QString gBoard_To;
bool gBoard_Ascending = false;
bool gBoard_Warning_Only = false;
bool gBoard_First_Open = false;

QString gCalc_Serial_No;
bool gCalc_New_Serial = false;
bool gCalc_Pending = false;
bool gCalc_From_Registration = false;
QString gReg_Serial_No;
int gEquipment_Type = 0;
int gLubricator_Type = 0;
bool gSkip_Bearing_Click = false;
bool gSkip_Motor_Click = false;
bool gSkip_150_Click = false;
bool gSkip_250_Click = false;
// Starts at -1 because 0 is already a real bearing type, and for the speed index a real list
// position.
int gCalc_Bearing_Type = -1;
int gCalc_Speed_Index = -1;

QString gSelected_Serial;
qint32 gSelected_Row = 0;
QString gSearch_Serial;
bool gAccount_Checked = false;
QString gApproval_By;
bool gErase_Warning = false;
std::array<bool, 11> gPrint_Fields{};
QDate gCalendar_Date;

// A QPointer becomes null by itself when its widget is destroyed, so no stale address stays
// behind.
QPointer<QWidget> gOperating_System_Open;
QPointer<QWidget> gUser_Set_Up_Open;
QPointer<QWidget> gRegistration_Open;
QPointer<QWidget> gCalculation_Open;
QPointer<QWidget> gPre_Warning_Open;
QPointer<QWidget> gGeneral_Record_Open;
QPointer<QWidget> gIndividual_Record_Open;
QPointer<QWidget> gHome_Page_Open;
QPointer<QWidget> gTransfer_Open;

// A variable added above needs its line here as well, or its value would carry over from one test
// to the next.
void Reset_Globals() {
    gLanguage = 0;
    gLanguage_Tags.fill(QString());
    gLog_Path.clear();
    gDoc_Paths.fill(QString());
    gContact_Line.clear();
    gRS_Registration_List_Made = gBoard_Print_Table_Made = gRecord_View_Made = gRS_Individual_Record_Made = false;
    gDoc_From_Menu = gNo_User_Record = gNo_Lubricator = gSetup_Flow = false;
    gTime_Sync_Ticks = 0;
    gTime_Sync_Count = 0;
    gPan_Id = 0;
    gCom_Port = 0;
    gHeartbeat_Interval = 0;
    gTimer_Step = 0;
    gCause_Res_Ids.fill(QString());
    gMaintain_Res_Ids.fill(QString());
    gStart_Time.clear();
    gLast_Check_Date = QDate();
    gLubricator_Auto_Ids.clear();
    // fill() writes all 10000 places and leaves the size of the array as it is.
    gLubricator_Position.fill(0);
    gLow_Level_Flag.fill(false);
    gNot_Heard.fill(false);
    gLink_Lost.fill(false);
    gBoard_Site_Index = 0;
    gBoard_From.clear();
    gBoard_To.clear();
    gBoard_Ascending = gBoard_Warning_Only = gBoard_First_Open = false;
    gCalc_Serial_No.clear();
    gCalc_New_Serial = gCalc_Pending = gCalc_From_Registration = false;
    gReg_Serial_No.clear();
    gEquipment_Type = gLubricator_Type = 0;
    gSkip_Bearing_Click = gSkip_Motor_Click = gSkip_150_Click = gSkip_250_Click = false;
    gCalc_Bearing_Type = gCalc_Speed_Index = -1;
    gSelected_Serial.clear();
    gSelected_Row = 0;
    gSearch_Serial.clear();
    gAccount_Checked = false;
    gApproval_By.clear();
    gErase_Warning = false;
    gPrint_Fields.fill(false);
    gCalendar_Date = QDate();
    // Only forgets the screens: the widgets are neither closed nor deleted.
    gOperating_System_Open = gUser_Set_Up_Open = gRegistration_Open = gCalculation_Open = nullptr;
    gPre_Warning_Open = gGeneral_Record_Open = gIndividual_Record_Open = gHome_Page_Open = gTransfer_Open = nullptr;
}
