/*
 * Drives the player's ship with messages and timed updates, then checks its instance fields, the
 * replies and the lines its watchers logged. The fixture supplies a ship of type 0; tests about
 * creation make further ships from the same table. The ship keeps its speed both in whole units
 * and in tenths, so a test that sets one sets the other to match. The fixture restores the ship
 * table, but tests that change camera ids, cloud heights or shape services must put those back
 * themselves.
 */
#include "simclass/player/upnship.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/world/world.h"
#include "game/scripted_random.h"
#include "game/shell/flightlink.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"
#include "engine/files/fileio.h"
#include "graphics/shape/shape.h"
#include "graphics/shape/shapeworld.h"
#include "graphics/view/view.h"
#include "sim/backdrop/sky.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "sim/mission/placelink.h"
#include "test_support.h"
#include "upnship_fixture.h"

namespace {
using PlayerShip = PlayerShipTest;

TEST_F(PlayerShip, IsMadeFromItsTypeAttachedAndAlive)
{
    const upnship_instance* const s = ship_record();
    // The world list holds object ids in its pointer slots, so the id is widened to pointer size
    // before the cast.
    EXPECT_TRUE(list_contains(reinterpret_cast<void*>(static_cast<intptr_t>(ship)), world_list));
    EXPECT_EQ(s->type_index, 0);
    EXPECT_EQ(s->max_speed, static_cast<int32_t>(TOP_SPEED));
    EXPECT_EQ(s->agility, static_cast<int32_t>(AGILITY));
    EXPECT_EQ(s->stealth_rating, static_cast<int16_t>(STEALTH));
    EXPECT_EQ(s->strength, static_cast<int32_t>(HULL));
    EXPECT_EQ(s->value, static_cast<int32_t>(HULL));
    EXPECT_EQ(s->speed, s->max_speed);
    // The fine speed counts tenths: a top speed of 100 is stored as 1000.
    EXPECT_EQ(s->fine_speed, 10 * s->max_speed);
    EXPECT_EQ(s->demanded_speed, s->max_speed);
    EXPECT_EQ(s->recon_type, -1);
    EXPECT_EQ(s->sensor_bonus, static_cast<int16_t>(SENSORS));
    EXPECT_EQ(s->sensor_countdown, 10);
    EXPECT_EQ(s->draw_flags, SHIP_DRAW_HIDDEN);
    EXPECT_EQ(s->death_timer, 0);
    EXPECT_EQ(player_ship_shake(ship), 0);
}

// The research flag is set before a second ship is made, because the fixture's ship was created
// while it was still 0. TearDown clears the flag.
TEST_F(PlayerShip, CompletedResearchRaisesAgilitySpeedAndStealth)
{
    research_all_complete = 1;
    const int32_t other = new_player_ship(3, nullptr);
    const upnship_instance* const s = upnship_of(other);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->agility, static_cast<int32_t>(AGILITY) + 4);
    // Type 3 starts at 100 + 3 x 10 = 130, and the research adds 40 to make 170.
    EXPECT_EQ(s->max_speed, static_cast<int32_t>(TOP_SPEED) + 30 + 40);
    EXPECT_EQ(s->stealth_rating, static_cast<int16_t>(STEALTH + 4));
}

// Replaces the "nil" shapes with real files, so this test has to set up the shape directories and
// services and then release each loaded shape itself.
TEST_F(PlayerShip, EverySampleShipShapeLoadsAndSizesTheShip)
{
    namespace fs = std::filesystem;
    fs::create_directories(temp / "data" / "shapes");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(DROV_SOURCE_DIR) / "data/game/data/shapes"))
        fs::copy_file(entry.path(), temp / "data" / "shapes" / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    fileio_path* const shapes = fileio_define_path("shapes", data_root);
    fileio_path* const saved = set_shape_dir(shapes);
    fileio_path* const saved_textures = set_texture_dir(shapes);
    // The whole set of services is copied before the fill, so that it can be restored in one
    // assignment at the end.
    const world_shape_services saved_services = world_shapes;
    shape_fill_world_services();
    const char* const names[PLAYER_SHIP_COUNT][2] = {{"kestrel.fsd", "kestrelc.fsd"},
                                                     {"osprey.fsd", "ospreyc.fsd"},
                                                     {"harrier.fsd", "harrierc.fsd"},
                                                     {"condor.fsd", "condorc.fsd"},
                                                     {"albatros.fsd", "albatrsc.fsd"}};
    for (int type = 0; type < PLAYER_SHIP_COUNT; ++type) {
        SCOPED_TRACE(names[type][0]);
        // Only the shape names change, so each ship keeps its test parameters. The fixture's
        // TearDown restores the real table.
        std::snprintf(player_ships[type].shape, sizeof player_ships[type].shape, "%s", names[type][0]);
        std::snprintf(player_ships[type].second_shape, sizeof player_ships[type].second_shape, "%s", names[type][1]);
        const upnship_instance* const s = upnship_of(new_player_ship(static_cast<uint16_t>(type), nullptr));
        ASSERT_NE(s, nullptr);
        EXPECT_NE(s->normal_shape, nullptr);
        EXPECT_NE(s->cloaked_shape, nullptr);
        EXPECT_EQ(s->shape, s->normal_shape);
        // With 1024 units to a metre, the radius must exceed 4 m, which shows that it was taken
        // from a loaded shape.
        EXPECT_GT(s->radius, 4 * 1024);
    }
    // The ships hold pointers to their shapes, so the world is emptied before the shapes are
    // freed.
    clear_world();
    // The cache and its first entry are fetched again on each pass because freeing a shape changes
    // the list. The loop ends when there is no cache or it is empty.
    while (ListNode* const cache = shape_cache()) {
        auto* const s = static_cast<shape*>(list_first(cache));
        if (!s)
            break;
        free_shape(s);
    }
    view_clear();
    world_shapes = saved_services;
    // The old directories go back before the path is freed, since until then the shape code still
    // uses it.
    set_shape_dir(saved);
    set_texture_dir(saved_textures);
    fileio_free_path(shapes);
}

// Valid types run from 0 to 4. Type 5 is the first beyond the table and 0xffff is -1 in 16 bits;
// both give id 0 and no ship.
TEST_F(PlayerShip, OnlyTheFiveShipTypesAreMade)
{
    EXPECT_NE(new_player_ship(4, nullptr), 0);
    EXPECT_EQ(new_player_ship(5, nullptr), 0);
    EXPECT_EQ(new_player_ship(0xffff, nullptr), 0);
}

// Writes the fields directly and reads them back through the link, so a link function wired to the
// wrong field shows up.
TEST_F(PlayerShip, TheClassLinkAnswersFromTheShip)
{
    upnship_instance* const s = ship_record();
    s->system_state[6] = -4000;
    s->repair_priority = 6;
    s->cloak_on = 1;
    EXPECT_EQ(sim_class_link.ship_system_status(ship, 6), -4000);
    // Index 10 was not written here and answers 0, so the damage of system 6 does not show under
    // another number.
    EXPECT_EQ(sim_class_link.ship_system_status(ship, 10), 0);
    EXPECT_EQ(sim_class_link.ship_repair_priority(ship), 6);
    EXPECT_EQ(sim_class_link.ship_cloak_on(ship), 1);
    EXPECT_EQ(sim_class_link.ship_stealth_rating(ship), static_cast<int32_t>(STEALTH));
    EXPECT_EQ(sim_class_link.ship_sensor_bonus(ship), static_cast<int32_t>(SENSORS));
    EXPECT_EQ(sim_class_link.ship_passed_exit_gate(ship), 0);
    s->gated_out = 1;
    EXPECT_EQ(sim_class_link.ship_passed_exit_gate(ship), 1);
}

// The team is not passed in: the placement gets it from the controller, whose watcher answers 5.
TEST_F(PlayerShip, PlacementSetsPositionOrientationAndTheSideTeam)
{
    const int32_t controller = make_watcher();
    answers()[controller].team = 5;
    const int32_t position[3] = {1000, 2000, -3000};
    const int32_t angles[3] = {0, 16384, 0};  // a quarter turn of heading
    place_link.place_player_ship(position, angles, controller);
    const upnship_instance* const s = ship_record();
    EXPECT_EQ(s->position.x, 1000);
    EXPECT_EQ(s->position.y, 2000);
    EXPECT_EQ(s->position.z, -3000);
    EXPECT_EQ(s->side_team, 5);
    Matrix expected;
    // The expected matrix comes from the same angles through the same conversion, so this checks
    // that the angles reach the ship unchanged, not the conversion itself.
    matrix_from_angles(&expected, angles);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(s->matrix->m[row][column], expected.m[row][column]);
}

// The ship is found through player_ship_id. With that at 0 the placement ends the program with the
// text compared here, instead of going on without a ship.
TEST_F(PlayerShip, PlacementWithoutAShipStops)
{
    player_ship_id = 0;
    const int32_t at[3] = {0, 0, 0};
    EXPECT_EQ(expect_exit([&] { place_player_ship(at, at, 0); }), "Upnship 1746");
}

// Velocity is in units per millisecond: at speed 100, a frame of 20 ms moves the ship 2000 units
// along z. The previous position keeps where the frame began.
TEST_F(PlayerShip, AnUpdateFliesAlongTheNose)
{
    upnship_instance* const s = ship_record();
    world_set_position(s, {0, 0, 0});
    update(20);
    EXPECT_EQ(s->velocity.x, 0);
    EXPECT_EQ(s->velocity.z, s->speed);
    EXPECT_EQ(s->position.z, s->speed * 20);
    EXPECT_EQ(s->previous_position.z, 0);
}

// The first update on a surface turns a negative height into a height (the cloud band's layers in
// metres), and puts the boarding camera 40 m right, 20 m up and 250 m ahead of it. No terrain is
// loaded here: the ground under the ship counts as 0, as it does for the ship's floor.
struct SurfaceStartCase {
    const char* name;
    int32_t code;
    int32_t cloud_bottom_m;
    int32_t cloud_top_m;
    int32_t expected_y;
};

// The cloud cases work in metres: 1000 - 200 gives 800, while a bottom at 300 is below the 400 m
// limit and gives 150. The last case is in raw units, so -5000 becomes 5000, less than 5 m.
TEST_F(PlayerShip, SurfaceStartCodesBecomeHeights)
{
    const SurfaceStartCase cases[] = {
        {"-1000: 200 m above the clouds' top", -1000, 1000, 3000, 3200 * 1024},
        {"-1001 under high clouds: 200 m below their bottom", -1001, 1000, 3000, 800 * 1024},
        {"-1001 under clouds lower than 400 m: halfway up to them", -1001, 300, 3000, 150 * 1024},
        {"any other code: that far above the ground", -5000, 1000, 3000, 5000},
    };
    const int32_t saved_camera = named_camera_ids[CAMERA_BOARDING - 1];
    const int32_t saved_bottom = sky_lower_height;
    const int32_t saved_top = sky_upper_height;
    const int32_t camera = make_watcher();
    // Camera numbers start at 1 and the array at 0, hence the subtraction.
    named_camera_ids[CAMERA_BOARDING - 1] = camera;
    surface_mission = 1;
    for (const SurfaceStartCase& c : cases) {
        SCOPED_TRACE(c.name);
        upnship_instance* const s = ship_record();
        sky_lower_height = c.cloud_bottom_m * 1024;
        sky_upper_height = c.cloud_top_m * 1024;
        world_set_position(s, {0, c.code, 0});
        // All three speeds are zeroed so that the ship does not move in this update. Any movement
        // along z would shift the camera from the exact 256000 expected, which is 250 x 1024.
        s->speed = 0;
        s->fine_speed = 0;
        s->demanded_speed = 0;
        // Without this, lines from the case before would be counted too. The comparison below also
        // demands exactly one "set_position" per case.
        log().clear();
        update(20);
        EXPECT_EQ(s->position.y, c.expected_y);
        const std::string expected =
            "set_position " + std::to_string(camera) + " 40960 " + std::to_string(c.expected_y + 20 * 1024) + " 256000";
        EXPECT_EQ(lines("set_position"), std::vector<std::string>{expected});
    }
    // The checks in the loop do not stop the test when they fail, so these globals are put back
    // either way.
    surface_mission = 0;
    named_camera_ids[CAMERA_BOARDING - 1] = saved_camera;
    sky_lower_height = saved_bottom;
    sky_upper_height = saved_top;
}

// The speed step: the speed each case reaches from a standing start in one frame of 1000 ms (the
// rate then decides the step: agility x 1000 / 100 tenths).
struct SpeedCase {
    const char* name;
    int32_t start_speed;
    int32_t demanded;
    bool boost;
    bool engines_damaged;
    bool leaving;
    int32_t expected_fine_speed;
};

// Agility 20 over 1000 ms gives a step of 200 tenths. From 1000 tenths, damaged engines therefore
// reach 800, while a boost adds five steps and reaches 2000, still short of its limit of 3000. The
// last case starts at 10 tenths, less than one step, and must stop at 0.
TEST_F(PlayerShip, SpeedStepTable)
{
    const int32_t top = static_cast<int32_t>(TOP_SPEED);
    const int32_t a = static_cast<int32_t>(AGILITY);
    const SpeedCase cases[] = {
        {"toward the demand at agility", 0, top, false, false, false, a * 10},
        {"a demand above the top is capped", top, 2 * top, false, false, false, 10 * top},
        {"boost: three times the top at five times agility", top, top, true, false, false, 10 * top + 5 * a * 10},
        {"after the boost: back down at five times agility", 3 * top, top, false, false, false, 30 * top - 5 * a * 10},
        {"damaged engines slow to 0 at agility", top, top, false, true, false, 10 * top - a * 10},
        {"leaving: toward 1000 at rate 50", top, 0, false, false, true, 10 * top + 500},
        {"a negative demand is held at 0", 1, -50, false, false, false, 0},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        upnship_instance* const s = ship_record();
        s->speed = c.start_speed;
        s->fine_speed = 10 * c.start_speed;
        s->demanded_speed = c.demanded;
        s->boost_request = c.boost ? 1 : 0;
        s->system_state[SYSTEM_ENGINES] = c.engines_damaged ? -1000 : 0;
        // The gate lies 2^30 units ahead, far beyond what one update covers, so the ship is
        // leaving but does not arrive. A gate of 0 means that it is not leaving.
        s->exit_gate = c.leaving ? make_watcher({0, 0, 1 << 30}) : 0;
        update(1000);
        EXPECT_EQ(s->fine_speed, c.expected_fine_speed);
        // The update uses up the request, so a boost lasts only while it is asked for again each
        // frame.
        EXPECT_EQ(s->boost_request, 0);
    }
}

// The step grows with the frame's milliseconds, so the clock is set explicitly here. Only the
// demand changes; no update is sent, and the ship's actual speed plays no part.
TEST_F(PlayerShip, AlterSpeedStepsByFrameTimeAndStaysWithinTheTop)
{
    upnship_instance* const s = ship_record();
    Symbol* const alter = getsym("alter_speed");
    s->demanded_speed = 50;
    kit_set_clock(20, 2, 0);
    send_message1(ship, alter, 1);
    EXPECT_EQ(s->demanded_speed, 53);  // (20 + 3) / 6
    send_message1(ship, alter, -1);
    EXPECT_EQ(s->demanded_speed, 51);  // (-20 + 3) / 6 truncates toward zero: -2
    s->demanded_speed = s->max_speed - 1;
    // A step of 10 comes to (200 + 3) / 6 = 33, far more than the 1 unit of room left, so the
    // demand stops at the top.
    send_message1(ship, alter, 10);
    EXPECT_EQ(s->demanded_speed, s->max_speed);
    s->demanded_speed = 1;
    send_message1(ship, alter, -10);
    EXPECT_EQ(s->demanded_speed, 0);
}

// The reply is the ship's id whether the command opens the window or ejects, so only the log tells
// the two apart.
TEST_F(PlayerShip, TheSecondEjectWithinFiveSecondsEjects)
{
    Symbol* const eject = getsym("eject");
    EXPECT_EQ(send_message0(ship, eject), ship);
    EXPECT_TRUE(lines("player_eject").empty()) << "the first command only opens the window";
    // Exactly 5000 ms is already too late. The next command then opens a new window, and 4999 ms
    // leaves it open by a single millisecond.
    update(5000);
    EXPECT_EQ(send_message0(ship, eject), ship);
    EXPECT_TRUE(lines("player_eject").empty()) << "the window had closed: it opens again";
    update(4999);
    send_message0(ship, eject);
    EXPECT_EQ(lines("player_eject").size(), 1u);
}

// The tailing chatter comes at most every 20 s of a flight. A new ship starts a new flight, whose clock
// starts again at 0: the last cue of the flight before, at a later tick, neither brings the first cue
// forward (a draw at once) nor holds it back; it comes 20 s into the flight, as in a program's first.
TEST_F(PlayerShip, TheTailingChatterStartsAfreshWithEachFlight)
{
    Symbol* const tailing = getsym("tailing");
    const int32_t pursuer = make_watcher();
    // Puts the first flight at tick 5000 so that its cue is later than any tick used in the second
    // flight.
    kit_set_clock(20, 2, 5000);
    {
        ScriptedRandom cue({ScriptedRandom::in_range(0, 1, 0)});
        send_message1(ship, tailing, pursuer);
    }
    const int32_t next = new_player_ship(0, nullptr);
    ASSERT_NE(next, 0);
    // A tick is 10 ms, so tick 2000 is 20 s. The cue is still held back there, and the empty
    // script allows for no random draw; tick 2001 is the first that brings one.
    for (const uint32_t ticks : {100u, 2000u}) {
        kit_set_clock(20, 2, ticks);
        ScriptedRandom none(std::vector<int>{});
        // The message is answered with the ship's id even when no cue is due.
        EXPECT_EQ(send_message1(next, tailing, pursuer), next) << ticks;
    }
    kit_set_clock(20, 2, 2001);
    ScriptedRandom cue({ScriptedRandom::in_range(0, 1, 1)});
    send_message1(next, tailing, pursuer);
}

// A refusal answers 0, where an accepted command answers with the ship's id.
TEST_F(PlayerShip, ADestroyedOrLeavingShipCannotEject)
{
    upnship_instance* const s = ship_record();
    s->strength = 0;
    EXPECT_EQ(send_message0(ship, getsym("eject")), 0);
    // The strength is raised again so that the exit gate alone can be the reason for the second
    // refusal.
    s->strength = 10;
    s->exit_gate = make_watcher();
    EXPECT_EQ(send_message0(ship, getsym("eject")), 0);
}
}  // namespace
