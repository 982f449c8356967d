// The game's hooks: options, the start order, the seed, the GUI frame, window messages and
// re-activation.
#include "game/shell/gamehooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/apphooks.h"
#include "engine/app/framework.h"
#include "engine/app/winmain.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "fake_guiport.h"
#include "game/shell/flightlink.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"
#include "gui/bench/gui_bench.h"
#include "gui/manager/guiinit.h"
#include "scripted_random.h"

namespace {
// A marker outside the values the options store, which are 0 to 6 for the renderer and 1 for the
// flags, so a value left alone can be told from one set to 0.
constexpr int32_t unchanged = -1;

struct OptionCase {
    const char* text;
    int32_t renderer;  // unchanged: the option leaves it alone
    int32_t fog;
    int32_t keep;
    int32_t windowed;
};

class GameOptions : public testing::Test {
protected:
    void SetUp() override { set_all(unchanged); }
    void TearDown() override { gamehooks_reset(); }
    // All four globals get the same value in one chained assignment; an option that should store a
    // further value needs its global added here to be checked.
    static void set_all(int32_t value) { renderer_id = no_fog = keep_framework_screen = gui_windowed = value; }
};

TEST_F(GameOptions, EachOptionSetsOnlyItsOwnValue)
{
    // Letters match in either case, and text after a recognised letter may be ignored, as in
    // "aiwhatever". ARW shares the AR prefix but leaves the renderer alone. Rows with four
    // unchanged values are options that are accepted, with an answer of 1, and have no effect.
    const OptionCase cases[] = {
        {"AR1", 0, unchanged, unchanged, unchanged},
        {"ar2", 1, unchanged, unchanged, unchanged},
        {"ARM", 2, unchanged, unchanged, unchanged},
        {"arr", 3, unchanged, unchanged, unchanged},
        {"AR3", 4, unchanged, unchanged, unchanged},
        {"ARK", 5, unchanged, unchanged, unchanged},
        {"ARP", 6, unchanged, unchanged, unchanged},
        {"arp", 6, unchanged, unchanged, unchanged},
        {"ARW", unchanged, unchanged, unchanged, 1},
        {"ANF", unchanged, 1, unchanged, unchanged},
        {"anx", unchanged, unchanged, unchanged, unchanged},
        {"axyz", unchanged, unchanged, unchanged, unchanged},
        {"AA", unchanged, unchanged, 1, unchanged},
        {"aiwhatever", unchanged, unchanged, 1, unchanged},
        {"ynothing", unchanged, unchanged, unchanged, unchanged},
        {"Y", unchanged, unchanged, unchanged, unchanged},
        {"A", unchanged, unchanged, unchanged, unchanged},
    };
    for (const OptionCase& c : cases) {
        set_all(unchanged);
        EXPECT_EQ(app_option(c.text), 1) << c.text;
        EXPECT_EQ(renderer_id, c.renderer) << c.text;
        EXPECT_EQ(no_fog, c.fog) << c.text;
        EXPECT_EQ(keep_framework_screen, c.keep) << c.text;
        EXPECT_EQ(gui_windowed, c.windowed) << c.text;
    }
}

TEST_F(GameOptions, UnknownOptionsStopWithTheSourceCheck)
{
    // After AR the third character must be a known one: "ar9", "ARX" and a bare "AR" all stop,
    // while an unknown second letter as in "axyz" is let through above. Another first letter or an
    // empty text stops too.
    for (const char* const text : {"ar9", "AR", "ARX", "Q", "", "HS"}) {
        const std::string message = expect_game_stop([text] { app_option(text); });
        // Only the start of the message is compared, so the check holds whatever follows the
        // source name.
        EXPECT_EQ(message.rfind("shell\\gamehooks ", 0), 0u) << text << ": " << message;
    }
}

TEST(GameHooks, RegistrationFillsTheTitleAndTheHooksAndLeavesTheRestUnset)
{
    const AppHooks saved = app_hooks;
    // The hooks are blanked first, so that the null checks below show what registration leaves
    // alone and not what an earlier test had set.
    app_hooks = AppHooks{};
    EXPECT_EQ(app_register_hooks(), 1);
    EXPECT_STREQ(app_hooks.app_title, "Drovanthe");
    EXPECT_EQ(app_hooks.frame_hook, gui_frame);
    EXPECT_EQ(app_hooks.start_hook, app_start);
    EXPECT_EQ(app_hooks.end_hook, app_end);
    EXPECT_EQ(app_hooks.option_hook, app_option);
    EXPECT_NE(app_hooks.config_hook, nullptr);
    EXPECT_NE(app_hooks.idle_hook, nullptr);
    EXPECT_NE(app_hooks.message_hook, nullptr);
    EXPECT_NE(app_hooks.activate_hook, nullptr);
    EXPECT_EQ(app_hooks.retry_hook, nullptr);
    EXPECT_EQ(app_hooks.deactivate_hook, nullptr);
    EXPECT_EQ(app_hooks.menu_hook, nullptr);
    EXPECT_EQ(app_hooks.paint_inactive_hook, nullptr);
    // Set to a nonzero value beforehand, so that the 0 after init_hook can only come from the
    // hook.
    quit_after_mission = 1;
    app_hooks.init_hook();
    EXPECT_EQ(quit_after_mission, 0);
    app_hooks = saved;
    // The title text sits in a buffer of its own, which putting app_hooks back does not restore.
    std::snprintf(app_title_buffer, APP_TITLE_SIZE, "%s", "Teko Application Framework");
}

// ---- the seed ----

struct SeedCase {
    int64_t t1, t2;
    int32_t r;
    // The result as an unsigned number; negative results show up close to 2 to the power 32.
    uint32_t seed;
};

TEST(GameSeed, WrapsAsSignedThirtyTwoBitArithmeticWithTruncatingRemainders)
{
    // The large values are negative numbers read as unsigned: 4294922671 is -44625, and 4294873516
    // is -93780. Doing the arithmetic in 64 bits or with a remainder that is never negative would
    // change these rows. The last row shows that the seed can be 0 without a draw of 0.
    const SeedCase cases[] = {
        {1234, 1234, 5, 13780u},
        {1700000123, 1700000123, 7, 4294922671u},  // the product wraps negative; so does the remainder
        {1700000123, 1700000124, 15, 4294873516u},
        {5, 7, 0, 0u},  // a draw of 0 gives the seed 0
        {1000, 1000, 9, 0u},
    };
    for (const SeedCase& c : cases)
        EXPECT_EQ(game_seed(c.t1, c.t2, c.r), c.seed) << c.t1 << " " << c.t2 << " " << c.r;
}

// A clock that stands still, so both readings are 1700000123. Together with a draw of 7 this is
// the second row of the table above.
int64_t fixed_clock() { return 1700000123; }

TEST(GameSeed, StartUpReadsTheClockTwiceAndDrawsOnceFromZeroToFifteen)
{
    game_hook_seams.clock_seconds = fixed_clock;
    {
        // The script lives only inside these braces, so it is gone before random_next is called
        // below.
        ScriptedRandom draws({ScriptedRandom::in_range(0, 15, 7)});
        start_reseed();
    }
    gamehooks_reset();
    // The seed itself is not read back. Instead the generator is seeded with the value the table
    // gives for this clock and draw, and its next number is kept for comparison.
    random_seed(4294922671u);
    const int expected = random_next();
    // Moves the generator away from the expected sequence, so that a match at the end can only
    // come from start_reseed.
    random_seed(1);
    // The clock has to be set again because gamehooks_reset above cleared the seams.
    game_hook_seams.clock_seconds = fixed_clock;
    {
        ScriptedRandom draws({ScriptedRandom::in_range(0, 15, 7)});
        start_reseed();
    }
    EXPECT_EQ(random_next(), expected);
    gamehooks_reset();
    random_seed(1);
}

// ---- the GUI frame ----

std::vector<std::pair<int32_t, int32_t>>& sends()
{
    // Pairs of object id and selector number, in the order sent. The log outlives each test, so
    // the fixture clears it in SetUp.
    static std::vector<std::pair<int32_t, int32_t>> log;
    return log;
}
// The object id that record_send gives as the current screen; 0 means none.
int32_t answer_screen = 0;
int32_t presents = 0;

// One method stands behind every selector of the recorder class. It tells them apart by
// current_selector, logs the send, and gives a useful answer only to GUI_get_current_screen.
int32_t record_send(int32_t id, intptr_t, intptr_t, intptr_t)
{
    sends().push_back({id, current_selector});
    return current_selector == selector_number(getsym("GUI_get_current_screen")) ? answer_screen : 0;
}

void count_present() { ++presents; }

class GuiFrame : public GuiTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the class made next looks up "Base" and declares
        // methods by selector name.
        GuiTest::SetUp();
        // The recorder class adds no fields of its own, hence the plain base_instance size.
        // Manager and screen are both made from it and differ only by id.
        klass = new_class(sizeof(class_record), "FrameRecorder", sizeof(base_instance), find_class("Base"));
        for (const char* const selector : frame_steps)
            declare_method(klass, selector, 1, record_send);
        declare_method(klass, "GUI_get_current_screen", 1, record_send);
        declare_method(klass, "GUI_redraw", 1, record_send);
        sends().clear();
        presents = 0;
        game_hook_seams.present = count_present;
    }
    void TearDown() override
    {
        gamehooks_reset();
        GuiTest::TearDown();
    }
    // Turns the log into text such as "12.lock" by comparing each logged number with the number of
    // every name listed here. A selector missing from the list drops out silently, so a newly
    // declared one must be added here too.
    std::vector<std::string> sent_names() const
    {
        std::vector<std::string> names;
        for (const auto& [id, selector] : sends())
            for (const char* const name : {"lock", "update", "GUI_construction", "draw", "GUI_tidy", "unlock",
                                           "GUI_get_current_screen", "GUI_redraw"})
                if (selector_number(getsym(name)) == selector)
                    names.push_back(std::to_string(id) + "." + name);
        return names;
    }
    static constexpr const char* frame_steps[] = {"lock", "update", "GUI_construction", "draw", "GUI_tidy", "unlock"};
    class_record* klass = nullptr;
};

TEST_F(GuiFrame, SendsTheManagersSixStepsInOrderThenPresents)
{
    gui_manager_id = new_object(klass);
    gui_frame();
    const std::string m = std::to_string(gui_manager_id);
    EXPECT_EQ(sent_names(), (std::vector<std::string>{m + ".lock", m + ".update", m + ".GUI_construction", m + ".draw",
                                                      m + ".GUI_tidy", m + ".unlock"}));
    EXPECT_EQ(presents, 1);
    delete_object(gui_manager_id);
}

TEST_F(GuiFrame, ARedrawRequestRedrawsTheCurrentScreenAfterPresentingAndIsClearedWithoutAManager)
{
    gui_manager_id = new_object(klass);
    answer_screen = new_object(klass);
    gui_redraw_pending = 1;
    gui_frame();
    const std::vector<std::string> names = sent_names();
    // An assertion that ends the test, because the next lines index entries 6 and 7: six frame
    // steps come first, then the question for the current screen and the redraw.
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names[6], std::to_string(gui_manager_id) + ".GUI_get_current_screen");
    EXPECT_EQ(names[7], std::to_string(answer_screen) + ".GUI_redraw");
    EXPECT_EQ(gui_redraw_pending, 0);
    delete_object(gui_manager_id);
    delete_object(answer_screen);
    answer_screen = 0;

    sends().clear();
    // Without a manager nothing may be sent, yet the frame still presents and the request is still
    // cleared, so it cannot linger until a manager exists. The count of 2 below includes the first
    // frame, as presents is not reset in between.
    gui_manager_id = 0;
    gui_redraw_pending = 1;
    gui_frame();
    EXPECT_TRUE(sends().empty());
    EXPECT_EQ(presents, 2);
    EXPECT_EQ(gui_redraw_pending, 0);
}

// ---- window messages and re-activation ----

struct MessageCase {
    // Chooses which function is installed as frame_hook, which is what app_message goes by to know
    // a flight is running.
    bool in_flight;
    int32_t screen_state;
    bool popup;     // the exit pop-up is entered
    int32_t quit;   // app_quit after
    int32_t state;  // sim_screen_state after (the overlay toggled or not)
};

TEST(GameMessages, CloseOpensThePopUpInTheGuiAndTheOverlayOrQuitsInAFlight)
{
    // Outside a flight the close message always enters the exit pop-up and leaves sim_screen_state
    // alone. In a flight the first close moves the state from 0 to SIM_STATE_EXIT_SCREEN; a close
    // while that or the mission-over screen is up sets app_quit.
    const MessageCase cases[] = {
        {false, 0, true, 0, 0},
        {false, SIM_STATE_EXIT_SCREEN, true, 0, SIM_STATE_EXIT_SCREEN},
        {true, 0, false, 0, SIM_STATE_EXIT_SCREEN},
        {true, SIM_STATE_EXIT_SCREEN, false, 1, SIM_STATE_EXIT_SCREEN},
        {true, SIM_STATE_MISSION_OVER_SCREEN, false, 1, SIM_STATE_MISSION_OVER_SCREEN},
    };
    void (*const saved)() = app_hooks.frame_hook;
    for (const MessageCase& c : cases) {
        // A new port for each case installs itself on construction and removes itself at the end
        // of the pass, so calls start out empty.
        FakeGuiPort port;
        // The fake port stops the program on a send to a name it does not know, so the pop-up must
        // be added first.
        port.add({"exit_game_popup"});
        app_quit = 0;
        sim_screen_state = c.screen_state;
        app_hooks.frame_hook = c.in_flight ? flight_frame_hook : gui_frame;
        EXPECT_EQ(app_message(WM_CLOSE, 0, 0), 0);
        EXPECT_EQ(port.was_sent("exit_game_popup", "GUI_enter"), c.popup);
        EXPECT_EQ(app_quit, c.quit);
        EXPECT_EQ(sim_screen_state, c.state);
        // Other messages do nothing.
        port.calls.clear();
        EXPECT_EQ(app_message(WM_KEYDOWN, 0, 0), 0);
        EXPECT_TRUE(port.calls.empty());
    }
    app_hooks.frame_hook = saved;
    app_quit = 0;
    sim_screen_state = 0;
}

TEST(GameActivate, RequestsARedrawOnlyOutsideAFlight)
{
    const struct {
        int32_t ship;
        int32_t redraw;
    } cases[] = {{0, 1}, {57, 0}};
    for (const auto& c : cases) {
        gui_redraw_pending = 0;
        player_ship_id = c.ship;
        EXPECT_EQ(app_activate(), c.ship);
        EXPECT_EQ(gui_redraw_pending, c.redraw);
    }
    player_ship_id = 0;
    gamehooks_reset();
}

// ---- the start order ----

FakeGuiPort* start_port = nullptr;
// Puts the present into the port's own call list, so that its place among the loads and starts can
// be compared in one sequence.
void record_present() { start_port->calls.push_back({"present", "", "", 0}); }

struct ScreenSize {
    uint32_t width, height;
    const char* globals;
    const char* screens;
    bool own_graphics;  // the GUI's graphics and animation roots are defined below gui_root
};
// Both 512-wide sizes share their script files and keep the default graphics; 640 by 480 has other
// scripts and its own graphics folders.
constexpr ScreenSize screen_sizes[] = {
    {512, 480, "psxglobe.dat", "psxscrns.dat", false},
    {512, 512, "psxglobe.dat", "psxscrns.dat", false},
    {640, 480, "globals.dat", "cmpscrns.dat", true},
};

// With the engine's symbols and objects, as at start-up.
class GameStartOrder : public GuiTest {
protected:
    void TearDown() override
    {
        gamehooks_reset();
        GuiTest::TearDown();
    }
};

TEST_F(GameStartOrder, TheTitleIsDrawnOnceBeforeTheOtherScriptsLoadAndTheIntroStartsLast)
{
    for (const ScreenSize& size : screen_sizes) {
        FakeGuiPort port;
        // Only the two names that are started need to be known. The fake's load records a file
        // name without looking it up.
        port.add({"title", "intro_quavrel"});
        start_port = &port;
        game_hook_seams.present = record_present;
        start_load_screens(size.width, size.height);
        // The present comes straight after the title starts and before the fonts load, so the
        // title is on screen during the remaining loads. The two size-dependent files fall either
        // side of screens.dat.
        const std::vector<FakeGuiCall> expected = {
            {"load", "title.dat", ""},   {"start", "title", ""},      {"present", "", ""},
            {"load", "fonts.dat", ""},   {"load", "cursors.dat", ""}, {"load", size.globals, ""},
            {"load", "screens.dat", ""}, {"load", size.screens, ""},  {"start", "intro_quavrel", ""},
        };
        EXPECT_EQ(port.calls, expected) << size.width << "x" << size.height;
        gamehooks_reset();
    }
    // Each pass destroys its port, so the pointer must not be kept after the loop.
    start_port = nullptr;
}

TEST(GameStart, TheGuiFoldersComeFromBelowTheGuiFolderAndSmallScreensKeepTheDefaultPictures)
{
    for (const ScreenSize& size : screen_sizes) {
        GameFolders folders;
        GameFolders::make_folders(folders.work() / "gui_data", {"fonts", "data", "sound", "graphics", "anim"});
        gui_root = fileio_define_root(GameFolders::windows(folders.work() / "gui_data").c_str(), nullptr);
        ASSERT_NE(gui_root, nullptr);
        // Every path and root is first pointed at a known default. A pointer that differs
        // afterwards was therefore set by start_define_gui_paths, and one that still matches was
        // left alone, as both graphics roots must be at 512 wide.
        gui_font_path = gui_script_path = gui_sound_path = current_path;
        gui_graphic_root = gui_anim_root = current_root;
        start_define_gui_paths(size.width, size.height);
        for (fileio_path* const path : {gui_font_path, gui_script_path, gui_sound_path})
            EXPECT_NE(path, current_path) << size.width << "x" << size.height;
        EXPECT_EQ(gui_graphic_root != current_root, size.own_graphics) << size.width << "x" << size.height;
        EXPECT_EQ(gui_anim_root != current_root, size.own_graphics) << size.width << "x" << size.height;
        if (size.own_graphics) {
            EXPECT_NE(std::string(gui_graphic_root->folder).find("graphics"), std::string::npos);
        }
    }
}
}  // namespace
