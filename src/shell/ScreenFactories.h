#pragma once
// Tells the screen host where each working screen comes from.
void Register_Screens();
