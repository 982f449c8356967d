// Tests of the shattering: which faces become pieces for a billboard step, how pieces fly and spin,
// the closing flash's size and chance, the alien debris colour, and draw states that cannot be
// shattered.
#include "simclass/munitions/explode.h"

#include <gtest/gtest.h>

#include <vector>

#include "effects_fixture.h"
#include "engine/base/symbol.h"
#include "game/scripted_random.h"
#include "graphics/shape/shape.h"
#include "graphics/view/view.h"
#include "math/mstack.h"
#include "sim/frame/missionstart.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/bang.h"

namespace {
// Tests either shatter a whole shape with explode_shape or make single pieces directly. Random
// draws are scripted where an exact speed, life or flash matters; otherwise only ranges are
// checked.
class Explode : public EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        write_faces("faces8.fsd", 8);
        write_faces("faces4.fsd", 4);
    }
    // A carrier with a private draw state of the shape.
    int32_t shaped(const char* name)
    {
        const int32_t id = carrier_at(0, 0, 0);
        owobject_instance* const o = owobject_of(id);
        o->shape = get_shape(name);
        // This must be cleared before attach_shape, which then gives the object a draw state of
        // its own. Shattering refuses a shared one.
        o->shared_draw = 0;
        world_set_radius(o, 5000);
        o->draw_state = attach_shape(id, o->shape, o, o->matrix, nullptr);
        return id;
    }
    // The pieces in the world, oldest first.
    static std::vector<int32_t> pieces()
    {
        std::vector<int32_t> found;
        // The world list also holds the carriers, the ship and the viewer; explode_of gives null
        // for those.
        for (const int32_t id : ids(world_list))
            if (explode_of(id))
                found.push_back(id);
        return found;
    }
    // A piece of a source, scripted to live 1000 ms without spin.
    static int32_t piece_of(int32_t source)
    {
        // The draws are used in order: three for the spin, then one for the life.
        ScriptedRandom draws(std::vector<int>{0, 0, 0, 1000});
        const Vector3 at{0, 0, 0};
        const Vector3 along{4096, 0, 0};
        return new_explode_piece(&at, &along, 20, 8, 3000, source);
    }
    // Expires a piece with the flash draw given; the flash made, or 0.
    static int32_t expire(int32_t piece, int flash_draw)
    {
        // Flashes from earlier calls may still exist, so the ids that are flashes now are noted
        // first and only a new one is returned. Ids start at 1 and index the vector directly,
        // hence the extra element.
        std::vector<bool> was_flash(highest_object_id() + 1);
        for (int32_t id = 1; id <= highest_object_id(); ++id)
            was_flash[id] = bang_of(id) != nullptr;
        // One millisecond more than the scripted life of 1000, so a single update ends the piece.
        set_frame(1001);
        ScriptedRandom draw({ScriptedRandom::in_range(0, 2, flash_draw)});
        update(piece);
        EXPECT_TRUE(killed(piece));
        // The update may have raised the highest id beyond the vector's size, so the size is
        // checked before was_flash is indexed.
        for (int32_t id = 1; id <= highest_object_id(); ++id)
            if (bang_of(id) && (id >= static_cast<int32_t>(was_flash.size()) || !was_flash[id]))
                return id;
        return 0;
    }
};

TEST_F(Explode, EveryStepthFaceBecomesAPiece)
{
    const int32_t source = shaped("faces8.fsd");
    // Counting faces from 1, every third of eight gives faces 3 and 6; the next would be 9.
    billboard_step = 3;
    // The matrix stack must be as deep after the call as before it, or each explosion would leave
    // entries behind.
    const int depth = mstack_depth();
    EXPECT_EQ(explode_shape(owobject_of(source)->draw_state, 20, 8, 4000, source), 1);
    EXPECT_EQ(mstack_depth(), depth);
    const std::vector<int32_t> made = pieces();
    ASSERT_EQ(made.size(), 2u);
    // Faces 3 and 6 are centred 3 and 6 metres along x.
    EXPECT_NEAR(explode_of(made[0])->position.x, 3 * 1024, 64);
    EXPECT_NEAR(explode_of(made[1])->position.x, 6 * 1024, 64);
    for (const int32_t id : made) {
        const explode_instance* const p = explode_of(id);
        EXPECT_EQ(p->draw_state->owner[0], id);
        // The piece's shape is moved to its own centre and the offset goes into its position, so
        // it spins about itself and not about the source's origin.
        EXPECT_EQ(p->draw_state->centre.x, 0);
        EXPECT_EQ(p->radius, 5000);
        EXPECT_EQ(p->source, source);
        EXPECT_EQ(p->debris_kind, DEBRIS_KIND);
        EXPECT_GT(p->velocity.x, 0);
        EXPECT_LE(p->velocity.x, 20);
        EXPECT_GE(p->life, 1000);
        EXPECT_LE(p->life, 4000);
    }
    // With a step of 1 all four faces become pieces, which makes 6 with the two from before. The
    // drift is added to each piece's own speed, so the newest piece flies faster than 100 along x.
    billboard_step = 1;
    const int32_t four = shaped("faces4.fsd");
    const Vector3 drift{100, 0, 0};
    EXPECT_EQ(explode_shape_moving(owobject_of(four)->draw_state, 20, 8, 4000, four, &drift), 1);
    EXPECT_EQ(pieces().size(), 6u);
    EXPECT_GT(explode_of(pieces()[5])->velocity.x, 100);
}

TEST_F(Explode, NothingWithoutDetailOrAPrivateDrawState)
{
    const int32_t source = shaped("faces8.fsd");
    // A step of 0 switches shattering off altogether; with the step back at 1, the refusals below
    // come from the draw state alone.
    billboard_step = 0;
    EXPECT_EQ(explode_shape(owobject_of(source)->draw_state, 20, 8, 4000, source), 0);
    billboard_step = 1;
    EXPECT_EQ(explode_shape(nullptr, 20, 8, 4000, source), 0);
    owobject_instance* const o = owobject_of(source);
    o->shared_draw = 1;
    ViewElement* const shared = attach_shape(source, o->shape, o, o->matrix, nullptr);
    EXPECT_EQ(explode_shape(shared, 20, 8, 4000, source), 0);
    // The object still holds its private draw state and nothing holds this second one, so the test
    // removes it itself.
    view_remove(shared);
    EXPECT_TRUE(pieces().empty());
}

TEST_F(Explode, PiecesFlyAndSpin)
{
    // The spin draws are multiplied by the spin argument 8: 10 gives 80 and -5 gives -40. The
    // direction has length 100 but only its heading counts, so the velocity along z is the speed
    // argument, 40.
    ScriptedRandom draws({ScriptedRandom::in_range(-50, 50, 10), ScriptedRandom::in_range(-50, 50, -5),
                          ScriptedRandom::in_range(-50, 50, 0), ScriptedRandom::in_range(1000, 3000, 2500)});
    const Vector3 at{1000, 0, 0};
    const Vector3 along{0, 0, 100};
    const int32_t id = new_explode_piece(&at, &along, 40, 8, 3000, 0);
    ASSERT_NE(id, 0);
    const explode_instance* const p = explode_of(id);
    EXPECT_EQ(p->velocity.z, 40);
    EXPECT_EQ(p->rotation_rates.x, 80);
    EXPECT_EQ(p->rotation_rates.y, -40);
    EXPECT_EQ(p->life, 2500);
    // In 100 ms a speed of 40 covers 4000 units, and the flash position moves along with the
    // piece. The life drops from 2500 to 2400.
    set_frame(100);
    update(id);
    EXPECT_EQ(p->position.z, 4000);
    EXPECT_EQ(p->flash_position.z, 4000);
    EXPECT_EQ(p->previous_position.z, 0);
    EXPECT_EQ(p->life, 2400);
}

TEST_F(Explode, ClosingFlashBySourceAndRadiusOneInThree)
{
    // The flash grows by one size at radii of 4, 8 and 16 metres (4096, 8192 and 16384 units),
    // each bound belonging to the larger size. From 32 metres it is back at size 4.
    const struct {
        int32_t radius;
        int32_t size;
    } cases[] = {{4095, 4}, {4096, 5}, {8192, 6}, {16384, 7}, {32768, 4}};
    const int32_t source = carrier_at(0, 0, 0);
    for (const auto& c : cases) {
        const int32_t piece = piece_of(source);
        world_set_radius(explode_of(piece), c.radius);
        const int32_t flash = expire(piece, 0);
        ASSERT_NE(flash, 0) << c.radius;
        EXPECT_EQ(bang_of(flash)->size, c.size) << c.radius;
        EXPECT_EQ(bang_of(flash)->colour, 1) << c.radius;
    }
    // Once the source is gone the flash is small whatever the radius.
    const int32_t orphan = piece_of(source);
    world_set_radius(explode_of(orphan), 16384);
    send_message0(source, getsym("kill"));
    flush_world_lists();
    const int32_t small = expire(orphan, 0);
    ASSERT_NE(small, 0);
    EXPECT_EQ(bang_of(small)->size, 4);
    // Two draws in three make no flash.
    EXPECT_EQ(expire(piece_of(0), 1), 0);
    EXPECT_EQ(expire(piece_of(0), 2), 0);
}

TEST_F(Explode, PiecesOfAnAlienFlashPurple)
{
    // Only classes derived from alien count, so the test needs both the class and a class below
    // it. They must exist before make can find them by name.
    class_record* const alien = new_class(sizeof(class_record), "alien", sizeof(active_instance), find_class("active"));
    new_class(sizeof(class_record), "alienkind", sizeof(active_instance), alien);
    const int32_t creature = make("alienkind");
    EXPECT_EQ(explode_of(piece_of(creature))->debris_kind, ALIEN_DEBRIS_KIND);
    // The alien class itself is not a kind of alien.
    EXPECT_EQ(explode_of(piece_of(make("alien")))->debris_kind, DEBRIS_KIND);
}
}  // namespace
