// The player's ship: hits and shields, system and pod damage, death, the exit gate, engine sounds and
// contact with the ground and other objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/sound/sstage.h"
#include "engine/files/fileio.h"
#include "engine/world/world.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "game/utils/setpaths.h"
#include "graphics/shape/shape.h"
#include "graphics/shape/shapeworld.h"
#include "graphics/view/view.h"
#include "sim/ai/modeupd.h"
#include "sim/control/power.h"
#include "sim/input/simacts.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "simclass/player/upnship.h"
#include "upnship_fixture.h"

namespace {
class ShipDamage : public PlayerShipTest {
protected:
    // The answer is 1 for the hit that kills, 0 for other hits and for those ignored, and the
    // ship's own id once it has left through its gate.
    int32_t hit(int32_t attacker, int32_t damage) { return send_message2(ship, getsym("hit"), attacker, damage); }
};

// The quarter a hit lands on, by the attacker's velocity (the ship looks along +z, +x to starboard).
struct QuarterCase {
    const char* name;
    Vector3 velocity;
    // Index of the struck quarter: 0 fore, 1 port, 2 starboard, 3 aft.
    int expected;
};

TEST_F(ShipDamage, AHitLandsOnTheQuarterFacingTheAttackersApproach)
{
    // A hit comes from the side opposite to the attacker's motion: velocity +x means it flew in
    // from port, quarter 1. When the sideways and lengthwise parts are equal, the lengthwise one
    // decides, so a diagonal hit lands fore or aft.
    const QuarterCase cases[] = {
        {"head-on from ahead", {0, 0, -100}, 0},
        {"from behind", {0, 0, 100}, 3},
        {"from port", {100, 0, 0}, 1},
        {"from starboard", {-100, 0, 0}, 2},
        {"at exactly 45 degrees: fore", {-100, 0, -100}, 0},
        {"at exactly 45 degrees behind: aft", {100, 0, 100}, 3},
        {"a standing attacker: aft", {0, 0, 0}, 3},
    };
    for (const QuarterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same ship serves every case, so timers and shields are reset, or the marks of the
        // previous hit would be counted again.
        upnship_instance* const s = ship_record();
        for (int16_t& t : s->shield_hit_timer)
            t = 0;
        for (int16_t& q : s->shield_quarter)
            q = 1000;
        // Each attacker stands at the same place; only its velocity differs, which shows that the
        // position does not choose the quarter.
        hit(make_watcher({0, 0, 0}, c.velocity), 10);
        for (int q = 0; q < SHIELD_QUARTER_COUNT; ++q)
            EXPECT_EQ(s->shield_hit_timer[q], q == c.expected ? 1000 : 0) << "quarter " << q;
        EXPECT_EQ(s->shield_quarter[c.expected], 990);
    }
}

TEST_F(ShipDamage, CollisionsAndTheGroundHitTheForeQuarterAndGoneAttackersNothing)
{
    upnship_instance* const s = ship_record();
    // Attacker 0 (a collision) and the ground each take 100 from the fore quarter: 500 - 200 =
    // 300.
    s->shield_quarter[0] = 500;
    EXPECT_EQ(hit(0, 100), 0);
    EXPECT_EQ(hit(HIT_BY_GROUND, 100), 0);
    EXPECT_EQ(s->shield_quarter[0], 300);
    EXPECT_EQ(hit(ship, 100), 0);
    EXPECT_EQ(hit(987654, 100), 0);
    EXPECT_EQ(s->shield_quarter[0], 300) << "a hit by the ship itself or a gone attacker does nothing";
}

// Shield arithmetic: what is left of the quarter and the hull, and how many systems are picked. Every pick
// is scripted to hit a new working system (10 + k, damage value 0).
struct ShieldCase {
    const char* name;
    int16_t quarter;
    int32_t damage;
    int16_t quarter_after;
    int32_t hull_loss;
    // When damage gets past the shield, the picks are 1 + excess / 250 in whole numbers: an excess
    // of 200 gives 1, 600 gives 3 and 39990 gives 160.
    int32_t picks;
};

TEST_F(ShipDamage, ShieldsAbsorbWhatTheyHoldAndTheRestDamagesHullAndSystems)
{
    const ShieldCase cases[] = {
        {"300 on 100: empties, hull -200, one pick", 100, 300, 0, 200, 1},
        {"600 on an empty quarter: hull -600, three picks", 0, 600, 0, 600, 3},
        {"400 on 400: absorbed, one pick (half the quarter is below)", 400, 400, 0, 0, 1},
        {"100 on 400: absorbed, no pick", 400, 100, 300, 0, 0},
        {"a large ram on a quarter of 10: 40000 wraps no 16-bit word", 10, 40000, 0, 39990, 1 + 39990 / 250},
    };
    for (const ShieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        upnship_instance* const s = ship_record();
        // Well above the largest hull loss of 39990, so no case kills the ship and ends the
        // picking early.
        s->strength = 100000;
        // Zero is a working system and a negative state a damaged one. Without the reset, systems
        // damaged in an earlier case would not be counted as new repairs.
        for (int32_t& state : s->system_state)
            state = 0;
        repair_count = 0;
        std::vector<int> script;
        for (int k = 0; k < 10; ++k)
            script.insert(script.end(), {10 + k, 3});  // a system, then a damage draw that leaves it below 0
        script_random(script);
        s->shield_quarter[0] = c.quarter;
        EXPECT_EQ(hit(0, c.damage), 0);
        EXPECT_EQ(s->shield_quarter[0], c.quarter_after);
        EXPECT_EQ(s->strength, 100000 - c.hull_loss);
        // The script names only ten different systems, so the 160 picks of the large ram can add
        // no more than ten repairs.
        EXPECT_EQ(repair_count, std::min(c.picks, 10));
    }
}

TEST_F(ShipDamage, EveryDamagedSystemIsBelowZero)
{
    upnship_instance* const s = ship_record();
    for (int32_t system = 0; system < SHIP_SYSTEM_COUNT; ++system) {
        SCOPED_TRACE(system);
        // Flight control and the engines turn their draw into a shorter outage: 5 gives -5000,
        // five seconds, while 19 gives the other systems -60000.
        script_random({system == SYSTEM_FLIGHT_CONTROL || system == SYSTEM_ENGINES ? 5 : 19});
        damage_changed = 0;
        EXPECT_EQ(send_message1(ship, getsym("system_damaged"), system), ship);
        const int32_t expected = system == SYSTEM_FLIGHT_CONTROL || system == SYSTEM_ENGINES ? -5000 : -60000;
        EXPECT_EQ(s->system_state[system], expected);
        EXPECT_EQ(damage_changed, 1);
    }
    // The count is not reset in the loop, so each system must have added exactly one repair.
    EXPECT_EQ(repair_count, SHIP_SYSTEM_COUNT);
    // One past the last system is refused with 0, where a valid system answers the ship's id.
    EXPECT_EQ(send_message1(ship, getsym("system_damaged"), SHIP_SYSTEM_COUNT), 0);
}

TEST_F(ShipDamage, PickSystemDamagesPodsWorkingSystemsOrSystemThree)
{
    upnship_instance* const s = ship_record();
    // The pod is a watcher, which records the messages it receives; lines() returns the recorded
    // ones of a given name.
    const int32_t pod = make_watcher();
    s->hardpoints = list_create();
    list_push_front(reinterpret_cast<void*>(static_cast<intptr_t>(pod)), s->hardpoints);
    Symbol* const pick = getsym("pick_system");

    // The draws are used up in order, so the script must match the sequence in which the ship asks
    // for them.
    script_random({3, 0, 0});  // below 10: a pod; the pod's index; the damage value
    send_message1(ship, pick, 1);
    EXPECT_EQ(lines("set_damage").size(), 1u);
    EXPECT_EQ(lines("set_damage").front(), "set_damage " + std::to_string(pod) + " -10000");

    script_random({20, 5});  // a weapon hit's 20: system 3, five seconds
    send_message1(ship, pick, 1);
    // This damage also prepares the next pick, which must find flight control already out of
    // order.
    EXPECT_LT(s->system_state[SYSTEM_FLIGHT_CONTROL], 0);

    script_random({13, 0, 2});  // system 3 again, already damaged: a pod instead
    // The pod now reports a negative damage value, meaning it is already damaged, so no second
    // set_damage may be sent to it.
    answers()[pod].damage = -1;
    send_message1(ship, pick, 0);
    EXPECT_EQ(lines("set_damage").size(), 1u) << "a damaged pod stays as it is";
}

TEST_F(ShipDamage, TheKillingHitStartsTheDeathTimerOnce)
{
    upnship_instance* const s = ship_record();
    s->strength = 50;
    // With all quarters empty the full 100 reaches a hull of 50, whichever side is struck.
    std::fill(std::begin(s->shield_quarter), std::end(s->shield_quarter), 0);
    const int32_t attacker = make_watcher({0, 0, 1000}, {0, 0, -10});
    EXPECT_EQ(hit(attacker, 100), 1);
    // The dead flag is set at once, while the timer still has to run down; in between, the ship
    // stays in the world and is drawn.
    EXPECT_EQ(s->death_timer, 1000);
    EXPECT_EQ(s->dead, 1);
    EXPECT_EQ(lines("player_dies").size(), 1u);
    EXPECT_EQ(s->draw_flags & SHIP_DRAW_HIDDEN, 0u);
    // The timer falls by the frame time: 1000 - 300 = 700.
    update(300);
    EXPECT_EQ(s->death_timer, 700);
    EXPECT_EQ(hit(attacker, 100), 0);
    EXPECT_EQ(s->death_timer, 700) << "a second hit does not restart the timer";
    EXPECT_EQ(lines("player_dies").size(), 1u);
}

TEST_F(ShipDamage, ADyingShipDriftsAndStopsNoFreedSound)
{
    load_ship_effects();
    upnship_instance* const s = ship_record();
    // The engine sound starts in an update, so one has to run before the death can be seen to stop
    // it.
    update(20);
    ASSERT_NE(s->engine_sound, 0);
    s->strength = 10;
    s->speed = 0;
    std::fill(std::begin(s->shield_quarter), std::end(s->shield_quarter), 0);
    // The frame time must be set before the hit, because a standing ship's timer is made from it:
    // 3 x 20 = 60.
    kit_set_clock(20, 2, 0);
    EXPECT_EQ(hit(0, 100), 1);
    EXPECT_EQ(s->death_timer, 60) << "three frames for a ship standing still";
    // Both handles are cleared at death, so that later updates cannot stop a sound that is already
    // gone.
    EXPECT_EQ(s->engine_sound, 0);
    EXPECT_EQ(s->boost_sound, 0);
    // The speed is 0, so the velocity is set by hand to show the drift: 5 x 20 = 100 along x.
    s->velocity = {5, 0, 0};
    const Vector3 before = s->position;
    update(20);
    EXPECT_EQ(s->position.x, before.x + 100);
    EXPECT_EQ(s->engine_sound, 0) << "nothing else runs while dying";
}

TEST_F(ShipDamage, TheExitGateIsPassedWhenItsDistanceGrows)
{
    upnship_instance* const s = ship_record();
    world_set_position(s, {0, 0, 0});
    const int32_t gate = make_watcher({0, 0, 40 * 1024});
    s->exit_gate = gate;
    int frames = 0;
    // The frame limit keeps a gate that is never passed from hanging the test; the assertion after
    // the loop then reports it.
    while (!s->gated_out && frames < 100) {
        update(100);
        ++frames;
    }
    ASSERT_EQ(s->gated_out, 1);
    EXPECT_GT(s->position.z, 40 * 1024) << "passed on the first frame beyond the gate";
    // Bounds the overshoot: the ship may be less than two frames' travel beyond the gate when it
    // is counted as passed.
    EXPECT_LT(s->position.z - s->speed * 100, 40 * 1024 + s->speed * 100);
    EXPECT_EQ(lines("player_gate").size(), 1u);
    EXPECT_EQ(hit(0, 100), ship) << "after the gate hits do nothing";

    // A second gate starts from a fresh distance; a gate that is gone is passed at once.
    const int32_t second = new_player_ship(1, nullptr);
    upnship_instance* const other = upnship_of(second);
    ASSERT_NE(other, nullptr);
    // No object has this id, so the ship has a gate set that cannot be found.
    other->exit_gate = 424242;
    // The fixture's ship and the global player id change together, so that the update reaches the
    // second ship.
    ship = player_ship_id = second;
    update(20);
    EXPECT_EQ(other->gated_out, 1);
    EXPECT_EQ(lines("player_gate").size(), 2u);
}

TEST_F(ShipDamage, GateOutIsRefusedWithADamagedJumpDriveOrNoGate)
{
    upnship_instance* const s = ship_record();
    s->system_state[SYSTEM_JUMP_DRIVE] = -1000;
    // A refusal gives the same answer as a success, so it shows only in the missing gate and in
    // the absence of a set_viewer message.
    EXPECT_EQ(send_message0(ship, getsym("gate_out")), ship);
    EXPECT_EQ(s->exit_gate, 0);
    EXPECT_TRUE(lines("set_viewer").empty());
}

TEST_F(ShipDamage, GateOutOpensAGateAndFliesAtTopSpeed)
{
    namespace fs = std::filesystem;
    fs::create_directories(temp / "data" / "shapes");
    // The command creates a real gate object here, which needs its shape file; the other tests use
    // a watcher as the gate.
    fs::copy_file(fs::path(DROV_SOURCE_DIR) / "data/game/data/shapes/gate.fsd", temp / "data" / "shapes" / "gate.fsd",
                  fs::copy_options::overwrite_existing);
    fileio_path* const shapes = fileio_define_path("shapes", data_root);
    // The shape and texture folders and the shape services are global, so the old values are kept
    // and put back at the end for the tests that follow.
    fileio_path* const saved = set_shape_dir(shapes);
    fileio_path* const saved_textures = set_texture_dir(shapes);
    const world_shape_services saved_services = world_shapes;
    shape_fill_world_services();
    upnship_instance* const s = ship_record();
    // A speed far from the top makes the jump to max_speed visible.
    s->speed = 1;
    EXPECT_EQ(send_message0(ship, getsym("gate_out")), ship);
    EXPECT_NE(s->exit_gate, 0);
    EXPECT_EQ(s->speed, s->max_speed);
    const int32_t gate = s->exit_gate;
    EXPECT_EQ(send_message0(ship, getsym("gate_out")), ship);
    EXPECT_EQ(s->exit_gate, gate) << "a second command opens no second gate";
    // The gate goes first, so that no object still uses a shape when the cache is emptied.
    clear_world();
    // Takes the first shape anew each time, since freeing one removes it from the cache; the loop
    // ends when the list is gone or empty.
    while (ListNode* const cache = shape_cache()) {
        auto* const cached = static_cast<shape*>(list_first(cache));
        if (!cached)
            break;
        free_shape(cached);
    }
    view_clear();
    world_shapes = saved_services;
    set_shape_dir(saved);
    set_texture_dir(saved_textures);
    // Freed last, after the shape and texture folders no longer point to it.
    fileio_free_path(shapes);
}

TEST_F(ShipDamage, EngineSoundFollowsTheSpeedAndTheBoostTakesOver)
{
    load_ship_effects();
    effects_volume = 0.5f;
    upnship_instance* const s = ship_record();
    s->speed = s->max_speed / 2;
    // The fine speed is the speed in tenths. It is set along with the speed and the demanded
    // speed, so the ship holds half speed through the update.
    s->fine_speed = 10 * s->speed;
    s->demanded_speed = s->speed;
    update(20);
    ASSERT_NE(s->engine_sound, 0);
    const sound_inst* const engine = sstage_inst_record(s->engine_sound);
    ASSERT_NE(engine, nullptr);
    // Half speed gives 0.5 x 0.4 + 0.2 = 0.4, and the effects volume of 0.5 halves that to 0.2.
    EXPECT_FLOAT_EQ(engine->volume, (0.5f * 0.4f + 0.2f) * 0.5f);
    EXPECT_EQ(s->boost_sound, 0);

    send_message0(ship, getsym("turbo"));
    update(20);
    EXPECT_EQ(s->engine_sound, 0);
    ASSERT_NE(s->boost_sound, 0);
    // The boost lasts only for the frame it is asked for, so the command is repeated before each
    // update.
    for (int k = 0; k < 50; ++k) {
        send_message0(ship, getsym("turbo"));
        update(20);
    }
    EXPECT_GT(s->speed, s->max_speed);
    EXPECT_GT(s->boost_level, 0.0f);
    EXPECT_LE(s->boost_level, 1.0f);

    // Without the boost the engine comes back; the boost sound stays until the speed is down again.
    update(20);
    EXPECT_NE(s->engine_sound, 0);
    EXPECT_NE(s->boost_sound, 0);
    // The level fades over several frames; one more update after it reaches zero lets the ship
    // stop the sound.
    for (int k = 0; k < 200 && s->boost_level > 0.0f; ++k)
        update(20);
    update(20);
    EXPECT_EQ(s->boost_sound, 0);
    effects_volume = 1.0f;
}

TEST_F(ShipDamage, TheGroundBouncesTheShipBackAboveItsClearance)
{
    load_ship_effects();
    mode_upd_load();
    // A global that switches on the ground contact; it is cleared again after the update so that
    // later tests fly in open space.
    surface_mission = 1;
    upnship_instance* const s = ship_record();
    world_set_position(s, {0, 5 * 1024, 0});  // below the 8 m clearance of type 0 over ground at 0
    s->speed = 50;
    s->fine_speed = 500;
    s->demanded_speed = 50;
    // Enough shield to absorb the impact, so the test sees the bounce and not a death.
    s->shield_quarter[0] = 10000;
    update(20);
    surface_mission = 0;
    EXPECT_EQ(s->demanded_speed, 0);
    EXPECT_LT(s->speed, 0) << "the ship bounces back at a tenth of its speed";
    // The ship is lifted to 8193, one unit above the clearance, and may then have moved by one
    // frame of its new vertical velocity.
    EXPECT_GE(s->position.y, 8 * 1024 + 1 + s->velocity.y * 20);
    // The ground strikes the fore quarter, as in the collision test.
    EXPECT_EQ(s->shield_hit_timer[0], 1000);
}

// A ship stopped on the ground, its nose down after its last bounce, that jumps out: the gate opens
// ahead along the nose, under the ground, and the ship, steered no more, flies on at top speed. It is
// carried along the ground and leaves through the gate unhurt; it is not wrecked on the ground.
TEST_F(ShipDamage, AJumpOutFromTheGroundLeavesUnhurt)
{
    load_ship_effects();
    mode_upd_load();
    surface_mission = 1;
    upnship_instance* const s = ship_record();
    world_set_position(s, {0, 8 * 1024 + 1, 0});  // just above the 8 m clearance of type 0 over ground at 0
    matrix_rotate_x(s->matrix, -4096);            // the nose pitched down by about 22 degrees
    Vector3 nose{};
    // The gate lies 40 m along the nose. Pitched down 22 degrees that is about 15 m lower, and
    // from a height of 8 m it ends up about 7 m under the ground.
    const Vector3 ahead = {0, 0, 40 * 1024};
    matrix_transform_vector(&ahead, &nose, s->matrix);
    ASSERT_LT(nose.y, 0) << "the nose points into the ground";
    const int32_t gate = make_watcher({s->position.x + nose.x, s->position.y + nose.y, s->position.z + nose.z});
    const int32_t strength = s->strength;
    // What the jump-out command does, with the gate made here.
    s->exit_gate = gate;
    // Top speed with no demanded speed is the state of a ship that was at rest when it jumped out.
    s->speed = s->max_speed;
    s->demanded_speed = 0;
    int frames = 0;
    while (!s->gated_out && frames < 200) {
        update(20);
        ++frames;
    }
    surface_mission = 0;
    EXPECT_EQ(s->gated_out, 1) << "the ship passed its gate";
    EXPECT_EQ(s->dead, 0);
    // The unchanged hull shows that sliding along the ground counted as no hit at all, not merely
    // as one survived.
    EXPECT_EQ(s->strength, strength) << "the ground did not hit the leaving ship";
    EXPECT_TRUE(lines("player_dies").empty());
    EXPECT_EQ(lines("player_gate").size(), 1u);
}
}  // namespace
