#pragma once
// The date picker: a small modal window with a month calendar. Date fields take their dates only
// from it; the date picked last is kept in gCalendar_Date.
#include <QDate>
#include <QDialog>

class PictureBox;
class QCalendarWidget;

class fmCalendar : public QDialog {
    Q_OBJECT
public:
    explicit fmCalendar(QWidget* parent = nullptr);

    QCalendarWidget* Calendar1;
    PictureBox* Image1;  // logo strip, opens the maker's web page

    // A day chosen (clicked, or Enter on it): it becomes gCalendar_Date and the window closes.
    void Calendar1_Click();

    // Every way of closing the window ends here (a pick, the close box, Escape).
    void done(int result) override;

protected:
    // Enter picks the day when the key is let go, so that its release does not reach the date
    // field the picker returns to (which takes any key there for typing).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    bool m_unloaded = false;
    bool m_enterDown = false;
};

// Shows the date picker modally and returns gCalendar_Date: the day picked, or, when the window
// was closed without a pick, the day picked last in this run (today when none was).
QDate Show_Calendar();

// The text a date field takes from the picker: the date as "yyyy/mm/dd"; with `notAfterToday`
// (install, adjust and maintenance dates) a day later than today becomes today. Search dates
// keep the day as picked.
QString Calendar_Field_Text(const QDate& picked, bool notAfterToday);

// Show_Calendar, then Calendar_Field_Text of its result.
QString Pick_Date(bool notAfterToday);
