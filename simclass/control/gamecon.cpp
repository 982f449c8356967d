// The mission controller, which judges and scores the mission being flown.
#include "simclass/control/gamecon.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/input/iomap.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/simresult.h"
#include "math/fixmath.h"
#include "sim/ai/unitrecords.h"
#include "sim/control/backchat.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simglobals.h"
#include "sim/screens/debrief.h"
#include "sim/text/simtext.h"
#include "simclass/appendage/appendage.h"
#include "simclass/base/active.h"

class_record* gamecon_class = nullptr;

namespace {
// Mission types.
constexpr int16_t type_defend_mine = 1, type_capture_mine = 2, type_attack_convoy = 3, type_defend_convoy = 4;
constexpr int16_t type_attack_infestation = 5, type_pirate_base = 6, type_intercept_convoy = 7;
constexpr int16_t type_intercept_mine = 8, type_intercept_infestation = 9, type_recon = 10;
constexpr int16_t type_research_recon = 11, type_final_encounter = 12;

constexpr uint16_t team_player = 1;
constexpr uint16_t team_aliens = 2;
constexpr uint16_t team_pirates = 3;

constexpr int32_t death_countdown = 6000;
constexpr int32_t gate_countdown = 2000;
constexpr int32_t eject_countdown = 1000;
constexpr int32_t result_success = 3, result_failed = 0;
constexpr int32_t arcade_score_factor = 10;

// sim_text lines of the controller.
constexpr int32_t line_primary_destroyed = 1, line_primary_lost = 2, line_primary_escaped = 3;
constexpr int32_t line_primary_captured = 4, line_player_escaped = 5, line_player_died = 6;
constexpr int32_t line_jump_failed = 7, line_jump_succeeded = 8, line_ejected = 9;
constexpr int32_t line_success = 10, line_failure = 11, line_no_enemies = 12;
constexpr int32_t line_progress_label = 13, line_in_progress = 14;
constexpr int32_t line_arrival_in = 15, line_reinforcements_in = 16, line_attack_in = 17;

// Radio lines.
constexpr int32_t cue_no_enemies = 49, cue_failure = 50, cue_friend_killed = 57, cue_success = 60;

// Timed messages: durations and colours (blue, green, red, alpha).
constexpr int32_t status_message_ms = 5000;
constexpr int32_t primary_message_ms = 2000;
constexpr int32_t blinking = 1;
constexpr uint8_t green[4] = {0, 255, 0, 255};
constexpr uint8_t red[4] = {0, 0, 255, 255};
constexpr uint8_t yellow[4] = {0, 255, 255, 255};

// Formations offer their arrival times at least once in this many frames.
constexpr uint32_t OFFER_ROUND_FRAMES = 16;

// The type-2 "Tracking Camera": its place in the mission start's camera table.
constexpr int tracking_camera_place = 2;

// The weapon groups: weapons 0 to 4, 5 and 6, 7 to 9.
constexpr int32_t group_ends[GAMECON_GROUPS] = {5, 7, 10};

// sim_result offsets.
constexpr size_t sr_mission_time = 0, sr_friendly_team = 4, sr_opposing_team = 6, sr_score = 8;
constexpr size_t sr_shots_fired = 12, sr_shots_hit = 44, sr_groups = 76, sr_counts = 88, sr_status = 108;
constexpr size_t sr_closing_text = 110, sr_wso_fate = 160, sr_detections = 162, sr_detection_sum = 166;
constexpr size_t sr_locks = 170, sr_lock_sum = 174, sr_wingman_fate = 178;
static_assert(sr_closing_text + GAMECON_CLOSING_TEXT_SIZE == sr_wso_fate);
static_assert(sr_wingman_fate + 2 == SIM_RESULT_SIZE);

struct ControllerState {
    // The status last announced to the player.
    int32_t last_announced = MISSION_IN_PROGRESS;
    // Arrivals offered, as times on the mission clock (milliseconds), -1 for none: the soonest of this
    // round of offers and of the round before, and the one the progress time counts down to.
    int64_t arrival_now = -1;
    int64_t arrival_before = -1;
    int64_t arrival_ms = -1;
    uint32_t round_frame = 0;
    // A raid on a defended mine has reached the place where it puts its troops down.
    bool raid_landed = false;
    // The sim_text line last made the closing text, 0 for none.
    int32_t closing_line = 0;
    // Units captured in this flight: their jump out ends the capture and is no escape.
    std::vector<int32_t> captured;
};
ControllerState state;

gamecon_instance* controller_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && handle->klass == gamecon_class ? static_cast<gamecon_instance*>(handle->instance) : nullptr;
}

void* as_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

int16_t record_i16(const gamecon_instance* c, size_t field)
{
    return static_cast<int16_t>(c->mission[field] | c->mission[field + 1] << 8);
}

int16_t record_type(const gamecon_instance* c) { return c->mission ? record_i16(c, MR_TYPE) : 0; }

void set_record_result(gamecon_instance* c, int32_t result)
{
    if (!c->mission)
        return;
    const auto bits = static_cast<uint32_t>(result);
    for (size_t i = 0; i < 4; ++i)
        c->mission[MR_RESULT + i] = static_cast<uint8_t>(bits >> (8 * i));
}

// The line cut to the field; the rest of the field is zeroed, so that stored results do not carry
// bytes of an earlier text.
void set_closing_text(gamecon_instance* c, int32_t line)
{
    state.closing_line = line;
    std::strncpy(c->closing_text, sim_text_line(line), GAMECON_CLOSING_TEXT_SIZE - 1);
    c->closing_text[GAMECON_CLOSING_TEXT_SIZE - 1] = '\0';
}

void add_count(int16_t* count, int32_t step) { *count = static_cast<int16_t>(*count + step); }

// The combat unit of a live id whose class descends from active, or none.
active_instance* unit_of(int32_t id) { return static_cast<active_instance*>(instance_of_class(id, active_class())); }

bool is_live(int32_t id) { return object_handle_of(id) != nullptr; }

int32_t team_of(int32_t id) { return send_message0(id, getsym("get_team")); }

// The friendly or the opposing alive count, by a team.
int16_t* alive_count_of(gamecon_instance* c, int32_t team)
{
    return team == c->friendly_team ? &c->friendly_alive : &c->opposing_alive;
}

// Takes a primary object off the list; 1 when it was on it.
bool take_primary(int32_t id)
{
    if (!primary_list || !list_contains(as_item(id), primary_list))
        return false;
    list_remove(as_item(id), primary_list);
    return true;
}

void show_primary_message(int32_t line)
{
    simtext_add_message(sim_text_line(line), primary_message_ms, blinking, yellow);
}

// Recon missions are judged by the player's ship's equipment: a recon succeeds once its sensor sweep
// is complete, a research recon once the object its harpoon holds is of the type the mission wants
// (the held object, not the sweep's target, which is cleared when a sweep ends).
int32_t recon_status(int16_t type)
{
    if (!player_ship_id || !is_live(player_ship_id))
        return MISSION_FAILED;
    const upnship_instance* const ship = sim_class_link.ship_record(player_ship_id);
    if (!ship)
        return MISSION_IN_PROGRESS;
    if (type == type_recon)
        return ship->sweep_timer < 0 ? MISSION_SUCCEEDED : MISSION_IN_PROGRESS;
    const bool wanted = ship->recon_type >= 0 && ship->held_object && is_live(ship->held_object) &&
                        send_message0(ship->held_object, getsym("get_type")) == ship->recon_type;
    return wanted ? MISSION_SUCCEEDED : MISSION_IN_PROGRESS;
}

// The intercept-infestation rule: the opposing non-primary units still alive, as a rounded
// percentage of those counted, below 25. With no non-primary unit counted there is nothing left to
// intercept. The primaries still standing (neither destroyed, captured nor escaped) are taken out of
// the opposing alive count: the mine's buildings are primaries of the infested side, and the mission
// must be won by destroying the aliens, not the mine it saves.
int32_t infestation_status(const gamecon_instance* c)
{
    const int64_t p = c->primaries, et = c->opposing_counted;
    const int64_t others = et - p;
    if (others <= 0)
        return MISSION_SUCCEEDED;
    const int64_t standing = p - c->primaries_destroyed - c->primaries_captured - c->primaries_escaped;
    const int64_t others_alive = c->opposing_alive - standing;
    return pct(others_alive, others) < 25 ? MISSION_SUCCEEDED : MISSION_IN_PROGRESS;
}

// The opposing units an intercept has not stopped: those alive and those that got away. A convoy that
// jumps out is not intercepted by being let go.
int64_t not_intercepted(const gamecon_instance* c) { return int64_t{c->opposing_alive} + c->opposing_escaped; }

// An attack on a convoy succeeds when two thirds of it are destroyed. Once so many primaries have got
// away that destroying every one still there cannot reach that share, the attack can no longer succeed,
// and the status says it has failed: the player is told to leave, not left waiting on a convoy that has
// gone. (A flight that ends in that state was failed already: convoy ships that got away fail it at the
// end.) Captured ships are left to the end's own rule.
int32_t attack_convoy_status(const gamecon_instance* c)
{
    const int64_t p = c->primaries;
    if (pct(c->primaries_destroyed, p) >= 66)
        return MISSION_SUCCEEDED;
    return p > 0 && pct(p - c->primaries_escaped, p) < 66 ? MISSION_FAILED : MISSION_IN_PROGRESS;
}

// ---- Mission and teams.

int32_t set_mission(int32_t id, intptr_t record, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    c->mission = reinterpret_cast<uint8_t*>(record);
    if (!c->mission)
        return id;
    const auto attacker = static_cast<uint16_t>(side_to_team(record_i16(c, MR_ATTACKER)));
    const auto defender = static_cast<uint16_t>(side_to_team(record_i16(c, MR_DEFENDER)));
    switch (record_type(c)) {
    case type_defend_mine:
    case type_defend_convoy: c->friendly_team = defender, c->opposing_team = attacker; break;
    case type_capture_mine:
    case type_attack_convoy: c->friendly_team = attacker, c->opposing_team = defender; break;
    case type_attack_infestation: c->friendly_team = attacker, c->opposing_team = team_aliens; break;
    case type_pirate_base: c->friendly_team = team_player, c->opposing_team = team_pirates; break;
    case type_intercept_convoy:
    case type_intercept_mine: c->friendly_team = team_player, c->opposing_team = defender; break;
    case type_intercept_infestation:
    case type_recon:
    case type_research_recon:
    case type_final_encounter: c->friendly_team = team_player, c->opposing_team = team_aliens; break;
    default: break;
    }
    return id;
}

int32_t get_mission(int32_t id, intptr_t out, intptr_t, intptr_t)
{
    const gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    if (out)
        *reinterpret_cast<uint8_t**>(out) = c->mission;
    return c->mission ? id : 0;
}

// ---- The frame.

void announce_status(gamecon_instance* c)
{
    if (c->status == state.last_announced)
        return;
    state.last_announced = c->status;
    const bool success = c->status == MISSION_SUCCEEDED;
    simtext_add_message(sim_text_line(success ? line_success : line_failure), status_message_ms, blinking,
                        success ? green : red);
    backchat_cue(success ? cue_success : cue_failure);
}

// No enemies left is good news only while the mission can still be won: when they have gone because
// the convoy got away, the failure is the news.
void announce_no_enemies(gamecon_instance* c)
{
    if (c->opposing_alive != 0 || c->enemy_gone_announced || c->status == MISSION_FAILED)
        return;
    simtext_add_message(sim_text_line(line_no_enemies), status_message_ms, blinking, green);
    backchat_cue(cue_no_enemies);
    c->enemy_gone_announced = 1;
}

// The flight ends: the final status decides the record's result. A mission still in progress whose
// opposing units are all destroyed or captured counts as a success; one whose opposing units got away
// (a convoy that jumped out) does not, or waiting for the targets to leave would win it. The status
// says so too, so that the result the campaign takes from the stored status agrees with the record's,
// and a jump-out's closing text follows the final status, so that the debrief's line agrees with its
// headline.
void end_flight(gamecon_instance* c)
{
    int32_t status = mission_status(c);
    if (status == MISSION_IN_PROGRESS && c->opposing_alive == 0 && c->opposing_escaped == 0)
        status = MISSION_SUCCEEDED;
    c->status = static_cast<int16_t>(status);
    state.last_announced = status;
    set_record_result(c, status == MISSION_SUCCEEDED ? result_success : result_failed);
    if (state.closing_line == line_jump_failed || state.closing_line == line_jump_succeeded)
        set_closing_text(c, status == MISSION_SUCCEEDED ? line_jump_succeeded : line_jump_failed);
    debrief_begin();
}

void run_countdown(gamecon_instance* c)
{
    if (c->end_countdown <= 0)
        return;
    auto left = static_cast<int16_t>(c->end_countdown - static_cast<int32_t>(frame_ms));
    if (left == 0)
        left = -1;
    c->end_countdown = left;
    if (left <= 0)
        end_flight(c);
}

// The sooner of two arrivals, -1 standing for none.
int64_t sooner(int64_t a, int64_t b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

// Every formation that offers an arrival offers it again within a round of frames as it moves: the
// arrival counted down to is the soonest of the last two rounds, so that an estimate of one formation
// that a later one corrects is dropped within two rounds, while the soonest of several formations
// stays. When no offers come it is kept, counting down.
void end_offer_round()
{
    if (frame_count - state.round_frame < OFFER_ROUND_FRAMES)
        return;
    state.round_frame = frame_count;
    state.arrival_before = state.arrival_now;
    state.arrival_now = -1;
}

void hold_arrival()
{
    const int64_t held = sooner(state.arrival_before, state.arrival_now);
    if (held >= 0)
        state.arrival_ms = held;
}

// The whole seconds left to the arrival held, rounded up, 0 once it is due.
uint32_t seconds_to_arrival(const gamecon_instance* c)
{
    const int64_t left = std::max<int64_t>(state.arrival_ms - c->mission_time, 0);
    return static_cast<uint32_t>((left + 999) / 1000);
}

int32_t update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    c->mission_time += static_cast<int32_t>(frame_ms);
    end_offer_round();
    hold_arrival();
    if (state.arrival_ms >= 0)
        c->progress_time = seconds_to_arrival(c);
    c->status = static_cast<int16_t>(mission_status(c));
    announce_status(c);
    announce_no_enemies(c);
    run_countdown(c);
    return id;
}

// ---- Units joining, dying, leaving and changing sides.

int32_t new_child(int32_t id, intptr_t team, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    if (team == c->friendly_team) {
        add_count(&c->friendly_counted, 1);
        add_count(&c->friendly_alive, 1);
    } else {
        add_count(&c->opposing_counted, 1);
        add_count(&c->opposing_alive, 1);
    }
    return id;
}

int32_t new_primary_child(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    const auto x = static_cast<int32_t>(object);
    if (!c || !is_live(x))
        return 0;
    if (primary_list)
        list_push_back(as_item(x), primary_list);
    send_message0(x, getsym("set_primary"));
    add_count(&c->primaries, 1);
    return id;
}

// The primary-destroyed message of a mission type: none for the intercept missions.
int32_t primary_death_line(int16_t type)
{
    switch (type) {
    case type_attack_convoy:
    case type_pirate_base:
    case type_final_encounter: return line_primary_destroyed;
    case type_intercept_convoy:
    case type_intercept_mine:
    case type_intercept_infestation: return 0;
    default: return type >= type_defend_mine && type <= type_final_encounter ? line_primary_lost : 0;
    }
}

// Passes a unit's death or change of sides on to the controller that led it.
void tell_parent(int32_t self, int32_t parent, int32_t x)
{
    if (parent && parent != self)
        send_message1(parent, getsym("child_dies"), x);
}

// A combat unit that is gone from the battle leaves its controller: its formation drops it.
void tell_leader(int32_t self, int32_t x)
{
    if (send_message0(x, getsym("active_object")))
        if (const active_instance* const unit = unit_of(x))
            tell_parent(self, unit->parent, x);
}

// Takes a unit off the list of captured units; true when it was on it.
bool take_captured(int32_t x)
{
    const auto found = std::find(state.captured.begin(), state.captured.end(), x);
    if (found == state.captured.end())
        return false;
    state.captured.erase(found);
    return true;
}

int32_t child_dies(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    const auto x = static_cast<int32_t>(object);
    if (!c || !is_live(x))
        return 0;
    take_captured(x);
    add_count(alive_count_of(c, team_of(x)), -1);
    tell_leader(id, x);
    if (take_primary(x)) {
        add_count(&c->primaries_destroyed, 1);
        if (const int32_t line = primary_death_line(record_type(c)))
            show_primary_message(line);
    }
    if (x == wingman_id)
        send_message0(id, getsym("wingman_destroyed"));
    return id;
}

int32_t child_escapes(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    const auto x = static_cast<int32_t>(object);
    if (!c || !is_live(x))
        return 0;
    const int32_t team = team_of(x);
    add_count(alive_count_of(c, team), -1);
    // A unit that got away is still alive: kept apart so that it counts as neither a kill nor a loss. A
    // captured unit leaving from its new side was already lost to its old one at the capture.
    if (!take_captured(x))
        add_count(team == c->friendly_team ? &c->friendly_escaped : &c->opposing_escaped, 1);
    // The unit is removed right after: its formation must not keep its id, which the object table hands
    // out again (a convoy gone through would otherwise live on, offering its last arrival time).
    tell_leader(id, x);
    if (x == player_ship_id) {
        set_closing_text(c, line_player_escaped);
        debrief_begin();
    }
    if (take_primary(x)) {
        add_count(&c->primaries_escaped, 1);
        show_primary_message(line_primary_escaped);
    }
    return id;
}

// A captured unit changes sides: it leaves the alive count of its old side and joins that of its new
// side, whose count its later escape or death then lowers.
int32_t child_captured(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    const auto x = static_cast<int32_t>(object);
    active_instance* const unit = unit_of(x);
    if (!c || !unit)
        return 0;
    if (unit->ai_mode == MODE_LEAVE)
        return id;
    if (unit->team == c->friendly_team) {
        add_count(&c->friendly_alive, -1);
        add_count(&c->opposing_alive, 1);
        unit->team = c->opposing_team;
    } else {
        add_count(&c->opposing_alive, -1);
        add_count(&c->friendly_alive, 1);
        unit->team = c->friendly_team;
    }
    const int32_t old_parent = unit->parent;
    unit->parent = 0;
    tell_parent(id, old_parent, x);
    // The old controller's handler may have run anything: look the unit up again.
    if (active_instance* const same = unit_of(x)) {
        active_drop_order(same);
        same->ai_mode = MODE_LEAVE;
    }
    state.captured.push_back(x);
    if (take_primary(x)) {
        add_count(&c->primaries_captured, 1);
        show_primary_message(line_primary_captured);
    }
    return id;
}

// ---- The player's shots and kills.

void count_shot(int16_t* per_weapon, int16_t* per_group, intptr_t weapon)
{
    if (weapon < 0 || weapon >= GAMECON_WEAPONS)
        return;
    add_count(&per_weapon[weapon], 1);
    for (int32_t g = 0; g < GAMECON_GROUPS; ++g)
        if (weapon < group_ends[g]) {
            add_count(&per_group[g], 1);
            break;
        }
}

int32_t player_fire(int32_t id, intptr_t weapon, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    count_shot(c->shots_fired, c->group_fired, weapon);
    return id;
}

int32_t player_hit(int32_t id, intptr_t weapon, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    count_shot(c->shots_hit, c->group_hit, weapon);
    return id;
}

int32_t player_kill(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    const auto x = static_cast<int32_t>(object);
    if (!c || !is_live(x))
        return 0;
    const int32_t team = team_of(x);
    if (team == c->friendly_team) {
        backchat_cue(cue_friend_killed);
        add_count(&c->friends_killed, 1);
    } else {
        add_count(&c->enemies_killed, 1);
        backchat_random_quip(team);
    }
    return id;
}

// ---- The player's end: death, jump-out, ejection.

int32_t saturate(int64_t v) { return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); }

// The death view: the type-2 tracking camera placed beside the dead ship, looking at it without the
// HUD, becomes the view.
void show_death_view()
{
    const world_instance* const ship = world_of(player_ship_id);
    if (!ship)
        return;
    const int64_t r = ship->radius;
    Vector3 offset{saturate(2 * r), saturate(r), saturate(3 * r)};
    if (random_in_range(0, 1) == 0)
        offset.x = -offset.x;
    Vector3 turned{};
    matrix_transform_vector(&offset, &turned, ship->matrix ? ship->matrix : &ship->orientation);
    int32_t point[3] = {saturate(int64_t{ship->position.x} + turned.x), saturate(int64_t{ship->position.y} + turned.y),
                        saturate(int64_t{ship->position.z} + turned.z)};
    const int32_t camera = named_camera_ids[tracking_camera_place - 1];
    send_message1(camera, getsym("set_position"), reinterpret_cast<intptr_t>(point));
    send_message1(camera, getsym("set_target"), player_ship_id);
    send_message1(camera, getsym("toggle_hud"), 0);
    send_message1(viewer_object_id, getsym("set_viewer"), camera);
}

int32_t player_dies(int32_t id, intptr_t, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    set_closing_text(c, line_player_died);
    send_message1(id, getsym("set_countdown"), death_countdown);
    set_record_result(c, c->status == MISSION_SUCCEEDED ? result_success : result_failed);
    const bool unhurt_draw = random_in_range(0, 1) == 0;
    const bool system_working = sim_class_link.ship_system_status(player_ship_id, 0) >= 0;
    c->wso_fate = unhurt_draw && system_working ? CREW_WOUNDED : CREW_LOST;
    show_death_view();
    return id;
}

int32_t player_gate(int32_t id, intptr_t, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    send_message1(id, getsym("set_countdown"), gate_countdown);
    const bool success = c->status == MISSION_SUCCEEDED;
    set_record_result(c, success ? result_success : result_failed);
    set_closing_text(c, success ? line_jump_succeeded : line_jump_failed);
    return id;
}

int32_t player_eject(int32_t id, intptr_t, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    send_message1(id, getsym("set_countdown"), eject_countdown);
    set_closing_text(c, line_ejected);
    set_record_result(c, c->status == MISSION_SUCCEEDED ? result_success : result_failed);
    c->wso_fate = CREW_WOUNDED;
    return id;
}

int32_t wingman_destroyed(int32_t id, intptr_t, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    c->wingman_fate = random_in_range(0, 1) != 0 ? CREW_LOST : CREW_WOUNDED;
    return id;
}

// ---- The end countdown and the clock.

int32_t set_countdown(int32_t id, intptr_t ms, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    if (c->end_countdown <= 0)
        c->end_countdown = static_cast<int16_t>(ms);
    return id;
}

int32_t get_countdown(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const gamecon_instance* const c = controller_of(id);
    return c && c->end_countdown > 0 ? c->end_countdown : 0;
}

int32_t get_time(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const gamecon_instance* const c = controller_of(id);
    return c ? c->mission_time : 0;
}

// ---- Texts for the HUD and the overlays.

void copy_line(char* out, int32_t line) { std::snprintf(out, GAMECON_TEXT_SIZE, "%s", sim_text_line(line)); }

// The number that the in-progress status line shows, by type; false for types that show a plain line.
bool status_percentage(const gamecon_instance* c, int64_t* number)
{
    const int64_t p = c->primaries, pd = c->primaries_destroyed, pk = c->primaries_captured;
    switch (record_type(c)) {
    case type_defend_mine:
    case type_defend_convoy: *number = 100 - pct(pd, p) - pct(pk, p); return true;
    case type_capture_mine:
    case type_attack_infestation: *number = pct(pk, p); return true;
    case type_attack_convoy:
    case type_intercept_mine: *number = pct(pd, p); return true;
    case type_intercept_convoy: *number = 100 - pct(not_intercepted(c), c->opposing_counted); return true;
    case type_intercept_infestation: *number = 100 - pct(c->opposing_alive, c->opposing_counted); return true;
    default: return false;
    }
}

int32_t get_status(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    const gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    char* const out = reinterpret_cast<char*>(buffer);
    if (!out)
        return id;
    const int16_t type = record_type(c);
    if (type < type_defend_mine || type > type_final_encounter)
        return id;
    if (c->status == MISSION_SUCCEEDED || c->status == MISSION_FAILED) {
        copy_line(out, c->status == MISSION_SUCCEEDED ? line_success : line_failure);
        return id;
    }
    int64_t number = 0;
    if (status_percentage(c, &number))
        std::snprintf(out, GAMECON_TEXT_SIZE, "%s %lld%%", sim_text_line(line_progress_label),
                      static_cast<long long>(number));
    else
        copy_line(out, line_in_progress);
    return id;
}

// An offer of seconds to an arrival, made again as the formation that offers it moves, kept as a time
// on the mission clock, so that the progress time counts down a second a second between the offers
// (end_offer_round: which offer counts). The offer 100000 clears them; 0 from the raid on a defended
// mine tells that the raid has landed.
int32_t progress(int32_t id, intptr_t seconds, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    const auto t = static_cast<uint32_t>(seconds);
    if (t == PROGRESS_NONE) {
        state.arrival_now = state.arrival_before = state.arrival_ms = -1;
        c->progress_time = PROGRESS_NONE;
        return id;
    }
    if (t > PROGRESS_NONE)
        return id;
    state.arrival_now = sooner(state.arrival_now, int64_t{c->mission_time} + int64_t{t} * 1000);
    hold_arrival();
    c->progress_time = seconds_to_arrival(c);
    if (t == 0 && record_type(c) == type_defend_mine)
        state.raid_landed = true;
    return id;
}

// The progress format of a mission type: 0 for types that show no progress, -1 for types outside
// the table.
int32_t progress_line(int16_t type)
{
    switch (type) {
    case type_defend_mine: return line_attack_in;
    case type_capture_mine:
    case type_attack_infestation:
    case type_intercept_infestation: return line_reinforcements_in;
    case type_attack_convoy:
    case type_defend_convoy: return line_arrival_in;
    case type_pirate_base:
    case type_intercept_convoy:
    case type_intercept_mine:
    case type_recon:
    case type_research_recon:
    case type_final_encounter: return 0;
    default: return -1;
    }
}

// How to leave a failed mission: the notice with the name of the key that the flight's input map
// binds to the jump-out; false when there is no such notice or key.
bool jump_hint(char* out)
{
    char key[32];
    const char* const notice = sim_notice_line(SIM_NOTICE_JUMP_KEY);
    if (!*notice || !map_action_key_name("gate_out", key, sizeof key))
        return false;
    simtext_fill_line(notice, "s", key, out, GAMECON_TEXT_SIZE);
    return true;
}

// Types without progress always answer 0 with an empty line; the others answer 1, with an empty line
// while no progress time is set. A failed mission of any type says instead how to leave the flight,
// which goes on until the player does; a defended mine whose raid has landed says so once no raid is
// still to come.
int32_t get_progress(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    const gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    char* const out = reinterpret_cast<char*>(buffer);
    const int32_t line = progress_line(record_type(c));
    if (line < 0)
        return 1;
    if (c->status == MISSION_FAILED && out && jump_hint(out))
        return 1;
    const bool no_raid_due = c->progress_time == 0 || c->progress_time >= PROGRESS_NONE;
    if (line == line_attack_in && state.raid_landed && no_raid_due && out) {
        std::snprintf(out, GAMECON_TEXT_SIZE, "%s", sim_notice_line(SIM_NOTICE_RAID_LANDED));
        return 1;
    }
    if (!out)
        return line == 0 ? 0 : 1;
    out[0] = '\0';
    if (line == 0)
        return 0;
    if (c->progress_time >= PROGRESS_NONE)
        return 1;
    const char* const format = sim_text_line(line);
    if (simtext_format_fits(format))
        std::snprintf(out, GAMECON_TEXT_SIZE, format, static_cast<int>(c->progress_time / 60),
                      static_cast<int>(c->progress_time % 60));
    return 1;
}

// ---- Score, crew statistics and the stored result.

// The base score of a success: 7500 when it was won cleanly by its type's measure, else 5000.
int64_t success_base(const gamecon_instance* c)
{
    const int64_t p = c->primaries, pd = c->primaries_destroyed, pk = c->primaries_captured;
    const bool none_opposing = c->opposing_alive == 0;
    bool clean = false;
    switch (record_type(c)) {
    case type_defend_mine:
    case type_capture_mine:
    case type_defend_convoy:
    case type_attack_infestation:
    case type_intercept_infestation: clean = pct(pd, p) + pct(pk, p) == 0 && none_opposing; break;
    case type_attack_convoy:
    case type_pirate_base:
    case type_intercept_convoy:
    case type_intercept_mine: clean = none_opposing; break;
    case type_recon:
    case type_research_recon:
    case type_final_encounter: clean = true; break;
    default: break;
    }
    return clean ? 7500 : 5000;
}

int32_t get_score(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    const int64_t base = c->status == MISSION_SUCCEEDED ? success_base(c) : 0;
    const int64_t killed = c->enemies_killed;
    // Units that got away count as left, as the alive ones do: an escaped enemy scores nothing and a
    // friendly convoy that arrived costs nothing.
    const int64_t opposing_left = int64_t{c->opposing_alive} + c->opposing_escaped;
    const int64_t friendly_left = int64_t{c->friendly_alive} + c->friendly_escaped;
    int64_t score = base + 250 * killed + 100 * (c->opposing_counted - opposing_left - killed) +
                    100 * (friendly_left - c->friendly_counted) - 400 * int64_t{c->friends_killed};
    if (option_set == OPTION_SET_ARCADE)
        score *= arcade_score_factor;
    return saturate(score);
}

int32_t wso_action(int32_t id, intptr_t kind, intptr_t value, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    const auto amount = static_cast<int32_t>(value);
    if (kind == WSO_ACTION_LOCK) {
        ++c->wso_locks;
        c->lock_time_sum += amount;
    } else if (kind == WSO_ACTION_DETECTION) {
        ++c->wso_detections;
        c->detection_sum += amount;
    }
    return id;
}

int32_t store_data(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    const int32_t score = send_message0(id, getsym("get_score"));
    sim_result_write_i32(sr_mission_time, c->mission_time);
    sim_result_write_i16(sr_friendly_team, static_cast<int16_t>(c->friendly_team));
    sim_result_write_i16(sr_opposing_team, static_cast<int16_t>(c->opposing_team));
    sim_result_write_i32(sr_score, score);
    for (size_t i = 0; i < GAMECON_WEAPONS; ++i) {
        sim_result_write_i16(sr_shots_fired + 2 * i, c->shots_fired[i]);
        sim_result_write_i16(sr_shots_hit + 2 * i, c->shots_hit[i]);
    }
    for (size_t g = 0; g < GAMECON_GROUPS; ++g) {
        sim_result_write_i16(sr_groups + 4 * g, c->group_fired[g]);
        sim_result_write_i16(sr_groups + 4 * g + 2, c->group_hit[g]);
    }
    // The units left of each side: those alive and those that got away, so that the debrief counts
    // as lost only the units destroyed or captured.
    const auto friendly_left = static_cast<int16_t>(c->friendly_alive + c->friendly_escaped);
    const auto opposing_left = static_cast<int16_t>(c->opposing_alive + c->opposing_escaped);
    const int16_t counts[] = {c->enemies_killed,    c->friends_killed,    c->friendly_counted, c->opposing_counted,
                              friendly_left,        opposing_left,        c->primaries,        c->primaries_destroyed,
                              c->primaries_escaped, c->primaries_captured};
    for (size_t k = 0; k < std::size(counts); ++k)
        sim_result_write_i16(sr_counts + 2 * k, counts[k]);
    static_assert(sr_counts + 2 * std::size(counts) == sr_status);
    sim_result_write_i16(sr_status, c->status);
    std::memcpy(sim_result + sr_closing_text, c->closing_text, GAMECON_CLOSING_TEXT_SIZE);
    sim_result_write_i16(sr_wso_fate, c->wso_fate);
    sim_result_write_i32(sr_detections, c->wso_detections);
    sim_result_write_i32(sr_detection_sum, c->detection_sum);
    sim_result_write_i32(sr_locks, c->wso_locks);
    sim_result_write_i32(sr_lock_sum, c->lock_time_sum);
    sim_result_write_i16(sr_wingman_fate, c->wingman_fate);
    return id;
}

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding bindings[] = {
    {"set_mission", 2, set_mission},
    {"get_mission", 2, get_mission},
    {"update", 1, update},
    {"new_child", 2, new_child},
    {"new_primary_child", 2, new_primary_child},
    {"child_dies", 2, child_dies},
    {"child_escapes", 2, child_escapes},
    {"child_captured", 2, child_captured},
    {"player_fire", 2, player_fire},
    {"player_hit", 2, player_hit},
    {"player_kill", 2, player_kill},
    {"player_dies", 1, player_dies},
    {"player_gate", 1, player_gate},
    {"player_eject", 1, player_eject},
    {"wingman_destroyed", 1, wingman_destroyed},
    {"set_countdown", 2, set_countdown},
    {"get_countdown", 1, get_countdown},
    {"get_time", 1, get_time},
    {"get_status", 2, get_status},
    {"progress", 2, progress},
    {"get_progress", 2, get_progress},
    {"get_score", 1, get_score},
    {"wso_action", 3, wso_action},
    {"store_data", 1, store_data},
};
// Selectors the controller sends to others and to itself.
constexpr const char* sent_selectors[] = {"get_team",   "active_object", "set_primary", "set_position",
                                          "set_target", "toggle_hud",    "set_viewer"};
}  // namespace

int64_t pct(int64_t x, int64_t n) { return n == 0 ? 0 : (100 * x + n / 2) / n; }

int32_t mission_status(const gamecon_instance* c)
{
    const int64_t p = c->primaries, pd = c->primaries_destroyed, pe = c->primaries_escaped;
    const int64_t pk = c->primaries_captured, ea = c->opposing_alive, et = c->opposing_counted;
    const int16_t type = record_type(c);
    switch (type) {
    case type_defend_mine: {
        const int64_t lost = pct(pd, p) + pct(pk, p);
        if (ea <= 0 && lost < 34)
            return MISSION_SUCCEEDED;
        return lost >= 34 ? MISSION_FAILED : MISSION_IN_PROGRESS;
    }
    case type_capture_mine:
    case type_attack_infestation:
        if (pct(pk, p) >= 66 || (ea + pk + pd == p && pct(pd, p) < 34))
            return MISSION_SUCCEEDED;
        return pct(pd, p) >= 34 ? MISSION_FAILED : MISSION_IN_PROGRESS;
    case type_attack_convoy: return attack_convoy_status(c);
    case type_defend_convoy:
        if ((ea == 0 && pct(pd, p) + pct(pk, p) <= 50) || pct(pe, p) >= 50)
            return MISSION_SUCCEEDED;
        return pct(pd, p) + pct(pk, p) > 50 ? MISSION_FAILED : MISSION_IN_PROGRESS;
    case type_pirate_base:
    case type_final_encounter: return pct(pd, p) >= 100 ? MISSION_SUCCEEDED : MISSION_IN_PROGRESS;
    case type_intercept_convoy: return pct(not_intercepted(c), et) < 30 ? MISSION_SUCCEEDED : MISSION_IN_PROGRESS;
    case type_intercept_mine: return pct(pd, p) >= 70 ? MISSION_SUCCEEDED : MISSION_IN_PROGRESS;
    case type_intercept_infestation: return infestation_status(c);
    case type_recon:
    case type_research_recon: return recon_status(type);
    default: return MISSION_IN_PROGRESS;
    }
}

void declare_gamecon_class()
{
    gamecon_class = new_class(sizeof(class_record), "gamecon", sizeof(gamecon_instance), world_class);
    if (!gamecon_class)
        stop("%s %d", __FILE__, __LINE__);
    for (const Binding& binding : bindings)
        declare_method(gamecon_class, binding.selector, binding.arity, binding.handler);
    for (const char* name : sent_selectors)
        getsym(name);
}

int32_t new_gamecon()
{
    const int32_t id = gamecon_class ? new_object(gamecon_class) : 0;
    gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    c->progress_time = PROGRESS_NONE;
    c->end_countdown = 0;
    c->wso_fate = c->wingman_fate = CREW_UNHURT;
    c->status = MISSION_IN_PROGRESS;
    state = ControllerState{};
    attach_object(id);
    replay_record_create(id);
    return id;
}
