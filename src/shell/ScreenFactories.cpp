#include "shell/ScreenFactories.h"

#include "shell/Screens.h"
#include "shell/fmHome_Page.h"
#include "shell/fmOperating_System.h"

void Register_Screens() {
    Screens::setFactory(ScreenCode::Guidebook, [] { return new fmOperating_System; });
    Screens::setFactory(ScreenCode::Home_Page, [] { return new fmHome_Page; });
}
