// A surface mission flown with the game's own classes on the sample data: the placement puts the
// defenders' turrets and the attackers' tanks on the moon, they stand on its ground and fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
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
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "graphics/terrain/groundmesh.h"
#include "graphics/terrain/terrain.h"
#include "kit/simkit.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "simclass/base/active.h"
#include "simclass/base/classtable.h"
#include "simclass/ships/transport.h"
#include "simclass/control/gamecon.h"
#include "simclass/ground/building.h"
#include "simclass/ground/tank.h"
#include "simclass/ground/turret.h"
#include "simclass/mission_world.h"
#include "test_support.h"
#include "kit/metre.h"
#include "kit/mission_slot.h"

namespace {
namespace fs = std::filesystem;
constexpr int16_t defend_mine = 1;
constexpr int16_t mine = 0;
constexpr int32_t player_height = 10000 * METRE;
// A late turn: the raid comes at level 3 or more, with its assault transport and tanks.
constexpr int16_t late_turn = 30;
// Fifteen seconds of 20 ms frames, from fixed draws: the mission's turrets and the tanks brought up to
// them stand where the draws put them, and with some (seeds 2 and 8) no fixed turret fires within the
// fifteen seconds, so without its own draws the test passed or failed by those earlier tests left.
constexpr int fight_frames = 750;
constexpr uint32_t fight_seed = 6113;
// A raid's draws, and two minutes for its transport to land its troops and for them to take a building.
constexpr uint32_t raid_seed = 6113;
constexpr int raid_frames = 6000;

// The sample data's weapon rows, which the game reads at its start: the defences fire with them.
void read_sample_weapons()
{
    std::ifstream in(source_path("data/game/data/language/english/weapons.dat"));
    const char* const words[] = {"NULL",    "ROTARY",   "SCATTER", "GUN",   "ROCKET",
                                 "MISSILE", "HARPCAPT", "DECOY",   "RECON", "CLOAK"};
    std::string line;
    int row = 0;
    while (row < WEAPON_COUNT && std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line.substr(line.rfind('"') + 1));
        weapon_record& weapon = weapon_table[row++];
        for (uint32_t& value : weapon.value) {
            int64_t v = 0;
            fields >> v;
            value = static_cast<uint32_t>(v);
        }
        std::string word;
        fields >> word;
        for (int16_t k = 0; k < static_cast<int16_t>(std::size(words)); ++k)
            if (word == words[k])
                weapon.fire_function = k;
    }
}

class GroundFlight : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        std::copy(std::begin(weapon_table), std::end(weapon_table), saved_weapons);
        read_sample_weapons();
        fs::copy(source_path("data/game/data/moons"), temp / "data" / "moons", fs::copy_options::recursive);
        // The moons' bases of buildings are placed with the defenders.
        fs::copy_file(source_path("data/game/data/language/english/building.dat"),
                      temp / "data" / "language" / "english" / "building.dat", fs::copy_options::overwrite_existing);
        ground_root = fileio_define_root(GameFolders::windows(temp / "data" / "moons").c_str(), nullptr);
    }
    void TearDown() override
    {
        mission_world_tidy();
        std::copy(std::begin(saved_weapons), std::end(saved_weapons), weapon_table);
        SimTest::TearDown();
    }
    // A mission of the type at mine 0 on a moon, between two sides.
    static void set_surface_mission(int16_t type, int16_t attacker, int16_t defender)
    {
        place_mine_on_callisto(mine);
        set_mission(slot, type, mine);
        campaign_write_i16(mission_slot_record(slot) + MR_ATTACKER, attacker);
        campaign_write_i16(mission_slot_record(slot) + MR_DEFENDER, defender);
    }

    // The live ids of the world list whose record the class finds.
    template <typename Record>
    static std::vector<int32_t> live(Record* (*of)(int32_t))
    {
        std::vector<int32_t> found;
        for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
            const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
            const base_instance* const b = base_of(id);
            if (of(id) && b && !(b->flags & BASE_KILL_PENDING))
                found.push_back(id);
        }
        return found;
    }

    static std::vector<int32_t> live_of_class(const char* name)
    {
        std::vector<int32_t> found;
        for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
            const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
            const object_handle* const handle = object_handle_of(id);
            if (handle && handle->klass == find_class(name))
                found.push_back(id);
        }
        return found;
    }

private:
    weapon_record saved_weapons[WEAPON_COUNT]{};
};

// The defenders' turrets of a defended mine stand on the moon's ground; the attackers' troop vehicles,
// brought up to them, fight them: both sides fire, and both take hits.
TEST_F(GroundFlight, TurretsAndTanksStandOnTheMoonAndFight)
{
    random_seed(fight_seed);
    simclass_link_install();
    set_surface_mission(defend_mine, SIDE_MERCURY, SIDE_UPN);
    campaign_write_i16(CS_CAMPAIGN_TURN, late_turn);
    start_flight(slot);
    ASSERT_EQ(surface_mission, 1);
    const std::vector<int32_t> turrets = live(turret_of);
    const std::vector<int32_t> tanks = live(tank_of);
    ASSERT_FALSE(live(rotatingturret_of).empty()) << "the point-defence cannons";
    ASSERT_GT(turrets.size(), live(rotatingturret_of).size()) << "the fixed turrets";
    ASSERT_FALSE(tanks.empty());
    sim_frame();
    for (const int32_t id : turrets) {
        const turret_instance* const t = turret_of(id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->team, 1) << id;
        EXPECT_EQ(t->position.y, ground_height_at(t->position.x, t->position.z)) << "turret " << id << " on the ground";
        EXPECT_GT(t->position.y, 0) << id;
    }
    for (const int32_t id : tanks) {
        const tank_instance* const t = tank_of(id);
        EXPECT_EQ(t->team, 4) << id;
        EXPECT_EQ(t->position.y, ground_height_at(t->position.x, t->position.z)) << "tank " << id << " on the ground";
    }
    // The ground units fight alone: the ships leave, and the player's ship keeps out of the fight high
    // above; the tanks are brought up to the turrets, 300 m off.
    for (const char* ships : {"fighter", "transport", "destroyer"})
        for (const int32_t id : live_of_class(ships))
            send_message0(id, getsym("kill"));
    flush_world_lists();
    world_position_edit(base_of(player_ship_id))->y = player_height;
    for (size_t k = 0; k < tanks.size(); ++k) {
        const turret_instance* const near = turret_of(turrets[k % turrets.size()]);
        world_position_edit(tank_of(tanks[k]))->x = near->position.x + 300 * METRE;
        world_position_edit(tank_of(tanks[k]))->z = near->position.z + 100 * METRE;
    }
    const auto hurt = [](const std::vector<int32_t>& ids) {
        for (const int32_t id : ids) {
            const active_instance* const unit = active_of(id);
            const base_instance* const b = base_of(id);
            if (!unit || !b || (b->flags & BASE_KILL_PENDING) || unit->strength < unit->value)
                return true;
        }
        return false;
    };
    std::set<std::string> firing;
    bool turrets_hit = false;
    bool tanks_hit = false;
    for (int frame = 0; frame < fight_frames; ++frame) {
        sim_frame();
        for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
            const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
            if (const object_handle* const shooter = object_handle_of(shooter_of(id)))
                firing.insert(shooter->klass->name);
        }
        turrets_hit = turrets_hit || hurt(turrets);
        tanks_hit = tanks_hit || hurt(tanks);
    }
    EXPECT_TRUE(firing.count("turret")) << "the fixed turrets fire";
    EXPECT_TRUE(firing.count("tank")) << "the tanks fire";
    EXPECT_TRUE(turrets_hit) << "the tanks hit the turrets";
    EXPECT_TRUE(tanks_hit) << "the turrets hit the tanks";
}

// A raid on a mine with nobody left to stop it: the raiders' assault transport (a late turn's: the
// lightest raids are fighters only), brought in over the base, comes down to the capture height,
// puts its troop vehicles down, and they take buildings.
TEST_F(GroundFlight, ARaidersTransportPutsItsTroopsDownAndTheyTakeTheBase)
{
    simclass_link_install();
    random_seed(raid_seed);
    set_surface_mission(defend_mine, SIDE_MERCURY, SIDE_EARTH);
    campaign_write_i16(CS_CAMPAIGN_TURN, late_turn);
    start_flight(slot);
    ASSERT_EQ(surface_mission, 1);
    const std::vector<int32_t> transports = live(transport_of);
    const std::vector<int32_t> buildings = live(building_of);
    ASSERT_EQ(transports.size(), 1u);
    ASSERT_FALSE(buildings.empty());
    // Only the transport and the base are left; the player's ship keeps out of it high above.
    for (const char* units : {"fighter", "turret", "rotatingturret", "tank"})
        for (const int32_t id : live_of_class(units))
            send_message0(id, getsym("kill"));
    flush_world_lists();
    world_position_edit(base_of(player_ship_id))->y = player_height;
    const base_instance* const base = base_of(buildings.front());
    transport_instance* const transport = transport_of(transports.front());
    world_set_position(transport, {base->position.x + 600 * METRE, base->position.y + 600 * METRE, base->position.z});
    const size_t tanks_before = live(tank_of).size();
    size_t most_tanks = tanks_before;
    const gamecon_instance* const controller = static_cast<gamecon_instance*>(object_instance(gamecon_id));
    ASSERT_NE(controller, nullptr);
    for (int frame = 0; frame < raid_frames && controller->primaries_captured == 0; ++frame) {
        kit_set_clock(20, 2, 0);
        kit_set_frame_count(static_cast<uint32_t>(frame));
        world_position_edit(base_of(player_ship_id))->y = player_height;
        sim_frame();
        most_tanks = std::max(most_tanks, live(tank_of).size());
    }
    EXPECT_GT(most_tanks, tanks_before) << "the transport puts troop vehicles down";
    EXPECT_GT(controller->primaries_captured, 0) << "the troops capture a building";
}
}  // namespace
