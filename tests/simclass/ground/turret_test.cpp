// Turrets: the fixed turrets' rows and first step, the rotating turret's fittings, turning and the
// breaking of its parts, damage and the turret explosion.
#include "simclass/ground/turret.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "sim/ai/colldetc.h"
#include "sim/frame/missionstart.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/base/active.h"
#include "ground/ground_fixture.h"
#include "test_support.h"

namespace {
std::string class_name(int32_t id)
{
    char name[64] = "?";
    send_message1(id, getsym("get_class_name"), reinterpret_cast<intptr_t>(name));
    return name;
}

// Works for mounts and parts as well as turrets. An object already marked for removal counts as
// gone although it can still be looked up, so the result is right even before the world lists are
// flushed.
bool turret_alive(int32_t id)
{
    const base_instance* const b = base_of(id);
    return b && !(b->flags & BASE_KILL_PENDING);
}

class Turret : public GroundTest {
protected:
    void SetUp() override
    {
        GroundTest::SetUp();
        // These are the four weapons the turret types are expected to mount, as listed in the
        // cases of EachTypeTakesItsRow.
        for (const int32_t weapon : {16, 19, 21, 26})
            set_weapon(weapon, 1000, 2000);
    }
    // A unit of another side on the ground at x metres (z 20 m), listed with its team.
    int32_t make_enemy(int32_t team, int32_t x_metres)
    {
        const int32_t enemy = make_unit(x_metres * METRE, GROUND_METRES * METRE, 20 * METRE);
        active_of(enemy)->team = team;
        // The entry is made by hand, so a test that deletes such a unit has to take it out of the
        // team list by hand too.
        list_push_front(reinterpret_cast<void*>(static_cast<intptr_t>(enemy)), team_list[team]);
        return enemy;
    }
    // Gives 0 while the turret has no target list yet. The id is returned without checking that
    // the object still exists, which lets a test see a target that has gone.
    static int32_t first_target(int32_t id)
    {
        const ListNode* const targets = turret_of(id)->targets;
        return targets ? static_cast<int32_t>(reinterpret_cast<intptr_t>(list_first(targets))) : 0;
    }
    // Replaces the fixture's command with a new one, so after the call command is the parent of
    // the turret made last. There is no height to give, because the turret finds the ground in its
    // first step.
    int32_t make_turret(int32_t type, int32_t team = 5, int32_t x = 40, int32_t z = 20)
    {
        command = make_command(team);
        return new_turret(type, command, x, z);
    }
    int32_t make_rotating(int32_t team = 5)
    {
        command = make_command(team);
        return new_rotating_turret(TURRET_PD_CANNON, command, 40, 20);
    }
};

// A new turret has its strength, weapon and name from its row but no place on the ground yet: the
// height holds a marker until the first step. The fixed mount sits 1 m above the turret's own
// position.
TEST_F(Turret, EachTypeTakesItsRow)
{
    struct Case {
        int32_t type;
        int32_t strength;
        int32_t weapon;
        const char* name;
    };
    const Case cases[] = {
        {TURRET_PD_LASER, 800, 19, "PD Laser"},
        {TURRET_CUPOLA, 1600, 21, "Laser Cupola"},
        {TURRET_SAM, 1600, 26, "SAM Site"},
        {TURRET_PD_CANNON, 800, 16, "PD Cannon"},
    };
    for (const Case& c : cases) {
        sent().clear();
        const int32_t id = make_turret(c.type);
        ASSERT_NE(id, 0) << c.name;
        const turret_instance* const unit = turret_of(id);
        EXPECT_EQ(class_name(id), c.name);
        EXPECT_EQ(unit->strength, c.strength) << c.name;
        EXPECT_EQ(unit->value, c.strength) << c.name;
        EXPECT_EQ(unit->team, 5) << c.name;
        EXPECT_EQ(unit->rethink, TURRET_RETHINK_AT_START) << c.name;
        EXPECT_EQ(unit->position.x, 40 * METRE) << c.name;
        EXPECT_EQ(unit->position.y, TURRET_NOT_GROUNDED) << c.name << ": not yet on the ground";
        EXPECT_EQ(unit->position.z, 20 * METRE) << c.name;
        ASSERT_EQ(list_count(unit->hardpoints), 1) << c.name;
        const int32_t mount = static_cast<int32_t>(reinterpret_cast<intptr_t>(list_first(unit->hardpoints)));
        EXPECT_EQ(hardpoint_of(mount)->weapon, c.weapon) << c.name;
        EXPECT_EQ(hardpoint_of(mount)->kind, HARDPOINT_KIND_FIXED) << c.name;
        EXPECT_EQ(hardpoint_of(mount)->offset.y, METRE) << c.name;
        EXPECT_EQ(send_message0(id, getsym("is_ground_target")), 0) << c.name << ": only vehicles answer";
        EXPECT_EQ(sent("new_child").size(), 1u) << c.name;
    }
    // The two numbers just outside the valid types, one past the last and one before the first,
    // must both be refused with 0.
    EXPECT_EQ(make_turret(TURRET_TYPE_COUNT), 0);
    EXPECT_EQ(make_turret(-1), 0);
}

TEST_F(Turret, AMissingShapeFileStopsTheProgram)
{
    // Removed before the turret is made, since that is the moment the shape is needed.
    std::filesystem::remove(temp / "data" / "shapes" / "cupola.fsd");
    EXPECT_EQ(expect_exit([&] { make_turret(TURRET_CUPOLA); }), "Shape cupola.fsd - not in project directory\n");
}

TEST_F(Turret, ItsFirstStepPutsItOnTheGroundAndChoosesTargets)
{
    const int32_t id = make_turret(TURRET_PD_LASER);
    // The enemy must exist before the step, because the choice of target is part of that same
    // step.
    const int32_t enemy = make_enemy(6, 200);
    const int32_t mount = static_cast<int32_t>(reinterpret_cast<intptr_t>(list_first(turret_of(id)->hardpoints)));
    EXPECT_EQ(step(id, 50), id);
    const turret_instance* const unit = turret_of(id);
    EXPECT_EQ(unit->position.y, GROUND_METRES * METRE);
    EXPECT_EQ(unit->rethink, 0u);
    EXPECT_EQ(first_target(id), enemy) << "it chose its target at once";
    // The mount follows in the same frame: ground height plus its 1 m offset, and not the marker
    // height the turret had before.
    EXPECT_EQ(base_of(mount)->position.y, (GROUND_METRES + 1) * METRE) << "its mount took its place on it";
    EXPECT_EQ(unit->position.x, 40 * METRE) << "a turret does not move";
}

// The recovery takes two frames. In the first the turret tries to fire at the missing target,
// which raises the counter from 0 to 1 but leaves the old id in its list; in the second the raised
// counter leads to a new choice.
TEST_F(Turret, ATargetThatHasGoneIsReplacedInTheNextFrame)
{
    const int32_t id = make_turret(TURRET_PD_LASER);
    const int32_t one = make_enemy(6, 200);
    const int32_t another = make_enemy(7, 300);
    step(id, 50);
    const int32_t first = first_target(id);
    // Either enemy may come first, so the test works out which one was chosen and expects the
    // other afterwards.
    ASSERT_TRUE(first == one || first == another);
    const int32_t second = first == one ? another : one;
    delete_object(first);
    // Teams 6 and 7 have separate lists, so the entry must be removed from the list of the enemy
    // that was deleted.
    list_remove(reinterpret_cast<void*>(static_cast<intptr_t>(first)), team_list[first == one ? 6 : 7]);
    step(id, 50);
    EXPECT_EQ(turret_of(id)->rethink, 1u) << "firing at a target that has gone raises the counter";
    EXPECT_EQ(first_target(id), first) << "not yet chosen again";
    step(id, 50);
    EXPECT_EQ(turret_of(id)->rethink, 0u);
    EXPECT_EQ(first_target(id), second) << "chosen again in the next frame";
}

TEST_F(Turret, HitsFollowTheGroundDamageRule)
{
    player_ship_id = make_command(1);
    const int32_t id = make_turret(TURRET_CUPOLA);
    EXPECT_EQ(hit(id, id, 5000), id);
    // Here command is the turret's own, so a shot from its own side does count; just a hit by the
    // turret itself is ignored. 1600 - 600 leaves the 1000 that the next hit takes exactly.
    EXPECT_EQ(hit(id, make_bullet(command), 600), 0);
    EXPECT_EQ(turret_of(id)->strength, 1000);
    sent().clear();
    EXPECT_EQ(hit(id, make_bullet(player_ship_id), 1000), 1);
    EXPECT_EQ(sent("player_kill"), (std::vector<std::string>{"player_kill " + std::to_string(id)}));
    EXPECT_EQ(sent("child_dies"), (std::vector<std::string>{"child_dies " + std::to_string(id)}));
    // The record was cleared just before the last hit, so its first line is the first thing the
    // destruction reported.
    EXPECT_EQ(sent()[0].rfind("player_kill", 0), 0u) << "the kill is reported before the death";
    EXPECT_TRUE(killed(id));
    EXPECT_NE(turret_of(id)->draw_state, nullptr) << "a turret's shape is not shattered";
}

TEST_F(Turret, TheExplosionFlashesOnTheViewersSideOfTheTurret)
{
    const int32_t id = make_turret(TURRET_SAM, 5, 160, 0);
    step(id, 50);
    // The viewer is put at the height the turret got in its step, so the line between them is
    // level and the flash differs from the turret in x alone.
    world_set_position(base_of(viewer), {0, GROUND_METRES * METRE, 0});
    const int32_t bangs = count_of("Bang");
    EXPECT_EQ(send_message0(id, getsym("death")), id);
    EXPECT_EQ(count_of("Bang"), bangs + 1);
    int32_t flash = 0;
    // The death message returns the turret's id, not that of the flash, so the flash is searched
    // for in the world list by its class.
    for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
        const auto other = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
        if (object_handle_of(other)->klass == find_class("Bang"))
            flash = other;
    }
    ASSERT_NE(flash, 0);
    // The turret stands at 160 m and the viewer at 0, so 160 * 15 / 16 = 150 m.
    EXPECT_EQ(base_of(flash)->position.x, 150 * METRE) << "15/16 of the way from the viewer";
    EXPECT_EQ(base_of(flash)->position.y, GROUND_METRES * METRE);
}

// ---- The rotating turret.

class RotatingTurret : public Turret {
protected:
    void SetUp() override
    {
        Turret::SetUp();
        id = make_rotating();
        ASSERT_NE(id, 0);
    }
    // Looked up at each use, so it follows id when a test puts another turret there.
    rotatingturret_instance* unit() const { return rotatingturret_of(id); }
    // Breaks a part as enough damage would.
    static void break_part(int32_t part) { send_message0(part, getsym("death")); }

    int32_t id = 0;
};

// The links form a chain: the turntable is linked to the gun and the gun to the mount. The tests
// of turning and breaking below rest on this order.
TEST_F(RotatingTurret, ItCarriesAGunMountAGunAndATurntable)
{
    EXPECT_EQ(class_name(id), "PD Cannon");
    EXPECT_EQ(unit()->strength, 800);
    const app_hardpoint_instance* const mount = hardpoint_of(unit()->gun_hardpoint);
    ASSERT_NE(mount, nullptr);
    EXPECT_EQ(mount->kind, HARDPOINT_KIND_TURNING);
    EXPECT_EQ(mount->weapon, 16);
    EXPECT_EQ(mount->offset.x, 3 * METRE);
    EXPECT_EQ(mount->offset.y, 22 * METRE);
    const app_component_instance* const gun = component_of(unit()->gun_part);
    const app_component_instance* const table = component_of(unit()->turntable_part);
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(gun->kind, COMPONENT_LINKED);
    EXPECT_EQ(gun->link, unit()->gun_hardpoint);
    // Whole-number division: 800 / 3 gives 266.
    EXPECT_EQ(gun->strength, 800 / 3);
    EXPECT_EQ(gun->offset.y, 22 * METRE);
    EXPECT_EQ(table->kind, COMPONENT_LINKED);
    EXPECT_EQ(table->link, unit()->gun_part);
    EXPECT_EQ(table->offset.y, 17 * METRE);
    EXPECT_EQ(table->offset.x, 0);
}

TEST_F(RotatingTurret, ItIsPutOnTheGroundInItsFirstStep)
{
    EXPECT_EQ(unit()->position.y, TURRET_NOT_GROUNDED);
    EXPECT_EQ(step(id, 50), id);
    EXPECT_EQ(unit()->position.y, GROUND_METRES * METRE);
    EXPECT_EQ(base_of(unit()->turntable_part)->position.y, (GROUND_METRES + 17) * METRE);
}

// No enemy is made, so the angles written into the mount by hand are what the next step passes on.
// The turntable takes only the middle one; the gun takes the first two, and neither takes the
// third.
TEST_F(RotatingTurret, TurntableAndGunFollowTheGunMount)
{
    step(id, 50);
    appendage_instance* const mount = appendage_of(unit()->gun_hardpoint);
    ASSERT_NE(mount->rotation, nullptr) << "a turning mount has its rotation block from the start";
    mount->rotation[0] = 2000;
    mount->rotation[1] = -9000;
    mount->rotation[2] = 300;
    step(id, 50);
    const int32_t* const table = appendage_of(unit()->turntable_part)->rotation;
    const int32_t* const gun = appendage_of(unit()->gun_part)->rotation;
    ASSERT_NE(table, nullptr);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ((std::vector<int32_t>{table[0], table[1], table[2]}), (std::vector<int32_t>{0, -9000, 0}));
    EXPECT_EQ((std::vector<int32_t>{gun[0], gun[1], gun[2]}), (std::vector<int32_t>{2000, -9000, 0}));
}

// Takes one step to choose the target and a second to aim the mount. The parts are compared after
// a third, which gives them a frame to catch up with the mount.
TEST_F(RotatingTurret, ItTurnsItsGunToItsTarget)
{
    const int32_t enemy = make_enemy(6, 240);
    step(id, 50);
    ASSERT_EQ(first_target(id), enemy);
    step(id, 50);
    const app_hardpoint_instance* const mount = hardpoint_of(unit()->gun_hardpoint);
    ASSERT_NE(mount->rotation, nullptr);
    EXPECT_NE(mount->rotation[1], 0) << "the mount was aimed although the turret stands still";
    step(id, 50);
    EXPECT_EQ(appendage_of(unit()->turntable_part)->rotation[1], mount->rotation[1]);
    EXPECT_EQ(appendage_of(unit()->gun_part)->rotation[1], mount->rotation[1]);
}

// Breaking runs against the links: losing the turntable takes the gun and the mount with it, while
// losing the gun takes the mount and leaves the turntable standing.
TEST_F(RotatingTurret, BreakingAPartTakesWhatItCarries)
{
    struct Case {
        const char* name;
        bool turntable;  // the turntable breaks first, else the gun
    };
    for (const Case c : {Case{"the gun breaks", false}, Case{"the turntable breaks", true}}) {
        id = make_rotating();
        // The ids are kept here because the turret sets its own fields to 0 when the parts go, and
        // the objects are still asked about after that.
        const int32_t mount = unit()->gun_hardpoint;
        const int32_t gun = unit()->gun_part;
        const int32_t table = unit()->turntable_part;
        step(id, 50);
        break_part(c.turntable ? table : gun);
        EXPECT_FALSE(turret_alive(mount)) << c.name << ": the gun mount goes";
        EXPECT_FALSE(turret_alive(gun)) << c.name;
        EXPECT_EQ(turret_alive(table), !c.turntable) << c.name;
        EXPECT_EQ(unit()->gun_hardpoint, 0) << c.name;
        EXPECT_EQ(unit()->gun_part, 0) << c.name;
        EXPECT_EQ(unit()->turntable_part, c.turntable ? 0 : table) << c.name;
        flush_world_lists();
        // Without its gun it stands as a target and does nothing more.
        sent().clear();
        // A step returns the turret's id while it has its gun; here it returns 0, yet the turret
        // must neither be removed nor report its death.
        EXPECT_EQ(step(id, 50), 0) << c.name;
        EXPECT_TRUE(turret_alive(id)) << c.name;
        EXPECT_TRUE(sent("child_dies").empty()) << c.name;
    }
}

TEST_F(RotatingTurret, WithNoAppendageLeftItDies)
{
    step(id, 50);
    break_part(unit()->turntable_part);
    flush_world_lists();
    // Its broken parts leave remnants; once they too are gone, nothing rides on it.
    const ListNode* const list = unit()->appendages;
    std::vector<int32_t> riders;
    // The ids are copied out first, because the messages below change the list and would disturb a
    // walk over it.
    for (const ListNode* node = list->next; node != list; node = node->next)
        riders.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
    for (const int32_t rider : riders) {
        send_message0(rider, getsym("kill"));
        // Killing the rider and taking it off the turret are separate messages. The turret's death
        // depends on its own list being empty, so both are sent.
        send_message1(id, getsym("lose_appendage"), rider);
    }
    flush_world_lists();
    sent().clear();
    // With nothing riding on it the turret dies in this step, and the step returns its id again,
    // unlike the one that merely lacks a gun.
    EXPECT_EQ(step(id, 50), id);
    EXPECT_EQ(sent("child_dies"), (std::vector<std::string>{"child_dies " + std::to_string(id)}));
    EXPECT_TRUE(killed(id));
}
}  // namespace
