/*
 * Links each screen code to a function that builds its screen, so the screen host can create
 * screens without knowing their classes.
 */
#include "shell/ScreenFactories.h"

#include "calculator/fmCalculation.h"
#include "monitoring/fmPre_Warning.h"
#include "pda/fmTransfer.h"
#include "records/fmGeneral_Record.h"
#include "records/fmIndividual_Record.h"
#include "registration/fmRegistration.h"
#include "shell/Screens.h"
#include "shell/fmHome_Page.h"
#include "shell/fmOperating_System.h"
#include "users/fmUser_Set_Up.h"

// Builds no screen yet: each function runs when bringToFront finds no usable instance. This must
// run before the first screen is opened, since bringToFront returns null for a code without a
// factory.
void Register_Screens() {
    Screens::setFactory(ScreenCode::Guidebook, [] { return new fmOperating_System; });
    Screens::setFactory(ScreenCode::User_Set_Up, [] { return new fmUser_Set_Up; });
    Screens::setFactory(ScreenCode::Registration, [] { return new fmRegistration; });
    Screens::setFactory(ScreenCode::Home_Page, [] { return new fmHome_Page; });
    Screens::setFactory(ScreenCode::Calculation, [] { return new fmCalculation; });
    Screens::setFactory(ScreenCode::Pre_Warning, [] { return new fmPre_Warning; });
    Screens::setFactory(ScreenCode::Transfer, [] { return new fmTransfer; });
    Screens::setFactory(ScreenCode::General_Record, [] { return new fmGeneral_Record; });
    Screens::setFactory(ScreenCode::Individual_Record, [] { return new fmIndividual_Record; });
}
