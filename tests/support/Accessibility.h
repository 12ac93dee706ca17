#pragma once
// What a screen reader announces on a screen, checked for every screen.
#include <QStringList>

class QWidget;

// The faults of a screen's accessible names, one line each, empty when there is none: every control
// that takes input or shows a result (text and list boxes, buttons, options, check boxes, grids,
// calendars) has a name, from its own accessible name, the label it is the buddy of, or its own
// caption; no two of them share a name (controls on different pages of a tab control count apart);
// every picture has a name or a description. Controls that the screen hides are passed over, the
// pages of a tab control are not.
QStringList Missing_Accessible_Names(QWidget* screen);

// The name a screen reader gives a control, as the checker reads it.
QString Accessible_Name_Of(QWidget* control);
