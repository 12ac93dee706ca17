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

class QWidget;
class QHeaderView;

// Arial 8 points on every control of a screen, its designed bold and italic kept. Pictures,
// calendars and the calculator's moisture boxes, caution and description labels keep theirs.
// A control is a picture when its "picture" property is true.
void Set_Form_Fonts(QWidget* form);

// The colours of a screen's controls by kind: frames, list views, labels, text boxes (a locked or
// disabled one grey), option buttons, grids, combo boxes, check boxes, calendars. Buttons and
// pictures keep theirs. A screen that later locks, enables or disables a text box calls
// Set_TextBox_Colours for it.
void Set_Form_Colours(QWidget* form);
void Set_TextBox_Colours(QWidget* textBox);

// The back colour of a screen (its own window, not its controls).
void Set_Form_Back(QWidget* form, const QColor& colour);

// A command button drawn in a colour of its own (&HBBGGRR): Enter and Go red, Back and Print
// yellow, the others white.
void Set_Button_Colour(QWidget* button, quint32 bgr);

// ---- measures and fonts ----------------------------------------------------------------------
// Pixels for a measure in twips (1440 to the inch) at the screen's logical dpi: 15 twips to a
// pixel at 96 dpi.
int Twips(int twips);
// Places a control by its left, top, width and height in twips.
void Place_Twips(QWidget* control, int left, int top, int width, int height);
// A new control of a screen with its name, placed in twips.
template <typename T>
T* Make_Twips(QWidget* parent, const QString& name, int left, int top, int width, int height) {
    T* w = new T(parent);
    w->setObjectName(name);
    Place_Twips(w, left, top, width, height);
    return w;
}
class QLabel;
class QPushButton;
// A label placed in twips, its text vertically centred and aligned as given.
QLabel* Make_Label(QWidget* parent, const QString& name, int left, int top, int width, int height,
                   Qt::Alignment align);
// A command button placed in twips, in a colour given as &HBBGGRR.
QPushButton* Make_Button(QWidget* parent, const QString& name, int left, int top, int width, int height, quint32 bgr);
// Centres a control in its parent (a screen's frame when the screen is resized).
void Centre_In_Parent(QWidget* control);

class QFrame;
// A frame without a border, filled with the given colour.
QFrame* Borderless_Frame(QWidget* parent, const QString& name, const QColor& back);

#include <QStringList>
// The font families for a control's font: the family asked for, then the Chinese face of the
// current language, so that Chinese texts show the Traditional or Simplified glyph forms.
QStringList Font_Families(const QString& family);
// Maps the designed fonts that this system may lack to metric-close faces (once per run).
void Map_Designed_Fonts();
// Gives the application's default font the Chinese face of the current language (menus and
// every control that keeps its designed font).
void Set_Language_Font();

// The smallest size a caption or a shown text is drawn in, in points.
constexpr double kSmallest_Font = 7;

// A caption too wide for its control is not cut: a label placed by hand first grows into the free
// room beside it (towards the side its text is aligned away from); what still does not fit gets a
// smaller font (down to kSmallest_Font).
void Fit_Label_Text(QWidget* control);

// The width a grid column needs to show its title whole on one line in the header's font.
int Title_Width(const QHeaderView* header, int section);
