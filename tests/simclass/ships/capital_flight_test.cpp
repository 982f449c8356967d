// A flight with the game's own classes and the sample missions: the placement makes the capital ships
// of the mission, and they fly by their step.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/list.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/screens/unittypes.h"
#include "game/shell/flightlink.h"
#include "kit/simkit.h"
#include "sim/frame/simframe.h"
#include "simclass/base/classtable.h"
#include "simclass/camera/camera.h"
#include "simclass/ships/destroyer.h"
#include "simclass/ships/transport.h"
#include "kit/mission_slot.h"

namespace {
// A mission type whose sample missions hold transports: defend a convoy.
constexpr int16_t capital_defend_convoy = 4;
constexpr int16_t capital_space = 99;
constexpr int capital_frames = 40;

class CapitalFlight : public SimTest {
protected:
    void TearDown() override
    {
        camera_reset_for_tests();
        unittypes_tidyup();
        SimTest::TearDown();
    }

    // The live ids of the world list whose record the class finds.
    template <typename Record>
    static std::vector<int32_t> live(Record* (*of)(int32_t))
    {
        std::vector<int32_t> found;
        for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
            const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
            if (of(id))
                found.push_back(id);
        }
        return found;
    }
};

TEST_F(CapitalFlight, AConvoyMissionFliesItsTransports)
{
    simclass_link_install();
    set_mission(slot, capital_defend_convoy, capital_space);
    start_flight(slot);
    ASSERT_NE(player_ship_id, 0);
    const std::vector<int32_t> transports = live(transport_of);
    ASSERT_FALSE(transports.empty());
    std::vector<Vector3> start;
    for (const int32_t id : transports)
        start.push_back(base_of(id)->position);
    for (int frame = 0; frame < capital_frames; ++frame)
        sim_frame();
    // Each transport still there took its orders from its formation and moved.
    for (size_t k = 0; k < transports.size(); ++k) {
        const transport_instance* const ship = transport_of(transports[k]);
        if (!ship)
            continue;
        EXPECT_NE(ship->order, 0) << "transport " << transports[k];
        const Vector3 now = ship->position;
        EXPECT_TRUE(now.x != start[k].x || now.y != start[k].y || now.z != start[k].z) << "transport " << transports[k];
    }
    for (const int32_t id : live(destroyer_of))
        EXPECT_GT(destroyer_of(id)->strength, 0) << "destroyer " << id;
}
}  // namespace
