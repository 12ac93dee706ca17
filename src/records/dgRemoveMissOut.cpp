/*
 * Asks for confirmation together with the name of a maintenance person. The constructor builds the
 * controls and calls Form_Load, which sets the texts and fills the person list. The caller reads
 * `result` and the list's text after the dialog closes; `result` turns true only in yesBTN_Click,
 * once a name is given.
 */
#include "records/dgRemoveMissOut.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "platform/Dialogs.h"
#include "shared/Controls.h"
#include "shared/Look.h"
#include "shared/Texts.h"

dgRemoveMissOut::dgRemoveMissOut(const QStringList& persons, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("dgRemoveMissOut");
    setFixedSize(Twips(4560), Twips(1845));
    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    Picture1->setProperty("picture", true);
    Place_Twips(Picture1, 0, 120, 735, 735);
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(Twips(600), Twips(600)));
    Picture1->setAlignment(Qt::AlignCenter);
    msgLB = new QLabel(this);
    msgLB->setObjectName("msgLB");
    msgLB->setWordWrap(true);
    Place_Twips(msgLB, 840, 240, 3645, 555);
    maintenanceLB = new QLabel(this);
    maintenanceLB->setObjectName("maintenanceLB");
    maintenanceLB->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place_Twips(maintenanceLB, 840, 885, 1005, 255);
    maintenanceCB = new QComboBox(this);
    maintenanceCB->setObjectName("maintenanceCB");
    maintenanceCB->setEditable(true);
    // A name that is not in the list may be typed and is accepted, but it is not added to the
    // list.
    maintenanceCB->setInsertPolicy(QComboBox::NoInsert);
    Place_Twips(maintenanceCB, 2040, 840, 1815, 315);
    maintenanceLB->setBuddy(maintenanceCB);
    yesBTN = new QPushButton(this);
    yesBTN->setObjectName("yesBTN");
    Place_Twips(yesBTN, 960, 1320, 1215, 375);
    noBTN = new QPushButton(this);
    noBTN->setObjectName("noBTN");
    Place_Twips(noBTN, 2400, 1320, 1215, 375);
    On_Click(yesBTN, [this] { yesBTN_Click(); });
    On_Click(noBTN, [this] { noBTN_Click(); });
    Form_Load(persons);
}

void dgRemoveMissOut::Form_Load(const QStringList& persons) {
    msgLB->setText(Get_Res_Text(332));
    maintenanceLB->setText(Get_Res_Text(220));
    Name_List(maintenanceCB, Get_Res_Text(220));
    Picture1->setAccessibleDescription(Get_Res_Text(320));
    yesBTN->setText(Get_Res_Text(329));
    noBTN->setText(Get_Res_Text(330));
    setWindowTitle(Get_Res_Text(320));
    // Has to follow the setText above, because the fit depends on the caption in the current
    // language.
    Fit_Label_Text(maintenanceLB);
    // Closing the dialog by its title bar runs neither button handler, so this start value is what
    // the caller then reads.
    result = false;
    maintenanceCB->clear();
    maintenanceCB->addItems(persons);
    // Adding entries to an empty combo box selects the first one. Clearing the choice and the text
    // makes the user name the person deliberately.
    maintenanceCB->setCurrentIndex(-1);
    maintenanceCB->setEditText("");
}

void dgRemoveMissOut::yesBTN_Click() {
    // A blank name, or one of spaces only, shows the message and leaves the dialog open with
    // `result` still false.
    if (maintenanceCB->currentText().trimmed().isEmpty()) {
        Platform::MsgBox(maintenanceLB->text() + Get_Res_Text(168), Platform::Buttons::OK,
                         Platform::Icon::Exclamation, Get_Res_Text(122));
        return;
    }
    result = true;
    accept();
}

void dgRemoveMissOut::noBTN_Click() {
    result = false;
    reject();
}
