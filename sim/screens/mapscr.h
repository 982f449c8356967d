// The tactical map overlay: a camera the player turns and zooms over a ground-plane grid, each object
// on the map drawing its own marker, and the description of one selected object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "math/fixmath.h"

// The map camera's distance parameter (negative; the camera stands at 8 times it along the map's
// view axis), valid from -8999 to -221.
extern int32_t map_distance;
// The plane display switch: the map in the world's fixed axes rather than about the player.
extern int32_t map_plane;
// The selected object (0 none).
extern int32_t map_selected_id;
// The map's orientation, which the look input turns.
extern Matrix map_orientation;
// The smallest line spacing the last grid drew (30000 before any line).
extern int32_t map_grid_scale;

// previous_state: the screen state the map was opened from.
void map_screen_enter(int32_t previous_state);
void map_screen_leave();
void map_screen_frame();

// The map orientation from the view's, tilted down 15 degrees; the look and the camera placed anew.
void map_reset_view();
// The view reset, the distance back to -1038 and no selection.
void map_reset();
// One zoom step: k -1 in, 1 out, refused when it would leave the valid distances.
void map_zoom(int32_t k);
void map_toggle_plane();
void map_select_next();
void map_select_previous();

// A grid line in map space, with its colour word (blue, green, red, alpha bytes from the low end).
struct MapGridLine {
    Vector3 from, to;
    uint32_t colour;
    int32_t spacing;
};
// The lines of the grid and plane markers at the current distance and plane switch; the grid scale
// they give.
std::vector<MapGridLine> map_grid_lines(int32_t* scale);
// Draws the grid in 3D.
void map_draw_grid();
// The five lines describing the selected object, as they are drawn.
std::vector<std::string> map_selection_texts(int32_t id);

// Tests: the map's state as at program start (its picture freed, the first visit still to come).
void map_screen_reset();
