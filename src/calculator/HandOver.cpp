#include "calculator/HandOver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "platform/System.h"
#include "shared/Controls.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shell/Screens.h"

namespace {

template <typename T>
T* control(QWidget* screen, const char* name) {
    return screen->findChild<T*>(QLatin1String(name));
}

void setText(QWidget* screen, const char* name, const QString& text) {
    if (auto* box = control<QLineEdit>(screen, name)) box->setText(text);
}

// Setting the text of a drop-down list selects the entry with that text.
void selectEntry(QWidget* screen, const char* name, const QString& text) {
    if (auto* list = control<QComboBox>(screen, name)) {
        const int i = list->findText(text);
        if (i >= 0) list->setCurrentIndex(i);
    }
}

// Selecting an option from code runs its click handler, which consumes the flag; one left set
// (no handler ran) is cleared here, so it cannot swallow a later click.
void selectOption(QWidget* screen, const char* name, bool& skipFlag) {
    auto* option = control<QRadioButton>(screen, name);
    if (!option) return;
    skipFlag = true;
    Select_Option(option);
    skipFlag = false;
}

}  // namespace

void Hand_Over_To_Registration(const Calc_Hand_Over& h) {
    QWidget* reg = Screens::instance(ScreenCode::Registration);
    if (!reg) return;
    setText(reg, "txInterval", QString::number(h.interval));
    setText(reg, "txVolume", h.volume);
    setText(reg, "txG_Day", h.gDay);
    setText(reg, "txG_Week", h.gWeek);
    setText(reg, "txG_Month", h.gMonth);
    setText(reg, "txSet_Period_Ref", h.months);
    if (h.newRegistration)
        selectEntry(reg, "cobInitial_Setting", h.months);
    else
        setText(reg, "txAdjust_Date", Normalize_Date(Date_Text(Platform::today())));
    if (h.selectBearing) selectOption(reg, "opGeneral_Bearing", gSkip_Bearing_Click);
    if (h.selectMotor) selectOption(reg, "opElectric_Motor", gSkip_Motor_Click);
    if (h.select150) selectOption(reg, "op150", gSkip_150_Click);
    if (h.select250) selectOption(reg, "op250", gSkip_250_Click);
}

void Set_Registration_Active_Setting(const QString& months) {
    if (QWidget* reg = Screens::instance(ScreenCode::Registration)) selectEntry(reg, "cobActive_Setting", months);
}

void Show_Registration() {
    if (Screens::instance(ScreenCode::Registration)) Screens::bringToFront(ScreenCode::Registration);
}
