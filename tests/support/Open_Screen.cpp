/*
 * Turns plain names and language numbers into calls on the program's own menus, screens and
 * dialogs. Screens reached through Screens::bringToFront or showWindow are not handed to the
 * caller, while dialogs built here belong to `own`, which must outlive the use of the returned
 * pointer.
 */
#include "support/Open_Screen.h"

#include <QStringList>

#include "monitoring/fmSystem_Parameters.h"
#include "records/dgRemoveMissOut.h"
#include "records/dgReplaceSN.h"
#include "records/fmSelect_Fields.h"
#include "shared/Globals.h"
#include "shell/MDIForm1.h"
#include "shell/Screens.h"
#include "shell/fmCalendar.h"
#include "users/AccountCheck.h"

void Switch_Language(MDIForm1* w, int lang) {
    // A number outside 0 to 3 leaves the language as it is.
    switch (lang) {
        case 0: w->mEng_Click(); break;
        case 1: w->mTC_Click(); break;
        case 2: w->mSC_Click(); break;
        case 3: w->mSpanish_Click(); break;
    }
}

QWidget* Open_Screen_By_Name(MDIForm1* w, const QString& screen, std::unique_ptr<QWidget>& own) {
    if (screen == "shell") return w;
    if (screen == "home page") return Screens::bringToFront(ScreenCode::Home_Page);
    if (screen == "guidebook") return Screens::bringToFront(ScreenCode::Guidebook);
    if (screen == "user set up") return Screens::bringToFront(ScreenCode::User_Set_Up);
    if (screen == "registration") return Screens::bringToFront(ScreenCode::Registration);
    if (screen == "calculator") return Screens::bringToFront(ScreenCode::Calculation);
    if (screen == "pre-warning board") return Screens::bringToFront(ScreenCode::Pre_Warning);
    if (screen == "general record") return Screens::bringToFront(ScreenCode::General_Record);
    if (screen == "individual record") {
        // The selection is a global, set before the screen is brought up.
        gSelected_Serial = "S1";
        return Screens::bringToFront(ScreenCode::Individual_Record);
    }
    if (screen == "transfer") return Screens::bringToFront(ScreenCode::Transfer);
    if (screen == "system parameters") return fmSystem_Parameters::showWindow(w);
    // Assigning to `own` destroys a dialog it held from an earlier call. A name that matches
    // nothing leaves `own` untouched.
    if (screen == "replace serial") own = std::make_unique<dgReplaceSN>();
    else if (screen == "print columns") own = std::make_unique<fmSelect_Fields>();
    else if (screen == "abandon miss-out") own = std::make_unique<dgRemoveMissOut>(QStringList{"Bob", "Eve"});
    else if (screen == "date picker") own = std::make_unique<fmCalendar>();
    else if (screen == "account check") {
        // `own` takes the dialog before its load runs, so it is freed even when the load refuses
        // and null is returned.
        auto* check = new fmCheck_Account;
        own.reset(check);
        if (!check->Form_Load()) return nullptr;
    }
    return own.get();
}
