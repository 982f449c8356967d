// The HUD's central text panel.
#include "sim/hud/hudpanel.h"

// No panel is drawn yet: it would show the objectives.
int16_t panel_state = PANEL_OBJECTIVES;
