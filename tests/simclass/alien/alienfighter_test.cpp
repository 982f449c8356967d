// Alien fighters and thunderers on the kit: firing under the formation's permission, the captured
// alien, tailing and defending, and the thunderer's burst, countdown and re-forming with and without
// drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/utils/objdesc.h"
#include "game/utils/readdata.h"
#include "graphics/view/view.h"
#include "sim/ai/modeupd.h"
#include "sim/frame/simglobals.h"
#include "sim/hud/hudtarget.h"
#include "sim/input/simacts.h"
#include "simclass/alien/alien.h"
#include "simclass/alien/alienfighter.h"
#include "simclass/munitions/projectile.h"
#include "alien_fixture.h"

namespace {
// Written into thun_fir.fkf, so the firing test's step count follows from it. The clock starts at
// 1 and gains 2 a step: 11 after five steps, 13 after six, which is past 12.
constexpr int32_t FIRING_FRAMES = 12;
// Written into thun_re4.fkf. From a clock of 1, fourteen steps reach 29 and the fifteenth 31, past
// 30, hence the REFORMING_FRAMES / 2 that the recovery tests expect.
constexpr int32_t REFORMING_FRAMES = 30;
// Damage that ends any test alien even through its armour.
constexpr int32_t OVERWHELMING = 100000;

// A one-node animation of a number of frames that moves nothing.
std::string still_animation(int32_t frames)
{
    // The frame count is the one part that varies, so a test sets the length of an animation
    // without touching its shape or motion.
    return "QXTAnimation 1\n1 0 " + std::to_string(frames) + "\nroot \"Body\" 0 0 0 0 0\n  0 0 0 0 0\n  -2 End\n";
}

std::string id_text(int32_t id) { return std::to_string(id); }

// Keeps the formation that parents the aliens and the hardpoints handed out by armed_alien. Shots
// and targets are watchers or bullets whose answers and log the base fixture provides, so a test
// reads behaviour from message lines as well as from the alien's fields.
class AlienFighterTest : public AlienTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the files below go under temp, and parent copies
        // formation.
        AlienTest::SetUp();
        for (const char* name : {"thun_fir.fsd", "thun_re4.fsd", "thun_mov.fsd"})
            copy_shape("mine.fsd", name);
        // The stream is a temporary, so it is closed at the end of the statement and the file is
        // complete on disk before a test makes a thunderer.
        std::ofstream(temp / "data" / "shapes" / "thun_fir.fkf", std::ios::binary) << still_animation(FIRING_FRAMES);
        std::ofstream(temp / "data" / "shapes" / "thun_re4.fkf", std::ios::binary) << still_animation(REFORMING_FRAMES);
        parent = formation;
    }
    void TearDown() override
    {
        // These globals outlive a test, and the drawing test changes both of them; putting them
        // back here also covers a test that ends early on a failed assertion.
        animation_enabled = 1;
        player_target_id = 0;
        alien_fighter_tidyup();
        AlienTest::TearDown();
    }

    // Read from the type table at each call, so the expectations follow the sample tuning instead
    // of a copied number.
    static int32_t full_strength() { return static_cast<int32_t>(alien_type(ALIEN_THUNDERER)->strength); }
    int32_t make_alien_ahead(int32_t type)
    {
        // The check below is EXPECT rather than ASSERT because a fatal assertion can't be used in
        // a function that returns a value; after a failure the caller goes on with id 0.
        const int32_t id = make_alien(type, 0, 0, 100);
        EXPECT_NE(id, 0);
        return id;
    }
    // An alien with watchers for hardpoints (the first in the list first), flying ahead at speed 10.
    int32_t armed_alien(int32_t type, const std::vector<int32_t>& weapons)
    {
        const int32_t id = make_alien_ahead(type);
        alien_instance* const a = alien_of(id);
        a->velocity = {0, 0, 10};
        list_clear(a->hardpoints);
        if (!a->hardpoints)
            a->hardpoints = list_create();
        for (const int32_t weapon : weapons) {
            // A hardpoint here is a plain watcher: its weapon and whether its shot succeeds come
            // from answers(), and what it is told ends up in the log.
            const int32_t mount = make_watcher(a->position);
            answers()[mount].weapon = weapon;
            // The list holds the object id itself, widened through intptr_t into the pointer slot.
            // There is no memory behind it to free or to dereference.
            list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(mount)), alien_of(id)->hardpoints);
            // mounts grows across calls, so mounts[i] matches weapons[i] only when it was empty
            // before; a test that arms several aliens clears it in between.
            mounts.push_back(mount);
        }
        return id;
    }
    static void aim_at(int32_t id, int32_t target)
    {
        alien_instance* const a = alien_of(id);
        if (!a->targets)
            a->targets = list_create();
        // Leaves exactly one target. A target of 0 gives a list with one entry of value 0, which
        // is a different case from an empty list.
        list_clear(a->targets);
        list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(target)), a->targets);
    }
    // Weapon w reaches 1000 coarse units (128000 world units).
    static void set_reach(int32_t weapon)
    {
        // 100 times 1280 is the 128000 world units named above. A target 51200 ahead is therefore
        // within reach and one at 200000 is beyond it.
        weapon_table[weapon].value[7] = 100;
        weapon_table[weapon].value[8] = 1280;
    }
    static int32_t fire(int32_t id) { return send_message1(id, getsym("fire"), 0); }
    // The hitter is a projectile's id, or 0 for damage that nobody caused. The thunderer tests
    // read the answer as 1 when the hit ends the alien and 0 when it lives on or bursts.
    static int32_t hit(int32_t id, int32_t hitter, int32_t damage)
    {
        return send_message2(id, getsym("hit"), hitter, damage);
    }
    // A shot of a weapon fired by the owner.
    static int32_t shot(int32_t weapon, int32_t owner)
    {
        const int32_t id = make_bullet(owner);
        // The weapon is set after the bullet is made because a thunderer's fate depends on which
        // weapon struck it, while the owner decides who gets the kill.
        projectile_of(id)->weapon = static_cast<uint16_t>(weapon);
        return id;
    }
    static alien_thunderer_instance* thunderer(int32_t id) { return alien_thunderer_of(id); }
    // A thunderer with a drawable instance, burst by a hit of weapon 5.
    int32_t burst_thunderer()
    {
        const int32_t id = make_alien_ahead(ALIEN_THUNDERER);
        // The draw message creates the drawable instance if there is none yet. Without one the
        // burst would skip its countdown and go straight to re-forming.
        if (!thunderer(id)->draw_state)
            send_message0(id, getsym("draw"));
        EXPECT_NE(thunderer(id)->draw_state, nullptr);
        // Weapon 5 is not one of those that end a thunderer, so damage far above its strength
        // bursts it and the answer is 0.
        EXPECT_EQ(hit(id, shot(5, parent), OVERWHELMING), 0);
        return id;
    }

    // Also serves as the owner of shots that do not come from the player.
    int32_t parent = 0;
    std::vector<int32_t> mounts;
};

TEST_F(AlienFighterTest, TheFightingTypesAreMadeOfTheirClasses)
{
    // The class pointers are compared for equality, so an alien of a class derived from the
    // fighter's would not pass here.
    for (const int32_t type : {0, 1, 2, 3, 5, 11, 12}) {
        const int32_t id = make_alien_ahead(type);
        EXPECT_EQ(object_handle_of(id)->klass, alien_fighter_class()) << type;
    }
    const int32_t id = make_alien_ahead(ALIEN_THUNDERER);
    ASSERT_NE(thunderer(id), nullptr);
    EXPECT_EQ(thunderer(id)->firing, 0);
    EXPECT_EQ(thunderer(id)->reforming, 0);
    EXPECT_EQ(thunderer(id)->burst_countdown, 0);
    // The clock rests at 1, not 0, and returns to 1 when the firing animation has ended.
    EXPECT_EQ(thunderer(id)->animation_clock, 1);
}

TEST_F(AlienFighterTest, AShotAtThePlayerNeedsThePermissionAndAFailedTryGivesItBack)
{
    set_reach(16);
    const int32_t id = armed_alien(ALIEN_MAGGIS, {16, 16});
    const Vector3 at = alien_of(id)->position;
    // The target stands straight ahead, well within reach, and is the player's ship, so the
    // permission is the one thing left to decide the shot.
    player_ship_id = make_watcher({at.x, at.y, at.z + 51200});
    aim_at(id, player_ship_id);

    // A refusal stops the shot before a hardpoint is asked. As no permission was taken, there is
    // no no_fire to give it back.
    answers()[parent].permission = 0;
    EXPECT_EQ(fire(id), 0);
    EXPECT_TRUE(lines("fire ").empty());
    EXPECT_TRUE(lines("no_fire").empty());

    answers()[parent].permission = 1;
    EXPECT_EQ(fire(id), 1);
    // Only the first hardpoint fires.
    EXPECT_EQ(lines("fire " + id_text(mounts[0])),
              std::vector<std::string>{"fire " + id_text(mounts[0]) + " " + id_text(player_ship_id)});
    EXPECT_TRUE(lines("fire " + id_text(mounts[1])).empty());
    EXPECT_TRUE(lines("no_fire").empty());

    log().clear();
    // The permission is still granted but the hardpoint now answers that it did not fire. The
    // alien must then send its formation no_fire with its own id, or the permission would stay
    // taken.
    answers()[mounts[0]].fired = 0;
    EXPECT_EQ(fire(id), 0);
    EXPECT_EQ(lines("no_fire"), std::vector<std::string>{"no_fire " + id_text(parent) + " " + id_text(id)});
}

TEST_F(AlienFighterTest, ReachAndConeDecideTheShot)
{
    struct Case {
        int32_t weapon;
        // Offsets from the alien, which looks along z: 12800 across at 51200 ahead is a quarter,
        // about 14 degrees, and equal offsets are 45.
        int32_t x, z;  // where the target stands
        bool fires, aligns;
    };
    // The sample tuning's aim cone is 10 degrees: 2.9 degrees aligns, 14 fires unaligned, 45 not at
    // all; weapon -1 (no weapon) reaches nothing.
    const Case cases[] = {
        {16, 0, 51200, true, true},    {16, 12800, 51200, true, false}, {16, 51200, 51200, false, false},
        {16, 0, 200000, false, false}, {-1, 0, 5120, false, false},
    };
    for (const Case& c : cases) {
        log().clear();
        // Needed so that mounts[0] is this case's hardpoint and not the first case's.
        mounts.clear();
        set_reach(16);
        const int32_t id = armed_alien(ALIEN_SPITTER, {c.weapon});
        const Vector3 at = alien_of(id)->position;
        aim_at(id, make_watcher({at.x + c.x, at.y, at.z + c.z}));
        EXPECT_EQ(fire(id), c.fires ? 1 : 0) << c.weapon << " " << c.x << " " << c.z;
        // The align line tells a shot turned onto the target from one that leaves unaligned; a
        // case that does not fire must not align either.
        EXPECT_EQ(lines("align " + id_text(mounts[0])).size(), c.aligns ? 1u : 0u) << c.x << " " << c.z;
    }
}

TEST_F(AlienFighterTest, WithoutHardpointsOrTargetNoShot)
{
    const int32_t bare = make_alien_ahead(ALIEN_CRAWLER);
    // Takes the list away altogether, which tests a null list rather than an empty one.
    list_destroy(alien_of(bare)->hardpoints);
    alien_of(bare)->hardpoints = nullptr;
    EXPECT_EQ(fire(bare), 0);

    const int32_t id = armed_alien(ALIEN_CRAWLER, {16});
    const uint32_t before = alien_of(id)->rethink;
    aim_at(id, 0);
    EXPECT_EQ(fire(id), 0);
    // With a target of 0 the failed shot moves rethink on by exactly one.
    EXPECT_EQ(alien_of(id)->rethink, before + 1);
}

TEST_F(AlienFighterTest, ACapturedFighterMovesButNeitherThinksNorFires)
{
    const int32_t id = make_alien_ahead(ALIEN_MAGGIS);
    alien_instance* a = alien_of(id);
    a->captured = 1;
    // High enough that a free alien asks for orders within a step, as the second half shows once
    // captured is cleared. The silence in the first half is therefore due to the capture.
    a->rethink = 40;
    a->speed = 10;
    const Vector3 start = a->position;
    log().clear();
    step(id);
    a = alien_of(id);
    EXPECT_TRUE(lines("request_orders").empty());
    EXPECT_TRUE(lines("fire_permission").empty());
    EXPECT_NE(a->position.z, start.z);

    a->captured = 0;
    step(id);
    EXPECT_EQ(lines("request_orders").size(), 1u);
}

TEST_F(AlienFighterTest, TailingAndUnderAttackWhenFree)
{
    const int32_t id = make_alien_ahead(ALIEN_BURROWER);
    const int32_t pursuer = make_watcher();
    send_message1(id, getsym("tailing"), pursuer);
    EXPECT_EQ(alien_of(id)->ai_mode, MODE_EVA);
    EXPECT_EQ(alien_of(id)->mode_arg, pursuer);
    EXPECT_EQ(alien_of(id)->rethink, 0u);

    const int32_t defended = make_watcher();
    const int32_t other = make_watcher();
    const int32_t attacker = make_watcher();
    // Set straight into the alien so that the two alarms below differ only in who is attacked: one
    // names a stranger and changes nothing, the other names the defended object and turns the
    // alien on the attacker.
    alien_of(id)->order = ORDER_DFND;
    alien_of(id)->order_arg = defended;
    send_message2(id, getsym("under_attack"), other, attacker);
    EXPECT_EQ(alien_of(id)->ai_mode, MODE_EVA);
    send_message2(id, getsym("under_attack"), defended, attacker);
    EXPECT_EQ(alien_of(id)->ai_mode, MODE_FTR);
    EXPECT_EQ(alien_of(id)->mode_arg, attacker);

    // Both messages now carry the pursuer. Had either been acted on, mode_arg would no longer be
    // the attacker.
    alien_of(id)->captured = 1;
    send_message1(id, getsym("tailing"), pursuer);
    send_message2(id, getsym("under_attack"), defended, pursuer);
    EXPECT_EQ(alien_of(id)->ai_mode, MODE_FTR);
    EXPECT_EQ(alien_of(id)->mode_arg, attacker);
}

TEST_F(AlienFighterTest, AThundererFiringPlaysItsAnimationOnce)
{
    set_reach(16);
    const int32_t id = armed_alien(ALIEN_THUNDERER, {16});
    aim_at(id, make_watcher({0, 0, 51200 + alien_of(id)->position.z}));
    EXPECT_EQ(fire(id), 1);
    EXPECT_EQ(thunderer(id)->firing, 1);
    EXPECT_EQ(thunderer(id)->animation_clock, 1);
    // Two ticks a frame: past frame 12 after six frames, drawn or not.
    for (int frame = 0; frame < 5; ++frame) {
        step(id);
        ASSERT_EQ(thunderer(id)->firing, 1) << frame;
    }
    // The sixth step takes the clock from 11 to 13, past the last frame, which ends the firing and
    // sets the clock back to 1. No draw message is sent in this test.
    step(id);
    EXPECT_EQ(thunderer(id)->firing, 0);
    EXPECT_EQ(thunderer(id)->animation_clock, 1);
}

TEST_F(AlienFighterTest, ABurstThundererWaitsReformsAndComesBackWhole)
{
    const int32_t id = burst_thunderer();
    ASSERT_NE(thunderer(id), nullptr);
    EXPECT_EQ(thunderer(id)->burst_countdown, THUNDERER_BURST_MS);
    EXPECT_EQ(thunderer(id)->reforming, 0);
    EXPECT_EQ(thunderer(id)->draw_state, nullptr);
    // A burst is not a death, so the formation must not hear of one.
    EXPECT_TRUE(lines("child_dies").empty());
    // Invulnerable while bursting.
    EXPECT_EQ(hit(id, shot(0, parent), 100000), 0);
    EXPECT_NE(thunderer(id), nullptr);

    log().clear();
    // Enough to make a free alien ask for orders, so the empty log after the loop shows that a
    // bursting thunderer does not think.
    alien_of(id)->rethink = 40;
    for (int frame = 0; frame < 200; ++frame)
        step(id);
    EXPECT_EQ(thunderer(id)->burst_countdown, 0);
    EXPECT_EQ(thunderer(id)->reforming, 1);
    EXPECT_TRUE(lines("request_orders").empty());
    EXPECT_TRUE(lines("fire_permission").empty());
    // Weapon 0 kills a thunderer in its normal state, so the 0 here shows that the protection
    // lasts through re-forming as well.
    EXPECT_EQ(hit(id, shot(0, parent), 100000), 0);

    int frames = 0;
    // The bound turns a re-forming that does not end into a failed count instead of a hang.
    while (thunderer(id)->reforming && frames < 100) {
        step(id);
        ++frames;
    }
    EXPECT_EQ(frames, REFORMING_FRAMES / 2);
    EXPECT_EQ(thunderer(id)->strength, full_strength());
    // Thinking resumes on the first step after recovery, with the rethink value set before the
    // countdown.
    step(id);
    EXPECT_EQ(lines("request_orders").size(), 1u);
}

TEST_F(AlienFighterTest, RecoveryDoesNotDependOnDrawing)
{
    struct Case {
        const char* what;
        int32_t animation;
        int32_t depth;  // the view position's z at each draw
        bool target;
    };
    const Case cases[] = {
        {"animated, in front", 1, 51200, false},
        {"animation off", 0, 51200, false},
        {"behind the viewer", 1, -1000000, false},
        {"behind the viewer, the player's target", 1, -1000000, true},
    };
    for (const Case& c : cases) {
        animation_enabled = c.animation;
        const int32_t id = burst_thunderer();
        player_target_id = c.target ? id : 0;
        int frames = 0;
        while ((thunderer(id)->burst_countdown || thunderer(id)->reforming) && frames < 1000) {
            step(id);
            // Set after the step and before the draw, so the draw message finds this depth
            // whatever the step has left there.
            thunderer(id)->view_position.z = c.depth;
            send_message0(id, getsym("draw"));
            ++frames;
        }
        // 200 steps of countdown and 15 of re-forming, 215 in each case, so neither visibility,
        // targeting nor the animation switch may change the time.
        EXPECT_EQ(frames, 200 + REFORMING_FRAMES / 2) << c.what;
        EXPECT_EQ(thunderer(id)->strength, full_strength()) << c.what;
        // The next case bursts its thunderer before it sets its own target, so the old id must not
        // linger until then.
        player_target_id = 0;
    }
}

TEST_F(AlienFighterTest, ABurstWithoutDrawableInstanceReformsAtOnce)
{
    const int32_t id = make_alien_ahead(ALIEN_THUNDERER);
    if (thunderer(id)->draw_state) {
        // The instance has to leave the view while the pointer to it is still known.
        view_remove(thunderer(id)->draw_state);
        thunderer(id)->draw_state = nullptr;
    }
    EXPECT_EQ(hit(id, shot(7, parent), OVERWHELMING), 0);
    EXPECT_EQ(thunderer(id)->reforming, 1);
    EXPECT_EQ(thunderer(id)->burst_countdown, 0);
    // Strength comes back at the end of re-forming, not at its start.
    EXPECT_LE(thunderer(id)->strength, 0);
}

TEST_F(AlienFighterTest, OnlyTheKillingWeaponsOrNoHitterEndAThunderer)
{
    player_ship_id = make_watcher();
    struct Case {
        int32_t weapon;  // -1: no hitter
        bool by_player;
        bool dies;
    };
    // The killing weapons form two runs, 0 to 2 and 19 to 21. Weapons 3, 18 and 22 are the
    // neighbours just outside them and pin down the limits.
    const Case cases[] = {{0, true, true},  {1, false, true},  {2, true, true},  {19, true, true},  {20, false, true},
                          {21, true, true}, {-1, false, true}, {3, true, false}, {18, true, false}, {22, false, false}};
    for (const Case& c : cases) {
        log().clear();
        const int32_t id = make_alien_ahead(ALIEN_THUNDERER);
        const int32_t hitter = c.weapon < 0 ? 0 : shot(c.weapon, c.by_player ? player_ship_id : parent);
        EXPECT_EQ(hit(id, hitter, OVERWHELMING), c.dies ? 1 : 0) << c.weapon;
        EXPECT_EQ(lines("child_dies").size(), c.dies ? 1u : 0u) << c.weapon;
        // The kill is credited when the thunderer really ends and the shot's owner is the player's
        // ship; a burst by the player earns nothing.
        EXPECT_EQ(lines("player_kill").size(), c.dies && c.by_player ? 1u : 0u) << c.weapon;
        flush_world_lists();
    }
}

TEST_F(AlienFighterTest, AHitThatLeavesStrengthSlowsAsTheAliensRuleHas)
{
    const int32_t id = make_alien_ahead(ALIEN_THUNDERER);
    // Kept now because the hit lowers max_speed in place.
    const int32_t speed = alien_of(id)->max_speed;
    EXPECT_EQ(hit(id, 0, 100), 0);
    EXPECT_EQ(alien_of(id)->strength, full_strength() - 100);
    EXPECT_EQ(alien_of(id)->max_speed, speed);
    // Above a fifth of the initial strength (plus 2) it slows.
    EXPECT_EQ(hit(id, 0, (full_strength() + 2) / 5 + 1), 0);
    EXPECT_GT(alien_of(id)->strength, 0);
    // Eight tenths, rounded to the nearest whole number by the 5: a speed of 26 gives 213 / 10 =
    // 21.
    EXPECT_EQ(alien_of(id)->max_speed, (speed * 8 + 5) / 10);
}
}  // namespace
