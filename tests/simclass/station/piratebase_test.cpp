/*
 * Follows a pirate base through its life: creation from its record, its mounts and component,
 * repair, the work of a frame, destruction, and the refusal to be made without its shape. The
 * tests make a base through make_base, which first creates a post for the pirates' side. They then
 * step the base or send it messages, and read the result from the station's fields, the world's
 * lists and the log of sent messages. Objects put on the kill list are cleared by
 * flush_world_lists, so checks that something is gone come after that call.
 */
#include "simclass/station/piratebase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/flightlink.h"
#include "simclass/base/owshape.h"
#include "game/arcade/optionset.h"
#include "sim/ai/colldetc.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/station/station.h"
#include "station/station_fixture.h"
#include "kit/metre.h"

namespace {
// Serves as the side given to make_post, the team expected on the base and the index into
// team_list.
constexpr int32_t BASE_PIRATES = 3;

// The world's lists hold the id itself cast to a pointer, so a lookup needs the same cast. The
// result must not be dereferenced.
void* base_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

class PirateBase : public StationTest {
protected:
    // Takes the position in metres and keeps the post, so that a test can place a second base on
    // it.
    int32_t make_base(int32_t x = 0, int32_t y = 0, int32_t z = 0)
    {
        post = make_post(BASE_PIRATES);
        return new_pirate_base(post, x, y, z);
    }
    static int32_t send0(int32_t id, const char* selector) { return send_message0(id, getsym(selector)); }
    int32_t post = 0;
};

TEST_F(PirateBase, TheBaseIsMadeFromItsOneRecord)
{
    const int32_t id = make_base(0, 3, -2);
    ASSERT_NE(id, 0);
    const station_instance* const base = station_of(id);
    EXPECT_EQ(object_handle_of(id)->klass, pirate_base_class());
    EXPECT_EQ(base->position.y, 3 * METRE) << "the height is in metres like the rest";
    EXPECT_EQ(base->position.z, -2 * METRE);
    EXPECT_EQ(base->team, BASE_PIRATES);
    EXPECT_EQ(base->type_index, 0);
    // Strength and value start equal, so a new base counts as undamaged. Repair is later measured
    // against value.
    EXPECT_EQ(base->strength, BASE_STRENGTH);
    EXPECT_EQ(base->value, BASE_STRENGTH);
    // Set from the start, so the first step already does the rethinking.
    EXPECT_EQ(base->rethink, 1u);
    EXPECT_EQ(base->shape, find_object_shape("forta.fsd"));
    EXPECT_TRUE(list_contains(base_item(id), team_list[BASE_PIRATES]));
    EXPECT_TRUE(list_contains(base_item(id), collider_list));
    char name[STATION_CLASS_NAME_SIZE] = {};
    EXPECT_EQ(send_message1(id, getsym("get_class_name"), reinterpret_cast<intptr_t>(name)), id);
    EXPECT_STREQ(name, "Pirate Base");
    EXPECT_EQ(place_pirate_base(7, post, 0, 0, 0) != 0, true) << "the placement's form ignores the type";
}

TEST_F(PirateBase, ItsMountsAreTurretMountsFacingTheirLinesDirection)
{
    const int32_t id = make_base();
    const std::vector<int32_t> mounts = appendages_of(id, "hemi_hardpoint");
    // Stops the test on a wrong count, because the lines below index all three mounts.
    ASSERT_EQ(mounts.size(), 3u) << "one per mount line";
    // The mounts must be in the station's own hardpoint list as well as among its appendages.
    EXPECT_EQ(ids(station_of(id)->hardpoints).size(), 3u);
    // The newest appendage first: the hardpoint line, then the cannon, then the laser.
    const hemi_hardpoint_instance* const laser = static_cast<hemi_hardpoint_instance*>(object_instance(mounts[2]));
    const hemi_hardpoint_instance* const cannon = static_cast<hemi_hardpoint_instance*>(object_instance(mounts[1]));
    const hemi_hardpoint_instance* const ahead = static_cast<hemi_hardpoint_instance*>(object_instance(mounts[0]));
    EXPECT_EQ(laser->kind, HARDPOINT_KIND_FIXED);
    EXPECT_EQ(laser->offset.x, -40) << "offsets are taken in units";
    EXPECT_EQ(laser->offset.y, 12);
    EXPECT_EQ(laser->mounting_direction.x, -16384);
    EXPECT_EQ(cannon->mounting_direction.x, 16384);
    EXPECT_EQ(ahead->mounting_direction.x, 0);
    EXPECT_EQ(laser->shape_number, 1);
    EXPECT_EQ(laser->shape, find_object_shape("pir_cana.fsd"));
    const std::vector<int32_t> parts = appendages_of(id, "app_component");
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(component_of(parts[0])->strength, STATION_COMPONENT_STRENGTH);
}

TEST_F(PirateBase, ItRepairsOnlyInTheCampaignAndOnlyFromHalfItsValue)
{
    // The cases sit on both sides of each limit. Exactly half the value still repairs, one point
    // less does not, full strength gains nothing, and the arcade option blocks a repair that the
    // campaign grants for the same damage.
    const struct {
        int16_t option;
        int32_t strength, expected;
    } cases[] = {
        {OPTION_SET_ARCADE, BASE_STRENGTH - 1000, BASE_STRENGTH - 1000},
        {OPTION_SET_CAMPAIGN, BASE_STRENGTH - 1000, BASE_STRENGTH - 1000 + 10},
        {OPTION_SET_CAMPAIGN, BASE_STRENGTH / 2, BASE_STRENGTH / 2 + 10},
        {OPTION_SET_CAMPAIGN, BASE_STRENGTH / 2 - 1, BASE_STRENGTH / 2 - 1},
        {OPTION_SET_CAMPAIGN, BASE_STRENGTH, BASE_STRENGTH},
    };
    const int32_t id = make_base();
    for (const auto& c : cases) {
        // One base serves all the cases, so option and strength are both set again before each
        // step.
        option_set = c.option;
        station_of(id)->strength = c.strength;
        // (100 x 100 + 500) / 1000 = 10 a frame.
        step(id, 100);
        EXPECT_EQ(station_of(id)->strength, c.expected) << c.option << " " << c.strength;
    }
}

TEST_F(PirateBase, ItScoresItsTargetsWhenToldToRethinkAndMovesItsMountsOnTwice)
{
    const int32_t id = make_base();
    // Uses up the initial rethink. The countdowns are set only after this step, so it does not
    // count towards them.
    step(id, 100);
    EXPECT_EQ(station_of(id)->rethink, 0u);
    const std::vector<int32_t> mounts = ids(station_of(id)->hardpoints);
    for (const int32_t mount : mounts)
        hardpoint_of(mount)->delay_countdown = 1000;
    // Two moves of 100 take each countdown from 1000 to 800; 900 would mean that one of them was
    // missing.
    step(id, 100);
    // Once before it fires, once more as appendages.
    for (const int32_t mount : mounts)
        EXPECT_EQ(hardpoint_of(mount)->delay_countdown, 800);
}

TEST_F(PirateBase, ItsPartsBreakAwayAndItMakesNoFlashOfItsOwn)
{
    const int32_t id = make_base();
    // Collected before the hit, so the ids are still at hand once the base has gone.
    const std::vector<int32_t> parts = appendages_of(id, "app_component");
    const int32_t shot = shot_by(player_ship_id);
    // The hit's damage of 10 equals the strength left, so landing exactly on zero must destroy the
    // base.
    station_of(id)->strength = 10;
    EXPECT_EQ(send_message2(id, getsym("hit"), shot, 10), 1);
    EXPECT_EQ(sent("player_kill"), std::vector<std::string>{"player_kill " + std::to_string(id)});
    EXPECT_EQ(sent("child_dies"), std::vector<std::string>{"child_dies " + std::to_string(id)});
    EXPECT_TRUE(killed(id));
    // Each component flashes as it breaks away; the base itself makes no flash.
    EXPECT_EQ(live_of("Bang").size(), parts.size());
    EXPECT_TRUE(live_of("scenery").empty());
    // Needed before the next check, since it clears the killed objects out of the world.
    flush_world_lists();
    for (const int32_t part : parts)
        EXPECT_EQ(object_instance(part), nullptr) << "its components went with it";
}

TEST_F(PirateBase, ABaseWithoutItsShapeIsNotMade)
{
    // Removes the file from the test's own data folder, before make_base needs it.
    std::filesystem::remove(temp / "data" / "shapes" / "forta.fsd");
    EXPECT_EQ(make_base(), 0);
    // Lets an object dropped halfway through creation leave the world before the search for live
    // bases. No new_child may have been sent for it either.
    flush_world_lists();
    EXPECT_TRUE(live_of("pirate_base").empty());
    EXPECT_TRUE(sent("new_child").empty());
}
}  // namespace
