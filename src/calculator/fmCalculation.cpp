/*
 * Runs the calculator screen: it builds a general bearing tab and an electric motor tab, turns
 * what is typed and ticked there into a base quantity, a base interval and six factors, and shows
 * the corrected interval, feed rates, months and dial. The handlers put their input into
 * mBase_Volume, mBase_Interval and mFactor and call Recalculate, which writes the result of
 * Calc_Feed_Rate into the tab's boxes. Both tabs share these members and mCondition_Group_Index,
 * so code that moves between tabs has to reset or reload them. Form_Load chooses registration or
 * menu mode by whether a serial number was handed over. Enter checks the result, replaces the
 * stored row, hands the figures to the registration screen and closes the calculator.
 */
#include "calculator/fmCalculation.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "calculator/CalcPictures.h"
#include "calculator/CalcRecord.h"
#include "calculator/HandOver.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/Look.h"
#include "shared/Texts.h"
#include "shell/Documents.h"

using Platform::Answer;
using Platform::Buttons;
using Platform::Icon;

namespace {

constexpr int kTwips = 15;  // twips per pixel at 96 dpi
// Whole-number division drops the fraction: 3700 twips give 246 pixels, not 246.67.
int px(int twips) { return twips / kTwips; }

QString T(int n) { return Get_Res_Text(n); }
// Control names carry their index in brackets, so arrayName("op150", 1) gives "op150(1)".
QString arrayName(const QString& name, int index) { return QStringLiteral("%1(%2)").arg(name).arg(index); }

QLabel* makeLabel(const QString& name, bool wrap = false) {
    auto* l = new QLabel;
    l->setObjectName(name);
    l->setWordWrap(wrap);
    return l;
}

// The fixed size keeps the layout still when the pixmap is replaced or cleared later, and
// Load_Dial_Picture scales its picture to this size.
QLabel* makePicture(const QString& name, const QSize& size) {
    QLabel* l = makeLabel(name);
    l->setProperty("picture", true);
    l->setFixedSize(size);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A locked box is read-only rather than disabled: the user cannot type in it, but code still sets
// its text.
QLineEdit* makeBox(const QString& name, bool locked = false, int width = 60) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setReadOnly(locked);
    e->setFixedWidth(width);
    return e;
}

QCheckBox* makeCheck(const QString& name) {
    auto* c = new QCheckBox;
    c->setObjectName(name);
    return c;
}

QRadioButton* makeOption(const QString& name, QButtonGroup* group) {
    auto* r = new QRadioButton;
    r->setObjectName(name);
    if (group) group->addButton(r);
    return r;
}

// The palette's Button role carries the colour, and autoFillBackground makes Qt paint the button's
// area from the palette.
QPushButton* makeButton(const QString& name, quint32 bgr) {
    auto* b = new QPushButton;
    b->setObjectName(name);
    QPalette p = b->palette();
    p.setColor(QPalette::Button, Ole_Color(bgr));
    b->setPalette(p);
    b->setAutoFillBackground(true);
    return b;
}

// The bytes run blue, green, red from the high end: 0x8080FF is blue 80, green 80, red FF, a light
// red, and 0x80FFFF is a light yellow. Reading them as RGB would swap red and blue.
constexpr quint32 kRed = 0x8080FF, kYellow = 0x80FFFF, kWhite = 0xFFFFFF;

QGroupBox* makeFrame(const QString& name) {
    auto* g = new QGroupBox;
    g->setObjectName(name);
    g->setFlat(true);
    return g;
}

// An option group may show no selection: unselecting needs the group's exclusivity lifted. No
// click handler runs, as for the original option buttons.
void unselect(QRadioButton* option) {
    // An option that is not selected needs no work, so the group's exclusivity is lifted only when
    // there is a selection to take away. It is restored straight after, otherwise two options of
    // the group could be selected together.
    if (!option->isChecked()) return;
    QButtonGroup* g = option->group();
    if (g) g->setExclusive(false);
    option->setChecked(false);
    if (g) g->setExclusive(true);
}

// Fills a list without running its handler; its position is then none (-1).
void fillList(QComboBox* list, const QStringList& items) {
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(items);
    // Adding items to an empty list selects entry 0 by itself. Going back to -1 makes a later
    // setCurrentIndex(0) a real change, so that call does run the list's handler; ComboBox_AddItem
    // and ck_Serial_Click depend on this.
    list->setCurrentIndex(-1);
}

void clearList(QComboBox* list) {
    const QSignalBlocker block(list);
    list->clear();
}

// The number is rounded and then held within the 16-bit range before the cast, because
// mBase_Interval is a qint16. A value of 40000 becomes 32767 instead of wrapping round to -25536.
qint16 wholeInterval(const QString& text) {
    const qint64 v = Round_Even(Box_Number(text));
    return qint16(std::clamp<qint64>(v, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

// When Stored_Text yields nothing for the column, the box keeps the text it has, so a caller that
// wants an empty box must clear it beforehand.
void setStored(QLineEdit* box, const QSqlRecord& row, const char* column, bool leadingZero = false) {
    if (const auto text = Stored_Text(row, QLatin1String(column))) box->setText(leadingZero ? Leading_Zero(*text) : *text);
}

// The SQL text goes to the log only; the message box shows the translated text with the error's
// message. Callers return after this, so the operation that failed is not carried on.
void reportDbError(const DbError& e) {
    qWarning("%s (%s)", qPrintable(e.message()), qPrintable(e.sql()));
    Platform::MsgBox(With_Detail(T(25) + T(120), e.message()), Buttons::OK, Icon::Critical, T(122));
}

enum class Key_Filter { None, Digits, General_Volume, Motor_Volume };

// Codes 8 and 127 are backspace and delete, 13 is the carriage return. A filtered box takes just
// what its case lists, so a comma is refused in both quantity boxes and the decimal separator
// typed there is ".".
bool keyAllowed(Key_Filter f, ushort c) {
    const bool digit = c >= '0' && c <= '9';
    const bool edit = c == 8 || c == 127;
    switch (f) {
        case Key_Filter::None: return true;
        case Key_Filter::Digits: return digit || edit;
        case Key_Filter::General_Volume: return digit || edit || c == '.' || c == 13;
        case Key_Filter::Motor_Volume: return digit || edit || c == '.';
    }
    return true;
}

// These arrays are indexed by Condition_Group, so their order has to follow that enum. A group
// added there needs an entry here, in the labels and in the columns.
const char* const kConditionNames[kCondition_Groups] = {"ckLubricator", "ckTemperature", "ckContamination",
                                                        "ckMoisture",   "ckVibrtaion",   "ckOthers"};
const char* const kConditionLabels[kCondition_Groups] = {"laLubricator", "laTemperature", "laContamination",
                                                         "laMoisture",   "laVibrtaion",   "laOthers"};
// Restore_Conditions puts "B_" or "M_" in front of these, so the moisture entry is read as
// "B_moisture" for the bearing tab. The spelling is part of the column name that is looked up and
// must not be changed here alone.
const char* const kConditionColumns[kCondition_Groups] = {"lubricator", "temperature", "contamination",
                                                          "moisture",   "vibrtaion",   "others"};

}  // namespace

// =============================================================================================
// Construction

fmCalculation::fmCalculation() : WorkingScreen(ScreenCode::Calculation, "fmCalculation") { build(); }

// Creates and places the controls first and connects the handlers last. Adding the first tab and
// setting the starting texts would otherwise send signals to handlers while parts of the screen
// are still unset.
void fmCalculation::build() {
    Frame2 = new QWidget(this);
    Frame2->setObjectName("Frame2");
    auto* outer = new QVBoxLayout(Frame2);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);

    // Top strip: the serial no. and its Enter.
    auto* top = new QHBoxLayout;
    laSerial_No = makeLabel("laSerial_No");
    txSerial_No = makeBox("txSerial_No", false, 150);
    buEnter_for_Serial = makeButton("buEnter_for_Serial", kRed);
    top->addWidget(laSerial_No);
    top->addWidget(txSerial_No);
    top->addWidget(buEnter_for_Serial);
    top->addStretch();
    outer->addLayout(top);

    // Controls that each tab has once, made before the tabs place them.
    for (int t = 0; t < 2; ++t) {
        // Each tab has its own group, so choosing 150 or 250 on one tab leaves the choice on the
        // other alone.
        auto* capacity = new QButtonGroup(this);
        op150[t] = makeOption(arrayName("op150", t), capacity);
        op250[t] = makeOption(arrayName("op250", t), capacity);
        txG_Day[t] = makeBox(arrayName("txG_Day", t), true, 56);
        txG_Week[t] = makeBox(arrayName("txG_Week", t), true, 56);
        txG_Month[t] = makeBox(arrayName("txG_Month", t), true, 56);
        txM[t] = makeBox(arrayName("txM", t), true, 40);
        laG_Day[t] = makeLabel(arrayName("laG_Day", t));
        laG_Week[t] = makeLabel(arrayName("laG_Week", t));
        laG_Month[t] = makeLabel(arrayName("laG_Month", t));
        laSet_Period_ref[t] = makeLabel(arrayName("laSet_Period_ref", t));
        laM[t] = makeLabel(arrayName("laM", t));
        Label2[t] = makeLabel(arrayName("Label2", t));
        Label3[t] = makeLabel(arrayName("Label3", t));
        buEnter[t] = makeButton(arrayName("buEnter", t), kRed);
        buReset[t] = makeButton(arrayName("buReset", t), kWhite);
        buBack[t] = makeButton(arrayName("buBack", t), kYellow);
    }
    // Slot 0 holds no label here and in the next array; code that walks them has to start at 1 or
    // test for null.
    laReplenishing_Volume = {nullptr, makeLabel("laReplenishing_Volume(1)")};
    laRelubrication_Interval = {nullptr, makeLabel("laRelubrication_Interval(1)")};
    for (int i = 0; i < 3; ++i) {
        laReplenishing_Volume1[size_t(i)] = makeLabel(arrayName("laReplenishing_Volume1", i));
        laRelubrication_Interval1[size_t(i)] = makeLabel(arrayName("laRelubrication_Interval1", i));
    }
    // The unit labels are numbered 1 to 4, so slot 0 stays null and loops over them begin at 1.
    laG1[0] = laHour1[0] = nullptr;
    for (int i = 1; i <= 4; ++i) {
        laG1[size_t(i)] = makeLabel(arrayName("laG1", i));
        laHour1[size_t(i)] = makeLabel(arrayName("laHour1", i));
    }

    SSTab1 = new QTabWidget;
    SSTab1->setObjectName("SSTab1");
    // The order of these two calls fixes the tab numbers: 0 is the general bearing, 1 the electric
    // motor. The tab argument of the handlers and the first index of ckCondition and
    // mResult_Complete are the same numbers.
    SSTab1->addTab(buildGeneralBearingTab(), QString());
    SSTab1->addTab(buildElectricMotorTab(), QString());
    outer->addWidget(SSTab1);

    Image6 = makeLabel("Image6");
    Image6->setProperty("picture", true);
    Image6->setAlignment(Qt::AlignCenter);
    Image6->setMinimumHeight(28);
    Image6->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so eventFilter watches the picture for the mouse release and
    // calls Image6_Click.
    Image6->installEventFilter(this);
    outer->addWidget(Image6);

    // Texts the typed boxes start with.
    for (QLineEdit* box : {txOutside_Diameter, txTotal_Bearing_Width, txVolume[1], txInterval[1], txVolume1[1],
                           txInterval1[1], txDesignation, txRotation_speed})
        box->setText("0");

    // Handlers.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { SSTab1_Click(); });
    On_Click(buEnter_for_Serial, [this] { buEnter_for_Serial_Click(); });
    // The filter catches the Enter key in the serial box, which does the same as the button beside
    // it.
    txSerial_No->installEventFilter(this);
    for (int t = 0; t < 2; ++t) {
        On_Click(op150[t], [this, t] { op150_Click(t); });
        On_Click(op250[t], [this, t] { op250_Click(t); });
        On_Click(buEnter[t], [this, t] { buEnter_Click(t); });
        On_Click(buReset[t], [this, t] { buReset_Click(t); });
        On_Click(buBack[t], [this, t] { buBack_Click(t); });
        // The group's own box count bounds the loop because the rest of its slots in ckCondition
        // are null. The lambda captures tab, group and box by value, as the loop variables are
        // gone when the click comes.
        for (int g = 0; g < kCondition_Groups; ++g)
            for (int b = 0; b < Condition_Box_Count(g); ++b)
                On_Click(ckCondition[size_t(t)][size_t(g)][size_t(b)], [this, t, g, b] { Condition_Click(t, g, b); });
    }
    for (int i = 0; i < 2; ++i) On_Click(ckCondition1[size_t(i)], [this, i] { ckCondition1_Click(i); });
    for (int i = 0; i < kBearing_Types; ++i) {
        On_Click(opType_of_Bearing[size_t(i)], [this, i] { opType_of_Bearing_Click(i); });
        // A list that is emptied reports position -1. Skipping it keeps the handler from using -1
        // as an index or wiping the interval.
        connect(cobRotation_Speeds[size_t(i)], &QComboBox::currentIndexChanged, this,
                [this, i](int pos) { if (pos >= 0) cobRotation_Speeds_Click(i); });
    }
    for (int i = 0; i < kMotor_Boxes; ++i)
        On_Click(ck_Serial[size_t(i)], [this, i] { ck_Serial_Click(i); });
    connect(cobRPM, &QComboBox::currentIndexChanged, this, [this](int pos) { if (pos >= 0) cobRPM_Click(); });
    On_Click(opBearing_Type, [this] { opBearing_Type_Click(); });
    On_Click(opInput_inst, [this] { opInput_inst_Click(); });
    // These are the boxes with key filtering or with work to do when the focus leaves; eventFilter
    // tells them apart by comparing the watched pointer.
    for (QLineEdit* box : {txOutside_Diameter, txTotal_Bearing_Width, txInterval[1], txInterval1[1], txVolume[1],
                           txVolume1[1]})
        box->installEventFilter(this);
}

// Builds the six condition groups of one tab and records their boxes in ckCondition[tab]. The
// names end in the tab number plus 1, so tab 0 has "ckLubricator1(0)" and tab 1
// "ckLubricator2(0)".
QWidget* fmCalculation::buildConditions(int tab) {
    auto* w = new QWidget;
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    const QString suffix = QString::number(tab + 1);
    for (int g = 0; g < kCondition_Groups; ++g) {
        auto* box = new QVBoxLayout;
        box->setSpacing(0);
        QLabel* heading = makeLabel(QLatin1String(kConditionLabels[g]) + suffix);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        laCondition[size_t(tab)][size_t(g)] = heading;
        if (g == Group_Lubricator) {
            auto* row = new QHBoxLayout;
            row->setSpacing(10);  // the heading and its "Fixed within" read as two words
            QLabel* fixedWithin = makeLabel(tab == 0 ? "laFixed_Within" : "Label11");
            (tab == 0 ? laFixed_Within : Label11) = fixedWithin;
            row->addWidget(heading);
            row->addWidget(fixedWithin);
            row->addStretch();
            box->addLayout(row);
        } else {
            box->addWidget(heading);
        }
        auto& boxes = ckCondition[size_t(tab)][size_t(g)];
        // Groups have different numbers of boxes but share one array size. The unused slots must
        // be null, since the Clear functions walk whole groups and test each pointer.
        boxes.fill(nullptr);
        for (int b = 0; b < Condition_Box_Count(g); ++b) {
            QCheckBox* c = makeCheck(arrayName(QLatin1String(kConditionNames[g]) + suffix, b));
            if (g == Group_Moisture) {
                QFont f("Arial");
                f.setPointSizeF(7);
                c->setFont(f);
            }
            boxes[size_t(b)] = c;
            box->addWidget(c);
        }
        box->addStretch();
        // Two groups stand side by side in each row: group 3, moisture, goes to row 1, column 1,
        // and group 4 starts row 2.
        grid->addLayout(box, g / 2, g % 2);
    }
    // Column 2 is empty and takes the spare width, which keeps the two columns of groups together
    // on the left.
    grid->setColumnStretch(2, 1);
    return w;
}

// Sets up what the tabs have in common, the description on top and the pictures in a left column,
// and returns the row of columns. The caller adds its own middle and right columns to it, after
// the left one.
QHBoxLayout* fmCalculation::buildPage(QWidget* page, QLabel* description, QLabel* illustration, QLabel* dial) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(description);
    auto* columns = new QHBoxLayout;
    // Room between the columns, so that the notes heading two columns never read as one line.
    columns->setSpacing(18);
    layout->addLayout(columns);
    auto* left = new QVBoxLayout;
    left->addWidget(illustration);
    left->addWidget(dial);
    left->addStretch();
    columns->addLayout(left);
    return columns;
}

// The buttons come from build, which has to create them before the tabs are built; this only
// places them.
QHBoxLayout* fmCalculation::buildButtons(int tab) {
    auto* row = new QHBoxLayout;
    row->addWidget(buReset[tab]);
    row->addWidget(buEnter[tab]);
    row->addWidget(buBack[tab]);
    return row;
}

// Lays out the three rates with their units and returns the row without a heading. The bearing tab
// inserts Label3 at position 0 of it, while the motor tab puts its Label3 in a grid cell beside
// the row.
QHBoxLayout* fmCalculation::buildFeedRates(int tab) {
    auto* row = new QHBoxLayout;
    for (auto [box, unit] : {std::pair{txG_Day[tab], laG_Day[tab]}, {txG_Week[tab], laG_Week[tab]},
                             {txG_Month[tab], laG_Month[tab]}}) {
        row->addWidget(box);
        row->addWidget(unit);
    }
    row->addStretch();
    return row;
}

namespace {

// A row of a frame's grid: caption, box, unit.
void addRow(QGridLayout* grid, int row, QLabel* caption, QWidget* box, QLabel* unit = nullptr) {
    grid->addWidget(caption, row, 0);
    // A box without a unit spans the unit's column too, so a wide box such as the designation does
    // not stretch the column of the narrow ones.
    grid->addWidget(box, row, 1, 1, unit ? 1 : 2);
    if (unit) grid->addWidget(unit, row, 2);
}

// The locked quantity and interval boxes of a tab.
QGroupBox* resultsFrame(const QString& name, QLabel* volumeCaption, QLineEdit* volume, QLabel* grams,
                        QLabel* intervalCaption, QLineEdit* interval, QLabel* hours) {
    QGroupBox* frame = makeFrame(name);
    auto* grid = new QGridLayout(frame);
    addRow(grid, 0, volumeCaption, volume, grams);
    addRow(grid, 1, intervalCaption, interval, hours);
    return frame;
}

}  // namespace

// Builds tab 0: dimensions and bearing types in the middle, the user's own figures, conditions,
// capacity and feed rates on the right. Index 0 of txVolume and txInterval is the locked
// calculated box, index 1 the one the user types in.
QWidget* fmCalculation::buildGeneralBearingTab() {
    Frame1 = new QWidget;
    Frame1->setObjectName("Frame1");
    laDescription1 = makeLabel("laDescription1", true);
    Image1 = makePicture("Image1", QSize(150, 120));
    Image1->setPixmap(Draw_Bearing_Picture(Image1->size()));
    Image2 = makePicture("Image2", QSize(150, 150));
    QHBoxLayout* columns = buildPage(Frame1, laDescription1, Image1, Image2);

    // Middle: bearing data and results.
    auto* mid = new QVBoxLayout;
    Label5 = makeLabel("Label5", true);
    mid->addWidget(Label5);
    frDimensions = makeFrame("frDimensions");
    auto* dims = new QGridLayout(frDimensions);
    dims->setVerticalSpacing(3);
    laOutside_Diameter = makeLabel("laOutside_Diameter");
    txOutside_Diameter = makeBox("txOutside_Diameter", false, 50);
    Label6 = makeLabel("Label6");
    laTotal_Bearing_Width = makeLabel("laTotal_Bearing_Width");
    txTotal_Bearing_Width = makeBox("txTotal_Bearing_Width", false, 50);
    Label8 = makeLabel("Label8");
    addRow(dims, 0, laOutside_Diameter, txOutside_Diameter, Label6);
    addRow(dims, 1, laTotal_Bearing_Width, txTotal_Bearing_Width, Label8);
    for (int i = 0; i < 2; ++i) {
        ckCondition1[size_t(i)] = makeCheck(arrayName("ckCondition1", i));
        dims->addWidget(ckCondition1[size_t(i)], 2 + i, 0, 1, 3);
    }
    laType_of_Bearing = makeLabel("laType_of_Bearing");
    laRotation_Speeds = makeLabel("laRotation_Speeds");
    dims->addWidget(laType_of_Bearing, 4, 0);
    dims->addWidget(laRotation_Speeds, 4, 1, 1, 2);
    auto* types = new QButtonGroup(this);
    for (int i = 0; i < kBearing_Types; ++i) {
        opType_of_Bearing[size_t(i)] = makeOption(arrayName("opType_of_Bearing", i), types);
        cobRotation_Speeds[size_t(i)] = new QComboBox;
        cobRotation_Speeds[size_t(i)]->setObjectName(arrayName("cobRotation_Speeds", i));
        cobRotation_Speeds[size_t(i)]->setMinimumWidth(100);
        // A hidden list that runs parallel to the visible one: position n here is the base
        // interval of speed range n. It is in no layout, so it needs Frame1 as its parent to be
        // owned and destroyed with the tab.
        cobRotation_Hours[size_t(i)] = new QComboBox(Frame1);
        cobRotation_Hours[size_t(i)]->setObjectName(arrayName("cobRotation_Hours", i));
        cobRotation_Hours[size_t(i)]->hide();
        // Rows 0 to 4 are taken by the two dimensions, the two position boxes and the headings, so
        // type 0 starts at row 5.
        dims->addWidget(opType_of_Bearing[size_t(i)], 5 + i, 0);
        dims->addWidget(cobRotation_Speeds[size_t(i)], 5 + i, 1, 1, 2);
    }
    mid->addWidget(frDimensions);
    Label12 = makeLabel("Label12", true);
    mid->addWidget(Label12);
    txVolume[0] = makeBox("txVolume(0)", true);
    txInterval[0] = makeBox("txInterval(0)", true);
    Frame5 = resultsFrame("Frame5", laReplenishing_Volume[1], txVolume[0], laG1[1], laRelubrication_Interval[1],
                          txInterval[0], laHour1[1]);
    mid->addWidget(Frame5);
    auto* months = new QHBoxLayout;
    months->addWidget(laSet_Period_ref[0]);
    months->addWidget(txM[0]);
    months->addWidget(laM[0]);
    months->addStretch();
    mid->addLayout(months);
    mid->addLayout(buildButtons(0));
    mid->addStretch();
    columns->addLayout(mid);

    // Right: the user's own instructions, the conditions, capacity and feed rates.
    auto* right = new QVBoxLayout;
    Label13 = makeLabel("Label13", true);
    right->addWidget(Label13);
    Frame4 = makeFrame("Frame4");
    auto* own = new QGridLayout(Frame4);
    own->setVerticalSpacing(2);
    txVolume[1] = makeBox("txVolume(1)");
    txInterval[1] = makeBox("txInterval(1)");
    Lbl_designation = makeLabel("Lbl_designation");
    Txt_designation = makeBox("Txt_designation", false, 140);
    Txt_designation->setMaxLength(50);
    Label16 = makeLabel("Label16");
    Text1 = makeBox("Text1");
    Label15 = makeLabel("Label15");
    addRow(own, 0, laReplenishing_Volume1[2], txVolume[1], laG1[4]);
    addRow(own, 1, laRelubrication_Interval1[2], txInterval[1], laHour1[4]);
    addRow(own, 2, Lbl_designation, Txt_designation);
    addRow(own, 3, Label16, Text1, Label15);
    right->addWidget(Frame4);
    Label14 = makeLabel("Label14", true);
    right->addWidget(Label14);
    right->addWidget(buildConditions(0));
    auto* capacity = new QHBoxLayout;
    capacity->addWidget(Label2[0]);
    capacity->addWidget(op150[0]);
    capacity->addWidget(op250[0]);
    capacity->addStretch();
    right->addLayout(capacity);
    QHBoxLayout* feed = buildFeedRates(0);
    feed->insertWidget(0, Label3[0]);
    right->addLayout(feed);
    right->addStretch();
    columns->addLayout(right, 1);

    // Hidden value lists and the caution that this tab does not show.
    cob150 = new QComboBox(Frame1);
    cob150->setObjectName("cob150");
    cob150->hide();
    cob250 = new QComboBox(Frame1);
    cob250->setObjectName("cob250");
    cob250->hide();
    Label9 = new QLabel(Frame1);
    Label9->setObjectName("Label9");
    Label9->hide();
    laCaution1 = new QLabel(Frame1);
    laCaution1->setObjectName("laCaution1");
    laCaution1->hide();
    return Frame1;
}

// Builds tab 1: series, size and rpm, results, capacity and feed rates in the middle, the user's
// own figures, conditions and the caution on the right. In txVolume1 and txInterval1, index 0 is
// again the locked result and index 1 the typed box.
QWidget* fmCalculation::buildElectricMotorTab() {
    Frame3 = new QWidget;
    Frame3->setObjectName("Frame3");
    laDescription2 = makeLabel("laDescription2", true);
    Image4 = makePicture("Image4", QSize(150, 120));
    Image4->setPixmap(Draw_Motor_Picture(Image4->size()));
    Image5 = makePicture("Image5", QSize(150, 150));
    QHBoxLayout* columns = buildPage(Frame3, laDescription2, Image4, Image5);

    // Middle: series, size and rpm; results, capacity, feed rates and months.
    auto* mid = new QVBoxLayout;
    Label1 = makeLabel("Label1", true);
    mid->addWidget(Label1);
    Frame6 = makeFrame("Frame6");
    auto* boxes = new QGridLayout(Frame6);
    boxes->setVerticalSpacing(2);
    const auto& captions = Motor_Box_Captions();
    for (int i = 0; i < kMotor_Boxes; ++i) {
        ck_Serial[size_t(i)] = makeCheck(arrayName("ck_Serial", i));
        ck_Serial[size_t(i)]->setText(captions[size_t(i)]);
        // Four boxes a row: series boxes 0 to 7 fill rows 0 and 1, and size boxes 8 to 22 run from
        // row 2 to row 5, column 2. That leaves row 6 for the rpm row.
        const int cell = i < kMotor_Series ? i : 8 + (i - kMotor_Series);
        boxes->addWidget(ck_Serial[size_t(i)], cell / 4, cell % 4);
    }
    // The rpm row is placed by language (Set_Calculation_Captions).
    auto* rpmRow = new QWidget;
    rpmRow->setObjectName("rpmRow");
    // The row has no layout of its own: its three children are positioned with setGeometry, so a
    // fixed size is needed to reserve their space in the grid.
    rpmRow->setFixedSize(px(3700), 26);
    laSpeed = new QLabel(rpmRow);
    laSpeed->setObjectName("laSpeed");
    cobRPM = new QComboBox(rpmRow);
    cobRPM->setObjectName("cobRPM");
    laRPM1 = new QLabel(rpmRow);
    laRPM1->setObjectName("laRPM1");
    // The list is spoken by its entry; its caption and unit name it.
    laSpeed->setBuddy(cobRPM);
    laRPM1->setBuddy(cobRPM);
    boxes->addWidget(rpmRow, 6, 0, 1, 4);
    mid->addWidget(Frame6);
    Label4 = makeLabel("Label4", true);
    mid->addWidget(Label4);
    txVolume1[0] = makeBox("txVolume1(0)", true);
    txInterval1[0] = makeBox("txInterval1(0)", true);
    Frame7 = resultsFrame("Frame7", laReplenishing_Volume1[0], txVolume1[0], laG1[2], laRelubrication_Interval1[0],
                          txInterval1[0], laHour1[2]);
    mid->addWidget(Frame7);
    Frame10 = makeFrame("Frame10");
    auto* f10 = new QGridLayout(Frame10);
    f10->addWidget(Label2[1], 0, 0);
    auto* capacity = new QHBoxLayout;
    capacity->addWidget(op150[1]);
    capacity->addWidget(op250[1]);
    capacity->addStretch();
    f10->addLayout(capacity, 0, 1);
    f10->addWidget(Label3[1], 1, 0);
    f10->addLayout(buildFeedRates(1), 1, 1);
    f10->addWidget(laSet_Period_ref[1], 2, 0);
    auto* months = new QHBoxLayout;
    months->addWidget(txM[1]);
    months->addWidget(laM[1]);
    months->addStretch();
    f10->addLayout(months, 2, 1);
    mid->addWidget(Frame10);
    mid->addLayout(buildButtons(1));
    mid->addStretch();
    columns->addLayout(mid);

    // Right: instructions, conditions, the caution.
    auto* right = new QVBoxLayout;
    Label17 = makeLabel("Label17", true);
    right->addWidget(Label17);
    Frame8 = makeFrame("Frame8");
    auto* own = new QGridLayout(Frame8);
    own->setVerticalSpacing(2);
    txVolume1[1] = makeBox("txVolume1(1)");
    txInterval1[1] = makeBox("txInterval1(1)");
    lbDesignation = makeLabel("lbDesignation");
    txDesignation = makeBox("txDesignation", false, 140);
    lbRotation_speed = makeLabel("lbRotation_speed");
    txRotation_speed = makeBox("txRotation_speed");
    Label7 = makeLabel("Label7");
    addRow(own, 0, laReplenishing_Volume1[1], txVolume1[1], laG1[3]);
    addRow(own, 1, laRelubrication_Interval1[1], txInterval1[1], laHour1[3]);
    addRow(own, 2, lbDesignation, txDesignation);
    addRow(own, 3, lbRotation_speed, txRotation_speed, Label7);
    right->addWidget(Frame8);
    Label18 = makeLabel("Label18", true);
    right->addWidget(Label18);
    right->addWidget(buildConditions(1));
    auto* caution = new QGridLayout;
    Image7 = makePicture("Image7", QSize(32, 28));
    Image7->setPixmap(Draw_Caution_Picture(Image7->size()));
    Label10 = makeLabel("Label10");
    laCaution2 = makeLabel("laCaution2", true);
    QFont cautionFont("Arial");
    cautionFont.setPointSizeF(7);
    laCaution2->setFont(cautionFont);
    caution->addWidget(Image7, 0, 0, 2, 1, Qt::AlignTop);
    caution->addWidget(Label10, 0, 1);
    caution->addWidget(laCaution2, 1, 1);
    right->addLayout(caution);
    right->addStretch();
    columns->addLayout(right, 1);

    opBearing_Type = new QRadioButton(Frame3);
    opBearing_Type->setObjectName("opBearing_Type");
    opBearing_Type->hide();
    opInput_inst = new QRadioButton(Frame3);
    opInput_inst->setObjectName("opInput_inst");
    opInput_inst->hide();
    return Frame3;
}

// =============================================================================================
// Load, reset, captions, lists

void fmCalculation::Form_Load() {
    // 2. Look of the screen; the notes and the moisture boxes keep their designed fonts.
    QFont note("Arial");
    note.setPointSizeF(6.75);
    laDescription1->setFont(note);
    laDescription2->setFont(note);
    Set_Form_Fonts(this);
    Set_Form_Back(this, gColor_Form_Back);
    Set_Form_Back(Frame1, gColor_Form_Back);
    Set_Form_Back(Frame3, gColor_Form_Back);
    Set_Form_Colours(this);
    // 3.-6.
    mPending_Reset = 0;
    // ck_Serial_Click and cobRPM_Click read mRPM_Table, so it is filled before any motor box can
    // be ticked or restored.
    Fill_RPM_Table();
    // Four characters limit the dimensions to 9999 mm, as the key filter lets through digits only.
    txOutside_Diameter->setMaxLength(4);
    txTotal_Bearing_Width->setMaxLength(4);
    txVolume1[1]->setMaxLength(7);
    txInterval1[1]->setMaxLength(4);
    Load_Dial_Picture(0, "0");
    Load_Dial_Picture(1, "0");
    // QPixmap yields a null picture when the file is missing or cannot be read; the label is then
    // cleared and loading goes on.
    const QPixmap logo(Platform::programPath("Logo\\copyright_" + gLanguage_Tags[gLanguage] + "(tallowin).bmp"));
    if (logo.isNull())
        Image6->clear();
    else
        Image6->setPixmap(logo);
    // 7.-9. The mode comes from the serial no. handed over.
    txSerial_No->setText(gCalc_Serial_No);
    // A blank serial number means that the screen was opened from the menu, so a registration flag
    // left from before must not stand.
    if (txSerial_No->text().trimmed().isEmpty()) gCalc_From_Registration = false;
    Close_Other_Child_Forms(quint8(ScreenCode::Calculation));
    // 10.-11.
    Set_Calculation_Captions();
    // The reset comes before the lists are filled, so on the first load there are no entries to
    // move through. ComboBox_AddItem afterwards puts the speed lists at entry 0, which leaves
    // gCalc_Speed_Index at 0, a position Result_Is_Complete does not accept.
    Reset_Values();
    ComboBox_AddItem();
    // One "F" for each of the three shaft boxes, the same form that Shaft_Flags_Text gives when
    // none is ticked, so Enter can store it even if no shaft box was touched.
    mShaft_Flags = "F,F,F";

    if (!txSerial_No->text().trimmed().isEmpty()) {
        // 12. Registration mode: only the lubricator's tab, its capacity fixed.
        const int e = gEquipment_Type == 0 ? 0 : 1;
        (gLubricator_Type == 1 ? op250 : op150)[e]->setChecked(true);
        // The capacity is set first and then locked; buReset_Click is what unlocks it again.
        op150[e]->setEnabled(false);
        op250[e]->setEnabled(false);
        SSTab1->setTabEnabled(e, true);
        // Changing the tab can run SSTab1_Click. It leaves the values alone here, because the
        // serial box is already filled and mPending_Reset is 0.
        SSTab1->setCurrentIndex(e);
        // The other tab is disabled only after the switch, since Qt moves away from a current tab
        // that gets disabled.
        SSTab1->setTabEnabled(1 - e, false);
        if (e == 0)
            Read_General_bearing();
        else
            Read_Electric_Motor();
        // For a serial number that is not new, Enter stays off until Reset is pressed, so a stored
        // calculation is not replaced by opening it and pressing Enter.
        buEnter[0]->setEnabled(gCalc_New_Serial);
        buEnter[1]->setEnabled(gCalc_New_Serial);
        // Kept for the hand-over: a new registration gets the months as its initial setting, an
        // existing one gets today as its adjust date.
        mNew_Registration = gCalc_New_Serial;
        txSerial_No->setEnabled(false);
        buEnter_for_Serial->setEnabled(false);
        buBack[0]->setEnabled(false);
        buBack[1]->setEnabled(false);
    } else {
        // 13. Menu mode: both tabs free, nothing can be saved.
        SSTab1->setTabEnabled(0, true);
        SSTab1->setTabEnabled(1, true);
        SSTab1->setCurrentIndex(0);
        for (int t = 0; t < 2; ++t) {
            op150[t]->setEnabled(true);
            op250[t]->setEnabled(true);
            // Reset has to be off as well, because buReset_Click enables both Enter buttons.
            buReset[t]->setEnabled(false);
            buEnter[t]->setEnabled(false);
        }
        mNew_Registration = false;
        txSerial_No->setEnabled(true);
        buEnter_for_Serial->setEnabled(true);
    }
    Set_TextBox_Colours(txSerial_No);
    Fit_Frame();
    // Captions measured again once shown (their fonts and wrapping settle then) size it anew.
    On_Event(Frame2, QEvent::LayoutRequest, [this] { Fit_Frame(); });
    Write_Log("fmCalculation/Form_Load", 1, "1");
}

// Returns both tabs to no selection, factors of 1.0 and an empty dial. The dimensions, the ticked
// replenishing position and the user's own figures are not touched. It runs on load and, in menu
// mode, at each change of tab.
void fmCalculation::Reset_Values() {
    mFactor.fill(1.0f);
    mCondition_Group_Index.fill(-1);
    frDimensions->setEnabled(true);
    Frame5->setEnabled(false);
    for (int i = 0; i < kBearing_Types; ++i) {
        unselect(opType_of_Bearing[size_t(i)]);
        // A speed list becomes usable only when opType_of_Bearing_Click enables the one beside the
        // chosen type.
        cobRotation_Speeds[size_t(i)]->setEnabled(false);
    }
    for (int t = 0; t < 2; ++t) {
        unselect(op150[t]);
        unselect(op250[t]);
    }
    for (QCheckBox* box : ck_Serial) box->setChecked(false);
    // Set after the boxes are unticked, so that nothing the unticking runs can leave an old choice
    // behind.
    mMotor_Series = mMotor_Size = -1;
    Clear_General_Bearing();
    Clear_Electric_Motor();
    Load_Dial_Picture(0, "0");
    Load_Dial_Picture(1, "0");
    Write_Log("fmCalculation/Reset_Values", 1, "1");
}

void fmCalculation::Fill_RPM_Table() { mRPM_Table = Motor_RPM_Table(); }

void fmCalculation::ComboBox_AddItem() {
    const auto& types = Bearing_Types();
    for (int t = 0; t < kBearing_Types; ++t) {
        fillList(cobRotation_Speeds[size_t(t)], types[size_t(t)].speeds);
        // Moving from -1 to 0 runs cobRotation_Speeds_Click, which writes an interval of 0 and
        // sets the speed index to 0. The hours list is filled just after, so that handler still
        // finds it empty or with its old entries.
        cobRotation_Speeds[size_t(t)]->setCurrentIndex(0);
        fillList(cobRotation_Hours[size_t(t)], types[size_t(t)].hours);
        cobRotation_Hours[size_t(t)]->setCurrentIndex(0);
    }
    QStringList r150, r250;
    for (const QString& r : Rate_Table_150()) r150 << r;
    for (const QString& r : Rate_Table_250()) r250 << r;
    fillList(cob150, r150);
    fillList(cob250, r250);
}

// Sets the texts for the current language, and gives controls without a caption of their own an
// accessible name made from the texts around them. It also places the rpm row, whose widths depend
// on the language.
void fmCalculation::Set_Calculation_Captions() {
    auto name = [](QWidget* box, const QString& caption) { box->setAccessibleName(caption.trimmed()); };
    setWindowTitle(T(25));
    laSerial_No->setText(T(18));
    name(txSerial_No, T(18));
    buEnter_for_Serial->setText(gLanguage == 0 ? T(149) : T(268));
    SSTab1->setTabText(0, T(40));
    SSTab1->setTabText(1, T(58));
    for (int t = 0; t < 2; ++t) {
        buReset[t]->setText(T(249));
        buEnter[t]->setText(T(149));
        buBack[t]->setText(T(250));
        Label2[t]->setText(T(20));
        Label3[t]->setText(T(183));
        laG_Day[t]->setText(T(212));
        laG_Week[t]->setText(T(213));
        laG_Month[t]->setText(T(214));
        laSet_Period_ref[t]->setText(T(185));
        laM[t]->setText(T(186));
        op150[t]->setText("150ml");
        op250[t]->setText("250ml");
        name(txG_Day[t], T(183) + " " + T(212));
        name(txG_Week[t], T(183) + " " + T(213));
        name(txG_Month[t], T(183) + " " + T(214));
        name(txM[t], T(185));
        for (int g = 0; g < kCondition_Groups; ++g) {
            laCondition[size_t(t)][size_t(g)]->setText(T(Condition_Heading_Text(g)));
            for (int b = 0; b < Condition_Box_Count(g); ++b)
                ckCondition[size_t(t)][size_t(g)][size_t(b)]->setText(T(Condition_Caption_Text(g, b)));
        }
    }
    laReplenishing_Volume[1]->setText(T(68));
    for (QLabel* l : laReplenishing_Volume1) l->setText(T(68));
    laRelubrication_Interval[1]->setText(T(69));
    for (QLabel* l : laRelubrication_Interval1) l->setText(T(69));
    for (int i = 1; i <= 4; ++i) {
        laG1[size_t(i)]->setText(T(102));
        laHour1[size_t(i)]->setText(T(111));
    }
    // Result and instruction boxes share their captions: the unit and the frame tell them apart.
    const auto bare = [](QString t) {
        // Removes spaces at the ends and then trailing colons, the plain one and the full-width
        // one (U+FF1A). "Result: " becomes "Result", so it can stand inside the brackets of an
        // accessible name.
        t = t.trimmed();
        while (t.endsWith(':') || t.endsWith(QChar(0xFF1A))) t.chop(1);
        return t;
    };
    const QString result = " (" + bare(T(61)) + ")", instructions = " (" + bare(T(197)) + ")";
    for (QLineEdit* box : {txVolume[0], txVolume1[0]}) name(box, T(68) + " " + T(102) + result);
    for (QLineEdit* box : {txInterval[0], txInterval1[0]}) name(box, T(69) + " " + T(111) + result);
    for (QLineEdit* box : {txVolume[1], txVolume1[1]}) name(box, T(68) + " " + T(102) + instructions);
    for (QLineEdit* box : {txInterval[1], txInterval1[1]}) name(box, T(69) + " " + T(111) + instructions);
    // The name includes the button's present text, so this has to come after that text is set
    // above.
    name(buEnter_for_Serial, T(18) + " " + buEnter_for_Serial->text());
    Image1->setAccessibleName(bare(T(60)));
    Image4->setAccessibleName(T(180));
    Image7->setAccessibleName(bare(T(85)));
    Image6->setAccessibleName(Web_Page_Address());
    laFixed_Within->setText(T(202));
    Label11->setText(T(202));

    // General bearing.
    laDescription1->setText(T(59));
    Label5->setText(T(306));
    Label12->setText(T(307));
    Label13->setText(T(308));
    Label14->setText(T(309));
    Lbl_designation->setText(T(270));
    name(Txt_designation, T(270));
    Label16->setText(T(89));
    name(Text1, T(89) + " rpm" + instructions);
    Label15->setText("rpm");
    laOutside_Diameter->setText(T(62));
    name(txOutside_Diameter, T(62));
    laTotal_Bearing_Width->setText(T(63));
    name(txTotal_Bearing_Width, T(63));
    Label6->setText(T(39));
    Label8->setText(T(39));
    ckCondition1[0]->setText(T(66));
    ckCondition1[1]->setText(T(67));
    laType_of_Bearing->setText(T(190));
    laRotation_Speeds->setText(T(191));
    for (int i = 0; i < kBearing_Types; ++i) {
        opType_of_Bearing[size_t(i)]->setText(T(192 + i));
        // Each list is told apart by its bearing type, a caption of the option beside it.
        Name_List(cobRotation_Speeds[size_t(i)], T(192 + i) + " " + T(191), true);
    }
    Label9->setText(T(85));
    laCaution1->setText(T(128));

    // Electric motor.
    laDescription2->setText(gLanguage == 0 ? T(59) : T(94));
    Label1->setText(T(310));
    Label4->setText(T(311));
    Label17->setText(T(312));
    Label18->setText(T(313));
    lbDesignation->setText(T(270));
    name(txDesignation, T(270));
    lbRotation_speed->setText(T(89));
    name(txRotation_speed, T(89) + " rpm" + instructions);
    Label7->setText("rpm");
    laSpeed->setText(T(89));
    name(cobRPM, T(89) + " " + T(112));
    laRPM1->setText(T(112));
    Label10->setText(T(85));
    laCaution2->setText(T(92));

    // The notes are larger in Spanish.
    QFont note = laDescription1->font();
    note.setPointSizeF(gLanguage == 3 ? 8 : 6.75);
    laDescription1->setFont(note);
    laDescription2->setFont(note);

    // The rpm row by language: width of its label, left of the list and of its unit, unit width.
    struct Row { int labelWidth, listLeft, unitLeft, unitWidth; };
    // In twips. For language 0 the list starts at 1680 / 15 = 112 pixels and is 92 wide, so it
    // ends at 204 and the unit follows at 208. The right end of the unit has to stay within the
    // 246 pixels of rpmRow: the last row ends at 173 + 66 = 239.
    const Row row = gLanguage == 0 ? Row{1515, 1680, 3120, 300}
                    : gLanguage == 3 ? Row{1715, 1880, 3320, 300}
                                     : Row{1030, 1200, 2600, 990};
    laSpeed->setGeometry(0, 3, px(row.labelWidth), 20);
    cobRPM->setGeometry(px(row.listLeft), 0, px(1380), 24);
    laRPM1->setGeometry(px(row.unitLeft), 3, px(row.unitWidth), 20);
}

// Shows the dial for a month count given as text; "0" stands for no setting. The spoken
// description is set before the picture is loaded, so it is right even when the picture is
// missing.
void fmCalculation::Load_Dial_Picture(int tab, const QString& months) {
    QLabel* image = tab == 0 ? Image2 : Image5;
    // What the dial shows, for a screen reader.
    image->setAccessibleName(T(tab == 0 ? 40 : 58));
    image->setAccessibleDescription(T(tab == 0 ? 40 : 58) + ": " + months + " " + T(187));
    const QPixmap dial(Platform::programPath(Dial_Picture(months)));
    // Clearing the label keeps the dial of an earlier result from standing beside the new month
    // count.
    if (dial.isNull()) {
        image->clear();
        return;
    }
    // A picture that fits the label is shown as it is and not enlarged; a larger one is shrunk in
    // proportion. In a label of 150 x 150, a picture of 200 x 100 is bounded to 150 x 100, which
    // differs from its size, so it is scaled to 150 x 75.
    image->setPixmap(dial.size().boundedTo(image->size()) == dial.size()
                         ? dial
                         : dial.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// =============================================================================================
// Recalculation

void fmCalculation::Calc_Interval_And_Feed_Rate(int tab, float fLubricator, float fTemperature,
                                                float fContamination, float fMoisture, float fVibration,
                                                float fShaft) {
    // The base quantity and interval come from members that both tabs use, so the caller must have
    // loaded them for this tab. The factors have to be listed in the order of Condition_Group, as
    // the array carries no names.
    const Feed_Rate_Result r =
        Calc_Feed_Rate(op150[tab]->isChecked(), op250[tab]->isChecked(), mBase_Volume, mBase_Interval,
                       {fLubricator, fTemperature, fContamination, fMoisture, fVibration, fShaft});
    QLineEdit* interval = tab == 0 ? txInterval[0] : txInterval1[0];
    // Recorded for every stage and before the early returns. Texts of an earlier result may stay
    // in the boxes, and this flag is what stops Enter from accepting them.
    mResult_Complete[size_t(tab)] = r.stage == Feed_Rate_Result::Complete;
    switch (r.stage) {
        // Without a capacity option the boxes keep their texts; choosing one later calculates
        // through Capacity_Click.
        case Feed_Rate_Result::No_Capacity: return;
        case Feed_Rate_Result::No_Base: break;
        // The rates, months and dial are left as they were; only the interval box shows the 0.
        case Feed_Rate_Result::Zero_Interval: interval->setText(r.interval); return;
        case Feed_Rate_Result::Complete:
            interval->setText(r.interval);
            mG_Day = r.gDay;
            txG_Day[tab]->setText(r.gDayText);
            txG_Week[tab]->setText(r.gWeekText);
            txG_Month[tab]->setText(r.gMonthText);
            txM[tab]->setText(QString::number(r.months));
            // Months of 0, when no setting fits, lead to the same picture that Reset_Values loads.
            Load_Dial_Picture(tab, txM[tab]->text());
            break;
    }
    // Also reached when there is no base value, where it only puts the "0" in front of texts
    // already standing there, such as ".5".
    for (QLineEdit* box : {txG_Day[tab], txG_Month[tab], txG_Week[tab]}) box->setText(Leading_Zero(box->text()));
}

// Passes the six shared factors on. A handler that changes one of them, a base value or the
// capacity ends with this call, so that the boxes follow the input.
void fmCalculation::Recalculate(int tab) {
    Calc_Interval_And_Feed_Rate(tab, mFactor[Group_Lubricator], mFactor[Group_Temperature],
                                mFactor[Group_Contamination], mFactor[Group_Moisture], mFactor[Group_Vibration],
                                mFactor[Group_Shaft]);
}

// Tells whether the shown result belongs to the present inputs, which Enter requires. The flag of
// the last calculation is not enough by itself: a capacity, type or size may have been unselected
// since, so the inputs are checked again.
bool fmCalculation::Result_Is_Complete(int tab) const {
    if (tab < 0 || tab > 1 || !mResult_Complete[size_t(tab)]) return false;
    if (!op150[tab]->isChecked() && !op250[tab]->isChecked()) return false;
    for (QLineEdit* box : {txG_Day[tab], txG_Week[tab], txG_Month[tab]})
        if (box->text().trimmed().isEmpty()) return false;
    // The speed index must be above 0 because entry 0 of a speed list is the " --- " line, which
    // has no interval.
    if (tab == 0)
        return gCalc_Bearing_Type >= 0 && gCalc_Speed_Index > 0 && Val_Dot(txVolume[0]->text()) > 0 &&
               Box_Number(txInterval[0]->text()) > 0;
    // A series and size with an empty rpm list fail here, as the list's position is then -1.
    return mMotor_Series >= 0 && mMotor_Size >= 0 && cobRPM->currentIndex() >= 0 &&
           Val_Dot(txVolume1[0]->text()) > 0 && Box_Number(txInterval1[0]->text()) > 0;
}

// =============================================================================================
// General bearing

void fmCalculation::Quantity_Refresh() {
    // For example, 100 mm by 20 mm gives 100 x 20 x 0.005 = 10 g from the side and 4 g through the
    // groove. With no position ticked or a dimension empty the quantity is 0, and the calculation
    // then ends without a result.
    const float q = Calc_Bearing_Volume(txOutside_Diameter->text(), txTotal_Bearing_Width->text(),
                                        ckCondition1[0]->isChecked(), ckCondition1[1]->isChecked());
    txVolume[0]->setText(Leading_Zero(Calc_Text(q)));
    // The base is read back from the box, so the calculation uses the quantity as it is shown,
    // with at most 7 significant digits, and not the unrounded product.
    mBase_Volume = Val_Dot(txVolume[0]->text());
    Recalculate(0);
}

// The two positions exclude each other, but both may be off. mCondition_Index then keeps the last
// one ticked; the quantity is 0 in that state, so Enter refuses before the index is stored.
void fmCalculation::ckCondition1_Click(int Index) {
    if (ckCondition1[size_t(Index)]->isChecked()) {
        for (int j = 0; j < 2; ++j)
            if (j != Index && ckCondition1[size_t(j)]->isChecked()) ckCondition1[size_t(j)]->setChecked(false);
        mCondition_Index = Index;
    }
    Quantity_Refresh();
}

// The quantity is worked out when the focus leaves the box, not at each key, so a half-typed
// dimension does not change the result.
void fmCalculation::txOutside_Diameter_LostFocus() { Quantity_Refresh(); }
void fmCalculation::txTotal_Bearing_Width_LostFocus() { Quantity_Refresh(); }

void fmCalculation::cobRotation_Speeds_Click(int Index) {
    const int pos = cobRotation_Speeds[size_t(Index)]->currentIndex();
    QComboBox* hours = cobRotation_Hours[size_t(Index)];
    // Keeps the hidden hours list at the same position as the speed list; the interval is read
    // from there.
    hours->setCurrentIndex(pos);
    // Position 0 is the " --- " entry and counts as an interval of 0, which makes the calculation
    // stop for want of a base.
    txInterval[0]->setText(pos != 0 && pos < hours->count() ? hours->itemText(pos) : QStringLiteral("0"));
    // Loaded again from this tab's box because the motor tab writes the same member.
    mBase_Volume = Val_Dot(txVolume[0]->text());
    mBase_Interval = wholeInterval(txInterval[0]->text());
    gCalc_Speed_Index = pos;
    Recalculate(0);
}

// Puts all speed lists back to " --- " and enables the one of the chosen type. A list that stood
// elsewhere runs its handler on the way, which sets the interval to 0, so no complete result
// exists until a speed range is picked for the new type.
void fmCalculation::opType_of_Bearing_Click(int Index) {
    for (int i = 0; i < kBearing_Types; ++i) {
        cobRotation_Speeds[size_t(i)]->setEnabled(false);
        cobRotation_Speeds[size_t(i)]->setCurrentIndex(0);
        cobRotation_Hours[size_t(i)]->setCurrentIndex(0);
    }
    cobRotation_Speeds[size_t(Index)]->setEnabled(true);
    gCalc_Bearing_Type = Index;
}

void fmCalculation::Clear_General_Bearing() {
    for (int i = 0; i < kBearing_Types; ++i) {
        unselect(opType_of_Bearing[size_t(i)]);
        cobRotation_Speeds[size_t(i)]->setCurrentIndex(0);
        cobRotation_Speeds[size_t(i)]->setEnabled(false);
    }
    for (const auto& group : ckCondition[0])
        for (QCheckBox* box : group)
            if (box) box->setChecked(false);
    mCondition_Group_Index.fill(-1);
    // These indexes, like the base values below, are reset after the lists: moving a list to entry
    // 0 can run cobRotation_Speeds_Click, which sets the speed index to 0 and reads the base
    // quantity from its box again.
    gCalc_Bearing_Type = gCalc_Speed_Index = -1;
    for (QLineEdit* box : {txG_Day[0], txG_Week[0], txG_Month[0], txM[0]}) box->clear();
    mBase_Volume = 0;
    mBase_Interval = 0;
    mResult_Complete[0] = false;
}

// =============================================================================================
// Electric motor

void fmCalculation::ck_Serial_Click(int Index) {
    // A reference to the choice of the kind that was clicked: boxes 0 to 7 are series, 8 to 22
    // sizes. Ticking a size therefore unticks only another size and leaves the series alone.
    int& chosen = Index >= kMotor_Series ? mMotor_Size : mMotor_Series;
    if (ck_Serial[size_t(Index)]->isChecked()) {
        if (chosen != -1 && chosen != Index) ck_Serial[size_t(chosen)]->setChecked(false);
        // Set after the earlier box is unticked, so that whatever the unticking runs, the box just
        // clicked ends up as the choice.
        chosen = Index;
    } else {
        chosen = -1;
    }
    // One half of the choice gives no rpm ranges and no quantity. The list is emptied and the
    // result marked incomplete, so texts left in the result boxes cannot be entered.
    if (mMotor_Series == -1 || mMotor_Size == -1) {
        clearList(cobRPM);
        mResult_Complete[1] = false;
        return;
    }
    mMotor_Family = Motor_Family(mMotor_Series);
    // The group depends on the family, which is why the family is found first. A result of -1
    // means that the tables have no entry; the rpm list then stays empty and the message below is
    // shown.
    mMotor_Group = Motor_Size_Group(mMotor_Family, mMotor_Size);
    // The quantity must be in its box before the rpm list moves to entry 0, because cobRPM_Click
    // reads it from there.
    Set_Motor_Volume(ck_Serial[size_t(mMotor_Series)]->text(), ck_Serial[size_t(mMotor_Size)]->text());
    QStringList ranges;
    if (mMotor_Group >= 0)
        for (const RPM_Pair& option : mRPM_Table[size_t(mMotor_Family)][size_t(mMotor_Group)]) {
            // The first empty text ends the group's options. Copying from the front without gaps
            // keeps list position n equal to table option n, which cobRPM_Click relies on.
            if (option.first.isEmpty()) break;
            ranges << option.first;
        }
    fillList(cobRPM, ranges);
    // The list was filled at position -1, so this change runs cobRPM_Click and gives a result for
    // the first range at once.
    if (!ranges.isEmpty()) cobRPM->setCurrentIndex(0);
    if (cobRPM->count() == 0) {
        // The box just clicked is taken back, while the earlier one stays ticked, so the user can
        // pick a different partner for it.
        ck_Serial[size_t(Index)]->setChecked(false);
        Platform::MsgBox(T(132), Buttons::OK, Icon::Exclamation, T(122));
    }
}

// A size that is not recognised gives 0, with which the calculation ends without a result.
void fmCalculation::Set_Motor_Volume(const QString& seriesCaption, const QString& sizeCaption) {
    txVolume1[0]->setText(QString::number(Motor_Volume(seriesCaption, sizeCaption)));
}

void fmCalculation::cobRPM_Click() {
    const int pos = cobRPM->currentIndex();
    // Guards the table lookup below: the list may have no selection, and the size group may be -1.
    if (pos < 0 || pos >= kRPM_Options || mMotor_Group < 0) return;
    txInterval1[0]->setText(mRPM_Table[size_t(mMotor_Family)][size_t(mMotor_Group)][size_t(pos)].second);
    // Enter stores this text, and Read_Electric_Motor later looks it up in the list to find the
    // range again.
    mRPM_Text = cobRPM->currentText();
    mBase_Volume = Val_Dot(txVolume1[0]->text().trimmed());
    // Taken from the box that was filled just above, so the order of these lines matters.
    mBase_Interval = wholeInterval(txInterval1[0]->text());
    Recalculate(1);
}

void fmCalculation::Clear_Electric_Motor() {
    for (QCheckBox* box : ck_Serial) box->setChecked(false);
    // Set after the unticking, which could otherwise leave a choice recorded for a box that is now
    // off.
    mMotor_Series = mMotor_Size = -1;
    clearList(cobRPM);
    mRPM_Text.clear();
    for (const auto& group : ckCondition[1])
        for (QCheckBox* box : group)
            if (box) box->setChecked(false);
    // This and the base values below serve the bearing tab as well, so clearing the motor tab also
    // forgets what that tab chose. Both places that call this function clear the two tabs
    // together.
    mCondition_Group_Index.fill(-1);
    for (QLineEdit* box : {txG_Day[1], txG_Week[1], txG_Month[1], txM[1]}) box->clear();
    mBase_Volume = 0;
    mBase_Interval = 0;
    mResult_Complete[1] = false;
}

// =============================================================================================
// Operating conditions

bool fmCalculation::Hand_Over_Guard() const {
    // True once both handed-over serial numbers are cleared while the serial box is still
    // disabled. That is how Enter leaves a screen opened from registration until it is unloaded;
    // Condition_Click then does nothing.
    return gCalc_Serial_No.isEmpty() && gReg_Serial_No.isEmpty() && !txSerial_No->isEnabled();
}

// Keeps at most one box of a group ticked, takes over its factor and recalculates the tab.
void fmCalculation::Condition_Click(int tab, int group, int Index) {
    if (Hand_Over_Guard()) return;
    const auto& boxes = ckCondition[size_t(tab)][size_t(group)];
    // One entry for each group, shared by the two tabs, so it may hold a box number that was
    // ticked on the other tab.
    int& chosen = mCondition_Group_Index[size_t(group)];
    // Box 0 has the factor 1.0, so unticking the group's box brings the factor back to neutral
    // without a case of its own.
    int box = 0;
    if (boxes[size_t(Index)]->isChecked()) {
        // The group's choice may have been made on the other tab; the box just ticked stays ticked.
        if (chosen != -1 && chosen != Index && chosen < Condition_Box_Count(group))
            boxes[size_t(chosen)]->setChecked(false);
        chosen = Index;
        box = Index;
    } else {
        chosen = -1;
    }
    // When no factor comes back for the box, the factor in use stays.
    if (const auto factor = Condition_Factor(group, box)) mFactor[size_t(group)] = *factor;
    if (group == Group_Shaft)
        mShaft_Flags = Shaft_Flags_Text({boxes[0]->isChecked(), boxes[1]->isChecked(), boxes[2]->isChecked()});
    // The motor tab takes its quantity from its own box, since the shared member may still hold
    // the bearing's quantity.
    if (tab == 1) mBase_Volume = Val_Dot(txVolume1[0]->text());
    Recalculate(tab);
}

// =============================================================================================
// Tabs, capacity, Reset, Back

void fmCalculation::SSTab1_Click() {
    // Reset only asks for this; it happens at the next change of tab, because the choices and
    // factors are shared and would otherwise carry over into the calculation on the other tab.
    if (mPending_Reset == 1) {
        mPending_Reset = 0;
        mCondition_Group_Index.fill(-1);
        mFactor.fill(1.0f);
    }
    // In menu mode, where the serial box is blank, a change of tab starts afresh. With a serial
    // number present the restored values stay.
    if (txSerial_No->text().trimmed().isEmpty()) Reset_Values();
}

void fmCalculation::Capacity_Click(int Index) {
    // A base value already above 0 is kept. Otherwise it is read from the tab's boxes, so that a
    // quantity or interval put there from a stored row can be used when a capacity is chosen.
    if (!(mBase_Volume > 0)) mBase_Volume = Val_Dot((Index == 0 ? txVolume[0] : txVolume1[0])->text());
    if (!(mBase_Interval > 0)) mBase_Interval = wholeInterval((Index == 0 ? txInterval[0] : txInterval1[0])->text());
    Recalculate(Index);
}

void fmCalculation::op150_Click(int Index) { Capacity_Click(Index); }
void fmCalculation::op250_Click(int Index) { Capacity_Click(Index); }

void fmCalculation::Set_Capacity_From_Type(int tab) {
    // The two options exclude each other, so selecting 250 afterwards takes 150 off again: type 1
    // ends at 250 ml, any other type at 150 ml.
    op150[tab]->setChecked(true);
    if (gLubricator_Type == 1) op250[tab]->setChecked(true);
}

// Unlocks the tabs, the capacity options and Enter for a new calculation, whichever tab's button
// was pressed. No box is cleared here; the shared choices and factors are dropped by SSTab1_Click
// at the next change of tab.
void fmCalculation::buReset_Click(int) {
    SSTab1->setTabEnabled(0, true);
    SSTab1->setTabEnabled(1, true);
    buEnter[0]->setEnabled(true);
    buEnter[1]->setEnabled(true);
    mPending_Reset = 1;
    for (int t = 0; t < 2; ++t) {
        op150[t]->setEnabled(true);
        op250[t]->setEnabled(true);
    }
}

void fmCalculation::buBack_Click(int) {
    Screens::bringToFront(ScreenCode::Home_Page);
    // Stored_Serial prefers these over the typed number, so they are emptied on leaving; otherwise
    // a later search could find the calculation of this serial number.
    gReg_Serial_No.clear();
    gCalc_Serial_No.clear();
    gCalculation_Open = nullptr;
    // Comes last, so that nothing in this function uses the screen after it is unloaded.
    unload();
}

void fmCalculation::Image6_Click() { Open_Web_Page(); }

// =============================================================================================
// Stored calculations

QString fmCalculation::Stored_Serial() const {
    // The handed-over numbers take precedence over the box. For a typed number to count, both must
    // be empty, which is why txSerial_No_KeyPress clears gReg_Serial_No before it reads.
    if (!gReg_Serial_No.isEmpty()) return gReg_Serial_No;
    if (!gCalc_Serial_No.isEmpty()) return gCalc_Serial_No;
    return txSerial_No->text().trimmed();
}

// Ticks the stored condition boxes of one tab; the prefix selects its columns, "B_" for the
// bearing and "M_" for the motor.
void fmCalculation::Restore_Conditions(int tab, const QSqlRecord& row, const QString& prefix) {
    auto& boxes = ckCondition[size_t(tab)];
    auto tick = [&boxes](int group, qint64 box) {
        // A stored number outside the group's boxes ticks nothing, and this includes -1, the value
        // used for no choice.
        if (box >= 0 && box < Condition_Box_Count(group)) boxes[size_t(group)][size_t(box)]->setChecked(true);
    };
    for (int g : {Group_Lubricator, Group_Temperature, Group_Contamination, Group_Moisture})
        if (const auto box = Stored_Whole(row, prefix + kConditionColumns[g])) tick(g, *box);
    // The stored vibration is a combined code, moisture x 10 + vibration: 21 means moisture box 2
    // and vibration box 1. A last digit of 9 stands for none and gives -1, which tick ignores.
    if (const auto code = Stored_Whole(row, prefix + kConditionColumns[Group_Vibration]))
        tick(Group_Vibration, Vibration_Box_Of_Code(*code));
    if (const auto flags = Stored_Text(row, prefix + kConditionColumns[Group_Shaft])) {
        const auto ticked = Shaft_Boxes_Of_Flags(*flags);
        for (int i = 0; i < 3; ++i)
            if (ticked[size_t(i)]) tick(Group_Shaft, i);
    }
}

// Fills the bearing tab from the stored calculation. The order matters: selecting a speed range
// recalculates, so its inputs are written before it and the stored results after it.
void fmCalculation::Read_General_bearing() {
    std::optional<QSqlRecord> found;
    try {
        found = Find_Stored_Calculation(Stored_Serial());
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Without a stored calculation the tab stays as it is, open for new input.
    if (!found) return;
    const QSqlRecord& row = *found;
    // Uses the current tab, so the caller must have switched to the bearing tab first; both
    // callers do.
    Set_Capacity_From_Type(SSTab1->currentIndex());
    setStored(Txt_designation, row, "P_designation");
    setStored(txOutside_Diameter, row, "B_outside_diameter");
    setStored(txTotal_Bearing_Width, row, "B_total_bearing_width");
    if (const auto c = Stored_Whole(row, "B_condition"); c && *c >= 0 && *c <= 1) ckCondition1[size_t(*c)]->setChecked(true);
    // Written before the speed list moves, because cobRotation_Speeds_Click takes the base
    // quantity from this box.
    setStored(txVolume[0], row, "B_replenishing0", true);
    setStored(txInterval[0], row, "B_interval0");
    setStored(txVolume[1], row, "P_greasing", true);
    // Factors from an earlier calculation must not enter the recalculation that the steps below
    // can cause.
    mFactor.fill(1.0f);
    setStored(txInterval[1], row, "P_interval");
    setStored(Text1, row, "P_rotation");
    if (const auto t = Stored_Whole(row, "B_type_of_bearing"); t && *t >= 0 && *t < kBearing_Types) {
        opType_of_Bearing[size_t(*t)]->setChecked(true);
        QComboBox* speeds = cobRotation_Speeds[size_t(*t)];
        // The stored position is checked against the list. Moving to it runs
        // cobRotation_Speeds_Click, which replaces the interval just restored with the one from
        // the hours list.
        if (const auto s = Stored_Whole(row, "B_rotation_speeds"); s && *s >= 0 && *s < speeds->count())
            speeds->setCurrentIndex(int(*s));
    }
    Restore_Conditions(0, row, "B_");
    // The stored rates and months go in last, so they replace what the steps above may have
    // calculated.
    setStored(txG_Day[0], row, "g_day", true);
    setStored(txG_Week[0], row, "g_week", true);
    setStored(txG_Month[0], row, "g_month", true);
    setStored(txM[0], row, "ref_month");
    Write_Log("fmCalculation/Read_General_bearing", 1, "1");
}

void fmCalculation::Read_Electric_Motor() {
    std::optional<QSqlRecord> found;
    try {
        found = Find_Stored_Calculation(Stored_Serial());
        if (!found) {
            // When nothing is stored, kv_tmp is emptied. The statement stands inside the try
            // block, so its failure is reported like that of the search.
            gConn.exec("delete from kv_tmp");
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    const QSqlRecord& row = *found;
    if (const auto type = Stored_Text(row, "M_type")) {
        const auto [series, size] = Motor_Boxes_Of_Type(*type);
        // Series and size come before the rpm text, because the entries of cobRPM depend on both
        // and the text is looked up in that list.
        if (series >= 0) ck_Serial[size_t(series)]->setChecked(true);
        if (size >= 0) ck_Serial[size_t(size)]->setChecked(true);
    }
    if (const auto rpm = Stored_Text(row, "M_rpm"); rpm && !rpm->isEmpty()) {
        // A stored range that the list does not contain leaves the selection where it is.
        const int i = cobRPM->findText(*rpm, Qt::MatchExactly);
        if (i >= 0) cobRPM->setCurrentIndex(i);
    }
    Set_Capacity_From_Type(1);
    // Selecting the rpm range writes quantity and interval from the tables; the stored values are
    // written afterwards so that they are the ones shown.
    setStored(txVolume1[0], row, "M_replenishing0", true);
    mFactor.fill(1.0f);
    setStored(txInterval1[0], row, "M_interval0");
    setStored(txVolume1[1], row, "P_greasing", true);
    setStored(txInterval1[1], row, "P_interval");
    setStored(txDesignation, row, "P_designation");
    setStored(txRotation_speed, row, "P_rotation");
    Restore_Conditions(1, row, "M_");
    // Last for the same reason as on the bearing tab: restoring the choices may have written
    // calculated rates into these boxes.
    setStored(txG_Day[1], row, "g_day", true);
    setStored(txG_Week[1], row, "g_week", true);
    setStored(txG_Month[1], row, "g_month", true);
    setStored(txM[1], row, "ref_month");
}

// Looks up the typed serial number when the key is Enter (13) and restores its calculation on the
// matching tab. Both tabs are cleared before the search, so a number that is not found leaves them
// empty of results.
void fmCalculation::txSerial_No_KeyPress(int keyAscii) {
    if (keyAscii != 13) return;
    // A reset still waiting would be carried out by the change of tab below.
    mPending_Reset = 0;
    Clear_General_Bearing();
    Clear_Electric_Motor();
    std::optional<QSqlRecord> row;
    try {
        // The number is bound to the placeholder and not joined into the statement, so a quote in
        // it cannot change the query.
        row = gConn.firstRow("select serial_no, lubricator_type, equ_type from kv_ref where serial_no=?",
                             {txSerial_No->text().trimmed()});
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (row) {
        // Only 0 and 1 are taken over. This has to happen before the Read functions run, as
        // Set_Capacity_From_Type selects the capacity from it.
        const qint64 size = Int(*row, "lubricator_type");
        if (size == 0 || size == 1) gLubricator_Type = int(size);
    }
    gReg_Serial_No.clear();
    if (!row) return;
    const qint64 type = Int(*row, "equ_type");
    // Type 0 is the bearing tab and 1 the motor tab; another value restores nothing. The tab is
    // switched first because Read_General_bearing works on the current one.
    if (type == 0) {
        SSTab1->setCurrentIndex(0);
        Read_General_bearing();
    } else if (type == 1) {
        SSTab1->setCurrentIndex(1);
        Read_Electric_Motor();
    }
}

void fmCalculation::buEnter_for_Serial_Click() {
    // An empty box is no search: both tabs keep their values and only a waiting reset is dropped.
    if (txSerial_No->text().isEmpty()) {
        mPending_Reset = 0;
        return;
    }
    txSerial_No_KeyPress(13);
}

// =============================================================================================
// Enter: the waiting calculation and the hand-over to the registration screen

void fmCalculation::buEnter_Click(int Index) {
    QString stored;
    try {
        // Read first, so that a database failure ends the handler before anything is asked or
        // written. The value is compared with the new months after the hand-over.
        stored = Stored_Active_Setting(txSerial_No->text());
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // The second button, Cancel, is the default, so pressing Enter by habit does not replace the
    // stored calculation.
    if (Platform::MsgBox(T(134), Buttons::OKCancel, Icon::Exclamation, T(161), Platform::DefaultButton::Second) !=
        Answer::OK)
        return;
    // A setting of 0 months, or a result that its tab's present inputs did not give, is refused.
    const QString months = txM[Index]->text().trimmed();
    if (Box_Number(months) == 0 || !Result_Is_Complete(Index)) {
        Platform::MsgBox(T(25) + T(120), Buttons::OK, Icon::Exclamation, T(122));
        return;
    }
    // The flags start lowered; the hand-over raises one just around the option it selects, so a
    // flag left up from before cannot affect another option.
    gSkip_Bearing_Click = gSkip_Motor_Click = gSkip_150_Click = gSkip_250_Click = false;

    QLineEdit* volume = Index == 0 ? txVolume[0] : txVolume1[0];
    QLineEdit* interval = Index == 0 ? txInterval[0] : txInterval1[0];
    QLineEdit* ownVolume = Index == 0 ? txVolume[1] : txVolume1[1];
    QLineEdit* ownInterval = Index == 0 ? txInterval[1] : txInterval1[1];
    // Empty boxes are stored as "0". The check above has already required a calculated quantity
    // and interval above 0, so in effect this serves the user's own two boxes.
    for (QLineEdit* box : {volume, interval, ownVolume, ownInterval})
        if (box->text().isEmpty()) box->setText("0");

    // Fills the fields that both kinds of entry have in common, from the boxes of the tab chosen
    // above. The condition indexes are -1 for a group without a choice.
    auto fill = [&](Calculation_Entry& e) {
        e.serialNo = txSerial_No->text();
        e.equipmentType = gEquipment_Type;
        e.lubricatorType = gLubricator_Type;
        e.volume = volume->text();
        e.interval = interval->text();
        e.ownVolume = ownVolume->text();
        e.ownInterval = ownInterval->text();
        e.lubricator = mCondition_Group_Index[Group_Lubricator];
        e.temperature = mCondition_Group_Index[Group_Temperature];
        e.contamination = mCondition_Group_Index[Group_Contamination];
        e.moisture = mCondition_Group_Index[Group_Moisture];
        e.vibration = mCondition_Group_Index[Group_Vibration];
        e.shaftFlags = mShaft_Flags;
        e.gDay = txG_Day[Index]->text();
        e.gWeek = txG_Week[Index]->text();
        e.gMonth = txG_Month[Index]->text();
        e.months = txM[Index]->text();
    };
    Calculation_Row row;
    if (Index == 0) {
        General_Bearing_Entry e;
        fill(e);
        e.designation = Txt_designation->text();
        e.rotation = Text1->text();
        e.outsideDiameter = txOutside_Diameter->text();
        e.totalWidth = txTotal_Bearing_Width->text();
        e.condition = mCondition_Index;
        e.bearingType = gCalc_Bearing_Type;
        e.speedIndex = gCalc_Speed_Index;
        row = General_Bearing_Row(e);
    } else {
        Electric_Motor_Entry e;
        fill(e);
        e.designation = txDesignation->text();
        e.rotation = txRotation_speed->text();
        e.series = mMotor_Series;
        e.size = mMotor_Size;
        // The text that cobRPM_Click kept, which is what Read_Electric_Motor searches the list
        // for.
        e.rpm = mRPM_Text;
        row = Electric_Motor_Row(e);
    }

    // The waiting row is replaced whole before anything is handed over; a failure leaves the table,
    // the registration screen and this screen as they were.
    try {
        Replace_Calculation_Row(row);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }

    Calc_Hand_Over h;
    h.interval = Round_Even(Box_Number(interval->text()));
    // Formatted from the number used in the calculation, in the same form as the quantity box, and
    // not copied from the box.
    h.volume = Leading_Zero(Calc_Text(mBase_Volume));
    h.gDay = txG_Day[Index]->text().trimmed();
    h.gWeek = txG_Week[Index]->text().trimmed();
    h.gMonth = txG_Month[Index]->text().trimmed();
    h.months = months;
    h.newRegistration = mNew_Registration;
    // An equipment option is selected only when the tab used differs from the registered type: a
    // result from the bearing tab while the type is 1 selects the bearing option. When they agree,
    // the registration screen is left alone.
    h.selectBearing = Index == 0 && gEquipment_Type == 1;
    h.selectMotor = Index == 1 && gEquipment_Type == 0;
    // The same rule for the capacity: with type 0 registered and 150 not selected here, 250 is
    // chosen; with another type and 250 not selected, 150 is chosen. No change of capacity selects
    // neither.
    h.select250 = gLubricator_Type == 0 && !op150[Index]->isChecked();
    h.select150 = gLubricator_Type != 0 && !op250[Index]->isChecked();
    // Raised only after the row has been replaced, so a database failure above leaves the flag as
    // it was.
    gCalc_Pending = true;
    gReg_Serial_No.clear();
    gCalc_Serial_No.clear();
    Hand_Over_To_Registration(h);

    gCalculation_Open = nullptr;
    // Inside an MDI frame it is the frame that must be hidden; hiding just the screen would leave
    // an empty window. The object lives on until unload, as its members are still used.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->hide();
    else
        hide();
    Show_Registration();
    // Asks whether the active setting should follow, but only when one is stored ("-1" asks
    // nothing) and it differs: stored "6" and new "4" asks, "4" and "4" does not. No is the
    // default.
    if (stored != QLatin1String("-1") && stored != months &&
        Platform::MsgBox(T(319), Buttons::YesNo, Icon::Exclamation, T(320), Platform::DefaultButton::Second) ==
            Answer::Yes)
        Set_Registration_Active_Setting(months);
    Platform::Sleep(100);
    unload();
}

// =============================================================================================
// Keys, focus, resizing

void fmCalculation::Volume_After_Key(QLineEdit* box, bool leadingZero) {
    // Shortens a typed quantity after the key has taken effect: two places after the separator, or
    // four characters when there is none. "12.345" has its separator at 2, so 2 + 1 + 2 = 5
    // characters stay, "12.34"; "12345" becomes "1234".
    const QString t = box->text().trimmed();
    qsizetype sep = t.indexOf('.');
    // Keys let through only ".", but a text set from a stored row may hold a comma, so both are
    // recognised.
    if (sep < 0) sep = t.indexOf(',');
    const qsizetype keep = sep < 0 ? 4 : sep + 1 + 2;
    if (t.size() > keep) {
        box->setText(t.left(keep));
        box->end(false);
    }
    if (leadingZero && box->text().startsWith('.')) {
        // ".5" becomes "0.5" while typing; the cursor is then put at the end so that typing goes
        // on after the last digit.
        box->setText("0" + box->text());
        box->end(false);
    }
}

// Handles the events of the watched controls. Returning true swallows an event, so a refused key
// does not reach its box; the rest goes on to the base class.
bool fmCalculation::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Keys that produce no text, such as the arrows, and the Tab keys pass unfiltered,
            // otherwise moving within and between the boxes would be blocked.
            if (text.isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) break;
            const ushort c = text[0].unicode();
            if (watched == txSerial_No) {
                if (c == 13) {
                    txSerial_No_KeyPress(13);
                    // The key is used up here, so it does not go on to the box after the search.
                    return true;
                }
                break;
            }
            Key_Filter filter = Key_Filter::None;
            if (watched == txOutside_Diameter || watched == txTotal_Bearing_Width || watched == txInterval[1] ||
                watched == txInterval1[1])
                filter = Key_Filter::Digits;
            else if (watched == txVolume[1])
                filter = Key_Filter::General_Volume;
            else if (watched == txVolume1[1])
                filter = Key_Filter::Motor_Volume;
            if (!keyAllowed(filter, c)) return true;
            break;
        }
        case QEvent::KeyRelease:
            // Done on release, when the box already contains the new character; at the press the
            // text would still be the old one.
            if (watched == txVolume[1]) Volume_After_Key(txVolume[1], true);
            if (watched == txVolume1[1]) Volume_After_Key(txVolume1[1], false);
            break;
        case QEvent::FocusOut: {
            // The focus moving to another control, not to another window or a popup.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Switching windows or opening a popup does not end the input, and during unloading no
            // calculation should run on a screen that is closing.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || isUnloading()) break;
            if (watched == txOutside_Diameter) txOutside_Diameter_LostFocus();
            if (watched == txTotal_Bearing_Width) txTotal_Bearing_Width_LostFocus();
            break;
        }
        case QEvent::MouseButtonRelease:
            if (watched == Image6) Image6_Click();
            break;
        default: break;
    }
    return WorkingScreen::eventFilter(watched, event);
}

void fmCalculation::resizeEvent(QResizeEvent* e) {
    WorkingScreen::resizeEvent(e);
    Form_Resize();
}

// The design size of the frame, larger where the texts of the language need it; the screen keeps
// it whole.
void fmCalculation::Fit_Frame() {
    // The design size is 12315 / 15 = 821 by 8145 / 15 = 543 pixels, and expandedTo takes the
    // larger value in each direction: a hint of 900 x 500 gives 900 x 543.
    Frame2->resize(Frame2->sizeHint().expandedTo(QSize(px(12315), px(8145))));
    Keep_Whole(Frame2, px(600));
    Form_Resize();
}

void fmCalculation::Form_Resize() {
    // Centres the frame after setting aside 600 twips, 40 pixels, of the height. A screen of 1021
    // x 743 with a frame of 821 x 543 puts it at x = 100 and y = (743 - 543 - 40) / 2 = 80.
    Frame2->move((width() - Frame2->width()) / 2, (height() - Frame2->height() - px(600)) / 2);
}
