// StabGraph: a graphic that draws the four inner planets' stability (or, with ":EV", their mine
// strength) over the campaign's turns as coloured lines into a transparent surface of its own, with a
// last segment for the change the current turn brings and a pulsing line for the planet being shown.
#pragma once

#include <cstdint>

#include "game/utils/campstate.h"
#include "gui/graphic/graphic.h"

struct class_record;
struct sSurface;

// The directions of stabgraph_scroll: a turn back, a turn on, to the latest turns.
enum StabGraphScroll : int32_t {
    STABGRAPH_SCROLL_BACK = 0,
    STABGRAPH_SCROLL_ON = 1,
    STABGRAPH_SCROLL_LATEST = 2,
};

constexpr int16_t STABGRAPH_ALL_PLANETS = -1;
constexpr int16_t STABGRAPH_NO_PLANET = -1;

struct stabgraph_instance : graphic_instance {
    int32_t change[INNER_PLANET_COUNT];  // the pending changes, Mercury to Mars
    int32_t max_y;
    int32_t turns_displayed;
    int32_t start_turn;  // the first history entry shown
    int32_t flash;
    int32_t planet_offsets;
    int32_t redraw;
    int32_t ev;  // mine strength instead of stability
    int16_t flash_planet;
    int16_t single_planet;
    sSurface* surface;
    // The changes the surface shows: the pending ones are taken in (and cleared) when the graph is
    // drawn, and shown on the redraws of that turn until new ones come.
    int32_t shown_change[INNER_PLANET_COUNT];
    int32_t shown_turn;
    int32_t pending;     // changes came since the last drawing
    int32_t drawn_turn;  // the campaign turn the surface was last drawn for (0 never)
};

extern class_record* stabgraph_class;

// Declares StabGraph (after Graphic) with its selectors.
class_record* stabgraph_declare_class();

// The record of a live StabGraph, or none.
stabgraph_instance* stabgraph_of(int32_t id);

// The colour bytes (blue, green, red, alpha) of a planet's line at the given frame clock, pulsing
// toward white when it flashes.
void stabgraph_planet_colour(int planet, bool pulsing, uint32_t ticks, uint8_t* colour);

// StabGraph's handlers.
int32_t stabgraph_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t stabgraph_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t stabgraph_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t stabgraph_graphic_update(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t stabgraph_set_surface(int32_t id, intptr_t surface, intptr_t part, intptr_t);
int32_t stabgraph_change(int32_t id, intptr_t planet, intptr_t amount, intptr_t);
int32_t stabgraph_flash_change(int32_t id, intptr_t value, intptr_t, intptr_t);
int32_t stabgraph_scroll(int32_t id, intptr_t direction, intptr_t, intptr_t);
