#pragma once
// The PDA transfer screen: connection state, the download of the database to the PDA and the
// upload back, with the progress of the file copy.
#include "pda/Module2.h"
#include "shell/Screens.h"

class PictureBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class fmTransfer : public WorkingScreen {
    Q_OBJECT
public:
    fmTransfer();

    Q_INVOKABLE void Get_String();
    void Command1_Click();  // Connect
    void Command2_Click();  // Disconnect
    void Command3_Click();  // Download data to PDA
    void Command4_Click();  // Upload data to PC
    void buBack_Click();

    // Where the copies show their progress (Label6).
    Copy_Progress Progress();

    QLabel* Label5;  // status
    QLabel* Label6;  // progress
    QFrame* Frame1;  // download side
    PictureBox* Image2;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QPushButton* Command3;
    QFrame* Frame2;  // upload side
    PictureBox* Image3;
    QLabel* Label3;
    QLabel* Label4;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QPushButton* Command4;
    QLabel* Label7;  // remark
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* buBack;
    QLabel* Label8;  // service-centre line
    PictureBox* Image1;

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    void showConnected(bool connected);
};
