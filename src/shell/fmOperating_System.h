#pragma once
// The guidebook: a large picture, a row of links to the maker's documents and the logo strip.
#include <array>

#include "shell/Screens.h"

class PictureBox;
class QFrame;
class QLabel;

class fmOperating_System : public WorkingScreen {
    Q_OBJECT
public:
    fmOperating_System();

    QFrame* Frame1;
    PictureBox* Image1;  // the guidebook picture
    QFrame* Frame2;      // the row of links
    std::array<QLabel*, 7> laFiles;
    PictureBox* Image2;  // logo strip, opens the maker's web page

    // Opens document Index (0..6) of the links; laFiles_Click7 the user's manual (7).
    void laFiles_Click(int Index);
    void laFiles_Click7();

    // Captions in the current language; in Spanish links 4, 5 and 6 are disabled.
    void Get_String();

protected:
    void Form_Load() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};
