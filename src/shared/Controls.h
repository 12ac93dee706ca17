#pragma once
// Controls set from code behave as if the user had clicked them: their click handling runs
// (connect a handler to `clicked` for buttons, options and check boxes, to `activated` for lists).
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <functional>

// Ties a button's, option's or check box's click handling to it. The handling runs however the
// user changes the control (mouse, keys, a screen reader's action) and when code sets it through
// Select_Option or Set_Check. Every screen connects its Click handlers through this.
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
