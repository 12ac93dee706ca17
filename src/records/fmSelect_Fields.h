#pragma once
// The choice of the general record printout's columns: check boxes for ten optional columns
// (an eleventh, the approving account, is never shown), Select All and Clear All. Its only result
// is gPrint_Fields; it has no way back, so closing it always leads on to the printout.
#include <QDialog>
#include <array>

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QRadioButton;

class fmSelect_Fields : public QDialog {
    Q_OBJECT
public:
    explicit fmSelect_Fields(QWidget* parent = nullptr);

    void Load_Captions();
    void ckFields_Click(int index);
    void opSelect_Click(int index);
    void buEnter_Click();
    void buCancel_Click();

    std::array<QRadioButton*, 2> opSelect;
    std::array<QCheckBox*, 11> ckFields;
    QButtonGroup* selectGroup;
    QPushButton* buEnter;
    QPushButton* buCancel;

private:
    void Form_Load();
};
