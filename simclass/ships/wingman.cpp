// The wingman.
#include "simclass/ships/wingman.h"

#include <climits>
#include <cstdio>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "graphics/terrain/terrain.h"
#include "math/fixmath.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/firing.h"
#include "sim/ai/modeupd.h"
#include "sim/ai/steering.h"
#include "sim/control/backchat.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "sim/hud/hudpanel.h"
#include "sim/hud/hudtarget.h"
#include "sim/input/simacts.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/base/active.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/wreckage.h"
#include "simclass/ships/aistep.h"
#include "simclass/sound/owsound.h"

// Binds an AI ship class to the shared AI step through a set of hooks, and handles its orders,
// side, death and creation. A command is stored with the rethink counter raised; the step then
// calls wingman_choose_mode, which weighs a running evasion, the target score and the stored
// order, in that order, and sets a movement mode. The handlers find their record through
// wingman_of, so an id of another class makes them do nothing and return 0. The class, selectors,
// radio and hooks live in one shared state that declare_wingman_class fills, so it has to run
// before new_wingman can make anything.
const int16_t wingman_hardpoint_offsets[WINGMAN_HARDPOINT_COUNT][3] = {{-2, 3, 0}, {2, 3, 0}, {0, -3, 0}};

namespace {
// Numbers of the player ship record, counted from 1.
constexpr int SHIP_TOP_SPEED = 1 - 1;
constexpr int SHIP_AGILITY = 2 - 1;
constexpr int SHIP_STRENGTH = 4 - 1;
constexpr int SHIP_SHIELD = 5 - 1;
// The strength is the hull plus this many times the shield quarter.
constexpr int64_t SHIELD_QUARTERS = 4;

// Radio lines of the commands (wingman lines are 66 to 76).
constexpr int32_t LINE_BREAK = 66;
constexpr int32_t LINE_COVER = 67;
constexpr int32_t LINE_HELP = 68;
constexpr int32_t LINE_GATE_OUT = 69;
constexpr int32_t LINE_MY_TARGET = 70;
constexpr int32_t LINE_STATUS_GOOD = 73;
constexpr int32_t LINE_STATUS_FAIR = 74;
constexpr int32_t LINE_STATUS_POOR = 75;
// Status percentages from which the better lines are said.
constexpr uint16_t STATUS_GOOD_FROM = 67;
constexpr uint16_t STATUS_FAIR_FROM = 34;
constexpr int64_t PERCENT = 100;

// A command re-thinks at the very next step: the step re-thinks only when the counter is above
// ACTIVE_RETHINK_LIMIT (15).
constexpr uint32_t RETHINK_NOW = ACTIVE_RETHINK_LIMIT + 1;
// The evasion is kept while the attacker is behind: the wingman flies away from it (wider than
// this angle), both fly the same way (narrower than that one) and it is this close (coarse units).
constexpr int32_t EVADE_AWAY_ANGLE = 16380;
constexpr int32_t EVADE_SAME_WAY_ANGLE = 10920;
constexpr int32_t EVADE_DISTANCE = 4000;

// Death: heights (world units) below which a surface hulk falls, the flash, the hulks' lives.
constexpr int32_t FALL_ALWAYS_BELOW = 512000;
constexpr int32_t FALL_MOSTLY_BELOW = 1024000;
constexpr int32_t FALL_SKIPPED_EVERY = 3;
constexpr int32_t FLASH_BEHIND_LIMIT = 512000;
constexpr int32_t FLASH_COLOUR = 1;
constexpr int32_t FLASH_SIZE = 6;
// The wreckage names run across the hulk names: the hulk called falling is made as WRECK_DIVING,
// and WRECK_FALLING is the kind of the drifting one.
constexpr int32_t FALLING_HULK_KIND = WRECK_DIVING;
constexpr int32_t DRIFTING_HULK_KIND = WRECK_FALLING;
constexpr int32_t FALLING_HULK_MS = 100000;
constexpr int32_t DRIFTING_HULK_MIN_MS = 8000;
constexpr int32_t DRIFTING_HULK_MAX_MS = 12000;

// Creation: shared shape, load option, draw flags, HUD contact kind of a unit.
constexpr uint16_t SHAPE_SHARED = 1;
constexpr int32_t SHAPE_OPTION = 0;
constexpr uint32_t DRAW_FLAGS = 0;
constexpr int32_t CONTACT_UNIT = 7;
constexpr int16_t HARDPOINT_KIND = 0;
constexpr int32_t LOOPING = 1;
constexpr size_t CLASS_NAME_BUFFER = 64;
// What the ground answers outside its loaded tiles.
constexpr int32_t NO_GROUND_HEIGHT = INT32_MIN;
// Where the wingman starts from the player's ship, metres in world axes.
constexpr int32_t BESIDE_PLAYER_M[3] = {200, 10, -30};

// Indexed by ship type, so the order of the rows matters. Each weapon number belongs to the
// hardpoint offset at the same place in wingman_hardpoint_offsets.
constexpr WingmanArmament ARMAMENTS[] = {
    {{18, 18, 23}, "ftrsmall.wav"}, {{19, 19, 24}, "ftrsmall.wav"}, {{20, 20, 25}, "ftrsmall.wav"},
    {{21, 21, 25}, "ftrlarge.wav"}, {{22, 22, 26}, "ftrlarge.wav"},
};
constexpr int32_t ARMAMENT_COUNT = sizeof ARMAMENTS / sizeof ARMAMENTS[0];

// Message names looked up once at declaration, so that sending a message needs no search by text.
struct Selectors {
    Symbol* initialise = nullptr;
    Symbol* gate_out = nullptr;
    Symbol* kill = nullptr;
    Symbol* child_dies = nullptr;
};

constexpr WingmanRadio BACKCHAT_RADIO = {backchat_cue, backchat_play_now};

// While klass is null, wingman_of recognises no unit and new_wingman returns 0.
struct WingmanState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Selectors sel;
    WingmanRadio radio = BACKCHAT_RADIO;
    AiStepHooks step{};
};
WingmanState wing;

// Team and target lists hold the id itself in the item pointer, with nothing allocated behind it.
// Adding and removing must both use this conversion, or list_remove would not find the entry.
void* id_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// Holds a 64-bit result at the 32-bit limits instead of letting it wrap. It helps only if the
// caller widens an operand before the arithmetic.
int32_t clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v); }

// Answers only for a live handle of exactly this class; a unit of the parent class or of a derived
// one gives none. The cast to active_instance fits because the class is declared with its parent's
// instance size.
active_instance* wingman_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && wing.klass && handle->klass == wing.klass ? static_cast<active_instance*>(handle->instance)
                                                               : nullptr;
}

// A team outside the table has no list, and the callers take that as nothing to join or leave.
ListNode* team_list_of(int32_t team) { return team >= 0 && team < TEAM_COUNT ? team_list[team] : nullptr; }

int32_t first_target(const active_instance* unit) { return unit->targets ? item_id(list_first(unit->targets)) : 0; }

const player_ship_record* record_of(const active_instance* unit)
{
    return unit->type_index >= 0 && unit->type_index < PLAYER_SHIP_COUNT ? &player_ships[unit->type_index] : nullptr;
}

// ---- The decision.

// Step 2: an evasion goes on while the live attacker sits behind and close.
bool keeps_evading(const active_instance* unit)
{
    if (unit->ai_mode != MODE_EVA)
        return false;
    // In evasion mode the mode argument is the attacker's id. Once that id no longer names a
    // mobile object the evasion ends, and the choice goes on to the target score.
    const mobile_instance* const attacker = mobile_of(static_cast<int32_t>(unit->mode_arg));
    if (!attacker)
        return false;
    // Points from the attacker to the wingman. The subtraction is done in 64 bits, as two
    // positions at opposite ends of the 32-bit range would otherwise wrap and turn the direction
    // round.
    const int32_t away[3] = {clamp32(int64_t{unit->position.x} - attacker->position.x),
                             clamp32(int64_t{unit->position.y} - attacker->position.y),
                             clamp32(int64_t{unit->position.z} - attacker->position.z)};
    const int32_t own[3] = {unit->velocity.x, unit->velocity.y, unit->velocity.z};
    const int32_t theirs[3] = {attacker->velocity.x, attacker->velocity.y, attacker->velocity.z};
    Vector3 apart{};
    return vec_angle_between(away, own) > EVADE_AWAY_ANGLE && vec_angle_between(theirs, own) < EVADE_SAME_WAY_ANGLE &&
           octagonal_distance_coarse(&attacker->position, &unit->position, &apart) < EVADE_DISTANCE;
}

// Step 3: the score that makes the wingman fight, doubled under "attack my target". Both are taken
// as signed 16-bit numbers; the doubling is done in 32 bits so that it cannot overflow.
bool score_says_fight(int32_t id, const active_instance* unit)
{
    // This call also does the target choosing, so it must come before first_target is read for the
    // fight. From a threshold of 16384 up, the doubled value is at least 32768, which no signed
    // 16-bit score can exceed; the commanded target then stands whatever else is near.
    const int16_t score = firing_choose_targets(id);
    int32_t threshold = static_cast<int16_t>(mode_upd_value(MODE_UPD_FIGHT_THRESHOLD));
    if (unit->order == WINGMAN_MY_TARGET)
        threshold *= 2;
    return score > threshold;
}

void fight(active_instance* unit, int32_t target) { active_set_mode(unit, MODE_FTR, target); }
void escort_player(active_instance* unit) { active_set_mode(unit, MODE_ESCT, player_ship_id); }

// ---- The step's parts.

// Over a moon a negative height stands for a height above the ground: the ground's height minus
// it. Outside the loaded ground there is no height to go by, and the height waits for a later frame.
void height_from_ground(int32_t, active_instance* unit)
{
    // Zero or more is already an absolute height, so a converted height that comes out positive is
    // left alone on later frames.
    if (!surface_mission || unit->position.y >= 0)
        return;
    const int32_t ground = ground_height_at(unit->position.x, unit->position.z);
    if (ground == NO_GROUND_HEIGHT)
        return;
    // Subtracting the negative height adds it to the ground: ground 3000 and a height of -500 give
    // 3500.
    world_position_edit(unit)->y = clamp32(int64_t{ground} - unit->position.y);
}

// In both game modes, by the frame's hundredths of a second, from half strength up.
void repair(int32_t, active_instance* unit) { ship_repair_by(unit, clamp32(tick_step)); }

int32_t wingman_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return wingman_of(id) ? ai_unit_step(id, wing.step) : 0;
}

// ---- Handlers.

// The radio line: said at once while the wingman screen is up, else queued.
void say(int32_t line)
{
    // Some commands have no spoken answer, such as WINGMAN_CONTINUE; wingman_command_line gives 0
    // for them.
    if (line == 0)
        return;
    if (sim_screen_state == SIM_STATE_WINGMAN)
        wing.radio.play_now(line);
    else
        wing.radio.cue(line);
}

// A refused command returns before anything is stored, so the old order, the panel time and the
// radio stay as they were. An accepted one returns the id.
int32_t wingman_new_orders(int32_t id, intptr_t command, intptr_t argument, intptr_t)
{
    active_instance* const unit = wingman_of(id);
    if (!unit)
        return 0;
    // The wingman can be sent neither against itself nor against the player's ship.
    if (command == WINGMAN_MY_TARGET && (argument == id || argument == player_ship_id))
        return 0;
    // Each accepted command replaces the stored order, a status request included. The plan for
    // that one is to keep the current mode, so the wingman goes on with what it was doing unless a
    // target scores high enough.
    unit->order = static_cast<int32_t>(command);
    unit->order_arg = argument;
    unit->rethink = RETHINK_NOW;
    wingman_panel_ms = WINGMAN_PANEL_MS;
    // The line is chosen from the present strength against value, which take_figures set to the
    // full strength.
    say(wingman_command_line(unit->order, unit->strength, unit->value));
    return id;
}

// The wingman changes sides with the player's ship: it leaves its old team's list, so that no scan
// counts it twice, and joins the new one's.
int32_t wingman_set_allegience(int32_t id, intptr_t team, intptr_t, intptr_t)
{
    active_instance* const unit = wingman_of(id);
    if (!unit)
        return 0;
    // The old list is found through unit->team, so the removal has to come before the new team is
    // stored.
    if (ListNode* const old = team_list_of(unit->team))
        list_remove(id_item(id), old);
    unit->team = static_cast<int32_t>(team);
    // A team outside the table is still stored, but the wingman is then in no team list.
    if (ListNode* const joined = team_list_of(unit->team))
        list_push_front(id_item(id), joined);
    return id;
}

// Fits the weapons and the engine sound. It reads type_index, so new_wingman sends this message
// only after take_figures has set it. A ship type with no row in the armament table stays unarmed
// and silent, and still counts as initialised.
int32_t wingman_initialise(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const active_instance* const unit = wingman_of(id);
    if (!unit)
        return 0;
    const WingmanArmament* const armament = wingman_armament(unit->type_index);
    if (!armament)
        return id;
    for (int i = 0; i < WINGMAN_HARDPOINT_COUNT; ++i)
        new_app_hardpoint(id, HARDPOINT_KIND, wingman_hardpoint_offsets[i], armament->weapon[i]);
    // A sample handle of 0 means there is nothing to play, so no sound appendage is made.
    if (const int32_t sample = ow_sound_load(armament->engine_sound))
        new_app_sound(id, sample, effects_volume, LOOPING);
    return id;
}

// The wreckage starts with the wingman's own shape, place, velocity and attitude, so it carries on
// where the ship was. These come from the live record, so this must run before the kill message.
void leave_hulk(const active_instance* unit, WingmanHulk hulk)
{
    if (hulk == WINGMAN_HULK_FALLING)
        new_wreckage(unit->shape, FALLING_HULK_KIND, &unit->position, &unit->velocity, unit->matrix, nullptr,
                     FALLING_HULK_MS);
    else if (hulk == WINGMAN_HULK_DRIFTING)
        new_wreckage(unit->shape, DRIFTING_HULK_KIND, &unit->position, &unit->velocity, unit->matrix, nullptr,
                     random_in_range(DRIFTING_HULK_MIN_MS, DRIFTING_HULK_MAX_MS));
}

int32_t wingman_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const active_instance* const unit = wingman_of(id);
    if (!unit)
        return 0;
    // The depth in the viewer's coordinates decides both the hulk and the flash, so that wreckage
    // is not spent on a death behind the viewer.
    const int32_t depth = unit->view_position.z;
    leave_hulk(unit, wingman_hulk(depth, surface_mission, unit->position.y, id));
    if (wingman_death_flash(depth))
        new_bang(FLASH_COLOUR, &unit->position, nullptr, FLASH_SIZE);
    // From here on only the id is used: the record may be gone once the kill message has been
    // handled. The hulk and the flash are made above for that reason.
    send_message0(id, wing.sel.kill);
    send_message1(gamecon_id, wing.sel.child_dies, id);
    return id;
}

// The caller's buffer must hold at least 64 bytes; a longer name is cut to 63 characters and its
// end mark. With a null buffer nothing is written and the id is still returned. A type outside the
// ship table gives an empty name.
int32_t wingman_get_class_name(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    const active_instance* const unit = wingman_of(id);
    if (!unit)
        return 0;
    const player_ship_record* const record = record_of(unit);
    if (buffer)
        std::snprintf(reinterpret_cast<char*>(buffer), CLASS_NAME_BUFFER, "%s", record ? record->name : "");
    return id;
}

// The shape of the ship type, measured and put into the view.
void take_shape(int32_t id, active_instance* unit, const player_ship_record& record)
{
    unit->shape = load_object_shape(id, record.shape, SHAPE_SHARED, SHAPE_OPTION);
    // Without a shape there is nothing to measure or draw, and the unit is still created.
    if (!unit->shape)
        return;
    // The radius is taken from the shape, so the shape must already be stored in the unit.
    set_radius_from_shape(id);
    unit->draw_state = attach_shape(id, unit->shape, unit, unit->matrix, unit->draw_state);
    unit->draw_flags = DRAW_FLAGS;
}

// Indexes the ship table directly, so the caller must have checked the type. Strength and value
// start equal; damage and repair are later judged against value, which makes a new wingman report
// 100 per cent.
void take_figures(active_instance* unit, int32_t ship_type)
{
    const WingmanFigures figures = wingman_figures(player_ships[ship_type]);
    unit->type_index = ship_type;
    unit->max_speed = figures.max_speed;
    unit->agility = figures.agility;
    unit->strength = unit->value = figures.strength;
}
}  // namespace

void wingman_choose_mode(int32_t id)
{
    active_instance* unit = wingman_of(id);
    // A wingman already leaving by the gate is never called back from here, and a running evasion
    // comes before both targets and orders.
    if (!unit || unit->ai_mode == MODE_GATE || keeps_evading(unit))
        return;
    const bool fights = score_says_fight(id, unit);
    // The scoring runs a good deal of code outside this class, so the record is looked up afresh
    // and not assumed to have survived.
    if (!(unit = wingman_of(id)))
        return;
    // A high enough score overrides every order, even the one to leave. The first target of the
    // list is fought then, also under "attack my target"; the commanded target is taken only when
    // the score falls short.
    if (fights) {
        fight(unit, first_target(unit));
        return;
    }
    switch (wingman_command_plan(unit->order)) {
    case WINGMAN_PLAN_FIGHT_FIRST: fight(unit, first_target(unit)); break;
    case WINGMAN_PLAN_ESCORT: escort_player(unit); break;
    // Leaving is done by a message to the wingman itself, not by setting a mode here. The record
    // is not touched after it.
    case WINGMAN_PLAN_LEAVE: send_message0(id, wing.sel.gate_out); break;
    case WINGMAN_PLAN_FIGHT_ARGUMENT: fight(unit, static_cast<int32_t>(unit->order_arg)); break;
    case WINGMAN_PLAN_KEEP: break;
    }
}

// A status request and any unknown code end in the default, which leaves the mode alone.
WingmanPlan wingman_command_plan(int32_t command)
{
    switch (command) {
    case WINGMAN_NO_ORDERS:
    case WINGMAN_BREAK:
    case WINGMAN_CONTINUE: return WINGMAN_PLAN_FIGHT_FIRST;
    case WINGMAN_COVER:
    case WINGMAN_HELP: return WINGMAN_PLAN_ESCORT;
    case WINGMAN_GATE_OUT: return WINGMAN_PLAN_LEAVE;
    case WINGMAN_MY_TARGET: return WINGMAN_PLAN_FIGHT_ARGUMENT;
    default: return WINGMAN_PLAN_KEEP;
    }
}

// Adding half the value rounds to the nearest whole per cent: 2 of 3 gives (200 + 1) / 3 = 67, and
// 1 of 3 gives (100 + 1) / 3 = 33. The product is formed in 64 bits, since a strength above about
// 21 million times 100 would overflow 32.
uint16_t wingman_status_percent(int32_t strength, int32_t value)
{
    if (value <= 0 || strength < 0)
        return 0;
    return static_cast<uint16_t>((int64_t{strength} * PERCENT + value / 2) / value);
}

int32_t wingman_command_line(int32_t command, int32_t strength, int32_t value)
{
    switch (command) {
    case WINGMAN_BREAK: return LINE_BREAK;
    case WINGMAN_COVER: return LINE_COVER;
    case WINGMAN_HELP: return LINE_HELP;
    case WINGMAN_GATE_OUT: return LINE_GATE_OUT;
    case WINGMAN_MY_TARGET: return LINE_MY_TARGET;
    case WINGMAN_STATUS: {
        const uint16_t percent = wingman_status_percent(strength, value);
        return percent >= STATUS_GOOD_FROM   ? LINE_STATUS_GOOD
               : percent >= STATUS_FAIR_FROM ? LINE_STATUS_FAIR
                                             : LINE_STATUS_POOR;
    }
    default: return 0;
    }
}

// A strength of 100 with a shield quarter of 50 gives 100 + 4 x 50 = 300. The sum is made in 64
// bits and then held to the 32-bit range.
WingmanFigures wingman_figures(const player_ship_record& record)
{
    return {clamp32(record.param[SHIP_TOP_SPEED]), clamp32(record.param[SHIP_AGILITY]),
            clamp32(int64_t{record.param[SHIP_STRENGTH]} + SHIELD_QUARTERS * record.param[SHIP_SHIELD])};
}

const WingmanArmament* wingman_armament(int32_t ship_type)
{
    return ship_type >= 0 && ship_type < ARMAMENT_COUNT ? &ARMAMENTS[ship_type] : nullptr;
}

// At a height of 600000 on a surface mission, id 7 leaves a falling hulk and id 9 a drifting one,
// because 9 divides by 3. Below 512000 the id makes no difference, and off the surface the height
// makes none.
WingmanHulk wingman_hulk(int32_t depth, int32_t surface, int32_t height, int32_t id)
{
    if (depth <= 0)
        return WINGMAN_HULK_NONE;
    if (surface && (height < FALL_ALWAYS_BELOW || (height < FALL_MOSTLY_BELOW && id % FALL_SKIPPED_EVERY != 0)))
        return WINGMAN_HULK_FALLING;
    return WINGMAN_HULK_DRIFTING;
}

// Reaches further back than the hulk does: at a depth of -100000 there is a flash but no wreckage.
bool wingman_death_flash(int32_t depth) { return depth > -FLASH_BEHIND_LIMIT; }

// Builds the unit completely before the rest of the game learns of it. It returns 0 for an unknown
// type, before the class is declared, when no object can be made, or when the unit does not
// outlive its initialising.
int32_t new_wingman(int32_t ship_type)
{
    if (!wing.klass || ship_type < 0 || ship_type >= PLAYER_SHIP_COUNT)
        return 0;
    const int32_t id = new_object(wing.klass);
    active_instance* unit = wingman_of(id);
    if (!unit)
        return 0;
    world_set_position(unit, {0, 0, 0});
    take_shape(id, unit, player_ships[ship_type]);
    take_figures(unit, ship_type);
    // Set at the limit and not above it, so the counter has to rise once more before the first
    // decision; a command sets it one higher.
    unit->rethink = ACTIVE_RETHINK_LIMIT;
    unit->age = static_cast<uint32_t>(id);
    // The starting order and the starting mode agree: the plan for WINGMAN_COVER is to escort, so
    // the first decision changes nothing unless a target scores high enough.
    unit->order = WINGMAN_COVER;
    unit->order_arg = player_ship_id;
    unit->ai_mode = MODE_ESCT;
    unit->mode_arg = player_ship_id;
    send_message0(id, wing.sel.initialise);
    // Handling the message could have ended the unit. The check keeps a dead id out of the world,
    // the replay, the collision list and the HUD contacts below.
    if (!wingman_of(id))
        return 0;
    attach_object(id);
    replay_record_create(id);
    colldetc_add(id);
    hud_add_contact(id, CONTACT_UNIT);
    return id;
}

void place_wingman(const int32_t position[3], const int32_t angles[3])
{
    active_instance* const unit = wingman_of(wingman_id);
    if (!unit)
        return;
    world_set_position(unit, {position[0], position[1], position[2]});
    matrix_from_angles(unit->matrix, angles);
}

void place_wingman_beside(const int32_t player_position[3], const int32_t angles[3])
{
    // The campaign's flag is 0 while no wingman is hired.
    if (!campaign_read_i32(CS_WINGMAN_FLAG))
        return;
    int32_t position[3];
    // The offset is added along the world axes and not turned by the angles, so which side of the
    // player's ship the wingman appears on depends on the heading. Sums are held at the 32-bit
    // limits.
    for (int axis = 0; axis < 3; ++axis)
        position[axis] = clamp32(int64_t{player_position[axis]} + int64_t{BESIDE_PLAYER_M[axis]} * UNITS_PER_METRE);
    place_wingman(position, angles);
}

// The parent class must have been declared first; a missing parent or a failed class stops the
// program, since nothing here works without it.
void declare_wingman_class()
{
    class_record* const parent = find_class("innership");
    wing.klass = parent ? new_class(sizeof(class_record), "wingman", parent->instance_size, parent) : nullptr;
    if (!wing.klass)
        stop("%s %d", __FILE__, __LINE__);
    wing.parent = parent;
    // Starting from empty hooks keeps a second declaration from inheriting any set earlier.
    wing.step = AiStepHooks{};
    wing.step.parent = parent;
    wing.step.decide = wingman_choose_mode;
    wing.step.before_update = height_from_ground;
    wing.step.repair = repair;
    wing.step.turns = ai_step_always;
    wing.step.levels_bank = ai_step_always;
    // The number counts the id together with the arguments a handler uses: 3 for new_orders is the
    // id, the command and its argument.
    declare_method(wing.klass, "update", 1, wingman_update);
    declare_method(wing.klass, "new_orders", 3, wingman_new_orders);
    declare_method(wing.klass, "set_allegience", 2, wingman_set_allegience);
    declare_method(wing.klass, "initialise", 1, wingman_initialise);
    declare_method(wing.klass, "death", 1, wingman_death);
    declare_method(wing.klass, "get_class_name", 2, wingman_get_class_name);
    wing.sel.initialise = getsym("initialise");
    wing.sel.gate_out = getsym("gate_out");
    wing.sel.kill = getsym("kill");
    wing.sel.child_dies = getsym("child_dies");
}

class_record* wingman_class() { return wing.klass; }

// The struct is copied, so the caller's own need not outlive the call, though its functions must.
void wingman_radio_for_tests(const WingmanRadio* radio) { wing.radio = radio ? *radio : BACKCHAT_RADIO; }
