#include "shell/ScreenFactories.h"

#include "shell/Screens.h"

void Register_Screens() {}
