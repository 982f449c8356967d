// A flight with a hired wingman on the real sim classes: the mission start makes it beside the
// player's ship, it leaves when ordered out, and its death is the mission controller's to judge.
#include <gtest/gtest.h>

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "kit/simclock.h"
#include "kit/simkit.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "simclass/base/active.h"
#include "simclass/base/classtable.h"
#include "simclass/control/gamecon.h"
#include "simclass/ships/wingman.h"
#include "kit/mission_slot.h"

namespace {
constexpr int16_t wingman_attack_convoy = 3;
constexpr int16_t wingman_space = 99;
constexpr int16_t ship_type = 2;
constexpr int wingman_frames = 20;

class WingmanFlight : public SimTest {
protected:
    void SetUp() override
    {
        // The class links, the campaign's wingman flag and the ship type must be in place before
        // start_flight, because the mission start makes the wingman from them.
        SimTest::SetUp();
        simclass_link_install();
        campaign_write_i32(CS_WINGMAN_FLAG, 1);
        campaign_write_i16(CS_PLAYER_SHIP_TYPE, ship_type);
        set_mission(slot, wingman_attack_convoy, wingman_space);
        start_flight(slot);
    }
};

TEST_F(WingmanFlight, StartsBesideThePlayerAndItsDeathDecidesItsFate)
{
    ASSERT_NE(wingman_id, 0);
    ASSERT_EQ(object_handle_of(wingman_id)->klass, wingman_class());
    const active_instance* const wingman = active_of(wingman_id);
    const active_instance* const ship = active_of(player_ship_id);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(wingman->type_index, ship_type);
    // The offsets are compared before a frame has run, while both ships still stand where they
    // were placed. Widening to 64 bits keeps the subtraction from overflowing for far-apart
    // positions.
    EXPECT_EQ(int64_t{wingman->position.x} - ship->position.x, 200 * 1024);
    EXPECT_EQ(int64_t{wingman->position.y} - ship->position.y, 10 * 1024);
    EXPECT_EQ(int64_t{wingman->position.z} - ship->position.z, -30 * 1024);
    EXPECT_EQ(wingman->order, WINGMAN_COVER);
    EXPECT_EQ(wingman->order_arg, player_ship_id);

    // Twenty frames of 50 ms, 5 ticks each, give one second of flight before the death is sent.
    for (int i = 0; i < wingman_frames; ++i) {
        kit_set_clock(50, 5, 0);
        sim_frame();
    }
    ASSERT_NE(active_of(wingman_id), nullptr);
    ASSERT_EQ(send_message0(wingman_id, getsym("death")), wingman_id);
    const gamecon_instance* const controller = static_cast<gamecon_instance*>(object_instance(gamecon_id));
    ASSERT_NE(controller, nullptr);
    // Either outcome is accepted, since the test fixes only that the controller has judged the
    // death.
    EXPECT_TRUE(controller->wingman_fate == CREW_LOST || controller->wingman_fate == CREW_WOUNDED)
        << controller->wingman_fate;
}
TEST_F(WingmanFlight, OrderedOutItLeavesThroughAJumpGate)
{
    ASSERT_NE(wingman_id, 0);
    kit_set_clock(50, 5, 0);
    sim_frame();
    EXPECT_EQ(send_message2(wingman_id, getsym("new_orders"), WINGMAN_GATE_OUT, 0), wingman_id);
    // The order is only stored when sent; this further frame lets the wingman re-think and go into
    // gate mode.
    kit_set_clock(50, 5, 0);
    sim_frame();
    ASSERT_NE(active_of(wingman_id), nullptr);
    EXPECT_EQ(active_of(wingman_id)->ai_mode, MODE_GATE);
    int frame = 0;
    // The limit of 100 frames, 5 seconds, makes a wingman that never leaves fail the test instead
    // of hanging it.
    while (object_instance(wingman_id) && frame < 100) {
        kit_set_clock(50, 5, 0);
        sim_frame();
        ++frame;
    }
    EXPECT_EQ(object_instance(wingman_id), nullptr) << "gone through its gate";
    // 3000 ms in frames of 50 ms are 60 frames. One is taken off because the frame that started
    // the gate mode ran before the count began, so at least 59 are expected.
    EXPECT_GE(frame, 3000 / 50 - 1);
    const gamecon_instance* const controller = static_cast<gamecon_instance*>(object_instance(gamecon_id));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->wingman_fate, CREW_UNHURT);
}

}  // namespace
