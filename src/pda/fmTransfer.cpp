/*
 * Runs the screen that connects to the PDA and moves the database in either direction. Loading
 * fills in the texts and default paths and then tries to connect at once, which may switch the
 * device path to the storage card. The path boxes are the shared state: both transfers take their
 * source and target from what the boxes show. Both also hold the program's writers while they run
 * and report through one progress label. An upload that is done passes through the initial
 * settings before it is settled.
 */
#include "pda/fmTransfer.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "monitoring/fmComm.h"
#include "pda/Transfer.h"
#include "shared/Controls.h"
#include "shared/Globals.h"
#include "shared/LongWork.h"
#include "shared/Look.h"
#include "shared/Picture.h"
#include "shared/Texts.h"
#include "shell/Documents.h"
#include "shell/MDIForm1.h"

namespace {

QLabel* label(QWidget* parent, const char* name, int x, int y, int w, int h, Qt::Alignment align = Qt::AlignLeft) {
    return Make_Label(parent, name, x, y, w, h, align);
}

// Disabled, so the user cannot type a path; the program sets the text that Command3_Click and
// Command4_Click later pass on.
QLineEdit* pathBox(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* t = Make_Twips<QLineEdit>(parent, name, x, y, w, h);
    t->setEnabled(false);
    return t;
}

QPushButton* button(QWidget* parent, const char* name, int x, int y, int w, int h, quint32 bgr, bool bold) {
    auto* b = Make_Button(parent, name, x, y, w, h, bgr);
    QFont f = b->font();
    f.setBold(bold);
    b->setFont(f);
    return b;
}

}  // namespace

fmTransfer::fmTransfer() : WorkingScreen(ScreenCode::Transfer, "fmTransfer") {
    Label5 = label(this, "Label5", 1320, 240, 1815, 375);
    Label6 = label(this, "Label6", 3720, 240, 4815, 495);
    Label6->setWordWrap(true);

    Frame1 = Borderless_Frame(this, "Frame1", gColor_Frame_Back);
    Place_Twips(Frame1, 240, 1080, 6375, 4575);
    // The frame is the parent, so positions count from its corner: x 1080 in a frame at x 240 lies
    // 1320 twips from the screen's left edge.
    Image2 = new PictureBox(Frame1, "Image2");
    Place_Twips(Image2, 1080, 480, 4500, 1200);
    Label1 = label(Frame1, "Label1", 120, 2520, 855, 375, Qt::AlignRight);
    Label2 = label(Frame1, "Label2", 120, 3000, 855, 375, Qt::AlignRight);
    Text1 = pathBox(Frame1, "Text1", 1080, 2520, 4575, 375);
    Text2 = pathBox(Frame1, "Text2", 1080, 3000, 4575, 375);
    Command3 = button(Frame1, "Command3", 1800, 3480, 2295, 615, 0xFFFFFF, false);

    Frame2 = Borderless_Frame(this, "Frame2", gColor_Frame_Back);
    Place_Twips(Frame2, 6600, 1080, 5895, 4695);
    Image3 = new PictureBox(Frame2, "Image3");
    Place_Twips(Image3, 960, 480, 4500, 1200);
    Label3 = label(Frame2, "Label3", 120, 2520, 735, 375, Qt::AlignRight);
    Label4 = label(Frame2, "Label4", 120, 3120, 735, 255, Qt::AlignRight);
    Text3 = pathBox(Frame2, "Text3", 960, 2520, 4815, 375);
    Text4 = pathBox(Frame2, "Text4", 960, 3000, 4815, 375);
    Command4 = button(Frame2, "Command4", 1800, 3480, 2415, 615, 0xFFFFFF, false);

    Label7 = label(this, "Label7", 1080, 5880, 11175, 255);
    Label7->setWordWrap(true);
    Command1 = button(this, "Command1", 1200, 6480, 2415, 855, 0x0000FF, true);
    Command2 = button(this, "Command2", 3840, 6480, 2415, 855, 0x00FFFF, true);
    buBack = button(this, "buBack", 6480, 6480, 2415, 855, 0xFFFFFF, true);
    Label8 = label(this, "Label8", 1080, 7440, 11295, 255);
    Image1 = Make_Logo_Strip(this, "Image1");
    Place_Twips(Image1, 1080, 7800, 11025, 195);

    Label1->setBuddy(Text1);
    Label2->setBuddy(Text2);
    Label3->setBuddy(Text3);
    Label4->setBuddy(Text4);
    Image2->setProperty("picture", true);
    Image3->setProperty("picture", true);

    On_Click(Command1, [this] { Command1_Click(); });
    On_Click(Command2, [this] { Command2_Click(); });
    On_Click(Command3, [this] { Command3_Click(); });
    On_Click(Command4, [this] { Command4_Click(); });
    On_Click(buBack, [this] { buBack_Click(); });
}

// Get_String has to run before Command1_Click: it sets the status to not connected and puts the
// default paths in the boxes, which a connection then replaces. The other way round, a connected
// PDA would show as not connected and the storage card's path would be lost.
void fmTransfer::Form_Load() {
    Set_Form_Fonts(this);
    Set_Form_Back(this, gColor_Form_Back);
    Set_Form_Colours(this);
    Close_Other_Child_Forms(quint8(ScreenCode::Transfer));
    Get_String();
    Label8->setText(gContact_Line);
    Image2->setPictureFile("\\Files\\pc_to_pda.gif");
    Image3->setPictureFile("\\Files\\pda_to_pc.gif");
    Command1_Click();
}

// The connection ends with the screen. Command2_Click also sets the status label and the buttons,
// so this has to run while they still exist.
void fmTransfer::Form_Unload() { Command2_Click(); }

void fmTransfer::Get_String() {
    setWindowTitle(Get_Res_Text(283));
    Command1->setText(Get_Res_Text(284));
    Command2->setText(Get_Res_Text(285));
    Label1->setText(Get_Res_Text(286));
    Label2->setText(Get_Res_Text(287));
    Command3->setText(Get_Res_Text(288));
    Label3->setText(Get_Res_Text(289));
    Label4->setText(Get_Res_Text(290));
    Command4->setText(Get_Res_Text(291));
    Label7->setText(Get_Res_Text(302));
    buBack->setText(Get_Res_Text(250));
    Command2->setEnabled(false);
    Text1->setText(PC_Transfer_File());
    Text2->setText(Device_Tallowin_Path("system_data.sdf"));
    // The upload is the download's way back: its source is the download's target, and its target
    // the download's source.
    Text3->setText(Text2->text());
    Text4->setText(Text1->text());
    Label5->setText(Get_Res_Text(292));
    Label6->setText("Bytes Copied: 0");
    // The two sides share the captions "From:" and "To:"; their boxes are told apart by the button.
    Text1->setAccessibleName(Get_Res_Text(288) + " " + Get_Res_Text(286));
    Text2->setAccessibleName(Get_Res_Text(288) + " " + Get_Res_Text(287));
    Text3->setAccessibleName(Get_Res_Text(291) + " " + Get_Res_Text(289));
    Text4->setAccessibleName(Get_Res_Text(291) + " " + Get_Res_Text(290));
    Image2->setAccessibleName(Get_Res_Text(288));
    Image3->setAccessibleName(Get_Res_Text(291));
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Label3, Label4, Label5, Command1, Command2,
                                                      Command3, Command4, buBack})
        Fit_Label_Text(w);
}

// Keeps the status text and the two buttons in step, so that just one of connect and disconnect
// can be pressed at a time.
void fmTransfer::showConnected(bool connected) {
    Label5->setText(Get_Res_Text(connected ? 293 : 292));
    Command1->setEnabled(!connected);
    Command2->setEnabled(connected);
}

// The PDA's own folder goes first. The storage card is taken when the file does not open there but
// does on the card, and then for both directions. When neither opens, the boxes keep their paths,
// so a PDA without the file still has a target for a download.
void fmTransfer::Command1_Click() {
    if (!Connect_PDA()) {
        showConnected(false);
        return;
    }
    showConnected(true);
    if (Probe_PDA_File(Device_Tallowin_Path("system_data.sdf"))) return;
    if (Probe_PDA_File(Storage_Card_Path())) {
        Text2->setText(Storage_Card_Path());
        Text3->setText(Storage_Card_Path());
    }
}

void fmTransfer::Command2_Click() {
    Disconnect_PDA();
    // Asks for the state instead of assuming it, so a connection that did not end still shows as
    // one.
    showConnected(Is_PDA_Connected());
}

// Gives a copy two functions over the same label: one reads its text, the other replaces it. Both
// use this screen and may be called only while it exists. The shared pointer lets the timer
// outlive this call and keeps copies of the function on one clock.
Copy_Progress fmTransfer::Progress() {
    // No events are handled while a copy runs: the label is painted here, at once, as often as a
    // screen shows a new picture, and always with the completion text.
    auto painted = std::make_shared<QElapsedTimer>();
    return {[this] { return Label6->text(); },
            [this, painted](const QString& text) {
                Label6->setText(text);
                // The timer is not valid before its first start, so the first text is painted at
                // once. After a paint at 0 ms, a text at 10 ms is only set and one at 20 ms is
                // painted. A text ending in text 297 skips the limit, or the last picture could
                // show an older count.
                if (painted->isValid() && painted->elapsed() < 16 && !text.endsWith(Get_Res_Text(297))) return;
                Label6->repaint();
                painted->start();
            }};
}

void fmTransfer::Command3_Click() {
    // The level check and the gateway add nothing to the database while it goes to the PDA.
    Hold_Writers hold;
    // A missing calculation closes this screen and leads to registration; Done and Stopped stay
    // here. Nothing of this object is used after unload().
    if (Download_Database(Text1->text(), Text2->text(), Progress()) == Transfer_Result::No_Calculation) {
        unload();
        Screens::bringToFront(ScreenCode::Registration);
    }
}

void fmTransfer::Command4_Click() {
    fmComm* comm = fmComm::instance();
    // Read before the upload, because the initial settings switch the timer off and its earlier
    // state could no longer be told.
    const bool monitoring = comm->Timer2.enabled();
    // The level check and the gateway write nothing while the database is exchanged, also not while
    // a message of the upload shows: they run once it is settled.
    Hold_Writers hold;
    if (Upload_Database(Text3->text(), Text4->text(), Progress()) != Transfer_Result::Done) return;
    MDIForm1* main = MDIForm1::instance();
    // Without a main window there are no settings to run. That counts as success, so the kept copy
    // is removed and not put back.
    const bool settingsRan = !main || main->Form_Load_Initial_Setting();
    // Has to come before the return below: after failed settings this call puts the old database
    // back, and without it the new one would stay in use with the kept copy beside it.
    Settle_Upload(settingsRan);
    if (!settingsRan) return;
    // The initial settings leave the daily check off; monitoring goes on as it did before.
    comm->Timer2.setEnabled(monitoring);
    // Unloaded first, so that the home page does not come forward as it stood before the upload.
    Screens::unload(ScreenCode::Home_Page);
    Screens::bringToFront(ScreenCode::Home_Page);
}

void fmTransfer::buBack_Click() {
    // The globals are reset before unload(), while this screen still exists.
    gCalc_Serial_No.clear();
    gReg_Serial_No.clear();
    gTransfer_Open = nullptr;
    unload();
    Screens::bringToFront(ScreenCode::Home_Page);
}
