#pragma once
// The System Parameters window: the wireless settings of system_para, saved after a managing
// operator's account check. A window of its own beside the main window, not a working screen.
#include <QPointer>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class fmSystem_Parameters : public QWidget {
    Q_OBJECT
public:
    // Shows the window centred on `owner`, loading it when it is not open.
    static fmSystem_Parameters* showWindow(QWidget* owner);
    // The open window, or null.
    static fmSystem_Parameters* instance();

    QFrame* Frame1;
    QLabel* laCOM_Port;
    QComboBox* cobPort;
    QLabel* laRF_Channel;
    QComboBox* cobRF_Channel;
    QLabel* laPAN_ID;
    QLineEdit* txPAN_ID;
    QLabel* laHB_Time;
    QLineEdit* txHB_Interval;
    QLabel* laSec2;
    QLabel* laTimer_Interval;
    QLineEdit* txTimer_Interval;
    QLabel* Label1;
    QPushButton* buEnter;
    QPushButton* buBack;
    QLabel* Image1;

    void buEnter_Click();
    void buBack_Click();
    void Image1_Click();
    void txPAN_ID_KeyPress(int& keyAscii);
    void txHB_Interval_KeyPress(int& keyAscii);
    // True when the PAN ID may be saved; else tells the user and puts the focus on it.
    bool Check_PAN_ID();
    void Set_System_Para_Captions();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit fmSystem_Parameters(QWidget* owner);
    void Form_Load();
    void Form_Resize();
    // Shows a field error for `field` and puts the focus on it; returns false.
    bool fieldError(QWidget* field, const QString& text);
    void closeToHomePage();
};
