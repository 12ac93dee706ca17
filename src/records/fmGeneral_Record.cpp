/*
 * Runs the general record screen: a search over the history shown in a paged grid, and a panel in
 * which a record is added or completed. The search controls lead to Search_Records, which builds a
 * Record_Query and gives it to History_Grid_Model; the model counts the rows and reads them by key
 * as the view asks for them. Panel_Entry gathers the panel's widgets and loaded values into one
 * Maintenance_Entry for saving. The methods share Sort_Order, Serial_Not_Found, Last_Picked_Date
 * and the Loaded_ members, and gSelected_Serial and gSelected_Row carry a selection into the
 * screen. Form_Load sets the captions and the grid before it fills the lists.
 */
#include "records/fmGeneral_Record.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlRecord>
#include <QTableView>
#include <QTextCursor>

#include "monitoring/fmComm.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "records/dgRemoveMissOut.h"
#include "registration/Register.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/KeyFilter.h"
#include "shared/Look.h"
#include "shared/Picture.h"
#include "shared/SearchBar.h"
#include "shared/Texts.h"
#include "shell/Documents.h"
#include "shell/fmCalendar.h"

using Platform::Answer;
using Platform::Buttons;
using Platform::DefaultButton;
using Platform::Icon;

// Static, so the date outlives one opening of the screen. The key handlers of the date boxes write
// it back over whatever was typed; until a date is picked they write this start value.
QDate fmGeneral_Record::Last_Picked_Date = QDate(1899, 12, 30);

// ---- the grid's rows --------------------------------------------------------------------------------

History_Grid_Model::History_Grid_Model(QObject* parent)
    : QAbstractTableModel(parent),
      m_rows(this, &Record_View_Row_Of, [this](qint64 first, qint64 last) {
          // Repaints columns 0 to 12 of the rows the pager names. Rows that were not at hand when
          // painted stand empty until this signal makes the view ask for them again.
          emit dataChanged(index(int(first), 0), index(int(last), 12));
      }) {}

int History_Grid_Model::rowCount(const QModelIndex& parent) const {
    // A table has no child rows; without this answer every cell would claim to have some.
    if (parent.isValid()) return 0;
    // Without rows the grid keeps one empty row under its titles.
    return m_total == 0 ? 1 : int(qMin<qint64>(m_total, std::numeric_limits<int>::max()));
}

QString History_Grid_Model::cell(int row, int column) const {
    // Passes true where data() passes false: a caller of cell() needs the text at once, while
    // painting can come back later. The placeholder row of an empty grid gives an empty text.
    const Record_View_Row* r = m_rows.row(row, true);
    return r ? r->cell(column) : QString();
}

QVariant History_Grid_Model::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Column 8 is by far the widest and the grid does not wrap its text, so its tooltip gives the
    // whole cell.
    if (role == Qt::DisplayRole || (role == Qt::ToolTipRole && index.column() == 8)) {
        // While painting, a far row is found right after and painted then.
        const Record_View_Row* r = m_rows.row(index.row(), false);
        return r ? r->cell(index.column()) : QString();
    }
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant History_Grid_Model::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_titles.size()) return {};
    return m_titles[section];
}

void History_Grid_Model::setTitles(const QStringList& titles) {
    m_titles = titles;
    emit headerDataChanged(Qt::Horizontal, 0, 12);
}

// The reset brackets make the view drop its old indexes, so both have to be reached on each path;
// that is why a DbError is caught between them. The total is set to 0 first, so a failure part way
// cannot leave the old count standing.
void History_Grid_Model::setQuery(const Record_Query& q) {
    beginResetModel();
    m_query = q;
    m_total = 0;
    m_rows.setProgressTitle(Get_Res_Text(253));
    try {
        // The count and the keyed query are both taken from the query that Rows_Present_Now
        // returns, so they speak of the same set of rows even while new ones are being added.
        m_query = Rows_Present_Now(q);
        m_total = Count_Records(m_query);
        if (m_total > 0) {
            const Keyed_Query keyed = Keyed_Record_Query(m_query);
            m_rows.reset(&keyed, m_total);
        } else {
            m_rows.reset(nullptr, 0);
        }
    } catch (const DbError& e) {
        qWarning("%s", e.what());  // a query that cannot run shows no rows
        m_total = 0;
        m_rows.reset(nullptr, 0);
    }
    endResetModel();
}

void History_Grid_Model::clear() {
    beginResetModel();
    m_query = Record_Query{};
    // An empty Record_Query by itself is not marked as finding nothing, so the flag is set
    // explicitly.
    m_query.matchesNothing = true;
    m_rows.reset(nullptr, 0);
    m_total = 0;
    endResetModel();
}

// ---- layout helpers -----------------------------------------------------------------------------------

namespace {

QLabel* label(QWidget* parent, const char* name, int x, int y, int width, int height = 255,
              Qt::Alignment align = Qt::AlignRight) {
    return Make_Label(parent, name, x, y, width, height, align);
}

QLineEdit* textBox(QWidget* parent, const char* name, int x, int y, int width, int height = 285) {
    return Make_Twips<QLineEdit>(parent, name, x, y, width, height);
}

// `typed` decides between a list that also takes text and one that only offers its entries. The
// editable kind gets a line edit here, which buildControls relies on when it connects to
// lineEdit().
QComboBox* list(QWidget* parent, const char* name, int x, int y, int width, bool typed) {
    QComboBox* c = Make_Twips<QComboBox>(parent, name, x, y, width, 315);
    c->setEditable(typed);
    if (typed) Keep_Typed_Text(c);
    c->setMaxVisibleItems(12);
    if (typed) Show_From_Start(c);
    Fit_Popup_To_Entries(c);
    return c;
}

QPushButton* button(QWidget* parent, const char* name, int x, int y, int width, quint32 bgr) {
    return Make_Button(parent, name, x, y, width, 375, bgr);
}

void bold(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

const QColor& greyText() {
    // The colour is read from the palette at the first call and then kept.
    static const QColor c = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    return c;
}

}  // namespace

// Positions from 0 to count - 1 are chosen and -1 clears the choice. Anything else changes
// nothing: in a list of five, 4 selects the last entry while 5 and -2 leave the present choice
// alone.
void Choose_List_Position(QComboBox* list, qint64 p) {
    if (p >= 0 && p < list->count()) {
        list->setCurrentIndex(int(p));
    } else if (p == -1) {
        list->setCurrentIndex(-1);
        // An editable list has a text of its own beside the chosen position, so it is emptied
        // separately.
        if (list->isEditable()) list->setEditText("");
    }
}

// ---- construction -----------------------------------------------------------------------------------

fmGeneral_Record::fmGeneral_Record() : WorkingScreen(ScreenCode::General_Record, "fmGeneral_Record") {
    buildControls();
}

void fmGeneral_Record::buildControls() {
    Frame1 = Borderless_Frame(this, "Frame1", gColor_Form_Back);
    Place_Twips(Frame1, 120, 240, 12435, 8055);
    Keep_Whole(Frame1, Twips(600));

    fGrid1 = Make_Twips<QTableView>(Frame1, "fGrid1", 0, 0, 8235, 5925);
    fGrid1Model = new History_Grid_Model(this);
    fGrid1->setModel(fGrid1Model);
    fGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    fGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    fGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fGrid1->verticalHeader()->setVisible(false);
    // Rows of one fixed height let resizeEvent work out how many fit by a single division.
    fGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fGrid1->verticalHeader()->setDefaultSectionSize(Twips(255));
    fGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    fGrid1->horizontalHeader()->setHighlightSections(false);
    fGrid1->setWordWrap(false);
    fGrid1->setCornerButtonEnabled(false);

    laSite_Search = label(Frame1, "laSite_Search", 8220, 60, 1215);
    cobSite_Search = list(Frame1, "cobSite_Search", 9510, 0, 1575, false);
    laFrom = label(Frame1, "laFrom", 8340, 375, 1095);
    txFrom = textBox(Frame1, "txFrom", 9510, 345, 1575);
    laTo = label(Frame1, "laTo", 8220, 705, 1215);
    txTo = textBox(Frame1, "txTo", 9510, 675, 1575);
    txTo->setToolTip("0 ~ 9, A ~ F, a ~ f");
    opAsc = Make_Twips<QRadioButton>(Frame1, "opAsc", 11160, 375, 1215, 240);
    opDesc = Make_Twips<QRadioButton>(Frame1, "opDesc", 11160, 705, 1290, 240);
    // The two button groups are kept apart so that choosing a sort order does not release a patrol
    // choice, nor the other way round.
    orderGroup = new QButtonGroup(this);
    orderGroup->addButton(opAsc);
    orderGroup->addButton(opDesc);
    // Chosen before the handlers are connected, so no search starts from here. Form_Load sets
    // Sort_Order to "asc" to agree with it.
    opAsc->setChecked(true);

    Frame3 = Borderless_Frame(Frame1, "Frame3", gColor_Form_Back);
    Place_Twips(Frame3, 8280, 960, 4215, 375);
    opError = Make_Twips<QRadioButton>(Frame3, "opError", 840, 60, 255, 255);
    Label1 = label(Frame3, "Label1", 1140, 60, 1575, 255, Qt::AlignLeft);
    opMiss = Make_Twips<QRadioButton>(Frame3, "opMiss", 2760, 60, 255, 255);
    Label2 = label(Frame3, "Label2", 3020, 60, 1195, 255, Qt::AlignLeft);
    patrolGroup = new QButtonGroup(this);
    patrolGroup->addButton(opError);
    patrolGroup->addButton(opMiss);
    // The patrol buttons have no text; their captions stand in separate labels, tied to them as
    // buddies.
    Label1->setBuddy(opError);
    Label2->setBuddy(opMiss);

    frUpdate_Info = Make_Twips<QGroupBox>(Frame1, "frUpdate_Info", 8280, 1320, 4155, 4665);
    QWidget* f = frUpdate_Info;
    laSerial_No1 = label(f, "laSerial_No1", 60, 230, 1380);
    cobSerial_No = list(f, "cobSerial_No", 1480, 200, 1695, true);
    laTotal = label(f, "laTotal", 3240, 240, 735, 255, Qt::AlignLeft);
    buAdd = button(f, "buAdd", 3240, 480, 735, 0xFFFFFF);
    laRFID1 = label(f, "laRFID1", 60, 615, 1380);
    txRFID1 = textBox(f, "txRFID1", 1470, 600, 1695, 270);
    txRFID1->setReadOnly(true);
    Show_From_Start(txRFID1);
    laCause_Of_Issues = label(f, "laCause_Of_Issues", 60, 990, 1380);
    cobCause_Of_Issues = list(f, "cobCause_Of_Issues", 1485, 960, 1695, true);
    buDelete_Cause = button(f, "buDelete_Cause", 3240, 885, 735, 0xFFFFFF);
    laMaintain_Properly = label(f, "laMaintain_Properly", 60, 1395, 1380);
    cobMaintain_Properly = list(f, "cobMaintain_Properly", 1485, 1365, 1695, true);
    buDelete_Maintain = button(f, "buDelete_Maintain", 3240, 1320, 735, 0xFFFFFF);
    txDescription = Make_Twips<QPlainTextEdit>(f, "txDescription", 120, 1755, 3855, 1260);
    txDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next field and does not put a tab character into the description.
    txDescription->setTabChangesFocus(true);
    laActive_Setting1 = label(f, "laActive_Setting1", 60, 3120, 1380);
    cobActive_Setting = list(f, "cobActive_Setting", 1485, 3090, 1695, false);
    laGrease_Capacity = label(f, "laGrease_Capacity", 60, 3390, 1380, 210);
    laAfter_Inspection = label(f, "laAfter_Inspection", 60, 3585, 1380, 210);
    txGrease_Capacity = textBox(f, "txGrease_Capacity", 1485, 3465, 1455);
    laG1 = label(f, "laG1", 2985, 3495, 240, 240, Qt::AlignLeft);
    laBalance = label(f, "laBalance", 3240, 3495, 855, 240, Qt::AlignLeft);
    laBalance->setText("( 0 )");
    laMaintenance_Date = label(f, "laMaintenance_Date", 60, 3840, 1380);
    txMaintenance_Date = textBox(f, "txMaintenance_Date", 1485, 3810, 1695);
    laMaintenance = label(f, "laMaintenance", 60, 4200, 1380);
    cobMaintenance = list(f, "cobMaintenance", 1485, 4170, 1695, false);

    buPrint = button(Frame1, "buPrint", 9480, 5980, 735, 0x00FFFF);
    buBack = button(Frame1, "buBack", 10327, 5980, 1095, 0x00FFFF);
    buEnter = button(Frame1, "buEnter", 11535, 5980, 735, 0x0000FF);

    Frame2 = Make_Twips<QGroupBox>(Frame1, "Frame2", 0, 6300, 9975, 1455);
    // Disabling the frame disables all that is in it: the details are shown here and not edited.
    Frame2->setEnabled(false);
    QWidget* d = Frame2;
    const int tops[4] = {160, 473, 786, 1100};
    // Builds one label and its read-only box in line `row` of `tops` and stores both through the
    // member pointers. Row 1 puts the box at 473 twips and the label at 488, so that their texts
    // line up. The buddy link made here is what Set_Captions later uses to name the box.
    const auto detail = [&](const char* la, const char* tx, int row, int labelLeft, int labelWidth, int left,
                            int width, QLabel** l, QLineEdit** t) {
        *l = label(d, la, labelLeft, tops[row] + 15, labelWidth);
        *t = textBox(d, tx, left, tops[row], width);
        (*t)->setReadOnly(true);
        Show_From_Start(*t);
        (*l)->setBuddy(*t);
    };
    detail("laInstall_Region", "txInstall_Region", 0, 0, 1440, 1480, 1215, &laInstall_Region, &txInstall_Region);
    detail("laApplication", "txApplication", 1, 0, 1440, 1480, 1215, &laApplication, &txApplication);
    detail("laEquipment_No", "txEquipment_No", 2, 0, 1440, 1480, 1215, &laEquipment_No, &txEquipment_No);
    detail("laLubricator", "txLubricator", 3, 0, 1440, 1480, 1215, &laLubricator, &txLubricator);
    detail("laSerial_No", "txSerial_No", 0, 2700, 1010, 3750, 1215, &laSerial_No, &txSerial_No);
    detail("laInstall_Date", "txInstall_Date", 1, 2700, 1010, 3750, 1215, &laInstall_Date, &txInstall_Date);
    detail("laInitial_Setting", "txInitial_Setting", 2, 2700, 1010, 3750, 1215, &laInitial_Setting, &txInitial_Setting);
    detail("laGrease_No", "txGrease_No", 3, 2700, 1010, 3750, 1215, &laGrease_No, &txGrease_No);
    bold(laInstall_Region);
    bold(laSerial_No);
    txInitial_Setting->setMaxLength(5);
    txGrease_No->setMaxLength(5);
    laCal_Result = label(d, "laCal_Result", 5040, 160, 1900, 255, Qt::AlignLeft);
    bold(laCal_Result);
    detail("laReplenishing_Volume", "txReplenishing_Volume", 1, 4980, 1470, 6490, 495, &laReplenishing_Volume,
           &txReplenishing_Volume);
    detail("laFeed_Rate", "txFeed_Rate", 2, 4980, 1470, 6490, 495, &laFeed_Rate, &txFeed_Rate);
    detail("laSet_Period_Ref", "txSet_Period_Ref", 3, 4980, 1470, 6490, 495, &laSet_Period_Ref, &txSet_Period_Ref);
    laG2 = label(d, "laG2", 7020, tops[1] + 15, 540, 255, Qt::AlignLeft);
    laG_Day = label(d, "laG_Day", 7020, tops[2] + 15, 600, 255, Qt::AlignLeft);
    laM = label(d, "laM", 7020, tops[3] + 15, 540, 255, Qt::AlignLeft);
    detail("laRFID", "txRFID", 0, 7440, 800, 8280, 1600, &laRFID, &txRFID);
    detail("laOperator", "txOperator", 1, 7440, 800, 8280, 1600, &laOperator, &txOperator);
    // Filled and never shown.
    laImpro_Result = label(d, "laImpro_Result", 10125, 160, 975);
    detail("laAdjust_Date", "txAdjust_Date", 1, 10125, 975, 10125, 975, &laAdjust_Date, &txAdjust_Date);
    detail("laActive_Setting", "txActive_Setting", 2, 10125, 975, 10125, 975, &laActive_Setting, &txActive_Setting);
    detail("laApproval_By", "txApproval_By", 3, 10125, 975, 10125, 975, &laApproval_By, &txApproval_By);
    tmpGrease_No = textBox(d, "tmpGrease_No", 10125, 160, 975);
    // Hidden widgets still hold values that the code uses: Panel_Entry reads tmpGrease_No as the
    // report's grease no.
    for (QWidget* w : std::initializer_list<QWidget*>{laImpro_Result, laAdjust_Date, txAdjust_Date, laActive_Setting,
                                                      txActive_Setting, laApproval_By, txApproval_By, tmpGrease_No})
        w->setVisible(false);

    txContact = Make_Twips<QPlainTextEdit>(Frame1, "txContact", 10080, 6405, 2325, 1335);
    txContact->setReadOnly(true);
    txContact->setFocusPolicy(Qt::NoFocus);
    txContact->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txContact->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txContact->setProperty("locked", true);

    Image1 = Make_Logo_Strip(Frame1, "Image1");
    Place_Twips(Image1, 600, 7800, 11025, 195);

    laMsg = label(Frame1, "laMsg", 8160, 7200, 1800, 255, Qt::AlignLeft);
    laMsg->setStyleSheet("color: red");

    // Labels name their fields.
    const QList<QPair<QWidget*, QLabel*>> named = {
        {cobSite_Search, laSite_Search}, {txFrom, laFrom}, {txTo, laTo}, {cobSerial_No, laSerial_No1},
        {txRFID1, laRFID1}, {cobCause_Of_Issues, laCause_Of_Issues}, {cobMaintain_Properly, laMaintain_Properly},
        {cobActive_Setting, laActive_Setting1}, {txGrease_Capacity, laGrease_Capacity},
        {txMaintenance_Date, laMaintenance_Date}, {cobMaintenance, laMaintenance}};
    // Set_Captions names a box through its label's buddy, so these links have to exist before it
    // runs.
    for (const auto& [w, l] : named) l->setBuddy(w);

    // Handlers.
    connect(cobSite_Search, &QComboBox::activated, this, &fmGeneral_Record::cobSite_Search_Click);
    On_Click(opAsc, [this] { opAsc_Click(); });
    On_Click(opDesc, [this] { opDesc_Click(); });
    On_Click(opError, [this] { opError_Click(); });
    On_Click(opMiss, [this] { opMiss_Click(); });
    On_Click(buAdd, [this] { buAdd_Click(); });
    On_Click(buBack, [this] { buBack_Click(); });
    On_Click(buEnter, [this] { buEnter_Click(); });
    On_Click(buPrint, [this] { buPrint_Click(); });
    On_Click(buDelete_Cause, [this] { buDelete_Cause_Click(); });
    On_Click(buDelete_Maintain, [this] { buDelete_Maintain_Click(); });
    connect(cobSerial_No, &QComboBox::activated, this, &fmGeneral_Record::cobSerial_No_Click);
    connect(cobMaintain_Properly, &QComboBox::activated, this, &fmGeneral_Record::cobMaintain_Properly_Click);
    connect(fGrid1, &QTableView::clicked, this, &fmGeneral_Record::fGrid1_Click);
    connect(fGrid1, &QTableView::doubleClicked, this, &fmGeneral_Record::fGrid1_DblClick);
    // Keeps keys other than digits out while typing. Pasted text does not come as single keys, so
    // the field check still has to judge the number.
    On_Key_Press(txGrease_Capacity, [](int& k) { Digits_Only(k); });
    // A key typed into a list goes to the list, which hands it to its text box past any filter: the
    // lists' key handling hangs on what their text boxes report, their leaving on the lists themselves.
    connect(cobSerial_No->lineEdit(), &QLineEdit::returnPressed, this, [this] { cobSerial_No_KeyPress(13); });
    connect(cobCause_Of_Issues->lineEdit(), &QLineEdit::returnPressed, this, [this] { cobCause_Of_Issues_KeyPress(13); });
    connect(cobMaintain_Properly->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { cobMaintain_Properly_KeyPress(13); });
    // textEdited reports only what the user types. Clearing or filling the lists in code uses
    // setEditText, which does not send it, so that does not count as a new entry.
    connect(cobCause_Of_Issues->lineEdit(), &QLineEdit::textEdited, this, [this] { cobCause_Of_Issues_KeyUp(); });
    connect(cobMaintain_Properly->lineEdit(), &QLineEdit::textEdited, this, [this] { cobMaintain_Properly_KeyUp(); });
    fGrid1->setTabKeyNavigation(false);  // Tab leaves the grid; the arrows move in it
    for (QObject* w : std::initializer_list<QObject*>{txFrom, txTo, txMaintenance_Date, fGrid1, cobCause_Of_Issues,
                                                      cobMaintain_Properly, txDescription})
        w->installEventFilter(this);
}

void fmGeneral_Record::resizeEvent(QResizeEvent* e) {
    WorkingScreen::resizeEvent(e);
    // The extra row covers the one cut off at the lower edge. A view 390 pixels high with rows of
    // 17 gives 22 whole rows, so 23 are asked for.
    fGrid1Model->setPageRows(fGrid1->viewport()->height() / fGrid1->verticalHeader()->defaultSectionSize() + 1);
    // Frame1 stays centred; nothing keeps it from negative offsets.
    Frame1->move((width() - Frame1->width()) / 2, (height() - Frame1->height() - Twips(600)) / 2);
}

// ---- load and captions ----------------------------------------------------------------------------

void fmGeneral_Record::Form_Load() {
    Label1->setText(Error_Report_Caption(""));
    Label2->setText(Miss_Out_Caption(""));
    // Cleared here because a search made during this load may set it again; the test further down
    // depends on a fresh value.
    gSelected_Row = 0;
    Set_Form_Fonts(this);
    Set_Form_Back(this, gColor_Form_Back);
    Set_Form_Colours(this);
    // 0 means no limit on the number of paragraphs. The length is held by txDescription_KeyUp
    // instead.
    txDescription->document()->setMaximumBlockCount(0);
    Close_Other_Child_Forms(6);
    Set_Captions();
    try {
        Ensure_History_Indexes();
        Fill_Contact_Block();
        Set_Grid_Layout();
        Sort_Order = "asc";
        Serial_Not_Found = false;
        // Remembered because the load stops early without a lubricator: the lists are then set up
        // and Enter is disabled, but nothing is selected.
        m_hasLubricator = gConn.hasRow("select 1 from kv_ref limit 1");
        Fill_Site_Search();
        Fill_Entry_Combos();
        buEnter->setEnabled(false);
        // With 0 in these two, a save inserts a new history row and deletes no patrol report. The
        // flags below likewise keep it from adding a list entry.
        Loaded_Auto_Serial = 0;
        Loaded_Report_Serial = 0;
        New_Cause_Entry = New_Maintain_Entry = false;
        if (!m_hasLubricator) return;
        if (!gSelected_Serial.isEmpty()) {
            Clear_Update_Fields();
            // The same serial no. in both boxes narrows the range to that one lubricator.
            txFrom->setText(gSelected_Serial);
            txTo->setText(gSelected_Serial);
            // A disabled serial list is also what Panel_Entry reads as "not a new row", so a save
            // from here completes the loaded record. The cause is locked because the update does
            // not write it.
            cobSerial_No->setEnabled(false);
            cobCause_Of_Issues->setEnabled(false);
            const int i = cobSerial_No->findText(gSelected_Serial, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (i >= 0) {
                Set_List_Index(cobSerial_No, i);
                if (gSelected_Row > 0) {
                    // gSelected_Row counts from 1 and the model from 0: row 5 is index 4.
                    const QModelIndex row = fGrid1Model->index(int(gSelected_Row - 1), 1);
                    fGrid1->setCurrentIndex(row);
                    fGrid1->scrollTo(row, QAbstractItemView::PositionAtCenter);
                    fGrid1_Click();
                    // Used up once shown, so that the same row is not selected again later.
                    gSelected_Row = 0;
                }
                // Leaves before getMiss(). A serial no. that the list does not hold falls through
                // to it, as an opening without a selection does.
                return;
            }
        } else {
            txFrom->clear();
            txTo->clear();
        }
        getMiss();
    } catch (const DbError& e) {
        Report_Db_Error(e);
    }
}

void fmGeneral_Record::Set_Captions() {
    setWindowTitle(Get_Res_Text(253));
    const QList<QPair<QWidget*, int>> captions = {
        {laSite_Search, 174},        {laFrom, 103},
        {laTo, 104},                 {opAsc, 105},
        {opDesc, 106},               {frUpdate_Info, 88},
        {laSerial_No1, 18},          {buAdd, 32},
        {laRFID1, 299},              {laCause_Of_Issues, 91},
        {buDelete_Cause, 30},        {laMaintain_Properly, 98},
        {buDelete_Maintain, 30},     {laActive_Setting1, 178},
        {laGrease_Capacity, 100},    {laAfter_Inspection, 99},
        {laG1, 102},                 {laMaintenance_Date, 317},
        {laMaintenance, 220},        {buPrint, 93},
        {buBack, 250},               {buEnter, 149},
        {laInstall_Region, 171},     {laApplication, 27},
        {laEquipment_No, 50},        {laLubricator, 46},
        {laSerial_No, 18},           {laInstall_Date, 21},
        {laInitial_Setting, 178},    {laGrease_No, 177},
        {laCal_Result, 61},          {laReplenishing_Volume, 182},
        {laG2, 102},                 {laFeed_Rate, 183},
        {laG_Day, 212},              {laSet_Period_Ref, 87},
        {laM, 186},                  {laRFID, 299},
        {laOperator, 118},           {laImpro_Result, 65},
        {laAdjust_Date, 176},        {laActive_Setting, 178},
        {laApproval_By, 173},
    };
    // Runs before the explicit names below, because naming through the buddy would overwrite them.
    // Labels and buttons are fitted after their text is set, since the width depends on the
    // language. Each widget takes the first cast that matches.
    for (const auto& [w, n] : captions) {
        const QString text = Get_Res_Text(n);
        if (auto* l = qobject_cast<QLabel*>(w)) {
            l->setText(text);
            if (l->buddy()) l->buddy()->setAccessibleName(text);
            Fit_Label_Text(l);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->setText(text);
            Fit_Label_Text(b);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            g->setTitle(text);
        }
    }
    // Two boxes share a caption: the grease capacity is named with its unit and state.
    txGrease_Capacity->setAccessibleName(Get_Res_Text(100) + " " + Get_Res_Text(99) + " (" + Get_Res_Text(102) + ")");
    txReplenishing_Volume->setAccessibleName(Get_Res_Text(182) + " (" + Get_Res_Text(102) + ")");
    txFeed_Rate->setAccessibleName(Get_Res_Text(183) + " (" + Get_Res_Text(212) + ")");
    txSet_Period_Ref->setAccessibleName(Get_Res_Text(87) + " (" + Get_Res_Text(186) + ")");
    // The serial no. in the panel and the one in the details have the same caption, so the panel's
    // name is put in front to tell them apart for a screen reader.
    Name_List(cobSerial_No, Get_Res_Text(88) + ": " + Get_Res_Text(18));
    Name_List(cobCause_Of_Issues, laCause_Of_Issues->text());
    Name_List(cobMaintain_Properly, laMaintain_Properly->text());
    txRFID1->setAccessibleName(Get_Res_Text(88) + ": " + Get_Res_Text(299));
    cobActive_Setting->setAccessibleName(Get_Res_Text(88) + ": " + Get_Res_Text(178));
    txDescription->setAccessibleName(Get_Res_Text(88) + ": " + Get_Res_Text(130));
    txContact->setAccessibleName(Get_Res_Text(57));
    fGrid1->setAccessibleName(Get_Res_Text(253));
    buDelete_Cause->setAccessibleName(Get_Res_Text(30) + ": " + Get_Res_Text(91));
    buDelete_Maintain->setAccessibleName(Get_Res_Text(30) + ": " + Get_Res_Text(98));
    // These two buttons have no text of their own, so without a name a screen reader could not say
    // what they choose.
    opError->setAccessibleName(Get_Res_Text(304));
    opMiss->setAccessibleName(Get_Res_Text(305));
    Image1->setAccessibleName("Tallowin");
}

void fmGeneral_Record::Fill_Contact_Block() {
    txContact->clear();
    const auto row = gConn.firstRow("select c_supplier, c_tel, c_fax, c_email from user_ref");
    // Without a row in user_ref the box stays empty, as cleared above.
    if (!row) return;
    const QString crlf = "\r\n";
    txContact->setPlainText(Get_Res_Text(57) + ": " + crlf + Text(*row, "c_supplier") + crlf + Get_Res_Text(154) +
                            ": " + Text(*row, "c_tel") + crlf + Get_Res_Text(155) + ": " + Text(*row, "c_fax") + crlf +
                            Get_Res_Text(156) + ": " + Text(*row, "c_email") + crlf);
    // Set as the document's default, the centring holds for every paragraph and not just for the
    // one at the cursor.
    QTextOption centred = txContact->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    txContact->document()->setDefaultTextOption(centred);
    // Taller glyphs (Chinese) or a long address get a smaller font rather than a cut last line; what
    // still does not fit scrolls.
    QFont f = txContact->font();
    // The box's inside, known before it is first shown.
    const QRect inside = txContact->contentsRect();
    const qreal margin = txContact->document()->documentMargin();
    const qreal width = inside.width() - 2 * margin;
    // Measures without touching the widget: it adds up the heights of the wrapped lines for the
    // font given and compares them, with both margins, to the box. The width has to be the one the
    // box uses, or the lines would break elsewhere and the count would be wrong.
    const auto fits = [&](const QFont& font) {
        // Laid out as the box lays it out: at word boundaries, a word longer than a line anywhere.
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        qreal height = 0;
        QStringList lines = txContact->toPlainText().split('\n');
        while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the closing line break
        for (const QString& line : lines) {
            QTextLayout layout(line, font);
            layout.setTextOption(wrap);
            layout.beginLayout();
            for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
                l.setLineWidth(width);
                height += l.height();
            }
            layout.endLayout();
        }
        return height + 2 * margin <= inside.height();
    };
    // Takes half a point off at a time, for example 9, 8.5, 8, until the text fits or
    // kSmallest_Font is reached. A text that fits at once leaves the font alone.
    while (!fits(f) && f.pointSizeF() > kSmallest_Font) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        txContact->setFont(f);
    }
    // Asked again after the loop, because the loop may have ended at the smallest size with the
    // text still too long; only then may a scroll bar appear.
    txContact->setVerticalScrollBarPolicy(fits(f) ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void fmGeneral_Record::Set_Grid_Layout() {
    fGrid1Model->setTitles(Record_Grid_Titles());
    fGrid1Model->clear();
    // Widths in twips for columns 0 to 12. The same thirteen columns are assumed by the ranges 0
    // to 12 in the model's signals.
    const int widths[13] = {500, 1, 1200, 1600, 1200, 1200, 1200, 1600, 6000, 1500, 1000, 1200, 1000};
    // A column is at least as wide as its title in the language shown.
    for (int c = 0; c < 13; ++c)
        fGrid1->setColumnWidth(c, qMax(Twips(widths[c]), c == 1 ? 0 : Title_Width(fGrid1->horizontalHeader(), c)));
    // A record date with its time shows whole in every language's font.
    const int dateWidth = fGrid1->fontMetrics().horizontalAdvance("0000/00/00 00:00:00") + Twips(150);
    // Takes the larger of the width set above and the width of a full date with time, so a long
    // title is not cut back. The 150 twips leave room beside the text.
    fGrid1->setColumnWidth(9, qMax(fGrid1->columnWidth(9), dateWidth));
    // The row number's column holds the key; too narrow to be seen, it is left out of the view.
    fGrid1->setColumnHidden(1, true);
}

void fmGeneral_Record::Fill_Site_Search() {
    cobSite_Search->clear();
    // The entries go in by field number, because other methods compare currentIndex() directly
    // with the History_Field values. Sorting or leaving out an entry would make them search the
    // wrong field.
    for (int i = 0; i < kSearchFieldCount; ++i) cobSite_Search->addItem(Search_Field_Caption(i));
    Set_List_Index(cobSite_Search, History_Field::All);
}

void fmGeneral_Record::Fill_Entry_Combos() {
    cobSerial_No->clear();
    // rowid settles the order of equal serial nos., so the list comes out the same each time. A
    // null serial no. becomes an empty entry and is not skipped.
    QSqlQuery q = gConn.exec("select serial_no from kv_ref order by serial_no, rowid");
    QStringList serials;
    while (Next(q)) serials << (q.value(0).isNull() ? QString("") : q.value(0).toString());
    cobSerial_No->addItems(serials);
    // Filling an emptied combo box selects its first entry, so the choice is taken back; otherwise
    // a lubricator would seem chosen that nobody picked.
    cobSerial_No->setCurrentIndex(-1);
    cobSerial_No->setEditText("");
    Fill_Cause_Of_Issues();
    Fill_Maintain_Properly();
    cobActive_Setting->clear();
    // The position is the month less one: "3" stands at position 2. The save takes the number from
    // the text and uses the position only to see whether anything is chosen.
    for (int m = 1; m <= 12; ++m) cobActive_Setting->addItem(QString::number(m));
    cobActive_Setting->setCurrentIndex(-1);
    cobMaintenance->clear();
    cobMaintenance->addItems(Maintenance_Person_Names());
    cobMaintenance->setCurrentIndex(-1);
}

void fmGeneral_Record::Fill_Cause_Of_Issues() {
    cobCause_Of_Issues->clear();
    // The order of the entries matters: the save stores the position plus 11 as the cause code, so
    // the first entry is stored as 11. Sorting the list here would give records other codes. The
    // same holds for the maintenance list below.
    cobCause_Of_Issues->addItems(Code_List_Entries(Code_List::Cause));
    cobCause_Of_Issues->setCurrentIndex(-1);
    cobCause_Of_Issues->setEditText("");
}

void fmGeneral_Record::Fill_Maintain_Properly() {
    cobMaintain_Properly->clear();
    cobMaintain_Properly->addItems(Code_List_Entries(Code_List::Maintain));
    cobMaintain_Properly->setCurrentIndex(-1);
    cobMaintain_Properly->setEditText("");
}

// Empties the panel but leaves the serial list, Loaded_Auto_Serial and the enabled states to the
// caller. Clearing tmpGrease_No and Loaded_Report_Serial matters most: left standing, the next
// save would write the old report's grease no. to the register and delete that report.
void fmGeneral_Record::Clear_Update_Fields() {
    Choose_List_Position(cobCause_Of_Issues, -1);
    Choose_List_Position(cobMaintain_Properly, -1);
    txDescription->clear();
    txRFID1->clear();
    cobActive_Setting->setCurrentIndex(-1);
    txGrease_Capacity->clear();
    txMaintenance_Date->clear();
    cobMaintenance->setCurrentIndex(-1);
    tmpGrease_No->clear();
    Loaded_Report_Serial = 0;
}

// ---- search controls ---------------------------------------------------------------------------------

void fmGeneral_Record::cobSite_Search_Click() {
    const int field = cobSite_Search->currentIndex();
    // Fields from Serial_No on are searched by a range, so their boxes and the sort order open up;
    // the ones before it have nothing to type.
    const bool open = field >= History_Field::Serial_No;
    for (QLineEdit* box : {txFrom, txTo}) {
        box->setEnabled(open);
        box->setProperty("locked", !open);
        Set_TextBox_Colours(box);
        // Set only for an open field, as the others take no text that would need a limit.
        if (open) box->setMaxLength(Search_Field_Max_Length(field));
    }
    opAsc->setEnabled(open);
    opDesc->setEnabled(open);
    // The old range belongs to the field chosen before and would be read as a value of the new
    // one.
    txFrom->clear();
    txTo->clear();
    // Has to be cleared before the search, which returns at once while the flag is set.
    Serial_Not_Found = false;
    Search_Records();
}

void fmGeneral_Record::opAsc_Click() {
    // The order is kept even when the search below does not run because of Serial_Not_Found, so
    // the next search uses it.
    Sort_Order = "asc";
    Search_Records();
}

void fmGeneral_Record::opDesc_Click() {
    Sort_Order = "desc";
    Search_Records();
}

bool fmGeneral_Record::searchingByDate() const { return cobSite_Search->currentIndex() == History_Field::Record_Date; }

void fmGeneral_Record::txFrom_DblClick() {
    if (!searchingByDate()) return;
    txFrom->setText(Normalize_Date(Pick_Date(false)));
    // Read back from the box after normalising, so the date that Search_Box_KeyUp restores is the
    // one shown here.
    Last_Picked_Date = Parse_Date(txFrom->text());
    Search_Records();
}

void fmGeneral_Record::txTo_DblClick() {
    if (!searchingByDate()) return;
    txTo->setText(Normalize_Date(Pick_Date(false)));
    Last_Picked_Date = Parse_Date(txTo->text());
    Search_Records();
}

// An empty box changes nothing and starts no search. A missing serial no. sets Serial_Not_Found,
// which holds back further searches until a box is left with an accepted value or another field is
// chosen. The serial no. test is asked for only while that field is the one searched.
void fmGeneral_Record::fromToLostFocus(QLineEdit* box) {
    switch (Leave_Search_Box(box, cobSite_Search->currentIndex() == History_Field::Serial_No)) {
        case Search_Box_Left::Empty: return;
        case Search_Box_Left::Missing: Serial_Not_Found = true; return;
        case Search_Box_Left::Accepted: break;
    }
    // The flag goes first, or the search would return without doing anything.
    Serial_Not_Found = false;
    Search_Records();
}

void fmGeneral_Record::txFrom_LostFocus() { fromToLostFocus(txFrom); }
void fmGeneral_Record::txTo_LostFocus() { fromToLostFocus(txTo); }

// Dates are picked and not typed. In a date search Enter runs the search; another key brings the
// message, and the last picked date replaces what the key left in the box. For other fields the
// method does nothing.
void fmGeneral_Record::Search_Box_KeyUp(QLineEdit* box, int keyCode) {
    if (!searchingByDate()) return;
    if (keyCode == 13) {
        Search_Records();
        return;
    }
    Platform::MsgBox(Get_Res_Text(34), Buttons::OK, Icon::Exclamation, Get_Res_Text(209));
    box->setText(Normalize_Date(Date_Text(Last_Picked_Date)));
    box->setFocus();
}

// ---- the history search ------------------------------------------------------------------------------

void fmGeneral_Record::Search_Records() {
    // Leaves the rows of the previous search in the grid while the serial no. in a box is not
    // found.
    if (Serial_Not_Found) return;
    try {
        if (!gConn.hasRow("select 1 from kv_ref limit 1")) return;
        // A search over everything has no range, so text left in the boxes must not reach the
        // query.
        if (cobSite_Search->currentIndex() == History_Field::All) {
            txFrom->clear();
            txTo->clear();
        }
        // The query is kept as a member and given to the model as well, so later steps can refer
        // to the search that filled the grid.
        Record_Query_ = Build_Record_Query(cobSite_Search->currentIndex(), txFrom->text(), txTo->text(), Sort_Order);
        fGrid1Model->setTitles(Record_Grid_Titles());
        fGrid1Model->setQuery(Record_Query_);
        if (!gSelected_Serial.isEmpty()) {
            // Runs only when a serial no. was handed to the screen. A result of 0 or less leaves
            // gSelected_Row as it was; otherwise it gets the row number counted from 1, which
            // Form_Load uses to show the row.
            const qint64 row = Last_Row_Of_Serial(Record_Query_, gSelected_Serial);
            if (row > 0) gSelected_Row = qint32(row);
        }
        // The grid's current row is the last row written; the grid still shows its first rows.
        const int last = fGrid1Model->rowCount() - 1;
        // Tests the total and not rowCount(), which is 1 for an empty grid because of the
        // placeholder row.
        if (fGrid1Model->total() > 0) {
            // Making a row current scrolls the view to it. With that switched off for the one
            // call, the view stays at the top while the last row becomes current.
            fGrid1->setAutoScroll(false);
            fGrid1->setCurrentIndex(fGrid1Model->index(last, 1));
            fGrid1->setAutoScroll(true);
        }
    } catch (const DbError& e) {
        qWarning("%s", e.what());
        // After a failed search the grid is emptied, so that rows of an earlier search are not
        // taken for its result.
        Clear_Grid();
    }
}

void fmGeneral_Record::Clear_Grid() {
    fGrid1Model->setTitles(Record_Grid_Titles());
    fGrid1Model->clear();
}

// ---- the update panel ----------------------------------------------------------------------------------

void fmGeneral_Record::buAdd_Click() {
    Clear_Update_Fields();
    // Enabling the serial list is what makes this a new record, since Panel_Entry derives newRow
    // from it. A history row loaded before is then ignored by the save, although
    // Loaded_Auto_Serial still holds its number.
    for (QWidget* w : std::initializer_list<QWidget*>{cobSerial_No, cobCause_Of_Issues, cobMaintain_Properly,
                                                      cobActive_Setting, txGrease_Capacity, txMaintenance_Date,
                                                      cobMaintenance, buEnter})
        w->setEnabled(true);
    setDescriptionLocked(false);
    // The colours depend on whether a box is enabled, so they are set again after the change.
    Set_TextBox_Colours(txGrease_Capacity);
    Set_TextBox_Colours(txMaintenance_Date);
    laBalance->setText("(0)");
    cobSerial_No->setEditText("");
    txRFID1->clear();
    Clear_Options(patrolGroup);
    try {
        // Reads the lists again so that lubricators and entries added since the screen was opened
        // can be chosen. An error here is reported and leaves the panel open.
        Fill_Entry_Combos();
    } catch (const DbError& e) {
        Report_Db_Error(e);
    }
}

void fmGeneral_Record::txMaintenance_Date_DblClick() {
    txMaintenance_Date->setText(Normalize_Date(Pick_Date(true)));
    if (gCalendar_Date > Platform::today()) gCalendar_Date = Platform::today();
    // Kept in step with the box, because txMaintenance_Date_KeyUp writes this date back when
    // someone types.
    Last_Picked_Date = Parse_Date(txMaintenance_Date->text());
}

// By the time a key is released its character is already in the box, so the text is replaced and
// not merely blocked. The date shown is the last one picked on this screen, in whichever box that
// was.
void fmGeneral_Record::txMaintenance_Date_KeyUp() {
    Platform::MsgBox(Get_Res_Text(34), Buttons::OK, Icon::Exclamation, Get_Res_Text(209));
    txMaintenance_Date->setText(Normalize_Date(Date_Text(Last_Picked_Date)));
    txMaintenance_Date->setFocus();
}

void fmGeneral_Record::txDescription_KeyUp() {
    const QString trimmed = Trim_Spaces(txDescription->toPlainText());
    // The length is counted without the outer spaces, and a text within the limit is left
    // untouched, spaces included. One of 305 characters is cut to its first 300.
    if (trimmed.size() <= 300) return;
    txDescription->setPlainText(trimmed.left(300));
    // Replacing the text puts the cursor at the start; it goes back to the end so that typing can
    // continue there.
    txDescription->moveCursor(QTextCursor::End);
}

void fmGeneral_Record::buBack_Click() {
    // Cleared before the screen is unloaded, so that the global does not point to a screen that is
    // going away.
    gGeneral_Record_Open = nullptr;
    unload();
    Screens::bringToFront(ScreenCode::Home_Page);
}

void fmGeneral_Record::setDescriptionLocked(bool locked) {
    // Read-only and not disabled, so a long description can still be scrolled and selected. That
    // state alone does not change the text colour, so the grey is set by hand, and the normal
    // colour is put back on unlocking.
    txDescription->setReadOnly(locked);
    QPalette p = txDescription->palette();
    p.setColor(QPalette::Text, locked ? greyText() : QApplication::palette().color(QPalette::Text));
    txDescription->setPalette(p);
}

// Opens or closes the panel in three parts; the description goes with `others`. The serial list
// and the Enter button are not touched, so the caller has to set them to suit.
void fmGeneral_Record::setEntryOpen(bool cause, bool maintain, bool others) {
    cobCause_Of_Issues->setEnabled(cause);
    cobMaintain_Properly->setEnabled(maintain);
    for (QWidget* w : std::initializer_list<QWidget*>{cobActive_Setting, txGrease_Capacity, txMaintenance_Date,
                                                      cobMaintenance})
        w->setEnabled(others);
    setDescriptionLocked(!others);
    Set_TextBox_Colours(txGrease_Capacity);
    Set_TextBox_Colours(txMaintenance_Date);
}

void fmGeneral_Record::chooseSetting(const QString& text) {
    const int i = cobActive_Setting->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A setting that is not among "1" to "12" leaves both the list and Loaded_Setting_Index as
    // they were. "3" selects position 2 and remembers it.
    if (i < 0) return;
    cobActive_Setting->setCurrentIndex(i);
    Loaded_Setting_Index = quint8(i);
}

void fmGeneral_Record::choosePerson(const QString& name) {
    // Unlike chooseSetting, a name that is not in the list clears the choice, because findText
    // then gives -1. The person has to be chosen anew in that case.
    cobMaintenance->setCurrentIndex(cobMaintenance->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void fmGeneral_Record::showBalance(const QString& value) {
    laBalance->setText("( " + value + " )");
}

// Reads the widgets as they stand and checks nothing, so it should be taken at the moment of
// checking or saving. A copy made earlier does not follow later changes.
Maintenance_Entry fmGeneral_Record::Panel_Entry() const {
    Maintenance_Entry e;
    e.serialNo = cobSerial_No->currentText();
    // The enabled state of the list carries the meaning here: enabled for a new record, disabled
    // while a loaded one is being completed.
    e.newRow = cobSerial_No->isEnabled();
    e.loadedAutoSerial = Loaded_Auto_Serial;
    // The position and the text are both passed on: the save derives the code from the position
    // and stores the text beside it.
    e.causeIndex = cobCause_Of_Issues->currentIndex();
    e.causeText = cobCause_Of_Issues->currentText();
    e.maintainIndex = cobMaintain_Properly->currentIndex();
    e.maintainText = cobMaintain_Properly->currentText();
    // Line breaks are kept as the stored descriptions hold them (CR LF).
    e.description = txDescription->toPlainText().replace('\n', QStringLiteral("\r\n"));
    e.settingIndex = cobActive_Setting->currentIndex();
    e.settingText = cobActive_Setting->currentText();
    e.greaseCapacity = txGrease_Capacity->text();
    // Taken from the loaded number and not from laBalance, whose text has brackets around it.
    e.loadedBalance = Loaded_Balance;
    e.maintenanceDate = txMaintenance_Date->text();
    e.person = cobMaintenance->currentText();
    e.approvalBy = gApproval_By;
    e.reportGreaseNo = tmpGrease_No->text();
    // When this is not 0, the save deletes that patrol report after the record is written.
    e.reportAutoSerial = Loaded_Report_Serial;
    e.newCause = New_Cause_Entry;
    e.newMaintain = New_Maintain_Entry;
    return e;
}
