#include "shell/ScreenFactories.h"

#include "shell/Screens.h"
#include "users/fmUser_Set_Up.h"

void Register_Screens() {
    Screens::setFactory(ScreenCode::User_Set_Up, [] { return new fmUser_Set_Up; });
}
