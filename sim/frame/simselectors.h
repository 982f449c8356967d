// The selectors that the flight sends, looked up once by name.
#pragma once

struct Symbol;

enum SimSelector : int {
    SEL_VIDEO_REPLAY,
    SEL_VIDEO_RECORD_DATA,
    SEL_GET_PARENT,
    SEL_INITIALISE,
    SEL_FIRE,
    SEL_DEATH,
    SEL_SET_VIEWER,
    SEL_GET_VALUE,
    SEL_GET_TEAM,
    SEL_GET_TYPE,
    SEL_GET_NAME,
    SEL_GET_ORDERS,
    SEL_GET_WEAPON,
    SEL_GET_CLASS_NAME,
    SEL_REQUEST_ORDERS,
    SEL_NEW_ORDERS,
    SEL_NEW_CHILD,
    SEL_CHILD_DIES,
    SEL_DRAW_HUD,
    SEL_DRAW_MAP,
    SEL_INIT_MAP,
    SEL_MAP_DETAILS,
    SEL_IS_ON_MAP,
    SEL_MAP_MARKER,
    SEL_REALIGN,
    SEL_ALIGN,
    SEL_SET_POSITION,
    SEL_GET_POSITION,
    SEL_POSITION_UPDATE,
    SEL_UNDER_ATTACK,
    SEL_ESCORT,
    SEL_PLAYER_FIRE,
    SEL_PLAYER_HIT,
    SEL_PLAYER_KILL,
    SEL_NEW_PRIMARY_CHILD,
    SEL_NEW_APPENDAGE,
    SEL_ON,
    SEL_OFF,
    SEL_RELATIVE_UPDATE,
    SEL_WSO_ACTION,
    SEL_IMPACT,
    SEL_BOUNCE,
    SEL_UNLOAD,
    SEL_CAPTURE,
    SEL_REPAIR,
    SEL_GET_TARGET,
    SEL_IS_MISSILE,
    SEL_IS_PRIMARY,
    SIM_SELECTOR_COUNT
};

// The names, in the order above.
extern const char* const sim_selector_names[SIM_SELECTOR_COUNT];

// Looks every selector up by name and keeps it.
void sim_lookup_selectors();
// A kept selector; looked up on demand when the look-up has not run yet.
Symbol* sim_selector(SimSelector selector);
// Tests: forget the kept selectors.
void simselectors_reset();
