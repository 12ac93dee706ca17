/*
 * Builds the screen on which the site record is entered, revised, deleted and printed, and ties it
 * to the functions that check and store that record. The constructor creates the controls and the
 * m_box table; Form_Load then adds the captions and the stored row. The save and staff buttons
 * take a snapshot of the boxes with Current_Entry, hand it on to be checked or stored, and move
 * the focus by the Check_Result that comes back. Record_Exists decides whether a save inserts or
 * updates, so load, save and delete all set it. A stored record stays locked until Revise opens
 * the boxes.
 */
#include "users/fmUser_Set_Up.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/Dialogs.h"
#include "platform/Report.h"
#include "platform/System.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shell/Documents.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/Look.h"
#include "shared/Texts.h"
#include "shell/MDIForm1.h"
#include "users/SiteRecordPrint.h"

using namespace User_Ref_Col;

namespace {

// Colours carry red in the lowest byte and blue in the highest, the reverse of the usual RRGGBB:
// 0x0000FF is red, and 0x00FFFF is red plus green, which gives yellow.
constexpr quint32 kRed = 0x0000FF, kYellow = 0x00FFFF, kWhite = 0xFFFFFF;

// Layout in pixels (15 twips each at 96 dpi).
constexpr int kFrameWidth = 900, kGroupHeight = 255, kGroupGap = 8;
// The columns must not overlap: left labels run from 12 to 126 and their boxes from 128 to 388,
// before the right half begins at 400.
constexpr int kLeftLabel = 12, kLeftLabelWidth = 114, kLeftBox = 128, kLeftBoxWidth = 260;
// On the right, labels end at 516, name boxes run from 518 to 648, mobile labels from 654 to 718
// and mobile boxes from 720 to 888, which leaves 12 pixels inside the frame's 900.
constexpr int kRight = 400, kRightLabelWidth = 116, kName = 518, kNameWidth = 130;
constexpr int kMobileLabel = 654, kMobileLabelWidth = 64, kMobile = 720, kMobileWidth = 168;
constexpr int kRowHeight = 22;


QLabel* makeLabel(QWidget* parent, const QString& name, int x, int y, int w, int h = kRowHeight) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    return l;
}

// The length limit holds for setText as well as for typing, so a value that Show_Entry puts in is
// held to it too.
QLineEdit* makeLine(QWidget* parent, const QString& name, int maxLength, int x, int y, int w) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setGeometry(x, y, w, kRowHeight);
    return e;
}

// A multi-line box keeps at most maxLength characters, as a one-line box does.
QPlainTextEdit* makeMulti(QWidget* parent, const QString& name, int maxLength, bool scrollBar, int y, int h) {
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(name);
    e->setGeometry(kLeftBox, y, kLeftBoxWidth, h);
    // Without this, Tab would be typed into the text instead of leading on to the next box.
    e->setTabChangesFocus(true);
    e->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // QPlainTextEdit has no length limit of its own, so surplus text is cut after each change.
    // Setting the cut text fires textChanged again, but that second call finds the length equal to
    // maxLength and returns, which ends the recursion: with a limit of 50, 53 pasted characters
    // become 50. setPlainText puts the cursor at the start, hence the move to the end.
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [e, maxLength] {
        const QString text = e->toPlainText();
        if (text.size() <= maxLength) return;
        e->setPlainText(text.left(maxLength));
        e->moveCursor(QTextCursor::End);
    });
    return e;
}

QPushButton* makeButton(QWidget* parent, const QString& name, quint32 colour, const QRect& r) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(r);
    Set_Button_Colour(b, colour);
    return b;
}

// Both lists get the same place inside their own group box. The width is enlarged by the 16 pixels
// the left edge moves out, so the right edge stays at 888, in line with the mobile boxes above.
QListWidget* makeList(QWidget* parent, const QString& name) {
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setGeometry(kMobile - 16, 126, kMobileWidth + 16, 120);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}

// Lets callers read a box without knowing whether it has one line or several. A widget of another
// kind, or a null pointer, gives empty text.
QString boxText(const QWidget* box) {
    if (auto* e = qobject_cast<const QLineEdit*>(box)) return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(box)) return e->toPlainText();
    return {};
}

// The counterpart of boxText: at most one of the two casts succeeds, and for another kind of
// widget nothing happens.
void setBoxText(QWidget* box, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(box)) e->setText(text);
    if (auto* e = qobject_cast<QPlainTextEdit*>(box)) e->setPlainText(text);
}

// The selected item of a list, -1 for none.
int selectedRow(const QListWidget* list) {
    // The current item and the selected item are different things in Qt: clearing the selection
    // leaves the current item in place. Both are asked, so an item that merely has the keyboard
    // position does not count as chosen.
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? list->row(item) : -1;
}

QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// A focus change the user made (not one caused by a message box or a menu).
bool userLeft(const QEvent* e) {
    // The type must be tested first, because the cast to QFocusEvent below is valid only for focus
    // events. Reasons left out, such as a window change, a popup or a plain setFocus call, give
    // false.
    if (e->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason r = static_cast<const QFocusEvent*>(e)->reason();
    return r == Qt::MouseFocusReason || r == Qt::TabFocusReason || r == Qt::BacktabFocusReason ||
           r == Qt::ShortcutFocusReason;
}

}  // namespace

// Creates every control at a fixed place on Frame1 and leaves the texts to Get_String. The object
// names matter beyond styling: Focus looks a control up by the name in Check_Result, so a renamed
// box would no longer receive the focus after a failed check.
fmUser_Set_Up::fmUser_Set_Up() : WorkingScreen(ScreenCode::User_Set_Up, "fmUser_Set_Up") {
    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    Frame1->setFrameShape(QFrame::NoFrame);
    // The height comes to 2 * 255 + 8 + 84 = 602. The last 84 pixels hold the button row and the
    // logo strip, which ends at 594.
    Frame1->resize(kFrameWidth, 2 * kGroupHeight + kGroupGap + 84);
    Keep_Whole(Frame1, 40);

    // The two frames share one layout: six boxes on the left, the note, the two named persons and
    // the staff list on the right.
    const auto group = [this](const QString& name, int y) {
        auto* g = new QGroupBox(Frame1);
        g->setObjectName(name);
        g->setGeometry(0, y, kFrameWidth, kGroupHeight);
        // A plain etched line without a panel of its own, so that the labels' back colour is the
        // frame's.
        g->setStyleSheet("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
                         "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px;"
                         " background-color: palette(window); }");
        return g;
    };
    frUser_Informations = group("frUser_Informations", 0);
    frService_Center_Info = group("frService_Center_Info", kGroupHeight + kGroupGap);

    // The pointers to the members are passed in so that one routine can fill both sides. The order
    // inside the arrays is fixed: labels follow the six rows from top to bottom, multi holds rows
    // 0, 1, 4 and 5, and lines holds rows 2 and 3. A changed order would put a member on the wrong
    // box without any compile error.
    const auto leftColumn = [](QGroupBox* g, const QString& side, std::array<QLabel**, 6> labels,
                               std::array<QPlainTextEdit**, 4> multi, std::array<QLineEdit**, 2> lines) {
        // The side letter is part of each object name: "U" and "Address" give "laU_Address" and
        // "txU_Address". Only the first row has a different name on the two sides.
        const QString p = "la" + side + "_", t = "tx" + side + "_";
        const QString names[6] = {side == "U" ? "Company_Name" : "Supplier", "Address", "Tel", "Fax", "EMail", "Remark"};
        // Each start leaves 4 pixels after the box above it: the first box is 36 high and ends at
        // 58, the second starts at 62. The last one ends at 246, inside the 255 of the group.
        const int y[6] = {22, 62, 110, 136, 162, 202};
        for (int i = 0; i < 6; ++i) *labels[size_t(i)] = makeLabel(g, p + names[i], kLeftLabel, y[i], kLeftLabelWidth);
        *multi[0] = makeMulti(g, t + names[0], 50, false, y[0], 36);
        *multi[1] = makeMulti(g, t + names[1], 100, true, y[1], 44);
        *lines[0] = makeLine(g, t + names[2], 20, kLeftBox, y[2], kLeftBoxWidth);
        *lines[1] = makeLine(g, t + names[3], 20, kLeftBox, y[3], kLeftBoxWidth);
        *multi[2] = makeMulti(g, t + names[4], 50, false, y[4], 36);
        *multi[3] = makeMulti(g, t + names[5], 100, true, y[5], 44);
    };
    leftColumn(frUser_Informations, "U", {&laU_Company_Name, &laU_Address, &laU_Tel, &laU_Fax, &laU_EMail, &laU_Remark},
               {&txU_Company_Name, &txU_Address, &txU_EMail, &txU_Remark}, {&txU_Tel, &txU_Fax});
    leftColumn(frService_Center_Info, "C",
               {&laC_Supplier, &laC_Address, &laC_Tel, &laC_Fax, &laC_EMail, &laC_Remark},
               {&txC_Supplier, &txC_Address, &txC_EMail, &txC_Remark}, {&txC_Tel, &txC_Fax});

    // Both notes belong to the array laU_Remind and carry its name with their index, although the
    // second one lies on the service centre's frame.
    const auto remind = [](QGroupBox* g, int i) {
        QLabel* l = makeLabel(g, QString("laU_Remind(%1)").arg(i), kRight, 16, kFrameWidth - kRight - 12, 46);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    laU_Remind[0] = remind(frUser_Informations, 0);
    laU_Remind[1] = remind(frService_Center_Info, 1);

    // A named person: label, name box, "Mobile" label and mobile box on one row.
    const auto person = [](QGroupBox* g, int y, const QString& label, const QString& box, const QString& mobileLabel,
                           const QString& mobileBox, QLabel** la, QLineEdit** tx, QLabel** laMobile,
                           QLineEdit** txMobile) {
        *la = makeLabel(g, label, kRight, y, kRightLabelWidth);
        *tx = makeLine(g, box, 20, kName, y, kNameWidth);
        *laMobile = makeLabel(g, mobileLabel, kMobileLabel, y, kMobileLabelWidth);
        *txMobile = makeLine(g, mobileBox, 20, kMobile, y, kMobileWidth);
    };
    QGroupBox* u = frUser_Informations;
    QGroupBox* c = frService_Center_Info;
    for (int i = 0; i < 2; ++i)
        person(u, 68 + 28 * i, QString("laU_Operating_Director(%1)").arg(i), QString("txU_Operating_Director(%1)").arg(i),
               QString("laU_Director_Mobile(%1)").arg(i), QString("txU_Director_Mobile(%1)").arg(i),
               &laU_Operating_Director[size_t(i)], &txU_Operating_Director[size_t(i)], &laU_Director_Mobile[size_t(i)],
               &txU_Director_Mobile[size_t(i)]);
    // The service centre's two persons use the same rows, 68 and 96, as the two operators on the
    // site's side.
    person(c, 68, "laC_Sales_Manager", "txC_Sales_Manager", "laC_Manager_Mobile", "txC_Manager_Mobile",
           &laC_Sales_Manager, &txC_Sales_Manager, &laC_Manager_Mobile, &txC_Manager_Mobile);
    person(c, 96, "laC_Servicing_Director", "txC_Servicing_Director", "laC_Director_Mobile", "txC_Director_Mobile",
           &laC_Servicing_Director, &txC_Servicing_Director, &laC_Director_Mobile, &txC_Director_Mobile);

    // The staff lists with their entry boxes and the > and < buttons.
    laU_Operating_Staff = makeLabel(u, "laU_Operating_Staff", kRight, 130, kRightLabelWidth);
    txU_Staff = makeLine(u, "txU_Staff", 20, kName, 130, kNameWidth);
    laU_Staff_Mobile = makeLabel(u, "laU_Staff_Mobile", kRight, 158, kRightLabelWidth);
    txU_Staff_Mobile = makeLine(u, "txU_Staff_Mobile", 20, kName, 158, kNameWidth);
    buU_Right = makeButton(u, "buU_Right", kWhite, QRect(kMobileLabel + 4, 130, 36, 24));
    buU_Left = makeButton(u, "buU_Left", kWhite, QRect(kMobileLabel + 4, 160, 36, 24));
    lsU_Staff = makeList(u, "lsU_Staff");
    laC_Servicing_Staff = makeLabel(c, "laC_Servicing_Staff", kRight, 130, kRightLabelWidth);
    txC_Servicing_Staff = makeLine(c, "txC_Servicing_Staff", 20, kName, 130, kNameWidth);
    // Index 2 is the visible entry box of the service staff. Indexes 0 and 1 of the same arrays
    // are the hidden mobiles of the sales staff created further down, so the three must not be
    // treated alike.
    laC_Staff_Mobile[2] = makeLabel(c, "laC_Staff_Mobile(2)", kRight, 158, kRightLabelWidth);
    txC_Staff_Mobile[2] = makeLine(c, "txC_Staff_Mobile(2)", 20, kName, 158, kNameWidth);
    buC_Right = makeButton(c, "buC_Right", kWhite, QRect(kMobileLabel + 4, 130, 36, 24));
    buC_Left = makeButton(c, "buC_Left", kWhite, QRect(kMobileLabel + 4, 160, 36, 24));
    lsC_Staff = makeList(c, "lsC_Staff");

    // Hidden boxes: the passwords with their confirmations, and the two sales staff with their
    // mobiles, which keep their stored values through a revise.
    for (int i = 0; i < 2; ++i) {
        const int y = 190 + 28 * i;
        laU_Password[size_t(i)] = makeLabel(u, QString("laU_Password(%1)").arg(i), kRight, y, 60);
        txU_Password[size_t(i)] = makeLine(u, QString("txU_Password(%1)").arg(i), 10, kRight + 60, y, 60);
        laU_Confirm[size_t(i)] = makeLabel(u, QString("laU_Confirm(%1)").arg(i), kRight + 130, y, 60);
        txU_Confirm[size_t(i)] = makeLine(u, QString("txU_Confirm(%1)").arg(i), 10, kRight + 190, y, 60);
        laC_Sales_Staff[size_t(i)] = makeLabel(c, QString("laC_Sales_Staff(%1)").arg(i), kRight, y, 60);
        txC_Sales_Staff[size_t(i)] = makeLine(c, QString("txC_Sales_Staff(%1)").arg(i), 20, kRight + 60, y, 60);
        laC_Staff_Mobile[size_t(i)] = makeLabel(c, QString("laC_Staff_Mobile(%1)").arg(i), kRight + 130, y, 60);
        txC_Staff_Mobile[size_t(i)] = makeLine(c, QString("txC_Staff_Mobile(%1)").arg(i), 20, kRight + 190, y, 60);
        // Password mode changes only what is painted; text() still returns the characters typed,
        // which the comparison with the confirmation needs.
        txU_Password[size_t(i)]->setEchoMode(QLineEdit::Password);
        txU_Confirm[size_t(i)]->setEchoMode(QLineEdit::Password);
        for (QWidget* w : std::initializer_list<QWidget*>{laU_Password[size_t(i)], txU_Password[size_t(i)],
                                                          laU_Confirm[size_t(i)], txU_Confirm[size_t(i)],
                                                          laC_Sales_Staff[size_t(i)], txC_Sales_Staff[size_t(i)],
                                                          laC_Staff_Mobile[size_t(i)], txC_Staff_Mobile[size_t(i)]})
            w->hide();
    }

    // The buttons, and the logo strip along the bottom edge.
    const int buttonsY = 2 * kGroupHeight + kGroupGap + 12;
    // Five buttons of 90 with four gaps of 20 take 530 pixels, so the row starts at (900 - 530) /
    // 2 = 185. The step of 110 below is one button plus one gap, and the last button ends at 715.
    const int buttonsX = (kFrameWidth - (5 * 90 + 4 * 20)) / 2;
    const auto at = [buttonsX, buttonsY](int i) { return QRect(buttonsX + 110 * i, buttonsY, 90, 28); };
    buEnter = makeButton(Frame1, "buEnter", kRed, at(0));
    buRevise = makeButton(Frame1, "buRevise", kWhite, at(1));
    buDelete = makeButton(Frame1, "buDelete", kWhite, at(2));
    buPrint = makeButton(Frame1, "buPrint", kYellow, at(3));
    buBack = makeButton(Frame1, "buBack", kYellow, at(4));
    Image1 = makeLabel(Frame1, "Image1", 0, buttonsY + 40, kFrameWidth, 24);
    Image1->setProperty("picture", true);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the press on the logo is picked up in eventFilter.
    Image1->installEventFilter(this);

    // Indexed by User_Ref_Col, so the order here must follow that enum exactly: a swapped pair
    // would store one box's text in the other's column. The two null entries are u_staff_mobile
    // and c_staff_mobile, whose contents come from the lists; code that walks this table has to
    // skip them.
    m_box = {txU_Company_Name,     txU_Address,        txU_Tel,
             txU_Fax,              txU_EMail,          txU_Remark,
             txU_Operating_Director[0], txU_Director_Mobile[0], txU_Password[0],
             txU_Operating_Director[1], txU_Director_Mobile[1], txU_Password[1],
             nullptr,              txC_Supplier,       txC_Address,
             txC_Tel,              txC_Fax,            txC_EMail,
             txC_Remark,           txC_Sales_Manager,  txC_Manager_Mobile,
             txC_Sales_Staff[0],   txC_Staff_Mobile[0], txC_Sales_Staff[1],
             txC_Staff_Mobile[1],  txC_Servicing_Director, txC_Director_Mobile,
             nullptr};

    On_Click(buEnter, [this] { buEnter_Click(); });
    On_Click(buRevise, [this] { buRevise_Click(); });
    On_Click(buDelete, [this] { buDelete_Click(); });
    On_Click(buPrint, [this] { buPrint_Click(); });
    On_Click(buBack, [this] { buBack_Click(); });
    On_Click(buU_Right, [this] { buU_Right_Click(); });
    On_Click(buU_Left, [this] { buU_Left_Click(); });
    On_Click(buC_Right, [this] { buC_Right_Click(); });
    On_Click(buC_Left, [this] { buC_Left_Click(); });
    // Only the name boxes are watched, since leaving them starts the duplicate-name check. Mobile
    // boxes take no part in it.
    for (QWidget* w : std::initializer_list<QWidget*>{txU_Operating_Director[0], txU_Operating_Director[1], txU_Staff,
                                                      txC_Sales_Manager, txC_Sales_Staff[0], txC_Sales_Staff[1],
                                                      txC_Servicing_Director, txC_Servicing_Staff})
        w->installEventFilter(this);
}

// ---- load and captions -------------------------------------------------------------------------

void fmUser_Set_Up::Form_Load() {
    // Dresses the screen and then ends in one of three states: read failure with everything locked
    // but Back and the logo, no record with open boxes ready for a first save, or a stored record
    // shown locked with Revise on offer.
    Set_Form_Fonts(this);
    Set_Form_Back(this, gColor_Form_Back);
    Set_Form_Colours(this);
    // The picture depends on the language in use, through its tag in the file name. A file that
    // cannot be loaded gives a null pixmap, so the strip stays empty and the load goes on.
    Image1->setPixmap(QPixmap(Platform::programPath("Logo\\copyright_" + gLanguage_Tags[gLanguage] + "(tallowin).bmp")));
    Get_String();

    std::optional<Site_Entry> stored;
    try {
        stored = Load_User_Ref();
    } catch (const DbError& e) {
        // Whether a record is stored is not known: nothing can be saved, only Back leads on.
        Report_Database_Error(e);
        // The stored state is unknown here, so false is only a placeholder; buEnter stays disabled
        // below and no save can act on it.
        Record_Exists = false;
        Enable_All(false);
        buBack->setEnabled(true);
        Image1->setEnabled(true);
        return;
    }
    if (!stored) {
        Record_Exists = false;
        Enable_All(true);
        // Has to follow Enable_All, which has just enabled every button. Revise and Delete go off
        // again because there is no row for them to work on.
        Set_Buttons(true, false, false);
    } else {
        Close_Other_Child_Forms(quint8(ScreenCode::User_Set_Up));
        Record_Exists = true;
        Show_Entry(*stored);
        // Locks the buttons along with the boxes, so Print, Back and Revise are enabled one by one
        // afterwards. In the opposite order they would end up disabled.
        Enable_All(false);
        buPrint->setEnabled(true);
        buBack->setEnabled(true);
        Set_Buttons(false, true, false);
    }
    Image1->setEnabled(true);
}

void fmUser_Set_Up::Get_String() {
    setWindowTitle(Get_Res_Text(139));
    frUser_Informations->setTitle(Get_Res_Text(150));
    frService_Center_Info->setTitle(Get_Res_Text(151));
    laU_Remind[0]->setText(Get_Res_Text(300));
    laU_Remind[1]->setText(Get_Res_Text(301));

    // Each label with its caption, and the box it names.
    const QList<std::tuple<QLabel*, QString, QWidget*>> labels = {
        {laU_Company_Name, Get_Res_Text(152), txU_Company_Name},
        {laU_Address, Get_Res_Text(153), txU_Address},
        {laU_Tel, Get_Res_Text(154), txU_Tel},
        {laU_Fax, Get_Res_Text(155), txU_Fax},
        {laU_EMail, Get_Res_Text(156), txU_EMail},
        {laU_Remark, Get_Res_Text(157), txU_Remark},
        {laU_Operating_Director[0], Operator_Caption(0), txU_Operating_Director[0]},
        {laU_Operating_Director[1], Operator_Caption(1), txU_Operating_Director[1]},
        {laU_Director_Mobile[0], Get_Res_Text(159), txU_Director_Mobile[0]},
        {laU_Director_Mobile[1], Get_Res_Text(159), txU_Director_Mobile[1]},
        {laU_Operating_Staff, Get_Res_Text(162), txU_Staff},
        {laU_Staff_Mobile, Get_Res_Text(159), txU_Staff_Mobile},
        {laU_Password[0], Get_Res_Text(160), txU_Password[0]},
        {laU_Password[1], Get_Res_Text(160), txU_Password[1]},
        {laU_Confirm[0], Get_Res_Text(161), txU_Confirm[0]},
        {laU_Confirm[1], Get_Res_Text(161), txU_Confirm[1]},
        {laC_Supplier, Get_Res_Text(163), txC_Supplier},
        {laC_Address, Get_Res_Text(153), txC_Address},
        {laC_Tel, Get_Res_Text(154), txC_Tel},
        {laC_Fax, Get_Res_Text(155), txC_Fax},
        {laC_EMail, Get_Res_Text(156), txC_EMail},
        {laC_Remark, Get_Res_Text(157), txC_Remark},
        {laC_Sales_Manager, Get_Res_Text(164), txC_Sales_Manager},
        {laC_Manager_Mobile, Get_Res_Text(159), txC_Manager_Mobile},
        {laC_Sales_Staff[0], Get_Res_Text(165), txC_Sales_Staff[0]},
        {laC_Sales_Staff[1], Get_Res_Text(165), txC_Sales_Staff[1]},
        {laC_Staff_Mobile[0], Get_Res_Text(159), txC_Staff_Mobile[0]},
        {laC_Staff_Mobile[1], Get_Res_Text(159), txC_Staff_Mobile[1]},
        {laC_Servicing_Director, Get_Res_Text(166), txC_Servicing_Director},
        {laC_Director_Mobile, Get_Res_Text(159), txC_Director_Mobile},
        {laC_Servicing_Staff, Get_Res_Text(167), txC_Servicing_Staff},
        {laC_Staff_Mobile[2], Get_Res_Text(159), txC_Staff_Mobile[2]},
    };
    // The buddy link lets a mnemonic in the caption move the focus to the box, and the accessible
    // name lets a screen reader announce it. The loop gives several boxes the same name, such as
    // text 159 for each mobile; the lines after it make those distinct and must therefore stay
    // behind it.
    for (const auto& [label, caption, box] : labels) {
        label->setText(caption);
        label->setBuddy(box);
        box->setAccessibleName(caption);
    }
    // The mobile boxes of the named persons are announced with the person's caption.
    txU_Director_Mobile[0]->setAccessibleName(Operator_Caption(0) + " " + Get_Res_Text(159));
    txU_Director_Mobile[1]->setAccessibleName(Operator_Caption(1) + " " + Get_Res_Text(159));
    txC_Manager_Mobile->setAccessibleName(Get_Res_Text(164) + " " + Get_Res_Text(159));
    txC_Director_Mobile->setAccessibleName(Get_Res_Text(166) + " " + Get_Res_Text(159));
    txU_Staff_Mobile->setAccessibleName(Get_Res_Text(162) + " " + Get_Res_Text(159));
    txC_Staff_Mobile[2]->setAccessibleName(Get_Res_Text(167) + " " + Get_Res_Text(159));
    // The boxes both frames have are told apart by their frame's title.
    for (auto [user, service] : {std::pair<QWidget*, QWidget*>{txU_Address, txC_Address}, {txU_Tel, txC_Tel}, {txU_Fax, txC_Fax},
                                 {txU_EMail, txC_EMail}, {txU_Remark, txC_Remark}}) {
        // Extends the name the loop above has just set. Because that loop starts each name afresh,
        // running Get_String again does not append the frame's title twice.
        user->setAccessibleName(user->accessibleName() + " (" + Get_Res_Text(150) + ")");
        service->setAccessibleName(service->accessibleName() + " (" + Get_Res_Text(151) + ")");
    }
    // The staff lists beside the boxes their names are typed into, and the buttons between them.
    lsU_Staff->setAccessibleName(Get_Res_Text(162) + " " + Get_Res_Text(38));
    lsC_Staff->setAccessibleName(Get_Res_Text(167) + " " + Get_Res_Text(38));
    buU_Right->setAccessibleName(Get_Res_Text(32) + " " + Get_Res_Text(162));
    buU_Left->setAccessibleName(Get_Res_Text(29) + " " + Get_Res_Text(162));
    buC_Right->setAccessibleName(Get_Res_Text(32) + " " + Get_Res_Text(167));
    buC_Left->setAccessibleName(Get_Res_Text(29) + " " + Get_Res_Text(167));
    // The logo has no caption of its own, so the address it leads to serves as its name.
    Image1->setAccessibleName(Web_Page_Address());

    buEnter->setText(Get_Res_Text(149));
    buRevise->setText(Get_Res_Text(29));
    buDelete->setText(Get_Res_Text(30));
    buPrint->setText(Get_Res_Text(93));
    buBack->setText(Get_Res_Text(250));
    for (QPushButton* b : {buU_Right, buC_Right}) b->setText(">");
    for (QPushButton* b : {buU_Left, buC_Left}) b->setText("<");
}

// ---- what the boxes hold -------------------------------------------------------------------------

Site_Entry fmUser_Set_Up::Current_Entry() const {
    // Copies the whole state of the screen into plain values. The copy does not follow later
    // changes: a caller that alters a box or a list and then needs a check has to take a new one.
    Site_Entry e;
    // The columns without a box keep empty text in the entry; their contents travel in u_staff and
    // c_staff, filled next.
    for (int c = 0; c < Count; ++c)
        if (m_box[size_t(c)]) e.box[size_t(c)] = boxText(m_box[size_t(c)]);
    e.u_staff = items(lsU_Staff);
    e.c_staff = items(lsC_Staff);
    e.u_staff_selected = selectedRow(lsU_Staff);
    e.c_staff_selected = selectedRow(lsC_Staff);
    e.u_confirm = {txU_Confirm[0]->text(), txU_Confirm[1]->text()};
    e.u_staff_name = txU_Staff->text();
    e.u_staff_mobile = txU_Staff_Mobile->text();
    e.c_staff_name = txC_Servicing_Staff->text();
    e.c_staff_mobile = txC_Staff_Mobile[2]->text();
    return e;
}

// Password boxes are passed over, so whatever they hold stays as it is. Left empty, they tell
// Update_User_Ref to keep the stored passwords. The confirmation boxes are not touched either.
void fmUser_Set_Up::Show_Entry(const Site_Entry& e) {
    for (int c = 0; c < Count; ++c)
        if (m_box[size_t(c)] && c != u_password_0 && c != u_password_1) setBoxText(m_box[size_t(c)], e.box[size_t(c)]);
    // addItems appends, so without the clear a second call would show each person twice.
    lsU_Staff->clear();
    lsU_Staff->addItems(e.u_staff);
    lsC_Staff->clear();
    lsC_Staff->addItems(e.c_staff);
}

// The search goes by type through all levels and finds the hidden boxes too. That matters after a
// delete: sales staff or passwords left behind there would be saved with the next record without
// being seen.
void fmUser_Set_Up::Clear_Inputs() {
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    for (QPlainTextEdit* e : findChildren<QPlainTextEdit*>()) e->clear();
    lsU_Staff->clear();
    lsC_Staff->clear();
}

// Works on every direct child of the three containers, which takes in labels, buttons and the logo
// as well as the boxes. Callers that want a button in another state must set it after this call.
// The box colours are then set anew for the whole screen.
void fmUser_Set_Up::Enable_All(bool on) {
    // The controls lie on Frame1 and on its two frames; the parts of a composite control (scroll
    // bars, viewports) follow their control.
    for (QObject* parent : std::initializer_list<QObject*>{Frame1, frUser_Informations, frService_Center_Info})
        for (QObject* child : parent->children())
            if (auto* w = qobject_cast<QWidget*>(child)) w->setEnabled(on);
    for (QLineEdit* e : findChildren<QLineEdit*>()) Set_TextBox_Colours(e);
    for (QPlainTextEdit* e : findChildren<QPlainTextEdit*>()) Set_TextBox_Colours(e);
}

void fmUser_Set_Up::Set_Buttons(bool enter, bool revise, bool del) {
    buEnter->setEnabled(enter);
    buRevise->setEnabled(revise);
    buDelete->setEnabled(del);
}

// An empty name leaves the focus where it is, and so does a name that no control on this screen
// carries.
void fmUser_Set_Up::Focus(const Check_Result& r) {
    if (r.focus.isEmpty()) return;
    if (auto* w = findChild<QWidget*>(r.focus)) w->setFocus();
}

// ---- buttons ---------------------------------------------------------------------------------------

void fmUser_Set_Up::buEnter_Click() {
    // One managing operator at least; a box of blanks counts as filled.
    if (txU_Operating_Director[0]->text().isEmpty() && txU_Operating_Director[1]->text().isEmpty()) {
        // Checked before the confirmation question, so the user is not asked to confirm a save
        // that cannot go ahead. The focus goes to the first operator, though either of the two
        // would do.
        Platform::MsgBox(Get_Res_Text(158) + Get_Res_Text(116), Platform::Buttons::OK, Platform::Icon::Exclamation,
                         Get_Res_Text(122));
        txU_Operating_Director[0]->setFocus();
        return;
    }
    // The second button, No, is the default, so a stray Enter key does not start a save.
    if (Platform::MsgBox(Get_Res_Text(44), Platform::Buttons::YesNo, Platform::Icon::Exclamation, Get_Res_Text(161),
                         Platform::DefaultButton::Second) != Platform::Answer::Yes)
        return;

    // A save that did not reach the database leaves the screen as it was.
    const Site_Entry entry = Current_Entry();
    // Both functions tell the user about their own failures, so a result that does not pass only
    // needs its focus applied here.
    const Check_Result saved = Record_Exists ? Update_User_Ref(entry) : Insert_User_Ref(entry);
    if (!saved) {
        Focus(saved);
        return;
    }
    // From now on a further save has to update. If this stayed false after an insert, the next
    // Enter would try to insert a second row.
    Record_Exists = true;

    // Brings the screen back to the locked view of a stored record, with Revise as the way to
    // change it again.
    Enable_All(false);
    buPrint->setEnabled(true);
    // The row is already stored at this point, so a failure here is only logged and does not undo
    // or hide the successful save.
    try {
        Build_Contact_Line();
    } catch (const DbError& e) {
        qWarning("The contact line cannot be built: %s", qPrintable(e.message()));
    }
    Set_Buttons(false, true, false);
    Image1->setEnabled(true);

    // Kept as the last statement because the hand-over can unload this screen; nothing after it
    // may rely on the controls.
    if (gNo_User_Record) First_Run_Hand_Over();
}

// The first site record hands the program over to normal work: the initial settings run again
// with the record stored, and with no lubricator registered yet the user goes on to the handheld
// transfer or the home page.
void fmUser_Set_Up::First_Run_Hand_Over() {
    // Cleared before any of the early returns below, so the flag goes down even when the hand-over
    // stops halfway.
    gNo_User_Record = false;
    MDIForm1* main = MDIForm1::instance();
    // Without a main window, or when the initial settings report failure, the user stays on this
    // screen with the record saved.
    if (!main || !main->Form_Load_Initial_Setting()) return;
    // Once a lubricator is registered there is nothing left to set up, so the question about the
    // handheld is not asked.
    if (!gNo_Lubricator) return;
    const Platform::Answer toHandheld = Platform::MsgBox(Get_Res_Text(326), Platform::Buttons::YesNo,
                                                         Platform::Icon::None, Get_Res_Text(161));
    // Set before the screens are opened, so that they already find the flag up while they load.
    gSetup_Flow = true;
    // Each screen's load closes the others, this one included; from here on only the main window
    // and the other screens are touched.
    Screens::bringToFront(ScreenCode::Registration);
    Screens::bringToFront(toHandheld == Platform::Answer::Yes ? ScreenCode::Transfer : ScreenCode::Home_Page);
    main->mPre_Warning->setEnabled(true);
    main->mProgress_Report->menuAction()->setEnabled(true);
    unload();
}

// Only unlocks; nothing is read from the database again, so the boxes keep what they show.
// Record_Exists stays true, and the next Enter updates the row.
void fmUser_Set_Up::buRevise_Click() {
    Enable_All(true);
    buEnter->setEnabled(true);
    buDelete->setEnabled(true);
}

void fmUser_Set_Up::buDelete_Click() {
    if (Platform::MsgBox(Get_Res_Text(124), Platform::Buttons::YesNo, Platform::Icon::Exclamation, Get_Res_Text(161),
                         Platform::DefaultButton::Second) != Platform::Answer::Yes) {
        // After a No the boxes stay open but Enter and Delete are switched off. Pressing Revise,
        // which is left as it is, turns both on again.
        buEnter->setEnabled(false);
        buDelete->setEnabled(false);
        return;
    }
    // On failure the user has already been told and the row may still be there, so the boxes and
    // Record_Exists keep their state.
    if (!Delete_User_Ref()) return;
    Platform::MsgBox(Get_Res_Text(30) + Get_Res_Text(169), Platform::Buttons::OK, Platform::Icon::None,
                     Get_Res_Text(209));
    // With the row gone, the next Enter has to insert. The screen returns to the state Form_Load
    // gives when no record is stored, and the old contents are then emptied.
    Record_Exists = false;
    Enable_All(true);
    Set_Buttons(true, false, false);
    Clear_Inputs();
}

// The printout of the site record comes with the report engine; until then Print opens nothing.
void fmUser_Set_Up::buPrint_Click() {
    // The report reads the database and not the boxes, so changes not yet saved do not appear on
    // it. A null pointer, given for a missing row or a failed read, opens no preview.
    if (auto report = Make_Site_Record_Report()) Platform::Report::showPreview(report);
}

void fmUser_Set_Up::buBack_Click() {
    unload();
    Screens::bringToFront(ScreenCode::Home_Page);
}

// The flag picks the side: false for the site's staff, true for the service centre's. Both sides
// share the two routines below.
void fmUser_Set_Up::buU_Right_Click() { Add_Staff(false); }
void fmUser_Set_Up::buU_Left_Click() { Take_Staff_Back(false); }
void fmUser_Set_Up::buC_Right_Click() { Add_Staff(true); }
void fmUser_Set_Up::buC_Left_Click() { Take_Staff_Back(true); }

// ">": the name and mobile typed become an item at the end of the list.
void fmUser_Set_Up::Add_Staff(bool service) {
    const Site_Entry e = Current_Entry();
    // The checks run one after another and stop at the first failure, so the user sees one message
    // at a time. The separator check comes last, when both boxes are known to be filled. Repeated
    // names are not refused here; that is left to the warning when a name box is left.
    Check_Result r = Check_Input(service ? 6 : 4, e);
    if (r) r = Check_Input(service ? 7 : 5, e);
    if (r) r = Check_Staff_Separators(e, service);
    if (!r) return Focus(r);
    QLineEdit* name = service ? txC_Servicing_Staff : txU_Staff;
    QLineEdit* mobile = service ? txC_Staff_Mobile[2] : txU_Staff_Mobile;
    (service ? lsC_Staff : lsU_Staff)->addItem(Staff_Item(name->text(), mobile->text()));
    // Emptied with the focus back on the name, so the next person can be typed straight away.
    name->clear();
    mobile->clear();
    name->setFocus();
}

// "<": the selected item goes back into the name and mobile boxes.
void fmUser_Set_Up::Take_Staff_Back(bool service) {
    const Site_Entry e = Current_Entry();
    // This check is what makes the row below usable: with nothing selected the row is -1 and
    // list->item would give a null pointer.
    if (Check_Result r = Check_Input(service ? 8 : 3, e); !r) return Focus(r);
    QListWidget* list = service ? lsC_Staff : lsU_Staff;
    QLineEdit* name = service ? txC_Servicing_Staff : txU_Staff;
    const int row = service ? e.c_staff_selected : e.u_staff_selected;
    // The text is copied out before the item is deleted. For "A,0911" the name box gets "A" and
    // the mobile box "0911"; anything typed there before is overwritten.
    const QString item = list->item(row)->text();
    name->setText(Staff_Item_Name(item));
    (service ? txC_Staff_Mobile[2] : txU_Staff_Mobile)->setText(Staff_Item_Mobile(item));
    // takeItem removes the item from the list but hands its ownership to the caller, so without
    // the delete it would leak.
    delete list->takeItem(row);
    // After a removal Qt may make a neighbouring item current. Clearing both the selection and the
    // current row means a second press of "<" meets the check above and does not replace the
    // person just taken back.
    list->clearSelection();
    list->setCurrentRow(-1);
    name->setFocus();
}

void fmUser_Set_Up::Image1_Click() { Open_Web_Page(); }

// ---- duplicate-name warnings when a name box is left ----------------------------------------------

void fmUser_Set_Up::txU_Operating_Director_LostFocus(int) { Check_Input(9, Current_Entry()); }
void fmUser_Set_Up::txU_Staff_LostFocus() { Check_Input(9, Current_Entry()); }
void fmUser_Set_Up::txC_Sales_Manager_LostFocus() { Check_Input(10, Current_Entry()); }
void fmUser_Set_Up::txC_Sales_Staff_LostFocus(int) { Check_Input(10, Current_Entry()); }
void fmUser_Set_Up::txC_Servicing_Director_LostFocus() { Check_Input(10, Current_Entry()); }
void fmUser_Set_Up::txC_Servicing_Staff_LostFocus() { Check_Input(10, Current_Entry()); }

bool fmUser_Set_Up::eventFilter(QObject* watched, QEvent* e) {
    // The enabled test is made by hand because a filter can see a press before the label itself
    // turns it down. Returning true ends the handling of the press here.
    if (watched == Image1 && e->type() == QEvent::MouseButtonPress && Image1->isEnabled()) {
        Image1_Click();
        return true;
    }
    // The screen closing moves the focus away as a Tab would; that is no leaving of a box.
    if (!userLeft(e) || isUnloading()) return WorkingScreen::eventFilter(watched, e);
    if (watched == txU_Operating_Director[0]) txU_Operating_Director_LostFocus(0);
    else if (watched == txU_Operating_Director[1]) txU_Operating_Director_LostFocus(1);
    else if (watched == txU_Staff) txU_Staff_LostFocus();
    else if (watched == txC_Sales_Manager) txC_Sales_Manager_LostFocus();
    else if (watched == txC_Sales_Staff[0]) txC_Sales_Staff_LostFocus(0);
    else if (watched == txC_Sales_Staff[1]) txC_Sales_Staff_LostFocus(1);
    else if (watched == txC_Servicing_Director) txC_Servicing_Director_LostFocus();
    else if (watched == txC_Servicing_Staff) txC_Servicing_Staff_LostFocus();
    // The event goes on to the base class after a warning too, so the box still handles its own
    // loss of focus, such as hiding the cursor.
    return WorkingScreen::eventFilter(watched, e);
}

// ---- layout -------------------------------------------------------------------------------------------

void fmUser_Set_Up::resizeEvent(QResizeEvent* e) {
    // The base class handles the new size first; Frame1 is then placed by the final width and
    // height.
    WorkingScreen::resizeEvent(e);
    Form_Resize();
}

// Frame1 centred, 600 twips (40 pixels) above the middle; no lower bound.
void fmUser_Set_Up::Form_Resize() {
    // With Frame1 at 900 by 602, a window of 1000 by 700 gives left 50 and top (700 - 602 - 40) /
    // 2 = 29. At a height of 600 the top becomes -21, and the upper edge lies outside the window.
    const double top = (height() - Frame1->height() - 40) / 2.0;
    const double left = (width() - Frame1->width()) / 2.0;
    Frame1->move(int(left), int(top));
}
