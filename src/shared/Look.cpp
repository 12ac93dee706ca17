/*
 * Gives forms their colours, fonts and pixel positions, and makes captions fit the room they have.
 * Init_Colours fills the shared colours from the application's palette and must run before the
 * functions that apply them to a form's controls. Positions are given in twips and turned into
 * pixels at the screen's resolution. Font families depend on the current language, with a Chinese
 * face added where needed. Fit_Label_Text comes last for a control, as it measures the final
 * caption, font and size, first widening the control where it can and then shrinking its font.
 */
#include "shared/Look.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTextCharFormat>
#include <QPalette>

#include "platform/Fonts.h"
#include "platform/Report.h"

// The lowest byte is red, the next green, the third blue, the reverse of the usual RRGGBB.
// 0xC0FFFF gives red 255, green 255, blue 192, a pale yellow; 0xA00000 gives blue 160 alone.
QColor Ole_Color(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// These are invalid colours until Init_Colours() has run.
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

// Needs the QApplication to exist. The palette is read once, so a later change of the system's
// theme shows only after another call and a new colouring of the forms.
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

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

namespace {

// A widget without the property reads as false.
bool isPicture(const QWidget* w) { return w->property("picture").toBool(); }

// Controls that keep their designed fonts (every element of a control array carries its name).
bool keepsFont(const QWidget* w) {
    static const QStringList names = {"ckMoisture1",    "ckMoisture2",    "laCaution1",   "laCaution2",
                                      "laDescription1", "laDescription2", "CommonDialog1"};
    // An element named "laCaution1(2)" is looked up as "laCaution1".
    QString name = w->objectName();
    const int bracket = name.indexOf('(');
    if (bracket > 0) name.truncate(bracket);
    return names.contains(name);
}

// Starts at the parent, so the calendar itself gives false and only its inner parts give true.
// Those parts are ordinary tables and buttons that the form-wide loops would otherwise restyle one
// by one.
bool insideCalendar(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QCalendarWidget*>(p)) return true;
    return false;
}

// Draws nothing itself: it changes two palette roles. All three groups are set, or the control
// would fall back to the theme's colours when disabled or when its window loses the focus. With
// `foreToo` false the text colour stays as it was.
void paint(QWidget* w, const QColor& back, const QColor& fore, QPalette::ColorRole backRole,
           QPalette::ColorRole foreRole, bool foreToo = true) {
    QPalette p = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, backRole, back);
        if (foreToo) p.setColor(group, foreRole, fore);
    }
    w->setPalette(p);
}

bool isTextBox(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

// The three classes are asked one by one because they share no base class with isReadOnly(). Any
// other widget counts as not locked.
bool isLocked(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->isReadOnly();
    return false;
}

}  // namespace

// Reaches children at every depth but not the form itself. The families follow the current
// language, so call it again after a language change. It also sets the size back to 8 points,
// which undoes any shrinking by Fit_Label_Text.
void Set_Form_Fonts(QWidget* form) {
    const QStringList families = Font_Families("Arial");
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (isPicture(w) || qobject_cast<QCalendarWidget*>(w) || insideCalendar(w) || keepsFont(w)) continue;
        // Starting from the control's own font keeps its other attributes, such as bold.
        QFont f = w->font();
        Platform::Set_Font_Families(f, families);
        f.setPointSizeF(8);
        w->setFont(f);
    }
}

// Call again whenever the box is enabled, disabled or locked, since the palette does not follow by
// itself. A locked but enabled box gets the grey back with the normal text colour.
void Set_TextBox_Colours(QWidget* w) {
    const bool grey = !w->isEnabled() || isLocked(w);
    const QColor back = grey ? gColor_TextBox_Disabled_Back : gColor_TextBox_Back;
    const QColor fore = w->isEnabled() ? gColor_TextBox_Fore : gColor_TextBox_Disabled_Fore;
    paint(w, back, fore, QPalette::Base, QPalette::Text);
    // A multi-line box draws its text on a viewport that keeps a palette of its own.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        paint(area->viewport(), back, fore, QPalette::Base, QPalette::Text);
}

// The first matching branch decides. The tests go by base class, so a QTableWidget is coloured as
// a table and a QListWidget as a list. Enabled and read-only states are read once, at the time of
// the call.
void Set_Form_Colours(QWidget* form) {
    const QList<QWidget*> all = form->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (isPicture(w) || insideCalendar(w)) continue;
        if (qobject_cast<QGroupBox*>(w)) {
            paint(w, gColor_Frame_Back, gColor_Frame_Fore, QPalette::Window, QPalette::WindowText);
        } else if (qobject_cast<QTableView*>(w)) {
            paint(w, gColor_Grid_Back, gColor_Grid_Fore, QPalette::Base, QPalette::Text);
        } else if (qobject_cast<QTreeView*>(w) || qobject_cast<QListView*>(w)) {
            if (qobject_cast<QComboBox*>(w->parentWidget())) continue;
            paint(w, gColor_ListView_Back, gColor_ListView_Fore, QPalette::Base, QPalette::Text);
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            // A label does not fill its background by default, and the colour set below would not
            // show.
            label->setAutoFillBackground(true);
            // A disabled label gets only the back colour and keeps the text colour it had for that
            // state.
            paint(w, gColor_Label_Back, gColor_Label_Fore, QPalette::Window, QPalette::WindowText, w->isEnabled());
        } else if (isTextBox(w)) {
            // The edit field of an editable combo box is a child of that box; it is left to the
            // combo box's own colours.
            if (qobject_cast<QComboBox*>(w->parentWidget())) continue;
            Set_TextBox_Colours(w);
        } else if (qobject_cast<QRadioButton*>(w)) {
            paint(w, gColor_Option_Back, gColor_Option_Fore, QPalette::Window, QPalette::WindowText);
        } else if (qobject_cast<QComboBox*>(w)) {
            paint(w, gColor_ComboBox_Back, gColor_ComboBox_Fore, QPalette::Base, QPalette::Text);
        } else if (qobject_cast<QCheckBox*>(w)) {
            paint(w, gColor_CheckBox_Back, gColor_CheckBox_Fore, QPalette::Window, QPalette::WindowText);
        } else if (auto* cal = qobject_cast<QCalendarWidget*>(w)) {
            // The Text role gives the day numbers their colour, hence the grid colour here and in
            // the week-end format below.
            paint(cal, gColor_Calendar_Back, gColor_Calendar_Grid, QPalette::Base, QPalette::Text);
            QTextCharFormat day;
            day.setBackground(gColor_Calendar_Day);
            cal->setHeaderTextFormat(day);
            // Week-end days keep the colour of the other day numbers.
            QTextCharFormat number;
            number.setForeground(gColor_Calendar_Grid);
            cal->setWeekdayTextFormat(Qt::Saturday, number);
            cal->setWeekdayTextFormat(Qt::Sunday, number);
            // The title: month and year in white on the title colour.
            if (auto* title = cal->findChild<QWidget*>("qt_calendar_navigationbar")) {
                paint(title, gColor_Calendar_Title, Qt::white, QPalette::Highlight, QPalette::HighlightedText);
                // The month, year and arrow buttons have palettes of their own, drawn from the
                // Button roles and not from the bar's Highlight.
                for (QWidget* part : title->findChildren<QWidget*>())
                    paint(part, gColor_Calendar_Title, Qt::white, QPalette::Button, QPalette::ButtonText);
            }
        }
    }
}

// A child widget shows its parent through unless it fills its own background. Setting the role
// without a group covers the active, inactive and disabled states alike.
void Set_Form_Back(QWidget* form, const QColor& colour) {
    form->setAutoFillBackground(true);
    QPalette p = form->palette();
    p.setColor(QPalette::Window, colour);
    form->setPalette(p);
}

// `bgr` has the byte order of Ole_Color(). A style that does not draw its buttons from the palette
// may not show it.
void Set_Button_Colour(QWidget* button, quint32 bgr) {
    QPalette p = button->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Button, Ole_Color(bgr));
    button->setPalette(p);
}

#include <QGuiApplication>
#include <QScreen>

// There are 1440 twips to the inch, so at 96 dots per inch 15 twips make one pixel, and at 120
// dots 1500 twips make 125. Without a screen 96 is assumed. The vertical resolution serves both
// directions, which keeps proportions.
int Twips(int twips) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return qRound(twips * (dpi > 0 ? dpi : 96.0) / 1440.0);
}

// Each value is rounded alone, so controls that touch in twips can be a pixel apart. At 96 dots,
// left 22 and width 22 give pixel 1 and width 1, ending before pixel 2, while a neighbour at 44
// starts at pixel 3.
void Place_Twips(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
}

// `align` should carry only the horizontal part; vertical centring is added here.
QLabel* Make_Label(QWidget* parent, const QString& name, int left, int top, int width, int height,
                   Qt::Alignment align) {
    auto* l = Make_Twips<QLabel>(parent, name, left, top, width, height);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

QPushButton* Make_Button(QWidget* parent, const QString& name, int left, int top, int width, int height, quint32 bgr) {
    auto* b = Make_Twips<QPushButton>(parent, name, left, top, width, height);
    Set_Button_Colour(b, bgr);
    return b;
}

// The parent owns the frame; without one the caller does. No size or position is set, so the
// caller places it.
QFrame* Borderless_Frame(QWidget* parent, const QString& name, const QColor& back) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::NoFrame);
    Set_Form_Back(frame, back);
    return frame;
}

// Uses the sizes of the moment, so it must be called again after either changes. A 300 pixel
// control in a 400 pixel parent goes to 50; one of 500 would go to -50 and is put at 0, so its
// left and top edges stay in view.
void Centre_In_Parent(QWidget* control) {
    const QWidget* parent = control->parentWidget();
    if (!parent) return;
    control->move(qMax(0, (parent->width() - control->width()) / 2),
                  qMax(0, (parent->height() - control->height()) / 2));
}

#include "shared/Globals.h"

namespace {
// Traditional and Simplified Chinese need different faces because many shared characters are drawn
// differently. An empty result tells callers that no extra face is needed.
QString chineseFace() {
    switch (gLanguage) {
        case 1: return QStringLiteral("Noto Sans CJK TC");
        case 2: return QStringLiteral("Noto Sans CJK SC");
        default: return {};
    }
}
}  // namespace

// The substitution table belongs to the whole application, so one run is enough. The functions
// here that build font families call this first.
void Map_Designed_Fonts() {
    static bool done = false;
    if (done) return;
    done = true;
    // The screens' designed "MS Sans Serif" is not on every system, and the system's own stand-in
    // is a wider face that cuts captions; Liberation Sans keeps Arial's metrics, close to it.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
}

// The order matters: the first family draws what it can, and the Chinese face supplies the
// characters it lacks. So Latin text and digits keep the designed look in every language.
QStringList Font_Families(const QString& family) {
    Map_Designed_Fonts();
    QStringList families{family};
    const QString face = chineseFace();
    if (!face.isEmpty()) families.append(face);
    return families;
}

void Set_Language_Font() {
    Map_Designed_Fonts();
    // Remembered from the first call, so that each later language change starts from the same
    // family and not from the result of the one before.
    static const QString designed = QApplication::font().family();
    QFont f = QApplication::font();
    Platform::Set_Font_Families(f, Font_Families(designed));
    QApplication::setFont(f);
    // Printouts draw their Chinese text in the same face as the screens.
    const QString face = chineseFace();
    // The empty list matters too: it clears the Chinese face after a change to English or Spanish.
    Platform::setReportFallbackFamilies(face.isEmpty() ? QStringList() : QStringList{face});
}

namespace {
// Where a control shows something: a one-line label only where its caption is drawn.
QRect occupied(const QWidget* w) {
    // For a label 80 wide at left 100 whose caption takes 30, the result starts at 100 when
    // left-aligned, 125 when centred and 150 when right-aligned. The blank rest counts as free
    // room for a neighbour. Pictures and wrapped text count with their whole rectangle.
    const QRect g = w->geometry();
    auto* l = qobject_cast<const QLabel*>(w);
    if (!l || l->wordWrap() || !l->pixmap().isNull()) return g;
    const int text = qMin(g.width(), l->sizeHint().width());
    // QRect::right() is left + width - 1, hence the + 1.
    if (l->alignment() & Qt::AlignRight) return QRect(g.right() + 1 - text, g.top(), text, g.height());
    if (l->alignment() & Qt::AlignHCenter) return QRect(g.left() + (g.width() - text) / 2, g.top(), text, g.height());
    return QRect(g.left(), g.top(), text, g.height());
}

// A control placed by hand whose caption is `missing` pixels wider than its room grows into the free
// room beside it, up to the next control on its row or the edge of its parent: to the left when its
// text is right-aligned, to both sides when it is centred, else to the right.
void widenIntoFreeRoom(QWidget* control, int missing, Qt::Alignment align) {
    QWidget* parent = control->parentWidget();
    // Inside a layout a new geometry would be overwritten at the next arrangement, so such
    // controls are left alone.
    if (!parent || parent->layout() || missing <= 0) return;
    QRect r = control->geometry();
    const int need = r.width() + missing;
    constexpr int gap = 2;
    int left = 0, right = parent->width() - 1;
    for (const QWidget* s : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isHidden() is true for a control hidden on purpose, not for one whose form has yet to be
        // shown, so fitting also works before the form first appears.
        if (s == control || s->isHidden()) continue;
        const QRect g = occupied(s);
        // Only controls that share at least one pixel row with this one limit it. One that already
        // overlaps it sideways limits neither side.
        if (g.bottom() < r.top() || g.top() > r.bottom()) continue;
        if (g.right() < r.left()) left = qMax(left, g.right() + 1 + gap);
        if (g.left() > r.right()) right = qMin(right, g.left() - 1 - gap);
    }
    if (align & Qt::AlignRight) {
        r.setLeft(qMax(left, r.left() - missing));
    } else if (align & Qt::AlignHCenter) {
        // Half goes to each side, then what one side could not give is taken from the other. A
        // control over 80 to 119 that misses 20 needs 60. With the right limit at 120 it first
        // becomes 70 to 120, only 51 wide, and the last step moves the left to 61, giving 60.
        r.setLeft(qMax(left, r.left() - missing / 2));
        r.setRight(qMin(right, r.left() + need - 1));
        r.setLeft(qMax(left, r.right() + 1 - need));
    } else {
        r.setRight(qMin(right, r.right() + missing));
    }
    control->setGeometry(r);
}
}  // namespace

namespace {
// How many pixels a control's caption is wider than the room it is drawn in (0 or less: it fits).
// A push button's size hint keeps the style's minimum width and an option's the focus frame's
// margin: neither is room the caption needs.
int captionMissing(const QWidget* control) {
    auto* b = qobject_cast<const QAbstractButton*>(control);
    if (!b) return control->sizeHint().width() - control->width();
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    QString text = b->text();
    // Drops the ampersand that marks a shortcut key and turns a doubled one into a single: "Save
    // && &Close" is measured as "Save & Close".
    text.remove(QRegularExpression("&(?!&)"));
    int need = 0;
    // A caption of several lines needs the room of its widest one.
    for (const QString& line : text.split('\n')) need = qMax(need, b->fontMetrics().horizontalAdvance(line));
    QStyle* style = b->style();
    if (qobject_cast<const QPushButton*>(b)) {
        if (!b->icon().isNull()) need += b->iconSize().width() + 4;
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &o, b);
        return need - (style->subElementRect(QStyle::SE_PushButtonContents, &o, b).width() - margin);
    }
    const bool option = qobject_cast<const QRadioButton*>(b);
    if (!option && !qobject_cast<const QCheckBox*>(b)) return b->sizeHint().width() - b->width();
    // The contents rectangle leaves out the round or square mark, so only the room for the text is
    // compared.
    return need - style->subElementRect(option ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &o, b)
                      .width();
}
}  // namespace

// Call it once caption, font and geometry are set. Labels without word wrap and options are
// widened first, which may already be enough; push buttons and wrapped labels keep their size and
// can only get a smaller font.
void Fit_Label_Text(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (!label->wordWrap()) widenIntoFreeRoom(label, captionMissing(label), label->alignment());
    } else if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
        widenIntoFreeRoom(control, captionMissing(control), Qt::AlignLeft);
    }
    QFont f = control->font();
    // Measured again after each half point. A caption still too wide at the smallest size stays
    // cut. A font sized in pixels reports -1 points and is left as it is.
    while (captionMissing(control) > 0 && f.pointSizeF() > kSmallest_Font) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        control->setFont(f);
    }
}

// The width a column needs to show its title whole: the text, a margin on both sides and, when the
// header shows a sort mark, room for that. With text 60, margin 4 and mark 12 this gives 80.
// Without a model the title counts as empty.
int Title_Width(const QHeaderView* header, int section) {
    const QString title = header->model() ? header->model()->headerData(section, header->orientation()).toString() : QString();
    QStyleOptionHeader o;
    o.initFrom(header);
    o.section = section;
    int width = header->fontMetrics().horizontalAdvance(title) +
                2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, &o, header);
    // Added for any section, not just the sorted one, so that a title is not cut when the user
    // later sorts by it.
    if (header->isSortIndicatorShown()) width += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, &o, header);
    return width;
}
