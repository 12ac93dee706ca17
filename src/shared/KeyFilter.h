#pragma once
// Key filters of text boxes: the handler sees each typed character's code and may replace it, or
// discard it by setting the code to 0. Keys that type nothing (Delete, arrows) always work, Tab and
// Shift+Tab always move on to the next control, and pasted text is not filtered.
#include <QLineEdit>
#include <functional>

class QKeyEvent;

// Keys that only move the focus or the caret, or modify other keys: Tab, Shift+Tab, the arrows, Home,
// End, Page Up and Down, Shift, Ctrl, Alt. They type nothing, so no key filter of a box sees them.
bool Is_Navigation_Key(const QKeyEvent* key);

// Whether an event of a control is the release of a key whose press the control received since it
// got the focus; Tab and Shift+Tab never count. The release of a key that went down elsewhere (the Tab
// that brought the focus in, the key that closed a message box or the date picker) is not the
// control's. The control's event filter passes it every event of the control, presses and focus
// changes included.
bool Is_Own_Key_Release(QWidget* control, QEvent* event);

// Whether an event of a box is typing into it: the press of a key that is no navigation key, or the
// release of such a key that is the box's own (above). Fed like Is_Own_Key_Release.
bool Is_Typing(QWidget* box, QEvent* event);

void On_Key_Press(QLineEdit* box, std::function<void(int& keyAscii)> handler);

// A key filter that keeps digits, Backspace (8) and 127 only.
void Digits_Only(int& keyAscii);
