#pragma once
// The relubrication calculator: one screen with a general-bearing tab (0) and an electric-motor tab
// (1). Opened by the registration screen's Go for a serial no. (registration mode: only the tab of
// the lubricator's equipment type, its capacity fixed, Enter hands the result back) or from the
// menu (both tabs free, a registered lubricator's calculation can be looked up, nothing is saved).
//
// Controls that exist once per tab are arrays indexed by the tab; their object names carry the
// index, "op150(0)". Every rule lives in CalcRules / CalcRecord; the handlers here only move
// values between the boxes and those functions.
#include <QPointer>
#include <array>

#include "calculator/CalcRules.h"
#include "shell/Screens.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSqlRecord;
class QTabWidget;

class fmCalculation : public WorkingScreen {
    Q_OBJECT
public:
    fmCalculation();

    // ---- procedures ---------------------------------------------------------------------------
    void Reset_Values();
    void Set_Calculation_Captions();
    void ComboBox_AddItem();
    void Fill_RPM_Table();
    void Clear_General_Bearing();
    void Clear_Electric_Motor();
    void Read_General_bearing();
    void Read_Electric_Motor();
    void Calc_Interval_And_Feed_Rate(int tab, float fLubricator, float fTemperature, float fContamination,
                                     float fMoisture, float fVibration, float fShaft);
    void Set_Motor_Volume(const QString& seriesCaption, const QString& sizeCaption);

    // ---- handlers -----------------------------------------------------------------------------
    void SSTab1_Click();
    void buEnter_Click(int Index);
    void buReset_Click(int Index);
    void buBack_Click(int Index);
    void buEnter_for_Serial_Click();
    void txSerial_No_KeyPress(int keyAscii);
    void op150_Click(int Index);
    void op250_Click(int Index);
    void opType_of_Bearing_Click(int Index);
    void opBearing_Type_Click() {}
    void opInput_inst_Click() {}
    void ckCondition1_Click(int Index);
    void cobRotation_Speeds_Click(int Index);
    void ck_Serial_Click(int Index);
    void cobRPM_Click();
    void txOutside_Diameter_LostFocus();
    void txTotal_Bearing_Width_LostFocus();
    void Image6_Click();
    void ckLubricator1_Click(int Index) { Condition_Click(0, Group_Lubricator, Index); }
    void ckTemperature1_Click(int Index) { Condition_Click(0, Group_Temperature, Index); }
    void ckContamination1_Click(int Index) { Condition_Click(0, Group_Contamination, Index); }
    void ckMoisture1_Click(int Index) { Condition_Click(0, Group_Moisture, Index); }
    void ckVibrtaion1_Click(int Index) { Condition_Click(0, Group_Vibration, Index); }
    void ckOthers1_Click(int Index) { Condition_Click(0, Group_Shaft, Index); }
    void ckLubricator2_Click(int Index) { Condition_Click(1, Group_Lubricator, Index); }
    void ckTemperature2_Click(int Index) { Condition_Click(1, Group_Temperature, Index); }
    void ckContamination2_Click(int Index) { Condition_Click(1, Group_Contamination, Index); }
    void ckMoisture2_Click(int Index) { Condition_Click(1, Group_Moisture, Index); }
    void ckVibrtaion2_Click(int Index) { Condition_Click(1, Group_Vibration, Index); }
    void ckOthers2_Click(int Index) { Condition_Click(1, Group_Shaft, Index); }

    // ---- screen-level working values ------------------------------------------------------------
    float mBase_Volume = 0;
    qint16 mBase_Interval = 0;
    float mG_Day = 0;
    std::array<int, kCondition_Groups> mCondition_Group_Index{-1, -1, -1, -1, -1, -1};
    Condition_Factors mFactor{1, 1, 1, 1, 1, 1};
    QString mShaft_Flags = "F,F,F";
    int mCondition_Index = 0;
    int mMotor_Series = -1, mMotor_Size = -1, mMotor_Family = 0, mMotor_Group = 0;
    QString mRPM_Text;
    RPM_Table mRPM_Table{};
    bool mNew_Registration = false;
    int mPending_Reset = 0;
    // Whether the tab's last recalculation gave a whole result from its present inputs; Enter
    // saves nothing else.
    std::array<bool, 2> mResult_Complete{false, false};
    // Whether the tab's inputs and results make a whole calculation that Enter may save.
    bool Result_Is_Complete(int tab) const;

    // ---- controls -----------------------------------------------------------------------------
    QWidget* Frame2;
    QLabel* laSerial_No;
    QLineEdit* txSerial_No;
    QPushButton* buEnter_for_Serial;
    QTabWidget* SSTab1;
    QLabel* Image6;

    // shared by both tabs, index = tab
    std::array<QRadioButton*, 2> op150, op250;
    std::array<QLineEdit*, 2> txG_Day, txG_Week, txG_Month, txM;
    std::array<QLabel*, 2> laG_Day, laG_Week, laG_Month, laSet_Period_ref, laM, Label2, Label3;
    std::array<QPushButton*, 2> buEnter, buReset, buBack;
    std::array<QLabel*, 2> laDescription;  // laDescription1, laDescription2

    // tab 0: general bearing
    QWidget* Frame1;
    QLabel *laDescription1, *Image1, *Image2, *Label5, *Label12, *Label13, *Label14;
    QGroupBox *frDimensions, *Frame5, *Frame4;
    QLabel *laOutside_Diameter, *Label6, *laTotal_Bearing_Width, *Label8;
    QLineEdit *txOutside_Diameter, *txTotal_Bearing_Width;
    std::array<QCheckBox*, 2> ckCondition1;
    QLabel *laType_of_Bearing, *laRotation_Speeds;
    std::array<QRadioButton*, kBearing_Types> opType_of_Bearing;
    std::array<QComboBox*, kBearing_Types> cobRotation_Speeds, cobRotation_Hours;
    std::array<QLineEdit*, 2> txVolume, txInterval;  // 0 results (locked), 1 the user's instructions
    QLineEdit *Txt_designation, *Text1;
    QLabel *Lbl_designation, *Label16, *Label15, *laFixed_Within, *Label9, *laCaution1;
    QComboBox *cob150, *cob250;

    // tab 1: electric motor
    QWidget* Frame3;
    QLabel *laDescription2, *Image4, *Image5, *Image7, *Label1, *Label4, *Label17, *Label18, *Label10,
        *laCaution2, *laSpeed, *laRPM1, *lbDesignation, *lbRotation_speed, *Label7, *Label11;
    QGroupBox *Frame6, *Frame7, *Frame8, *Frame10;
    std::array<QCheckBox*, kMotor_Boxes> ck_Serial;
    QComboBox* cobRPM;
    std::array<QLineEdit*, 2> txVolume1, txInterval1;
    QLineEdit *txDesignation, *txRotation_speed;
    QRadioButton *opBearing_Type, *opInput_inst;

    // labels of the result and instruction rows: index as their captions name them
    std::array<QLabel*, 2> laReplenishing_Volume, laRelubrication_Interval;      // [1] used
    std::array<QLabel*, 3> laReplenishing_Volume1, laRelubrication_Interval1;    // [0..2]
    std::array<QLabel*, 5> laG1, laHour1;                                         // [1..4]

    // condition boxes: [tab][group][box]; headings [tab][group]
    std::array<std::array<std::array<QCheckBox*, 4>, kCondition_Groups>, 2> ckCondition;
    std::array<std::array<QLabel*, kCondition_Groups>, 2> laCondition;

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void build();
    QWidget* buildGeneralBearingTab();
    QWidget* buildElectricMotorTab();
    QWidget* buildConditions(int tab);
    QHBoxLayout* buildPage(QWidget* page, QLabel* description, QLabel* illustration, QLabel* dial);
    QHBoxLayout* buildButtons(int tab);
    QHBoxLayout* buildFeedRates(int tab);
    void Form_Resize();
    void Fit_Frame();
    void Condition_Click(int tab, int group, int Index);
    void Capacity_Click(int Index);
    void Quantity_Refresh();
    void Recalculate(int tab);
    void Load_Dial_Picture(int tab, const QString& months);
    void Set_Capacity_From_Type(int tab);
    void Restore_Conditions(int tab, const QSqlRecord& row, const QString& prefix);
    void Volume_After_Key(QLineEdit* box, bool leadingZero);
    bool Hand_Over_Guard() const;
    QString Stored_Serial() const;

    bool m_lostFocusBusy = false;
};
