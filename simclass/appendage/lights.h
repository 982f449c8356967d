// Lights and the light manager.
#pragma once

// The manager's per-frame choice of the lit set.
void update_lights();
