// A pirate fighter on the tail of the player's ship, on the game's own classes and the sample data: a
// pirate raid on a convoy emptied down to the player's ship and one pirate fighter, put behind it. A
// ship that flies straight on is hit, so the pirates can win; but their guns take long enough to wear
// it down that the pilot has time to turn and fight.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/screens/unittypes.h"
#include "game/shell/flightlink.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/readdata.h"
#include "kit/simclock.h"
#include "kit/simkit.h"
#include "math/fixmath.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "simclass/base/active.h"
#include "simclass/base/classtable.h"
#include "simclass/camera/camera.h"
#include "simclass/munitions/projectile.h"
#include "simclass/player/upnship.h"
#include "simclass/ships/fighter.h"
#include "simclass/sample_tables.h"
#include "kit/mission_slot.h"

namespace {

// Whether the object is of class active or one derived from it (its instance has a team).
bool is_active(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    for (const class_record* k = handle ? handle->klass : nullptr; k; k = k->parent)
        if (k == active_class())
            return true;
    return false;
}

constexpr int16_t pirate_deep_space = 99;
constexpr int16_t osprey = 1;
constexpr uint32_t pirate_seed = 1999;
constexpr uint32_t pirate_frame_ms = 20;
// The pirates' light fighter, and where it starts: 150 m behind the ship.
constexpr int32_t gamma = 11;
constexpr int32_t behind = 150 * 1024;
// Half a minute on the ship's tail.
constexpr int tail_frames = 1500;
// The Osprey's hull and four shield quarters.
constexpr int osprey_protection = 2600 + 4 * 750;

// The damage the pirate's shots do to the player's ship: by its guns, and by its missiles.
MethodHandler player_hit = nullptr;
int gun_damage = 0;
int missile_damage = 0;
constexpr int32_t first_missile = 23;
constexpr int32_t last_missile = 26;

int32_t pirate_count_strike(int32_t id, intptr_t attacker, intptr_t damage, intptr_t a3)
{
    if (const projectile_instance* const shot = projectile_of(static_cast<int32_t>(attacker)))
        (shot->weapon >= first_missile && shot->weapon <= last_missile ? missile_damage : gun_damage) +=
            static_cast<int>(damage);
    return player_hit(id, attacker, damage, a3);
}

class PirateFight : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        gun_damage = missile_damage = 0;
        tables.emplace(temp / "data");
        simclass_link_install();
    }
    void TearDown() override
    {
        if (player_hit)
            upnship_class->methods[selector_number(getsym("hit"))] = player_hit;
        player_hit = nullptr;
        camera_reset_for_tests();
        unittypes_tidyup();
        tables.reset();
        SimTest::TearDown();
    }

    // The pirate raid with nobody left in it but the player's ship and one pirate fighter of the
    // type, put behind the ship and facing the way it flies: the fighter's id, or 0.
    int32_t start_duel(int32_t fighter_type)
    {
        random_seed(pirate_seed);
        set_mission(slot, MISSION_DEFEND_CONVOY, pirate_deep_space);
        const size_t record = mission_slot_record(slot);
        campaign_write_i16(record + MR_ATTACKER, SIDE_PIRATES);
        campaign_write_i16(record + MR_DEFENDER, SIDE_MERCURY);
        campaign_write_i16(CS_PLAYER_SHIP_TYPE, osprey);
        start_flight(slot);
        int32_t pirate = 0;
        std::vector<int32_t> others;
        for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
            const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
            if (!is_active(id))
                continue;  // shots, effects and cameras have no team to read
            const active_instance* const unit = active_of(id);
            if (!unit || id == player_ship_id || unit->team == 0)
                continue;
            if (!pirate && unit->team == TEAM_PIRATES && object_handle_of(id)->klass == fighter_class() &&
                unit->type_index == fighter_type)
                pirate = id;
            else
                others.push_back(id);
        }
        for (const int32_t id : others)
            send_message0(id, getsym("kill"));
        flush_world_lists();
        upnship_instance* const ship = upnship_of(player_ship_id);
        active_instance* const shooter = active_of(pirate);
        if (!ship || !shooter)
            return 0;
        Vector3 back{0, 0, -behind};
        Vector3 offset{};
        matrix_transform_vector(&back, &offset, ship->matrix);
        world_set_position(shooter,
                           {ship->position.x + offset.x, ship->position.y + offset.y, ship->position.z + offset.z});
        std::memcpy(shooter->matrix, ship->matrix, sizeof *ship->matrix);
        const int32_t hit = selector_number(getsym("hit"));
        player_hit = upnship_class->methods[hit];
        upnship_class->methods[hit] = pirate_count_strike;
        return pirate;
    }

    // The ship flies straight on at full speed for the frames.
    static void fly_on(int frames)
    {
        for (int frame = 0; frame < frames && upnship_of(player_ship_id); ++frame) {
            upnship_of(player_ship_id)->demanded_speed = upnship_of(player_ship_id)->max_speed;
            kit_set_clock(pirate_frame_ms, 2, 0);
            kit_set_frame_count(static_cast<uint32_t>(frame));
            sim_frame();
        }
    }

    std::optional<SampleGameTables> tables;
};

TEST_F(PirateFight, APirateOnTheTailWearsAShipDownButNotAtOnce)
{
    ASSERT_NE(start_duel(gamma), 0);
    fly_on(tail_frames);
    EXPECT_GT(gun_damage + missile_damage, 0) << "the pirate hits a ship that flies straight on";
    EXPECT_LT(gun_damage, osprey_protection / 2) << "in half a minute its guns take less than half of the ship's "
                                                    "hull and shields";
}
}  // namespace
