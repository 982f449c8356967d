// The first flights of new campaigns: ten campaigns are started by the game program itself, each from
// another headless clock start (the game seeds its random generator from the clock), and every mission
// their first turn offers is generated, placed and flown by the game's own code from the sample data,
// with the random sequence the campaign saved (as the game takes it up when the campaign is loaded).
// For ten seconds nobody touches the controls: nothing hits the ship (no shield quarter is struck, its
// hull, systems and weapon pods stay whole; at an oncoming convoy only the shields may be struck) and
// the score stays 0. Then a plain pilot attacks (the HUD's
// choice of the nearest enemy, the arrow keys, the gun fired while the target sits near the sight, a
// target on a moon's ground taken in runs at it, out through a gate once the mission is won); the table
// of what each flight came to is printed, and every mission type the first turn deals must be won alive
// in at least half of the campaigns that deal it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/game_folders.h"
#include "game/game_road.h"
#include "game/shell/flightlink.h"
#include "game/arcade/optionset.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "kit/simkit.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "simclass/base/classtable.h"
#include "simclass/control/gamecon.h"
#include "simclass/player/upnship.h"
#include "simclass/mission_world.h"
#include "simclass/pilot.h"
#include "simclass/sample_tables.h"
#include "simclass/missions/sample_flight.h"
#include "test_support.h"

namespace first_flights {
namespace {
namespace fs = std::filesystem;

#ifdef DROV_GAME_PROGRAM
constexpr uint32_t flight_frame_ms = 20;
// The campaigns: the headless clock of each starts a little over three hours after the one before,
// from 2000-01-01 (whole days apart, two campaigns came out alike).
constexpr int campaign_count = 10;
constexpr int64_t first_clock_start = 946684800;
constexpr int64_t clock_start_step = 12347;
// Ten seconds untouched; then at most a minute and a half of attack in space, two minutes over a moon
// (where the mine's turrets are silenced in runs at them, or its raiders met over it), and the end of
// the flight after the jump out (a gate passage, a two-second countdown).
constexpr int untouched_frames = 500;
constexpr int attack_frames = 4500;
constexpr int surface_attack_frames = 6000;
constexpr int end_frames = 500;

const gamecon_instance* controller()
{
    const object_handle* const handle = object_handle_of(gamecon_id);
    return handle ? static_cast<const gamecon_instance*>(handle->instance) : nullptr;
}

int32_t score() { return send_message0(gamecon_id, getsym("get_score")); }
bool flying() { return sim_screen_state != SIM_STATE_MISSION_OVER; }

// Frames flown in the present flight.
uint32_t flight_frames = 0;

// Flies a frame as the game's main loop does: the frame clock, its game time and its frame count
// advance with every frame (formation centres, hit memories and radio intervals go by them).
void fly_frame()
{
    ++flight_frames;
    kit_set_clock(flight_frame_ms, flight_frame_ms / 10, flight_frames * (flight_frame_ms / 10));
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

const char* type_name(int16_t type)
{
    static const char* const names[] = {"none",           "defend mine",        "capture mine", "attack convoy",
                                        "defend convoy",  "attack infestation", "attack base",  "intercept convoy",
                                        "intercept mine", "intercept inf.",     "recon",        "research recon",
                                        "final encounter"};
    return type >= 0 && type <= 12 ? names[type] : "?";
}

// Milliseconds as seconds with two decimals.
std::string seconds(int32_t ms)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", ms / 1000.0);
    return text;
}

// A new campaign of the game program, headless, from a clock start: its first save holds the first
// turn's offers and the random sequence it goes on with.
std::string new_campaign(int64_t clock_start)
{
    using namespace game_road;
    Script s;
    s.click(150, new_campaign_x, new_campaign_y);
    s.frame = 220;
    const fs::path folder = run_game(s, "-arp", "DROV_GAME_CLOCK=" + std::to_string(clock_start));
    const std::string saved = read_file(folder / "save" / "autosave.sav");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return saved;
}

// One flown offer: its campaign, type and place, and how the attack ended.
struct Flight {
    int campaign = 0;
    int32_t seed = 0;
    int16_t type = 0;
    int16_t location = 0;
    int frames = 0;
    bool won = false;         // the mission succeeded
    bool left_alive = false;  // the pilot went out through the gate alive
    int32_t end_score = 0;
    int32_t first_control_loss_ms = -1;  // when flight control or the engines were first damaged
    int32_t idle_hit_ms = -1;            // when the ship was first hit in the ten untouched seconds
    bool won_alive() const { return won && left_alive; }
};

class FirstFlights : public SampleFlightTest {
protected:
    // Under the sanitizers one campaign's flights are flown, for what the sanitizers see in them; the
    // counts of missions won are the normal build's to judge.
    static int campaigns_flown() { return built_with_sanitizers() ? 1 : campaign_count; }

    static void SetUpTestSuite()
    {
        campaigns_ = new std::vector<std::string>;
        for (int k = 0; k < campaigns_flown(); ++k)
            campaigns_->push_back(new_campaign(first_clock_start + clock_start_step * k));
    }
    static void TearDownTestSuite()
    {
        delete campaigns_;
        campaigns_ = nullptr;
    }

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

    // Flies the offer of the slot: untouched for ten seconds (checked), then the plain pilot's attack.
    Flight fly_offer(int campaign, int16_t slot);

    static std::vector<std::string>* campaigns_;
};
std::vector<std::string>* FirstFlights::campaigns_ = nullptr;

Flight FirstFlights::fly_offer(int campaign, int16_t slot)
{
    const size_t record = mission_slot_record(slot);
    Flight flight;
    flight.campaign = campaign;
    flight.seed = campaign_read_i32(CS_SEED);
    flight.type = campaign_read_i16(record + MR_TYPE);
    flight.location = campaign_read_i16(record + MR_LOCATION);
    flight_frames = 0;
    start_flight(slot);
    const upnship_instance* ship = upnship_of(player_ship_id);
    if (!ship) {
        ADD_FAILURE() << "no player's ship";
        return flight;
    }
    const Harm unharmed = harm_of(ship);
    EXPECT_EQ(unharmed.strength, ship->value);
    EXPECT_EQ(unharmed.damaged_systems + unharmed.damaged_pods, 0);
    // The kit records every 2D call of the HUD: the log is dropped frame by frame. Every frame is
    // checked: a quarter struck shows it for a second, and a quarter may recharge after a hit.
    std::string first_hit;
    for (int frame = 1; frame <= untouched_frames && flying(); ++frame) {
        fly_frame();
        draw_log().clear();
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
    // An attack on a convoy starts the ship 2 km ahead of the oncoming convoy at full speed, closing on
    // it at about 160 m/s: an untouched ship flies into the escorts, which stand nearer still, at about
    // twelve seconds, and their guns and missiles reach it a few seconds before. There its shields may
    // be struck in the first ten seconds (the hit is listed); hull, systems and pods must stay whole.
    const Harm idle = harm_of(ship);
    if (flight.type == attack_convoy_type) {
        EXPECT_EQ(idle.strength, unharmed.strength) << "campaign " << campaign << " (seed " << flight.seed
                                                    << "), after ten seconds without a touch: " << describe(idle);
        EXPECT_EQ(idle.damaged_systems + idle.damaged_pods, 0)
            << "campaign " << campaign << " (seed " << flight.seed
            << "), after ten seconds without a touch: " << describe(idle);
    } else {
        EXPECT_LT(flight.idle_hit_ms, 0) << "campaign " << campaign << " (seed " << flight.seed << "), "
                                         << type_name(flight.type) << ": the untouched ship was hit at "
                                         << seconds(flight.idle_hit_ms) << " s: " << first_hit;
    }
    EXPECT_EQ(score(), 0) << "after ten seconds without a touch";

    const int frame_limit = surface_mission ? surface_attack_frames : attack_frames;
    for (; flight.frames < frame_limit && flying(); ++flight.frames) {
        pilot_attack(flight.frames);
        fly_frame();
        draw_log().clear();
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
        fly_frame();
    const gamecon_instance* const c = controller();
    flight.won = c && c->status == MISSION_SUCCEEDED;
    flight.left_alive = out_alive && !flying();
    flight.end_score = score();
    return flight;
}

TEST_F(FirstFlights, AreSafeToStartAndWonAliveByAPlainPilot)
{
    ASSERT_EQ(campaigns_->size(), static_cast<size_t>(campaigns_flown()));
    // Each clock start dealt a campaign of its own.
    std::set<int32_t> seeds;
    for (const std::string& campaign : *campaigns_)
        if (campaign.size() == CAMPAIGN_STATE_SIZE) {
            int32_t seed = 0;
            std::memcpy(&seed, campaign.data() + CS_SEED, sizeof seed);
            seeds.insert(seed);
        }
    EXPECT_EQ(seeds.size(), static_cast<size_t>(campaigns_flown())) << "the campaigns differ";
    std::vector<Flight> flights;
    bool first = true;
    for (int k = 0; k < campaigns_flown(); ++k) {
        const std::string& campaign = (*campaigns_)[k];
        ASSERT_EQ(campaign.size(), CAMPAIGN_STATE_SIZE) << "campaign " << k << " was saved";
        take_up(campaign);
        const std::vector<int16_t> slots = offered_slots();
        EXPECT_FALSE(slots.empty()) << "campaign " << k << " offers missions";
        for (const int16_t slot : slots) {
            // Each offer is flown in a flight world of its own, from the campaign as it was saved.
            if (!first) {
                TearDown();
                SetUp();
            }
            first = false;
            take_up(campaign);
            SCOPED_TRACE("campaign " + std::to_string(k) + ", offer " + std::to_string(slot) + ": " +
                         type_name(campaign_read_i16(mission_slot_record(slot) + MR_TYPE)));
            flights.push_back(fly_offer(k, slot));
        }
    }

    // The table: every flight, then by mission type the campaigns that deal it and those that won it.
    std::string table;
    std::map<int16_t, std::set<int>> dealt, won;
    std::set<int> campaigns_won;
    for (const Flight& f : flights) {
        char line[192];
        const std::string idle_hit = f.idle_hit_ms < 0 ? "" : "hit idle at " + seconds(f.idle_hit_ms) + " s, ";
        std::snprintf(line, sizeof line, "campaign %d %-16s at %3d: %s%s%s, score %d after %d s, control lost %s\n",
                      f.campaign, type_name(f.type), f.location, idle_hit.c_str(), f.won ? "won" : "not won",
                      f.left_alive ? " alive" : (f.won ? " but not out alive" : ""), f.end_score, f.frames / 50,
                      f.first_control_loss_ms < 0 ? "never"
                                                  : (std::to_string(f.first_control_loss_ms / 1000) + " s").c_str());
        table += line;
        dealt[f.type].insert(f.campaign);
        if (f.won_alive()) {
            won[f.type].insert(f.campaign);
            campaigns_won.insert(f.campaign);
        }
    }
    for (const auto& [type, campaigns] : dealt)
        table += std::string(type_name(type)) + ": won alive in " + std::to_string(won[type].size()) + " of " +
                 std::to_string(campaigns.size()) + " campaigns\n";
    std::printf("%s", table.c_str());
    // Nearly every campaign has an offer such a pilot wins and leaves alive, and every mission type
    // the first turn deals is won alive in at least half of the campaigns that deal it (the convoy
    // missions in space, the mine missions over a moon).
    if (built_with_sanitizers())
        return;
    EXPECT_GE(campaigns_won.size(), static_cast<size_t>(campaign_count - 1)) << table;
    for (const auto& [type, campaigns] : dealt)
        EXPECT_GE(2 * won[type].size(), campaigns.size()) << type_name(type) << "\n" << table;
}
#endif
}  // namespace
}  // namespace first_flights
