// The damage report overlay: the player's ship's ten systems and its damaged hardpoints, a selection
// moved through them, and the request to repair the selected item first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/screens/overlay.h"

struct sSurface;

// 0 to 9 select a system, 10 + k the k-th damaged hardpoint.
extern int32_t damage_selection;

void damage_screen_enter();
void damage_screen_leave();
void damage_screen_frame();

// The selection's moves (wrapping over the systems and the damaged hardpoints) and the priority-repair
// request for the selected item.
void damage_previous_system();
void damage_next_system();
void damage_toggle_state();

// The number of the ship's hardpoints that are damaged.
int32_t damage_hardpoint_count();
// The repair value shown for a status: the seconds still to repair, or the working text.
std::string damage_value_text(int32_t status);
// The pixels of the damaged bar shown for a negative status (0 to 100).
int32_t damage_bar_width(int32_t status);
// The page's texts for the ship as it is now.
std::vector<OverlayText> damage_screen_texts();
// The selection picture in use and the selection it shows (-1 none).
sSurface* damage_selection_picture(int32_t* selection);

// Tests: the overlay's pictures and sound freed, its state as at program start.
void damage_screen_reset();
