#pragma once
// What the initial settings do to the data: the auto_id maps, the pre-warning flags, the look-ups
// by serial no. and the one-step data-format upgrade.
#include <QString>

// Rebuilds gLubricator_Auto_Ids (auto_ids in serial-no. order) and gLubricator_Position (the
// inverse). With an empty register the maps stay and the registration screen comes to the front.
void Set_Start_Variables();

// Rebuilds both maps from the register as it is (also when it is empty).
void Rebuild_Auto_Id_Maps();

// gLow_Level_Flag(auto_id) from connect_status.warning_type1; auto_ids without a row keep theirs.
void Load_Low_Level_Flags();

// auto_id of the lubricator with this serial no.; 0 when there is none.
qint32 Get_Auto_Id_By_Serial(const QString& serialNo);
// Its capacity in ml: 150 (lubricator_type 0), 250 (1), else 0; 0 when there is none.
qint32 Get_Capacity_By_Serial(const QString& serialNo);

// Repairs old history rows. With onlyWarningDate only the low-level warning-date repair runs.
void Upgrade_History(bool onlyWarningDate);
// Gives every lubricator without one its connect_status row.
void Fill_Connect_Status();

// The data-format step of the initial settings for the stored version text: "", "1", "2" -> 3,
// "3" -> 4, anything else nothing. Returns true when the pre-warning flags are to be loaded
// afterwards (every case but the step to 3). All-or-nothing.
bool Upgrade_Data_Format(const QString& version);
