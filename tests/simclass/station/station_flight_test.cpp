// A flight with the game's own classes and the sample missions: the placement makes the installations
// of the mission, and they choose the player's ship as their target and fire at it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/base/list.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/screens/unittypes.h"
#include "game/shell/flightlink.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/readdata.h"
#include "kit/simkit.h"
#include "sim/frame/simframe.h"
#include "simclass/base/classtable.h"
#include "simclass/camera/camera.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/station/piratebase.h"
#include "simclass/station/station.h"
#include "kit/metre.h"
#include "kit/mission_slot.h"

namespace {
constexpr int16_t capture_mine = 2;
constexpr int16_t attack_pirate_base = 6;
// Stations score their targets at the latest four seconds after they were made.
constexpr int frames = 400;

// The weapons the installations mount, and the sample table's row of the heavy laser that every one of
// them fires here: the kit reads no weapon table.
constexpr int32_t mounted_weapons[] = {16, 19, 20, 21, 24, 25, 26};
constexpr uint32_t heavy_laser[WEAPON_VALUE_COUNT] = {4, 2, 350, 0xFFFFFFFFu, 0, 100, 0, 2600, 1100, 0, 0};

class StationFlight : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        std::memcpy(saved_weapons, weapon_table, sizeof saved_weapons);
        for (const int32_t weapon : mounted_weapons) {
            std::memcpy(weapon_table[weapon].value, heavy_laser, sizeof heavy_laser);
            weapon_table[weapon].fire_function = FIRE_GUN;
        }
    }
    void TearDown() override
    {
        std::memcpy(weapon_table, saved_weapons, sizeof saved_weapons);
        camera_reset_for_tests();
        unittypes_tidyup();
        pirate_base_reset_for_tests();
        SimTest::TearDown();
    }

    weapon_record saved_weapons[WEAPON_COUNT]{};

    static std::vector<int32_t> live_ids()
    {
        std::vector<int32_t> found;
        for (const ListNode* node = world_list->next; node != world_list; node = node->next)
            found.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
        return found;
    }
    static std::vector<int32_t> installations()
    {
        std::vector<int32_t> found;
        for (const int32_t id : live_ids())
            if (station_of(id))
                found.push_back(id);
        return found;
    }
    // The hardpoints of the installations that have fired (a shot starts the mount's fire delay).
    static int32_t mounts_fired(const std::vector<int32_t>& installations)
    {
        int32_t count = 0;
        for (const int32_t id : installations)
            if (const station_instance* const unit = station_of(id))
                for (const ListNode* node = unit->hardpoints->next; node != unit->hardpoints; node = node->next)
                    if (const app_hardpoint_instance* const h =
                            hardpoint_of(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item))))
                        count += h->delay_countdown > 0 ? 1 : 0;
        return count;
    }
    // The player attacks the side's installations.
    static void set_sides(int16_t defender)
    {
        const size_t record = mission_slot_record(slot);
        campaign_write_i16(record + MR_ATTACKER, SIDE_UPN);
        campaign_write_i16(record + MR_DEFENDER, defender);
    }
    // Brings the player's ship within the installation's guns.
    static void close_in(int32_t installation, int32_t metres)
    {
        const base_instance* const target = base_of(installation);
        base_instance* const ship = base_of(player_ship_id);
        world_set_position(ship, {target->position.x, target->position.y, target->position.z - metres * METRE});
    }
    // Runs frames until an installation has fired; the number of mounts that fired then.
    static int32_t fly_until_fired(const std::vector<int32_t>& installations)
    {
        for (int frame = 0; frame < frames; ++frame) {
            sim_frame();
            if (const int32_t fired = mounts_fired(installations))
                return fired;
        }
        return 0;
    }
};

TEST_F(StationFlight, ThePirateBaseMissionPlacesTheBaseWhichFiresAtTheAttackers)
{
    simclass_link_install();
    set_mission(slot, attack_pirate_base, LOCATION_DEEP_SPACE);
    set_sides(SIDE_PIRATES);
    start_flight(slot);
    ASSERT_NE(player_ship_id, 0);
    std::vector<int32_t> bases;
    for (const int32_t id : installations())
        if (object_handle_of(id)->klass == pirate_base_class())
            bases.push_back(id);
    ASSERT_EQ(bases.size(), 1u);
    const station_instance* const base = station_of(bases[0]);
    EXPECT_EQ(base->team, 3) << "the pirates";
    EXPECT_EQ(list_count(base->hardpoints), 6);
    close_in(bases[0], 150);
    EXPECT_GT(fly_until_fired(bases), 0);
    EXPECT_EQ(list_first(station_of(bases[0])->targets),
              reinterpret_cast<void*>(static_cast<intptr_t>(player_ship_id)));
}

TEST_F(StationFlight, ACaptureInDeepSpaceMeetsStationsThatFire)
{
    simclass_link_install();
    set_mission(slot, capture_mine, LOCATION_DEEP_SPACE);
    set_sides(SIDE_VENUS);
    start_flight(slot);
    ASSERT_NE(player_ship_id, 0);
    const std::vector<int32_t> found = installations();
    ASSERT_FALSE(found.empty());
    int32_t stations = 0;
    for (const int32_t id : found)
        stations += station_of(id)->type_index == STATION_SPACE_STATION ? 1 : 0;
    EXPECT_EQ(stations, 1);
    close_in(found[0], 150);
    EXPECT_GT(fly_until_fired(found), 0);
}
}  // namespace
