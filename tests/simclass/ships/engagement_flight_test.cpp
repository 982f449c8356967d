// An engagement flown to its end on the game's own classes and the sample data, with fixed draws: a
// pirate raid on a convoy that the convoy's escort and the player's ship, flown by a plain attacking
// pilot, defend. The pirate fighters' shots strike the player's ship, pirate fighters die, and the
// mission controller ends the flight with its verdict (or the pilot leaves a raid still undecided after
// five minutes through a gate, and the record takes the failure).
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
#include "kit/simkit.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "simclass/base/classtable.h"
#include "simclass/camera/camera.h"
#include "simclass/control/gamecon.h"
#include "simclass/munitions/projectile.h"
#include "simclass/player/upnship.h"
#include "simclass/ships/fighter.h"
#include "simclass/pilot.h"
#include "simclass/sample_tables.h"
#include "kit/mission_slot.h"

namespace {
constexpr int16_t defend_convoy = MISSION_DEFEND_CONVOY;
constexpr int16_t deep_space = 99;
// The heaviest player's ship.
constexpr int16_t gunship = 4;
constexpr uint32_t seed = 2002;
constexpr uint32_t frame_ms = 20;
// Five minutes of fighting at most; a raid not decided by then is left through a gate, as a player
// would, and the flight ends within a minute of that.
constexpr int frame_limit = 15000;
constexpr int leaving_frame_limit = 3000;
constexpr int32_t no_result_yet = -7;

// Who struck the player's ship: the classes of the shots' owners.
struct Strikes {
    MethodHandler player_hit = nullptr;
    int by_fighters = 0;
    int by_others = 0;
};
Strikes strikes;

int32_t count_strike(int32_t id, intptr_t attacker, intptr_t damage, intptr_t a3)
{
    const int32_t owner = projectile_owner(static_cast<int32_t>(attacker));
    const object_handle* const handle = owner ? object_handle_of(owner) : nullptr;
    if (handle && handle->klass == fighter_class())
        ++strikes.by_fighters;
    else
        ++strikes.by_others;
    return strikes.player_hit(id, attacker, damage, a3);
}

class EngagementFlight : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        strikes = Strikes{};
        copy_sample_flight_data(temp / "data");
        tables.emplace(temp / "data");
        simclass_link_install();
    }
    void TearDown() override
    {
        if (strikes.player_hit)
            upnship_class->methods[selector_number(getsym("hit"))] = strikes.player_hit;
        strikes = Strikes{};
        camera_reset_for_tests();
        unittypes_tidyup();
        tables.reset();
        SimTest::TearDown();
    }

    // Every hit on the player's ship is counted by the class of the shot's owner.
    static void watch_the_players_ship()
    {
        const int32_t hit = selector_number(getsym("hit"));
        strikes.player_hit = upnship_class->methods[hit];
        upnship_class->methods[hit] = count_strike;
    }

    static std::vector<int32_t> live_fighters()
    {
        std::vector<int32_t> found;
        for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
            const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
            if (object_handle_of(id) && object_handle_of(id)->klass == fighter_class())
                found.push_back(id);
        }
        return found;
    }

    std::optional<SampleGameTables> tables;
};

TEST_F(EngagementFlight, APirateRaidOnAConvoyIsFoughtToTheEnd)
{
    random_seed(seed);
    set_mission(slot, defend_convoy, deep_space);
    const size_t record = mission_slot_record(slot);
    campaign_write_i16(record + MR_ATTACKER, SIDE_PIRATES);
    campaign_write_i16(record + MR_DEFENDER, SIDE_MERCURY);
    campaign_write_i32(record + MR_RESULT, no_result_yet);
    campaign_write_i16(CS_PLAYER_SHIP_TYPE, gunship);
    start_flight(slot);
    ASSERT_NE(player_ship_id, 0);
    ASSERT_GT(world_of(player_ship_id)->radius, 0) << "the player's ship is measured from its shape";
    watch_the_players_ship();

    const std::vector<int32_t> fighters = live_fighters();
    int pirates = 0, escorts = 0;
    for (const int32_t id : fighters) {
        EXPECT_GT(world_of(id)->radius, 0) << "fighter " << id;
        (active_of(id)->team == TEAM_PIRATES ? pirates : escorts) += 1;
    }
    ASSERT_GT(pirates, 0);
    ASSERT_GT(escorts, 0);

    int frame = 0;
    while (sim_screen_state != SIM_STATE_MISSION_OVER && frame < frame_limit) {
        pilot_attack(frame);
        kit_set_clock(frame_ms, 2, 0);
        sim_frame();
        ++frame;
    }
    pilot_release();
    if (sim_screen_state != SIM_STATE_MISSION_OVER && upnship_of(player_ship_id))
        send_message0(player_ship_id, getsym("gate_out"));
    for (int leaving = 0; sim_screen_state != SIM_STATE_MISSION_OVER && leaving < leaving_frame_limit; ++leaving) {
        kit_set_clock(frame_ms, 2, 0);
        sim_frame();
    }
    ASSERT_EQ(sim_screen_state, SIM_STATE_MISSION_OVER) << "the flight ends, decided or left through a gate";

    // The pirates' guns found the player's ship.
    EXPECT_GT(strikes.by_fighters, 0);
    // Pirate fighters died, and the controller counted each death.
    int pirates_left = 0;
    for (const int32_t id : fighters)
        if (const active_instance* const f = active_of(id); f && f->team == TEAM_PIRATES)
            ++pirates_left;
    EXPECT_LT(pirates_left, pirates);
    const gamecon_instance* const controller = static_cast<gamecon_instance*>(object_instance(gamecon_id));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->opposing_team, TEAM_PIRATES);
    EXPECT_EQ(controller->friendly_team, TEAM_MERCURY);
    EXPECT_GE(controller->opposing_counted - controller->opposing_alive, pirates - pirates_left);
    // The verdict is in the controller's status and in the mission's record alike.
    EXPECT_EQ(campaign_read_i32(record + MR_RESULT),
              controller->status == MISSION_SUCCEEDED ? RESULT_SUCCESS : RESULT_FAILED);
    // The flight ends with the verdict, or when the player's ship is lost or leaves before it.
    const upnship_instance* const ship = upnship_of(player_ship_id);
    EXPECT_TRUE(controller->status != MISSION_IN_PROGRESS || !ship || ship->strength <= 0 || ship->gated_out)
        << "status " << controller->status;
}
}  // namespace
