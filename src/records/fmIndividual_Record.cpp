/*
 * Shows one lubricator's registration data in a read-only header and its maintenance history in a
 * paged grid. Form_Load sets the look, the captions and the column widths, then fills the serial
 * list. A serial chosen or confirmed with Enter goes to Show_Lubricator_Record, which reads the
 * header and the record count before it changes any control, then hands the grid model a keyed
 * query. The serial shown is kept in m_shown, which printing depends on. The global
 * gSelected_Serial carries a choice between screens and is used up when the list is filled.
 */
#include "records/fmIndividual_Record.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "platform/Report.h"
#include "records/History.h"
#include "records/RecordPrint.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/Look.h"
#include "shared/MemTable.h"
#include "shared/Picture.h"
#include "shared/Texts.h"
#include "shell/Documents.h"

// ---- history grid ---------------------------------------------------------------------------

Individual_History_Model::Individual_History_Model(QObject* parent)
    : QAbstractTableModel(parent),
      m_rows(
          this, [](const QVariantList& r, qint64) { return Individual_History_Row_Of(r); },
          [this](qint64 first, qint64 last) { emit dataChanged(index(int(first), 0), index(int(last), 5)); }) {
    // Rows arrive in pages of 100. When a page has been read, the callback above reports all six
    // columns of its rows as changed, so cells that were painted blank are drawn again with their
    // text.
    m_rows.setPageRows(kPageRows);
}

int Individual_History_Model::rowCount(const QModelIndex& parent) const {
    // The table is flat. The tree view asks for the children of each row too, and without this
    // answer every row would seem to contain the whole table again.
    if (parent.isValid()) return 0;
    // Records win over empty rows: the empty count shows only while the total is 0.
    return m_total > 0 ? int(m_total) : m_empty;
}

// Goes through record(), so asking for a cell may read its page from the database. Column 0 is not
// stored but counted from the grid position: row 0 gives "1". The order of the cases must match
// kGridTitles and kGridWidths.
QString Individual_History_Model::cell(int row, int column) const {
    const Individual_History_Row* r = record(row);
    if (!r) return {};
    switch (column) {
        case 0: return QString::number(row + 1);
        case 1: return r->recordDate;
        case 2: return r->cause;
        case 3: return r->maintain;
        case 4: return r->column4;
        case 5: return r->maintenance;
        default: return {};
    }
}

// Answers the view without forcing a read: both row lookups here pass false, unlike record(),
// which passes true. A row whose page has not come yet gets the height of a text without breaks
// and an empty string, until dataChanged makes the view ask again.
QVariant Individual_History_Model::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::SizeHintRole) {
        const Individual_History_Row* r = m_rows.row(index.row(), false);
        return QSize(-1, Twips(History_Row_Height(r ? r->breaks : 0)));
    }
    if (role != Qt::DisplayRole) return {};
    // While painting, a far row is found right after and painted then.
    QString text = m_rows.row(index.row(), false) ? cell(index.row(), index.column()) : QString();
    // The delegate turns a line feed into a line break by itself; a carriage return left in front
    // of it would stay in the drawn text. cell() keeps the CR LF form for its other callers.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QVariant Individual_History_Model::headerData(int section, Qt::Orientation o, int role) const {
    // Before setTitles has run the title list is empty, so every section fails this test and the
    // header stays blank.
    if (o != Qt::Horizontal || section >= m_titles.size()) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    return m_titles[section];
}

void Individual_History_Model::setTitles(const QStringList& titles) {
    m_titles = titles;
    // Announces six sections whatever the length of the list, so the list should hold one title
    // for each column.
    emit headerDataChanged(Qt::Horizontal, 0, 5);
}

void Individual_History_Model::setRecords(const QString& serialNo, qint64 total) {
    // All the members that rowCount and data depend on change between beginResetModel and
    // endResetModel, so the view never sees a new total with the old rows.
    beginResetModel();
    m_serial = serialNo;
    m_total = total;
    // Rows written later (a level check) stay out of the pages still to be read.
    try {
        // This must be read before the query below is built, since the query takes it as its upper
        // limit. If the read fails, the failure is only logged and -1, the field's starting value,
        // goes into the query.
        m_upTo = Highest_History_Serial();
    } catch (const DbError& e) {
        qWarning("%s", e.what());
        m_upTo = -1;
    }
    m_empty = 0;
    m_rows.setProgressTitle(Get_Res_Text(224));
    const Keyed_Query keyed = Keyed_Individual_History(serialNo, m_upTo);
    m_rows.reset(&keyed, total);
    endResetModel();
}

void Individual_History_Model::setEmptyRows(int empty) {
    beginResetModel();
    m_serial.clear();
    m_total = 0;
    m_empty = empty;
    // With no query and a total of 0 there is nothing to page in, so the empty rows stay blank.
    m_rows.reset(nullptr, 0);
    endResetModel();
}

// ---- construction ---------------------------------------------------------------------------

namespace {

// The colours hold red in the lowest byte: 0x00FFFF is blue 00, green FF, red FF, which makes
// yellow.
constexpr quint32 kWhite = 0xFFFFFF, kYellow = 0x00FFFF;
// Field columns of the header and the tops of its four rows.
constexpr int kCol[4] = {1800, 4185, 7275, 9350};
// Left edges of the captions, in twips. A caption runs from here to 60 twips before its field: in
// column 1 from 3060 to 4125, with the field at 4185.
constexpr int kLabelLeft[4] = {60, 3060, 5460, 8400};
constexpr int kRow[4] = {170, 473, 776, 1080};
// Smallest column widths in twips. They add up to 10300, which leaves 755 of the grid's 11055 for
// its frame and scroll bar as long as no title needs more.
constexpr int kGridWidths[6] = {500, 1900, 1600, 1600, 3700, 1000};
// Text numbers of the column titles, in the column order of Individual_History_Model::cell.
constexpr int kGridTitles[6] = {43, 317, 91, 98, 130, 220};


// A caption label right-aligned, ending just left of its field in column `col`.
QLabel* caption(QWidget* parent, const char* name, int col, int row, bool bold = false) {
    // The label is 255 high and the field 285, so starting 15 lower centres the caption on its
    // field.
    auto* l = Make_Twips<QLabel>(parent, name, kLabelLeft[col], kRow[row] + 15, kCol[col] - 60 - kLabelLeft[col], 255);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// A locked header field.
QLineEdit* field(QWidget* parent, const char* name, int col, int row, int width, QLabel* label) {
    auto* t = Make_Twips<QLineEdit>(parent, name, kCol[col], kRow[row], width, 285);
    t->setReadOnly(true);
    Show_From_Start(t);
    // The caption must exist before its field, because it is tied to the field here as its buddy.
    label->setBuddy(t);
    return t;
}

QLabel* unit(QWidget* parent, const char* name, int left, int row, int width) {
    // Callers pass a left edge 765 after the field's own. With a field 735 wide that leaves a gap
    // of 30 twips before the unit.
    auto* l = Make_Twips<QLabel>(parent, name, left, kRow[row] + 15, width, 255);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// A caption too wide for its label even in a smaller font takes two lines, centred on its row
// (and paints no background over the row above or below).
void fitCaption(QLabel* l) {
    Fit_Label_Text(l);
    // A label that already wraps is left alone, so calling Get_String again does not move or
    // enlarge it a second time. Once a label has two lines it keeps them, even if a later text is
    // short.
    if (l->sizeHint().width() <= l->width() || l->wordWrap()) return;
    const int centre = l->geometry().center().y();
    l->setWordWrap(true);
    l->setAutoFillBackground(false);
    const int height = 2 * l->fontMetrics().lineSpacing() + 2;
    // Half the new height goes above the old centre. With a line spacing of 15 pixels the height
    // is 32, so a label centred at 100 starts at 84.
    l->setGeometry(l->x(), centre - height / 2, l->width(), height);
}

// Cells drawn with the lines of a grid between them.
class Grid_Line_Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The cell is painted first, as its background would otherwise cover the lines. Only the
        // right and bottom edges are drawn, so neighbouring cells do not double a line.
        QStyledItemDelegate::paint(p, option, index);
        p->save();
        p->setPen(option.palette.color(QPalette::Mid));
        p->drawLine(option.rect.topRight(), option.rect.bottomRight());
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        p->restore();
    }
};

QPushButton* button(QWidget* parent, const char* name, int left, int width, quint32 bgr) {
    auto* b = Make_Button(parent, name, left, 120, width, 375, bgr);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Builds every control once and connects the handlers, but sets no captions; those come from
// Get_String when the form loads. Positions are in twips relative to the parent, so the header's
// controls count from the corner of Frame2 and the grid and buttons from that of Frame1.
fmIndividual_Record::fmIndividual_Record() : WorkingScreen(ScreenCode::Individual_Record, "fmIndividual_Record") {
    Frame1 = Borderless_Frame(this, "Frame1", gColor_Form_Back);
    Frame1->setFixedSize(Twips(11520), Twips(8055));
    Keep_Whole(Frame1, Twips(600));

    buRevise = button(Frame1, "buRevise", 7680, 975, kWhite);
    buPrint = button(Frame1, "buPrint", 9000, 735, kYellow);
    buBack = button(Frame1, "buBack", 10080, 1095, kYellow);

    // The height of 1420 just holds the fourth row, whose fields run from 1080 to 1365.
    Frame2 = Make_Twips<QFrame>(Frame1, "Frame2", 240, 480, 11050, 1420);
    Frame2->setFrameShape(QFrame::Box);
    Frame2->setFrameShadow(QFrame::Sunken);
    QWidget* f = Frame2;

    // Row 1.
    laInstall_Region = caption(f, "laInstall_Region", 0, 0, true);
    txInstall_Region = field(f, "txInstall_Region", 0, 0, 1215, laInstall_Region);
    laSerial_No = caption(f, "laSerial_No", 1, 0, true);
    cobSerial_No = Make_Twips<QComboBox>(f, "cobSerial_No", kCol[1], 140, 1215, 315);
    // The list must be editable before its lineEdit() is used below; until then there is no text
    // box to connect to.
    cobSerial_No->setEditable(true);
    Keep_Typed_Text(cobSerial_No);
    // Takes the width from a fixed minimum length and not from the entries, so a long list need
    // not be measured.
    cobSerial_No->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    serialList = new QStringListModel(cobSerial_No);
    // Fill_Serial_List replaces the entries through this model in one call, where adding them one
    // by one would notify the list for each.
    cobSerial_No->setModel(serialList);
    laSerial_No->setBuddy(cobSerial_No);
    // Made without caption() because it has no field to point at. It ends at 8010, level with the
    // right edge of the narrow fields below it.
    laCal_Result = Make_Twips<QLabel>(f, "laCal_Result", kLabelLeft[2], kRow[0] + 15, 2550, 255);
    {
        QFont bold = laCal_Result->font();
        bold.setBold(true);
        laCal_Result->setFont(bold);
    }
    // Row 2.
    laApplication = caption(f, "laApplication", 0, 1);
    txApplication = field(f, "txApplication", 0, 1, 1215, laApplication);
    laInstall_Date = caption(f, "laInstall_Date", 1, 1);
    txInstall_Date = field(f, "txInstall_Date", 1, 1, 1215, laInstall_Date);
    laReplenishing_Volume = caption(f, "laReplenishing_Volume", 2, 1);
    txReplenishing_Volume = field(f, "txReplenishing_Volume", 2, 1, 735, laReplenishing_Volume);
    laG = unit(f, "laG", kCol[2] + 765, 1, 330);
    laRFID = caption(f, "laRFID", 3, 1);
    txRFID = field(f, "txRFID", 3, 1, 1600, laRFID);
    // Row 3.
    laEquipment_No = caption(f, "laEquipment_No", 0, 2);
    txEquipment_No = field(f, "txEquipment_No", 0, 2, 1215, laEquipment_No);
    laInitial_Setting = caption(f, "laInitial_Setting", 1, 2);
    // A box of five characters, like the interval's, leaves its unit room for a word.
    txInitial_Setting = field(f, "txInitial_Setting", 1, 2, 735, laInitial_Setting);
    // The limit also cuts text set from code, so a setting longer than five characters shows, and
    // prints, only its first five.
    txInitial_Setting->setMaxLength(5);
    laM2 = unit(f, "laM2", kCol[1] + 765, 2, 480);
    laRelubrication_Interval = caption(f, "laRelubrication_Interval", 2, 2);
    txInterval = field(f, "txInterval", 2, 2, 735, laRelubrication_Interval);
    laHrs = unit(f, "laHrs", kCol[2] + 765, 2, 330);
    laOperator = caption(f, "laOperator", 3, 2);
    txOperator = field(f, "txOperator", 3, 2, 1600, laOperator);
    // Row 4.
    laLubricator = caption(f, "laLubricator", 0, 3);
    txLubricator = field(f, "txLubricator", 0, 3, 1215, laLubricator);
    laGrease_No = caption(f, "laGrease_No", 1, 3);
    txGrease_No = field(f, "txGrease_No", 1, 3, 1215, laGrease_No);
    laSet_Period_Ref = caption(f, "laSet_Period_Ref", 2, 3);
    txSet_Period_Ref = field(f, "txSet_Period_Ref", 2, 3, 735, laSet_Period_Ref);
    laMonth = unit(f, "laMonth", kCol[2] + 765, 3, 330);
    // These three have a unit to their right, so their values are set against it.
    for (QLineEdit* t : {txReplenishing_Volume, txInterval, txSet_Period_Ref}) t->setAlignment(Qt::AlignRight);
    // Kept for what they hold; never shown.
    laAdjust_Date = caption(f, "laAdjust_Date", 3, 3);
    // The three hidden pairs share one cell of the header. They may overlap because they are
    // hidden below, yet Show_Header still fills their fields.
    txAdjust_Date = field(f, "txAdjust_Date", 3, 3, 975, laAdjust_Date);
    laActive_Setting = caption(f, "laActive_Setting", 3, 3);
    txActive_Setting = field(f, "txActive_Setting", 3, 3, 975, laActive_Setting);
    laApproval_By = caption(f, "laApproval_By", 3, 3);
    txApproval_By = field(f, "txApproval_By", 3, 3, 975, laApproval_By);
    laImpro_Result = Make_Twips<QLabel>(f, "laImpro_Result", kLabelLeft[3], kRow[0] + 15, 2000, 255);
    for (QWidget* w : std::initializer_list<QWidget*>{laAdjust_Date, txAdjust_Date, laActive_Setting, txActive_Setting,
                                                      laApproval_By, txApproval_By, laImpro_Result})
        w->hide();

    fGrid1 = Make_Twips<QTreeView>(Frame1, "fGrid1", 240, 1905, 11055, 5175);
    fGrid1Model = new Individual_History_Model(fGrid1);
    fGrid1->setModel(fGrid1Model);
    fGrid1->setRootIsDecorated(false);
    fGrid1->setItemsExpandable(false);
    fGrid1->setUniformRowHeights(false);  // each row as high as its description needs
    // The scroll position counts rows, not pixels, so it holds when rows get their real heights
    // after a page arrives.
    fGrid1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    fGrid1->header()->setSectionResizeMode(QHeaderView::Interactive);
    fGrid1->header()->setStretchLastSection(false);
    fGrid1->header()->setMinimumSectionSize(1);
    fGrid1->header()->setSectionsMovable(false);
    fGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    fGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    fGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fGrid1->setWordWrap(true);
    // Without this, text too long for its cell would end in dots.
    fGrid1->setTextElideMode(Qt::ElideNone);
    // A view does not own its delegate; the grid is passed as the parent so that the delegate is
    // deleted with it.
    fGrid1->setItemDelegate(new Grid_Line_Delegate(fGrid1));

    laContact = Make_Twips<QLabel>(Frame1, "laContact", 240, 7155, 11055, 495);
    laContact->setWordWrap(true);
    laContact->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Image1 = Make_Logo_Strip(Frame1, "Image1");
    Place_Twips(Image1, 240, 7750, 11025, 195);
    laMsg = Make_Twips<QLabel>(Frame1, "laMsg", 8160, 7200, 2000, 255);
    {
        QPalette p = laMsg->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        laMsg->setPalette(p);
    }

    // The signal `activated` comes from the user's choice and not from setCurrentIndex, so
    // Show_Lubricator_Record can set the list itself without being called again.
    connect(cobSerial_No, &QComboBox::activated, this, [this] { cobSerial_No_Click(); });
    // A key typed into the list goes to the list, which hands it to its text box past any filter.
    connect(cobSerial_No->lineEdit(), &QLineEdit::returnPressed, this, [this] { cobSerial_No_KeyPress(13); });
    On_Click(buRevise, [this] { buRevise_Click(); });
    On_Click(buPrint, [this] { buPrint_Click(); });
    On_Click(buBack, [this] { buBack_Click(); });
}

// ---- load and captions ----------------------------------------------------------------------

void fmIndividual_Record::Form_Load() {
    // Fonts come before Get_String, because fitCaption measures each text in the font its label
    // has at that moment.
    Set_Form_Fonts(this);
    Set_Form_Back(this, gColor_Form_Back);
    Set_Form_Colours(this);
    // The message label, always empty, paints nothing over the contact line it stands on.
    laMsg->setAutoFillBackground(false);
    Image1->setPictureFile("\\Logo\\copyright_" + gLanguage_Tags[gLanguage] + "(tallowin).bmp");
    laContact->setText(gContact_Line);
    Close_Other_Child_Forms(quint8(ScreenCode::Individual_Record));
    // A failure here is only logged and the screen still opens.
    try {
        Ensure_History_Indexes();  // a database of an older release gets them at the first opening
    } catch (const DbError& e) {
        qWarning("%s", e.what());
    }
    Get_String();
    // The widths have to stand before any records are shown: later changes of rows go through
    // setGridRows, which only restores the widths it finds.
    Set_History_Grid_Header();
    Fill_Serial_List();
}

// Can be called again to put the captions into another language. It does not touch the grid's
// titles, which are set through setTitles.
void fmIndividual_Record::Get_String() {
    setWindowTitle(Get_Res_Text(224));
    const std::pair<QWidget*, int> captions[] = {
        {buRevise, 281},
        {buPrint, 93},
        {buBack, 250},
        {laInstall_Region, 171},
        {laSerial_No, 18},
        {laCal_Result, 61},
        {laApplication, 27},
        {laInstall_Date, 21},
        {laReplenishing_Volume, 182},
        {laG, 102},
        {laRFID, 299},
        {laEquipment_No, 50},
        {laInitial_Setting, 178},
        {laM2, 186},
        {laRelubrication_Interval, 96},
        {laHrs, 111},
        {laOperator, 118},
        {laLubricator, 46},
        {laGrease_No, 177},
        {laSet_Period_Ref, 87},
        {laMonth, 186},
        {laAdjust_Date, 176},
        {laActive_Setting, 178},
        {laApproval_By, 173},
        {laImpro_Result, 65},
    };
    for (const auto& [w, n] : captions) {
        // Labels and buttons share one table and are told apart by type; only labels are shrunk or
        // wrapped to fit.
        if (auto* l = qobject_cast<QLabel*>(w)) {
            l->setText(Get_Res_Text(n));
            fitCaption(l);
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            b->setText(Get_Res_Text(n));
        }
    }
    // Each field is announced by its caption, with its unit where it has one.
    const std::pair<QWidget*, QString> names[] = {
        {txInstall_Region, laInstall_Region->text()},
        {txApplication, laApplication->text()},
        {txInstall_Date, laInstall_Date->text()},
        {txReplenishing_Volume, laReplenishing_Volume->text() + " (" + laG->text() + ")"},
        {txRFID, laRFID->text()},
        {txEquipment_No, laEquipment_No->text()},
        {txInitial_Setting, laInitial_Setting->text() + " (" + laM2->text() + ")"},
        {txInterval, laRelubrication_Interval->text() + " (" + laHrs->text() + ")"},
        {txOperator, laOperator->text()},
        {txLubricator, laLubricator->text()},
        {txGrease_No, laGrease_No->text()},
        {txSet_Period_Ref, laSet_Period_Ref->text() + " (" + laMonth->text() + ")"},
        {txAdjust_Date, laAdjust_Date->text()},
        {txActive_Setting, laActive_Setting->text()},
        {txApproval_By, laApproval_By->text()},
        {fGrid1, Get_Res_Text(224)},
    };
    // The names were built from the labels' texts, so this must follow the loop that sets the
    // captions. The interval field, for example, is announced as its caption followed by the unit
    // in brackets.
    for (const auto& [w, name] : names) w->setAccessibleName(name);
    Name_List(cobSerial_No, laSerial_No->text());
}

QStringList fmIndividual_Record::gridTitles() const {
    QStringList titles;
    for (int n : kGridTitles) titles << Get_Res_Text(n);
    return titles;
}

// ---- serial list and header -------------------------------------------------------------------

void fmIndividual_Record::Fill_Serial_List() {
    cobSerial_No->clear();
    QStringList serials;
    int chosen = -1;
    try {
        // Ordering by rowid within equal serials keeps duplicates in a fixed order from one
        // opening to the next.
        QSqlQuery q = gConn.exec("select serial_no from kv_ref order by serial_no, rowid");
        while (Next(q)) {
            const QString s = Value_Text(q.value(0));
            // Only the first match counts: with A1, B2, B2 in the list and B2 selected, the index
            // is 1.
            if (chosen < 0 && s == gSelected_Serial) chosen = int(serials.size());
            serials << s;
        }
    } catch (const DbError& e) {
        // The list holds what could be read.
        qWarning("%s", e.what());
    }
    // One list model for the whole register (thousands of entries).
    serialList->setStringList(serials);
    // Without a match the first entry is taken. An empty register sets no index, and the grid
    // keeps its 20 empty rows.
    if (!serials.isEmpty()) Set_List_Index(cobSerial_No, chosen < 0 ? 0 : chosen);
    // The choice serves once; the next opening starts at the first entry unless another screen
    // sets it again.
    gSelected_Serial.clear();
}

void fmIndividual_Record::cobSerial_No_Click() { Show_Lubricator_Record(); }

void fmIndividual_Record::cobSerial_No_KeyPress(int keyAscii) {
    // Only Enter (13) starts a lookup; other keys do nothing here. The connection in the
    // constructor passes 13 itself.
    if (keyAscii == 13) Show_Lubricator_Record();
}

// Also serves to blank the header: an Individual_Header with default values empties every field.
void fmIndividual_Record::Show_Header(const Individual_Header& h) {
    txInstall_Region->setText(h.installRegion);
    txApplication->setText(h.application);
    txInstall_Date->setText(h.installDate);
    txEquipment_No->setText(h.equipmentNo);
    txInitial_Setting->setText(h.initialSetting);
    txLubricator->setText(h.lubricator);
    txGrease_No->setText(h.greaseNo);
    txReplenishing_Volume->setText(h.replenishingVolume);
    txInterval->setText(h.interval);
    txSet_Period_Ref->setText(h.setPeriodRef);
    txRFID->setText(h.rfid);
    txOperator->setText(h.operatorName);
    txAdjust_Date->setText(h.adjustDate);
    txActive_Setting->setText(h.activeSetting);
    txApproval_By->setText(h.approvalBy);
    for (QLineEdit* t : {txInstall_Region, txApplication, txInstall_Date, txEquipment_No, txRFID, txOperator,
                         txLubricator, txGrease_No})
        t->setCursorPosition(0);
}

// Looks up the text now in the serial box and brings header, list, grid and m_shown into step with
// the result. A serial that is not found and a database error end the same way, with everything
// cleared, except that the error is reported first.
void fmIndividual_Record::Show_Lubricator_Record() {
    const QString typed = cobSerial_No->currentText();
    std::optional<Individual_Header> header;
    qint64 total = 0;
    try {
        header = Read_Individual_Header(typed);
        // Counted with the serial from the record, not with the typed text. If the count fails,
        // the header already read is dropped too, so a record never appears without its history.
        if (header) total = Count_Individual_History(header->serialNo);
    } catch (const DbError& e) {
        Report_Db_Error(e);
        header.reset();
    }
    // The printout's rows are read when Print is pressed, for the lubricator shown then.
    gRS_Individual_Record.clear();
    if (!header) {
        // An empty m_shown is what makes buPrint_Click do nothing.
        m_shown.clear();
        Show_Header(Individual_Header{});
        cobSerial_No->setCurrentIndex(-1);
        cobSerial_No->setEditText(QString());
        Clear_History_Grid();
        return;
    }
    m_shown = header->serialNo;
    Show_Header(*header);
    const int i = cobSerial_No->findText(header->serialNo, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The index is -1 when the record's serial is not among the entries. Setting that index
    // empties the text box, so the serial has to be written after it.
    if (i != cobSerial_No->currentIndex()) cobSerial_No->setCurrentIndex(i);
    cobSerial_No->setEditText(header->serialNo);
    Fill_History_Grid(header->serialNo, total);
}

// ---- history grid -----------------------------------------------------------------------------

void fmIndividual_Record::setGridRows(const std::function<void()>& change) {
    // Resetting the model can make the header lay out its columns anew, so the widths are saved
    // before and put back after, including those the user has dragged. The change runs at once, so
    // callers may capture their locals by reference.
    int widths[6];
    for (int c = 0; c < 6; ++c) widths[c] = fGrid1->columnWidth(c);
    change();
    for (int c = 0; c < 6; ++c) fGrid1->setColumnWidth(c, widths[c]);
}

// The titles must be in the model before Title_Width measures them. At 15 twips to the pixel the
// first column's 500 gives 33 pixels; a title needing 40 would widen it to 40.
void fmIndividual_Record::Set_History_Grid_Header() {
    fGrid1Model->setTitles(gridTitles());
    fGrid1Model->setEmptyRows(20);
    // A column is at least as wide as its title in the language shown.
    for (int c = 0; c < 6; ++c)
        fGrid1->setColumnWidth(c, qMax(Twips(kGridWidths[c]), Title_Width(fGrid1->header(), c)));
}

void fmIndividual_Record::Fill_History_Grid(const QString& serialNo, qint64 total) {
    // A lubricator without history gets one blank row under the titles, not an empty grid.
    if (total == 0) return Clear_History_Grid();
    setGridRows([&] { fGrid1Model->setRecords(serialNo, total); });
}

void fmIndividual_Record::Clear_History_Grid() {
    setGridRows([&] {
        fGrid1Model->setTitles(gridTitles());
        fGrid1Model->setEmptyRows(1);
    });
}

// ---- buttons ------------------------------------------------------------------------------------

void fmIndividual_Record::buRevise_Click() {
    // Leaves the serial in the global that Fill_Serial_List looks at when this screen is loaded
    // again, trimmed of the spaces a user may have typed.
    gSelected_Serial = Trim_Spaces(cobSerial_No->currentText());
    gIndividual_Record_Open = nullptr;
    Screens::bringToFront(ScreenCode::General_Record);
}

void fmIndividual_Record::buBack_Click() {
    gIndividual_Record_Open = nullptr;
    unload();
    Screens::bringToFront(ScreenCode::Home_Page);
}

// Reads the whole history afresh for the printout, independent of the pages the grid has read so
// far. A database error ends the method before the preview, so no report appears with missing
// rows.
void fmIndividual_Record::buPrint_Click() {
    if (m_shown.isEmpty()) return;
    try {
        Fill_Individual_Report(Read_Individual_History(m_shown));
    } catch (const DbError& e) {
        Report_Db_Error(e);
        return;
    }
    // The lubricator block as the screen shows it now.
    const auto caption = [](const QLabel* l) { return l->text() + ": "; };
    // A key ending in an underscore carries a value, the same key without it the caption. Units
    // and the result heading go in without a colon. The month unit is the screen's own text in
    // language 0 and text 187 in the others.
    const QHash<QString, QString> block = {
        {"laInstall_Region", caption(laInstall_Region)},
        {"laInstall_Region_", txInstall_Region->text()},
        {"laSerial_No", caption(laSerial_No)},
        {"laSerial_No_", cobSerial_No->currentText()},
        {"laCal_Result", laCal_Result->text()},
        {"laApplication", caption(laApplication)},
        {"laApplication_", txApplication->text()},
        {"laInstall_Date", caption(laInstall_Date)},
        {"laInstall_Date_", txInstall_Date->text()},
        {"laReplenishing_Volume", caption(laReplenishing_Volume)},
        {"laReplenishing_Volume_", txReplenishing_Volume->text()},
        {"laG", laG->text()},
        {"laRFID_", txRFID->text()},
        {"laEquipment_No", caption(laEquipment_No)},
        {"laEquipment_No_", txEquipment_No->text()},
        {"laInitial_Setting", caption(laInitial_Setting)},
        {"laInitial_Setting_", txInitial_Setting->text()},
        {"laRelubrication_Interval", caption(laRelubrication_Interval)},
        {"laRelubrication_Interval_", txInterval->text()},
        {"laHrs", laHrs->text()},
        {"laOperator_", txOperator->text()},
        {"laLubricator", caption(laLubricator)},
        {"laLubricator_", txLubricator->text()},
        {"laGrease_No", caption(laGrease_No)},
        {"laGrease_No_", txGrease_No->text()},
        {"laSet_Period_Ref", caption(laSet_Period_Ref)},
        {"laSet_Period_Ref_", txSet_Period_Ref->text()},
        {"laM", gLanguage == 0 ? laMonth->text() : Get_Res_Text(187)},
    };
    // Nothing opens when no report comes back.
    if (auto report = Make_Individual_Record_Report(gRS_Individual_Record, block))
        Platform::Report::showPreview(report);
}

// ---- events -------------------------------------------------------------------------------------

void fmIndividual_Record::resizeEvent(QResizeEvent* e) {
    WorkingScreen::resizeEvent(e);
    Form_Resize();
}

void fmIndividual_Record::Form_Resize() {
    // Centres the frame across, but takes 600 twips off the height first, so it sits 300 above the
    // middle. With 1000 twips to spare, 200 stay above it and 800 below.
    Frame1->move((width() - Frame1->width()) / 2, (height() - Frame1->height() - Twips(600)) / 2);
}
