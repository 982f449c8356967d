// The HUD's central text panel.
#include "sim/hud/hudpanel.h"

// No panel is drawn yet: it would show the objectives.
int16_t panel_state = PANEL_OBJECTIVES;
int32_t wingman_panel_ms = 0;
// The panel's texts are not drawn yet: nothing to draw.
void hud_text_panel() {}
