#include "shared/Look.h"

#include <QApplication>
#include <QPalette>

QColor Ole_Color(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

QColor gColor_Form_Back;
QColor gColor_Label_Back;
QColor gColor_Option_Back;
QColor gColor_CheckBox_Back;
QColor gColor_Frame_Back;
QColor gColor_Label_Fore;
QColor gColor_Option_Fore;
QColor gColor_CheckBox_Fore;
QColor gColor_Frame_Fore;
QColor gColor_TextBox_Back;
QColor gColor_TextBox_Disabled_Back;
QColor gColor_ComboBox_Back;
QColor gColor_ListView_Back;
QColor gColor_Grid_Back;
QColor gColor_TextBox_Fore;
QColor gColor_TextBox_Disabled_Fore;
QColor gColor_ComboBox_Fore;
QColor gColor_ListView_Fore;
QColor gColor_Grid_Fore;
QColor gColor_Calendar_Back;
QColor gColor_Calendar_Day;
QColor gColor_Calendar_Grid;
QColor gColor_Calendar_Title;

void Init_Colours() {
    const QPalette pal = QApplication::palette();
    const QColor cream = Ole_Color(0xC0FFFF);
    const QColor buttonText = pal.color(QPalette::Active, QPalette::ButtonText);
    const QColor windowBack = pal.color(QPalette::Active, QPalette::Base);
    const QColor windowText = pal.color(QPalette::Active, QPalette::Text);
    const QColor buttonFace = pal.color(QPalette::Active, QPalette::Button);
    const QColor darkBlue = Ole_Color(0xA00000);

    gColor_Form_Back = gColor_Label_Back = gColor_Option_Back = gColor_CheckBox_Back = gColor_Frame_Back = cream;
    gColor_Label_Fore = gColor_Option_Fore = gColor_CheckBox_Fore = gColor_Frame_Fore = buttonText;
    gColor_TextBox_Back = gColor_ComboBox_Back = gColor_ListView_Back = gColor_Grid_Back = windowBack;
    gColor_TextBox_Disabled_Back = Ole_Color(0xE0E0E0);
    gColor_TextBox_Fore = gColor_TextBox_Disabled_Fore = gColor_ComboBox_Fore = gColor_ListView_Fore =
        gColor_Grid_Fore = windowText;
    gColor_Calendar_Back = gColor_Calendar_Day = buttonFace;
    gColor_Calendar_Grid = gColor_Calendar_Title = darkBlue;
}
