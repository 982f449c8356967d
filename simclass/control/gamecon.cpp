// The mission controller, which judges and scores the mission being flown.
#include "simclass/control/gamecon.h"

#include <cstring>
#include <iterator>

#include "engine/base/frameclock.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/simresult.h"
#include "sim/screens/debrief.h"
#include "sim/text/simtext.h"

class_record* gamecon_class = nullptr;

namespace {
constexpr int16_t team_player = 1;
constexpr int16_t team_aliens = 2;
constexpr int16_t team_pirates = 3;
constexpr int32_t gate_countdown = 2000;
constexpr int32_t eject_countdown = 1000;
constexpr int16_t fate_wounded = 2;
constexpr int32_t line_jump_failed = 7, line_jump_succeeded = 8, line_ejected = 9;
constexpr int32_t result_success = 3, result_failed = 0;
constexpr int32_t arcade_score_factor = 10;

// sim_result offsets.
constexpr size_t sr_mission_time = 0, sr_friendly_team = 4, sr_opposing_team = 6, sr_score = 8;
constexpr size_t sr_shots_fired = 12, sr_shots_hit = 44, sr_groups = 76, sr_counts = 88, sr_status = 108;
constexpr size_t sr_closing_text = 110, sr_wso_fate = 160, sr_detections = 162, sr_detection_sum = 166;
constexpr size_t sr_locks = 170, sr_lock_sum = 174, sr_wingman_fate = 178;

gamecon_instance* controller_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && handle->klass == gamecon_class ? static_cast<gamecon_instance*>(handle->instance) : nullptr;
}

// pct(x, n): (100 x + n / 2) / n, 0 when n is 0.
int64_t pct(int64_t x, int64_t n) { return n == 0 ? 0 : (100 * x + n / 2) / n; }

int16_t record_type(const gamecon_instance* c)
{
    return c->mission ? static_cast<int16_t>(c->mission[MR_TYPE] | c->mission[MR_TYPE + 1] << 8) : 0;
}

int16_t record_side(const gamecon_instance* c, size_t field)
{
    return static_cast<int16_t>(c->mission[field] | c->mission[field + 1] << 8);
}

void set_record_result(gamecon_instance* c, int32_t result)
{
    if (!c->mission)
        return;
    const uint32_t bits = static_cast<uint32_t>(result);
    for (int i = 0; i < 4; ++i)
        c->mission[MR_RESULT + i] = static_cast<uint8_t>(bits >> (8 * i));
}

void set_closing_text(gamecon_instance* c, int32_t line)
{
    std::strncpy(c->closing_text, sim_text_line(line), GAMECON_CLOSING_TEXT_SIZE - 1);
    c->closing_text[GAMECON_CLOSING_TEXT_SIZE - 1] = '\0';
}

int32_t set_teams(int32_t id, intptr_t record, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    c->mission = reinterpret_cast<uint8_t*>(record);
    if (!c->mission)
        return id;
    const uint16_t attacker = static_cast<uint16_t>(side_to_team(record_side(c, MR_ATTACKER)));
    const uint16_t defender = static_cast<uint16_t>(side_to_team(record_side(c, MR_DEFENDER)));
    switch (record_type(c)) {
    case 1:
    case 4: c->friendly_team = defender, c->opposing_team = attacker; break;
    case 2:
    case 3: c->friendly_team = attacker, c->opposing_team = defender; break;
    case 5: c->friendly_team = attacker, c->opposing_team = team_aliens; break;
    case 6: c->friendly_team = team_player, c->opposing_team = team_pirates; break;
    case 7:
    case 8: c->friendly_team = team_player, c->opposing_team = defender; break;
    case 9:
    case 10:
    case 11:
    case 12: c->friendly_team = team_player, c->opposing_team = team_aliens; break;
    default: break;
    }
    return id;
}

// The flight ends when the countdown passes 0: the status decides the record's result.
void end_flight(gamecon_instance* c)
{
    c->status = static_cast<int16_t>(mission_status(c));
    if (c->status == MISSION_SUCCEEDED)
        set_record_result(c, result_success);
    else if (c->status == MISSION_FAILED)
        set_record_result(c, result_failed);
    else
        set_record_result(c, c->opposing_alive == 0 ? result_success : result_failed);
    debrief_begin();
}

int32_t update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    c->mission_time += static_cast<int32_t>(frame_ms);
    c->status = static_cast<int16_t>(mission_status(c));
    if (c->end_countdown > 0) {
        int16_t left = static_cast<int16_t>(c->end_countdown - static_cast<int32_t>(frame_ms));
        if (left == 0)
            left = -1;
        c->end_countdown = left;
        if (left <= 0)
            end_flight(c);
    }
    return id;
}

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
    c->wso_fate = fate_wounded;
    return id;
}

int32_t get_score(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    const int64_t p = c->primaries, pd = c->primaries_destroyed, pk = c->primaries_captured;
    const int64_t ea = c->opposing_alive;
    int64_t base = 0;
    if (c->status == MISSION_SUCCEEDED) {
        base = 5000;
        bool clean = false;
        switch (record_type(c)) {
        case 1:
        case 2:
        case 4:
        case 5:
        case 9: clean = pct(pd, p) + pct(pk, p) == 0 && ea == 0; break;
        case 3:
        case 6:
        case 7:
        case 8: clean = ea == 0; break;
        case 10:
        case 11:
        case 12: clean = true; break;
        default: break;
        }
        if (clean)
            base = 7500;
    }
    int64_t score = base + 250 * static_cast<int64_t>(c->enemies_killed) +
                    100 * (static_cast<int64_t>(c->opposing_counted) - ea - c->enemies_killed) +
                    100 * (static_cast<int64_t>(c->friendly_alive) - c->friendly_counted) -
                    400 * static_cast<int64_t>(c->friends_killed);
    if (option_set == 0)
        score *= arcade_score_factor;
    return static_cast<int32_t>(score);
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
    for (int i = 0; i < GAMECON_WEAPONS; ++i) {
        sim_result_write_i16(sr_shots_fired + 2 * static_cast<size_t>(i), c->shots_fired[i]);
        sim_result_write_i16(sr_shots_hit + 2 * static_cast<size_t>(i), c->shots_hit[i]);
    }
    for (size_t g = 0; g < 3; ++g) {
        sim_result_write_i16(sr_groups + 4 * g, c->group_fired[g]);
        sim_result_write_i16(sr_groups + 4 * g + 2, c->group_hit[g]);
    }
    const int16_t counts[] = {c->enemies_killed,    c->friends_killed,    c->friendly_counted, c->opposing_counted,
                              c->friendly_alive,    c->opposing_alive,    c->primaries,        c->primaries_destroyed,
                              c->primaries_escaped, c->primaries_captured};
    for (size_t k = 0; k < std::size(counts); ++k)
        sim_result_write_i16(sr_counts + 2 * k, counts[k]);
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
}  // namespace

int32_t mission_status(const gamecon_instance* c)
{
    const int64_t p = c->primaries, pd = c->primaries_destroyed, pe = c->primaries_escaped;
    const int64_t pk = c->primaries_captured, ea = c->opposing_alive, et = c->opposing_counted;
    switch (record_type(c)) {
    case 1: {
        const int64_t lost = pct(pd, p) + pct(pk, p);
        if (ea <= 0 && lost < 34)
            return MISSION_SUCCEEDED;
        return lost >= 34 ? MISSION_FAILED : MISSION_IN_PROGRESS;
    }
    case 2:
    case 5:
        if (pct(pk, p) >= 66 || (ea + pk + pd == p && pct(pd, p) < 34))
            return MISSION_SUCCEEDED;
        return pct(pd, p) >= 34 ? MISSION_FAILED : MISSION_IN_PROGRESS;
    case 3: return pct(pd, p) >= 66 ? MISSION_SUCCEEDED : MISSION_IN_PROGRESS;
    case 4:
        if ((ea == 0 && pct(pd, p) + pct(pk, p) <= 50) || pct(pe, p) >= 50)
            return MISSION_SUCCEEDED;
        return pct(pd, p) + pct(pk, p) > 50 ? MISSION_FAILED : MISSION_IN_PROGRESS;
    case 6:
    case 12: return pct(pd, p) >= 100 ? MISSION_SUCCEEDED : MISSION_IN_PROGRESS;
    case 7: return pct(ea, et) < 30 ? MISSION_SUCCEEDED : MISSION_IN_PROGRESS;
    case 8: return pct(pd, p) >= 70 ? MISSION_SUCCEEDED : MISSION_IN_PROGRESS;
    case 9:
        if (et == p)
            return MISSION_SUCCEEDED;
        return (100 * (ea - pd) + (et - p) / 2) / (et - p) < 25 ? MISSION_SUCCEEDED : MISSION_IN_PROGRESS;
    case 10:
    case 11:
        // The ship's sensor sweep and recon scan do not exist yet: without a ship the mission has failed.
        return player_ship_id ? MISSION_IN_PROGRESS : MISSION_FAILED;
    default: return MISSION_IN_PROGRESS;
    }
}

void declare_gamecon_class()
{
    gamecon_class = new_class(sizeof(class_record), "gamecon", sizeof(gamecon_instance), world_class);
    if (!gamecon_class)
        stop("%s %d", __FILE__, __LINE__);
    declare_method(gamecon_class, "set_mission", 2, set_teams);
    declare_method(gamecon_class, "update", 1, update);
    declare_method(gamecon_class, "player_gate", 1, player_gate);
    declare_method(gamecon_class, "player_eject", 1, player_eject);
    declare_method(gamecon_class, "set_countdown", 2, set_countdown);
    declare_method(gamecon_class, "get_countdown", 1, get_countdown);
    declare_method(gamecon_class, "get_time", 1, get_time);
    declare_method(gamecon_class, "get_score", 1, get_score);
    declare_method(gamecon_class, "store_data", 1, store_data);
}

int32_t new_gamecon()
{
    const int32_t id = gamecon_class ? new_object(gamecon_class) : 0;
    gamecon_instance* const c = controller_of(id);
    if (!c)
        return 0;
    c->progress_time = PROGRESS_NONE;
    c->end_countdown = 0;
    c->wso_fate = c->wingman_fate = 0;
    c->status = MISSION_IN_PROGRESS;
    attach_object(id);
    replay_record_create(id);
    return id;
}
