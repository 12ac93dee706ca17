#pragma once
// The dialog in which the user gives a lubricator's new serial no., its new RFID code, or both.
// Shown modally; `result` tells whether the user confirmed an acceptable entry.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class dgReplaceSN : public QDialog {
    Q_OBJECT
public:
    explicit dgReplaceSN(QWidget* parent = nullptr);

    // True only after Yes with an acceptable entry.
    bool result = false;

    // The entries as the caller reads them after the dialog returned.
    QString newSerial() const;
    QString newRfid() const;

    QLabel* Picture1;
    QLabel* msgLB;
    QLabel* snLB;
    QLineEdit* snTB;
    QLabel* rfidLB;
    QLineEdit* rfidTB;
    QPushButton* yesBTN;
    QPushButton* noBTN;

public slots:
    void yesBTN_Click();
    void noBTN_Click();

private:
    void Form_Load();
};
