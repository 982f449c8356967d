// The flights of the first six turns of the campaigns the game deals (see dealt_campaigns.h): every
// mission a turn offers is generated, placed and flown by the game's own code from the sample data, with
// the random sequence the campaign saved (as the game takes it up when the campaign is loaded), twice:
// once by a plain pilot, once left idle. The pilot's flight first leaves the controls untouched for ten
// seconds (on the first turn nothing may hit the ship then: no shield quarter is struck, its hull,
// systems and weapon pods stay whole, at an oncoming convoy only the shields may be struck, and the score
// stays 0); then the plain pilot attacks (the HUD's choice of the nearest enemy, the arrow keys, the gun
// fired while the target sits near the sight, a target on a moon's ground taken in runs at it, out
// through a gate once the mission is won). The idle flight touches no control for twelve minutes and
// notes when its ship is first hit; both note when a primary of the mission is first destroyed or
// captured (the transport of a convoy, defended or attacked). The flights of each campaign and turn are a
// test of their own (so that a test run flies them side by side): every campaign flies its first turn,
// the pilot leaves only a mission won, and no attack is won by the idle ship (a mine's capture included:
// the sponsor's own landing force, which could take a mine alone, comes only with the stronger sponsors
// of later turns). Each turn's tally then reads what they came to, prints the table, and asks that every
// mission type the turn deals is won alive by the pilot in at least half of the campaigns that deal it,
// that the idle ship wins a defence of a mine or a convoy in at most a quarter of them, and that on the
// first turn nearly every campaign offers a mission the pilot wins alive, and that on the first two turns
// no convoy defence, flown or idle, loses a transport in its first minute; for each defence it also
// prints when a primary was first lost, at the earliest. A test run flies the first turn; DROV_FLIGHT_TURNS
// (CMake) up to 6 flies the later turns too. Under the sanitizers the pilot flies the first turn of one
// campaign, for what the sanitizers see in it.
//
// A probe for tuning the sample data, not a test: with DROV_FLIGHT_IDLE_PROBE=N in the environment each
// campaign's turn instead flies only the idle flights of the defences it deals, for ninety seconds each,
// and prints when the ship was first hit, how near the raiders' fighters came and when the defended side
// first lost a primary; N above 0 also prints every N seconds where the ship and every raider are, with
// its movement mode and order (and their arguments). The turn's checks and its tally are skipped, and
// reported so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "game/strategy/offers.h"
#include "game/texts/genstr.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "kit/simkit.h"
#include "sim/ai/unitrecords.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "simclass/base/classtable.h"
#include "simclass/control/gamecon.h"
#include "simclass/missions/dealt_campaigns.h"
#include "simclass/missions/sample_flight.h"
#include "simclass/pilot.h"
#include "simclass/player/upnship.h"
#include "test_support.h"

#ifdef DROV_GAME_PROGRAM
namespace campaign_flights {
namespace {
namespace fs = std::filesystem;

constexpr uint32_t flight_frame_ms = 20;
// The idle flight runs at ten frames a second (as on a slow machine: a frame's time is the game's to
// take, up to a quarter of a second) for up to twelve minutes, long enough for a convoy to arrive or
// pass, until its mission is decided or its ship destroyed.
constexpr uint32_t idle_frame_ms = 100;
constexpr int idle_frames = 7200;
// Ten seconds untouched; then at most a minute and a half of attack in space, two minutes over a moon
// (where the mine's turrets are silenced in runs at them, or its raiders met over it), and the end of
// the flight after the jump out (a gate passage, a two-second countdown).
constexpr int untouched_frames = 500;
constexpr int attack_frames = 4500;
constexpr int surface_attack_frames = 6000;
constexpr int end_frames = 500;
// A defence is won by bringing down every raider (a convoy comes home only after about eight and a half
// minutes): it is flown for up to four minutes in space, against the boarders a convoy's escort fights
// beside the pilot, and five over a moon, where the raid's transport reaches the mine four to five
// minutes in.
constexpr int defence_attack_frames = 12000;
constexpr int surface_defence_attack_frames = 15000;
// The time by which the raiders of a defence come for the idle ship.
constexpr int32_t idle_shot_within_ms = 90000;
constexpr int idle_shot_within_frames = idle_shot_within_ms / idle_frame_ms;
// The time a new player has to find a first-turn convoy's raiders.
constexpr int32_t first_minute_ms = 60000;

int32_t score() { return send_message0(gamecon_id, getsym("get_score")); }
bool flying() { return sim_screen_state != SIM_STATE_MISSION_OVER; }
int32_t mission_status()
{
    const gamecon_instance* const c = flight_controller();
    return c ? c->status : MISSION_IN_PROGRESS;
}
// Whether a primary of the mission has been destroyed or captured.
bool primary_lost()
{
    const gamecon_instance* const c = flight_controller();
    return c && c->primaries_destroyed + c->primaries_captured > 0;
}

// Frames flown in the present flight.
uint32_t flight_frames = 0;

// Flies a frame as the game's main loop does: the frame clock, its game time and its frame count
// advance with every frame (formation centres, hit memories and radio intervals go by them).
void fly_frame(uint32_t frame_ms = flight_frame_ms)
{
    ++flight_frames;
    kit_set_clock(frame_ms, frame_ms / 10, flight_frames * (frame_ms / 10));
    kit_set_frame_count(flight_frames);
    sim_frame();
}

// What a hit leaves on the player's ship: its shield quarters (and whether one shows a hit), its hull,
// its ten systems and its weapon pods.
struct Harm {
    int16_t shields[SHIELD_QUARTER_COUNT] = {};
    bool shield_hit = false;
    int32_t strength = 0;
    int damaged_systems = 0;
    int damaged_pods = 0;
};

// Whether the ship was hit since it was as unharmed: a quarter struck or weaker, less hull, a system or
// a pod damaged.
bool hit_since(const Harm& now, const Harm& unharmed)
{
    return now.shield_hit || !std::equal(std::begin(now.shields), std::end(now.shields), unharmed.shields) ||
           now.strength != unharmed.strength || now.damaged_systems + now.damaged_pods > 0;
}

Harm harm_of(const upnship_instance* ship)
{
    Harm harm;
    std::copy(std::begin(ship->shield_quarter), std::end(ship->shield_quarter), harm.shields);
    harm.shield_hit = std::any_of(std::begin(ship->shield_hit_timer), std::end(ship->shield_hit_timer),
                                  [](int16_t timer) { return timer > 0; });
    harm.strength = ship->strength;
    for (const int32_t state : ship->system_state)
        harm.damaged_systems += state < 0;
    if (ship->hardpoints)
        for (const ListNode* node = ship->hardpoints->next; node != ship->hardpoints; node = node->next)
            harm.damaged_pods +=
                send_message0(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)), getsym("get_damage")) < 0;
    return harm;
}

std::string describe(const Harm& harm)
{
    std::string text = "shields";
    for (const int16_t quarter : harm.shields)
        text += " " + std::to_string(quarter);
    return text + (harm.shield_hit ? " (hit)" : "") + ", hull " + std::to_string(harm.strength) + ", " +
           std::to_string(harm.damaged_systems) + " systems and " + std::to_string(harm.damaged_pods) +
           " weapon pods damaged";
}

constexpr int16_t attack_convoy_type = 3;
constexpr int16_t defend_mine_type = 1;
constexpr int16_t defend_convoy_type = 4;
bool defence_mission(int16_t type) { return type == defend_mine_type || type == defend_convoy_type; }

const char* type_name(int16_t type)
{
    static const char* const names[] = {"none",           "defend mine",        "capture mine", "attack convoy",
                                        "defend convoy",  "attack infestation", "attack base",  "intercept convoy",
                                        "intercept mine", "intercept inf.",     "recon",        "research recon",
                                        "final encounter"};
    return type >= 0 && type <= 12 ? names[type] : "?";
}

// The missions won by taking the fight to the enemy (capturing a mine, destroying a convoy, an
// infestation, a base, a raid or the aliens' front): an idle ship wins none of them.
bool attack_mission(int16_t type) { return type == 2 || type == 3 || (type >= 5 && type <= 9) || type == 12; }

// Milliseconds as seconds with two decimals.
std::string seconds(int32_t ms)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", ms / 1000.0);
    return text;
}

// When a primary was lost, "none" without a loss.
std::string loss_time(int32_t ms) { return ms < 0 ? std::string("none") : seconds(ms) + " s"; }

// One offer flown twice: its campaign, turn, type and place, how the pilot's attack ended and how the
// idle flight ended.
struct Flight {
    int campaign = 0;
    int turn = 0;
    int32_t seed = 0;
    int16_t type = 0;
    int16_t location = 0;
    int16_t attacker_team = 0;   // the team of the mission's attacking side
    int16_t attacker_level = 0;  // the levels the mission generator chose for the two sides
    int16_t defender_level = 0;
    int frames = 0;
    bool won = false;         // the mission succeeded
    bool left_alive = false;  // the pilot went out through the gate alive
    int32_t end_score = 0;
    int32_t first_control_loss_ms = -1;  // when flight control or the engines were first damaged
    int32_t idle_hit_ms = -1;            // when the ship was first hit in the ten untouched seconds
    bool idle_won = false;               // the idle flight's mission succeeded with the ship alive
    bool idle_died = false;              // the idle ship was destroyed
    int32_t idle_end_ms = -1;            // when the idle flight's mission was decided or its ship died
    int32_t idle_shot_ms = -1;           // when the idle flight's ship was first hit
    int32_t primary_lost_ms = -1;        // when a primary was first destroyed or captured in the pilot's
    int32_t idle_primary_lost_ms = -1;   // flight (counted from the launch), and in the idle flight
    bool won_alive() const { return won && left_alive; }
};

// A flight as a line of numbers, and back.
std::string flight_line(const Flight& f)
{
    std::ostringstream line;
    line << f.campaign << ' ' << f.turn << ' ' << f.seed << ' ' << f.type << ' ' << f.location << ' ' << f.attacker_team
         << ' ' << f.attacker_level << ' ' << f.defender_level << ' ' << f.frames << ' ' << f.won << ' ' << f.left_alive
         << ' ' << f.end_score << ' ' << f.first_control_loss_ms << ' ' << f.idle_hit_ms << ' ' << f.idle_won << ' '
         << f.idle_died << ' ' << f.idle_end_ms << ' ' << f.idle_shot_ms << ' ' << f.primary_lost_ms << ' '
         << f.idle_primary_lost_ms << '\n';
    return line.str();
}

bool read_flight(std::istream& in, Flight& f)
{
    return static_cast<bool>(in >> f.campaign >> f.turn >> f.seed >> f.type >> f.location >> f.attacker_team >>
                             f.attacker_level >> f.defender_level >> f.frames >> f.won >> f.left_alive >> f.end_score >>
                             f.first_control_loss_ms >> f.idle_hit_ms >> f.idle_won >> f.idle_died >> f.idle_end_ms >>
                             f.idle_shot_ms >> f.primary_lost_ms >> f.idle_primary_lost_ms);
}

// A flight as a line of the table.
std::string describe_flight(const Flight& f)
{
    char line[320];
    const std::string idle_hit = f.idle_hit_ms < 0 ? "" : "hit idle at " + seconds(f.idle_hit_ms) + " s, ";
    const std::string idle_end = f.idle_end_ms < 0 ? "idle: undecided"
                                 : f.idle_won      ? "idle: won at " + seconds(f.idle_end_ms) + " s"
                                 : f.idle_died     ? "idle: dead at " + seconds(f.idle_end_ms) + " s"
                                                   : "idle: lost at " + seconds(f.idle_end_ms) + " s";
    const std::string idle_shot = f.idle_shot_ms < 0 ? ", never hit" : ", hit at " + seconds(f.idle_shot_ms) + " s";
    const std::string primary_lost = defence_mission(f.type)
                                         ? ", first primary lost: " + loss_time(f.primary_lost_ms) + " (pilot), " +
                                               loss_time(f.idle_primary_lost_ms) + " (idle)"
                                         : "";
    std::snprintf(
        line, sizeof line,
        "turn %d campaign %d %-16s at %3d, team %d, levels %d/%d: %s%s%s, score %d after %d s, control lost %s; "
        "%s%s%s\n",
        f.turn, f.campaign, type_name(f.type), f.location, f.attacker_team, f.attacker_level, f.defender_level,
        idle_hit.c_str(), f.won ? "won" : "not won", f.left_alive ? " alive" : (f.won ? " but not out alive" : ""),
        f.end_score, f.frames / 50,
        f.first_control_loss_ms < 0 ? "never" : (std::to_string(f.first_control_loss_ms / 1000) + " s").c_str(),
        idle_end.c_str(), idle_shot.c_str(), primary_lost.c_str());
    return line;
}

// The flights of a campaign's turn beside the dealt campaigns, where a test run's tally reads them.
fs::path flights_file(int turn, int campaign)
{
    return dealt_campaigns_folder() /
           ("turn" + std::to_string(turn) + "_campaign" + std::to_string(campaign) + ".flights");
}

// The flights this process flew, by turn and campaign.
std::map<std::pair<int, int>, std::vector<Flight>>& flown()
{
    static std::map<std::pair<int, int>, std::vector<Flight>> flights;
    return flights;
}

class CampaignFlights : public SampleFlightTest {
protected:
    // The offers of the turn in the campaign state: their slots in the current list.
    static std::vector<int16_t> offered_slots()
    {
        std::vector<int16_t> slots;
        for (int16_t slot = 0; slot < OFFER_LIST_LENGTH; ++slot)
            if (campaign_read_i16(mission_slot_record(slot) + MR_TYPE) != MISSION_EMPTY)
                slots.push_back(slot);
        return slots;
    }

    // The campaign as saved, with the random sequence it saved, as a load takes it up.
    static void take_up(const std::string& campaign)
    {
        std::memcpy(campaign_state, campaign.data(), CAMPAIGN_STATE_SIZE);
        arcade_restore_mode();
        random_seed(static_cast<uint32_t>(campaign_read_i32(CS_SEED)));
    }

    // Flies every offer of the campaign's turn, each in a flight world of its own from the campaign as
    // it was saved, left idle and then by the pilot; an ended campaign has none.
    std::vector<Flight> fly_turn(int turn, int campaign);
    // The pilot's flight of the offer of the slot: untouched for ten seconds, then the attack.
    Flight fly_offer(int turn, int campaign, int16_t slot);
    // The idle flight of the offer of the slot: untouched for twelve minutes, or until its mission is
    // decided or its ship destroyed.
    void fly_idle(int16_t slot, Flight& flight);
    // The probe (see the top of the file): the idle flights of the turn's defences, ninety seconds each.
    void probe_turn(int turn, int campaign, int trace_seconds);
    void probe_idle(int16_t slot, const std::string& title, int trace_seconds);

private:
    // A new flight world for the next flight (the test's own for the first).
    void next_world()
    {
        if (!fresh_world_) {
            TearDown();
            SetUp();
        }
        fresh_world_ = false;
    }
    bool fresh_world_ = true;
};

std::vector<Flight> CampaignFlights::fly_turn(int turn, int campaign)
{
    std::vector<Flight> flights;
    const std::string saved = dealt_campaign(campaign, turn);
    if (saved.empty())
        return flights;
    EXPECT_EQ(saved.size(), CAMPAIGN_STATE_SIZE);
    if (saved.size() != CAMPAIGN_STATE_SIZE)
        return flights;
    take_up(saved);
    const std::vector<int16_t> slots = offered_slots();
    EXPECT_FALSE(slots.empty()) << "campaign " << campaign << " offers missions on turn " << turn;
    for (const int16_t slot : slots) {
        SCOPED_TRACE("campaign " + std::to_string(campaign) + ", turn " + std::to_string(turn) + ", offer " +
                     std::to_string(slot) + ": " + type_name(campaign_read_i16(mission_slot_record(slot) + MR_TYPE)));
        next_world();
        take_up(saved);
        Flight flight = fly_offer(turn, campaign, slot);
        if (!built_with_sanitizers()) {
            next_world();
            take_up(saved);
            fly_idle(slot, flight);
        }
        flights.push_back(flight);
    }
    return flights;
}

void CampaignFlights::fly_idle(int16_t slot, Flight& flight)
{
    flight_frames = 0;
    pilot_release();
    start_flight(slot);
    const upnship_instance* const start = upnship_of(player_ship_id);
    const Harm unharmed = start ? harm_of(start) : Harm{};
    for (int frame = 1; frame <= idle_frames && flying(); ++frame) {
        fly_frame(idle_frame_ms);
        const upnship_instance* const ship = upnship_of(player_ship_id);
        const bool dead = !ship || ship->dead || ship->death_timer;
        if (flight.idle_shot_ms < 0 && (dead || hit_since(harm_of(ship), unharmed)))
            flight.idle_shot_ms = frame * static_cast<int32_t>(idle_frame_ms);
        if (flight.idle_primary_lost_ms < 0 && primary_lost())
            flight.idle_primary_lost_ms = frame * static_cast<int32_t>(idle_frame_ms);
        const int32_t status = mission_status();
        if (dead || status != MISSION_IN_PROGRESS) {
            flight.idle_died = dead;
            flight.idle_won = !dead && status == MISSION_SUCCEEDED;
            flight.idle_end_ms = frame * static_cast<int32_t>(idle_frame_ms);
            return;
        }
    }
}

// A point in whole metres.
std::string metres(const Vector3& p)
{
    return "(" + std::to_string(p.x / 1024) + " " + std::to_string(p.y / 1024) + " " + std::to_string(p.z / 1024) + ")";
}

// Metres between two points.
int64_t metres_between(const Vector3& a, const Vector3& b)
{
    return static_cast<int64_t>(std::sqrt(std::pow((a.x - b.x) / 1024.0, 2) + std::pow((a.y - b.y) / 1024.0, 2) +
                                          std::pow((a.z - b.z) / 1024.0, 2)));
}

// An order's or a movement mode's argument: a point in metres for the codes that own a position block,
// else the object's id.
std::string argument(intptr_t value, bool owns_position)
{
    if (!owns_position || value == 0)
        return "id " + std::to_string(value);
    const int32_t* const block = reinterpret_cast<const int32_t*>(value);
    return metres(Vector3{block[0], block[1], block[2]});
}

// The team's units, each with its class name.
template <typename Visit>
void for_each_unit(int16_t team, Visit visit)
{
    for (const ListNode* node = team_list[team]->next; node != team_list[team]; node = node->next)
        if (const object_handle* const handle =
                object_handle_of(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item))))
            visit(static_cast<const active_instance*>(handle->instance), handle->klass->name);
}

// Metres from the ship to the team's nearest fighter, -1 with none.
int64_t nearest_fighter(int16_t team, const upnship_instance* ship)
{
    int64_t nearest = -1;
    for_each_unit(team, [&](const active_instance* unit, const char* class_name) {
        const int64_t away = metres_between(unit->position, ship->position);
        if (std::strcmp(class_name, "fighter") == 0 && (nearest < 0 || away < nearest))
            nearest = away;
    });
    return nearest;
}

// Where the team's units are, their movement modes and orders, and where the ship is.
void print_raiders(int16_t team, const upnship_instance* ship, double at_seconds)
{
    for_each_unit(team, [&](const active_instance* unit, const char* class_name) {
        std::printf("  %6.1f s %-12s mode %2d %s, order %2d %s, at %s, %lld m from the ship\n", at_seconds, class_name,
                    unit->ai_mode,
                    argument(unit->mode_arg,
                             unit->ai_mode == MODE_CRUI || unit->ai_mode == MODE_PTRL || unit->ai_mode == MODE_GMOV)
                        .c_str(),
                    unit->order,
                    argument(unit->order_arg, unit->order == ORDER_OWNED_POSITION || unit->order == ORDER_MOVE ||
                                                  unit->order == ORDER_OWNED_POSITION_2)
                        .c_str(),
                    metres(unit->position).c_str(),
                    static_cast<long long>(metres_between(unit->position, ship->position)));
    });
    std::printf("  %6.1f s the ship (%d) at %s, speed %d\n", at_seconds, player_ship_id, metres(ship->position).c_str(),
                ship->speed);
}

void CampaignFlights::probe_turn(int turn, int campaign, int trace_seconds)
{
    const std::string saved = dealt_campaign(campaign, turn);
    if (saved.size() != CAMPAIGN_STATE_SIZE)
        return;
    take_up(saved);
    for (const int16_t slot : offered_slots()) {
        const int16_t type = campaign_read_i16(mission_slot_record(slot) + MR_TYPE);
        if (!defence_mission(type))
            continue;
        next_world();
        take_up(saved);
        probe_idle(slot,
                   "turn " + std::to_string(turn) + " campaign " + std::to_string(campaign) + " " + type_name(type),
                   trace_seconds);
    }
}

void CampaignFlights::probe_idle(int16_t slot, const std::string& title, int trace_seconds)
{
    flight_frames = 0;
    pilot_release();
    start_flight(slot);
    const int16_t team = side_to_team(campaign_read_i16(mission_slot_record(slot) + MR_ATTACKER));
    const upnship_instance* const start = upnship_of(player_ship_id);
    const Harm unharmed = start ? harm_of(start) : Harm{};
    int32_t shot_ms = -1, lost_ms = -1;
    int64_t nearest = -1;
    if (trace_seconds > 0)
        std::printf("probe %s:\n", title.c_str());
    for (int frame = 1; frame <= idle_shot_within_frames && flying(); ++frame) {
        fly_frame(idle_frame_ms);
        const upnship_instance* const ship = upnship_of(player_ship_id);
        if (!ship || ship->dead || ship->death_timer) {
            shot_ms = shot_ms < 0 ? frame * static_cast<int32_t>(idle_frame_ms) : shot_ms;
            break;
        }
        if (shot_ms < 0 && hit_since(harm_of(ship), unharmed))
            shot_ms = frame * static_cast<int32_t>(idle_frame_ms);
        if (lost_ms < 0 && primary_lost())
            lost_ms = frame * static_cast<int32_t>(idle_frame_ms);
        const int64_t closest = nearest_fighter(team, ship);
        nearest = closest >= 0 && (nearest < 0 || closest < nearest) ? closest : nearest;
        if (trace_seconds > 0 && frame % (trace_seconds * 1000 / static_cast<int>(idle_frame_ms)) == 0)
            print_raiders(team, ship, frame * (idle_frame_ms / 1000.0));
    }
    std::printf("probe %s, levels %d/%d: first hit %s, nearest raiding fighter %lld m, first primary lost %s\n",
                title.c_str(), attacker_force_level, defender_force_level,
                shot_ms < 0 ? "never" : (seconds(shot_ms) + " s").c_str(), static_cast<long long>(nearest),
                lost_ms < 0 ? "never" : (seconds(lost_ms) + " s").c_str());
    std::fflush(stdout);
}

Flight CampaignFlights::fly_offer(int turn, int campaign, int16_t slot)
{
    const size_t record = mission_slot_record(slot);
    Flight flight;
    flight.campaign = campaign;
    flight.turn = turn;
    flight.seed = campaign_read_i32(CS_SEED);
    flight.type = campaign_read_i16(record + MR_TYPE);
    flight.location = campaign_read_i16(record + MR_LOCATION);
    flight.attacker_team = side_to_team(campaign_read_i16(record + MR_ATTACKER));
    flight_frames = 0;
    start_flight(slot);
    flight.attacker_level = attacker_force_level;
    flight.defender_level = defender_force_level;
    const upnship_instance* ship = upnship_of(player_ship_id);
    if (!ship) {
        ADD_FAILURE() << "no player's ship";
        return flight;
    }
    const Harm unharmed = harm_of(ship);
    // A frame of the flight, noting when a primary is first lost.
    const auto fly_noting_loss = [&flight] {
        fly_frame();
        if (flight.primary_lost_ms < 0 && primary_lost())
            flight.primary_lost_ms = static_cast<int32_t>(flight_frames * flight_frame_ms);
    };
    EXPECT_EQ(unharmed.strength, ship->value);
    EXPECT_EQ(unharmed.damaged_systems + unharmed.damaged_pods, 0);
    // The kit records every 2D call of the HUD: the log is dropped frame by frame. Every frame is
    // checked: a quarter struck shows it for a second, and a quarter may recharge after a hit.
    std::string first_hit;
    for (int frame = 1; frame <= untouched_frames && flying(); ++frame) {
        fly_noting_loss();
        ship = upnship_of(player_ship_id);
        if (!ship)
            break;
        if (flight.idle_hit_ms < 0 && hit_since(harm_of(ship), unharmed)) {
            flight.idle_hit_ms = frame * static_cast<int32_t>(flight_frame_ms);
            first_hit = describe(harm_of(ship));
        }
    }
    EXPECT_TRUE(flying()) << "the flight ended in its first seconds";
    ship = upnship_of(player_ship_id);
    if (!ship || !flying())
        return flight;
    // On the first turn an untouched ship is safe for ten seconds. An attack on a convoy starts the ship
    // 2 km ahead of the oncoming convoy at full speed, closing on it at about 160 m/s: an untouched ship
    // flies into the escorts, which stand nearer still, at about twelve seconds, and their guns and
    // missiles reach it a few seconds before. There its shields may be struck in the first ten seconds
    // (the hit is listed); hull, systems and pods must stay whole.
    const Harm idle = harm_of(ship);
    if (turn == 1) {
        if (flight.type == attack_convoy_type) {
            EXPECT_EQ(idle.strength, unharmed.strength) << "campaign " << campaign << " (seed " << flight.seed
                                                        << "), after ten seconds without a touch: " << describe(idle);
            EXPECT_EQ(idle.damaged_systems + idle.damaged_pods, 0)
                << "campaign " << campaign << " (seed " << flight.seed
                << "), after ten seconds without a touch: " << describe(idle);
        } else {
            EXPECT_LT(flight.idle_hit_ms, 0)
                << "campaign " << campaign << " (seed " << flight.seed << "), " << type_name(flight.type)
                << ": the untouched ship was hit at " << seconds(flight.idle_hit_ms) << " s: " << first_hit;
        }
        EXPECT_EQ(score(), 0) << "after ten seconds without a touch";
    }

    // Under the sanitizers, which look at what a flight does rather than at how many are won, a
    // defence is flown as long as any other mission.
    const bool long_defence = defence_mission(flight.type) && !built_with_sanitizers();
    const int frame_limit = long_defence ? (surface_mission ? surface_defence_attack_frames : defence_attack_frames)
                            : surface_mission ? surface_attack_frames
                                              : attack_frames;
    for (; flight.frames < frame_limit && flying(); ++flight.frames) {
        pilot_attack(flight.frames);
        fly_noting_loss();
        ship = upnship_of(player_ship_id);
        if (!ship || ship->dead)
            break;
        if (flight.first_control_loss_ms < 0 &&
            (ship->system_state[SYSTEM_FLIGHT_CONTROL] < 0 || ship->system_state[SYSTEM_ENGINES] < 0))
            flight.first_control_loss_ms = flight.frames * static_cast<int32_t>(flight_frame_ms);
        if (ship->gated_out)
            break;
    }
    pilot_release();
    ship = upnship_of(player_ship_id);
    const bool out_alive = ship && !ship->dead && ship->gated_out;
    // Through the gate, the flight ends two seconds later with the record's result.
    for (int settling = 0; out_alive && settling < end_frames && flying(); ++settling)
        fly_noting_loss();
    const gamecon_instance* const c = flight_controller();
    flight.won = c && c->status == MISSION_SUCCEEDED;
    flight.left_alive = out_alive && !flying();
    flight.end_score = score();
    return flight;
}

// A campaign's turn: its flights, kept for the turn's tally (in this process, and beside the dealt
// campaigns when a test run shares them).
class CampaignTurnFlights : public CampaignFlights, public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(CampaignTurnFlights, AreFlownIdleAndByAPlainPilot)
{
    const auto [turn, campaign] = GetParam();
    if (campaign >= dealt_campaign_count() || (built_with_sanitizers() && turn > 1))
        GTEST_SKIP() << "the first turn of one campaign is flown under the sanitizers";
    if (const char* const probe = std::getenv("DROV_FLIGHT_IDLE_PROBE")) {
        probe_turn(turn, campaign, std::atoi(probe));
        GTEST_SKIP() << "the idle defences probed";
    }
    const std::vector<Flight> flights = fly_turn(turn, campaign);
    flown()[{turn, campaign}] = flights;
    for (const Flight& f : flights)
        std::printf("%s", describe_flight(f).c_str());
    // Every campaign is dealt its first turn, with offers to fly.
    if (turn == 1) {
        EXPECT_FALSE(flights.empty()) << "campaign " << campaign << " was dealt and flown on its first turn";
    }
    for (const Flight& f : flights) {
        // The pilot goes out through a gate only once the mission is won, and a mission won scores its
        // success.
        EXPECT_TRUE(f.won || !f.left_alive) << describe_flight(f);
        EXPECT_TRUE(!f.won || f.end_score > 0) << describe_flight(f);
        // No attack is won by an idle ship.
        EXPECT_FALSE(attack_mission(f.type) && f.idle_won) << describe_flight(f);
    }
    if (dealt_campaigns_shared()) {
        std::string lines;
        for (const Flight& f : flights)
            lines += flight_line(f);
        const fs::path file = flights_file(turn, campaign);
        std::ofstream(file.string() + ".part", std::ios::binary) << lines;
        fs::rename(file.string() + ".part", file);
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, CampaignTurnFlights,
                         testing::Combine(testing::Range(1, dealt_turn_count + 1),
                                          testing::Range(0, dealt_campaigns_at_most)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "turn" + std::to_string(std::get<0>(info.param)) + "_campaign" +
                                    std::to_string(std::get<1>(info.param));
                         });

// A turn's tally over the campaigns: the flights of each as this process flew them, else as a test run
// left them beside the dealt campaigns, else flown here.
class TurnTally : public CampaignFlights, public testing::WithParamInterface<int> {
protected:
    std::vector<Flight> flights_of(int turn, int campaign)
    {
        const auto kept = flown().find({turn, campaign});
        if (kept != flown().end())
            return kept->second;
        if (dealt_campaigns_shared() && fs::exists(flights_file(turn, campaign))) {
            std::ifstream in(flights_file(turn, campaign));
            std::vector<Flight> flights;
            Flight f;
            while (read_flight(in, f))
                flights.push_back(f);
            return flights;
        }
        return flown()[{turn, campaign}] = fly_turn(turn, campaign);
    }
};

TEST_P(TurnTally, IsWonAliveByAPlainPilotAndNoAttackByAnIdleShip)
{
    const int turn = GetParam();
    if (std::getenv("DROV_FLIGHT_IDLE_PROBE"))
        GTEST_SKIP() << "the idle defences probed: no turn's flights to tally";
    std::vector<Flight> flights;
    std::set<int> campaigns_dealt;
    for (int k = 0; k < dealt_campaign_count(); ++k) {
        const std::vector<Flight> of_campaign = flights_of(turn, k);
        flights.insert(flights.end(), of_campaign.begin(), of_campaign.end());
        if (!dealt_campaign(k, turn).empty())
            campaigns_dealt.insert(k);
    }

    // The table: every flight, then by mission type the campaigns that deal it, those whose pilot won
    // it alive and those whose idle ship won it.
    std::string table;
    std::map<int16_t, std::set<int>> dealt, won, idle_won;
    std::map<int16_t, int> flown_of_type, shot_soon;
    // The earliest loss of a primary in the pilot's flights and in the idle ones, by type (-1: none).
    std::map<int16_t, int32_t> earliest_lost, idle_earliest_lost;
    const auto note_earliest = [](int32_t& earliest, int32_t ms) {
        if (ms >= 0 && (earliest < 0 || ms < earliest))
            earliest = ms;
    };
    std::set<int> campaigns_won, campaigns_flown;
    for (const Flight& f : flights) {
        table += describe_flight(f);
        campaigns_flown.insert(f.campaign);
        dealt[f.type].insert(f.campaign);
        if (f.won_alive()) {
            won[f.type].insert(f.campaign);
            campaigns_won.insert(f.campaign);
        }
        if (f.idle_won)
            idle_won[f.type].insert(f.campaign);
        ++flown_of_type[f.type];
        if (f.idle_shot_ms >= 0 && f.idle_shot_ms <= idle_shot_within_ms)
            ++shot_soon[f.type];
        note_earliest(earliest_lost.try_emplace(f.type, -1).first->second, f.primary_lost_ms);
        note_earliest(idle_earliest_lost.try_emplace(f.type, -1).first->second, f.idle_primary_lost_ms);
    }
    for (const auto& [type, campaigns] : dealt)
        table += "turn " + std::to_string(turn) + " " + type_name(type) + ": won alive in " +
                 std::to_string(won[type].size()) + " of " + std::to_string(campaigns.size()) +
                 " campaigns, won idle in " + std::to_string(idle_won[type].size()) + ", the idle ship hit within " +
                 seconds(idle_shot_within_ms) + " s in " + std::to_string(shot_soon[type]) + " of " +
                 std::to_string(flown_of_type[type]) + " flights" +
                 (defence_mission(type) ? ", the first primary lost at the earliest " + loss_time(earliest_lost[type]) +
                                              " (pilot), " + loss_time(idle_earliest_lost[type]) + " (idle)"
                                        : "") +
                 "\n";
    table += "turn " + std::to_string(turn) + ": " + std::to_string(campaigns_dealt.size()) + " campaigns dealt, " +
             std::to_string(campaigns_won.size()) + " with a mission won alive\n";
    std::printf("%s", table.c_str());
    // Every campaign starts: its first turn was dealt and flown.
    if (turn == 1) {
        EXPECT_EQ(campaigns_dealt.size(), static_cast<size_t>(dealt_campaign_count())) << table;
        EXPECT_EQ(campaigns_flown, campaigns_dealt) << table;
    }
    if (built_with_sanitizers())
        return;
    // Every mission type the turn deals is won alive by the pilot in at least half of the campaigns that
    // deal it (the convoy missions in space, the mine missions over a moon); no attack is won idle.
    for (const auto& [type, campaigns] : dealt) {
        EXPECT_GE(2 * won[type].size(), campaigns.size()) << "turn " << turn << ", " << type_name(type) << "\n"
                                                          << table;
        if (attack_mission(type)) {
            EXPECT_TRUE(idle_won[type].empty()) << "turn " << turn << ", " << type_name(type) << "\n" << table;
        }
        // A defence needs the pilot: the raid beats the mine's guns or the convoy's escort without him in
        // at least three of four campaigns.
        if (defence_mission(type)) {
            EXPECT_LE(4 * idle_won[type].size(), campaigns.size()) << "turn " << turn << ", " << type_name(type) << "\n"
                                                                   << table;
        }
    }
    // The first turn: nearly every campaign has an offer the pilot wins and leaves alive.
    if (turn == 1) {
        EXPECT_GE(campaigns_won.size() + 1, campaigns_dealt.size()) << table;
    }
    // On the first two turns a convoy's raiders take no transport in the flight's first minute, whether
    // the ship goes for them or waits: a new player has that long to find them.
    if (turn <= 2 && dealt.count(defend_convoy_type)) {
        for (const int32_t lost : {earliest_lost[defend_convoy_type], idle_earliest_lost[defend_convoy_type]}) {
            EXPECT_TRUE(lost < 0 || lost >= first_minute_ms)
                << "turn " << turn << ": a transport lost at " << loss_time(lost) << "\n"
                << table;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, TurnTally, testing::Range(1, dealt_turn_count + 1),
                         [](const testing::TestParamInfo<int>& info) { return "turn" + std::to_string(info.param); });
}  // namespace
}  // namespace campaign_flights
#endif
