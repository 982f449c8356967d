#include "simclass/player/upnship.h"

#include <gtest/gtest.h>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/world/world.h"
#include "kit/simkit.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "simclass/base/classtable.h"
#include "simclass/control/gamecon.h"

namespace {
class PlayerShip : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        simclass_link_install();
        sim_declare_classes();
        ship = new_player_ship(0, nullptr);
        ASSERT_NE(ship, 0);
        gamecon_id = new_gamecon();
    }
    int32_t ship = 0;
};

TEST_F(PlayerShip, IsMadeAttachedWithAHull)
{
    EXPECT_TRUE(list_contains(reinterpret_cast<void*>(static_cast<intptr_t>(ship)), world_list));
    EXPECT_GT(world_of(ship)->strength, 0);
    EXPECT_EQ(player_ship_shake(ship), 0);
}

TEST_F(PlayerShip, TheSecondEjectWithinFiveSecondsEjects)
{
    Symbol* const eject = getsym("eject");
    EXPECT_EQ(send_message0(ship, eject), ship);
    EXPECT_EQ(send_message0(gamecon_id, getsym("get_countdown")), 0) << "the first command only opens the window";
    kit_set_clock(5000, 500, 0);
    send_message0(ship, getsym("update"));
    EXPECT_EQ(send_message0(ship, eject), ship);
    EXPECT_EQ(send_message0(gamecon_id, getsym("get_countdown")), 0) << "the window had closed: it opens again";
    kit_set_clock(4999, 500, 0);
    send_message0(ship, getsym("update"));
    send_message0(ship, eject);
    EXPECT_EQ(send_message0(gamecon_id, getsym("get_countdown")), 1000);
}

TEST_F(PlayerShip, ADestroyedShipCannotEject)
{
    world_of(ship)->strength = 0;
    EXPECT_EQ(send_message0(ship, getsym("eject")), 0);
}
}  // namespace
