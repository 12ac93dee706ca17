#pragma once
// The maker's documents under Files\, the maker's web page, and the logo strip that links to it.
#include <QString>

class PictureBox;
class QWidget;

// The file of document i (0 presentation, 1 display manual, 2 catalogue, 3 service guide,
// 4 accessories, 5 troubleshooting, 6 FAQ, 7 user's manual) in the current language:
// gDoc_Paths(i), the language tag, then ".pps" for the presentation and ".pdf" for the others.
// The folder and file names are matched without regard to case.
QString Document_File(int i);

// Opens document i with the desktop's viewer. Opened from the Home menu (gDoc_From_Menu set), the
// home page comes to the front first; the flag is cleared afterwards. A missing document or viewer
// gives no message of the program's own.
void Open_Document(int i);

// The maker's web page: the setting "WebPage" (registry.ini) or the built-in address.
QString Web_Page_Address();
void Open_Web_Page();

// The logo strip at the foot of a screen: the picture "\Logo\copyright_" + tag + "(tallowin).bmp"
// (with `small`, "\Logo\copyright_small_"); a click opens the maker's web page.
PictureBox* Make_Logo_Strip(QWidget* parent, const QString& name, bool small = false);
