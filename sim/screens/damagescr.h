// The damage report overlay.
#pragma once

void damage_screen_enter();
void damage_screen_leave();
void damage_screen_frame();
