#pragma once
// The common look of screens: the colour table filled once at start-up.
#include <QColor>

// A colour written &HBBGGRR (blue, green, red from the high byte down).
QColor Ole_Color(quint32 bgr);

extern QColor gColor_Form_Back;
extern QColor gColor_Label_Back;
extern QColor gColor_Option_Back;
extern QColor gColor_CheckBox_Back;
extern QColor gColor_Frame_Back;
extern QColor gColor_Label_Fore;
extern QColor gColor_Option_Fore;
extern QColor gColor_CheckBox_Fore;
extern QColor gColor_Frame_Fore;
extern QColor gColor_TextBox_Back;
extern QColor gColor_TextBox_Disabled_Back;
extern QColor gColor_ComboBox_Back;
extern QColor gColor_ListView_Back;
extern QColor gColor_Grid_Back;
extern QColor gColor_TextBox_Fore;
extern QColor gColor_TextBox_Disabled_Fore;
extern QColor gColor_ComboBox_Fore;
extern QColor gColor_ListView_Fore;
extern QColor gColor_Grid_Fore;
extern QColor gColor_Calendar_Back;
extern QColor gColor_Calendar_Day;
extern QColor gColor_Calendar_Grid;
extern QColor gColor_Calendar_Title;

// Fills the colour table.
void Init_Colours();
