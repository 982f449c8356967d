/*
 * Checks how a flight is set up and taken down again, along with the detail, font and location
 * rules used on the way. A test fills a slot's record with set_mission, then starts it directly
 * with sim_start_mission or through sim_start_flag and sim_frame, and sim_end(1) closes it. The
 * start remembers a mark in the object ids: what was made before it survives the end, and what the
 * flight made above it is deleted. One-time work such as declaring the classes is done by the
 * first start and skipped by the next. Results are read from the globals and from the kit's log of
 * calls.
 */
#include "sim/frame/missionstart.h"

#include <gtest/gtest.h>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/game_folders.h"
#include "game/shell/controller.h"
#include "game/shell/flightlink.h"
#include "game/shell/gameopts.h"
#include "game/shell/gfxconfig.h"
#include "game/utils/simresult.h"
#include "graphics/core/gfx.h"
#include "kit/simkit.h"
#include "sim/backdrop/starmap.h"
#include "sim/frame/flash.h"
#include "sim/frame/ringlist.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simend.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "sim/input/takes.h"

namespace {
using MissionStart = SimTest;

constexpr int16_t convoy = 3;
constexpr int16_t space = 99;

// In these rows renderers 2 and 3 go without the space mist, and at level 3 the screen flashes
// need both the 0x800 feature and a renderer other than 5. The star level runs against the detail
// level, from 7 down to 1, while the dust count grows by 2 a level from 14.
TEST(MissionDetail, TableRowsByLevelRendererAndFeature)
{
    const struct {
        int32_t level;
        int32_t renderer;
        uint32_t features;
        uint32_t flags;  // the bits the table sets
        int32_t billboard, wreckage, dust, stars;
    } cases[] = {
        {0, 0, 0x800, 0, 0, 0, 14, 7},
        {1, 0, 0x800, DETAIL_SPACE_MIST, 5, 1, 16, 6},
        {1, 2, 0x800, 0, 5, 1, 16, 6},
        {2, 0, 0x800, DETAIL_SPACE_MIST | DETAIL_LENS_FLARES, 4, 2, 18, 5},
        {3, 0, 0x800, DETAIL_SPACE_MIST | DETAIL_LENS_FLARES | DETAIL_SCREEN_FLASHES, 3, 2, 20, 4},
        {3, 0, 0, DETAIL_SPACE_MIST | DETAIL_LENS_FLARES, 3, 2, 20, 4},
        {3, 5, 0x800, DETAIL_SPACE_MIST | DETAIL_LENS_FLARES, 3, 2, 20, 4},
        {4, 6, 0x800, DETAIL_SPACE_MIST | DETAIL_LENS_FLARES, 2, 3, 22, 3},
        {5, 3, 0x800, DETAIL_LENS_FLARES, 1, 3, 24, 2},
        {6, 0, 0x800, DETAIL_SPACE_MIST | DETAIL_LENS_FLARES | DETAIL_SCREEN_FLASHES | DETAIL_FLASH_EXTRAS, 1, 4, 26,
         1},
    };
    // The shock wave bit is in the mask though no row expects it, so each row also checks that it
    // comes out clear.
    const uint32_t table_bits =
        DETAIL_LENS_FLARES | DETAIL_FLASH_EXTRAS | DETAIL_SPACE_MIST | DETAIL_SCREEN_FLASHES | DETAIL_SHOCK_WAVE;
    const uint32_t saved_features = features_effective;
    for (const auto& c : cases) {
        renderer_id = c.renderer;
        features_effective = c.features;
        // Starting with all bits set shows both faults at once: a table bit that is not cleared,
        // and a foreign bit that is.
        detail_flags = 0xFFFFFFFFu;
        sim_apply_detail_level(c.level);
        EXPECT_EQ(detail_flags & table_bits, c.flags) << c.level << " " << c.renderer;
        EXPECT_EQ(detail_flags & ~table_bits, ~table_bits) << "the other bits keep their start value";
        EXPECT_EQ(billboard_step, c.billboard) << c.level;
        EXPECT_EQ(wreckage_level, c.wreckage) << c.level;
        EXPECT_EQ(stardust_count, c.dust) << c.level;
        EXPECT_EQ(star_level, c.stars) << c.level;
    }
    // The renderer, the features and the detail settings are globals, so they are put back for the
    // tests that follow.
    renderer_id = 0;
    features_effective = saved_features;
    missionstart_reset();
}

TEST(MissionDetail, VectorFontCellBySize)
{
    // The rows fit a cell one hundredth of the screen's width, but at least 4, and four thirds of
    // that in height, with fractions dropped. 1024 gives 10 and 40/3 = 13; 320 would give 3, is
    // raised to 4, and 16/3 gives 5.
    const struct {
        uint32_t w, h;
        int32_t cw, ch;
    } cases[] = {{640, 480, 6, 8}, {320, 200, 4, 5}, {1024, 768, 10, 13}, {800, 600, 8, 10}};
    for (const auto& c : cases) {
        int32_t cw = 0, ch = 0;
        vector_font_cell(c.w, c.h, &cw, &ch);
        EXPECT_EQ(cw, c.cw) << c.w;
        EXPECT_EQ(ch, c.ch) << c.h;
    }
}

TEST(MissionDetail, OnlyNinetyEightAndNinetyNineTakeTheSpaceSettings)
{
    // 97 and 100 are the direct neighbours of the accepted pair and pin both of its edges.
    for (const int16_t location : {0, 57, 58, 97, 100, 130, 157, 158, -1})
        EXPECT_EQ(location_takes_space_settings(location), 0) << location;
    for (const int16_t location : {98, 99})
        EXPECT_EQ(location_takes_space_settings(location), 1) << location;
}

TEST_F(MissionStart, MakesTheShipControllerCamerasAndViewerAboveTheIdMark)
{
    // Made before the start, this object stands for a GUI that is already open. Its id has to stay
    // below the mark, which the comparison with player_ship_id checks further down.
    const int32_t gui_object = new_object(find_class("Probe"));
    set_mission(3, convoy, space);
    sim_start_mission(3);
    EXPECT_EQ(current_mission, mission_record_of_slot(3));
    EXPECT_EQ(sim_screen_state, SIM_STATE_BRIEFING);
    EXPECT_EQ(sim_init_done, 1);
    EXPECT_EQ(kit_counts().declarations, SIM_CLASS_COUNT);
    EXPECT_GT(player_ship_id, gui_object);
    EXPECT_NE(gamecon_id, 0);
    EXPECT_EQ(kit_lines("gamecon.set_mission").size(), 1u);
    EXPECT_EQ(gate_in_pending, 1);
    for (const ListNode* const list : team_list)
        EXPECT_NE(list, nullptr);
    EXPECT_NE(primary_list, nullptr);
    const std::vector<std::string> cameras = kit_lines("new_camera");
    ASSERT_EQ(cameras.size(), 21u);
    EXPECT_EQ(cameras[0], "new_camera Forward View parent=ship target=none type=1 offset=0,0,0 angles=0,0,0");
    EXPECT_EQ(cameras[2], "new_camera Rear Port Quarter parent=ship target=none type=1 offset=0,0,0 angles=0,24570,0");
    EXPECT_EQ(cameras[10], "new_camera Tracking Camera parent=none target=ship type=4 offset=0,0,0 angles=0,0,0");
    EXPECT_EQ(cameras[14],
              "new_camera External Port Quarter parent=ship target=none type=1 offset=-61440,0,0 angles=0,-16380,0");
    EXPECT_EQ(cameras[20],
              "new_camera Boarding camera parent=none target=ship type=5 offset=40960,20480,153600 "
              "angles=0,0,0");
    EXPECT_EQ(cockpit_camera_id, named_camera_ids[0]);
    // The chase camera comes right after the tenth named camera.
    const auto& log = kit_log();
    // The log keeps calls of different kinds in their order, so the entry after the tenth camera's
    // line tells what was called next.
    const auto tenth = std::find(log.begin(), log.end(), cameras[9]);
    ASSERT_NE(tenth, log.end());
    EXPECT_EQ(*(tenth + 1), "get_chasecam");
    EXPECT_NE(viewer_object_id, 0);
    EXPECT_EQ(draw_lines("draw_to_front"), std::vector<std::string>{"draw_to_front 0"});
    // No sim_end runs in this test, and the end would spare an object below the mark anyway, so
    // the test deletes it itself.
    delete_object(gui_object);
}

TEST_F(MissionStart, EndDeletesEveryFlightObjectAndKeepsTheGuisAndTheLists)
{
    const int32_t gui_object = new_object(find_class("Probe"));
    // Two symbols hold an object each, one from either side of the mark. The end must set the cell
    // of the deleted ship to nil and leave the cell of the surviving object alone.
    getsym("kept_gui")->value = cell_object(gui_object);
    set_mission(2, convoy, space);
    sim_start_mission(2);
    const int32_t ship = player_ship_id;
    getsym("flight_ship")->value = cell_object(ship);
    // The ship is put into a team list and the primary list, and a flash is queued, so that the
    // empty lists expected below prove a clearing and not just an unused list.
    list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(ship)), team_list[4]);
    list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(ship)), primary_list);
    screen_flash_queue(FLASH_LONG);
    // The head's address is kept to show that the end empties the list in place: the same head has
    // to be there afterwards, with a count of 0.
    ListNode* const team4 = team_list[4];
    sim_end(1);
    EXPECT_EQ(kit_lines("gamecon.store_data").size(), 1u);
    EXPECT_EQ(sim_result_read_i16(SR_OUTCOME), 3);
    EXPECT_EQ(player_ship_id, 0);
    EXPECT_EQ(gamecon_id, 0);
    EXPECT_EQ(viewer_object_id, 0);
    EXPECT_EQ(object_instance(ship), nullptr);
    EXPECT_NE(object_instance(gui_object), nullptr);
    // Getting the ship's old id back shows that the id counter was set back to the mark as well as
    // the objects deleted.
    const int32_t next = new_object(find_class("Probe"));
    EXPECT_EQ(next, ship) << "the flight's ids are handed out again from the mark";
    delete_object(next);
    EXPECT_EQ(getsym("flight_ship")->value.tag, CELL_NIL);
    EXPECT_EQ(getsym("kept_gui")->value.tag, CELL_OBJECT);
    EXPECT_EQ(team_list[4], team4);
    EXPECT_EQ(list_count(team_list[4]), 0);
    EXPECT_EQ(list_count(primary_list), 0);
    EXPECT_EQ(ring_first(flash_list), nullptr);
    EXPECT_EQ(list_count(world_list), 0);
    EXPECT_EQ(draw_lines("draw_to_front").back(), "draw_to_front 1");
    delete_object(gui_object);
}

TEST_F(MissionStart, EndStopsARunningTake)
{
    set_mission(2, convoy, space);
    sim_start_mission(2);
    // A running take is an open stream plus the take_recording flag. Both are set by hand here,
    // and the end has to undo both: the flag reads 0 and a further frame is refused.
    ASSERT_NE(open_replay_record("take"), nullptr);
    take_recording = 1;
    sim_end(1);
    EXPECT_EQ(take_recording, 0);
    EXPECT_EQ(replay_write_frame(1), 0) << "the take's stream is closed";
}

TEST_F(MissionStart, SecondMissionSkipsTheOneTimeSetUp)
{
    set_mission(2, convoy, space);
    sim_start_mission(2);
    sim_end(1);
    set_mission(4, convoy, space);
    sim_start_mission(4);
    // The counts run across both missions, so a repeated set-up would show here as twice
    // SIM_CLASS_COUNT.
    EXPECT_EQ(kit_counts().declarations, SIM_CLASS_COUNT) << "classes are declared once a run";
    EXPECT_EQ(kit_counts().sound_inits, 1);
    EXPECT_EQ(current_mission, mission_record_of_slot(4));
    EXPECT_NE(player_ship_id, 0);
    sim_end(1);
}

TEST_F(MissionStart, SlotsOfOtherListsAndEmptyRecordsStop)
{
    // Slots 8 and 14 get filled records and still stop, so it is the slot number that is refused
    // there. Slot 1 stops for the other reason: its record has mission type 0. All of them end at
    // the same check.
    set_mission(8, convoy, space);
    set_mission(14, convoy, space);
    set_mission(1, 0, space);
    for (const int16_t slot : {6, 8, 14, 17, -1, 19, 1}) {
        const std::string message = expect_game_stop([slot] { sim_start_mission(slot); });
        EXPECT_EQ(message, "missionstart.cpp 759") << slot;
    }
}

TEST_F(MissionStart, AMissionWithoutAControllerStops)
{
    set_mission(2, convoy, space);
    // The record is valid, so the start passes the slot check at 759 and stops later, where the
    // controller is needed.
    kit_answers().make_gamecon = false;
    EXPECT_EQ(expect_game_stop([] { sim_start_mission(2); }), "missionstart.cpp 820");
}

TEST_F(MissionStart, EndLeavesTheFrameInTheFlightStateWithNothingPending)
{
    set_mission(2, convoy, space);
    sim_start_mission(2);
    // A finished state and a pending map transition are planted first. If they outlived the
    // mission, the next frame would act on them with the flight's objects already deleted.
    sim_screen_state = SIM_STATE_MISSION_OVER;
    sim_transition_code = TRANSITION_MAP_ENTER;
    sim_end(1);
    EXPECT_EQ(sim_screen_state, SIM_STATE_FLIGHT);
    EXPECT_EQ(sim_transition_code, 0);
}

// The space screen settings and detail level serve the places without a moon only: an intercept near
// a mine flies in the moon's screen size and at the moon's detail level.
TEST_F(MissionStart, AnInterceptFliesInTheMoonsScreenAndDetail)
{
    const struct {
        int16_t location;
        bool moon;
    } cases[] = {{98, false}, {99, false}, {100, true}, {130, true}, {157, true}};
    const uint32_t space_width = game_screen_configs[SCREEN_CONFIG_SPACE].width;
    game_screen_configs[SCREEN_CONFIG_MOON].width = 800;
    game_screen_configs[SCREEN_CONFIG_MOON].height = 600;
    // If both places had the same width, the check below could not tell which configuration was
    // taken.
    ASSERT_NE(space_width, 800u);
    const uint32_t saved_space_detail = space_detail, saved_moon_detail = moon_detail;
    // Levels 6 and 0 are the ends of the detail table and give 26 and 14 dust grains, so
    // stardust_count tells which of the two settings was applied.
    space_detail = 6;
    moon_detail = 0;
    for (const auto& c : cases) {
        set_mission(3, convoy, c.location);
        // The flag makes the next sim_frame start the mission, which is the path that also picks
        // the screen size.
        sim_start_flag = 1;
        sim_frame();
        EXPECT_EQ(gfx_screen.width, c.moon ? 800u : space_width) << c.location;
        EXPECT_EQ(stardust_count, c.moon ? 14 : 26) << c.location;
        sim_end(1);
    }
    space_detail = saved_space_detail;
    moon_detail = saved_moon_detail;
}

TEST_F(MissionStart, FrameStartsThePendingMissionOfTheSelectedSlot)
{
    // Slot 18 is a valid one although 17 and 19 are refused.
    set_mission(18, convoy, space);
    sim_start_flag = 1;
    sim_frame();
    EXPECT_EQ(sim_start_flag, 0);
    EXPECT_EQ(current_mission, mission_record_of_slot(18));
    EXPECT_EQ(map_log().front(), "unload strategy.iom");
    EXPECT_NE(player_ship_id, 0);
    sim_end(1);
}
}  // namespace
