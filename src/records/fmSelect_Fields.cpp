/*
 * Asks which fields to print, with two buttons that set the check boxes together and a box for
 * each field. A click on a box stores its state in the global gPrint_Fields under the box's index,
 * which is how the choice leaves the dialog. The constructor builds the controls from a table and
 * then calls Form_Load, which clears the earlier choice.
 */
#include "records/fmSelect_Fields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "shared/Controls.h"
#include "shared/Globals.h"
#include "shared/Look.h"
#include "shared/Texts.h"

namespace {
// Each check box: left, top, width and the text of its caption, by index.
struct Box {
    int left, top, width, text;
};
// The position in this table is the index used in ckFields and gPrint_Fields, so reordering
// entries changes which field a box stands for. It is not the order on the screen: box 7 stands in
// the row at 1200, above box 6 at 1680.
constexpr Box kBoxes[11] = {{360, 720, 1815, 18},   {2460, 720, 1575, 171},  {4320, 720, 1575, 27},
                            {360, 1200, 1815, 50},  {2460, 1200, 1815, 91},  {360, 1680, 1815, 98},
                            {2460, 1680, 2055, 317}, {4320, 1200, 1575, 220}, {4320, 1680, 1575, 178},
                            {360, 2160, 1815, 231}, {2460, 2160, 1935, 173}};
}  // namespace

fmSelect_Fields::fmSelect_Fields(QWidget* parent) : QDialog(parent) {
    setObjectName("fmSelect_Fields");
    // No control box: Enter is the way on.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(Twips(6690), Twips(2670));

    selectGroup = new QButtonGroup(this);
    const int opGeometry[2][3] = {{360, 240, 1815}, {2520, 240, 1575}};
    for (int i = 0; i < 2; ++i) {
        auto* op = new QRadioButton(this);
        op->setObjectName(QStringLiteral("opSelect(%1)").arg(i));
        Place_Twips(op, opGeometry[i][0], opGeometry[i][1], opGeometry[i][2], 255);
        // The group lets only one of the two be on, and the id equals the index that
        // opSelect_Click receives.
        selectGroup->addButton(op, i);
        On_Click(op, [this, i] { opSelect_Click(i); });
        opSelect[size_t(i)] = op;
    }
    for (int i = 0; i < 11; ++i) {
        auto* ck = new QCheckBox(this);
        ck->setObjectName(QStringLiteral("ckFields(%1)").arg(i));
        Place_Twips(ck, kBoxes[i].left, kBoxes[i].top, kBoxes[i].width, 255);
        // The index is captured by value, so each box keeps its own number after the loop has
        // moved on.
        On_Click(ck, [this, i] { ckFields_Click(i); });
        ckFields[size_t(i)] = ck;
    }
    // The last box keeps its place in the arrays but cannot be seen or clicked; opSelect_Click
    // leaves it unchecked.
    ckFields[10]->hide();
    buEnter = new QPushButton(this);
    buEnter->setObjectName("buEnter");
    Place_Twips(buEnter, 5160, 2100, 735, 375);
    Set_Button_Colour(buEnter, 0x0000FF);
    buEnter->setDefault(true);
    buCancel = new QPushButton(this);
    buCancel->setObjectName("buCancel");
    Place_Twips(buCancel, 4200, 2280, 735, 375);
    Set_Button_Colour(buCancel, 0xFFFFFF);
    buCancel->hide();
    On_Click(buEnter, [this] { buEnter_Click(); });
    On_Click(buCancel, [this] { buCancel_Click(); });
    // Called last, because it sets captions and fonts on controls that must all exist by then.
    Form_Load();
}

void fmSelect_Fields::Form_Load() {
    // Captions and fonts come before the fitting below, which needs the final text in its final
    // font.
    Load_Captions();
    Set_Form_Fonts(this);
    Set_Form_Back(this, gColor_Form_Back);
    Set_Form_Colours(this);
    // Captions of some languages are too wide for their boxes in the screen font.
    for (QAbstractButton* b : opSelect) Fit_Label_Text(b);
    for (QAbstractButton* b : ckFields) Fit_Label_Text(b);
    // The array is global and keeps the last choice, while new check boxes start unchecked;
    // clearing it brings the two into step.
    gPrint_Fields.fill(false);
}

void fmSelect_Fields::Load_Captions() {
    setWindowTitle(Get_Res_Text(109));
    opSelect[0]->setText(Get_Res_Text(110));
    opSelect[1]->setText(Get_Res_Text(119));
    for (int i = 0; i < 11; ++i) ckFields[size_t(i)]->setText(Get_Res_Text(kBoxes[i].text));
    buEnter->setText(Get_Res_Text(149));
    buCancel->setText(QStringLiteral("Cancel"));
}

void fmSelect_Fields::ckFields_Click(int index) { gPrint_Fields[size_t(index)] = ckFields[size_t(index)]->isChecked(); }

void fmSelect_Fields::opSelect_Click(int index) {
    // Button 0 checks the boxes and button 1 clears them, as a starting point for single changes.
    const bool all = index == 0;
    for (int i = 0; i < 11; ++i) Set_Check(ckFields[size_t(i)], all);
    // The loop above includes the hidden box, so it is cleared again afterwards.
    Set_Check(ckFields[10], false);
}

void fmSelect_Fields::buEnter_Click() { accept(); }
void fmSelect_Fields::buCancel_Click() { accept(); }
