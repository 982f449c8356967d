#include "simclass/control/gamecon.h"

#include <gtest/gtest.h>

#include "engine/base/frameclock.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include <cstring>
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/simresult.h"
#include "kit/simkit.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simframe.h"
#include "simclass/base/classtable.h"

namespace {
class Gamecon : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        simclass_link_install();
        sim_declare_classes();
        record = mission_record_of_slot(2);
        id = new_gamecon();
        ASSERT_NE(id, 0);
        c = static_cast<gamecon_instance*>(object_instance(id));
    }

    void set_type(int16_t type, int16_t attacker = 0, int16_t defender = 1)
    {
        campaign_write_i16(mission_slot_record(2) + MR_TYPE, type);
        campaign_write_i16(mission_slot_record(2) + MR_ATTACKER, attacker);
        campaign_write_i16(mission_slot_record(2) + MR_DEFENDER, defender);
        send_message1(id, getsym("set_mission"), reinterpret_cast<intptr_t>(record));
    }

    int32_t step(uint32_t ms)
    {
        kit_set_clock(ms, ms / 10, 0);
        return send_message0(id, getsym("update"));
    }

    uint8_t* record = nullptr;
    int32_t id = 0;
    gamecon_instance* c = nullptr;
};

TEST_F(Gamecon, TeamsFollowTheMissionType)
{
    const struct {
        int16_t type;
        uint16_t friendly, opposing;
    } cases[] = {{1, 5, 4}, {2, 4, 5}, {3, 4, 5}, {4, 5, 4}, {5, 4, 2},
                 {6, 1, 3}, {7, 1, 5}, {8, 1, 5}, {9, 1, 2}, {12, 1, 2}};
    for (const auto& t : cases) {
        set_type(t.type);
        EXPECT_EQ(c->friendly_team, t.friendly) << t.type;
        EXPECT_EQ(c->opposing_team, t.opposing) << t.type;
    }
}

TEST_F(Gamecon, StatusRulesByType)
{
    const struct {
        int16_t type;
        int16_t p, pd, pe, pk, ea, et;
        int32_t status;
    } cases[] = {
        {1, 3, 0, 0, 0, 0, 4, 3}, {1, 3, 1, 0, 0, 2, 4, 2},  {1, 3, 1, 0, 1, 2, 4, 0},  {2, 3, 0, 0, 2, 5, 5, 3},
        {2, 3, 1, 0, 0, 5, 5, 2}, {2, 3, 2, 0, 0, 5, 5, 0},  {3, 3, 2, 0, 0, 5, 5, 3},  {3, 3, 1, 0, 0, 5, 5, 2},
        {3, 0, 0, 0, 0, 0, 0, 2}, {4, 4, 1, 0, 0, 0, 5, 3},  {4, 4, 0, 2, 0, 3, 5, 3},  {4, 4, 2, 0, 1, 3, 5, 0},
        {6, 2, 2, 0, 0, 1, 2, 3}, {7, 0, 0, 0, 0, 2, 10, 3}, {7, 0, 0, 0, 0, 3, 10, 2}, {8, 10, 7, 0, 0, 3, 10, 3},
        {9, 2, 0, 0, 0, 3, 2, 3}, {9, 2, 1, 0, 0, 2, 10, 3}, {9, 2, 1, 0, 0, 3, 10, 2}, {9, 2, 0, 0, 0, 4, 10, 2},
    };
    for (const auto& t : cases) {
        set_type(t.type);
        c->primaries = t.p, c->primaries_destroyed = t.pd, c->primaries_escaped = t.pe;
        c->primaries_captured = t.pk, c->opposing_alive = t.ea, c->opposing_counted = t.et;
        EXPECT_EQ(mission_status(c), t.status) << t.type << " " << t.p << " " << t.pd << " " << t.ea;
    }
}

TEST_F(Gamecon, EjectionEndsTheFlightASecondLaterOnceAndForAll)
{
    set_type(3);
    sim_screen_state = SIM_STATE_FLIGHT;
    EXPECT_EQ(send_message0(id, getsym("player_eject")), id);
    EXPECT_EQ(send_message0(id, getsym("get_countdown")), 1000);
    // A later jump-out keeps the end time.
    send_message0(id, getsym("player_gate"));
    EXPECT_EQ(send_message0(id, getsym("get_countdown")), 1000);
    step(250);
    step(250);
    step(250);
    EXPECT_EQ(sim_screen_state, SIM_STATE_FLIGHT);
    step(250);
    EXPECT_EQ(sim_screen_state, SIM_STATE_MISSION_OVER);
    EXPECT_EQ(send_message0(id, getsym("get_countdown")), 0) << "the countdown stays negative";
    EXPECT_EQ(campaign_read_i32(mission_slot_record(2) + MR_RESULT), RESULT_SUCCESS)
        << "in progress with no opposing unit alive: a success";
    EXPECT_EQ(send_message0(id, getsym("get_time")), 1000);
    sim_screen_state = SIM_STATE_FLIGHT;
    step(250);
    EXPECT_EQ(sim_screen_state, SIM_STATE_FLIGHT) << "the end happens once";
}

TEST_F(Gamecon, AnOpposingUnitLeftAliveFailsTheMission)
{
    set_type(3);
    c->opposing_alive = 1;
    send_message1(id, getsym("set_countdown"), 100);
    step(100);
    EXPECT_EQ(campaign_read_i32(mission_slot_record(2) + MR_RESULT), RESULT_FAILED);
    sim_screen_state = 0;
}

TEST_F(Gamecon, StoreDataFillsTheResultRecord)
{
    set_type(3);
    option_set = OPTION_SET_CAMPAIGN;
    c->mission_time = 61400;
    c->shots_fired[2] = 7;
    c->shots_hit[15] = 3;
    c->group_fired[1] = 4;
    c->enemies_killed = 2;
    c->opposing_counted = 5;
    c->opposing_alive = 1;
    c->friendly_counted = 3;
    c->friendly_alive = 2;
    c->status = MISSION_SUCCEEDED;
    c->wso_fate = -1;
    c->lock_time_sum = 123456;
    c->wingman_fate = 2;
    std::strcpy(c->closing_text, "done");
    EXPECT_EQ(send_message0(id, getsym("store_data")), id);
    EXPECT_EQ(sim_result_read_i32(0), 61400);
    EXPECT_EQ(sim_result_read_i16(4), 4);
    EXPECT_EQ(sim_result_read_i16(6), 5);
    // 5000 + 250 x 2 + 100 x (5 - 1 - 2) + 100 x (2 - 3) - 0.
    EXPECT_EQ(sim_result_read_i32(SR_MISSION_SCORE), 5600);
    EXPECT_EQ(sim_result_read_i16(12 + 2 * 2), 7);
    EXPECT_EQ(sim_result_read_i16(44 + 2 * 15), 3);
    EXPECT_EQ(sim_result_read_i16(80), 4);
    EXPECT_EQ(sim_result_read_i16(88), 2);
    EXPECT_EQ(sim_result_read_i16(SR_OUTCOME), 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(sim_result + 110), "done");
    EXPECT_EQ(sim_result_read_i16(SR_WSO_STATUS), -1);
    EXPECT_EQ(sim_result_read_i32(174), 123456);
    EXPECT_EQ(sim_result_read_i16(SR_WINGMAN_STATUS), 2);
    option_set = 0;
    EXPECT_EQ(send_message0(id, getsym("get_score")), 56000) << "the arcade game scores ten times";
}
}  // namespace
