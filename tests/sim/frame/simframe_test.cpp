/*
 * Checks what one frame of the flight does in each screen state: take a pending transition, run an
 * overlay, hand over to the debrief, or fly and draw the scene. The state sits in globals that the
 * toggles, the window message and the frame share, chiefly sim_screen_state, sim_transition_code
 * and sim_previous_state. The kit supplies the clock and logs the calls and the drawing, which the
 * tests clear before the frame they look at. A started flight spends its first frame on the
 * gate-in without a scene, so tests of a normal frame run one sim_frame beforehand.
 */
#include "sim/frame/simframe.h"

#include <gtest/gtest.h>

#include "engine/app/apphooks.h"
#include "engine/app/framework.h"
#include <cstring>
#include "engine/base/frameclock.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/scripted_random.h"
#include "game/shell/controller.h"
#include "game/shell/flightlink.h"
#include "game/shell/gamehooks.h"
#include "graphics/view/render.h"
#include "kit/simkit.h"
#include "sim/frame/flash.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/flightops.h"
#include "sim/frame/ringlist.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/stageprof.h"
#include "sim/input/simacts.h"
#include "sim/input/takes.h"
#include "sim/screens/debrief.h"

namespace {
using FlightFrame = SimTest;

constexpr int16_t frame_space = 99;
constexpr int16_t frame_convoy = 3;

// Toggles from every state: the state after, the transition asked for and the previous state kept.
struct ToggleCase {
    int32_t from;
    void (*toggle)();
    int32_t state;
    int32_t code;
    int32_t previous;
};

// From the flight a toggle enters its overlay, and from that overlay it goes back to state 0. From
// a foreign state it changes nothing, as with the map toggle in state 3. State 6 takes the map
// toggle as the flight does and is kept as the previous state.
TEST_F(FlightFrame, OverlayTogglesAreTakenInTheFlightAndTheOverlaysOwnStateOnly)
{
    const ToggleCase cases[] = {
        {0, sim_toggle_map_screen, 2, TRANSITION_MAP_ENTER, 0},
        {2, sim_toggle_map_screen, 0, TRANSITION_MAP_LEAVE, 2},
        {3, sim_toggle_map_screen, 3, 0, -1},
        {0, sim_toggle_help_screen, 3, TRANSITION_HELP_ENTER, 0},
        {3, sim_toggle_help_screen, 0, TRANSITION_HELP_LEAVE, 3},
        {5, sim_toggle_help_screen, 5, 0, -1},
        {0, sim_toggle_damage_screen, 1, TRANSITION_DAMAGE_ENTER, 0},
        {1, sim_toggle_damage_screen, 0, TRANSITION_DAMAGE_LEAVE, 1},
        {2, sim_toggle_damage_screen, 2, 0, -1},
        {0, sim_toggle_briefing_screen, 5, TRANSITION_BRIEFING_ENTER, 0},
        {5, sim_toggle_briefing_screen, 0, TRANSITION_BRIEFING_LEAVE, 5},
        {11, sim_toggle_briefing_screen, 11, 0, -1},
        {0, sim_toggle_exit_screen, 11, TRANSITION_EXIT_ENTER, 0},
        {11, sim_toggle_exit_screen, 0, TRANSITION_EXIT_LEAVE, 11},
        {7, sim_toggle_exit_screen, 7, 0, -1},
        {7, sim_toggle_map_screen, 7, 0, -1},
        {7, sim_toggle_briefing_screen, 7, 0, -1},
        {6, sim_toggle_map_screen, 2, TRANSITION_MAP_ENTER, 6},
    };
    for (const ToggleCase& c : cases) {
        sim_screen_state = c.from;
        sim_transition_code = 0;
        // No state has the value -1, so a toggle that was ignored can be told from one that stored
        // 0 for the flight.
        sim_previous_state = -1;
        c.toggle();
        EXPECT_EQ(sim_screen_state, c.state) << "from " << c.from;
        EXPECT_EQ(sim_transition_code, c.code) << "from " << c.from;
        EXPECT_EQ(sim_previous_state, c.previous) << "from " << c.from;
    }
}

TEST_F(FlightFrame, ExitOverAnotherOverlayLeavesThatOverlayFirst)
{
    // The map is left before the exit overlay opens, so the previous state is the flight and not
    // the map, and closing the exit overlay does not bring the map back. The one pending code is
    // the exit overlay's own.
    sim_screen_state = SIM_STATE_MAP;
    sim_toggle_exit_screen();
    EXPECT_EQ(sim_screen_state, SIM_STATE_EXIT);
    EXPECT_EQ(sim_transition_code, TRANSITION_EXIT_ENTER);
    EXPECT_EQ(sim_previous_state, SIM_STATE_FLIGHT) << "the exit overlay opens over the flight";
    sim_toggle_exit_screen();
    EXPECT_EQ(sim_screen_state, SIM_STATE_FLIGHT);
}

TEST_F(FlightFrame, WindowCloseOpensTheExitOverlayAndQuitsFromItAndFromMissionOver)
{
    sim_link_game();
    // The frame hook is set to the flight's, so that the close message arrives while the flight is
    // the running part of the program.
    app_hooks.frame_hook = flight_frame_hook;
    const struct {
        int32_t state;
        int32_t after;
        int32_t quit;
    } cases[] = {{0, 11, 0}, {5, 11, 0}, {11, 11, 1}, {7, 7, 1}};
    for (const auto& c : cases) {
        // Two of the rows raise app_quit, so it is cleared each time; a left-over 1 would also
        // keep later frames from drawing.
        app_quit = 0;
        sim_screen_state = c.state;
        app_message(WM_CLOSE, 0, 0);
        EXPECT_EQ(sim_screen_state, c.after) << c.state;
        EXPECT_EQ(app_quit, c.quit) << c.state;
    }
    app_quit = 0;
    flight_ops_reset();
}

TEST_F(FlightFrame, TransitionsRunAtTheNextFrameAndUnknownCodesAreCleared)
{
    // The state is set again for each code because a transition may change it. A code that stayed
    // set would be run again on the following frame.
    for (const int32_t code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}) {
        sim_screen_state = SIM_STATE_EXIT;
        sim_transition_code = code;
        sim_frame();
        EXPECT_EQ(sim_transition_code, 0) << code;
    }
}

TEST_F(FlightFrame, WithAppQuitNothingIsDrawnOrPresented)
{
    app_quit = 1;
    sim_screen_state = SIM_STATE_FLIGHT;
    sim_frame();
    EXPECT_TRUE(draw_log().empty());
    // With app_quit still set, the frames of later tests would draw nothing.
    app_quit = 0;
}

TEST_F(FlightFrame, OverlayStatesRunTheirScreenAndPresentWithoutFlying)
{
    for (const int32_t state : {1, 2, 3, 4, 5, 11}) {
        draw_log().clear();
        kit_log_clear();
        sim_screen_state = state;
        // 400 ms lies above the flight's limit of 250, so frame_ms shows whether the clamp was
        // applied.
        kit_set_clock(400, 40, 0);
        sim_flight_frame();
        EXPECT_EQ(draw_log(), std::vector<std::string>{"present"}) << state;
        EXPECT_EQ(frame_ms, 400u) << "no clamp outside the flight";
        EXPECT_TRUE(kit_lines("update_lights").empty()) << state;
    }
}

TEST_F(FlightFrame, MissionOverHandsOverToTheControllerOrDrawsTheFlightsOwnDebrief)
{
    sim_screen_state = SIM_STATE_MISSION_OVER;
    sim_flight_frame();
    // The overlay adds nothing else to the draw log here, so a single present shows that no scene
    // was drawn underneath. The state has to stay, since the debrief goes on over further frames.
    EXPECT_EQ(draw_log(), std::vector<std::string>{"present"}) << "no controller: the flight's own debrief";
    EXPECT_EQ(sim_screen_state, SIM_STATE_MISSION_OVER);
}

// A method handler is a plain function without a place for test data, so the count is kept in a
// global and set to 0 by the test.
int32_t debrief_sends = 0;
int32_t count_debrief(int32_t id, intptr_t, intptr_t, intptr_t)
{
    ++debrief_sends;
    return id;
}

TEST_F(FlightFrame, MissionOverSendsDebriefToTheScreenControllerAndDrawsNothing)
{
    // The controller is a stand-alone class built on the world class, with debrief as its one
    // added method. A nonzero controller_object is what switches the frame from its own debrief to
    // sending this message.
    class_record* const klass =
        new_class(sizeof(class_record), "GUI_Controller", world_class->instance_size, world_class);
    ASSERT_NE(klass, nullptr);
    declare_method(klass, "debrief", 1, count_debrief);
    controller_object = new_object(klass);
    debrief_sends = 0;
    sim_screen_state = SIM_STATE_MISSION_OVER;
    sim_frame();
    EXPECT_EQ(debrief_sends, 1);
    EXPECT_TRUE(draw_log().empty()) << "nothing is drawn or presented";
    delete_object(controller_object);
    // The id has to be cleared along with the object, or later frames would send to an object that
    // is gone.
    controller_object = 0;
}

TEST_F(FlightFrame, FirstFlightFrameIsTheGateInThenTheSceneIsDrawn)
{
    set_mission(2, frame_convoy, frame_space);
    kit_answers().effect_handle = gatein_sample;
    start_flight(2);
    ASSERT_NE(player_ship_id, 0);
    // What the start itself drew and logged is dropped, so the lines below belong to the first
    // frame.
    draw_log().clear();
    kit_log_clear();
    sim_frame();
    EXPECT_EQ(gate_in_pending, 0);
    // The gate is given the negated id of the ship.
    EXPECT_EQ(kit_lines("new_gate"),
              std::vector<std::string>{"new_gate " + std::to_string(-player_ship_id) + " 200 200"});
    EXPECT_EQ(kit_lines("named_effect"), std::vector<std::string>{"named_effect gatein"});
    ASSERT_NE(ring_first(flash_list), nullptr);
    EXPECT_EQ(static_cast<const FlashEntry*>(ring_first(flash_list))->kind, FLASH_LONG);
    // Rows 0 to 47 are the whole height of the 64 by 48 test screen, cleared twice in this frame.
    EXPECT_EQ(draw_lines("clear_rows"),
              (std::vector<std::string>{"clear_rows 0 47 0,0,0,255", "clear_rows 0 47 0,0,0,255"}));
    EXPECT_TRUE(kit_lines("camera.draw_hud").empty()) << "no scene on the gate-in frame";
    kit_log_clear();
    sim_frame();
    EXPECT_EQ(kit_lines("camera.draw_hud").size(), 1u) << "the overlay callback ran";
    EXPECT_EQ(kit_lines("Chasecam.update").size(), 1u);
    EXPECT_EQ(kit_lines("upnship.relative_update").size(), 1u);
}

// The start value -2 is neither a stage nor the -1 of no open stage, so it would show that the
// handler never ran.
int32_t stage_open_at_hud_draw = -2;
int32_t note_open_stage(int32_t id, intptr_t, intptr_t, intptr_t)
{
    stage_open_at_hud_draw = stage_open;
    return id;
}

TEST_F(FlightFrame, PresentingIsTimedAloneAndTheHudDrawsInItsOpenStage)
{
    set_mission(2, frame_convoy, frame_space);
    start_flight(2);
    sim_frame();
    const object_handle* const viewer = object_handle_of(viewer_id);
    ASSERT_NE(viewer, nullptr);
    // The entry is replaced in the class's method table, which all objects of that class share.
    // The logging handler is therefore put back right after the one frame.
    MethodHandler& draw_hud = viewer->klass->methods[selector_number(getsym("draw_hud"))];
    const MethodHandler logging_draw_hud = draw_hud;
    draw_hud = note_open_stage;
    // Each reading of the counter moves it on by 3. A stage read once at its start and once at its
    // end, with no reading in between, totals exactly 3; any other timing inside it would add
    // another 3.
    set_counter_step(3);
    clear_stage_totals();
    sim_frame();
    draw_hud = logging_draw_hud;
    EXPECT_EQ(stage_open_at_hud_draw, STAGE_HUD_DRAW);
    EXPECT_EQ(stage_open, -1) << "closed after the HUD";
    EXPECT_EQ(stage_totals[STAGE_PRESENT], 3u) << "one step: nothing else is read between its two readings";
    EXPECT_GT(stage_totals[STAGE_SIM], stage_totals[STAGE_DRAW_SCENE]);
}

TEST_F(FlightFrame, FrameTimeIsClampedTo250BeforeAnyObjectUpdate)
{
    set_mission(2, frame_convoy, frame_space);
    start_flight(2);
    sim_frame();
    // 251 and 250 test both sides of the limit: 251 is cut to 250, 250 passes as it is, and 20
    // shows that short frames are not raised. The ship's update logs the time it was given, which
    // proves that the clamp comes first.
    for (const uint32_t ms : {251u, 250u, 1000u, 20u}) {
        kit_log_clear();
        kit_set_clock(ms, 1, 0);
        sim_frame();
        const uint32_t seen = ms > 250 ? 250 : ms;
        EXPECT_EQ(kit_lines("upnship.update"), std::vector<std::string>{"upnship.update " + std::to_string(seen)});
        EXPECT_EQ(frame_ms, seen);
    }
}

TEST_F(FlightFrame, AtEightHundredBySixHundredTheEdgesAreDrawnBlack)
{
    ASSERT_TRUE(reopen_screen(800, 600));
    set_mission(2, frame_convoy, frame_space);
    start_flight(2);
    sim_frame();
    draw_log().clear();
    sim_frame();
    EXPECT_EQ(draw_lines("line"),
              (std::vector<std::string>{"line 799 0 799 599 0,0,0,255", "line hline 0 800 599 0,0,0,255"}))
        << "the right-hand column and the bottom row (a row's end is exclusive)";
    // Back at the small size no edge lines are expected, and the tests that count on 64 by 48 find
    // their screen again.
    ASSERT_TRUE(reopen_screen(64, 48));
    draw_log().clear();
    sim_frame();
    EXPECT_TRUE(draw_lines("line").empty());
}

TEST_F(FlightFrame, ShakeTurnsACopyOfTheViewerMatrixByAtMost2000AboutTwoAxes)
{
    set_mission(2, frame_convoy, frame_space);
    start_flight(2);
    // The viewer is the ship itself (no camera answers is_camera for it).
    viewer_id = player_ship_id;
    world_instance* const ship = world_of(player_ship_id);
    // 4096 stands for one in these matrices, so this is the identity, and the matrix after the
    // shake is the rotation alone.
    ship->orientation = Matrix{{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, 0, 0, 0};
    ship->matrix = &ship->orientation;
    const Matrix own = *ship->matrix;
    kit_answers().ship_shake = 5000;
    {
        // The two scripted draws give the directions 1 and -1 for the first two axes. The asked
        // shake of 5000 is limited to 2000, which makes the angles 2000 and -2000; the third axis
        // stays at 0.
        ScriptedRandom random({ScriptedRandom::in_range(-1, 1, 1), ScriptedRandom::in_range(-1, 1, -1)});
        sim_place_viewer();
    }
    Matrix expected = own;
    const int32_t angles[3] = {2000, -2000, 0};
    matrix_rotate_angles(&expected, angles);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(view_viewer_matrix.m[r][c], expected.m[r][c], 2) << r << c;
    EXPECT_EQ(std::memcmp(ship->matrix->m, own.m, sizeof own.m), 0) << "the viewer's own matrix is kept";
    // A camera after the tenth named camera is never shaken.
    viewer_id = named_camera_ids[CAMERA_BOARDING - 1];
    // The shake is asked for again, so that it is the choice of camera that keeps the view still.
    kit_answers().ship_shake = 5000;
    sim_place_viewer();  // draws nothing at random: a ScriptedRandom would fail on a draw
}

TEST_F(FlightFrame, TakeRecordingSkipsRelativeUpdatesAndTheHud)
{
    set_mission(2, frame_convoy, frame_space);
    start_flight(2);
    sim_frame();
    take_recording = 1;
    kit_log_clear();
    sim_frame();
    EXPECT_TRUE(kit_lines("upnship.relative_update").empty());
    EXPECT_TRUE(kit_lines("camera.draw_hud").empty());
    // The flag is global and would take the HUD and the relative updates from later tests too.
    take_recording = 0;
}
}  // namespace

namespace {
TEST_F(FlightFrame, FlashesAgeOnlyOnScreensThatCanBlendTheWash)
{
    set_mission(2, frame_convoy, frame_space);
    start_flight(2);
    sim_frame();
    // The gate-in frame has queued a long flash of its own. It has to go, or it would be first in
    // the ring and be taken for the short one.
    screen_flash_free_all();
    const uint32_t saved_features = features_effective;
    features_effective = saved_features & ~0x800u;
    screen_flash_queue(FLASH_SHORT);
    // The entry stays where it is while it ages, so this pointer can be read until the frame that
    // frees it; after that the test looks at the ring alone.
    const auto* const entry = static_cast<const FlashEntry*>(ring_first(flash_list));
    ASSERT_NE(entry, nullptr);
    kit_set_clock(200, 20, 0);
    sim_frame();
    sim_frame();
    EXPECT_EQ(ring_first(flash_list), entry) << "the queue is not processed without the blending feature";
    EXPECT_EQ(entry->elapsed, 0);
    // The two frames before this added nothing, so the age starts from 0 here: 200 after this
    // frame, 400 after the next and 600, its end, after the third.
    features_effective = saved_features | 0x800u;
    sim_frame();
    EXPECT_EQ(entry->elapsed, 200);
    sim_frame();
    sim_frame();
    EXPECT_EQ(ring_first(flash_list), nullptr) << "aged past its 600 ms and freed";
    features_effective = saved_features;
}
}  // namespace
