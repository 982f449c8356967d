// Sim test kit: a flight's world on a headless software screen.
#include "kit/simkit.h"

#include <cstdio>
#include <filesystem>

#include "engine/app/apphooks.h"
#include "engine/app/framework.h"
#include "engine/base/frameclock.h"
#include "engine/objects/objfile.h"
#include "engine/sound/sstage.h"
#include "engine/world/world.h"
#include "game/game_folders.h"
#include "game/shell/controller.h"
#include "game/shell/flightlink.h"
#include "game/shell/gfxconfig.h"
#include "game/strategy/offers.h"
#include "game/utils/readdata.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/draw2d/bfont.h"
#include "graphics/shape/shape.h"
#include "graphics/shape/shapeworld.h"
#include "graphics/view/render.h"
#include "kit/kit_tree.h"
#include "platform/audio/qmix.h"
#include "platform/audio/qmix_record.h"
#include "sim/backdrop/horizon.h"
#include "sim/backdrop/planets.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/modeupd.h"
#include "sim/control/backchat.h"
#include "sim/control/forcefb.h"
#include "sim/control/wsoassist.h"
#include "sim/backdrop/lensflare.h"
#include "sim/backdrop/starmap.h"
#include "sim/frame/flash.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/frame/stageprof.h"
#include "sim/mission/missgen.h"
#include "sim/mission/placelink.h"
#include "sim/mission/position.h"
#include "sim/ground/owground.h"
#include "sim/hud/draw2d.h"
#include "sim/hud/hudcore.h"
#include "sim/hud/hudlayout.h"
#include "sim/input/takes.h"
#include "sim/screens/briefing.h"
#include "sim/screens/damagescr.h"
#include "sim/screens/exitscr.h"
#include "sim/screens/helpscr.h"
#include "sim/screens/mapscr.h"
#include "sim/screens/wingscr.h"
#include "sim/screens/overlay.h"
#include "sim/text/simfont.h"
#include "sim/text/simtext.h"
#include "sim/text/vfont3d.h"

namespace fs = std::filesystem;

namespace {
// Holds what one test records and what its tear-down must put back. SetUp assigns a fresh
// Recorder, which empties both logs and turns recording on, so the saved values may only be filled
// in after that assignment.
struct Recorder {
    std::vector<std::string> draws;
    std::vector<std::string> maps;
    // Off for long flights that never read the log: a line of text for every line and span drawn
    // would cost most of their time.
    bool recording = true;
    // The value the next reading of the stage counter returns; step is added after each reading.
    uint64_t counter = 0;
    uint64_t step = 1;
    // The driver's entries as install_recorders last found them. TearDown and reopen_screen put
    // them back.
    DriverSlots saved{};
    // The world's shape services as they were before the test.
    world_shape_services saved_shapes{};
};
Recorder recorder;

// Writes the four bytes at c as decimal numbers, so black at full alpha reads "0,0,0,255". The
// pointer must lead to at least four bytes.
std::string colour_text(const uint8_t* c)
{
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," + std::to_string(c[3]);
}

void record_clear_rows(int32_t y0, int32_t y1, const uint8_t* colour)
{
    if (!recorder.recording)
        return;
    recorder.draws.push_back("clear_rows " + std::to_string(y0) + " " + std::to_string(y1) + " " + colour_text(colour));
}
void record_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    if (!recorder.recording)
        return;
    recorder.draws.push_back("line " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
                             std::to_string(y1) + " " + colour_text(colour));
}
// The text starts with "line hline", so draw_lines("line ") finds these spans together with the
// plain lines, while "line hline" picks them out alone.
void record_hline(int32_t x0, int32_t x1, int32_t y, const uint8_t* colour)
{
    if (!recorder.recording)
        return;
    recorder.draws.push_back("line hline " + std::to_string(x0) + " " + std::to_string(x1) + " " + std::to_string(y) +
                             " " + colour_text(colour));
}
// The entry takes no argument, so the mode is read from the global poly_alpha_code at the moment
// of the call.
void record_span_mode()
{
    if (recorder.recording)
        recorder.draws.push_back("span " + std::to_string(poly_alpha_code));
}
int32_t record_draw_to_front(int32_t on)
{
    if (recorder.recording)
        recorder.draws.push_back("draw_to_front " + std::to_string(on));
    return 0;
}
void record_fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    if (!recorder.recording)
        return;
    recorder.draws.push_back("fill " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
                             std::to_string(y1) + " " + colour_text(colour));
}
int32_t record_present()
{
    if (recorder.recording)
        recorder.draws.push_back("present");
    return 1;
}

// Stands in for the stage profile's counter. It returns the value from before the step is added:
// with a step of 5, the readings from a fresh recorder are 0, 5, 10.
uint64_t kit_counter()
{
    const uint64_t now = recorder.counter;
    recorder.counter += recorder.step;
    return now;
}

// Saves the whole driver table, then replaces only the entries the tests log; the others stay the
// driver's. Call it only while the table holds the driver's own entries: on a table already hooked
// it would save the recorders themselves, and TearDown would then put those back.
void install_recorders()
{
    recorder.saved = driver_slots;
    driver_slots.drv_clear_rows = record_clear_rows;
    driver_slots.drv_line = record_line;
    driver_slots.drv_hline = record_hline;
    driver_slots.drv_span_mode = record_span_mode;
    driver_slots.drv_draw_to_front = record_draw_to_front;
    driver_slots.drv_present = record_present;
    draw2d_ops.fill_rect_alpha = record_fill;
}

// Every module of the flight back as at program start.
void reset_flight()
{
    // SetUp and TearDown both run this list, so a flight neither inherits state from an earlier
    // test nor leaves its own behind. A flight module that gains state of its own needs its reset
    // here.
    simframe_reset();
    planets_backdrop_tidyup();
    owground_reset_for_tests();
    forcefb_reset_for_tests();
    backchat_reset_for_tests();
    wso_reset_for_tests();
    horizon_reset();
    missionstart_reset();
    missgen_reset_for_tests();
    mode_upd_reset_for_tests();
    position_reset_for_tests();
    placelink_reset();
    screen_flash_reset();
    simselectors_reset();
    simglobals_clear();
    stageprof_reset();
    clear_profile();
    draw2d_reset();
    starmap_reset();
    lensflare_reset();
    briefing_reset();
    exit_screen_reset();
    wingman_screen_reset();
    map_screen_reset();
    help_screen_reset();
    damage_screen_reset();
    simtext_reset();
    simfont_reset();
    vfont3d_reset();
    hud_draw_context_reset();
    hud_reset();
    // The plain assignments follow the modules' resets, so these values are the ones that stand
    // when a test begins.
    hud_mode = 2;
    sim_screen_state = 0;
    player_ship_id = 0;
    sim_start_flag = 0;
    take_recording = 0;
    surface_mission = 0;
    collider_list = nullptr;
    // The detail levels a flight draws at, as at program start: a test that sets them (the arcade
    // flights fly the program's default) leaves them to no later test, whose starfield would otherwise
    // draw another count of random numbers and fly another battle.
    space_detail = moon_detail = 0;
}

fs::path fixture_tree() { return fs::path(DROV_SOURCE_DIR) / "tests/sim/kit/fixtures"; }
fs::path sample_missions() { return fs::path(DROV_SOURCE_DIR) / "data/game/data/missions"; }
}  // namespace

void SimTest::SetUp()
{
    // The base's set-up runs first and its tear-down last, so everything this class adds lives
    // within the base's screen and folders.
    GuiScreenTest::SetUp();
    reset_game_state();
    reset_flight();
    // The player's ship types fly without shapes unless a test names them.
    for (player_ship_record& type : player_ships) {
        // Done after reset_game_state, so that the reset cannot undo the names.
        std::snprintf(type.shape, sizeof type.shape, "nil");
        std::snprintf(type.second_shape, sizeof type.second_shape, "nil");
    }
    recorder = Recorder{};
    // The forces of a mission come from the sample data's own mission tables.
    kit_tree_fill(temp, {{fixture_tree(), ""},
                         {sample_missions(), fs::path("data") / "missions"},
                         {sample_missions().parent_path() / "position.dat", fs::path("data") / "position.dat"}});
    // The other half of the fill above: kit_tree_keep moves the tree aside, so that the next
    // test's fill can repair it instead of copying everything again.
    keep_temp = kit_tree_keep;
    main_root = fileio_define_root(GameFolders::windows(temp).c_str(), nullptr);
    data_root = fileio_define_root(GameFolders::windows(temp / "data").c_str(), nullptr);
    gui_root = fileio_define_root(GameFolders::windows(temp / "gui_data").c_str(), nullptr);
    // SimTest owns this path: TearDown frees it once the shape and texture modules no longer point
    // to it.
    shape_folder = fileio_define_path("shapes", data_root);
    // The setter hands back the folder it replaces, which is kept for TearDown.
    saved_shape_folder = set_shape_dir(shape_folder);
    saved_texture_folder = set_texture_dir(shape_folder);
    // As at program start: objects measure their bounding radius from their shapes.
    recorder.saved_shapes = world_shapes;
    shape_fill_world_services();
    set_language(LANGUAGE_ENGLISH);
    // Loading an input map only logs its name and answers 1; no file is opened. The lambdas
    // capture nothing, as recorder is a global, so they serve as plain function pointers.
    iomap_calls = {[](const fileio_path*, const char* name) {
                       recorder.maps.push_back(std::string("load ") + name);
                       return 1;
                   },
                   [](const char* name) { recorder.maps.push_back(std::string("unload ") + name); }, nullptr};
    // Each of the game's screen configurations becomes the test's own, so whichever one a flight
    // switches to, it stays on the kit's screen.
    for (ScreenConfig& screen : game_screen_configs)
        screen = config;
    // The recording mixer is selected before the sound stage starts, so the stage comes up on it
    // and not on a real device. The sample can only be opened once the stage is active.
    qmix_select_backend(QMixBackend::recording);
    qmix_record_reset();
    sstage_reset_for_tests();
    ASSERT_EQ(sstage_init(), 1);
    ASSERT_EQ(sstage_activate(), 1);
    gatein_sample = sstage_open_file("GATEIN.WAV");
    ASSERT_NE(gatein_sample, 0);
    stage_counter = kit_counter;
    kit_link_test_classes();
    // Hooked only now, when the driver's table is complete, so that saved holds the real entries.
    install_recorders();
    ufont_init(nullptr);
    simfont_init();
    // The two frame lengths agree: 20 milliseconds are 2 hundredths of a second. Game time starts
    // at 0.
    kit_set_clock(20, 2, 0);
    kit_set_frame_count(0);
    app_quit = 0;
}

// TearDown calls the hook but does not clear it, so once set it runs at the end of each later
// SimTest in the process until it is assigned again.
void (*kit_tear_down_hook)() = nullptr;

void SimTest::TearDown()
{
    if (kit_tear_down_hook)
        kit_tear_down_hook();
    close_replay();
    replay_reset_for_tests();
    // The driver's own entries return before the base's tear-down, so that closing the screen is
    // not sent to the recorders.
    driver_slots = recorder.saved;
    recorder.recording = true;
    kit_unlink_test_classes();
    sstage_reset_for_tests();
    qmix_record_reset();
    reset_flight();
    reset_game_state();
    app_quit = 0;
    app_hooks.frame_hook = nullptr;
    kit_set_clock(0, 0, 0);
    kit_set_frame_count(0);
    // Both modules get their earlier folders back before shape_folder is freed, or they would be
    // left pointing at freed memory.
    set_shape_dir(saved_shape_folder);
    set_texture_dir(saved_texture_folder);
    world_shapes = recorder.saved_shapes;
    fileio_free_path(shape_folder);
    shape_folder = nullptr;
    GuiScreenTest::TearDown();
}

// This is the live log, not a copy: a test may clear it between frames to see one frame's calls
// alone.
std::vector<std::string>& SimTest::draw_log() { return recorder.draws; }

// Returns copies in the order of the calls. A line shorter than the prefix never matches, and an
// empty prefix returns the whole log.
std::vector<std::string> SimTest::draw_lines(const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const std::string& line : recorder.draws)
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    return lines;
}

std::vector<std::string>& SimTest::map_log() { return recorder.maps; }

// Leaves the counter where it is, so the new step shows one reading later: with the counter at 4
// and a step of 10 set, the next readings are 4, 14, 24.
void SimTest::set_counter_step(uint64_t step) { recorder.step = step; }

// Lines already recorded stay in the log, and the input map log goes on either way.
void SimTest::set_draw_recording(bool on) { recorder.recording = on; }

// Writes only the type and the location; the record's other fields keep what they held.
void SimTest::set_mission(int16_t slot, int16_t type, int16_t location)
{
    const size_t record = mission_slot_record(slot);
    campaign_write_i16(record + MR_TYPE, type);
    campaign_write_i16(record + MR_LOCATION, location);
    campaign_write_i16(CS_SELECTED_MISSION_SLOT, slot);
}

void SimTest::place_mine_on_callisto(int mine)
{
    constexpr int moon = 7;
    // The moon's number is stored as two bytes, low byte first: 7, then 0.
    campaign_state[mine_offset(mine) + MI_MOON] = static_cast<uint8_t>(moon);
    campaign_state[mine_offset(mine) + MI_MOON + 1] = 0;
    const char name[] = "Callisto";
    // Fills the whole name field: the eight letters, then zeros to the end, so nothing remains of
    // a longer earlier name.
    for (size_t i = 0; i < MN_NAME_SIZE; ++i)
        campaign_state[moon_offset(moon) + MN_NAME + i] = i < sizeof name ? static_cast<uint8_t>(name[i]) : 0;
}

void SimTest::start_flight(int16_t slot)
{
    campaign_write_i16(CS_SELECTED_MISSION_SLOT, slot);
    // This flag makes the sim_frame call below run the mission's start, for the slot selected
    // above.
    sim_start_flag = 1;
    sim_frame();
    // The start switched the screen configuration, which set the driver's entries up anew.
    install_recorders();
    // The briefing is left: the toggle asks for its leave, which the next frame runs.
    sim_toggle_overlay(SIM_STATE_BRIEFING, TRANSITION_BRIEFING_ENTER, TRANSITION_BRIEFING_LEAVE);
}

bool SimTest::reopen_screen(uint32_t width, uint32_t height)
{
    // The old screen must be tidied through the driver's own entries, and install_recorders below
    // must find a table without recorders in it.
    driver_slots = recorder.saved;
    // The fonts' glyph caches are surfaces of the old screen: the fonts are loaded again on the new one.
    ufont_reset_for_tests();
    gfx_tidy_screen();
    // The result is only returned at the end: configurations, fonts and recorders are set up again
    // whether or not the screen opened.
    const bool opened = open_screen(width, height);
    for (ScreenConfig& screen : game_screen_configs)
        screen = config;
    ufont_init(nullptr);
    simfont_init();
    install_recorders();
    return opened;
}
