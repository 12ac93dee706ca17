/*
 * Shows the pre-warning board: a search bar and options, a grid holding one page of the result,
 * page buttons and a printout. The controls feed filter(), Build_Board_Query turns that into a
 * query and a page count, and Fill_Board_Page reads a single page into the grid's model. Two
 * flags, Board_Loading and Search_Serial_Missing, hold rebuilding back while the form is being set
 * up or a searched serial no. does not exist. The printout is read from a copy of the query, and
 * only when the user asks for it. Leaving a search box can itself start a search, so focus changes
 * caused by the program are told apart from the user's.
 */
#include "monitoring/fmPre_Warning.h"

#include <QApplication>
#include <QButtonGroup>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTableView>

#include "platform/Dialogs.h"
#include "platform/Report.h"
#include "platform/System.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/KeyFilter.h"
#include "shared/Look.h"
#include "shared/MemTable.h"
#include "shared/Picture.h"
#include "shared/SearchBar.h"
#include "shared/Texts.h"
#include "shell/Documents.h"
#include "shell/fmCalendar.h"

using Platform::Buttons;
using Platform::Icon;

// ---- the grid's page -------------------------------------------------------------------------------

namespace {
constexpr int kLightColumn = 7;
const QString kLight = QStringLiteral("●");  // the warning light, drawn in its colour
}  // namespace

QString Board_Grid_Model::cell(int row, int column) const {
    // The grid shows a fixed page, so a short result leaves rows without data behind them; these
    // give empty text.
    if (row < 0 || row >= m_rows.size()) return {};
    return column == kLightColumn ? kLight : Board_Cell(m_rows[row], column);
}

QVariant Board_Grid_Model::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int r = index.row(), c = index.column();
    // Only a row with data has a light, and so a colour and a meaning; m_rows must not be indexed
    // for the others.
    const bool filled = r < m_rows.size();
    switch (role) {
        case Qt::DisplayRole: return cell(r, c);
        case Qt::TextAlignmentRole:
            return int(c == kLightColumn ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            if (filled && c == kLightColumn) return Ole_Color(Light_Colour(Light_Of(m_rows[r])));
            return {};

        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            if (filled && c == kLightColumn) return Light_Meaning(Light_Of(m_rows[r]));
            return {};
        default: return {};
    }
}

QVariant Board_Grid_Model::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section >= m_titles.size()) return {};
    return m_titles[section];
}

void Board_Grid_Model::setRows(QVector<Board_Row> rows) {
    m_rows = std::move(rows);
    // The whole page is announced as changed, not just the new rows; otherwise rows left from a
    // longer page would stay on the screen.
    emit dataChanged(index(0, 0), index(kBoard_Page_Rows - 1, kBoard_Columns - 1));
}

void Board_Grid_Model::setTitles(const QStringList& titles) {
    m_titles = titles;
    emit headerDataChanged(Qt::Horizontal, 0, kBoard_Columns - 1);
}

namespace {

// Draws the light as a disc in its colour, the same size in every language.
class Light_Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QVariant colour = index.data(Qt::ForegroundRole);
        // A row without data has no colour and is painted in the ordinary way, without a disc.
        if (!colour.isValid()) return QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // The cell's text is itself a light sign. It is removed so that only the background and
        // the selection are drawn under the disc.
        background.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
        // The disc leaves 4 pixels of the row's height free but is at least 4 pixels wide: a row
        // of 20 allows at most 16, and a row of 6 still gets 4.
        const int d = qMax(4, qMin(option.rect.height() - 4, Twips(210)));
        QRect disc(0, 0, d, d);
        disc.moveCenter(option.rect.center());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour.value<QColor>());
        painter->drawEllipse(disc);
        painter->restore();
    }
};

}  // namespace

// ---- construction ----------------------------------------------------------------------------------

namespace {

QLabel* rightLabel(QWidget* parent, const char* name, int left, int top, int width, int height = 255) {
    return Make_Label(parent, name, left, top, width, height, Qt::AlignRight);
}

QPushButton* button(QWidget* parent, const char* name, int left, int top, int width, quint32 bgr) {
    return Make_Button(parent, name, left, top, width, 375, bgr);
}

bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

}  // namespace

fmPre_Warning::fmPre_Warning() : WorkingScreen(ScreenCode::Pre_Warning, "fmPre_Warning") { buildControls(); }

void fmPre_Warning::buildControls() {
    setWindowTitle("Pre-Warning Board");
    Frame1 = Borderless_Frame(this, "Frame1", gColor_Form_Back);
    Place_Twips(Frame1, 0, 0, 12135, 7845);
    Keep_Whole(Frame1, Twips(600));

    laSite_Search = rightLabel(Frame1, "laSite_Search", 240, 300, 975);
    cobSite_Search = Make_Twips<QComboBox>(Frame1, "cobSite_Search", 1320, 240, 2295, 315);
    laFrom = rightLabel(Frame1, "laFrom", 3600, 300, 615);
    txFrom = Make_Twips<QLineEdit>(Frame1, "txFrom", 4320, 270, 1575, 285);
    laTo = rightLabel(Frame1, "laTo", 3600, 630, 615);
    txTo = Make_Twips<QLineEdit>(Frame1, "txTo", 4320, 600, 1575, 285);
    txTo->setToolTip("0 ~ 9, A ~ F, a ~ f");
    opAsc = Make_Twips<QRadioButton>(Frame1, "opAsc", 840, 645, 1455, 240);
    opDesc = Make_Twips<QRadioButton>(Frame1, "opDesc", 2280, 645, 1455, 240);
    // All four radio buttons share the parent Frame1, where Qt would let only one of them be
    // checked. The two groups keep the sort order and the choice of rows independent.
    orderGroup = new QButtonGroup(this);
    orderGroup->addButton(opAsc);
    orderGroup->addButton(opDesc);
    opAsc->setChecked(true);
    opWarning = Make_Twips<QRadioButton>(Frame1, "opWarning", 6225, 645, 1350, 240);
    opAll = Make_Twips<QRadioButton>(Frame1, "opAll", 7680, 645, 855, 240);
    rowsGroup = new QButtonGroup(this);
    rowsGroup->addButton(opWarning);
    rowsGroup->addButton(opAll);
    laCurrent_Time = rightLabel(Frame1, "laCurrent_Time", 9120, 630, 975);
    laNow = Make_Twips<QLabel>(Frame1, "laNow", 10200, 630, 1695, 255);
    laNow->setFrameShape(QFrame::Box);
    laNow->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    fGrid1 = Make_Twips<QTableView>(Frame1, "fGrid1", 75, 960, 11880, 5415);
    fGrid1->setTabKeyNavigation(false);  // Tab leaves the grid; the arrows move in it
    fGrid1Model = new Board_Grid_Model(this);
    fGrid1->setModel(fGrid1Model);
    fGrid1->verticalHeader()->hide();
    fGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    fGrid1->verticalHeader()->setMinimumSectionSize(1);  // twenty rows fit in every language
    fGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    fGrid1->horizontalHeader()->setDefaultAlignment(Qt::Alignment(QFlag(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap)));
    fGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    fGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    fGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fGrid1->setWordWrap(false);
    // The delegate has the grid as its parent and is deleted with it; the view itself does not
    // take ownership.
    fGrid1->setItemDelegateForColumn(kLightColumn, new Light_Delegate(fGrid1));

    buPrev_Pages = button(Frame1, "buPrev_Pages", 120, 6435, 1335, 0xFFFFFF);
    for (int i = 0; i < kBoard_Page_Buttons; ++i) {
        // The buttons stand 556 twips apart: the first at 1636, the second at 2192, the third at
        // 2748.
        buPage[size_t(i)] = Make_Twips<QPushButton>(Frame1, QString("buPage(%1)").arg(i), 1636 + 556 * i, 6435, 375, 375);
        buPage[size_t(i)]->setText(QString::number(i + 1));
    }
    buNext_Pages = button(Frame1, "buNext_Pages", 7200, 6435, 1335, 0xFFFFFF);
    laTo_Page = rightLabel(Frame1, "laTo_Page", 8760, 6555, 615);
    txPage = Make_Twips<QLineEdit>(Frame1, "txPage", 9480, 6525, 615, 285);
    buEnter = button(Frame1, "buEnter", 10200, 6480, 735, 0x0000FF);
    buPrint = button(Frame1, "buPrint", 10200, 6960, 735, 0x00FFFF);
    buBack = button(Frame1, "buBack", 11000, 6960, 1095, 0x00FFFF);
    laService_Center = Make_Twips<QLabel>(Frame1, "laService_Center", 480, 6900, 9615, 555);
    laService_Center->setWordWrap(true);
    laService_Center->setAutoFillBackground(true);
    QPalette grey = laService_Center->palette();
    grey.setColor(QPalette::Window, Ole_Color(0xE0E0E0));
    laService_Center->setPalette(grey);
    Image1 = Make_Logo_Strip(Frame1, "Image1");
    Place_Twips(Image1, 480, 7560, 11025, 195);

    Timer1.setObjectName("Timer1");
    Timer1.setInterval(1000);
    Timer1.setEnabled(true);

    // Set_Board_Captions names each input through its label's buddy without testing for null, so
    // the pairs must be set before the captions are.
    for (const auto& [l, w] : {std::pair<QLabel*, QWidget*>{laSite_Search, cobSite_Search}, {laFrom, txFrom},
                               {laTo, txTo}, {laCurrent_Time, laNow}, {laTo_Page, txPage}})
        l->setBuddy(w);

    connect(&Timer1, &Platform::Timer::Timer_Tick, this, &fmPre_Warning::Timer1_Timer);
    // The signal activated comes from a choice made by the user. Setting the index from code does
    // not send it, so filling the list does not reset the search boxes.
    connect(cobSite_Search, &QComboBox::activated, this, &fmPre_Warning::cobSite_Search_Click);
    On_Click(opAsc, [this] { opAsc_Click(); });
    On_Click(opDesc, [this] { opDesc_Click(); });
    On_Click(opWarning, [this] { opWarning_Click(); });
    On_Click(opAll, [this] { opAll_Click(); });
    On_Click(buPrev_Pages, [this] { buPrev_Pages_Click(); });
    On_Click(buNext_Pages, [this] { buNext_Pages_Click(); });
    for (int i = 0; i < kBoard_Page_Buttons; ++i) On_Click(buPage[size_t(i)], [this, i] { buPage_Click(i); });
    On_Click(buEnter, [this] { buEnter_Click(); });
    On_Click(buPrint, [this] { buPrint_Click(); });
    On_Click(buBack, [this] { buBack_Click(); });
    connect(fGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { fGrid1_DblClick(i.row()); });
    On_Key_Press(txPage, [this](int& key) {
        if (key == 13) {
            // The key is set to 0 to use it up: Enter goes to the page and is not passed on as a
            // typed character.
            key = 0;
            Go_To_Typed_Page();
            return;
        }
        Digits_Only(key);
    });
    // These boxes are plain line edits, so leaving them, their double clicks and their keys are
    // all handled in eventFilter.
    for (QLineEdit* box : {txFrom, txTo, txPage}) box->installEventFilter(this);
    showPageButtons();
}

void fmPre_Warning::resizeEvent(QResizeEvent* e) {
    WorkingScreen::resizeEvent(e);
    // The frame is centred, and its position is held at 0 or more so that its top left corner
    // stays reachable in a small window. A width of 1000 with a frame of 800 puts it at 100; a
    // width of 700 puts it at 0.
    Frame1->move(qMax(0, (width() - Frame1->width()) / 2), qMax(0, (height() - Frame1->height() - Twips(600)) / 2));
}

// ---- load, captions, closing -----------------------------------------------------------------------

void fmPre_Warning::Form_Load() {
    Set_Form_Fonts(this);
    Set_Form_Back(this, gColor_Form_Back);
    Set_Form_Colours(this);
    laService_Center->setText(gContact_Line);
    Close_Other_Child_Forms(quint8(ScreenCode::Pre_Warning));
    Set_Board_Captions();
    // Called once by hand so that the clock is filled at once instead of after the first second.
    Timer1_Timer();

    Board_Order = "asc";
    Search_Serial_Missing = false;
    // Stays false when the query fails, so a database error is treated like an empty register.
    bool registered = false;
    try {
        registered = gConn.hasRow("select 1 from kv_ref limit 1");
    } catch (const DbError& e) {
        Report_Db_Error(e);
    }
    Init_Board_Grid();
    // Holds back Build_Board_Query while the list and the options are being set, so the board is
    // built once at the end and not after each step. When nothing is registered the early return
    // leaves it true, and later clicks then build nothing either.
    Board_Loading = true;
    Fill_Site_Search_List();
    // With nothing registered the board stays as it is for this opening.
    if (!registered) return;

    // The remembered index is limited to the last entry, as the list may be shorter than the index
    // expects.
    Set_List_Index(cobSite_Search, qMin(int(gBoard_Site_Index), cobSite_Search->count() - 1));
    Select_Option(opAsc);
    if (!gBoard_Ascending) {
        Select_Option(opDesc);
        // filter() takes the sort order from Board_Order and not from the radio buttons, so both
        // have to be set together.
        Board_Order = "desc";
    }
    Select_Option(gBoard_Warning_Only ? opWarning : opAll);
    Board_Loading = false;
    Build_Board_Query();
}

void fmPre_Warning::Set_Board_Captions() {
    setWindowTitle(Get_Res_Text(35));
    laSite_Search->setText(Get_Res_Text(174));
    laFrom->setText(Get_Res_Text(103));
    laTo->setText(Get_Res_Text(104));
    opAsc->setText(Get_Res_Text(105));
    opDesc->setText(Get_Res_Text(106));
    laCurrent_Time->setText(Get_Res_Text(229));
    opWarning->setText(" " + Get_Res_Text(33));
    opAll->setText(Get_Res_Text(38));
    buPrev_Pages->setText(Get_Res_Text(48));
    buNext_Pages->setText(Get_Res_Text(41));
    laTo_Page->setText(Get_Res_Text(108));
    buEnter->setText(Get_Res_Text(149));
    buPrint->setText(Get_Res_Text(93));
    buBack->setText(Get_Res_Text(250));
    for (QLabel* l : {laSite_Search, laFrom, laTo, laTo_Page}) l->buddy()->setAccessibleName(l->text());
    // The clock is read by what it shows, under its caption.
    for (QLabel* l : {laSite_Search, laFrom, laTo, laCurrent_Time, laTo_Page}) Fit_Label_Text(l);
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) Fit_Label_Text(b);
    fGrid1->setAccessibleName(Get_Res_Text(35));
    laService_Center->setAccessibleName(laService_Center->text());
}

void fmPre_Warning::Init_Board_Grid() {
    const QStringList titles = Board_Titles();
    fGrid1Model->setTitles(titles);
    fGrid1Model->setRows({});
    // A title wider than its column takes a second line.
    QHeaderView* header = fGrid1->horizontalHeader();
    const QFontMetrics metrics(header->font());
    // The designed widths are a little wider than the grid: they are narrowed to fit it.
    int designed = 0;
    for (int c = 0; c < kBoard_Columns; ++c) designed += Board_Column_Width(c);
    // Measured against the inside of the grid, without its frame. If the designed widths come to
    // 1000 pixels and 950 are free, the factor is 0.95 and a column of 200 becomes 190. Columns
    // that already fit are not widened.
    const double fit = qMin(1.0, double(fGrid1->width() - 2 * fGrid1->frameWidth()) / Twips(designed));
    int lines = 1;
    for (int c = 0; c < kBoard_Columns; ++c) {
        const int width = int(Twips(Board_Column_Width(c)) * fit);
        fGrid1->setColumnWidth(c, width);
        // The 8 pixels allow for the margins around the title. One title that is too wide gives
        // the whole header two lines.
        if (metrics.horizontalAdvance(titles[c]) + 8 > width) lines = 2;
    }
    header->setFixedHeight(metrics.lineSpacing() * lines + 6);
}

void fmPre_Warning::Fill_Site_Search_List() {
    cobSite_Search->clear();
    for (int i = 0; i < Board_Search_Field_Count(); ++i) cobSite_Search->addItem(Board_Search_Caption(i));
    Set_List_Index(cobSite_Search, 0);
}

void fmPre_Warning::buBack_Click() {
    // The filter is saved first, while the form and its controls still exist. The global pointer
    // is cleared before unloading so that Refresh_Pre_Warning_Board no longer finds this form.
    Save_Board_Filter(this);
    gPre_Warning_Open = nullptr;
    unload();
    Screens::bringToFront(ScreenCode::Home_Page);
}

void fmPre_Warning::Timer1_Timer() { laNow->setText(" " + Date_Time_Text(Platform::now())); }

// ---- the result ------------------------------------------------------------------------------------

Board_Filter fmPre_Warning::filter() const {
    Board_Filter f;
    // A list without a selection has index -1, which is read as the first field.
    f.field = qMax(0, cobSite_Search->currentIndex());
    f.from = txFrom->text();
    f.to = txTo->text();
    f.descending = Board_Order == "desc";
    // After Enter in a search box neither option is checked. This is then false, and the search
    // covers warned and unwarned lubricators alike.
    f.warningsOnly = opWarning->isChecked();
    return f;
}

void fmPre_Warning::Build_Board_Query() {
    if (Board_Loading || Search_Serial_Missing) return;
    // Tells eventFilter that a focus change now comes from the rebuild. The old value is restored
    // on every way out, including the early returns.
    const QScopedValueRollback rebuilding(m_rebuilding, true);
    Query = Compose_Board_Query(filter());
    m_hasQuery = true;
    if (!Query.valid()) {
        // A search that cannot be answered shows nothing rather than the rows of the last one.
        showEmptyResult();
        Platform::MsgBox(Query.refusal, Buttons::OK, Icon::Exclamation, Get_Res_Text(122));
        return;
    }
    try {
        // The rows are counted before a page is read, since the count decides which page buttons
        // are enabled.
        Page_Count = Board_Page_Count(Count_Board_Rows(Query));
    } catch (const DbError& e) {
        showEmptyResult();
        Report_Db_Error(e);
        return;
    }
    Buttons = Page_Buttons{1, Page_Count};
    showPageButtons();
    // The printout reads the rows of this result when it is printed.
    m_printQuery = Query;
    // Only marks the print table as out of date. Reading it here would cost a full read for each
    // search, even if nothing is printed.
    m_printStale = true;
    Current_Page_Button = 0;
    // This can take the focus out of a search box in the middle of the rebuild. eventFilter then
    // queues the box's check instead of running it at once.
    focusButton(0);
    Fill_Board_Page(0, false);
}

void fmPre_Warning::showEmptyResult() {
    Page_Count = 0;
    Buttons = Page_Buttons{1, 0};
    showPageButtons();
    fGrid1Model->setRows({});
    gBoard_Print_Table.clear();
    // The print table has just been emptied on purpose. Were it marked stale, Print would fill it
    // again from m_printQuery, which still holds an earlier result.
    m_printStale = false;
}

void fmPre_Warning::Fill_Board_Page(int button, bool fromTypedPage) {
    if (!m_hasQuery || !Query.valid()) {
        fGrid1Model->setRows({});
        return;
    }
    // The typed page is read from the text box itself, so a caller that corrects the number must
    // write it back there first.
    const qint64 page = fromTypedPage ? Typed_Page(txPage->text(), Page_Count) : Buttons.number(button);
    QVector<Board_Row> rows;
    // A page below 1 is not read; the grid is simply emptied.
    if (page >= 1) {
        try {
            rows = Read_Board_Page(Query, page);
        } catch (const DbError& e) {
            fGrid1Model->setRows({});
            Report_Db_Error(e);
            return;
        }
    }
    // An empty first page means that the result has no rows now, so the count follows. An empty
    // later page says nothing about the pages before it and leaves the count alone.
    if (rows.isEmpty() && page <= 1) Page_Count = 0;
    fGrid1Model->setRows(std::move(rows));
}

// ---- paging -----------------------------------------------------------------------------------------

void fmPre_Warning::showPageButtons() {
    // Must be called after each change to Buttons, as the captions and the enabled states are not
    // updated by themselves.
    for (int i = 0; i < kBoard_Page_Buttons; ++i) {
        QPushButton* b = buPage[size_t(i)];
        b->setText(QString::number(Buttons.number(i)));
        b->setAccessibleName(Get_Res_Text(108) + " " + b->text());
        b->setEnabled(Buttons.enabled(i));
    }
    buPrev_Pages->setEnabled(Buttons.previous());
    buNext_Pages->setEnabled(Buttons.next());
}

void fmPre_Warning::focusButton(int index) {
    QPushButton* b = buPage[size_t(index)];
    // A button for a page that does not exist is disabled, and the focus then stays where it is.
    if (b->isEnabled() && b->isVisible()) b->setFocus();
}

void fmPre_Warning::buPage_Click(int index) {
    Current_Page_Button = index;
    Fill_Board_Page(index, false);
}

void fmPre_Warning::buNext_Pages_Click() {
    // Needs no upper limit here, because showPageButtons enables this button only while
    // Buttons.next() holds.
    Buttons.first += kBoard_Page_Buttons;
    showPageButtons();
    Current_Page_Button = 0;
    Fill_Board_Page(0, false);
    focusButton(0);
}

void fmPre_Warning::buPrev_Pages_Click() {
    // Held at 1, so that a step back from a block near the start cannot give page 0 or less.
    Buttons.first = qMax<qint64>(1, Buttons.first - kBoard_Page_Buttons);
    showPageButtons();
    // Going back selects the last button of the block, the one nearest to the pages the user comes
    // from. Going forward selects the first.
    Current_Page_Button = kBoard_Page_Buttons - 1;
    Fill_Board_Page(kBoard_Page_Buttons - 1, false);
    focusButton(kBoard_Page_Buttons - 1);
}

void fmPre_Warning::Go_To_Typed_Page() {
    try {
        if (!gConn.hasRow("select 1 from kv_ref limit 1")) return;
    } catch (const DbError& e) {
        Report_Db_Error(e);
        return;
    }
    const QString typed = txPage->text().trimmed();
    if (typed.isEmpty()) return;
    qint64 p = Round_Even(Val_Number(typed));
    if (p > Page_Count) {
        // The limit is written into the box because Fill_Board_Page reads the page from there.
        // With 12 pages, typing 40 leaves 12 in the box and in p.
        txPage->setText(QString::number(Page_Count));
        p = Page_Count;
    }
    Current_Page_Button = 0;
    Fill_Board_Page(0, true);
    // The block of buttons is moved to the one holding p, and the loop below then puts the focus
    // on the button with that number.
    Buttons.first = Page_Block_First(p);
    showPageButtons();
    for (int i = 0; i < kBoard_Page_Buttons; ++i)
        if (Buttons.number(i) == p) focusButton(i);
}

void fmPre_Warning::txPage_LostFocus() {
    const double n = Val_Number(txPage->text().trimmed());
    // Corrects the number but opens no page; that takes Enter or the button. With 12 pages, 40
    // becomes 12, while a negative number is cleared.
    if (n > Page_Count)
        txPage->setText(QString::number(Page_Count));
    else if (n < 0)
        txPage->clear();
}

// ---- search bar and options --------------------------------------------------------------------

bool fmPre_Warning::searchingByDate() const {
    return Board_Search_Field_At(qMax(0, cobSite_Search->currentIndex())).kind == Board_Search_Field::Date;
}

void fmPre_Warning::cobSite_Search_Click() {
    // The boxes are reset because a value typed for one field has no meaning in another, and the
    // permitted length differs by field.
    Reset_Search_Boxes(txFrom, txTo, Board_Search_Field_At(qMax(0, cobSite_Search->currentIndex())).maxLength);
    Search_Serial_Missing = false;
    Build_Board_Query();
}

void fmPre_Warning::opAsc_Click() {
    Board_Order = "asc";
    Build_Board_Query();
}

void fmPre_Warning::opDesc_Click() {
    Board_Order = "desc";
    Build_Board_Query();
}

void fmPre_Warning::opWarning_Click() {
    txFrom->clear();
    txTo->clear();
    // The emptied boxes no longer hold a serial no. that is missing: the result follows them.
    Search_Serial_Missing = false;
    Build_Board_Query();
}

// Both options do the same work: which one is checked is read later by filter().
// Refresh_Pre_Warning_Board calls either of them by name.
void fmPre_Warning::opAll_Click() { opWarning_Click(); }

void fmPre_Warning::dateBoxDblClick(QLineEdit* box) {
    if (!searchingByDate()) return;
    box->setText(Normalize_Date(Pick_Date(false)));
    // Remembered so that Refuse_Date_Typing is given the last picked date when someone types in a
    // date box.
    Last_Picked_Date = Parse_Date(box->text());
    Build_Board_Query();
}

void fmPre_Warning::boxLostFocus(QLineEdit* box) {
    const bool serialField =
        Board_Search_Field_At(qMax(0, cobSite_Search->currentIndex())).kind == Board_Search_Field::Serial;
    switch (Leave_Search_Box(box, serialField)) {
        case Search_Box_Left::Empty: return;
        // From here on Build_Board_Query returns at once, and the grid keeps its last result. An
        // accepted box, another search field or a click on one of the two row options lifts this.
        case Search_Box_Left::Missing: Search_Serial_Missing = true; return;
        case Search_Box_Left::Accepted: break;
    }
    Search_Serial_Missing = false;
    Build_Board_Query();
}

bool fmPre_Warning::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box) return WorkingScreen::eventFilter(watched, event);
    const bool searchBox = box == txFrom || box == txTo;
    // A key that went down elsewhere (the Tab that brought the focus in, the key that closed a
    // message box or the date picker) comes up here without being typed here.
    const bool ownRelease = searchBox && Is_Own_Key_Release(box, event);
    switch (event->type()) {
        case QEvent::FocusOut: {
            // A message box of our own taking the focus is no leaving of the box.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // With these reasons the window lost the focus or a popup opened, and the user comes
            // back to the same box.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
            // Nor is the screen closing: hiding it moves the focus away as a Tab would.
            if (isUnloading()) break;
            if (box == txPage) {
                txPage_LostFocus();
            } else if (m_rebuilding) {
                // The rebuild moved the focus: the box is left once the rebuild is over.
                QMetaObject::invokeMethod(this, [this, box] { boxLostFocus(box); }, Qt::QueuedConnection);
            } else {
                boxLostFocus(box);
            }
            break;
        }
        case QEvent::MouseButtonDblClick:
            if (searchBox && searchingByDate()) {
                dateBoxDblClick(box);
                // The event ends here, so the line edit does not also select the word under the
                // mouse.
                return true;
            }
            break;
        case QEvent::KeyPress: {
            if (!searchBox) break;
            auto* key = static_cast<QKeyEvent*>(event);
            if (isEnter(key)) {
                // Enter searches every lubricator, warned or not.
                Clear_Options(rowsGroup);
                Build_Board_Query();
                return true;
            }
            // Dates are picked, not typed, so other keys are swallowed here; navigation keys still
            // work.
            if (searchingByDate() && !Is_Navigation_Key(key)) return true;
            break;
        }
        case QEvent::KeyRelease: {
            if (!searchBox || !searchingByDate()) break;
            auto* key = static_cast<QKeyEvent*>(event);
            if (Is_Navigation_Key(key)) break;
            // A release whose press went elsewhere is dropped. Otherwise the Enter that closed a
            // message box could start another search.
            if (!ownRelease) return true;
            if (isEnter(key))
                Build_Board_Query();
            else
                Refuse_Date_Typing(box, Last_Picked_Date);
            return true;
        }
        default: break;
    }
    return WorkingScreen::eventFilter(watched, event);
}

// ---- double click and printout ---------------------------------------------------------------------

void fmPre_Warning::fGrid1_DblClick(int row) {
    // Column 1 gives the serial no. A row without data gives empty text, so a double click there
    // does nothing.
    const QString serial = fGrid1Model->cell(row, 1);
    if (serial.isEmpty()) return;
    // The record screen is given no argument, so the serial no. is put into the global before that
    // screen is brought forward.
    gSelected_Serial = serial;
    Screens::bringToFront(ScreenCode::Individual_Record);
}

void fmPre_Warning::buPrint_Click() {
    try {
        if (!gConn.hasRow("select 1 from kv_ref limit 1")) return;
        // Fresh only once it was read whole: a failed read is tried (and told) again at the next Print.
        if (m_printStale) {
            // Reads by the query of the last good search and not from the grid, which holds only
            // one page. Printing again without a new search uses the same table.
            Build_Board_Print_Table(m_printQuery);
            m_printStale = false;
        }
    } catch (const DbError& e) {
        Report_Db_Error(e);
        return;
    }
    // No preview is opened when no report could be made.
    if (auto report = Make_Board_Report()) Platform::Report::showPreview(report);
}
