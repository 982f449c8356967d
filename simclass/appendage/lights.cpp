// Lights and the light manager.
#include "simclass/appendage/lights.h"

// No lights ride on objects yet: there is no lit set to choose.
void update_lights() {}
