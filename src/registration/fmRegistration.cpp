/*
 * Runs the registration screen: a searchable list of lubricators above a panel for adding,
 * revising, deleting and starting a calculation. The constructor builds and wires the widgets;
 * Form_Load then sets limits, captions, lists and the starting mode. Set_Entry_Mode decides which
 * fields are open, and an enabled serial no. box marks a new lubricator, so Enter inserts or
 * updates accordingly. A click on the list fills the panel and Loaded, the snapshot handed over
 * with a revise. Writes to the register go through its plain procedures, while m_batchRunning
 * keeps the button handlers from re-entering during a registration.
 */
#include "registration/fmRegistration.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QScopeGuard>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTreeView>
#include <optional>

#include "platform/Dialogs.h"
#include "platform/System.h"
#include "platform/Report.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/KeyFilter.h"
#include "shared/Look.h"
#include "shared/Texts.h"
#include "shared/Picture.h"
#include "shared/SearchBar.h"
#include "shell/Documents.h"
#include "shell/MDIForm1.h"
#include "shell/fmCalendar.h"
#include "shell/StartupData.h"
#include "registration/RegistrationPrint.h"
#include "pda/Module2.h"
#include "pda/Transfer.h"

using Platform::Answer;
using Platform::Buttons;
using Platform::DefaultButton;
using Platform::Icon;

// ---- list model -------------------------------------------------------------------------------

QVariant Registration_List_Model::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    // The column is used directly as the position in the row's cells, so it must stay within 0 to
    // 11.
    return m_rows[index.row()].cells[index.column()];
}

QVariant Registration_List_Model::headerData(int section, Qt::Orientation o, int role) const {
    // The upper bound matters before Set_Registration_Header has run, while the caption list is
    // still empty.
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section >= m_headers.size()) return {};
    return m_headers[section];
}

void Registration_List_Model::setRows(QVector<Registration_Row> rows) {
    // A full reset also makes the view forget its current row. After a reload, lvReg_Click
    // therefore finds no valid index until a row is picked again.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void Registration_List_Model::setHeaders(const QStringList& headers) {
    m_headers = headers;
    // Columns 0 to 11 are the twelve cells of a Registration_Row, so the caption list has to
    // follow the same order.
    emit headerDataChanged(Qt::Horizontal, 0, 11);
}

// ---- layout helpers -----------------------------------------------------------------------

namespace {

constexpr int kTwips = 15;  // twips per pixel at 96 dpi

// Takes positions and sizes in twips relative to the parent. The division is whole-number: 13860
// gives 924 pixels, and 100 gives 6. A width of 0 leaves the size alone, and a height is applied
// only together with a width.
void place(QWidget* w, int x, int y, int width = 0, int height = 0) {
    w->move(x / kTwips, y / kTwips);
    if (width > 0) w->resize(width / kTwips, height / kTwips);
}

// The parent owns the widget. The object name is more than a label: Get_String and showCheck find
// controls by it, so a changed name silently loses its caption or its focus after a failed check.
template <typename T>
T* make(QWidget* parent, const char* name) {
    T* w = new T(parent);
    w->setObjectName(name);
    return w;
}

QLabel* label(QWidget* parent, const char* name, int x, int y, int width, Qt::Alignment align = Qt::AlignRight) {
    QLabel* l = make<QLabel>(parent, name);
    place(l, x, y, width, 255);
    // Callers pass only the horizontal alignment; the vertical centring is added for them here.
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

QLineEdit* textBox(QWidget* parent, const char* name, int x, int y, int width, int height = 285) {
    QLineEdit* t = make<QLineEdit>(parent, name);
    place(t, x, y, width, height);
    return t;
}

QPushButton* button(QWidget* parent, const char* name, int x, int y, int width, quint32 bgr) {
    QPushButton* b = make<QPushButton>(parent, name);
    place(b, x, y, width, 375);
    Set_Button_Colour(b, bgr);
    return b;
}

// Sets both roles, so that one helper can colour line edits, which paint with Base, as well as the
// lists, which can paint with Button.
void setBack(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
}

const QColor kGrey = Ole_Color(0xE0E0E0);

}  // namespace

// ---- construction -----------------------------------------------------------------------------

fmRegistration::fmRegistration() : WorkingScreen(ScreenCode::Registration, "fmRegistration") {
    buildControls();
}

// Creates the widget tree from the outside in, since each position is relative to its parent, and
// connects the handlers at the end. Length limits, language captions and data are left to
// Form_Load.
void fmRegistration::buildControls() {
    Frame1 = make<QFrame>(this, "Frame1");
    place(Frame1, 0, 0, 14400, 7575);
    Keep_Whole(Frame1, 600 / kTwips);

    // Search row.
    Frame4 = make<QFrame>(Frame1, "Frame4");
    place(Frame4, 120, 0, 13860, 555);
    laSite_Search = label(Frame4, "laSite_Search", 60, 240, 1080);
    cobSite_Search = make<QComboBox>(Frame4, "cobSite_Search");
    place(cobSite_Search, 1200, 180, 2295, 315);
    laFrom = label(Frame4, "laFrom", 3600, 240, 660, Qt::AlignLeft);
    txFrom = textBox(Frame4, "txFrom", 4320, 210, 1575);
    laTo = label(Frame4, "laTo", 6000, 240, 540, Qt::AlignLeft);
    txTo = textBox(Frame4, "txTo", 6600, 210, 1575);
    txTo->setToolTip("0 ~ 9, A ~ F, a ~ f");
    opAsc = make<QRadioButton>(Frame4, "opAsc");
    place(opAsc, 8760, 240, 1500, 255);
    opDesc = make<QRadioButton>(Frame4, "opDesc");
    place(opDesc, 10320, 240, 1800, 255);
    // The button groups keep each set of options exclusive and are also the handles by which
    // Clear_Entry_Fields unchecks them.
    orderGroup = new QButtonGroup(this);
    orderGroup->addButton(opAsc);
    orderGroup->addButton(opDesc);
    opAsc->setChecked(true);

    // The register.
    lvReg = make<QTreeView>(Frame1, "lvReg");
    place(lvReg, 120, 600, 13860, 4425);
    lvRegModel = new Registration_List_Model(this);
    lvReg->setModel(lvRegModel);
    lvReg->setRootIsDecorated(false);
    // Declaring equal row heights spares the view from measuring each row, which counts with a
    // long register.
    lvReg->setUniformRowHeights(true);
    lvReg->setAlternatingRowColors(true);
    lvReg->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvReg->setSelectionMode(QAbstractItemView::SingleSelection);
    lvReg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Otherwise the last column would be stretched and the width given to it in
    // Set_Registration_Header would not hold.
    lvReg->header()->setStretchLastSection(false);

    // Entry panel.
    Frame2 = make<QGroupBox>(Frame1, "Frame2");
    place(Frame2, 120, 5040, 12480, 2230);
    laInstall_Region = label(Frame2, "laInstall_Region", 60, 240, 1800);
    txInstall_Region = textBox(Frame2, "txInstall_Region", 1920, 210, 1575);
    laApplication = label(Frame2, "laApplication", 3540, 240, 1500);
    txApplication = textBox(Frame2, "txApplication", 5100, 210, 1215);
    laInitial_Setting = label(Frame2, "laInitial_Setting", 6360, 210, 1560);
    cobInitial_Setting = make<QComboBox>(Frame2, "cobInitial_Setting");
    place(cobInitial_Setting, 7980, 180, 1215, 300);
    laRFID = label(Frame2, "laRFID", 9240, 240, 1320);
    txRFID = textBox(Frame2, "txRFID", 10620, 210, 1500);
    laNode = label(Frame2, "laNode", 12200, 240, 840);
    txNode = textBox(Frame2, "txNode", 13100, 200, 1215);
    txNode->setToolTip("0 ~ 65535");

    laInstall_Date = label(Frame2, "laInstall_Date", 60, 570, 1800);
    txInstall_Date = textBox(Frame2, "txInstall_Date", 1920, 540, 1575);
    laEquipment_No = label(Frame2, "laEquipment_No", 3540, 570, 1500);
    txEquipment_No = textBox(Frame2, "txEquipment_No", 5100, 540, 1215);
    laActive_Setting = label(Frame2, "laActive_Setting", 6360, 540, 1560);
    cobActive_Setting = make<QComboBox>(Frame2, "cobActive_Setting");
    place(cobActive_Setting, 7980, 510, 1215, 300);
    laOperator = label(Frame2, "laOperator", 9240, 570, 1320);
    cobOperator = make<QComboBox>(Frame2, "cobOperator");
    place(cobOperator, 10620, 540, 1500, 315);

    laSerial_No = label(Frame2, "laSerial_No", 60, 920, 1800);
    txSerial_No = textBox(Frame2, "txSerial_No", 1920, 890, 1575);
    laGrease_No = label(Frame2, "laGrease_No", 3540, 920, 1500);
    txGrease_No = textBox(Frame2, "txGrease_No", 5100, 890, 1215);
    laAdjust_Date = label(Frame2, "laAdjust_Date", 6360, 920, 1560);
    txAdjust_Date = textBox(Frame2, "txAdjust_Date", 7980, 890, 1215);

    laFeed_Rate = label(Frame2, "laFeed_Rate", 9240, 950, 1320);
    txG_Day = textBox(Frame2, "txG_Day", 10620, 920, 615);
    lag_perday = label(Frame2, "lag_perday", 11280, 950, 1140, Qt::AlignLeft);
    txG_Week = textBox(Frame2, "txG_Week", 10620, 1245, 615);
    lag_perweek = label(Frame2, "lag_perweek", 11280, 1275, 1140, Qt::AlignLeft);
    txG_Month = textBox(Frame2, "txG_Month", 10620, 1570, 615);
    lag_permonth = label(Frame2, "lag_permonth", 11280, 1600, 1140, Qt::AlignLeft);

    laLubricator = label(Frame2, "laLubricator", 60, 1300, 1800);
    Frame6 = make<QFrame>(Frame2, "Frame6");
    place(Frame6, 1920, 1200, 2700, 380);
    op150 = make<QRadioButton>(Frame6, "op150");
    place(op150, 120, 100, 900, 255);
    op250 = make<QRadioButton>(Frame6, "op250");
    place(op250, 1080, 100, 900, 255);
    opRepeater = make<QRadioButton>(Frame6, "opRepeater");
    place(opRepeater, 2040, 100, 1000, 255);
    // Lubricator size and equipment type are two independent choices, so each has its own group;
    // picking a size leaves the bearing or motor option as it is.
    sizeGroup = new QButtonGroup(this);
    for (QRadioButton* b : {op150, op250, opRepeater}) sizeGroup->addButton(b);
    op150->setText("150ml ");
    op250->setText("250ml");

    laCalculation = label(Frame2, "laCalculation", 60, 1585, 1800, Qt::AlignLeft);
    QFont bold = laCalculation->font();
    bold.setBold(true);
    laCalculation->setFont(bold);
    opGeneral_Bearing = make<QRadioButton>(Frame2, "opGeneral_Bearing");
    place(opGeneral_Bearing, 1920, 1585, 1920, 255);
    opElectric_Motor = make<QRadioButton>(Frame2, "opElectric_Motor");
    place(opElectric_Motor, 1920, 1880, 1920, 255);
    typeGroup = new QButtonGroup(this);
    typeGroup->addButton(opGeneral_Bearing);
    typeGroup->addButton(opElectric_Motor);
    buGo = button(Frame2, "buGo", 3900, 1680, 615, 0x0000FF);
    buGo->setFont(bold);

    laMQL = label(Frame2, "laMQL", 4620, 1275, 4560, Qt::AlignLeft);
    laMQL->setFont(bold);
    laReplenishing_Volume = label(Frame2, "laReplenishing_Volume", 4620, 1545, 3300);
    txVolume = textBox(Frame2, "txVolume", 7980, 1515, 615);
    laG = label(Frame2, "laG", 8640, 1545, 300, Qt::AlignLeft);
    laRelubrication_Interval = label(Frame2, "laRelubrication_Interval", 4620, 1905, 3300);
    txInterval = textBox(Frame2, "txInterval", 7980, 1875, 615);
    laHrs = label(Frame2, "laHrs", 8640, 1905, 360, Qt::AlignLeft);
    laSet_Period_Ref = label(Frame2, "laSet_Period_Ref", 9000, 1910, 2640);
    laSet_Period_Ref->setFont(bold);
    txSet_Period_Ref = textBox(Frame2, "txSet_Period_Ref", 11700, 1880, 375);
    laMonth = label(Frame2, "laMonth", 12120, 1910, 300, Qt::AlignLeft);
    laMonth->setFont(bold);
    // These boxes show calculated or stored results. They are written by code, for example by
    // lvReg_Click, and cannot be typed into.
    for (QLineEdit* r : {txG_Day, txG_Week, txG_Month, txVolume, txInterval}) {
        r->setReadOnly(true);
        r->setAlignment(Qt::AlignRight);
    }
    txSet_Period_Ref->setReadOnly(true);
    txSet_Period_Ref->setAlignment(Qt::AlignCenter);
    txAdjust_Date->setEnabled(false);

    // Buttons.
    buEnter = button(Frame1, "buEnter", 12720, 5160, 780, 0x0000FF);
    buRevise = button(Frame1, "buRevise", 13560, 5160, 780, 0xFFFFFF);
    buAdd = button(Frame1, "buAdd", 12720, 5640, 780, 0xFFFFFF);
    buPrint = button(Frame1, "buPrint", 13560, 5640, 780, 0x00FFFF);
    buDelete = button(Frame1, "buDelete", 12720, 6105, 780, 0xFFFFFF);
    buBack = button(Frame1, "buBack", 12720, 6600, 1620, 0x00FFFF);

    buTake = button(Frame1, "buTake", 12720, 7080, 780, 0xFFFFFF);
    buTake->setVisible(false);

    Image1 = Make_Logo_Strip(Frame1, "Image1");
    place(Image1, 300, 7320, 12000, 195);

    Timer1.setObjectName("Timer1");
    // Gives the Enter handler a tenth of a second to finish; the timer is switched on there, after
    // a save in the first-run flow.
    Timer1.setInterval(100);

    // Accessible names: the caption of each field's label.
    const QList<QPair<QWidget*, QLabel*>> named = {
        {txInstall_Region, laInstall_Region}, {txApplication, laApplication}, {cobInitial_Setting, laInitial_Setting},
        {txRFID, laRFID}, {txNode, laNode}, {txInstall_Date, laInstall_Date}, {txEquipment_No, laEquipment_No},
        {cobActive_Setting, laActive_Setting}, {cobOperator, laOperator}, {txSerial_No, laSerial_No},
        {txGrease_No, laGrease_No}, {txAdjust_Date, laAdjust_Date}, {txG_Day, lag_perday}, {txG_Week, lag_perweek},
        {txG_Month, lag_permonth}, {txVolume, laReplenishing_Volume}, {txInterval, laRelubrication_Interval},
        {txSet_Period_Ref, laSet_Period_Ref}, {cobSite_Search, laSite_Search}, {txFrom, laFrom}, {txTo, laTo}};
    // Get_String follows this link to hand a label's caption to its field as the accessible name,
    // so a new field needs a pair in this table too.
    for (const auto& [w, l] : named) l->setBuddy(w);

    // Handlers.
    On_Click(buEnter, [this] { buEnter_Click(); });
    On_Click(buAdd, [this] { buAdd_Click(); });
    On_Click(buBack, [this] { buBack_Click(); });
    On_Click(buTake, [this] { buTake_Click(); });
    On_Click(buGo, [this] { buGo_Click(); });
    On_Click(buRevise, [this] { buRevise_Click(); });
    On_Click(buDelete, [this] { buDelete_Click(); });
    connect(lvReg, &QTreeView::clicked, this, &fmRegistration::lvReg_Click);
    connect(lvReg, &QTreeView::doubleClicked, this, &fmRegistration::lvReg_DblClick);
    // The filter sees the list's key releases, by which moving through the list with the keyboard
    // loads a lubricator just as a click does.
    lvReg->installEventFilter(this);
    On_Click(buPrint, [this] { buPrint_Click(); });
    // This signal comes from a choice by the user only. Filling the list or setting its position
    // in code does not emit it and so starts no search.
    connect(cobSite_Search, &QComboBox::activated, this, &fmRegistration::cobSite_Search_Click);
    On_Click(op150, [this] { op150_Click(); });
    On_Click(op250, [this] { op250_Click(); });
    On_Click(opRepeater, [this] { opRepeater_Click(); });
    On_Click(opGeneral_Bearing, [this] { opGeneral_Bearing_Click(); });
    On_Click(opElectric_Motor, [this] { opElectric_Motor_Click(); });
    On_Click(opAsc, [this] { opAsc_Click(); });
    On_Click(opDesc, [this] { opDesc_Click(); });
    connect(&Timer1, &Platform::Timer::Timer_Tick, this, &fmRegistration::Timer1_Timer);
    for (QLineEdit* w : {txFrom, txTo, txSerial_No, txNode, txInstall_Date, txAdjust_Date}) w->installEventFilter(this);
    // The key code is passed by reference; the handler refuses a character by setting it to 0.
    On_Key_Press(txSerial_No, [](int& k) { txSerial_No_KeyPress(k); });
    On_Key_Press(txNode, [](int& k) { Digits_Only(k); });
}

void fmRegistration::resizeEvent(QResizeEvent* e) {
    WorkingScreen::resizeEvent(e);
    // The frame stays centred.
    Frame1->move((width() - Frame1->width() - 600 / kTwips) / 2 + 300 / kTwips, (height() - Frame1->height() - 600 / kTwips) / 2);
}

// ---- load and captions ------------------------------------------------------------------------

void fmRegistration::Form_Load() {
    // Fonts come before captions and headers, because Get_String and Set_Registration_Header
    // measure texts and would otherwise size labels and columns for the wrong font.
    Set_Form_Fonts(this);
    Set_Form_Back(this, gColor_Form_Back);
    Set_Form_Colours(this);

    txInstall_Region->setMaxLength(50);
    txApplication->setMaxLength(50);
    // Five digits still allow 99999, so the upper bound of 65535 is checked when the box is left.
    txNode->setMaxLength(5);
    txEquipment_No->setMaxLength(20);
    // The same limit of 15 is checked again in addLubricators, because the serial nos. of a batch
    // are generated and never pass through this box's typing limit first.
    txSerial_No->setMaxLength(15);
    txGrease_No->setMaxLength(10);

    // The node box is hidden but still in use: lvReg_Click writes to it and panel() reads it.
    laNode->setVisible(false);
    txNode->setVisible(false);
    opRepeater->setVisible(false);
    // All three start closed. Add or Revise opens Enter, and a click on the list opens Revise and
    // Delete.
    buEnter->setEnabled(false);
    buRevise->setEnabled(false);
    buDelete->setEnabled(false);

    gCalc_From_Registration = true;
    Close_Other_Child_Forms(3);
    Get_String();
    Fill_Setting_And_Operator_Lists();
    Set_Registration_Header();
    Load_Registration_List();
    cobSite_Search_AddItem();

    List_Order = "asc";
    Search_Serial_Missing = false;
    // The two types are globals and outlive this screen, so a choice left from an earlier visit
    // has to be reset here.
    gEquipment_Type = Equipment_Type::None;
    gLubricator_Type = Lubricator_Type::None;
    Last_Picked_Date = Platform::today();
    Reg_Balance = 0;
    gCalc_New_Serial = true;
    // The fields are open for a new lubricator from the start, but nothing can be saved until Add
    // has enabled Enter.
    Set_Entry_Mode(2);
}

// Sets each caption by looking its control up by object name, then adjusts the places where a
// longer translation needs room. The order matters: the measurements further down read size hints,
// which are right only once the texts are in place.
void fmRegistration::Get_String() {
    setWindowTitle(Get_Res_Text(142));
    // The guard runs when the function ends, so labels and buttons are fitted to the final widths,
    // after the moves below.
    const auto fitAll = qScopeGuard([this] {
        for (QLabel* l : findChildren<QLabel*>())
            if (!l->text().isEmpty()) Fit_Label_Text(l);
        for (QAbstractButton* b : findChildren<QAbstractButton*>()) Fit_Label_Text(b);
    });
    for (const QString& name : Registration_Captioned_Controls()) {
        QWidget* w = findChild<QWidget*>(name);
        // A name in the list without a widget on this screen is passed over without a message.
        if (!w) continue;
        const QString caption = Registration_Caption(name);
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText(caption);
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(caption);
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) l->buddy()->setAccessibleName(caption);
    }
    lvReg->setAccessibleName(Get_Res_Text(142));
    // Result boxes are announced with their caption and unit.
    for (auto [box, unit] : {std::pair{txG_Day, lag_perday}, {txG_Week, lag_perweek}, {txG_Month, lag_permonth}})
        box->setAccessibleName(laFeed_Rate->text() + " " + unit->text());
    // These names replace the plain captions that the loop above gave the boxes through their
    // labels, so they have to be set after it.
    txVolume->setAccessibleName(laReplenishing_Volume->text() + " " + laG->text());
    txInterval->setAccessibleName(laRelubrication_Interval->text() + " " + laHrs->text());
    txSet_Period_Ref->setAccessibleName(laSet_Period_Ref->text() + " " + laMonth->text());
    // A unit longer than the designed "M" (Spanish "meses") takes its room from the left of the
    // set-period box, which moves with it; the caption before them gives way.
    if (const int extra = laMonth->sizeHint().width() - laMonth->width(); extra > 0) {
        // With 10 pixels missing, the box moves 10 to the left, the unit starts 10 earlier and
        // grows by 10, and the caption loses 10. The right edge of the unit stays where it was.
        txSet_Period_Ref->move(txSet_Period_Ref->x() - extra, txSet_Period_Ref->y());
        laMonth->setGeometry(laMonth->x() - extra, laMonth->y(), laMonth->width() + extra, laMonth->height());
        laSet_Period_Ref->resize(laSet_Period_Ref->width() - extra, laSet_Period_Ref->height());
    }
    // The two setting captions with a long unit take room from their lists, which need little.
    const int extra = qMax(laInitial_Setting->sizeHint().width() - laInitial_Setting->width(),
                           laActive_Setting->sizeHint().width() - laActive_Setting->width());
    // Both rows use the larger of the two needs, so that the lists stay aligned under each other.
    // Each list starts later and shrinks by the same amount, which keeps its right edge in place.
    if (extra > 0) {
        for (auto [caption, list] : {std::pair<QLabel*, QComboBox*>{laInitial_Setting, cobInitial_Setting},
                                     {laActive_Setting, cobActive_Setting}}) {
            caption->resize(caption->width() + extra, caption->height());
            list->setGeometry(list->x() + extra, list->y(), list->width() - extra, list->height());
        }
    }
}

// Fills the setting lists so that position equals months: 0 is \" --- \" and 1 to 12 follow. Other
// code relies on this, as lvReg_Click and reviseEntry pass the position on as the number of
// months.
void fmRegistration::Fill_Setting_And_Operator_Lists() {
    for (QComboBox* list : {cobInitial_Setting, cobActive_Setting}) {
        list->clear();
        list->addItem(" --- ");
        for (int m = 1; m <= 12; ++m) list->addItem(QString::number(m));
        list->setCurrentIndex(0);
    }
    try {
        // Without a site record the operator list is not touched. On a new screen it is then
        // empty, which panel() reports as position -1.
        if (!Has_Site_Record()) return;
        cobOperator->clear();
        cobOperator->addItem(" --- ");
        cobOperator->addItems(Operator_Names());
        cobOperator->setCurrentIndex(0);
    } catch (const DbError& e) {
        Report_Db_Error(e);
    }
}

void fmRegistration::Set_Registration_Header() {
    // The rows are emptied first, so no old rows stand under the new captions until the next load.
    lvRegModel->setRows({});
    // This caption is joined from two texts, and only the first depends on whether the language is
    // number 0.
    const QString active = Get_Res_Text(gLanguage == 0 ? 178 : 236) + " " + Get_Res_Text(186);
    lvRegModel->setHeaders({Get_Res_Text(43), Get_Res_Text(21), Get_Res_Text(18), Get_Res_Text(299), Get_Res_Text(171),
                            Get_Res_Text(27), Get_Res_Text(50), Get_Res_Text(177), active, Get_Res_Text(96),
                            Get_Res_Text(182), Get_Res_Text(118)});
    // Designed widths in twips: 600 is 40 pixels and 1200 is 80.
    const int widths[12] = {600, 1200, 1200, 1600, 1200, 1200, 1200, 1200, 1600, 1800, 1200, 1200};
    // A header wider than its designed column widens the column, so that no header is cut.
    for (int c = 0; c < 12; ++c) lvReg->setColumnWidth(c, qMax(widths[c] / kTwips, lvReg->header()->sectionSizeHint(c)));
}

void fmRegistration::cobSite_Search_AddItem() {
    cobSite_Search->clear();
    for (int i = 0; i < Registration_Search_Field_Count(); ++i) cobSite_Search->addItem(Registration_Search_Caption(i));
    // Position 2 is the field for which fromToLostFocus asks for a check of the serial no., and
    // position 1 is the date field of searchingByDate(). A change in the order of the search
    // fields must be followed in both.
    Set_List_Index(cobSite_Search, 2);
}

// ---- the list -----------------------------------------------------------------------------------

void fmRegistration::Load_Registration_List() {
    // While a searched serial no. is known to be missing, no query runs and the list keeps its
    // rows. An accepted search box or a newly chosen search field lifts this.
    if (Search_Serial_Missing) return;
    try {
        // The print table is filled before the rows are moved into the model, as they must not be
        // read after the move. If the query throws, neither is touched and the former list stays
        // visible.
        QVector<Registration_Row> rows =
            Query_Registration_List(cobSite_Search->currentIndex(), txFrom->text(), txTo->text(), List_Order);
        Fill_Registration_Print_Table(rows);
        lvRegModel->setRows(std::move(rows));
    } catch (const DbError& e) {
        Report_Db_Error(e);
    }
}

// Print: the list as the screen shows it now, with its average line, in a preview window.
void fmRegistration::buPrint_Click() {
    // The average row is added to the print table only. The model holds its own rows, so the list
    // on the screen does not show it.
    Load_Registration_List();
    if (auto report = Make_Registration_List_Report()) Platform::Report::showPreview(report);
}

void fmRegistration::cobSite_Search_Click() {
    // The new field gets its own text limit, and a missing serial no. from the former search no
    // longer holds back the list.
    Reset_Search_Boxes(txFrom, txTo, Registration_Search_Field(cobSite_Search->currentIndex()).maxLength);
    Search_Serial_Missing = false;
    Load_Registration_List();
}

void fmRegistration::opAsc_Click() {
    List_Order = "asc";
    Load_Registration_List();
}

void fmRegistration::opDesc_Click() {
    List_Order = "desc";
    Load_Registration_List();
}

void fmRegistration::fromToLostFocus(QLineEdit* box) {
    // Only the serial no. field has its text looked up. An empty box leaves the list as it is, a
    // missing serial no. stops further reloads, and an accepted text runs the search.
    switch (Leave_Search_Box(box, cobSite_Search->currentIndex() == 2)) {
        case Search_Box_Left::Empty: return;
        case Search_Box_Left::Missing: Search_Serial_Missing = true; return;
        case Search_Box_Left::Accepted: break;
    }
    Search_Serial_Missing = false;
    Load_Registration_List();
}

void fmRegistration::txFrom_LostFocus() { fromToLostFocus(txFrom); }
void fmRegistration::txTo_LostFocus() { fromToLostFocus(txTo); }

// ---- entry panel --------------------------------------------------------------------------------

void fmRegistration::setTextBoxOpen(QLineEdit* box, bool open, bool grey) {
    box->setEnabled(open);
    setBack(box, grey ? kGrey : gColor_TextBox_Back);
}

// Opens and closes the panel for one of five states: 1 a new repeater, 2 a new lubricator, 3 a
// loaded repeater, 4 a loaded lubricator with a known equipment type, 5 a loaded one without.
// Other numbers change nothing. Modes 1 and 2 open the serial no. box, and that is how Enter, Go
// and the list click recognise a new entry.
void fmRegistration::Set_Entry_Mode(quint8 mode) {
    if (mode < 1 || mode > 5) return;
    const bool newEntry = mode == 1 || mode == 2;
    txNode->setEnabled(newEntry);
    txInstall_Date->setEnabled(newEntry);
    txSerial_No->setEnabled(newEntry);
    txRFID->setEnabled(newEntry);

    const bool siteOpen = mode == 2 || mode == 4 || mode == 5;
    // A repeater takes no equipment or grease no. Mode 1 therefore also empties the boxes, so that
    // values typed before the option was chosen are not registered with it.
    for (QLineEdit* box : {txEquipment_No, txGrease_No}) {
        if (mode == 1) box->clear();
        setTextBoxOpen(box, siteOpen, !siteOpen);
    }

    if (mode == 1) cobInitial_Setting->setCurrentIndex(0);
    // The initial setting can be chosen only for a new lubricator and the active setting only for
    // a loaded one in mode 4, so the two lists are never open together.
    cobInitial_Setting->setEnabled(mode == 2);

    if (mode == 1) cobActive_Setting->setCurrentIndex(0);
    cobActive_Setting->setEnabled(mode == 4);
    if (mode != 5) setBack(cobActive_Setting, mode == 4 ? gColor_ComboBox_Back : kGrey);

    const bool optionsOpen = mode == 1 || mode == 2 || mode == 5;
    // Size and type are closed in modes 3 and 4, where the loaded lubricator already has an
    // equipment type. Mode 5 leaves them open so that one can be chosen.
    for (QRadioButton* o : {op150, op250, opRepeater, opGeneral_Bearing, opElectric_Motor}) o->setEnabled(optionsOpen);

    // The date box is closed in all modes, and mode 4 only gives it the colour of an open field.
    // Its text comes from the list click and from reviseLubricator.
    txAdjust_Date->setEnabled(false);
    setBack(txAdjust_Date, mode == 4 ? gColor_TextBox_Back : kGrey);

    buGo->setEnabled(mode == 2 || mode == 4 || mode == 5);
}

void fmRegistration::op150_Click() {
    gLubricator_Type = Lubricator_Type::ml150;
    // The flag works once: when set, the click records the size but keeps the current mode, then
    // clears the flag. Without it, Set_Entry_Mode(2) would reopen the serial no. of a loaded
    // lubricator and make it look like a new one.
    if (gSkip_150_Click) {
        gSkip_150_Click = false;
    } else {
        Set_Entry_Mode(2);
        opGeneral_Bearing->setEnabled(true);
        opElectric_Motor->setEnabled(true);
    }
    // A full unit in hundredths of ml: 15000 is 150.00 ml.
    Reg_Balance = 15000;
}

void fmRegistration::op250_Click() {
    gLubricator_Type = Lubricator_Type::ml250;
    if (gSkip_250_Click) {
        gSkip_250_Click = false;
    } else {
        Set_Entry_Mode(2);
        opGeneral_Bearing->setEnabled(true);
        opElectric_Motor->setEnabled(true);
    }
    // A full unit again, here 250.00 ml. The value still fits the qint16 used for balances, whose
    // limit is 32767.
    Reg_Balance = 25000;
}

void fmRegistration::opRepeater_Click() {
    gEquipment_Type = Equipment_Type::Repeater;
    Set_Entry_Mode(1);
    gLubricator_Type = Lubricator_Type::None;
    // These have to follow Set_Entry_Mode, because mode 1 enables both type options again.
    opGeneral_Bearing->setEnabled(false);
    opElectric_Motor->setEnabled(false);
    Reg_Balance = 0;
}

void fmRegistration::opGeneral_Bearing_Click() {
    gEquipment_Type = Equipment_Type::General_Bearing;
    // Works like the flag of the size options: one click that keeps the mode, then normal
    // behaviour again.
    if (gSkip_Bearing_Click)
        gSkip_Bearing_Click = false;
    else
        Set_Entry_Mode(2);
}

void fmRegistration::opElectric_Motor_Click() {
    gEquipment_Type = Equipment_Type::Electric_Motor;
    if (gSkip_Motor_Click)
        gSkip_Motor_Click = false;
    else
        Set_Entry_Mode(2);
}

void fmRegistration::txSerial_No_LostFocus() {
    // A closed box holds the serial no. of a loaded lubricator, which is of course registered, so
    // a warning would be wrong.
    if (!txSerial_No->isEnabled()) return;
    if (QApplication::focusWidget() == buGo) return;  // Go checks for itself
    const QString serial = txSerial_No->text().trimmed();
    if (serial.isEmpty()) return;
    // This only warns: the text stays and the focus is not pulled back.
    if (Is_Serial_Registered(serial))
        Platform::MsgBox(Registration_Caption("laSerial_No") + Get_Res_Text(188), Buttons::OK, Icon::Exclamation,
                         Get_Res_Text(122));
}

// Backspace, 127, Ctrl+V and the printable ASCII characters pass.
void fmRegistration::txSerial_No_KeyPress(int& keyAscii) {
    if (keyAscii == 8 || keyAscii == 127 || keyAscii == 22 || (keyAscii >= 32 && keyAscii <= 126)) return;
    keyAscii = 0;
}

void fmRegistration::txNode_LostFocus() {
    if (!txNode->isEnabled()) return;
    const QString text = txNode->text().trimmed();
    const double n = Val_Number(text);
    // The range is tested on the number before rounding, and a value above 65535 ends here without
    // a look-up.
    if (n > 65535) {
        Platform::MsgBox(Registration_Caption("laNode") + " " + Get_Res_Text(120), Buttons::OK, Icon::Exclamation,
                         Get_Res_Text(122));
        return;
    }
    if (text.isEmpty()) return;
    // The node is passed as qint32 because the upper half of the range, from 32768 on, does not
    // fit a signed 16-bit number.
    if (Is_Node_Used(qint32(Round_Even(n))))
        Platform::MsgBox(Registration_Caption("laNode") + Get_Res_Text(188), Buttons::OK, Icon::Exclamation,
                         Get_Res_Text(122));
}

// Stands in for the leave, double-click and key handlers of the watched boxes and the list.
// Returning true swallows the event, so the widget never sees it; everything else goes on to the
// base class.
bool fmRegistration::eventFilter(QObject* watched, QEvent* event) {
    // A key that went down elsewhere (the Tab that brought the focus in, the key that closed a
    // message box or the date picker) comes up here without being typed here.
    const bool keyedBox = watched == txInstall_Date || watched == txAdjust_Date || watched == txFrom ||
                          watched == txTo || watched == lvReg;
    // Asked for each event of these widgets and not only for releases, so it has to stay ahead of
    // the branches that use the result.
    const bool ownRelease = keyedBox && Is_Own_Key_Release(static_cast<QWidget*>(watched), event);
    if (event->type() == QEvent::FocusOut) {
        // A message box of our own taking the focus is no leaving of the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Nor is the screen closing: hiding it moves the focus away as a Tab would.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !isUnloading()) {
            if (watched == txFrom) txFrom_LostFocus();
            else if (watched == txTo) txTo_LostFocus();
            else if (watched == txSerial_No) txSerial_No_LostFocus();
            else if (watched == txNode) txNode_LostFocus();
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == txInstall_Date) txInstall_Date_DblClick();
        else if (watched == txAdjust_Date) txAdjust_Date_DblClick();
        else if (watched == txFrom) txFrom_DblClick();
        else if (watched == txTo) txTo_DblClick();
        // Swallowed, so that the box does not also select the word under the pointer after the
        // picker has set a date.
        if (watched == txInstall_Date || watched == txAdjust_Date || searchingByDate()) return true;
    } else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool dateBox = watched == txInstall_Date || watched == txAdjust_Date ||
                             ((watched == txFrom || watched == txTo) && searchingByDate());
        // Navigation keys pass through. For other keys both press and release are kept from the
        // box, and the reaction comes once, on the release. Typing 5 into a search date thus
        // inserts nothing and ends in Date_Field_KeyUp.
        if (dateBox && !Is_Navigation_Key(key)) {
            // Typing into a date field is refused; a search date takes Enter to reload.
            if (ownRelease) {
                if (enter && (watched == txFrom || watched == txTo))
                    Load_Registration_List();
                else
                    Date_Field_KeyUp(static_cast<QLineEdit*>(watched));
            }
            return true;
        }
    }
    // Reached for searches other than by date. With a date search, the Enter press has returned
    // above and its release does the reload, so one keystroke runs one query.
    if (event->type() == QEvent::KeyPress && (watched == txFrom || watched == txTo)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) Load_Registration_List();
    }
    // A key released in the list loads its current row, which lets the arrow keys stand in for the
    // mouse.
    if (ownRelease && watched == lvReg) lvReg_Click();
    return WorkingScreen::eventFilter(watched, event);
}

// Position 1 of the search fields is the install date; From and To then act as date boxes filled
// by the picker.
bool fmRegistration::searchingByDate() const { return cobSite_Search->currentIndex() == 1; }

void fmRegistration::pickInto(QLineEdit* box, bool notAfterToday) {
    box->setText(Pick_Date(notAfterToday));
    // A day later than today counts as today, in the picker's memory too.
    if (notAfterToday && gCalendar_Date > Platform::today()) gCalendar_Date = Platform::today();
    // Date_Field_KeyUp hands this date to Refuse_Date_Typing, so it has to follow what the box now
    // shows.
    Last_Picked_Date = Parse_Date(box->text());
}

// Install and adjust dates are limited to today, while the two search dates below may lie in the
// future.
void fmRegistration::txInstall_Date_DblClick() { pickInto(txInstall_Date, true); }
void fmRegistration::txAdjust_Date_DblClick() { pickInto(txAdjust_Date, true); }

void fmRegistration::txFrom_DblClick() {
    // In the other searches a double click keeps its ordinary meaning in a text box.
    if (!searchingByDate()) return;
    pickInto(txFrom, false);
    Load_Registration_List();
}

void fmRegistration::txTo_DblClick() {
    if (!searchingByDate()) return;
    pickInto(txTo, false);
    Load_Registration_List();
}

void fmRegistration::Date_Field_KeyUp(QLineEdit* box) { Refuse_Date_Typing(box, Last_Picked_Date); }

// Takes one snapshot of the panel for the field checks, the insert and the revise, so that they
// read the same values. The types, the approval name and the balance come from globals and
// Reg_Balance, not from widgets, and must therefore be kept up to date by the option handlers and
// the list click.
Entry_Panel fmRegistration::panel() const {
    Entry_Panel p;
    Lubricator_Entry& e = p.entry;
    e.serialNo = txSerial_No->text();
    e.application = txApplication->text();
    e.installRegion = txInstall_Region->text();
    e.installDate = txInstall_Date->text();
    e.equipmentNo = txEquipment_No->text();
    e.greaseNo = txGrease_No->text();
    e.rfid = txRFID->text();
    e.node = txNode->text();
    e.adjustDate = txAdjust_Date->text();
    e.initialSetting = cobInitial_Setting->currentText();
    e.operatorName = cobOperator->currentText();
    e.approvalBy = gApproval_By;
    e.equipmentType = gEquipment_Type;
    e.lubricatorType = gLubricator_Type;
    e.balance = Reg_Balance;
    p.serialEnabled = txSerial_No->isEnabled();
    p.op150 = op150->isChecked();
    p.op250 = op250->isChecked();
    p.opRepeater = opRepeater->isChecked();
    p.opGeneralBearing = opGeneral_Bearing->isChecked();
    p.opElectricMotor = opElectric_Motor->isChecked();
    // Tells an empty operator list (-1) from one standing on its \" --- \" entry (0).
    p.operatorIndex = cobOperator->count() == 0 ? -1 : cobOperator->currentIndex();
    p.initialIndex = cobInitial_Setting->currentIndex();
    return p;
}

void fmRegistration::showCheck(const Field_Check& c) {
    Platform::MsgBox(c.message, Buttons::OK, Icon::Exclamation, Get_Res_Text(122));
    // The check names its control as text; a name that matches no widget leaves the focus where it
    // is.
    if (QWidget* w = findChild<QWidget*>(c.focus)) w->setFocus();
}

bool fmRegistration::Check_Entry_Field(quint8 code) {
    // The leading :: picks the free function of the register, since the member of the same name
    // would otherwise hide it.
    const Field_Check c = ::Check_Entry_Field(code, panel());
    if (!c.ok) showCheck(c);
    return c.ok;
}

void fmRegistration::Clear_Entry_Fields() {
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        // The search also finds the line edit inside an editable list. That one belongs to its
        // list and is left out here; the loop below resets the lists by position.
        if (qobject_cast<QComboBox*>(box->parentWidget())) continue;
        box->clear();
    }
    // The chosen search field survives the clearing, although the From and To boxes are emptied
    // with the other boxes.
    for (QComboBox* list : findChildren<QComboBox*>())
        if (list != cobSite_Search && list->count() > 0) list->setCurrentIndex(0);
    for (QButtonGroup* g : {sizeGroup, typeGroup, orderGroup}) Clear_Options(g);
    gLubricator_Type = Lubricator_Type::None;
    gEquipment_Type = Equipment_Type::None;
}

// ---- buttons ------------------------------------------------------------------------------------

void fmRegistration::buAdd_Click() {
    if (m_batchRunning) return;
    gReg_Serial_No.clear();
    buDelete->setEnabled(false);
    // The reload reads the From and To boxes, so it has to come before Clear_Entry_Fields empties
    // them.
    Load_Registration_List();
    Clear_Entry_Fields();
    // Mode 2 opens the serial no. box again after a loaded lubricator, so that the next Enter
    // inserts.
    Set_Entry_Mode(2);
    buRevise->setEnabled(false);
    buEnter->setEnabled(true);
}

void fmRegistration::buBack_Click() {
    if (m_batchRunning) return;
    gCalc_Serial_No.clear();
    gReg_Serial_No.clear();
    // The screen is about to close, so no pointer to it may stay behind for other code to follow.
    gRegistration_Open = nullptr;
    try {
        // A calculation still waiting would otherwise be found by a later registration. If this
        // fails, the error is shown and the screen closes all the same.
        Delete_kv_tmp();
    } catch (const DbError& e) {
        Report_Db_Error(e);
    }
    unload();
    Screens::bringToFront(ScreenCode::Home_Page);
}

void fmRegistration::buGo_Click() {
    if (m_batchRunning) return;
    const Field_Check c = Check_Go_Fields(panel());
    if (!c.ok) {
        showCheck(c);
        return;
    }
    // The calculation screen is brought up by its code alone and gets no arguments. The serial no.
    // and whether it is new therefore travel in globals, which must be set before the switch.
    gCalc_Serial_No = txSerial_No->text();
    gCalc_New_Serial = txSerial_No->isEnabled();
    Screens::bringToFront(ScreenCode::Calculation);
}

// Only unlocks Enter. The write itself happens in buEnter_Click, which takes the revise path
// because the serial no. box is closed.
void fmRegistration::buRevise_Click() { buEnter->setEnabled(true); }

void fmRegistration::setBusy(bool busy) {
    m_batchRunning = busy;
    // Disabling the frame disables everything inside it. When it is enabled again, controls that
    // had been closed one by one stay closed, so the entry mode is kept.
    Frame1->setEnabled(!busy);
    if (MDIForm1* main = MDIForm1::instance()) main->menuBar()->setEnabled(!busy);
}

// Registers the lubricator or batch on the panel; false when nothing was registered.
bool fmRegistration::addLubricators() {
    // Stays 0 unless something is inserted; buEnter_Click tests for that to notice the first
    // lubricator.
    New_Auto_Id = 0;
    const QString typed = txSerial_No->text().trimmed();
    QStringList serials{typed};
    bool batch = false;
    // The batch question is put only for a serial no. that can be counted up from, and its default
    // answer is the second button, so a plain Enter key registers a single lubricator.
    if (Is_Numeric_Serial(typed) && Platform::MsgBox(Get_Res_Text(208), Buttons::YesNo, Icon::Information, Get_Res_Text(209),
                                    DefaultButton::Second) == Answer::Yes) {
        const QString text = Platform::InputBox(Get_Res_Text(210), Get_Res_Text(210), "1").trimmed();
        if (text.isEmpty()) return false;  // cancelled
        const std::optional<double> value = Read_Decimal(text);
        // Unreadable text and numbers beyond about a signed 16-bit count are refused: 32767
        // passes, 32768 does not.
        if (!value || *value < -32768.5 || *value > 32767.5) {
            Platform::MsgBox(Get_Res_Text(210) + Get_Res_Text(120), Buttons::OK, Icon::Exclamation, Get_Res_Text(122));
            return false;
        }
        const int count = int(Round_Even(*value));
        // A count of 0 or below registers nothing; the rest of Enter runs as for any other count.
        if (count <= 0) return true;
        batch = true;
        // The look-up is handed in as a function, so that the list can be built around serial nos.
        // already registered before anything is written.
        serials = Batch_Serials(typed, count, [](const QString& s) { return Is_Serial_Registered(s); });
    }
    if (serials.isEmpty()) return false;
    // auto_id may not pass the last entry of the per-lubricator tables, and no serial no. its column.
    bool tooLong = false;
    // Typed text cannot exceed 15 characters, but a batch can grow past that when its numbers gain
    // a digit.
    for (const QString& s : serials) tooLong = tooLong || s.size() > 15;
    // The new ids run on from the next free one, so the last is next + count - 1: five lubricators
    // starting at 998 end at 1002. The test comes before the first insert, so a batch that would
    // not fit is refused as a whole.
    if (tooLong || Next_Auto_Id() + serials.size() - 1 > kMaxAutoId) {
        Platform::MsgBox(Registration_Caption("laSerial_No") + Get_Res_Text(120), Buttons::OK, Icon::Exclamation,
                         Get_Res_Text(122));
        txSerial_No->setFocus();
        return false;
    }

    // Copied before the insert starts, because the progress callback overwrites the serial no. and
    // node boxes.
    const Lubricator_Entry entry = panel().entry;
    setBusy(true);
    try {
        const QVector<qint32> ids = Register_Lubricators(entry, serials, [&](const QString& serial) {
            // A single registration needs no progress display and skips the wait. In a batch each
            // serial no. stays visible for 0.05 seconds, which adds about 5 seconds for 100 of
            // them.
            if (!batch) return;
            txSerial_No->setText(serial);
            txNode->setText("0");
            // Paints at once, since the loop over the batch does not return to the event loop
            // between inserts.
            repaint();
            Wait_Seconds(0.05f);
        });
        New_Auto_Id = ids.isEmpty() ? 0 : ids.last();
    } catch (const DbError& e) {
        setBusy(false);
        // The callback may have left another serial no. in the box, so the typed one is put back
        // for the next try.
        txSerial_No->setText(typed);
        Report_Db_Error(e);
        return false;
    }
    setBusy(false);
    return true;
}

// Confirms, checks the fields, then inserts or updates, rebuilds the id maps and reloads the list.
// The ways out all lie before mStop_Click, so once that has run, mStart_Click is reached as well.
// A new return in between would break this pairing.
void fmRegistration::buEnter_Click() {
    if (m_batchRunning) return;
    // Cleared before the question is asked, so answering No also ends the reminder that blocks
    // clicks on the list.
    gCalc_Pending = false;
    if (Platform::MsgBox(Get_Res_Text(44), Buttons::YesNo, Icon::Exclamation, Get_Res_Text(161),
                         DefaultButton::Second) != Answer::Yes)
        return;
    const Field_Check c = Check_Enter_Fields(panel());
    if (!c.ok) {
        showCheck(c);
        return;
    }
    // Stays closed after a save, until Add or Revise is pressed; only a failed save opens it again
    // below.
    buEnter->setEnabled(false);
    MDIForm1* main = MDIForm1::instance();
    if (!gSetup_Flow && main) main->mStop_Click();

    bool saved = true;
    if (txSerial_No->isEnabled()) {
        saved = addLubricators();
        // The first lubricator ever registered ends the empty state and lets the main window load
        // its initial settings. A count of 0 also returns true, which is why the id is tested as
        // well.
        if (saved && New_Auto_Id > 0 && gNo_Lubricator) {
            gNo_Lubricator = false;
            if (main) main->Form_Load_Initial_Setting();
            // This screen stays open: a calculator opened from it later must keep it behind.
            gCalc_From_Registration = true;
        }
    } else {
        saved = reviseLubricator();
    }

    try {
        // Runs before the list is reloaded and whether or not the save worked. A failure here is
        // reported but leaves `saved` as it is, because the register has been written by then.
        Rebuild_Auto_Id_Maps();
    } catch (const DbError& e) {
        Report_Db_Error(e);
    }
    Load_Registration_List();
    if (saved) {
        Clear_Entry_Fields();
        Set_Entry_Mode(2);
    } else {
        buEnter->setEnabled(true);  // what was typed stays for another try
    }
    if (main) main->mStart_Click();
    // The reopening of this screen is left to the timer, so that it does not happen while this
    // handler is still running on it.
    if (saved && gSetup_Flow) Timer1.setEnabled(true);
}

void fmRegistration::Timer1_Timer() {
    // Makes the timer fire once only.
    Timer1.setEnabled(false);
    Platform::Sleep(100);
    // The home page's Registration tile: during the first-run flow it brings the registration
    // screen up afresh.
    if (MDIForm1* main = MDIForm1::instance()) main->mRegistration_Click();
    // Cleared after the click above, which still has to find the first-run flow in progress.
    gSetup_Flow = false;
}

// ---- showing, revising and deleting a registered lubricator ------------------------------------

void fmRegistration::lvReg_Click() {
    // A calculation waiting to be saved would lose its lubricator if another row were loaded over
    // it.
    if (gCalc_Pending) {
        Platform::MsgBox(Get_Res_Text(321), Buttons::OK, Icon::None, Platform::applicationTitle());
        return;
    }
    if (lvRegModel->rowCount() == 0) return;
    // An open box with text is a new entry in progress, which loading a row would overwrite. After
    // a normal load the box is closed, so the next click passes.
    if (txSerial_No->isEnabled() && !txSerial_No->text().isEmpty()) {
        Platform::MsgBox(Registration_Caption("laSerial_No") + ": " + txSerial_No->text() + Get_Res_Text(247),
                         Buttons::OK, Icon::Exclamation, Get_Res_Text(33));
        return;
    }
    const QModelIndex current = lvReg->currentIndex();
    if (!current.isValid()) return;
    const int r = current.row();
    buEnter->setEnabled(false);
    buAdd->setEnabled(true);
    buRevise->setEnabled(true);
    buDelete->setEnabled(true);

    txInstall_Region->setText(lvRegModel->cell(r, 4));
    // Read back from the box and not from the cell. A text cut to the box's length limit is then
    // remembered in its cut form and does not look like an edit when the revise is saved.
    Loaded.installRegion = txInstall_Region->text();
    txApplication->setText(lvRegModel->cell(r, 5));
    Loaded.application = txApplication->text();
    Set_List_Text(cobOperator, lvRegModel->cell(r, 11));
    txInstall_Date->setText(lvRegModel->cell(r, 1));
    txEquipment_No->setText(lvRegModel->cell(r, 6));
    Loaded.equipmentNo = txEquipment_No->text();
    txSerial_No->setText(lvRegModel->cell(r, 2));
    txGrease_No->setText(lvRegModel->cell(r, 7));
    Loaded.greaseNo = txGrease_No->text();

    std::optional<QSqlRecord> row;
    try {
        // The order by rowid makes the choice fixed should several rows carry the same serial no.:
        // the lowest rowid is shown.
        row = gConn.firstRow("select * from kv_ref where serial_no=? order by rowid limit 1", {txSerial_No->text()});
    } catch (const DbError& e) {
        Report_Db_Error(e);
    }
    // A row deleted since the list was loaded: only the list's fields can be shown.
    if (!row) return;
    const QSqlRecord& k = *row;

    cobInitial_Setting->setCurrentIndex(0);
    const int initial = cobInitial_Setting->findText(QString::number(Int(k, "initial_setting")));
    // findText gives the position of the month, or -1. A stored 3 is found at position 3, and a
    // stored 0 is not in the list, so qMax turns -1 into position 0, \" --- \". For a value
    // outside 0 to 12 the list stays on \" --- \".
    if (Int(k, "initial_setting") == 0 || initial > 0) {
        cobInitial_Setting->setCurrentIndex(qMax(0, initial));
        Loaded.initialIndex = quint8(qMax(0, initial));
    }

    const qint64 size = Int(k, "lubricator_type");
    if (size == Lubricator_Type::ml150) Select_Option(op150);
    else if (size == Lubricator_Type::ml250) Select_Option(op250);
    else gLubricator_Type = Lubricator_Type::None;

    const qint64 type = Int(k, "equ_type");
    // Bearing and motor results sit in columns with the same endings, so only the prefix differs.
    // The first volume and interval are shown when that volume is above 0, otherwise the second
    // pair: with B_replenishing0 at 0 and B_replenishing1 at 12, the boxes show 12 and
    // B_interval1.
    auto showResults = [&](const char* prefix) {
        const QString p = QString::fromLatin1(prefix);
        const bool first = Val_Dot(Text(k, p + "_replenishing0")) > 0;
        txVolume->setText(Text(k, p + (first ? "_replenishing0" : "_replenishing1")));
        txInterval->setText(Text(k, p + (first ? "_interval0" : "_interval1")));
        txG_Day->setText(Text(k, "g_day"));
        txG_Week->setText(Text(k, "g_week"));
        txG_Month->setText(Text(k, "g_month"));
        txSet_Period_Ref->setText(Text(k, "ref_month"));
        Loaded.setPeriodRef = txSet_Period_Ref->text();
    };
    if (type == Equipment_Type::General_Bearing) {
        Select_Option(opGeneral_Bearing);
        gEquipment_Type = Equipment_Type::General_Bearing;
        showResults("B");
    } else if (type == Equipment_Type::Electric_Motor) {
        Select_Option(opElectric_Motor);
        gEquipment_Type = Equipment_Type::Electric_Motor;
        showResults("M");
    } else if (type == Equipment_Type::Repeater) {
        gEquipment_Type = Equipment_Type::Repeater;
        Select_Option(opRepeater);
        // A repeater has no results of its own, so those of the lubricator shown before are
        // removed.
        for (QLineEdit* box : {txVolume, txInterval, txG_Day, txG_Week, txG_Month, txSet_Period_Ref}) box->clear();
    } else {
        gEquipment_Type = Equipment_Type::None;
    }
    // A stored fraction may lack its leading zero; \".5\" is shown as \"0.5\".
    for (QLineEdit* box : {txVolume, txG_Day, txG_Week, txG_Month})
        if (box->text().startsWith('.')) box->setText("0" + box->text());

    const QString adjust = Text(k, "adjust_date");
    const QDate adjustDay = Parse_Date(adjust);
    // A text that does not read as a date is shown up to its first blank, which cuts off a time of
    // day.
    txAdjust_Date->setText(adjustDay.isValid() ? Normalize_Date(Date_Text(adjustDay)) : adjust.section(' ', 0, 0));
    Loaded.inspectionDate = Text(k, "date_of_inspection");
    // Stored in ml and kept in hundredths: 123.45 becomes 12345. This follows the size options on
    // purpose, as their click handlers put a full balance into the same member.
    Reg_Balance = qint16(Round_Even(Num(k, "balance") * 100));
    Loaded.balanceDate = Text(k, "modify_balance_date");

    cobActive_Setting->setCurrentIndex(0);
    // Same matching as for the initial setting. The remembered position is what Update_Lubricator
    // receives as the old setting.
    const int active = cobActive_Setting->findText(QString::number(Int(k, "active_setting")));
    if (Int(k, "active_setting") == 0 || active > 0) {
        cobActive_Setting->setCurrentIndex(qMax(0, active));
        Loaded.activeIndex = quint8(qMax(0, active));
    }
    txRFID->setText(Text(k, "rfid_code"));
    // The hidden node box carries the stored node, so that a revise keeps it.
    txNode->setText(QString::number(Int(k, "zb_node")));
    gReg_Serial_No = txSerial_No->text().trimmed();

    if (!txInstall_Date->text().trimmed().isEmpty()) {
        // Chosen last, when the equipment type is known. Each of these modes closes the serial no.
        // box, which turns the next Enter into a revise.
        if (gEquipment_Type == Equipment_Type::Repeater) Set_Entry_Mode(3);
        else if (gEquipment_Type == Equipment_Type::None) Set_Entry_Mode(5);
        else Set_Entry_Mode(4);
    }
}

void fmRegistration::lvReg_DblClick() {
    // The click of this double click has shown the reminder already and stopped.
    if (gCalc_Pending) return;
    lvReg_Click();
    // An open box with text means that lvReg_Click refused to load the row, so there is no
    // selected lubricator to show a record for.
    if (txSerial_No->isEnabled() && !txSerial_No->text().isEmpty()) return;
    gSelected_Serial = txSerial_No->text().trimmed();
    Screens::bringToFront(ScreenCode::Individual_Record);
}

Revise_Entry fmRegistration::reviseEntry() const {
    Revise_Entry e;
    // Copies the shared part of the entry into the base of the revise entry, leaving only the
    // three additional fields to be filled here.
    static_cast<Lubricator_Entry&>(e) = panel().entry;
    e.activeSetting = cobActive_Setting->currentText();
    e.activeIndex = cobActive_Setting->currentIndex();
    e.setPeriodRef = txSet_Period_Ref->text();
    return e;
}

// Saves the revise of the shown lubricator; false when nothing was saved.
bool fmRegistration::reviseLubricator() {
    const QString today = Normalize_Date(Date_Text(Platform::today()));
    // Kept because the box may be changed before the write; on a failure it goes back to what the
    // user saw.
    const QString adjustBefore = txAdjust_Date->text();
    if (txAdjust_Date->text().trimmed().isEmpty()) {
        txAdjust_Date->setText(today);
        Last_Picked_Date = Platform::today();
    }
    try {
        const QString serial = txSerial_No->text().trimmed();
        if (!serial.isEmpty()) {
            // Compares the stored active setting with the list as text. Changing it from 3 to 6
            // makes today the adjust date; with 3 still chosen the date stays. This has to come
            // before reviseEntry(), which reads the date from the box.
            const QVariant stored = gConn.scalar("select active_setting from kv_ref where serial_no=? limit 1", {serial});
            if (stored.isValid() && stored.toString() != cobActive_Setting->currentText()) txAdjust_Date->setText(today);
        }
        Reg_Balance = Update_Lubricator(reviseEntry(), Loaded);
    } catch (const DbError& e) {
        txAdjust_Date->setText(adjustBefore);
        Report_Db_Error(e);
        return false;
    }
    return true;
}

// Pauses the main window's work, deletes, rebuilds the id maps and starts it again. A database
// error is caught, so the restart is reached then too, and the panel stays filled for another try.
void fmRegistration::buDelete_Click() {
    if (m_batchRunning) return;
    const QString serial = txSerial_No->text().trimmed();
    if (Platform::MsgBox(Get_Res_Text(240) + serial + ".\r\n" + Get_Res_Text(44), Buttons::YesNo, Icon::Exclamation,
                         Get_Res_Text(161), DefaultButton::Second) != Answer::Yes)
        return;
    MDIForm1* main = MDIForm1::instance();
    if (main) main->mStop_Click();
    bool deleted = true;
    try {
        Delete_Existed_Serial(txSerial_No->text());
        Rebuild_Auto_Id_Maps();
    } catch (const DbError& e) {
        deleted = false;
        Report_Db_Error(e);
    }
    Load_Registration_List();
    if (deleted) {
        Clear_Entry_Fields();
        Set_Entry_Mode(2);
        // Possible only after Set_Entry_Mode(2), because a disabled box cannot take the focus.
        txSerial_No->setFocus();
    }
    if (main) main->mStart_Click();
}

void fmRegistration::buTake_Click() {
    // Without a connection to the handheld nothing is changed and this method shows no message of
    // its own.
    if (!Connect_PDA()) return;
    const QString card = Platform::programFolder() + "/Card.txt";
    // A copy that did not finish leaves an older card file as it was: it is not read.
    if (!Copy_PDA_To_PC_Quiet(Device_Tallowin_Path("Card.txt"), card)) return;
    QFile f(card);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    // Each line replaces the one before it, so the box ends up with the last line of the file; an
    // empty file leaves it unchanged.
    QTextStream in(&f);
    while (!in.atEnd()) txRFID->setText(in.readLine());
}
