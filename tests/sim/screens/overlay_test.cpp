/*
 * Checks what the simulation's overlay screens share: entering and leaving, the paused clock, the
 * key maps, the windows, the exit page's cursor, the unit figures and the page's way to the
 * screen. A toggle only asks for a transition, which the next frame runs, so the tests toggle, run
 * a frame and then look at the state. The first fixture works without the sample flight, comparing
 * logs and globals. The second starts a flight on a 640 by 480 screen and compares the pixels
 * shown with the pictures loaded from the sample data.
 */
#include "sim/screens/overlay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/framework.h"
#include "engine/base/list.h"
#include "engine/base/frameclock.h"
#include "engine/input/mouse.h"
#include "game/utils/campstate.h"
#include "graphics/surface/surface.h"
#include "graphics/core/gfx.h"
#include "graphics/view/project.h"
#include "kit/simkit.h"
#include "overlayprobe.h"
#include "sim/frame/simclasslink.h"
#include "game/shell/flightlink.h"
#include "sim/frame/simframe.h"
#include "sim/input/simacts.h"
#include "sim/screens/damagescr.h"
#include "sim/screens/exitscr.h"
#include "sim/screens/helpscr.h"
#include "sim/screens/mapscr.h"
#include "sim/screens/wingscr.h"
#include "sim/text/simfont.h"
#include "sim/text/simtext.h"
#include "text/text_recorder.h"

namespace {
class Overlays : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        // The call returns the mode that was set before, which TearDown hands back, so the mouse
        // mode does not leak into other tests.
        was_relative = mouse_set_relative(0);
    }
    void TearDown() override
    {
        mouse_set_relative(was_relative);
        SimTest::TearDown();
    }
    int was_relative = 0;
};

// One overlay's entry points called directly, without the toggles, and the key map file it loads
// in place of the flight's. Enter functions that take an argument are wrapped in lambdas passing
// 0, so the table can hold one function type.
struct OverlayCase {
    const char* name;
    void (*enter)();
    void (*frame)();
    void (*leave)();
    const char* map;
};
const OverlayCase overlay_cases[] = {
    {"exit", exit_screen_enter, exit_screen_frame, exit_screen_leave, "exit.iom"},
    {"wingman", [] { wingman_screen_enter(0); }, wingman_screen_frame, wingman_screen_leave, "wingman.iom"},
    {"map", [] { map_screen_enter(0); }, map_screen_frame, map_screen_leave, "map.iom"},
    {"help", [] { help_screen_enter(0); }, help_screen_frame, help_screen_leave, "help.iom"},
    {"damage", damage_screen_enter, damage_screen_frame, damage_screen_leave, "damage.iom"},
};

// The transition a toggle asked for, as the next frame would run it before its flight.
void run_pending_transition()
{
    // The code is cleared after it has run; left standing, it would still be pending for a later
    // sim_frame.
    sim_run_transition(sim_transition_code);
    sim_transition_code = 0;
}

bool same_view(const ViewWindow& a, const ViewWindow& b)
{
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}
bool same_clip(const ClipWindow& a, const ClipWindow& b)
{
    return a.x0 == b.x0 && a.x1 == b.x1 && a.y0 == b.y0 && a.y1 == b.y1;
}

TEST_F(Overlays, EachOverlayEnteredAndLeftFromTheFlightPutsTheClockMapsAndWindowsBack)
{
    for (const OverlayCase& c : overlay_cases) {
        // Starts from full-screen windows, so that each overlay has to bring back the same known
        // state and not what the overlay before it left.
        gfx_set_clip_and_view(0, static_cast<int32_t>(gfx_screen.width) - 1, 0,
                              static_cast<int32_t>(gfx_screen.height) - 1);
        // Copies, since the overlay changes the globals while it is up.
        const ViewWindow view = view_window;
        const ClipWindow clip = clip_window;
        map_log().clear();
        c.enter();
        // The depth counts nested pauses. Exactly 1 here and 0 after leaving shows that one pause
        // is matched by one release.
        EXPECT_EQ(clock_pause_depth, 1u) << c.name << ": game time stops while the overlay is up";
        c.frame();
        c.frame();
        c.leave();
        EXPECT_EQ(clock_pause_depth, 0u) << c.name;
        // The flight's key map goes out before the overlay's comes in, and the reverse on leaving,
        // so the two are not loaded together.
        EXPECT_EQ(map_log(), (std::vector<std::string>{"unload sim.iom", std::string("load ") + c.map,
                                                       std::string("unload ") + c.map, "load sim.iom"}))
            << c.name;
        EXPECT_TRUE(same_view(view_window, view)) << c.name;
        EXPECT_TRUE(same_clip(clip_window, clip)) << c.name;
        // The overlay's drawing surface exists only while it is up; a pointer left here would mean
        // that leaving did not release it.
        EXPECT_EQ(overlay_work_surface, nullptr) << c.name;
    }
}

TEST_F(Overlays, TheFrameRunsTheTogglesEnterAndLeaveOfEachOverlay)
{
    // The wingman page is not in this table: its own test sets the campaign's wingman flag before
    // using the toggle.
    const struct {
        void (*toggle)();
        int32_t state;
        const char* map;
    } toggles[] = {{sim_toggle_exit_screen, SIM_STATE_EXIT, "exit.iom"},
                   {sim_toggle_map_screen, SIM_STATE_MAP, "map.iom"},
                   {sim_toggle_help_screen, SIM_STATE_HELP, "help.iom"},
                   {sim_toggle_damage_screen, SIM_STATE_DAMAGE, "damage.iom"}};
    for (const auto& t : toggles) {
        map_log().clear();
        t.toggle();
        sim_frame();
        EXPECT_EQ(sim_screen_state, t.state);
        EXPECT_EQ(clock_pause_depth, 1u);
        // The same toggle closes the overlay. The leave transition is run alone here, without the
        // flight frame that sim_frame would go on to, so the log and the clock show the
        // transition's work only.
        t.toggle();
        run_pending_transition();
        EXPECT_EQ(sim_screen_state, SIM_STATE_FLIGHT);
        EXPECT_EQ(clock_pause_depth, 0u) << t.map;
        EXPECT_EQ(map_log(), (std::vector<std::string>{"unload sim.iom", std::string("load ") + t.map,
                                                       std::string("unload ") + t.map, "load sim.iom"}));
    }
}

TEST_F(Overlays, ClosingTheWindowOverAnOverlayLeavesItBeforeTheExitOverlayOpens)
{
    sim_toggle_map_screen();
    sim_frame();
    // Cleared after the map has opened, so the log holds just the change from one overlay to the
    // other.
    map_log().clear();
    sim_toggle_exit_screen();
    sim_frame();
    EXPECT_EQ(sim_screen_state, SIM_STATE_EXIT);
    EXPECT_EQ(clock_pause_depth, 1u);
    // The map is left completely before the exit page opens: the flight's key map comes back for a
    // moment and goes out again. The pause depth is therefore 1 and not 2, and one leave is enough
    // to start the clock.
    EXPECT_EQ(map_log(),
              (std::vector<std::string>{"unload map.iom", "load sim.iom", "unload sim.iom", "load exit.iom"}));
    sim_toggle_exit_screen();
    run_pending_transition();
    EXPECT_EQ(clock_pause_depth, 0u);
}

TEST_F(Overlays, ExitCursorStartsAtThePagesCentreAndStaysOnThePage)
{
    // On a screen larger than the page the cursor still starts at the centre of the stretched page.
    const uint32_t width = gfx_screen.width, height = gfx_screen.height;
    gfx_screen.width = 1600;
    gfx_screen.height = 1200;
    exit_screen_enter();
    // The size matters for entering only. The cursor lives in page units, so the moves below are
    // clamped to 639 and 479 whatever the screen.
    gfx_screen.width = width;
    gfx_screen.height = height;
    EXPECT_EQ(overlay_cursor.x, 320);
    EXPECT_EQ(overlay_cursor.y, 240);
    exit_screen_move_cursor(100000, 100000);
    EXPECT_EQ(overlay_cursor.x, 639);
    EXPECT_EQ(overlay_cursor.y, 479);
    // From 639 and 479 both moves go far below zero, and each coordinate stops at 0 on its own.
    exit_screen_move_cursor(-100000, -5000);
    EXPECT_EQ(overlay_cursor.x, 0);
    EXPECT_EQ(overlay_cursor.y, 0);
    exit_screen_leave();
}

TEST_F(Overlays, ExitClicksQuitGoBackOrDoNothing)
{
    // The cases step over the edges of the two buttons. The left one quits for x 19 to 75 and y
    // 212 to 268, both ends included, so 18, 76, 211 and 269 miss it. The right one goes back: 600
    // and 618 hit, 561 misses. The middle of the page does nothing.
    const struct {
        int32_t x, y;
        bool quits, goes_back;
    } clicks[] = {{50, 240, true, false},  {18, 240, false, false}, {19, 240, true, false},   {75, 240, true, false},
                  {76, 240, false, false}, {50, 211, false, false}, {50, 212, true, false},   {50, 268, true, false},
                  {50, 269, false, false}, {600, 240, false, true}, {561, 240, false, false}, {618, 240, false, true},
                  {300, 240, false, false}};
    for (const auto& c : clicks) {
        // Reset for every click, as an earlier one may have set the quit flag or asked for a
        // transition.
        sim_screen_state = SIM_STATE_EXIT;
        sim_transition_code = 0;
        app_quit = 0;
        overlay_cursor = {c.x, c.y};
        exit_screen_click();
        EXPECT_EQ(app_quit != 0, c.quits) << c.x << "," << c.y;
        EXPECT_EQ(sim_transition_code == TRANSITION_EXIT_LEAVE, c.goes_back) << c.x << "," << c.y;
    }
    // The last click leaves it at 0 as it is; this keeps the quit flag down for later tests even
    // if the table changes.
    app_quit = 0;
}

TEST_F(Overlays, UnitFiguresAsTheOverlaysShowThem)
{
    // The lower half of the value is the hull and the upper half the shield, each as a percentage.
    // For 100 and 75 the hull is full and the shield has 25 of 50, so 50; for 100 and 25 the
    // shield is gone and the hull has 25 of 50. A strength above the value is not clamped: 120
    // gives a shield of 140, which is not flagged as full. A value of zero or less gives zeros
    // instead of a division by zero.
    const struct {
        int32_t value, strength;
        int32_t shield, hull;
        bool shield_full, hull_full;
    } cases[] = {{100, 100, 100, 100, true, true}, {100, 50, 0, 100, false, true},   {100, 0, 0, 0, false, false},
                 {100, 75, 50, 100, false, true},  {100, 25, 0, 50, false, false},   {0, 5, 0, 0, false, false},
                 {-3, 5, 0, 0, false, false},      {100, 120, 140, 100, false, true}};
    for (const auto& c : cases) {
        const UnitFigures f = overlay_unit_figures(c.value, c.strength);
        EXPECT_EQ(f.shield, c.shield) << c.value << " " << c.strength;
        EXPECT_EQ(f.hull, c.hull) << c.value << " " << c.strength;
        EXPECT_EQ(f.shield_full, c.shield_full) << c.value << " " << c.strength;
        EXPECT_EQ(f.hull_full, c.hull_full) << c.value << " " << c.strength;
    }
}
}  // namespace

namespace {
namespace fs = std::filesystem;

// At 320 by 200 a page shrunk to the screen keeps one column in two and five rows in twelve: the overlays'
// vector-font texts (sized for the screen) go onto the screen over the presented page instead, at their
// page places scaled; texts of the bitmap fonts stay in the page. A held text comes back at every present,
// the others at the next one only.
TEST_F(Overlays, VectorTextsAreDrawnOntoTheScreenAtTheirPagePlacesScaled)
{
    ASSERT_TRUE(reopen_screen(320, 200));
    vfont3d_init(4, 5, 1);
    record_hud_context();
    EXPECT_EQ(overlay_font_kind(SIMFONT_HUD), SIMFONT_VECTOR_B);
    EXPECT_EQ(overlay_font_kind(SIMFONT_SMALL), SIMFONT_VECTOR_B);
    // Sizes in page units: a letter of 4 pixels and a row of 6 are 8 and 15 (14.4 rounded up) on the page.
    int32_t w = 0, h = 0;
    overlay_text_size(SIMFONT_VECTOR_B, "AB", &w, &h);
    // Two letters measure 9 by 6 on the screen, as the 640 by 480 case below shows, and 9 x 640 /
    // 320 is 18 on the page.
    EXPECT_EQ(w, 18);
    EXPECT_EQ(h, 15);
    ASSERT_EQ(overlay_create_work_surface(), 1);
    static constexpr uint8_t white[4] = {255, 255, 255, 255};
    sSurface* previous = overlay_draw_begin();
    overlay_draw_text({"HELD", 100, 40, SIMFONT_VECTOR_B, white}, true);
    overlay_draw_text({"ONCE", 365, 99, SIMFONT_VECTOR_B, white});
    // Drawing a text only queues it at this size; the lines appear when overlay_draw_end presents
    // the page.
    EXPECT_TRUE(drawn_lines().empty()) << "nothing drawn into the page";
    overlay_draw_end(previous);
    // The page places scaled and rounded to nearest: 100, 40 becomes 50, 16.7 and so 50, 17, while
    // 365, 99 becomes 182.5, 41.25 and so 183, 41.
    const std::vector<DrawnLine> held = lines_of("HELD", 50, 17, white);
    const std::vector<DrawnLine> once = lines_of("ONCE", 183, 41, white);
    EXPECT_TRUE(contains_run(drawn_lines(), held));
    EXPECT_TRUE(contains_run(drawn_lines(), once));
    drawn_lines().clear();
    // A second present with no new text: what is drawn now can only be the held one.
    previous = overlay_draw_begin();
    overlay_draw_end(previous);
    EXPECT_TRUE(contains_run(drawn_lines(), held));
    EXPECT_FALSE(contains_run(drawn_lines(), once));
    drawn_lines().clear();
    // Held texts would otherwise return at every later present, so this has to precede the check
    // for an empty screen.
    overlay_clear_held_texts();
    previous = overlay_draw_begin();
    overlay_draw_end(previous);
    EXPECT_TRUE(drawn_lines().empty());
    overlay_free_work_surface();
    // At 640 by 480 the page is the screen: the page's own fonts, sizes as measured.
    ASSERT_TRUE(reopen_screen(640, 480));
    vfont3d_init(4, 5, 1);
    EXPECT_EQ(overlay_font_kind(SIMFONT_HUD), SIMFONT_HUD);
    overlay_text_size(SIMFONT_VECTOR_B, "AB", &w, &h);
    EXPECT_EQ(w, 9);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(overlay_screen_place(365, 640, OVERLAY_WIDTH), 365);
    EXPECT_EQ(overlay_screen_place(99, 200, OVERLAY_HEIGHT), 41);
    // Every screen that shrinks the page takes the vector font; one that stretches it keeps the page's.
    const struct {
        // Shrinking in one direction is enough: 512 by 480 is only narrower than the page and 640
        // by 400 only lower, yet both take the vector font.
        uint32_t width, height;
        int32_t kind;
    } sizes[] = {{512, 384, SIMFONT_VECTOR_B},
                 {512, 480, SIMFONT_VECTOR_B},
                 {640, 400, SIMFONT_VECTOR_B},
                 {800, 600, SIMFONT_HUD},
                 {1024, 768, SIMFONT_HUD}};
    for (const auto& size : sizes) {
        ASSERT_TRUE(reopen_screen(size.width, size.height));
        EXPECT_EQ(overlay_font_kind(SIMFONT_HUD), size.kind) << size.width << " x " << size.height;
    }
}

// A flight of the sample data on a 640 by 480 screen, with the sample overlays' pictures: each overlay
// opened by its key's toggle shows on the screen.
class OverlaysInAFlight : public SimTest {
protected:
    // The screen is opened and the sample graphics are copied into the test's data folder before
    // the flight starts. The one frame at the end brings the simulation into the flight state,
    // from which the toggles are tested.
    void SetUp() override
    {
        SimTest::SetUp();
        ASSERT_TRUE(reopen_screen(640, 480));
        fs::copy(fs::path(DROV_SOURCE_DIR) / "data/game/data/graphics", temp / "data" / "graphics",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        simtext_load();
        was_relative = mouse_set_relative(0);
        set_mission(2, 2, 99);
        start_flight(2);
        sim_frame();
        ASSERT_EQ(sim_screen_state, SIM_STATE_FLIGHT);
    }
    void TearDown() override
    {
        mouse_set_relative(was_relative);
        SimTest::TearDown();
    }
    // The screen as the last frame left it.
    static std::vector<uint16_t> grab() { return pixels_of(render_target); }
    // The sample picture as the screen's pixels.
    static std::vector<uint16_t> picture(const char* name)
    {
        // The pixels are copied out before the surface is freed, so the caller owns nothing but
        // the vector.
        sSurface* surface = overlay_load_picture(name, 640, 480);
        std::vector<uint16_t> pixels = pixels_of(surface);
        overlay_free_picture(surface);
        return pixels;
    }
    // How many pixels of a rectangle differ between two screens of 640 by 480.
    static int differing(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int x0, int y0, int x1, int y1)
    {
        // The right and bottom edges are exclusive, and a row is 640 pixels. The checked access
        // throws if a picture is smaller than the rectangle instead of reading past its end.
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += a.at(static_cast<size_t>(y) * 640 + x) != b.at(static_cast<size_t>(y) * 640 + x);
        return count;
    }
    int was_relative = 0;
};

TEST_F(OverlaysInAFlight, EachOverlayShowsItsPageAndTheFlightComesBack)
{
    const struct {
        void (*toggle)();
        int32_t state;
        const char* page;
        int x0, y0, x1, y1;  // a part of the page the overlay writes nothing on
    } overlays[] = {{sim_toggle_exit_screen, SIM_STATE_EXIT, "exit_sim.sur", 0, 0, 640, 200},
                    {sim_toggle_help_screen, SIM_STATE_HELP, "infohelp.sur", 0, 60, 96, 480},
                    {sim_toggle_damage_screen, SIM_STATE_DAMAGE, "damage.sur", 0, 0, 640, 70},
                    {sim_toggle_map_screen, SIM_STATE_MAP, "map.sur", 0, 100, 80, 380}};
    for (const auto& o : overlays) {
        o.toggle();
        sim_frame();
        ASSERT_EQ(sim_screen_state, o.state) << o.page;
        // The frame before ran the enter transition; this one draws with the overlay already up,
        // and its picture is compared.
        sim_frame();
        // No difference is allowed, so the rectangle must stay clear of texts, gauges and anything
        // else the overlay draws over its page.
        EXPECT_EQ(differing(grab(), picture(o.page), o.x0, o.y0, o.x1, o.y1), 0) << o.page;
        o.toggle();
        sim_frame();
        EXPECT_EQ(sim_screen_state, SIM_STATE_FLIGHT) << o.page;
        EXPECT_EQ(clock_pause_depth, 0u) << o.page;
    }
}

TEST_F(OverlaysInAFlight, TheWingmanPageShowsWhenAWingmanFlies)
{
    // The flag says that a wingman flies and must be set before the toggle. It is written back to
    // 0 at the end.
    campaign_write_i32(CS_WINGMAN_FLAG, 1);
    sim_toggle_wingman_screen();
    sim_frame();
    ASSERT_EQ(sim_screen_state, SIM_STATE_WINGMAN);
    sim_frame();
    EXPECT_EQ(differing(grab(), picture("wingman.sur"), 0, 220, 100, 480), 0);
    sim_toggle_wingman_screen();
    sim_frame();
    EXPECT_EQ(sim_screen_state, SIM_STATE_FLIGHT);
    campaign_write_i32(CS_WINGMAN_FLAG, 0);
}
// The damage report with twelve damaged hardpoints, weapons 0 to 11 at places 0 to 11, and the second
// place selected: every weapon box shows whole with its number (only the damage value is written over
// its middle), whatever its neighbours draw around it, and the selection frame rings its box.
TEST_F(OverlaysInAFlight, TheDamageReportsHardpointBoxesShowWhole)
{
    // A box is 66 pixels wide and reaches 33 from its centre. The columns are 56 apart and the
    // rows of a column 60, so neighbouring boxes overlap and the order of drawing decides what is
    // seen.
    constexpr int places = 12, half = 33, size = 66, value_rows = 8;
    const int centres[places][2] = {{493, 109}, {549, 141}, {493, 169}, {549, 199}, {493, 229}, {549, 259},
                                    {493, 289}, {549, 319}, {493, 349}, {549, 379}, {493, 409}, {549, 439}};
    overlay_probe_declare();
    // Static so that the captureless lambda put into the class link can return it.
    static ListNode* hardpoints = nullptr;
    hardpoints = list_create();
    for (int k = 0; k < places; ++k) {
        OverlayProbeAnswers a;
        a.damage = -5000;
        a.weapon = k;
        // The list holds object ids packed into its data pointers, not addresses, so destroying it
        // frees no probe.
        list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(overlay_probe_new(a, false))), hardpoints);
    }
    // The hook answers with the same list whatever unit is asked for. The former one is kept for
    // the end of the test.
    const auto saved_hardpoints = sim_class_link.unit_hardpoints;
    sim_class_link.unit_hardpoints = [](int32_t) { return hardpoints; };
    sim_toggle_damage_screen();
    sim_frame();
    ASSERT_EQ(sim_screen_state, SIM_STATE_DAMAGE);
    damage_next_system();  // the selection from system 0 to 9, then to the first and second hardpoints
    // Together with the call above this makes eleven steps: nine from system 0 to 9, the tenth to
    // the first hardpoint and the eleventh to the second.
    for (int k = 0; k < 10; ++k)
        damage_next_system();
    // The selection has moved since the last drawn frame, so another is needed before the screen
    // is grabbed.
    sim_frame();
    const std::vector<uint16_t> screen = grab();
    for (int k = 0; k < places; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "w%02d.sur", k);
        sSurface* weapon = overlay_load_picture(name, size, size);
        ASSERT_NE(weapon, nullptr) << name;
        const std::vector<uint16_t> pixels = pixels_of(weapon);
        overlay_free_picture(weapon);
        const int left = centres[k][0] - half, top = centres[k][1] - half;
        int mismatched = 0, drawn = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const uint16_t p = pixels[static_cast<size_t>(y) * size + x];
                // Pixels of 0 are left out because a neighbour's box may show there. So are the
                // rows within 8 of the middle, 25 to 41, where the damage value is written.
                if (p == 0 || std::abs(y - half) <= value_rows)
                    continue;
                ++drawn;
                mismatched += screen.at(static_cast<size_t>(top + y) * 640 + left + x) != p;
            }
        }
        // Without this, a picture with nothing to compare would pass the next check with no
        // mismatches.
        EXPECT_GT(drawn, 0) << name;
        EXPECT_EQ(mismatched, 0) << name << " at place " << k << " is partly covered";
    }
    // The selection frame at the second place shows around its box.
    sSurface* selection = overlay_load_picture("sel11.sur", size, size);
    ASSERT_NE(selection, nullptr);
    const std::vector<uint16_t> ring = pixels_of(selection);
    overlay_free_picture(selection);
    int ring_shown = 0, ring_drawn = 0;
    for (int y = 0; y < size; ++y) {
        // One column through the middle of the frame is enough: it crosses the ring above and
        // below the box, where the neighbours in the same column overlap it.
        const uint16_t p = ring[static_cast<size_t>(y) * size + half];
        if (p == 0)
            continue;
        ++ring_drawn;
        ring_shown += screen.at(static_cast<size_t>(centres[1][1] - half + y) * 640 + centres[1][0]) == p;
    }
    EXPECT_GT(ring_drawn, 0);
    EXPECT_EQ(ring_shown, ring_drawn) << "the selection frame is hidden";
    sim_toggle_damage_screen();
    sim_frame();
    // The order matters: the overlay is closed while the list still exists, then the old hook
    // returns, and only then is the list destroyed, so nothing asks for hardpoints through a dead
    // pointer.
    sim_class_link.unit_hardpoints = saved_hardpoints;
    list_destroy(hardpoints);
    hardpoints = nullptr;
    overlay_probe_reset();
}
}  // namespace
