#include "shell/ScreenFactories.h"

#include "registration/fmRegistration.h"
#include "shell/Screens.h"

void Register_Screens() {
    Screens::setFactory(ScreenCode::Registration, [] { return new fmRegistration; });
}
