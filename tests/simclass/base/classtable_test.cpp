// Tests of the sim classes' declaration table: the base classes declare themselves with their own
// records, and every class below them keeps their fields.
#include "simclass/base/classtable.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "kit/simkit.h"
#include "sim/frame/simclasslink.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/lights.h"
#include "simclass/appendage/shadow.h"
#include "simclass/appendage/strobe.h"
#include "simclass/base/active.h"
#include "simclass/camera/camera.h"
#include "simclass/camera/chasecam.h"
#include "simclass/camera/viewobj.h"
#include "simclass/sound/owsound.h"

namespace {
using ClassTable = SimTest;

TEST_F(ClassTable, BaseClassesDeclareThemselvesAndTheirChildrenKeepTheirFields)
{
    // The install has to come first: the loop below calls through sim_class_link.declare, and the
    // later checks read other entries of the same link.
    simclass_link_install();
    EXPECT_EQ(sim_class_link.named_effect, ow_sound_named_effect);
    // The size checks dereference what find_class returns without testing it, so every entry of
    // the link's declare array runs before the first lookup.
    for (int i = 0; i < SIM_CLASS_COUNT; ++i)
        sim_class_link.declare[i]();
    EXPECT_EQ(find_class("owmobile")->instance_size, sizeof(owmobile_instance));
    EXPECT_EQ(find_class("owobject")->instance_size, sizeof(owobject_instance));
    EXPECT_EQ(find_class("active")->instance_size, sizeof(active_instance));
    // A fighter adds no fields to active, so both share one instance struct; app_flare below
    // stands in the same relation to appendage.
    EXPECT_EQ(find_class("fighter")->instance_size, sizeof(active_instance));
    EXPECT_EQ(find_class("Chasecam")->instance_size, sizeof(chasecam_instance));
    EXPECT_EQ(find_class("viewobj")->instance_size, sizeof(viewobj_instance));
    EXPECT_EQ(find_class("camera")->instance_size, sizeof(camera_instance));
    EXPECT_EQ(find_class("appendage")->instance_size, sizeof(appendage_instance));
    EXPECT_EQ(find_class("app_light")->instance_size, sizeof(app_light_instance));
    EXPECT_EQ(find_class("app_strobe")->instance_size, sizeof(app_strobe_instance));
    EXPECT_EQ(find_class("app_shadow")->instance_size, sizeof(app_shadow_instance));
    EXPECT_EQ(find_class("app_sound")->instance_size, sizeof(app_sound_instance));
    EXPECT_EQ(find_class("app_flare")->instance_size, sizeof(appendage_instance));
    EXPECT_EQ(sim_class_link.silence_attached_sounds, silence_app_sounds);
    // Every class keeps its parent's fields: an instance smaller than its parent's would let the
    // parent's handlers reach past it.
    for (int i = 0; i < SIM_CLASS_COUNT; ++i) {
        // The names come from sim_class_order, so a class added there is covered by this loop
        // without a new line in the test.
        const class_record* const klass = find_class(sim_class_order[i].name);
        // Both pointers are asserted rather than expected because the size comparison dereferences
        // them; the streamed name tells which turn of the loop failed.
        ASSERT_NE(klass, nullptr) << sim_class_order[i].name;
        ASSERT_NE(klass->parent, nullptr) << sim_class_order[i].name;
        EXPECT_GE(klass->instance_size, klass->parent->instance_size) << sim_class_order[i].name;
    }
    // A fighter answers what every unit answers.
    const int32_t fighter = new_object(find_class("fighter"));
    EXPECT_EQ(send_message0(fighter, getsym("active_object")), 1);
    EXPECT_EQ(send_message0(fighter, getsym("get_target")), 0);
    delete_object(fighter);
}

TEST_F(ClassTable, TheLinkHandsOutTheFieldsOfCombatUnitsOnly)
{
    simclass_link_install();
    for (int i = 0; i < SIM_CLASS_COUNT; ++i)
        sim_class_link.declare[i]();
    const int32_t fighter = new_object(find_class("fighter"));
    const int32_t camera = new_object(find_class("Chasecam"));
    // Zeroed first, so a field the link fails to fill shows up as a null pointer in the
    // comparisons below.
    SimUnitFields fields{};
    ASSERT_EQ(sim_class_link.unit_fields(fighter, &fields), 1);
    active_instance* const unit = active_of(fighter);
    // The link hands out addresses inside the unit's own instance, not copies: whoever writes
    // through fields.team changes the unit itself, and the pointers are good only as long as the
    // unit lives.
    EXPECT_EQ(fields.team, &unit->team);
    EXPECT_EQ(fields.order_arg, &unit->order_arg);
    EXPECT_EQ(fields.targets, &unit->targets);
    EXPECT_EQ(fields.hardpoints, &unit->hardpoints);
    SimUnitFields untouched{};
    // A camera is a live object but no combat unit. The refusal is the answer 0, and the caller's
    // struct keeps the null team it came with.
    EXPECT_EQ(sim_class_link.unit_fields(camera, &untouched), 0);
    EXPECT_EQ(untouched.team, nullptr);
    // Id 0 names no object and gets the same refusal, so callers can pass an empty reference
    // without testing it first.
    EXPECT_EQ(sim_class_link.unit_fields(0, &untouched), 0);
    delete_object(fighter);
    delete_object(camera);
}
}  // namespace
