// StabGraph: a graphic that draws the four inner planets' stability (or, with ":EV", their mine
// strength) over the campaign's turns as coloured lines into a transparent surface of its own, with a
// last segment for the change the current turn brings and a pulsing line for the planet being shown.
#include "game/screens/stabgraph.h"

#include <algorithm>

#include "engine/base/frameclock.h"
#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "game/strategy/planets.h"
#include "game/utils/gamecheck.h"
#include "game/utils/textcase.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/draw2d/draw2d.h"
#include "graphics/surface/surface.h"
#include "gui/core/guiblock.h"
#include "gui/core/guisel.h"

class_record* stabgraph_class = nullptr;

namespace {
constexpr int32_t DEFAULT_MAX_Y = 10;
constexpr int32_t DEFAULT_TURNS_DISPLAYED = 10;
constexpr int32_t FIRST_TURN = 1;
constexpr int32_t PALETTE_ENTRIES = 256;
constexpr uint32_t KEYED_COPY = 1;
constexpr int32_t PLANET_OFFSET_STEP = 2;  // pixels between the planets' lines with ":use_planet_offsets"
// The mine strength walk stops at this entry sum (start turn + step).
constexpr int32_t EV_WALK_LIMIT = 29;
// The pulse: one round trip to white every PULSE_PERIOD ticks.
constexpr uint32_t PULSE_PERIOD = 100;
constexpr int32_t PULSE_HALF = 50;
constexpr int32_t FULL_CHANNEL = 255;
constexpr int16_t UNRECORDED = -1;

// Geometry in tenths of a pixel, as fractions of the surface's size.
constexpr int32_t TENTHS = 10;
constexpr int32_t ORIGIN_X_HALVES = 1;   // x0 = W x 0.5
constexpr int32_t ORIGIN_Y_HALVES = 19;  // y0 = H x 9.5
constexpr int32_t GRAPH_SPAN = 9;        // graph width W x 9, height H x 9

struct PlanetColour {
    uint8_t red, green, blue;
};
constexpr PlanetColour planet_colours[INNER_PLANET_COUNT] = {
    {255, 255, 0},  // Mercury
    {0, 255, 0},    // Venus
    {0, 127, 255},  // Earth
    {255, 0, 0},    // Mars
};
constexpr uint8_t axis_colour[4] = {255, 255, 255, 255};
constexpr uint8_t transparent_black[4] = {0, 0, 0, 0};

struct SingleName {
    const char* word;
    int16_t planet;
};
constexpr SingleName single_names[] = {
    {"mercury", PLANET_MERCURY}, {"venus", PLANET_VENUS},        {"earth", PLANET_EARTH},
    {"mars", PLANET_MARS},       {"all", STABGRAPH_ALL_PLANETS},
};

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding stabgraph_bindings[] = {
    {"reset", 1, stabgraph_reset},
    {"fd_read", 2, stabgraph_fd_read},
    {"destroy", 1, stabgraph_destroy},
    {"GUI_graphic_update", 2, stabgraph_graphic_update},
    {"GUI_set_surface", 3, stabgraph_set_surface},
    {"stabgraph_change", 3, stabgraph_change},
    {"stabgraph_flash_change", 2, stabgraph_flash_change},
    {"stabgraph_scroll", 2, stabgraph_scroll},
};

bool is_planet(intptr_t planet) { return planet >= 0 && planet < INNER_PLANET_COUNT; }

// The turn the graph shows: the campaign's, held to the histories' 30 turns.
int32_t graph_turn() { return std::min<int32_t>(campaign_read_i16(CS_CAMPAIGN_TURN), PLANET_HISTORY_TURNS); }

// A history entry (index turn - 1); an index outside the history reads as not recorded.
int32_t history(int planet, size_t field, int32_t index)
{
    if (index < 0 || index >= PLANET_HISTORY_TURNS)
        return UNRECORDED;
    return campaign_read_i16(planet_offset(planet) + field + 2 * static_cast<size_t>(index));
}

bool has_seceded(int planet) { return campaign_read_i16(planet_offset(planet) + PL_SECEDED) != 0; }

// The pending changes are taken into the drawing and cleared, so that no change is shown twice; the
// changes drawn stay for the redraws of their turn (a pulsing line), and a later turn shows none.
void take_pending_changes(stabgraph_instance* g)
{
    const int32_t turn = campaign_read_i16(CS_CAMPAIGN_TURN);
    if (g->pending) {
        std::copy(g->change, g->change + INNER_PLANET_COUNT, g->shown_change);
        std::fill(g->change, g->change + INNER_PLANET_COUNT, 0);
        g->shown_turn = turn;
        g->pending = 0;
    }
    if (g->shown_turn != turn)
        std::fill(g->shown_change, g->shown_change + INNER_PLANET_COUNT, 0);
}

// Lines of one planet in tenths of a pixel; columns and values become pixels here.
class GraphPen {
public:
    GraphPen(const stabgraph_instance* g, int32_t width, int32_t height)
        : x0(width * ORIGIN_X_HALVES / 2),
          y0(height * ORIGIN_Y_HALVES / 2),
          graph_width(width * GRAPH_SPAN),
          graph_height(height * GRAPH_SPAN),
          x_step(graph_width / g->turns_displayed),
          y_step(graph_height / g->max_y)
    {
    }

    void axes() const
    {
        draw_line(x0 / TENTHS, y0 / TENTHS, x0 / TENTHS, (y0 - graph_height) / TENTHS, axis_colour);
        draw_line(x0 / TENTHS, y0 / TENTHS, (x0 + graph_width) / TENTHS, y0 / TENTHS, axis_colour);
    }

    void line(int32_t column0, int32_t value0, int32_t column1, int32_t value1, int32_t offset,
              const uint8_t* colour) const
    {
        draw_line(x(column0, offset), y(value0, offset), x(column1, offset), y(value1, offset), colour);
    }

private:
    int32_t x(int32_t column, int32_t offset) const { return (x0 + column * x_step) / TENTHS + offset; }
    int32_t y(int32_t value, int32_t offset) const { return (y0 - value * y_step) / TENTHS - offset; }

    const int32_t x0, y0, graph_width, graph_height, x_step, y_step;
};

// Stability: entry k in column k - start turn, each recorded step joined to the next, and a last
// segment from the current turn's entry to that entry plus the pending change. A planet that has
// seceded records no more turns: its line ends at its last recorded turn rather than falling to the
// bottom as if its stability had gone to 0.
void draw_stability(const stabgraph_instance* g, const GraphPen& pen, int planet, int32_t offset, const uint8_t* colour)
{
    const int32_t turn = graph_turn();
    const int32_t start = g->start_turn;
    const auto value = [g](int32_t v) { return std::clamp(v, 0, g->max_y); };
    int32_t t = start;
    for (; t <= turn - 1 && t - start <= g->turns_displayed; ++t) {
        if (t <= start)
            continue;
        const int32_t before = history(planet, PL_STABILITY_HISTORY, t - 1);
        const int32_t after = history(planet, PL_STABILITY_HISTORY, t);
        if (before != UNRECORDED && after != UNRECORDED)
            pen.line(t - start - 1, value(before), t - start, value(after), offset, colour);
    }
    if (t < turn || turn - start > g->turns_displayed || turn - start < 1)
        return;
    const int32_t last = history(planet, PL_STABILITY_HISTORY, turn - 1);
    if (last != UNRECORDED)
        pen.line(turn - start - 1, value(last), turn - start, value(last + g->shown_change[planet]), offset, colour);
}

// Mine strength: entry k in column k - start turn, walked up to the first turn not recorded, the
// histories' end or the last column shown; steps to a turn not recorded are not drawn. When the
// current turn lies within the turns shown, a last segment ends at the planet's current strength.
void draw_mine_strength(const stabgraph_instance* g, const GraphPen& pen, int planet, int32_t offset,
                        const uint8_t* colour)
{
    const int32_t start = g->start_turn;
    const auto value = [g](int32_t v) { return std::min(v, g->max_y); };
    int32_t step = 1;
    for (;; ++step) {
        const int32_t entry = start + step - 1;
        const bool unrecorded = history(planet, PL_STABILITY_HISTORY, entry) == UNRECORDED;
        if (step >= 2 && !unrecorded)
            pen.line(step - 2, value(history(planet, PL_STRENGTH_HISTORY, entry - 1)), step - 1,
                     value(history(planet, PL_STRENGTH_HISTORY, entry)), offset, colour);
        if (unrecorded || start + step >= EV_WALK_LIMIT || step == g->turns_displayed + 1)
            break;
    }
    if (step < 2 || graph_turn() - start > g->turns_displayed)
        return;
    pen.line(step - 2, value(history(planet, PL_STRENGTH_HISTORY, start + step - 2)), step - 1,
             value(planet_strength(planet)), offset, colour);
}

void draw_graph(const stabgraph_instance* g, int32_t width, int32_t height)
{
    const GraphPen pen(g, width, height);
    pen.axes();
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet) {
        const bool shown =
            g->single_planet == STABGRAPH_ALL_PLANETS ? !has_seceded(planet) : g->single_planet == planet;
        if (!shown)
            continue;
        uint8_t colour[4];
        stabgraph_planet_colour(planet, g->flash && g->flash_planet == planet, game_ticks, colour);
        const int32_t offset = g->planet_offsets ? planet * PLANET_OFFSET_STEP : 0;
        if (g->ev)
            draw_mine_strength(g, pen, planet, offset, colour);
        else
            draw_stability(g, pen, planet, offset, colour);
    }
}

// The surface is cleared to see-through in every case, and the graph drawn from turn 2 on.
void paint_surface(const stabgraph_instance* g)
{
    sSurface* const previous = driver_slots.drv_set_render_target(g->surface);
    const ClipWindow saved = clip_window;
    gfx_set_clip(0, g->surface->width - 1, 0, g->surface->height - 1);
    driver_slots.drv_clear_rows(0, g->surface->height - 1, transparent_black);
    if (graph_turn() > FIRST_TURN)
        draw_graph(g, g->surface->width, g->surface->height);
    driver_slots.drv_set_render_target(previous);
    gfx_set_clip(saved.x0, saved.x1, saved.y0, saved.y1);
}

void read_single(stabgraph_instance* g, param_block* block)
{
    char word[GUI_NAME_SIZE];
    gui_read_name(block, word);
    g->single_planet = STABGRAPH_ALL_PLANETS;
    for (const SingleName& name : single_names)
        if (text_same_blind(word, name.word))
            g->single_planet = name.planet;
}

void read_keys(int32_t id, stabgraph_instance* g, param_block* block)
{
    g->max_y = DEFAULT_MAX_Y;
    if (param_find_keyword(block, ":max_y"))
        param_read_int(block, &g->max_y);
    g->turns_displayed = DEFAULT_TURNS_DISPLAYED;
    if (param_find_keyword(block, ":number_turns_displayed"))
        param_read_int(block, &g->turns_displayed);
    if (param_find_keyword(block, ":start_turn"))
        param_read_int(block, &g->start_turn);
    if (param_find_keyword(block, ":use_planet_offsets"))
        g->planet_offsets = 1;
    if (param_find_keyword(block, ":EV"))
        g->ev = 1;
    if (param_find_keyword(block, ":single"))
        read_single(g, block);
    // The graph's steps divide by both.
    if (g->max_y <= 0)
        stop("StabGraph %s: ':max_y' must be above 0", gui_object_name(id));
    if (g->turns_displayed <= 0)
        stop("StabGraph %s: ':number_turns_displayed' must be above 0", gui_object_name(id));
}
}  // namespace

class_record* stabgraph_declare_class()
{
    gui_selectors_lookup();
    stabgraph_class = new_class(sizeof(class_record), "StabGraph", sizeof(stabgraph_instance), graphic_class);
    if (!stabgraph_class)
        GAME_CHECK_FAILED();
    for (const Binding& binding : stabgraph_bindings)
        declare_method(stabgraph_class, binding.selector, binding.arity, binding.handler);
    return stabgraph_class;
}

stabgraph_instance* stabgraph_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance)
        return nullptr;
    for (const class_record* klass = handle->klass; klass; klass = klass->parent)
        if (klass == stabgraph_class)
            return static_cast<stabgraph_instance*>(handle->instance);
    return nullptr;
}

void stabgraph_planet_colour(int planet, bool pulsing, uint32_t ticks, uint8_t* colour)
{
    const PlanetColour& base = planet_colours[planet];
    int32_t pulse = 0;
    if (pulsing) {
        pulse = static_cast<int32_t>(ticks % PULSE_PERIOD);
        if (pulse > PULSE_HALF)
            pulse = static_cast<int32_t>(PULSE_PERIOD) - pulse;
    }
    const auto brighten = [pulse](uint8_t c) {
        return static_cast<uint8_t>(std::min(FULL_CHANNEL, c + pulse * (FULL_CHANNEL - c) / PULSE_HALF));
    };
    colour[COLOUR_BLUE] = brighten(base.blue);
    colour[COLOUR_GREEN] = brighten(base.green);
    colour[COLOUR_RED] = brighten(base.red);
    colour[COLOUR_ALPHA] = FULL_CHANNEL;
}

int32_t stabgraph_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(graphic_class, id);
    stabgraph_instance* const g = stabgraph_of(id);
    if (!g)
        return 0;
    std::fill(g->change, g->change + INNER_PLANET_COUNT, 0);
    g->max_y = g->turns_displayed = g->flash = g->planet_offsets = g->ev = 0;
    g->start_turn = FIRST_TURN;
    g->redraw = 1;
    g->flash_planet = STABGRAPH_NO_PLANET;
    g->single_planet = STABGRAPH_ALL_PLANETS;
    g->surface = nullptr;
    std::fill(g->shown_change, g->shown_change + INNER_PLANET_COUNT, 0);
    g->shown_turn = g->pending = g->drawn_turn = 0;
    return id;
}

int32_t stabgraph_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    if (!stabgraph_of(id) || !block)
        return 0;
    if (!call_inherited1(graphic_class, id, block_word))
        return 0;
    stabgraph_instance* const g = stabgraph_of(id);
    if (!g)
        return 0;
    read_keys(id, g, block);
    if (g->surface)
        free_surface(g->surface);
    g->surface = create_surface(SURFACE_COLOUR_KEY, g->area.w, g->area.h, 0, 0, PALETTE_ENTRIES, nullptr, nullptr);
    return id;
}

int32_t stabgraph_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (stabgraph_instance* const g = stabgraph_of(id)) {
        if (g->surface)
            free_surface(g->surface);
        g->surface = nullptr;
    }
    return call_inherited0(graphic_class, id);
}

int32_t stabgraph_graphic_update(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    stabgraph_instance* const g = stabgraph_of(id);
    if (!g)
        return 0;
    // A later turn draws again: a graph drawn on turn 1 (axes only) or on an earlier turn would stay
    // as it was, since nothing else asks for a redraw when the turn moves on.
    const int32_t turn = campaign_read_i16(CS_CAMPAIGN_TURN);
    if (g->flash || g->redraw || g->drawn_turn != turn) {
        g->drawn_turn = turn;
        take_pending_changes(g);
        if (g->surface)
            paint_surface(g);
        send_message1(id, gui_sel.GUI_reset_draw, 0);
        if (stabgraph_instance* const still = stabgraph_of(id))
            still->redraw = 0;
    }
    return call_inherited1(graphic_class, id, region);
}

int32_t stabgraph_set_surface(int32_t id, intptr_t surface_word, intptr_t part_word, intptr_t)
{
    const stabgraph_instance* const g = stabgraph_of(id);
    auto* const target = reinterpret_cast<sSurface*>(surface_word);
    const auto* const part = reinterpret_cast<const gui_draw_part*>(part_word);
    if (!g || !target || !part)
        return 0;
    if (g->surface)
        copy_surface_rect(g->surface, part->x - g->area.x, part->y - g->area.y, part->w, part->h, target,
                          part->surface_x, part->surface_y, KEYED_COPY);
    return id;
}

int32_t stabgraph_change(int32_t id, intptr_t planet, intptr_t amount, intptr_t)
{
    stabgraph_instance* const g = stabgraph_of(id);
    if (!g)
        return 0;
    if (is_planet(planet)) {
        g->flash_planet = static_cast<int16_t>(planet);
        g->change[planet] += static_cast<int32_t>(amount);
        g->pending = 1;
    } else {
        g->flash_planet = STABGRAPH_NO_PLANET;
    }
    g->redraw = 1;
    return id;
}

int32_t stabgraph_flash_change(int32_t id, intptr_t value, intptr_t, intptr_t)
{
    stabgraph_instance* const g = stabgraph_of(id);
    if (!g)
        return 0;
    g->flash = static_cast<int32_t>(value);
    // Drawn once more, so that a line stopped mid-pulse gets its own colour back.
    g->redraw = 1;
    return id;
}

int32_t stabgraph_scroll(int32_t id, intptr_t direction, intptr_t, intptr_t)
{
    stabgraph_instance* const g = stabgraph_of(id);
    if (!g)
        return 0;
    const int32_t turn = graph_turn();
    switch (direction) {
    case STABGRAPH_SCROLL_BACK:
        if (g->start_turn > FIRST_TURN)
            --g->start_turn;
        break;
    case STABGRAPH_SCROLL_ON:
        // Never past the turn before the current one: the window stays inside what is recorded.
        if (turn - g->start_turn > 1)
            ++g->start_turn;
        break;
    case STABGRAPH_SCROLL_LATEST:
        if (g->turns_displayed < turn)
            g->start_turn = turn - g->turns_displayed;
        break;
    default: GAME_CHECK_FAILED();
    }
    g->redraw = 1;
    return id;
}
