#pragma once
// What a screen reader announces on a screen, checked for every screen.
#include <QStringList>

class QWidget;

// The faults of a screen's accessible names as a screen reader on the accessibility bus (AT-SPI)
// gets them, one line each, empty when there is none. Every control that takes input or shows a
// result (text and list boxes, buttons, options, check boxes, grids, calendars) has a name: the name
// of its accessible interface, or the labels it is labelled by. A list is spoken by its current
// entry, so its name is the labels of its Label relations alone, and an editable list's text box
// has a name of its own. No two controls share a name (controls on different pages of a tab
// control count apart). A label's text is read out (as its name, description or value); every
// picture has a name or a description. Controls that the screen hides are passed over, the pages of
// a tab control are not.
QStringList Missing_Accessible_Names(QWidget* screen);

// The name by which a screen reader tells a control apart, as the checker reads it.
QString Accessible_Name_Of(QWidget* control);

// The captions of a screen that a user cannot read whole, one line each, empty when there is none:
// a one-line label, button, option or check box whose caption is wider than the room it is drawn
// in; a word-wrapped label whose lines do not fit its height; a frame's title wider than the frame;
// a grid's column title wider than its column (or, where titles wrap, taller than the header); a
// caption drawn over another, or under an empty label that fills its background; a text box's text
// that does not fit and cannot be scrolled; a caption drawn
// below 7 points (the calculator's two notes keep their designed 6.75), or smaller than the screens'
// 8 points although it fits at that size. Controls that the screen hides are passed over.
QStringList Cut_Captions(QWidget* screen);
