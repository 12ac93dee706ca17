/*
 * Shows and edits the single settings row of system_para in a small window that exists at most
 * once through showWindow. The constructor builds the controls; Form_Load then fills the lists,
 * sets the captions and puts the stored row into the fields. Enter asks for confirmation, checks
 * the fields, requires an account check and only then hands the values to Save_System_Para. A
 * failed check or save leaves the window open with its entries, while a successful save or Back
 * brings the home page forward and closes it.
 */
#include "monitoring/fmSystem_Parameters.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include "monitoring/SystemParameters.h"
#include "monitoring/fmComm.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "shared/Controls.h"
#include "shared/Db.h"
#include "shell/Documents.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/KeyFilter.h"
#include "shared/Look.h"
#include "shared/Texts.h"
#include "shell/Screens.h"
#include "users/AccountCheck.h"

namespace {

// A QPointer turns null by itself when the window is deleted, so the next showWindow builds a
// fresh one instead of using a dead pointer.
QPointer<fmSystem_Parameters> gSystem_Parameters;

// Designed measures are in twips, 15 to a pixel.
int tw(int twips) { return twips / 15; }
// Each measure is divided separately and fractions are dropped: twRect(2400, 480, 1695, 315) gives
// 160, 32, 113, 21 pixels.
QRect twRect(int left, int top, int width, int height) { return {tw(left), tw(top), tw(width), tw(height)}; }

// The parent owns the new control and deletes it with the window, so the member pointers need no
// delete.
template <typename T>
T* control(QWidget* parent, const char* name, const QRect& place) {
    T* w = new T(parent);
    w->setObjectName(name);
    w->setGeometry(place);
    return w;
}

QLabel* rightLabel(QWidget* parent, const char* name, const QRect& place) {
    QLabel* l = control<QLabel>(parent, name, place);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Colours are given as 0xBBGGRR: 0x0000FF is red and 0x00FFFF is yellow.
void paintButton(QPushButton* b, quint32 bgr) {
    QPalette p = b->palette();
    p.setColor(QPalette::Button, Ole_Color(bgr));
    b->setPalette(p);
    b->setAutoFillBackground(true);
}


}  // namespace

// Null while no window exists, so callers must test the result.
fmSystem_Parameters* fmSystem_Parameters::instance() { return gSystem_Parameters; }

// Form_Load runs only for a newly created window. If one is already open it is just brought to the
// front, so entries not yet saved are kept and the row is not read again.
fmSystem_Parameters* fmSystem_Parameters::showWindow(QWidget* owner) {
    if (!gSystem_Parameters) {
        gSystem_Parameters = new fmSystem_Parameters(owner);
        gSystem_Parameters->Form_Load();
        // Centres the window on its owner before it is first shown, so it doesn't jump; without an
        // owner no position is set.
        if (owner) {
            QRect r = gSystem_Parameters->frameGeometry();
            r.moveCenter(owner->frameGeometry().center());
            gSystem_Parameters->move(r.topLeft());
        }
    }
    gSystem_Parameters->show();
    gSystem_Parameters->raise();
    gSystem_Parameters->activateWindow();
    return gSystem_Parameters;
}

fmSystem_Parameters::fmSystem_Parameters(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("fmSystem_Parameters");
    // Closing also deletes the object, which empties gSystem_Parameters and makes the next opening
    // read the row again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("System Parameters");
    // Outer design size 8130 x 3690 less the window's border and title bar.
    resize(tw(8130 - 120), tw(3690 - 420));

    Frame1 = control<QFrame>(this, "Frame1", twRect(360, 240, 7335, 3015));
    Frame1->setFrameShape(QFrame::NoFrame);
    QPalette fp = Frame1->palette();
    fp.setColor(QPalette::WindowText, Ole_Color(0x808000));
    Frame1->setPalette(fp);

    laCOM_Port = rightLabel(Frame1, "laCOM_Port", twRect(1320, 540, 975, 255));
    cobPort = control<QComboBox>(Frame1, "cobPort", twRect(2400, 480, 1695, 315));
    laRF_Channel = rightLabel(Frame1, "laRF_Channel", twRect(1320, 1260, 975, 255));
    cobRF_Channel = control<QComboBox>(Frame1, "cobRF_Channel", twRect(2400, 1200, 1695, 315));
    laPAN_ID = rightLabel(Frame1, "laPAN_ID", twRect(1320, 1950, 975, 255));
    txPAN_ID = control<QLineEdit>(Frame1, "txPAN_ID", twRect(2400, 1920, 1695, 285));
    // The texts set here for the PAN ID, heartbeat and timer fields stay in place when system_para
    // has no row.
    txPAN_ID->setText("0");
    txPAN_ID->setMaxLength(5);
    txPAN_ID->setToolTip("0 ~ 65535");
    laHB_Time = rightLabel(Frame1, "laHB_Time", twRect(4440, 630, 1455, 255));
    txHB_Interval = control<QLineEdit>(Frame1, "txHB_Interval", twRect(6000, 600, 735, 285));
    txHB_Interval->setText("7200");
    laSec2 = control<QLabel>(Frame1, "laSec2", twRect(6840, 630, 375, 255));
    laTimer_Interval = rightLabel(Frame1, "laTimer_Interval", twRect(4440, 1110, 1455, 255));
    laTimer_Interval->setText("Timer interval");
    txTimer_Interval = control<QLineEdit>(Frame1, "txTimer_Interval", twRect(6000, 1080, 735, 285));
    txTimer_Interval->setText("1");
    Label1 = control<QLabel>(Frame1, "Label1", twRect(6840, 1110, 375, 255));
    Label1->setText("sec.");
    // The timer interval is hidden but still loaded and saved with the rest, so saving writes back
    // the stored value.
    for (QWidget* hidden : {static_cast<QWidget*>(laTimer_Interval), static_cast<QWidget*>(txTimer_Interval),
                            static_cast<QWidget*>(Label1)})
        hidden->setVisible(false);
    buEnter = control<QPushButton>(Frame1, "buEnter", twRect(4800, 1800, 855, 375));
    buBack = control<QPushButton>(Frame1, "buBack", twRect(6000, 1800, 1095, 375));
    Image1 = control<QLabel>(Frame1, "Image1", twRect(0, 2520, 7275, 210));
    Image1->setProperty("picture", true);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setScaledContents(true);
    // A QLabel has no click signal, so its mouse events are caught in eventFilter.
    Image1->installEventFilter(this);

    // Labels name their fields (a list is spoken by its entry and named by its label).
    laCOM_Port->setBuddy(cobPort);
    laRF_Channel->setBuddy(cobRF_Channel);
    laPAN_ID->setBuddy(txPAN_ID);
    laHB_Time->setBuddy(txHB_Interval);

    setTabOrder(cobPort, cobRF_Channel);
    setTabOrder(cobRF_Channel, txPAN_ID);
    setTabOrder(txPAN_ID, txHB_Interval);
    setTabOrder(txHB_Interval, buEnter);
    setTabOrder(buEnter, buBack);

    On_Click(buEnter, [this] { buEnter_Click(); });
    On_Click(buBack, [this] { buBack_Click(); });
    On_Key_Press(txPAN_ID, [this](int& k) { txPAN_ID_KeyPress(k); });
    On_Key_Press(txHB_Interval, [this](int& k) { txHB_Interval_KeyPress(k); });
}

void fmSystem_Parameters::Form_Load() {
    Set_Form_Fonts(this);
    Set_Form_Back(this, gColor_Form_Back);
    Set_Form_Colours(this);
    paintButton(buEnter, 0x0000FF);
    paintButton(buBack, 0x00FFFF);
    txPAN_ID->setMaxLength(65535);
    Image1->setPixmap(QPixmap(Platform::programPath("\\Logo\\copyright_small_" + gLanguage_Tags[gLanguage] +
                                                     "(tallowin).bmp")));
    Close_Other_Child_Forms(0);
    Set_System_Para_Captions();

    cobPort->clear();
    for (int i = 1; i <= 16; ++i) cobPort->addItem(QString::number(i));
    cobRF_Channel->clear();
    cobRF_Channel->addItems(RF_Channel_Entries());

    // Adding items to an empty list selects the first one. Clearing the selection keeps an unset
    // port or channel from looking chosen, and lets buEnter_Click refuse it.
    cobPort->setCurrentIndex(-1);
    cobRF_Channel->setCurrentIndex(-1);
    try {
        const auto row = gConn.firstRow("select * from system_para");
        if (!row) return;
        // The port is matched by its number, not its position: port 3 selects index 2. A stored
        // port outside 1 to 16 leaves the list unselected.
        const double port = Num(*row, "com_port");
        for (int i = 0; i < cobPort->count(); ++i)
            if (Val_Number(cobPort->itemText(i)) == port) {
                cobPort->setCurrentIndex(i);
                break;
            }
        // The channel is stored as the list position counted from 0, so the order of
        // RF_Channel_Entries must not change without converting stored rows.
        const qint64 channel = Int(*row, "rf_channel");
        if (channel >= 0 && channel < cobRF_Channel->count()) cobRF_Channel->setCurrentIndex(int(channel));
        txPAN_ID->setText(Str_Double(Num(*row, "pan_id")));
        txHB_Interval->setText(Str_Double(Num(*row, "hb_interval")));
        txTimer_Interval->setText(Str_Double(Num(*row, "timer_interval")));
    } catch (const DbError& e) {
        Report_Access_Failure(e);
    }
}

void fmSystem_Parameters::Set_System_Para_Captions() {
    setWindowTitle(Get_Res_Text(56));
    laCOM_Port->setText(Get_Res_Text(55));
    laRF_Channel->setText(Get_Res_Text(206));
    laPAN_ID->setText(Get_Res_Text(207));
    laHB_Time->setText(Get_Res_Text(54));
    laSec2->setText(Get_Res_Text(37));
    buEnter->setText(Get_Res_Text(149));
    buBack->setText(Get_Res_Text(250));
    // The spoken names are copied from the labels, so this has to follow the setText calls above.
    cobPort->setAccessibleName(laCOM_Port->text());
    cobRF_Channel->setAccessibleName(laRF_Channel->text());
    txPAN_ID->setAccessibleName(laPAN_ID->text());
    txHB_Interval->setAccessibleName(laHB_Time->text() + " (" + laSec2->text() + ")");
    txTimer_Interval->setAccessibleName(laTimer_Interval->text());
    Image1->setAccessibleName(Web_Page_Address());
}

void fmSystem_Parameters::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

void fmSystem_Parameters::Form_Resize() {
    // Keeps the frame centred at every size; it is moved but never stretched.
    Frame1->move((width() - Frame1->width()) / 2, (height() - Frame1->height()) / 2);
}

bool fmSystem_Parameters::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Image1_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void fmSystem_Parameters::txPAN_ID_KeyPress(int& keyAscii) { Digits_Only(keyAscii); }
void fmSystem_Parameters::txHB_Interval_KeyPress(int& keyAscii) { Digits_Only(keyAscii); }

// Shows the message, then puts the focus on the field at fault. The result is always false so that
// a check can return it directly.
bool fmSystem_Parameters::fieldError(QWidget* field, const QString& text) {
    Platform::MsgBox(text, Platform::Buttons::OK, Platform::Icon::Exclamation, Get_Res_Text(122));
    field->setFocus();
    return false;
}

bool fmSystem_Parameters::Check_PAN_ID() {
    switch (Check_PAN_ID_Text(txPAN_ID->text())) {
        case PAN_ID_Check::Empty: return fieldError(txPAN_ID, laPAN_ID->text() + Get_Res_Text(116));
        case PAN_ID_Check::Too_Large: return fieldError(txPAN_ID, laPAN_ID->text() + " " + Get_Res_Text(120));
        case PAN_ID_Check::OK: break;
    }
    return true;
}

// The order matters: confirmation, field checks, account check, save. The account is asked for
// only once the entries can be saved, and each refusal leaves before anything is written.
void fmSystem_Parameters::buEnter_Click() {
    // No is the default button, so a stray Enter key does not save.
    if (Platform::MsgBox(Get_Res_Text(44), Platform::Buttons::YesNo, Platform::Icon::Exclamation, Get_Res_Text(161),
                         Platform::DefaultButton::Second) != Platform::Answer::Yes)
        return;
    if (!Check_PAN_ID()) return;
    // A port and a channel must be chosen, and the heartbeat interval must fit its 16-bit setting.
    if (cobPort->currentIndex() < 0) {
        fieldError(cobPort, laCOM_Port->text() + Get_Res_Text(168));
        return;
    }
    if (cobRF_Channel->currentIndex() < 0) {
        fieldError(cobRF_Channel, laRF_Channel->text() + Get_Res_Text(168));
        return;
    }
    const double heartbeat = Val_Number(txHB_Interval->text());
    // Both limits are allowed: 32767 passes and 32768 is refused.
    if (heartbeat > 32767 || heartbeat < -32768) {
        fieldError(txHB_Interval, laHB_Time->text() + " " + Get_Res_Text(120));
        return;
    }
    Show_Account_Check();
    // The flag is read as soon as Show_Account_Check returns, so that call must not return before
    // the check is finished.
    if (!gAccount_Checked) return;

    System_Para_Entry entry;
    entry.comPort = Val_Number(cobPort->currentText());
    // Saves the position, not the text, to match how Form_Load reads it.
    entry.rfChannel = cobRF_Channel->currentIndex();
    entry.panId = Val_Number(txPAN_ID->text().trimmed());
    entry.hbInterval = Val_Number(txHB_Interval->text());
    entry.timerInterval = Val_Number(txTimer_Interval->text().trimmed());
    try {
        Save_System_Para(entry);
    } catch (const DbError& e) {
        Report_Access_Failure(e);
        // Stays open after a failed save so the entries can be tried again.
        return;
    }
    closeToHomePage();
}

void fmSystem_Parameters::buBack_Click() { closeToHomePage(); }

void fmSystem_Parameters::closeToHomePage() {
    Screens::bringToFront(ScreenCode::Home_Page);
    // Comes last because closing leads to the deletion of this object.
    close();
}

void fmSystem_Parameters::Image1_Click() { Open_Web_Page(); }
