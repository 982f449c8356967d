// Tests of the damageable components: making a part with its strength, placement and broken form,
// the hit rule and what reaches the owner, breaking with and without a remnant, the owner's reaction
// to a lost engine, and linked parts that break together.
#include "simclass/appendage/component.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "appendage/parts_fixture.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "sim/ai/colldetc.h"
#include "simclass/appendage/hardpoint.h"

namespace {
// Exercises parts that take hits on behalf of their owner. A part is made with a kind, strength,
// offset and link; a hit lowers the strength, goes on to the owner in full and, when the strength
// is used up, takes the part off the owner's list, leaves a remnant if a broken shape exists and
// breaks the linked part. What reaches the owner is read from the recorded messages. The fixture
// swaps the global collider list for an empty one, so its contents can be compared exactly.
class Component : public PartsTest {
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        write_shape("enga.fsd");
        // The global list is kept aside and put back in TearDown; without that, later tests would
        // work on a destroyed list.
        saved_colliders = collider_list;
        collider_list = list_create();
    }
    void TearDown() override
    {
        // The test's own list is destroyed before the saved one goes back, and both happen before
        // the base fixture is taken down.
        list_destroy(collider_list);
        collider_list = saved_colliders;
        PartsTest::TearDown();
    }
    int32_t part(int32_t owner, int16_t kind, uint16_t strength, const char* shape = "enga.fsd", int32_t link = 0,
                 const int16_t* rotation = nullptr)
    {
        // Whole metres, which the part stores times 1024: 2, -1, 5 become 2048, -1024, 5120.
        const int16_t offset[3] = {2, -1, 5};
        return new_app_component(owner, kind, shape, offset, rotation, strength, link);
    }
    static int32_t hit(int32_t id, int32_t hitter, int32_t damage)
    {
        return send_message2(id, getsym("hit"), hitter, damage);
    }
    // A broken part is only marked here and its record stays readable until the world lists are
    // flushed, so tests can still look at its strength after it broke.
    static bool killed(int32_t id) { return (base_of(id)->flags & BASE_KILL_PENDING) != 0; }

    ListNode* saved_colliders = nullptr;
};

TEST_F(Component, BrokenNameReplacesTheLetterBeforeTheExtension)
{
    struct Case {
        const char* name;
        const char* broken;  // none: rejected
    };
    const Case cases[] = {
        {"enga.fsd", "engd.fsd"}, {"canna2a.fsd", "canna2d.fsd"}, {"a.fsd", "d.fsd"}, {".fsd", nullptr}, {"", nullptr},
        {"x", nullptr},
    };
    for (const Case& c : cases) {
        // The preset text shows that a rejected name leaves the output buffer untouched, besides
        // giving false.
        char out[16] = "unchanged";
        EXPECT_EQ(component_broken_name(c.name, out, sizeof out), c.broken != nullptr) << c.name;
        EXPECT_STREQ(out, c.broken ? c.broken : "unchanged") << c.name;
    }
    char small[8];
    // The result needs 11 characters and the closing zero, 12 bytes in all, so a buffer of 8 is
    // refused rather than cut short.
    EXPECT_FALSE(component_broken_name("canna2a.fsd", small, sizeof small));
}

TEST_F(Component, NewPartIsPlacedDrawnListedAndAColliderWithItsBrokenForm)
{
    // The broken shape has to exist before the part is made, because its name is looked up and
    // kept at creation.
    write_shape("engd.fsd");
    const int32_t ship = make_gunship(10240, 0, 0);
    const int16_t turn[3] = {0, 90, 0};
    const int32_t id = part(ship, COMPONENT_ENGINE, 300, "enga.fsd", 25, turn);
    ASSERT_NE(id, 0);
    const app_component_instance* const c = component_of(id);
    EXPECT_EQ(c->owner, ship);
    EXPECT_EQ(c->kind, COMPONENT_ENGINE);
    EXPECT_EQ(c->strength, 300);
    EXPECT_EQ(c->link, 25);
    EXPECT_EQ(c->follows, 1);
    EXPECT_EQ(c->offset.x, 2048);
    EXPECT_EQ(c->offset.z, 5 * 1024);
    ASSERT_NE(c->rotation, nullptr);
    // Degrees are turned into angle units by the whole number 182, so 90 degrees gives 16380 and
    // not the exact quarter turn of 16384.
    EXPECT_EQ(c->rotation[1], 90 * 182);
    // Placed on its owner at once.
    EXPECT_EQ(c->position.x, 10240 + 2048);
    EXPECT_EQ(c->position.y, -1024);
    EXPECT_NE(c->draw_state, nullptr);
    EXPECT_STREQ(c->damaged_name, "engd.fsd");
    EXPECT_EQ(ids(owobject_of(ship)->appendages), std::vector<int32_t>{id});
    EXPECT_EQ(ids(collider_list), std::vector<int32_t>{id});
    int32_t kind = 0;
    int32_t link = 0;
    EXPECT_EQ(component_details(id, &kind, &link), 1);
    EXPECT_EQ(kind, COMPONENT_ENGINE);
    EXPECT_EQ(link, 25);
    // For an object that is no component the answer is 0, so a caller has to check it before using
    // the two outputs.
    EXPECT_EQ(component_details(ship, &kind, &link), 0);
    // A rotation of all zeros is no rotation; without a broken form no name is kept.
    const int16_t none[3] = {0, 0, 0};
    write_shape("plain.fsd");
    const int32_t kept = part(ship, COMPONENT_SHAPE, 10, "plain.fsd", 0, none);
    ASSERT_NE(kept, 0);
    EXPECT_EQ(component_of(kept)->rotation, nullptr);
    EXPECT_EQ(component_of(kept)->damaged_name, nullptr);
}

TEST_F(Component, PartsWithoutStrengthAndStaticParts)
{
    const int32_t ship = make_gunship();
    for (const int16_t kind : {COMPONENT_NONE, COMPONENT_REMNANT})
        EXPECT_EQ(component_of(part(ship, kind, 500))->strength, 0) << kind;
    // A remnant keeps no broken form, even when one exists.
    write_shape("engd.fsd");
    // Made after the broken shape was written, so the missing name comes from the kind and not
    // from a missing file. A remnant thus cannot leave another remnant.
    EXPECT_EQ(component_of(part(ship, COMPONENT_REMNANT, 0))->damaged_name, nullptr);
    // A static part stays where it was placed when its owner moves; others follow.
    const int32_t fixed = part(ship, COMPONENT_STATIC, 50);
    const int32_t riding = part(ship, COMPONENT_CARGO, 50);
    EXPECT_EQ(component_of(fixed)->follows, 0);
    // The owner moves 200 m along z. The cargo part follows to 204800 + 5120 = 209920 at its
    // update, while the static one keeps 5120.
    world_set_position(base_of(ship), {0, 0, 204800});
    send_message0(fixed, getsym("update"));
    send_message0(riding, getsym("update"));
    EXPECT_EQ(component_of(fixed)->position.z, 5 * 1024);
    EXPECT_EQ(component_of(riding)->position.z, 204800 + 5 * 1024);
}

// One hit and its outcome; reaches_owner and breaks are separate because a hit can be passed on
// without breaking the part, as with a remnant.
struct HitCase {
    const char* what;
    int16_t kind;
    int32_t strength;
    int32_t damage;
    // The shot is then fired by the ship that carries the part, which makes the part ignore it and
    // keep it from the owner.
    bool own_shot;
    int32_t answer;  // 1 broken, 0 not; -1 the part's id (ignored)
    int32_t strength_after;
    bool reaches_owner;
    bool breaks;
};

TEST_F(Component, HitsDamageThePartAndReachTheOwnerInFull)
{
    const HitCase cases[] = {
        {"a smaller hit", COMPONENT_SHAPE, 100, 60, false, 0, 40, true, false},
        {"a hit equal to the strength breaks it", COMPONENT_SHAPE, 100, 100, false, 1, 0, true, true},
        {"a larger hit breaks it", COMPONENT_CARGO, 100, 250, false, 1, 0, true, true},
        {"the owner's own shot does nothing", COMPONENT_SHAPE, 100, 500, true, -1, 100, false, false},
        {"a part below 0 takes damage for ever", COMPONENT_SHAPE, -5, 1000, false, 0, -1005, true, false},
        {"a remnant answers 1 and never breaks", COMPONENT_REMNANT, 0, 30, false, 1, 0, true, false},
        {"a part of kind 0 neither", COMPONENT_NONE, 0, 30, false, 1, 0, true, false},
    };
    for (const HitCase& c : cases) {
        // The message record is shared by the whole loop and would otherwise still hold the hits
        // of earlier cases.
        sent().clear();
        const int32_t ship = make_gunship();
        const int32_t id = part(ship, c.kind, 1);
        // Written straight into the record, because the strength parameter is unsigned 16-bit and
        // could not carry the -5 of one case; it would arrive as 65531.
        component_of(id)->strength = c.strength;
        const int32_t hitter = c.own_shot ? make_shot(ship) : make_shot(make_gunship());
        EXPECT_EQ(hit(id, hitter, c.damage), c.answer < 0 ? id : c.answer) << c.what;
        EXPECT_EQ(component_of(id)->strength, c.strength_after) << c.what;
        // The owner gets the whole damage and not what the part left over: a hit of 250 on a
        // strength of 100 passes on 250, while the strength stops at 0 and not at -150.
        const std::vector<std::string> expected =
            c.reaches_owner ? std::vector<std::string>{"hit " + std::to_string(ship) + " " + std::to_string(hitter) +
                                                       " " + std::to_string(c.damage)}
                            : std::vector<std::string>{};
        EXPECT_EQ(sent("hit"), expected) << c.what;
        EXPECT_EQ(killed(id), c.breaks) << c.what;
        // A broken part leaves the list empty here, since no broken shape was written and so no
        // remnant takes its place.
        EXPECT_EQ(ids(owobject_of(ship)->appendages).empty(), c.breaks) << c.what;
    }
}

TEST_F(Component, AreaDamageWithoutAHitterReachesTheOwner)
{
    const int32_t ship = make_gunship();
    const int32_t id = part(ship, COMPONENT_SHAPE, 100);
    // Hitter 0 means there is no shot to trace back to a ship, so the own-shot rule does not
    // apply: 100 - 30 leaves 70 and the owner is told with 0 as the hitter.
    EXPECT_EQ(hit(id, 0, 30), 0);
    EXPECT_EQ(sent("hit"), std::vector<std::string>{"hit " + std::to_string(ship) + " 0 30"});
    EXPECT_EQ(component_of(id)->strength, 70);
}

TEST_F(Component, BrokenPartLeavesARemnantOnlyWhenTheBrokenShapeExists)
{
    write_shape("engd.fsd");
    const int32_t ship = make_gunship();
    const int16_t turn[3] = {10, 0, -20};
    const int32_t id = part(ship, COMPONENT_SHAPE, 50, "enga.fsd", 0, turn);
    EXPECT_EQ(hit(id, 0, 50), 1);
    // The broken part has already left the list, so the one entry found is the remnant, a new
    // object with the old part's offset and rotation.
    const std::vector<int32_t> left = ids(owobject_of(ship)->appendages);
    ASSERT_EQ(left.size(), 1u);
    const app_component_instance* const remnant = component_of(left[0]);
    ASSERT_NE(remnant, nullptr);
    EXPECT_EQ(remnant->kind, COMPONENT_REMNANT);
    EXPECT_EQ(remnant->strength, 0);
    EXPECT_EQ(remnant->offset.x, 2048);
    EXPECT_EQ(remnant->offset.y, -1024);
    ASSERT_NE(remnant->rotation, nullptr);
    EXPECT_EQ(remnant->rotation[0], 10 * 182);
    EXPECT_EQ(remnant->rotation[2], -20 * 182);
    // The owner is told of exactly one loss, that of the original part.
    EXPECT_EQ(sent("lose_appendage"),
              std::vector<std::string>{"lose_appendage " + std::to_string(ship) + " " + std::to_string(id)});
    // The remnant answers every hit with 1 and stays.
    EXPECT_EQ(hit(left[0], 0, 1000), 1);
    EXPECT_FALSE(killed(left[0]));
    // Without the broken shape the part disappears without remnant.
    const int32_t other_ship = make_gunship();
    // The broken form of this name would be bard.fsd, which is not written, so nothing is left
    // behind.
    write_shape("bare.fsd");
    const int32_t gone = part(other_ship, COMPONENT_SHAPE, 50, "bare.fsd");
    EXPECT_EQ(hit(gone, 0, 60), 1);
    EXPECT_TRUE(killed(gone));
    EXPECT_TRUE(ids(owobject_of(other_ship)->appendages).empty());
}

TEST_F(Component, LostEngineSlowsItsOwner)
{
    const int32_t ship = make_gunship();
    active_of(ship)->max_speed = 40;
    active_of(ship)->desired_speed = 35;
    // For an engine the link is not a part's id but the speed the owner loses with it.
    const int32_t engine = part(ship, COMPONENT_ENGINE, 10, "enga.fsd", 15);
    EXPECT_EQ(hit(engine, 0, 10), 1);
    EXPECT_EQ(active_of(ship)->max_speed, 25);
    // The maximum drops to 40 - 15 = 25. The desired speed is only capped at the new maximum; had
    // it been reduced as well, it would be 35 - 15 = 20.
    EXPECT_EQ(active_of(ship)->desired_speed, 25);
}

TEST_F(Component, BreakingAPartBreaksTheChainItLinks)
{
    // A rotating turret: the turntable links the gun part, the gun part links the gun hardpoint.
    write_shape("canna3a.fsd");
    write_shape("canna2a.fsd");
    write_shape("canna2d.fsd");
    // The gun part has no broken form here.
    std::filesystem::remove(temp / "data" / "shapes" / "canna3d.fsd");
    const int32_t turret = make_gunship();
    const int16_t offset[3] = {0, 1, 0};
    // The chain is made from its far end, because each part needs the id of the next one as its
    // link: first the gun, then the barrel, then the turntable.
    const int32_t gun = new_app_hardpoint(turret, HARDPOINT_KIND_TURNING, offset, 0);
    const int32_t barrel = part(turret, COMPONENT_LINKED, 40, "canna3a.fsd", gun);
    const int32_t turntable = part(turret, COMPONENT_LINKED, 40, "canna2a.fsd", barrel);
    // Only the turntable is hit. The barrel breaks through the link with its own strength of 40
    // untouched, and passes the break on to the gun.
    EXPECT_EQ(hit(turntable, 0, 40), 1);
    EXPECT_TRUE(killed(turntable));
    EXPECT_TRUE(killed(barrel));
    EXPECT_TRUE(killed(gun));
    // Only the turntable's remnant is left on the turret.
    const std::vector<int32_t> left = ids(owobject_of(turret)->appendages);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(component_of(left[0])->kind, COMPONENT_REMNANT);
    // Breaking the gun part alone takes the hardpoint with it.
    const int32_t gun2 = new_app_hardpoint(turret, HARDPOINT_KIND_TURNING, offset, 0);
    const int32_t barrel2 = part(turret, COMPONENT_LINKED, 40, "canna3a.fsd", gun2);
    // The link works in one direction, from the part that holds it to the part it names, so the
    // break starts here at the barrel and runs on to the hardpoint.
    EXPECT_EQ(hit(barrel2, 0, 100), 1);
    EXPECT_TRUE(killed(gun2));
}

TEST_F(Component, ExplodeTakesTheDrawStateAway)
{
    const int32_t ship = make_gunship();
    const int32_t id = part(ship, COMPONENT_SHAPE, 10);
    ASSERT_NE(component_of(id)->draw_state, nullptr);
    EXPECT_EQ(send_message0(id, getsym("explode")), id);
    // The part is no longer drawn but stays alive: explode does not mark it for removal, unlike a
    // breaking hit.
    EXPECT_EQ(component_of(id)->draw_state, nullptr);
    EXPECT_FALSE(killed(id));
}

TEST_F(Component, PartsOfADestroyedOwnerGoWithIt)
{
    write_shape("engd.fsd");
    const int32_t ship = make_gunship();
    const int32_t a = part(ship, COMPONENT_SHAPE, 10);
    const int32_t b = part(ship, COMPONENT_SHAPE, 10);
    // The owner is deleted directly, without a hit on the parts; they must be marked for removal
    // all the same.
    delete_object(ship);
    EXPECT_TRUE(killed(a));
    EXPECT_TRUE(killed(b));
    // The parts' ids are not given back for reuse when they are removed.
    flush_world_lists();
    EXPECT_EQ(object_instance(a), nullptr);
    // Unlike the plain appendage, whose id the next object takes over at once, a removed part's id
    // must not turn up again here, so an old link or list entry cannot end up naming this new
    // ship.
    EXPECT_NE(new_object(find_class("gunship")), a);
}
}  // namespace
