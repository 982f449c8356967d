// Tests of the jump gates: where a leaving ship's gate opens and how it grows as the ship closes in,
// the shrink once the ship has gone through, an arrival gate's life at 100 ms frames in and out of
// view, and gates that cannot be made.
#include "simclass/munitions/gate.h"

#include <gtest/gtest.h>

#include <vector>

#include "effects_fixture.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "graphics/shape/shape.h"
#include "graphics/view/view.h"
#include "simclass/base/owshape.h"
#include "kit/metre.h"

namespace {
class Gate : public EffectsTest {
protected:
    // A leaving unit with a radius and a draw state, at the origin heading along +z.
    int32_t leaver(int32_t speed, int32_t radius = 10 * METRE)
    {
        const int32_t id = make_unit();
        active_instance* const unit = active_of(id);
        unit->speed = speed;
        world_set_radius(unit, radius);
        unit->shape = get_shape("smoke.fsd");
        unit->draw_state = attach_shape(id, unit->shape, unit, unit->matrix, nullptr);
        return id;
    }
    // The first point's x in world units.
    static int32_t corner_x(const ViewElement* element)
    {
        const ViewPoint* const point = static_cast<const ViewShape*>(element->body)->points[0];
        return point->object.x * (1 << (element->shift & 0xff));
    }
    // Updates until the gate is killed: the scales it went through.
    static std::vector<int32_t> scales_to_end(int32_t id)
    {
        std::vector<int32_t> scales{gate_of(id)->scale};
        while (!killed(id) && scales.size() < 100) {
            update(id);
            if (!killed(id))
                scales.push_back(gate_of(id)->scale);
        }
        return scales;
    }
};

const std::vector<int32_t> ARRIVAL_SCALES{10239, 9215, 8293, 7464, 6718, 6046, 5441, 4897, 4407, 3966, 3569,
                                          3212,  2891, 2602, 2342, 2108, 1897, 1707, 1536, 1382, 1244, 1120};

TEST_F(Gate, OpensAheadOfALeavingShipByItsSpeed)
{
    const int32_t still = leaver(0);
    const int32_t id = new_gate(still, 1, 2 * 10 * METRE);
    ASSERT_NE(id, 0);
    const gate_instance* const g = gate_of(id);
    EXPECT_EQ(g->subject, still);
    EXPECT_EQ(g->position.x, 0);
    EXPECT_EQ(g->position.z, 225 * METRE);
    EXPECT_EQ(g->approach, 1800);
    EXPECT_EQ(g->scale, 1024);
    EXPECT_EQ(g->growth, 10239);
    EXPECT_EQ(g->draw_flags, GATE_DRAW_FLAGS);
    EXPECT_TRUE(list_contains(reinterpret_cast<void*>(static_cast<intptr_t>(id)), world_list));
    // A fast ship turned to head along +x: 3 x 100 + 225 metres that way.
    const int32_t fast = leaver(100);
    matrix_rotate_y(active_of(fast)->matrix, -16384);
    const gate_instance* const ahead = gate_of(new_gate(fast, 1, 2048));
    EXPECT_NEAR(ahead->position.x, 525 * METRE, METRE);
    EXPECT_NEAR(ahead->position.z, 0, METRE);
    EXPECT_EQ(ahead->approach, 525 * 8);
}

TEST_F(Gate, GrowsAsTheShipClosesInAndShrinksOnceItHasGoneThrough)
{
    const int32_t ship_id = leaver(0);
    const int32_t id = new_gate(ship_id, 1, 2 * 10 * METRE);
    update(id);
    EXPECT_EQ(gate_of(id)->scale, 1024);
    EXPECT_EQ(gate_of(id)->rotation_rates.z, 100 * GATE_SPIN);
    // 125 metres out (1000 eighths), 800 eighths closed in of 1800.
    world_position_edit(active_of(ship_id))->z = 100 * METRE;
    update(id);
    const int32_t grown = (10239 * 800 + 900) / 1800 + 1024;
    EXPECT_EQ(gate_of(id)->scale, grown);
    ASSERT_NE(gate_of(id)->draw_state, nullptr);
    // At the ring it has its full size.
    world_position_edit(active_of(ship_id))->z = 225 * METRE;
    update(id);
    EXPECT_EQ(gate_of(id)->scale, 1024 + 10239);
    // Gone through (no draw state): a third less each 100 ms.
    view_remove(active_of(ship_id)->draw_state);
    active_of(ship_id)->draw_state = nullptr;
    update(id);
    EXPECT_EQ(gate_of(id)->scale, 11263 - (100 * 11263 + 150) / 300);
    int updates = 1;
    while (!killed(id) && updates < 100) {
        update(id);
        ++updates;
    }
    EXPECT_EQ(updates, 6);
}

TEST_F(Gate, ArrivalGateShrinksATenthEachFrameAndDiesInOrOutOfView)
{
    const int32_t seen = new_gate(-ship, 20480, 20480);
    ASSERT_NE(seen, 0);
    EXPECT_EQ(gate_of(seen)->subject, 0);
    EXPECT_EQ(gate_of(seen)->position.z, 0);
    // Half a turn about y: it faces the arriving ship.
    EXPECT_EQ(gate_of(seen)->matrix->m[0][0], -4096);
    EXPECT_EQ(scales_to_end(seen), ARRIVAL_SCALES);
    const int32_t unseen = new_gate(-ship, 20480, 20480);
    view_remove(gate_of(unseen)->draw_state);
    gate_of(unseen)->draw_state = nullptr;
    EXPECT_EQ(scales_to_end(unseen), ARRIVAL_SCALES);
}

TEST_F(Gate, AGateComingBackIntoViewIsDrawnAtItsScale)
{
    const int32_t id = new_gate(-ship, 4096 * 2, 4096 * 2);
    const int32_t unit_size = corner_x(gate_of(id)->draw_state) * 1024 / gate_of(id)->scale;
    view_remove(gate_of(id)->draw_state);
    gate_of(id)->draw_state = nullptr;
    update(id);
    const int32_t scale = gate_of(id)->scale;
    EXPECT_LT(scale, 4095);
    send_message0(id, getsym("draw"));
    ASSERT_NE(gate_of(id)->draw_state, nullptr);
    EXPECT_NEAR(corner_x(gate_of(id)->draw_state), unit_size * scale / 1024, 8);
}

TEST_F(Gate, NoGateWithoutItsObject)
{
    const int32_t before = list_count(world_list);
    EXPECT_EQ(new_gate(9999, 1, 100), 0);
    EXPECT_EQ(new_gate(-9999, 100, 100), 0);
    EXPECT_EQ(new_gate(0, 100, 100), 0);
    EXPECT_EQ(list_count(world_list), before);
}
}  // namespace
