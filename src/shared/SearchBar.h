#pragma once
// What the search bars of the registration list and the pre-warning board share: the From and To
// boxes of the chosen search field, the check of a typed serial no., and date boxes that take
// dates from the date picker only.
#include <QDate>

class QLineEdit;

// Gives both boxes the field's greatest length (0 leaves them as they are) and empties them.
void Reset_Search_Boxes(QLineEdit* from, QLineEdit* to, int maxLength);

// What leaving a From or To box found.
enum class Search_Box_Left {
    Empty,     // nothing typed: nothing to do
    Missing,   // a serial no. that no lubricator has: the user was told; the box keeps the focus
    Accepted,  // the result may be rebuilt
};
// With a serial-no. field the box's text, without surrounding blanks, must be a registered serial
// no.: otherwise "<text> doesn't exist !" is shown (exclamation, OK, title "Error").
Search_Box_Left Leave_Search_Box(QLineEdit* box, bool serialField);

// A key typed into a date box: "Please double click the field instead of key in !" (exclamation, OK,
// title "Information"), then the box shows the date picked last and keeps the focus.
void Refuse_Date_Typing(QLineEdit* box, const QDate& lastPicked);
