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

// The captions of a screen that a user cannot read whole, one line each, empty when there is none:
// a one-line label, button, option or check box whose caption is wider than the room it is drawn
// in; a word-wrapped label whose lines do not fit its height; a frame's title wider than the frame;
// a grid's column title wider than its column (or, where titles wrap, taller than the header); and a
// caption drawn smaller than the screens' 8 points although it fits at that size. Controls that the
// screen hides are passed over.
QStringList Cut_Captions(QWidget* screen);
