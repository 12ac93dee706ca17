#pragma once
// The started program's screens and dialogs opened by name, for the tests that go over all of them.
#include <QString>
#include <memory>

class MDIForm1;
class QWidget;

// Switches the program to a language (0 English, 1 Traditional Chinese, 2 Simplified Chinese,
// 3 Spanish) as its menu does.
void Switch_Language(MDIForm1* w, int lang);

// Opens a screen or dialog by its name: "shell" (the main window), "home page", "guidebook", "user set
// up", "registration", "calculator", "system parameters", "pre-warning board", "general record",
// "individual record" (on the lubricator S1), "transfer"; the dialogs "replace serial", "print
// columns", "abandon miss-out" (with Bob and Eve), "date picker" and "account check" are made in
// `own` and not shown. Null when it cannot be opened.
QWidget* Open_Screen_By_Name(MDIForm1* w, const QString& screen, std::unique_ptr<QWidget>& own);
