// A flight with the real mission controller, from the mission start to the stored result.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/flightlink.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/simresult.h"
#include "kit/simkit.h"
#include "sim/frame/simend.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "simclass/base/classtable.h"
#include "simclass/control/gamecon.h"
#include "kit/mission_slot.h"

namespace {
constexpr int16_t attack_convoy = 3;
constexpr int16_t end_space = 99;
// Caps the wait after the ejection, so a mission that fails to end stops at the check below the
// loop instead of spinning forever.
constexpr int end_frame_limit = 40;

class MissionEnd : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        simclass_link_install();
    }
};

TEST_F(MissionEnd, AnEjectionEndsTheFlightWithTheSameResultInTheRecordAndTheStoredResult)
{
    set_mission(slot, attack_convoy, end_space);
    // The record holds -5 before the flight starts, and the test later wants RESULT_SUCCESS or
    // RESULT_FAILED there, so the flight itself has to write the result.
    campaign_write_i32(mission_slot_record(slot) + MR_RESULT, -5);
    start_flight(slot);
    ASSERT_NE(gamecon_id, 0);
    ASSERT_EQ(object_handle_of(gamecon_id)->klass, gamecon_class);
    // sim_end sets gamecon_id back to 0, so the id is kept here to ask afterwards whether the
    // object is gone.
    const int32_t controller = gamecon_id;
    sim_frame();
    EXPECT_EQ(send_message0(gamecon_id, getsym("player_eject")), controller);
    int frames = 0;
    while (sim_screen_state != SIM_STATE_MISSION_OVER && frames < end_frame_limit) {
        // Ten frames at 100 make 1000, the second that the frame count below expects.
        kit_set_clock(100, 10, 0);
        sim_frame();
        ++frames;
    }
    ASSERT_EQ(sim_screen_state, SIM_STATE_MISSION_OVER);
    EXPECT_EQ(frames, 10) << "a second after the ejection";
    const int32_t result = campaign_read_i32(mission_slot_record(slot) + MR_RESULT);
    EXPECT_TRUE(result == RESULT_SUCCESS || result == RESULT_FAILED) << result;
    // Cleared after the flight and before sim_end, so the outcome, text and crew status read below
    // can only come from sim_end.
    std::memset(sim_result, 0, SIM_RESULT_SIZE);
    sim_end(1);
    EXPECT_EQ(gamecon_id, 0);
    EXPECT_EQ(object_instance(controller), nullptr);
    EXPECT_EQ(sim_result_read_i16(SR_OUTCOME) == MISSION_SUCCEEDED ? RESULT_SUCCESS : RESULT_FAILED, result)
        << "the campaign takes the record's result from the stored outcome";
    EXPECT_STREQ(reinterpret_cast<const char*>(sim_result + 110), "You ejected");
    EXPECT_EQ(sim_result_read_i16(SR_WSO_STATUS), CREW_WOUNDED);
    EXPECT_GE(sim_result_read_i32(0), 1000);
}
}  // namespace
