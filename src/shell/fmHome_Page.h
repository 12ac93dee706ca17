#pragma once
// The home page: two banners and seven picture tiles. Six tiles run a menu handler of the main
// window; the seventh mails the service centre. The pictures follow the current language.
#include "shell/Screens.h"

class PictureBox;
class QFrame;

class fmHome_Page : public WorkingScreen {
    Q_OBJECT
public:
    fmHome_Page();

    QFrame* Frame1;
    PictureBox* Image1;   // top banner
    PictureBox* Image3;   // Guidebook
    PictureBox* Image4;   // Registration
    PictureBox* Image5;   // Pre-Warning
    PictureBox* Image6;   // Progress Report (general record)
    PictureBox* Image7;   // Calculation
    PictureBox* Image9;   // Backup
    PictureBox* Image10;  // Contact service center
    PictureBox* Image2;   // bottom banner

    // Loads the pictures of the current language.
    void Get_BMP();

    void Image3_Click();
    void Image4_Click();
    void Image5_Click();
    void Image6_Click();
    void Image7_Click();
    void Image9_Click();
    // Opens the mail program addressed to the service centre.
    void Image10_Click();

protected:
    void Form_Load() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    PictureBox* tile(const char* name, int left, int top, int width, int height, int captionText,
                     void (fmHome_Page::*handler)());
};

// The address the contact tile opens: "mailto:" and the service centre's e-mail address of the
// site record ("mailto:" alone without one). The address is percent-encoded, so that what was typed
// into it stays one address.
QString Service_Centre_Mailto();
