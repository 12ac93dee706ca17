#pragma once
// The four tables of numbered texts (English, Traditional Chinese, Simplified Chinese, Spanish),
// read from the program's resources.
#include <QString>

constexpr int kTextCount = 336;
constexpr int kLanguageCount = 4;

// Text n of language `lang`; "" for a number the table does not hold.
QString Res_Text(int n, int lang);

// Text n of the current language (gLanguage).
QString Get_Res_Text(int n);

// The file name of each table under ":/texts/" (eng, tw, cn, sp).
QString Text_Table_Name(int lang);

// Qt's own texts (standard buttons of message boxes, file dialogs) in the current language: loads
// Qt's translation for gLanguage, or none for English. Called at start-up and at every switch.
void Load_Qt_Translations();
// Qt's name of a language's translation ("zh_TW", "zh_CN", "es"); "" for English.
QString Qt_Translation_Name(int lang);
