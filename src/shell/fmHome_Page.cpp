/*
 * Shows the start screen as picture tiles in one fixed-size frame and turns a click on a tile into
 * a menu command of the main window or, for Image10, into a new mail. The constructor only places
 * and connects the controls. Form_Load then applies what depends on the session: enabled tiles,
 * two positions, pictures and accessible names. It reads the globals gNo_User_Record and
 * gLanguage, so a change to either shows here once Form_Load runs again, or Get_BMP for the
 * pictures alone.
 */
#include "shell/fmHome_Page.h"

#include <QFrame>
#include <QUrl>

#include "platform/System.h"
#include "shared/Db.h"
#include "shared/Globals.h"
#include "shared/Look.h"
#include "shared/Picture.h"
#include "shared/Texts.h"
#include "shell/MDIForm1.h"

fmHome_Page::fmHome_Page() : WorkingScreen(ScreenCode::Home_Page, "fmHome_Page") {
    Set_Form_Back(this, Qt::white);
    Frame1 = Borderless_Frame(this, "Frame1", Qt::white);
    Frame1->setFixedSize(Twips(12015), Twips(8535));
    Keep_Whole(Frame1, 0);

    Image1 = new PictureBox(Frame1, "Image1");
    Place_Twips(Image1, 120, 240, 11775, 2250);
    Image3 = tile("Image3", 120, 2480, 3135, 2415, 243, &fmHome_Page::Image3_Click);
    Image4 = tile("Image4", 3240, 2480, 2775, 2415, 142, &fmHome_Page::Image4_Click);
    Image5 = tile("Image5", 6000, 2480, 2775, 2415, 318, &fmHome_Page::Image5_Click);
    Image6 = tile("Image6", 8760, 2480, 3135, 2415, 145, &fmHome_Page::Image6_Click);
    Image7 = tile("Image7", 120, 4880, 3135, 2535, 25, &fmHome_Page::Image7_Click);
    Image9 = tile("Image9", 6000, 4880, 2775, 2535, 140, &fmHome_Page::Image9_Click);
    Image10 = tile("Image10", 8760, 4880, 3135, 2535, 218, &fmHome_Page::Image10_Click);
    Image2 = new PictureBox(Frame1, "Image2");
    Place_Twips(Image2, 120, 7400, 11775, 900);
}

// The caption is kept as a text number in a dynamic property, because the tile is built before its
// text is needed; Form_Load looks the number up in the language then current. Frame1 must already
// exist, as it becomes the parent.
PictureBox* fmHome_Page::tile(const char* name, int left, int top, int width, int height, int captionText,
                              void (fmHome_Page::*handler)()) {
    auto* p = new PictureBox(Frame1, name, true);
    Place_Twips(p, left, top, width, height);
    p->setProperty("captionText", captionText);
    connect(p, &PictureBox::clicked, this, handler);
    return p;
}

void fmHome_Page::Form_Load() {
    // Without a site record only Guidebook, Calculation and Backup work.
    const bool site = !gNo_User_Record;
    Image4->setEnabled(site);
    Image5->setEnabled(site);
    Image6->setEnabled(site);
    // The constructor puts Image9 at 6000 and Image10 at 8760. Here both move one column to the
    // left, to 3240 and 6000, so that the row continues right after Image7, which ends at 120 +
    // 3135 = 3255. The targets are absolute, so a second load does not shift them further.
    Image9->move(Twips(3240), Image9->y());
    Image9->setEnabled(true);
    Image10->move(Twips(6000), Image10->y());
    Image10->setEnabled(site);
    Get_BMP();
    Close_Other_Child_Forms(quint8(ScreenCode::Home_Page));
    setWindowTitle(Get_Res_Text(146));
    for (PictureBox* p : {Image3, Image4, Image5, Image6, Image7, Image9, Image10})
        p->setAccessibleName(Get_Res_Text(p->property("captionText").toInt()));
    // The banners above and below the tiles carry the program's title and its subject.
    Image1->setAccessibleName(Get_Res_Text(95));
    Image2->setAccessibleName(Get_Res_Text(17));
}

void fmHome_Page::Get_BMP() {
    const QString tag = gLanguage_Tags[gLanguage];
    Image1->setPictureFile("\\Files\\home_page_up_" + tag + "(tallowin).bmp");
    Image3->setPictureFile("\\Files\\guidebook_" + tag + ".bmp");
    Image4->setPictureFile("\\Files\\registration_" + tag + ".bmp");
    Image5->setPictureFile("\\Files\\pre_warning_" + tag + ".bmp");
    Image6->setPictureFile("\\Files\\progress_report_" + tag + ".bmp");
    Image7->setPictureFile("\\Files\\calculation_" + tag + ".bmp");
    Image9->setPictureFile("\\Files\\backup_" + tag + ".bmp");
    Image10->setPictureFile("\\Files\\help_" + tag + ".bmp");
    Image2->setPictureFile("\\Files\\home_page_down_" + tag + "(tallowin).bmp");
}

void fmHome_Page::resizeEvent(QResizeEvent* e) {
    WorkingScreen::resizeEvent(e);
    // Form_Resize: the frame stays centred in the screen.
    Centre_In_Parent(Frame1);
}

namespace {
// Without a main window the click does nothing.
void runMenu(void (MDIForm1::*handler)()) {
    if (MDIForm1* main = MDIForm1::instance()) (main->*handler)();
}
}  // namespace

void fmHome_Page::Image3_Click() { runMenu(&MDIForm1::mOperating_System_Click); }
void fmHome_Page::Image4_Click() { runMenu(&MDIForm1::mRegistration_Click); }
void fmHome_Page::Image5_Click() { runMenu(&MDIForm1::mPre_Warning_Click); }
void fmHome_Page::Image6_Click() { runMenu(&MDIForm1::mGeneral_Record_Click); }
void fmHome_Page::Image7_Click() { runMenu(&MDIForm1::mCalculation_Click); }
void fmHome_Page::Image9_Click() { runMenu(&MDIForm1::mBackup_Click); }
void fmHome_Page::Image10_Click() { Platform::ShellOpen(Service_Centre_Mailto()); }

// Characters such as "?" and "&" would start or divide header fields in a mailto link, so they are
// encoded: "a?b" becomes "a%3Fb". The result is pure ASCII, which makes the Latin-1 conversion
// lossless.
QString Service_Centre_Mailto() {
    QString address;
    try {
        if (const auto row = gConn.firstRow("select * from user_ref")) address = Text(*row, "c_email");
    } catch (const DbError& e) {
        qWarning("%s", e.what());  // the mail program still opens, without an address
    }
    return "mailto:" + QString::fromLatin1(QUrl::toPercentEncoding(address, "@+"));
}
