// The selectors that the flight sends, looked up once by name.
#include "sim/frame/simselectors.h"

#include "engine/base/symbol.h"

// Turns selector names into symbols and keeps each pointer, so that sending a selector costs no
// further name search. The names, the kept table and SimSelector share one index, so a name moved
// here without its enum entry gives another selector's symbol. sim_lookup_selectors fills the
// table in one pass, while sim_selector fills a single empty entry on demand.
const char* const sim_selector_names[SIM_SELECTOR_COUNT] = {
    "video_replay",
    "video_record_data",
    "get_parent",
    "initialise",
    "fire",
    "death",
    "set_viewer",
    "get_value",
    "get_team",
    "get_type",
    "get_name",
    "get_orders",
    "get_weapon",
    "get_class_name",
    "request_orders",
    "new_orders",
    "new_child",
    "child_dies",
    "draw_hud",
    "draw_map",
    "init_map",
    "map_details",
    "is_on_map",
    "map_marker",
    "realign",
    "align",
    "set_position",
    "get_position",
    "position_update",
    "under_attack",
    "escort",
    "player_fire",
    "player_hit",
    "player_kill",
    "new_primary_child",
    "new_appendage",
    "on",
    "off",
    "relative_update",
    "wso_action",
    "impact",
    "bounce",
    "unload",
    "capture",
    "repair",
    "get_target",
    "is_missile",
    "is_primary",
};

namespace {
Symbol* kept[SIM_SELECTOR_COUNT] = {};
}

void sim_lookup_selectors()
{
    for (int i = 0; i < SIM_SELECTOR_COUNT; ++i)
        kept[i] = getsym(sim_selector_names[i]);
}

Symbol* sim_selector(SimSelector selector)
{
    // Null marks an entry not looked up yet; selector must be below SIM_SELECTOR_COUNT.
    if (!kept[selector])
        kept[selector] = getsym(sim_selector_names[selector]);
    return kept[selector];
}

void simselectors_reset()
{
    for (Symbol*& symbol : kept)
        symbol = nullptr;
}
