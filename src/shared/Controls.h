#pragma once
// Controls set from code behave as if the user had clicked them: their click handling runs
// (tie a handler with On_Click for buttons, options and check boxes, to `activated` for lists).
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <functional>

// Ties a button's, option's or check box's click handling to it. A command button runs it once per
// click; an option once each time it becomes chosen and a check box once each time it is ticked or
// unticked, however the change is made: mouse, keys, a screen reader's press or toggle action, or
// code (Select_Option, Set_Check, or the checked state set directly). Every screen connects its
// Click handlers through this.
void On_Click(QAbstractButton* button, std::function<void()> handler);

// Selects an option button (or ticks a check box) and runs its click handling, also when it is
// disabled or already selected.
void Select_Option(QAbstractButton* button);
// Sets a check box's tick and runs its click handling.
void Set_Check(QAbstractButton* box, bool on);
// Unselects every button of an option group without running any click handling.
void Clear_Options(QButtonGroup* group);
// Chooses a list entry and runs its click handling.
void Set_List_Index(QComboBox* list, int index);
// Chooses the first list entry with exactly this text, as setting a list's text does; false (and
// nothing changed) when there is none.
bool Set_List_Text(QComboBox* list, const QString& text);

// A text too long for its box shows from its first character when it is put there by code (a read
// only box, or an entry a list chooses), not scrolled to its end.
void Show_From_Start(QWidget* box);

// A list's drop-down is as wide as its longest entry (never narrower than the list), so no entry
// shows cut in the middle.
void Fit_Popup_To_Entries(QComboBox* list);

// A list's name for a screen reader. On Linux a list is spoken by its current entry and named by
// the labels it is labelled by (a label whose buddy it is), not by its accessible name: gives the
// list and an editable list's text box this name, and, with `ownLabel`, a label of its own that only
// a screen reader sees (for one of a column of lists under one heading, which no label of the screen
// stands for alone). Call again when the language changes.
void Name_List(QComboBox* list, const QString& name, bool ownLabel = false);

// Runs `handler` whenever `watched` receives an event of this type, just before it handles it (the
// event goes on as before).
void On_Event(QObject* watched, QEvent::Type type, std::function<void()> handler);

// An editable list whose text stays as the user typed it: nothing completes it, nothing typed is
// added to the list, and neither Enter nor leaving the list chooses an entry equal to the text, so
// its click handling runs only when an entry is picked (or chosen by code). Call after setEditable.
void Keep_Typed_Text(QComboBox* list);
