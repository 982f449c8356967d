// Scenery and ruins: settling on the ground, ruins of a shape at a source's place, and scenery read
// from a world file.
#include "engine/objects/object.h"
#include "engine/world/world.h"
#include "ground/building_fixture.h"
#include "simclass/ground/scenery.h"
#include "kit/metre.h"

namespace {
constexpr int16_t SCENERY_GROUND_METRES = 20;

class SceneryTest : public BuildingTest {};

TEST_F(SceneryTest, RuinStartsUnsettledAtTheSourceAndSettlesOnTheGround)
{
    // The source hangs at 500 m over ground at 20 m, so the three heights in play (source,
    // unsettled, settled) all differ and a mix-up between them shows.
    set_ground(SCENERY_GROUND_METRES, 0);
    const int32_t source = carrier_at(30 * METRE, 500 * METRE, 40 * METRE);
    const int32_t ruin = new_ruin("ruin.fsd", source);
    ASSERT_NE(ruin, 0);
    const owobject_instance* const r = scenery_of(ruin);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->position.x, 30 * METRE);
    // This is -1 in raw units, not a metre (1024): where there is ground, the ruin drops the
    // source's height and holds -1 until its first update, which puts it at 20 * 1024 = 20480.
    EXPECT_EQ(r->position.y, -1);
    EXPECT_EQ(r->position.z, 40 * METRE);
    EXPECT_NE(r->shape, nullptr);
    EXPECT_GT(r->radius, 0);
    EXPECT_EQ(live_of("scenery"), std::vector<int32_t>{ruin});

    EXPECT_EQ(update(ruin), ruin);
    EXPECT_EQ(scenery_of(ruin)->position.y, SCENERY_GROUND_METRES * METRE);
    // Once settled it stays where it is.
    EXPECT_EQ(update(ruin), ruin);
    EXPECT_EQ(scenery_of(ruin)->position.y, SCENERY_GROUND_METRES * METRE);
}

TEST_F(SceneryTest, RuinInSpaceKeepsTheSourcesHeight)
{
    clear_ground();
    const int32_t source = carrier_at(30 * METRE, 700 * METRE, 40 * METRE);
    const int32_t ruin = new_ruin("ruin.fsd", source);
    ASSERT_NE(ruin, 0);
    // With no ground to settle on, the source's height is taken over at creation and the update
    // leaves it alone.
    EXPECT_EQ(scenery_of(ruin)->position.y, 700 * METRE);
    update(ruin);
    EXPECT_EQ(scenery_of(ruin)->position.y, 700 * METRE);
}

TEST_F(SceneryTest, RuinBelowZeroInSpaceStaysWhereItIs)
{
    clear_ground();
    // A height of -300 m is negative but is not the unsettled mark of -1, so neither update may
    // treat the ruin as still waiting to settle.
    const int32_t source = carrier_at(0, -300 * METRE, 0);
    const int32_t ruin = new_ruin("ruin.fsd", source);
    ASSERT_NE(ruin, 0);
    update(ruin);
    update(ruin);
    EXPECT_EQ(scenery_of(ruin)->position.y, -300 * METRE);
}

TEST_F(SceneryTest, NoRuinWithoutItsShapeOrSource)
{
    const int32_t source = carrier_at(0, 0, 0);
    // Each bad argument gives id 0: a shape file that does not exist, a null name, no source, and
    // an id with no object behind it. The empty list at the end shows that no half-made scenery
    // stays behind.
    EXPECT_EQ(new_ruin("missing.fsd", source), 0);
    EXPECT_EQ(new_ruin(nullptr, source), 0);
    EXPECT_EQ(new_ruin("ruin.fsd", 0), 0);
    EXPECT_EQ(new_ruin("ruin.fsd", 9999), 0);
    EXPECT_TRUE(live_of("scenery").empty());
}

TEST_F(SceneryTest, WorldFileSceneryTakesItsShapeAndSettles)
{
    set_ground(SCENERY_GROUND_METRES, 0);
    const std::vector<int32_t> ids = load_world({"scenery rock1 12 -1 8 0 90 0 ruin.fsd ( )"});
    ASSERT_EQ(ids.size(), 1u);
    const owobject_instance* const rock = scenery_of(ids[0]);
    ASSERT_NE(rock, nullptr);
    EXPECT_NE(rock->shape, nullptr);
    EXPECT_GT(rock->radius, 0);
    EXPECT_EQ(live_of("scenery"), ids);
    update(ids[0]);
    EXPECT_EQ(scenery_of(ids[0])->position.y, SCENERY_GROUND_METRES * METRE);
    // The record gives x in metres, so 12 becomes 12 * 1024 = 12288; settling changes the height
    // and leaves x as it was read.
    EXPECT_EQ(scenery_of(ids[0])->position.x, 12 * METRE);
}
}  // namespace
