/*
 * Shows a large picture with a row of text links below it and opens document i when link i is
 * clicked or chosen by key. The constructor builds the links as plain labels and makes the form
 * their event filter, so input travels from the label through eventFilter to laFiles_Click and
 * Open_Document. Form_Load chooses the picture and has Get_String set captions and enabled states
 * for gLanguage. The link tables and laFiles share one index, which is also the document number.
 */
#include "shell/fmOperating_System.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

#include "platform/Fonts.h"
#include "shared/Globals.h"
#include "shared/Look.h"
#include "shared/Picture.h"
#include "shared/Texts.h"
#include "shell/Documents.h"

namespace {
constexpr int kLinkText[7] = {3, 5, 6, 16, 135, 136, 137};
constexpr int kLinkLeft[7] = {200, 1600, 3240, 4440, 6560, 7940, 9525};
constexpr int kLinkWidth[7] = {1215, 1335, 855, 1815, 1095, 1335, 1215};
// Eight bars enclose seven links: link i lies between bars i and i + 1. Link 0, for example, runs
// from 200 to 1415, between the bars at 120 and 1440. Moving a link means moving its bars too.
constexpr int kBarLeft[8] = {120, 1440, 3060, 4280, 6380, 7780, 9400, 10820};

QFont linkFont() {
    QFont f;
    Platform::Set_Font_Families(f, Font_Families("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}
}  // namespace

fmOperating_System::fmOperating_System() : WorkingScreen(ScreenCode::Guidebook, "fmOperating_System") {
    Set_Form_Back(this, Qt::white);
    Frame1 = Borderless_Frame(this, "Frame1", Qt::white);
    Frame1->setFixedSize(Twips(11535), Twips(8160));
    Keep_Whole(Frame1, 0);

    Image1 = new PictureBox(Frame1, "Image1");
    Place_Twips(Image1, 120, 360, 11250, 6585);

    Frame2 = Borderless_Frame(Frame1, "Frame2", Qt::white);
    Place_Twips(Frame2, 240, 7080, 11055, 495);

    const QFont font = linkFont();
    QPalette linkColours = Frame2->palette();
    linkColours.setColor(QPalette::WindowText, Ole_Color(0x800000));
    for (int i = 0; i < 8; ++i) {
        auto* bar = new QLabel("|", Frame2);
        bar->setObjectName(QString("laBar(%1)").arg(i));
        bar->setFont(font);
        bar->setPalette(linkColours);
        Place_Twips(bar, kBarLeft[i], 120, 120, 255);
    }
    for (int i = 0; i < 7; ++i) {
        QLabel* link = new QLabel(Frame2);
        link->setObjectName(QString("laFiles(%1)").arg(i));
        link->setFont(font);
        link->setPalette(linkColours);
        // A caption too long for its place (Spanish) wraps onto a second line; the frame has room
        // for two, and a one-line caption keeps its designed middle.
        link->setAlignment(Qt::AlignCenter);
        link->setWordWrap(true);
        link->setCursor(Qt::PointingHandCursor);
        // A label takes no focus by default; without this the key branch of eventFilter would get
        // no key presses.
        link->setFocusPolicy(Qt::TabFocus);
        Place_Twips(link, kLinkLeft[i], 0, kLinkWidth[i], 495);
        link->installEventFilter(this);
        laFiles[size_t(i)] = link;
    }

    Image2 = Make_Logo_Strip(Frame1, "Image2");
    Place_Twips(Image2, 240, 7800, 11025, 195);
}

void fmOperating_System::Form_Load() {
    Image1->setPictureFile("\\Logo\\operating system_" + gLanguage_Tags[gLanguage] + "(tallowin).bmp");
    Close_Other_Child_Forms(quint8(ScreenCode::Guidebook));
    Get_String();
}

void fmOperating_System::Get_String() {
    setWindowTitle(Get_Res_Text(243));
    Image1->setAccessibleName(Get_Res_Text(243));
    for (int i = 0; i < 7; ++i) {
        laFiles[size_t(i)]->setText(Get_Res_Text(kLinkText[i]));
        laFiles[size_t(i)]->setAccessibleName(laFiles[size_t(i)]->text());
    }
    // The state is set in both directions, so a switch from Spanish to another language enables
    // the three links again.
    const bool spanish = gLanguage == 3;
    for (int i = 4; i <= 6; ++i) laFiles[size_t(i)]->setEnabled(!spanish);
}

void fmOperating_System::laFiles_Click(int Index) { Open_Document(Index); }

void fmOperating_System::laFiles_Click7() { Open_Document(7); }

void fmOperating_System::resizeEvent(QResizeEvent* e) {
    WorkingScreen::resizeEvent(e);
    // Form_Resize: the frame stays centred in the screen.
    Centre_In_Parent(Frame1);
}

bool fmOperating_System::eventFilter(QObject* watched, QEvent* e) {
    for (int i = 0; i < 7; ++i) {
        QLabel* link = laFiles[size_t(i)];
        // The filter sees an event before the label does, so the enabled state has to be tested
        // here.
        if (watched != link || !link->isEnabled()) continue;
        // A click counts on release and only inside the label, so dragging off the link before
        // letting go cancels it.
        const bool click = e->type() == QEvent::MouseButtonRelease &&
                           static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
                           link->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint());
        const bool key = e->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return ||
                                                           static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space);
        if (click || key) {
            laFiles_Click(i);
            return true;
        }
    }
    return WorkingScreen::eventFilter(watched, e);
}
