#pragma once
// The question whether to give up the patrol's miss-out points, with the maintenance person who
// signs the miss-out rows.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

class dgRemoveMissOut : public QDialog {
    Q_OBJECT
public:
    // `persons`: the entries of the general record screen's maintenance-person list.
    explicit dgRemoveMissOut(const QStringList& persons, QWidget* parent = nullptr);

    bool result = false;  // confirmed with a maintenance person

    QLabel* Picture1;
    QLabel* msgLB;
    QLabel* maintenanceLB;
    QComboBox* maintenanceCB;
    QPushButton* yesBTN;
    QPushButton* noBTN;

    void yesBTN_Click();
    void noBTN_Click();

private:
    void Form_Load(const QStringList& persons);
};
