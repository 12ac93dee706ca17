#pragma once
// Key filters of text boxes: the handler sees each typed character's code and may replace it, or
// discard it by setting the code to 0. Keys that type nothing (Delete, arrows) always work, and
// pasted text is not filtered.
#include <QLineEdit>
#include <functional>

void On_Key_Press(QLineEdit* box, std::function<void(int& keyAscii)> handler);

// A key filter that keeps digits, Backspace (8) and 127 only.
void Digits_Only(int& keyAscii);
