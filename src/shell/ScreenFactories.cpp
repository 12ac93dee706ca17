#include "shell/ScreenFactories.h"

#include "calculator/fmCalculation.h"
#include "shell/Screens.h"

void Register_Screens() {
    Screens::setFactory(ScreenCode::Calculation, [] { return new fmCalculation; });
}
