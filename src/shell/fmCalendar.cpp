/*
 * Shows a modal month calendar and hands the chosen day to date fields as text. The result travels
 * through gCalendar_Date, not through the dialog's return code: a pick stores the day and then
 * accepts, and closing fills in today only if no valid date is held yet. Show_Calendar therefore
 * returns the earlier date when the window is dismissed.
 */
#include "shell/fmCalendar.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QKeyEvent>

#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/System.h"
#include "shared/Globals.h"
#include "shared/Helpers.h"
#include "shared/Look.h"
#include "shared/Picture.h"
#include "shared/Texts.h"
#include "shell/Documents.h"

namespace {
// Month and day names in the language of the screens.
QLocale screenLocale() {
    // An unlisted gLanguage value falls back to US English.
    switch (gLanguage) {
        case 1: return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
        case 2: return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
        case 3: return QLocale(QLocale::Spanish, QLocale::Spain);
        default: return QLocale(QLocale::English, QLocale::UnitedStates);
    }
}
}  // namespace

fmCalendar::fmCalendar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("fmCalendar");
    setFixedSize(Twips(7875), Twips(4725));

    Calendar1 = new QCalendarWidget(this);
    Calendar1->setObjectName("Calendar1");
    Calendar1->setLocale(screenLocale());
    Calendar1->setFirstDayOfWeek(Qt::Sunday);
    Calendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Chinese calendars name the days by one character (日 一 二 ...).
    if (gLanguage == 1 || gLanguage == 2) Calendar1->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    Calendar1->setGridVisible(true);
    QFont designed;
    Platform::Set_Font_Families(designed, Font_Families("MS Sans Serif"));
    designed.setPointSizeF(8.25);
    Calendar1->setFont(designed);
    Place_Twips(Calendar1, 2160, 360, 3855, 3495);
    connect(Calendar1, &QCalendarWidget::clicked, this, &fmCalendar::Calendar1_Click);
    connect(Calendar1, &QCalendarWidget::activated, this, &fmCalendar::Calendar1_Click);
    // The day grid inside the calendar widget has the keyboard focus, so Enter has to be caught
    // there and not on the dialog.
    if (auto* days = Calendar1->findChild<QAbstractItemView*>()) days->installEventFilter(this);

    Image1 = Make_Logo_Strip(this, "Image1", true);
    Place_Twips(Image1, 240, 4200, 7275, 210);

    // Runs last, since it needs Calendar1 and Image1 to exist.
    Form_Load();
}

void fmCalendar::Form_Load() {
    Set_Form_Fonts(this);
    Set_Form_Back(this, gColor_Form_Back);
    Set_Form_Colours(this);
    setWindowTitle(Get_Res_Text(49));
    Calendar1->setAccessibleName(Get_Res_Text(49));
    // The picker always opens on today, not on the day picked last.
    Calendar1->setSelectedDate(Platform::today());
}

void fmCalendar::Calendar1_Click() {
    // The day must be stored before accept(), which runs done() and with it Form_Unload, where the
    // selection is set back to today.
    gCalendar_Date = Calendar1->selectedDate();
    accept();
}

bool fmCalendar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (event->type() == QEvent::KeyPress) {
                // Only a release whose press was seen here picks a day, so an Enter still held
                // down from before the window opened does nothing. Auto-repeats are ignored as
                // well.
                if (!key->isAutoRepeat()) m_enterDown = true;
            } else if (!key->isAutoRepeat() && m_enterDown) {
                m_enterDown = false;
                Calendar1_Click();
            }
            // Both press and release are swallowed, so the grid does not act on Enter itself and
            // close the window at the press.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void fmCalendar::Form_Unload() {
    Calendar1->setSelectedDate(Platform::today());
    // An earlier date is kept; only an invalid one, as before the first pick, becomes today.
    if (!gCalendar_Date.isValid()) gCalendar_Date = Calendar1->selectedDate();
}

void fmCalendar::done(int result) {
    // The guard keeps the unload step to one run even if done() is called again. It comes before
    // QDialog::done so that gCalendar_Date is settled when the modal call returns.
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    QDialog::done(result);
}

QDate Show_Calendar() {
    fmCalendar picker(QApplication::activeWindow());
    Platform::ShowModal(&picker);
    return gCalendar_Date;
}

QString Calendar_Field_Text(const QDate& picked, bool notAfterToday) {
    QDate d = picked;
    // If today is 2024/05/10, a picked 2024/05/12 becomes 2024/05/10 with the flag set and stays
    // 2024/05/12 without it. gCalendar_Date itself keeps the day as picked.
    if (notAfterToday && d > Platform::today()) d = Platform::today();
    return Normalize_Date(Date_Text(d));
}

QString Pick_Date(bool notAfterToday) { return Calendar_Field_Text(Show_Calendar(), notAfterToday); }
