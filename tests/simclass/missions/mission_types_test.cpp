// Every kind of mission the sample campaign offers, generated and placed by the game's own code from the
// sample tables with fixed draws: each flies a while without fault, can be won and can be lost, and
// the mission controller's verdict reaches the mission's record when the flight ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objkind.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/game_folders.h"
#include "game/shell/flightlink.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/objdesc.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "graphics/terrain/groundmesh.h"
#include "kit/simkit.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "sim/hud/hudtarget.h"
#include "sim/mission/missgen.h"
#include "simclass/alien/alien.h"
#include "simclass/alien/alien_shape_names.h"
#include "simclass/base/active.h"
#include "simclass/base/classtable.h"
#include "simclass/control/gamecon.h"
#include "simclass/munitions/missile.h"
#include "simclass/munitions/projectile.h"
#include "simclass/player/upnship.h"
#include "simclass/mission_world.h"
#include "simclass/sample_tables.h"
#include "test_support.h"

namespace {
namespace fs = std::filesystem;

constexpr int16_t offer_slot = 2;
constexpr int16_t types_mine = 0;
constexpr int16_t intercept_at_mine = LOCATION_INTERCEPT + types_mine;
constexpr uint32_t types_seed = 2024;
constexpr uint32_t types_frame_ms = 20;
// Five seconds of flight before the outcome is forced.
constexpr int opening_frames = 250;
// The verdict follows a kill within a few frames; the end of the flight within the longest countdown
// (six seconds after the player's ship is lost) and a gate passage.
constexpr int verdict_frames = 100;
constexpr int end_frames = 1500;
constexpr int winning_rounds = 10;
constexpr int32_t overwhelming = 10000000;
constexpr int strikes_at_most = 4;
// A sensor sweep takes at most 70 s.
constexpr int sweep_frames = 4000;
constexpr int32_t types_no_result_yet = -7;
// The heaviest player's ship: it outlives a few seconds of any opening.
constexpr int16_t types_gunship = 4;
// A turn halfway through a campaign, the aliens there for five turns.
constexpr int16_t mid_campaign = 12;
constexpr int16_t settled_aliens = 5;
constexpr int32_t aliens_present = 1;

// How a row's mission is won.
enum class Win {
    kill_opposing,         // every opposing unit destroyed
    kill_opposing_guards,  // every opposing unit but the primary objects destroyed
    kill_primaries,        // every primary object destroyed
    sensor_sweep,          // a completed sweep of the wanted object
    harpoon_capture,       // the wanted object held by the harpoon
};

// How a row's mission is lost besides the player's ship being destroyed (which loses every mission).
enum class Lose {
    ship_only,
    primaries_lost,  // the primary objects destroyed: what the player defends, or the mine to be taken
};

struct MissionRow {
    const char* name;
    int16_t type;
    int16_t attacker;
    int16_t defender;
    int16_t location;
    bool surface;
    Win win;
    Lose lose;
    // The campaign's turn and the aliens' age then (turns since they came, from 1): they choose the
    // forces' level and which aliens have arrived, and what a recon is after.
    int16_t turn = mid_campaign;
    int16_t alien_age = settled_aliens;
};

// One row for each mission the campaign offers, with each kind of opponent its rules can draw; the
// recons at the alien ages where what they look for changes, and the final encounter both late and at
// its weakest level (the first turn's cap).
const MissionRow rows[] = {
    {"DefendMineAgainstAPlanet", MISSION_DEFEND_MINE, SIDE_MARS, SIDE_EARTH, types_mine, true, Win::kill_opposing,
     Lose::primaries_lost},
    {"DefendMineAgainstAliens", MISSION_DEFEND_MINE, SIDE_ALIENS, SIDE_EARTH, types_mine, true, Win::kill_opposing,
     Lose::primaries_lost},
    {"CaptureMine", MISSION_CAPTURE_MINE, SIDE_VENUS, SIDE_MARS, types_mine, true, Win::kill_opposing_guards,
     Lose::primaries_lost},
    {"AttackConvoy", MISSION_ATTACK_CONVOY, SIDE_UPN, SIDE_EARTH, LOCATION_ASTEROID_BELT, false, Win::kill_primaries,
     Lose::ship_only},
    {"DefendConvoyAgainstAPlanet", MISSION_DEFEND_CONVOY, SIDE_VENUS, SIDE_MERCURY, LOCATION_ASTEROID_BELT, false,
     Win::kill_opposing, Lose::primaries_lost},
    {"DefendConvoyAgainstPirates", MISSION_DEFEND_CONVOY, SIDE_PIRATES, SIDE_MERCURY, LOCATION_ASTEROID_BELT, false,
     Win::kill_opposing, Lose::primaries_lost},
    {"DefendConvoyAgainstAliens", MISSION_DEFEND_CONVOY, SIDE_ALIENS, SIDE_EARTH, LOCATION_ASTEROID_BELT, false,
     Win::kill_opposing, Lose::primaries_lost},
    {"AttackInfestation", MISSION_ATTACK_INFESTATION, SIDE_EARTH, SIDE_ALIENS, types_mine, true,
     Win::kill_opposing_guards, Lose::primaries_lost},
    {"AttackPirateBase", MISSION_ATTACK_PIRATE_BASE, SIDE_UPN, SIDE_PIRATES, LOCATION_ASTEROID_BELT, false,
     Win::kill_primaries, Lose::ship_only},
    {"InterceptConvoyRaiders", MISSION_INTERCEPT_CONVOY, SIDE_UPN, SIDE_VENUS, LOCATION_ASTEROID_BELT, false,
     Win::kill_opposing, Lose::ship_only},
    {"InterceptPirateRaiders", MISSION_INTERCEPT_CONVOY, SIDE_UPN, SIDE_PIRATES, LOCATION_ASTEROID_BELT, false,
     Win::kill_opposing, Lose::ship_only},
    {"InterceptAlienConvoyRaiders", MISSION_INTERCEPT_CONVOY, SIDE_UPN, SIDE_ALIENS, LOCATION_ASTEROID_BELT, false,
     Win::kill_opposing, Lose::ship_only},
    {"InterceptMineRaiders", MISSION_INTERCEPT_MINE, SIDE_UPN, SIDE_MARS, intercept_at_mine, false, Win::kill_primaries,
     Lose::ship_only},
    {"InterceptAlienMineRaiders", MISSION_INTERCEPT_MINE, SIDE_UPN, SIDE_ALIENS, intercept_at_mine, false,
     Win::kill_primaries, Lose::ship_only},
    {"InterceptInfestation", MISSION_INTERCEPT_INFESTATION, SIDE_UPN, SIDE_ALIENS, types_mine, true,
     Win::kill_opposing_guards, Lose::ship_only},
    {"ReconOfNewcomers", MISSION_RECON, SIDE_UPN, SIDE_ALIENS, LOCATION_DEEP_SPACE, false, Win::sensor_sweep,
     Lose::ship_only, 4, 2},
    {"Recon", MISSION_RECON, SIDE_UPN, SIDE_ALIENS, LOCATION_DEEP_SPACE, false, Win::sensor_sweep, Lose::ship_only},
    {"ReconOfVeterans", MISSION_RECON, SIDE_UPN, SIDE_ALIENS, LOCATION_DEEP_SPACE, false, Win::sensor_sweep,
     Lose::ship_only, 25, 14},
    {"ResearchRecon", MISSION_R_AND_D_RECON, SIDE_UPN, SIDE_ALIENS, LOCATION_DEEP_SPACE, false, Win::harpoon_capture,
     Lose::ship_only, 6, 4},
    {"ResearchReconLater", MISSION_R_AND_D_RECON, SIDE_UPN, SIDE_ALIENS, LOCATION_DEEP_SPACE, false,
     Win::harpoon_capture, Lose::ship_only, 14, 12},
    {"ResearchReconLate", MISSION_R_AND_D_RECON, SIDE_UPN, SIDE_ALIENS, LOCATION_DEEP_SPACE, false,
     Win::harpoon_capture, Lose::ship_only, 25, 18},
    {"FinalEncounter", MISSION_FINAL_ENCOUNTER, SIDE_UPN, SIDE_ALIENS, LOCATION_DEEP_SPACE, false, Win::kill_primaries,
     Lose::ship_only, 29, 20},
    {"FinalEncounterAtTheLeastLevel", MISSION_FINAL_ENCOUNTER, SIDE_UPN, SIDE_ALIENS, LOCATION_DEEP_SPACE, false,
     Win::kill_primaries, Lose::ship_only, 1, 1},
};

// The intercepts are the single mission of the turn; the others are offers.
int16_t slot_of(const MissionRow& row)
{
    const bool single = row.type == MISSION_INTERCEPT_CONVOY || row.type == MISSION_INTERCEPT_MINE ||
                        row.type == MISSION_INTERCEPT_INFESTATION;
    return single ? SLOT_SINGLE : offer_slot;
}

void* as_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

bool alive(int32_t id)
{
    const base_instance* const b = base_of(id);
    return object_handle_of(id) && b && !(b->flags & BASE_KILL_PENDING);
}

bool is_primary(int32_t id) { return primary_list && list_contains(as_item(id), primary_list); }

// The combat unit of an id, or none.
const active_instance* unit_of(int32_t id)
{
    return static_cast<const active_instance*>(object_instance_of_kind(id, active_class()));
}

// The live combat units of a team on the world list, the player's ship left out.
std::vector<int32_t> units_of_team(int32_t team)
{
    std::vector<int32_t> found;
    for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
        const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
        const active_instance* const unit = unit_of(id);
        if (unit && id != player_ship_id && alive(id) && unit->team == team)
            found.push_back(id);
    }
    return found;
}

std::vector<int32_t> primaries()
{
    std::vector<int32_t> found;
    if (!primary_list)
        return found;
    for (const ListNode* node = primary_list->next; node != primary_list; node = node->next)
        found.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
    return found;
}

gamecon_instance* controller()
{
    const object_handle* const handle = object_handle_of(gamecon_id);
    return handle ? static_cast<gamecon_instance*>(handle->instance) : nullptr;
}

// Shots of the owner strike the target with overwhelming damage, the game's own hit, until it dies (a
// unit may take more than one: the alien mother's shell breaks before her core).
void shoot(int32_t target, int32_t owner)
{
    const int32_t shot = new_object(find_class("bullet"));
    static_cast<projectile_instance*>(object_instance(shot))->owner = owner;
    send_message2(target, getsym("hit"), shot, overwhelming);
    send_message0(shot, getsym("kill"));
}

void strike(int32_t target, int32_t owner)
{
    for (int i = 0; i < strikes_at_most && alive(target); ++i)
        shoot(target, owner);
}

void strike_all(const std::vector<int32_t>& targets, int32_t owner)
{
    for (const int32_t id : targets)
        strike(id, owner);
}

class MissionTypes : public SimTest, public ::testing::WithParamInterface<MissionRow> {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        const fs::path sample = fs::path(DROV_SOURCE_DIR) / "data/game/data";
        // The tables the campaign reads at program start, and those the placement reads.
        tables.emplace(temp / "data", std::initializer_list<const char*>{"language/english/aliens.dat",
                                                                         "language/english/building.dat"});
        copy_alien_shapes(sample);
        // The moons, for the missions on the surface.
        fs::copy(sample / "moons", temp / "data" / "moons", fs::copy_options::recursive);
        ground_root = fileio_define_root(GameFolders::windows(temp / "data" / "moons").c_str(), nullptr);
        set_mine_on_a_moon();
        simclass_link_install();
        // The missions are judged by their outcomes, never by what was drawn.
        set_draw_recording(false);
    }
    void TearDown() override
    {
        mission_world_tidy();
        tables.reset();
        SimTest::TearDown();
    }

    // Every shape the alien table names: the sample's own, or a stand-in where a kind has none yet.
    void copy_alien_shapes(const fs::path& sample) const
    {
        for (const std::string& name : alien_shape_names())
            if (!fs::exists(temp / "data" / "shapes" / name))
                fs::copy_file(sample / "shapes" / "mine.fsd", temp / "data" / "shapes" / name);
    }

    // Mine 0 lies on Callisto.
    static void set_mine_on_a_moon() { place_mine_on_callisto(types_mine); }

    // The row's mission, generated and placed, with its briefing left.
    void start(const MissionRow& row)
    {
        random_seed(types_seed);
        const int16_t slot = slot_of(row);
        set_mission(slot, row.type, row.location);
        const size_t record = mission_slot_record(slot);
        campaign_write_i16(record + MR_ATTACKER, row.attacker);
        campaign_write_i16(record + MR_DEFENDER, row.defender);
        campaign_write_i16(record + MR_SPONSOR, row.defender < SIDE_UPN ? row.defender : row.attacker);
        campaign_write_i32(record + MR_RESULT, types_no_result_yet);
        campaign_write_i16(CS_PLAYER_SHIP_TYPE, types_gunship);
        campaign_write_i16(CS_CAMPAIGN_TURN, row.turn);
        campaign_write_i32(CS_ALIEN_STATE, aliens_present);
        campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, static_cast<int16_t>(row.turn - row.alien_age + 1));
        start_flight(slot);
        record_offset = record;
    }

    // Runs frames while the test holds; the frames run.
    template <typename Holds>
    static int fly(int limit, Holds holds)
    {
        int frame = 0;
        while (frame < limit && holds()) {
            kit_set_clock(types_frame_ms, 2, 0);
            sim_frame();
            ++frame;
        }
        return frame;
    }

    static int32_t status() { return controller() ? controller()->status : -1; }
    // The forces' levels and the controller's counts, for the messages of failed checks.
    static std::string counts()
    {
        const gamecon_instance* const c = controller();
        if (!c)
            return "no controller";
        return "levels " + std::to_string(missgen_levels()[0]) + "/" + std::to_string(missgen_levels()[1]) +
               ", opposing " + std::to_string(c->opposing_alive) + " of " + std::to_string(c->opposing_counted) +
               ", primaries " + std::to_string(c->primaries) + " destroyed " + std::to_string(c->primaries_destroyed) +
               " captured " + std::to_string(c->primaries_captured) + " escaped " +
               std::to_string(c->primaries_escaped) + ", friendly " + std::to_string(c->friendly_alive) + " of " +
               std::to_string(c->friendly_counted);
    }
    static bool flying() { return sim_screen_state != SIM_STATE_MISSION_OVER; }
    int32_t result() const { return campaign_read_i32(record_offset + MR_RESULT); }

    // The row's winning stroke.
    void win(const MissionRow& row)
    {
        const gamecon_instance* const c = controller();
        switch (row.win) {
        case Win::kill_opposing: strike_all(units_of_team(c->opposing_team), player_ship_id); break;
        case Win::kill_opposing_guards: {
            std::vector<int32_t> guards = units_of_team(c->opposing_team);
            std::erase_if(guards, is_primary);
            strike_all(guards, player_ship_id);
            break;
        }
        case Win::kill_primaries: strike_all(primaries(), player_ship_id); break;
        case Win::sensor_sweep: sweep_the_wanted_object(); break;
        case Win::harpoon_capture: hold_the_wanted_object(); break;
        }
    }

    // A live alien of the type the player's recon wants.
    static int32_t wanted_object()
    {
        const upnship_instance* const ship = upnship_of(player_ship_id);
        for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
            const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
            if (alive(id) && alien_of(id) && send_message0(id, getsym("get_type")) == ship->recon_type)
                return id;
        }
        return 0;
    }

    // The player clears the other aliens away, targets the wanted one from close by through the HUD's own
    // target choice, and sweeps it to the end.
    static void sweep_the_wanted_object()
    {
        const int32_t target = wanted_object();
        ASSERT_NE(target, 0) << "recon type " << upnship_of(player_ship_id)->recon_type;
        ASSERT_NE(hud_find_contact(target), nullptr) << "the alien is a contact of the HUD";
        std::vector<int32_t> others = units_of_team(controller()->opposing_team);
        std::erase(others, target);
        strike_all(others, player_ship_id);
        ride_beside(target);
        hud_retrieve_target(target);
        send_message0(player_ship_id, getsym("sensor_sweep"));
        ASSERT_EQ(upnship_of(player_ship_id)->sweep_target, target) << "the sweep starts";
        fly(sweep_frames, [target] {
            ride_beside(target);
            spend_missiles_at_the_player();
            return upnship_of(player_ship_id)->sweep_target == target;
        });
        EXPECT_LT(upnship_of(player_ship_id)->sweep_timer, 0) << "the sweep is complete";
    }

    // The missiles fired at the player's ship are spent before they reach it, as a player dodges them or
    // draws them off with decoys: a sweep beside a veteran alien otherwise ends or not by where its
    // missiles strike (a hit that breaks the ship's tracking loses the target and ends the sweep), and
    // what is checked here is the sweep and the verdict, not the fight.
    static void spend_missiles_at_the_player()
    {
        std::vector<int32_t> incoming;
        const ListNode* const missiles = missile_list();
        for (const ListNode* node = missiles ? missiles->next : nullptr; node && node != missiles; node = node->next) {
            const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
            const missile_instance* const missile = missile_of(id);
            if (missile && missile->target == player_ship_id)
                incoming.push_back(id);
        }
        for (const int32_t id : incoming)
            send_message0(id, getsym("kill"));
    }

    // The harpoon's catch: the wanted object is held.
    static void hold_the_wanted_object()
    {
        const int32_t target = wanted_object();
        ASSERT_NE(target, 0) << "recon type " << upnship_of(player_ship_id)->recon_type;
        send_message1(player_ship_id, getsym("capture"), target);
    }

    // Keeps the player's ship 100 m from an object.
    static void ride_beside(int32_t id)
    {
        const base_instance* const target = base_of(id);
        base_instance* const ship = base_of(player_ship_id);
        if (target && ship)
            world_set_position(ship, {target->position.x, target->position.y + 100 * 1024, target->position.z});
    }

    // Something of the opposing side (or the player's own) shoots the player's ship to pieces.
    static void destroy_the_players_ship()
    {
        const std::vector<int32_t> enemies = units_of_team(controller()->opposing_team);
        const int32_t owner = enemies.empty() ? player_ship_id : enemies.front();
        for (int i = 0; i < strikes_at_most && upnship_of(player_ship_id)->strength > 0; ++i)
            shoot(player_ship_id, owner);
    }

    // Opens the flight and checks that the mission has something to fight.
    void open(const MissionRow& row)
    {
        start(row);
        ASSERT_NE(player_ship_id, 0);
        ASSERT_NE(controller(), nullptr);
        ASSERT_EQ(surface_mission, row.surface ? 1 : 0);
        const gamecon_instance* const c = controller();
        EXPECT_GT(c->opposing_counted, 0) << "the mission has an opponent; " << counts();
        if (row.win == Win::kill_primaries || row.lose == Lose::primaries_lost) {
            EXPECT_GT(c->primaries, 0) << "the mission has primary objects; " << counts();
        }
    }

    // Opens the flight and checks that it runs a while undecided.
    void open_and_fly(const MissionRow& row)
    {
        open(row);
        if (HasFatalFailure())
            return;
        const int flown = fly(opening_frames, [] { return flying() && status() == MISSION_IN_PROGRESS; });
        ASSERT_EQ(flown, opening_frames) << "the mission is decided after " << flown << " frames, status " << status()
                                         << "; " << counts();
        ASSERT_TRUE(upnship_of(player_ship_id) && upnship_of(player_ship_id)->strength > 0);
    }

    size_t record_offset = 0;

private:
    std::optional<SampleGameTables> tables;
};

std::string row_name(const ::testing::TestParamInfo<MissionRow>& info) { return info.param.name; }

// Won: the controller reports success, and the player's jump out carries it into the record.
TEST_P(MissionTypes, IsWonAndTheVerdictReachesTheRecord)
{
    const MissionRow& row = GetParam();
    open_and_fly(row);
    if (HasFatalFailure())
        return;
    // A carrier that dies lets out what it carried, and later waves arrive: the player strikes again
    // until the mission is won.
    const bool by_kills = row.win != Win::sensor_sweep && row.win != Win::harpoon_capture;
    for (int round = 0; round < (by_kills ? winning_rounds : 1) && status() != MISSION_SUCCEEDED; ++round) {
        win(row);
        if (HasFatalFailure())
            return;
        fly(verdict_frames, [] { return flying() && status() != MISSION_SUCCEEDED; });
    }
    ASSERT_EQ(status(), MISSION_SUCCEEDED) << counts();
    send_message0(player_ship_id, getsym("gate_out"));
    fly(end_frames, flying);
    ASSERT_FALSE(flying()) << "the flight ends after the jump";
    EXPECT_EQ(status(), MISSION_SUCCEEDED);
    EXPECT_EQ(result(), RESULT_SUCCESS);
}

// Lost with the player's ship: the controller reports failure at the end of the flight.
TEST_P(MissionTypes, IsLostWithThePlayersShip)
{
    const MissionRow& row = GetParam();
    open(row);
    if (HasFatalFailure())
        return;
    destroy_the_players_ship();
    ASSERT_LE(upnship_of(player_ship_id)->strength, 0);
    fly(end_frames, flying);
    ASSERT_FALSE(flying()) << "the flight ends after the player's ship is lost";
    EXPECT_NE(status(), MISSION_SUCCEEDED) << counts();
    EXPECT_EQ(result(), RESULT_FAILED);
}

// Lost with the primary objects the player must keep (what the player defends, or the mine to be taken):
// the controller reports failure while the player still flies.
// The rows whose primary objects the player must keep.
std::vector<MissionRow> rows_with_primaries_to_keep()
{
    std::vector<MissionRow> kept;
    std::copy_if(std::begin(rows), std::end(rows), std::back_inserter(kept),
                 [](const MissionRow& row) { return row.lose == Lose::primaries_lost; });
    return kept;
}

class MissionTypesWithPrimariesToKeep : public MissionTypes {};

TEST_P(MissionTypesWithPrimariesToKeep, IsLostWithThem)
{
    const MissionRow& row = GetParam();
    open_and_fly(row);
    if (HasFatalFailure())
        return;
    const std::vector<int32_t> enemies = units_of_team(controller()->opposing_team);
    ASSERT_FALSE(enemies.empty());
    strike_all(primaries(), enemies.front());
    fly(verdict_frames, [] { return flying() && status() != MISSION_FAILED; });
    ASSERT_EQ(status(), MISSION_FAILED) << counts();
    ASSERT_TRUE(upnship_of(player_ship_id) && upnship_of(player_ship_id)->strength > 0);
    send_message0(player_ship_id, getsym("gate_out"));
    fly(end_frames, flying);
    ASSERT_FALSE(flying()) << "the flight ends after the jump";
    EXPECT_EQ(result(), RESULT_FAILED);
}

INSTANTIATE_TEST_SUITE_P(SampleCampaign, MissionTypes, ::testing::ValuesIn(rows), row_name);
INSTANTIATE_TEST_SUITE_P(SampleCampaign, MissionTypesWithPrimariesToKeep,
                         ::testing::ValuesIn(rows_with_primaries_to_keep()), row_name);

}  // namespace
