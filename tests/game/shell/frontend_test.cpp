// The front end's playlist on the fake MIDI backend with scripted draws, the pointer's placing on
// screens of several sizes, and the exit pop-up on every kind of screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/app/framework.h"
#include "engine/app/screenconfig.h"
#include "engine/base/memory.h"
#include "engine/files/fileio.h"
#include "game/music/awebank.h"
#include "game/music/midi.h"
#include "game/scripted_random.h"
#include "game/shell/frontend.h"
#include "game/shell/guiport.h"
#include "platform/core/vfs.h"
#include "platform/music/mci.h"
#include "platform/music/midi_fake.h"
#include "platform/win32/dynlib.h"
#include "platform/win32/input.h"
#include "platform/win32/window.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// ---- the playlist ----

// A bank manager whose every command succeeds.
int32_t manager_that_succeeds(uint32_t, uint32_t, intptr_t, intptr_t) { return 0; }

// Every test starts with the music off, track 0, format 0 and a temporary folder of MIDI files
// made for it alone. The music state lives in globals that outlast a test, so TearDown has to put
// back whatever SetUp or the test body changed.
class FrontEndMusic : public testing::Test {
protected:
    void SetUp() override
    {
        setup_memory();
        mci_reset();
        midi_select_backend(MidiBackend::fake);
        temp = make_temp_dir();
        // Each file holds just the four-byte tag that opens a MIDI file. The tests look at which
        // names are opened, never at notes. The set is uneven on purpose: only the awe names go up
        // to 4.
        for (const char* const name : {"gui1_fm.mid", "gui2_fm.mid", "gui3_fm.mid", "gui1_awe.mid", "gui2_awe.mid",
                                       "gui3_awe.mid", "gui4_awe.mid", "gui1_gm.mid", "gui2_gm.mid", "gui3_gm.mid"})
            std::ofstream(fs::path(temp) / name) << "MThd";
        folder = fileio_define_path((vfs_windows_path(temp.c_str()) + "\\").c_str(), nullptr);
        ASSERT_NE(folder, nullptr);
        midi_init();
        midi_set_folder(folder);
        // The format found on entry is kept before it is overwritten, so that TearDown can give it
        // back.
        saved_format = midi_format;
        midi_format = 0;
        music_on = 0;
        music_track = 0;
    }
    void TearDown() override
    {
        tidyup_midi();
        midi_set_awe_mode(0);
        // The player lets go of the folder before fileio_free_path below frees it; the other way
        // round it would be left with a freed path.
        midi_set_folder(nullptr);
        // Drops the library that one test registers. The tests that expect no bank manager depend
        // on this, whatever order they run in.
        dynlib_reset();
        mci_reset();
        fileio_free_path(folder);
        fs::remove_all(temp);
        midi_format = saved_format;
        music_on = 0;
        music_track = 0;
    }
    // The tracks opened since the log was last cleared, by file name.
    std::vector<std::string> opened() const
    {
        std::vector<std::string> names;
        // rfind with position 0 matches only at the start of the line, and substr(5) cuts off the
        // five characters of "Open ". A line "Open /tmp/x/gui3_fm.mid" therefore gives
        // "gui3_fm.mid", and log lines of other kinds are skipped.
        for (const std::string& line : midi_fake_log())
            if (line.rfind("Open ", 0) == 0)
                names.push_back(fs::path(line.substr(5)).filename().string());
        return names;
    }
    // The playing track ends and the player's frame update calls the playlist back.
    void end_track()
    {
        midi_fake_end_track();
        midi_update();
    }

    std::string temp;
    fileio_path* folder = nullptr;
    int32_t saved_format = 0;
};

TEST_F(FrontEndMusic, StartDrawsATrackAndStartingAgainWhileOnKeepsIt)
{
    // One draw from 0 to 3 is scripted, though control_music(0) is called twice. Tracks count from
    // 0 and file names from 1, so the draw of 2 opens gui3_fm.mid.
    ScriptedRandom random({ScriptedRandom::in_range(0, 3, 2)});
    control_music(0);
    EXPECT_EQ(music_on, 1);
    EXPECT_EQ(music_track, 2);
    control_music(0);  // no second draw, no second track
    EXPECT_EQ(music_track, 2);
    EXPECT_EQ(opened(), std::vector<std::string>{"gui3_fm.mid"});
    EXPECT_EQ(midi_state, MIDI_PLAYING);
}

TEST_F(FrontEndMusic, ATrackEndPlaysAnotherTrackRedrawingTheOneJustPlayed)
{
    // Four draws serve three tracks. The start takes 1; at the first track end the second 1 equals
    // the track just played and is thrown away, so 3 is taken; the last end takes 0. The two
    // gui2_fm.mid entries expected below thus come from tracks 1 and 3, not from a repeat.
    ScriptedRandom random({ScriptedRandom::in_range(0, 3, 1), ScriptedRandom::in_range(0, 3, 1),
                           ScriptedRandom::in_range(0, 3, 3), ScriptedRandom::in_range(0, 3, 0)});
    control_music(0);
    end_track();
    EXPECT_EQ(music_track, 3);
    end_track();
    EXPECT_EQ(music_track, 0);
    // Track 3 has no FM file of its own: it plays the second track's.
    EXPECT_EQ(opened(), (std::vector<std::string>{"gui2_fm.mid", "gui2_fm.mid", "gui1_fm.mid"}));
}

TEST_F(FrontEndMusic, StopPauseResumeAndReleaseReachThePlayer)
{
    // One draw for each of the two starts. Both are 0 although music_track is already 0: a start
    // takes its draw as it comes, and only a track end draws again on a match.
    ScriptedRandom random({0, 0});
    control_music(1);  // not on: nothing to stop
    EXPECT_EQ(midi_fake_log().size(), 0u);
    control_music(0);
    control_music(2);
    EXPECT_EQ(midi_state, MIDI_PAUSED);
    control_music(3);
    EXPECT_EQ(midi_state, MIDI_PLAYING);
    control_music(1);
    EXPECT_EQ(music_on, 0);
    EXPECT_EQ(midi_state, MIDI_CLOSED);
    control_music(0);
    // Code 4 is sent while a track plays, and must leave the same state as the stop with code 1:
    // music_on at 0 and the player closed.
    control_music(4);
    EXPECT_EQ(music_on, 0);
    EXPECT_EQ(midi_state, MIDI_CLOSED);
    control_music(5);  // an unknown code does nothing
    control_music(-1);
    EXPECT_EQ(music_on, 0);
}

TEST_F(FrontEndMusic, AweWithoutTheBankManagerReplaysOnceAndKeepsTheOldFormat)
{
    ScriptedRandom random({ScriptedRandom::in_range(0, 3, 3), ScriptedRandom::in_range(0, 3, 2)});
    control_music(0);
    // The music is on, so the current track 3 is opened again from the awe names as gui4_awe.mid.
    // With no library registered the change does not last: midi_format is back at 0, and the next
    // track, drawn as 2, comes from the fm names again.
    set_midi_format(1);
    EXPECT_EQ(midi_format, 0);
    EXPECT_EQ(midi_get_awe_mode(), 0);
    end_track();
    EXPECT_EQ(opened(), (std::vector<std::string>{"gui2_fm.mid", "gui4_awe.mid", "gui3_fm.mid"}));
}

TEST_F(FrontEndMusic, AweWithTheBankManagerIsTakenWithTheMusicOff)
{
    // The registered library is the one difference from the case above: its entry point answers 0
    // to every command, and format 1 now stays. As the music is off, no track is opened.
    dynlib_register(AWE_LIBRARY_NAME, {{AWE_ENTRY_NAME, reinterpret_cast<FARPROC>(manager_that_succeeds)}});
    set_midi_format(1);
    EXPECT_EQ(midi_format, 1);
    EXPECT_EQ(midi_get_awe_mode(), 1);
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(dynlib_load_count(AWE_LIBRARY_NAME), 0);  // looked at, not kept
}

TEST_F(FrontEndMusic, FormatChangesReplayTheTrackFromTheNewColumnAndOutOfRangeFormatsAreIgnored)
{
    set_midi_format(1);  // music off, and no bank manager here: the old format stays
    EXPECT_EQ(midi_format, 0);
    EXPECT_EQ(midi_get_awe_mode(), 0);
    EXPECT_TRUE(opened().empty());
    set_midi_format(3);
    EXPECT_EQ(midi_format, 3);
    EXPECT_EQ(midi_get_awe_mode(), 0);
    for (const int32_t format : {4, 9, -1}) {
        set_midi_format(format);
        EXPECT_EQ(midi_format, 3) << format;
    }
    // The script is set up only now because the format changes above happen with the music off and
    // need no draw. One draw is enough for both opened files: going from format 3 to 0 replays
    // track 0 under its fm name without choosing again.
    ScriptedRandom random({ScriptedRandom::in_range(0, 3, 0)});
    control_music(0);
    set_midi_format(3);  // the same format: nothing replays
    set_midi_format(0);
    EXPECT_EQ(midi_format, 0);
    EXPECT_EQ(opened(), (std::vector<std::string>{"gui1_gm.mid", "gui1_fm.mid"}));
}

// ---- the pointer ----

class PointerPlacing : public testing::Test {
protected:
    // The whole configuration is copied, since the test overwrites its flags as well as its size.
    void SetUp() override { saved = screen_config; }
    void TearDown() override
    {
        screen_config = saved;
        headless_set_screen_size(640, 480);
        headless_input_reset();
    }
    ScreenConfig saved;
};

TEST_F(PointerPlacing, GuiPointsScaleToTheNearestScreenPixel)
{
    struct Case {
        uint32_t width, height;
        int32_t x, y;
        LONG want_x, want_y;
    };
    // GUI points lie on a 640 by 480 grid and are rounded, not cut off. On 1024 by 768 the factor
    // is 1.6, so point 1 lands on 2 where truncation would give 1. On 800 by 600 the corner 639,
    // 479 becomes 798.75, 598.75 and so 799, 599, still inside the screen.
    const Case cases[] = {
        {800, 600, 320, 240, 400, 300},  {640, 480, 320, 240, 320, 240}, {640, 480, 17, 401, 17, 401},
        {1024, 768, 320, 240, 512, 384}, {1024, 768, 1, 1, 2, 2},        {800, 600, 639, 479, 799, 599},
    };
    for (const Case& c : cases) {
        // The headless screen and screen_config get the same size in each case, so the two cannot
        // disagree about the scale.
        headless_set_screen_size(static_cast<int>(c.width), static_cast<int>(c.height));
        screen_config.flags = SCREEN_FULL_SCREEN;
        screen_config.width = c.width;
        screen_config.height = c.height;
        position_mouse(c.x, c.y);
        EXPECT_EQ(headless_cursor_position().x, c.want_x) << c.width << " " << c.x;
        EXPECT_EQ(headless_cursor_position().y, c.want_y) << c.height << " " << c.y;
    }
}

// ---- the exit pop-up ----

// A port that knows screens by name, which of them is current and which are pop-ups.
struct ScreenPort {
    std::map<std::string, int32_t> ids;
    // Class names by object id. An id without an entry belongs to no class, which is how ordinary
    // screens are told from pop-ups.
    std::map<int32_t, std::string> classes;
    // The id of the screen shown, 0 for none.
    int32_t current = 0;
    std::vector<std::pair<std::string, std::string>> sends;  // name and selector
};
// The port's entries are plain functions with no object argument, so they reach the fixture's data
// through this pointer. It is valid only between SetUp and TearDown.
ScreenPort* screen_port = nullptr;

// Logs every send, then answers the object's id whatever the selector, or 0 for an unknown name. A
// null selector is logged as "", which lets the test tell a mere lookup from a send that acts.
int32_t port_send(const char* name, const char* selector)
{
    screen_port->sends.emplace_back(name, selector ? selector : "");
    const auto found = screen_port->ids.find(name);
    return found == screen_port->ids.end() ? 0 : found->second;
}
int32_t port_find(const char* name)
{
    const auto found = screen_port->ids.find(name);
    return found == screen_port->ids.end() ? 0 : found->second;
}
// Searches the map by value. The returned text is the map's own key, so it lasts as long as the
// entry does; id 0 finds nothing, because ids start at 1.
const char* port_name_of(int32_t id)
{
    for (const auto& [name, known] : screen_port->ids)
        if (known == id)
            return name.c_str();
    return nullptr;
}
int32_t port_current() { return screen_port->current; }
int32_t port_is_of_class(int32_t id, const char* class_name)
{
    const auto found = screen_port->classes.find(id);
    return found != screen_port->classes.end() && found->second == class_name ? 1 : 0;
}

class ExitPopUp : public testing::Test {
protected:
    void SetUp() override
    {
        screen_port = &port;
        // Ids start at 1 because 0 stands for no screen.
        int32_t id = 1;
        for (const char* const name :
             {"exit_game_popup", "options_popup", "strategy_screen", "intro_quavrel", "intro_talvo", "title_quelm",
              "full_into_quelm", "aliens_video_screen", "notop_end_screen", "secession_end_screen", "sacked_end_screen",
              "aliens_end_screen", "victory_screen", "debrief_screen"})
            port.ids[name] = id++;
        port.classes[port.ids["exit_game_popup"]] = "PopUp";
        port.classes[port.ids["options_popup"]] = "PopUp";
        ops.send = port_send;
        ops.find = port_find;
        ops.name_of = port_name_of;
        ops.current_screen = port_current;
        ops.is_of_class = port_is_of_class;
        guiport_use(&ops);
        app_quit = 0;
    }
    void TearDown() override
    {
        guiport_use(nullptr);
        screen_port = nullptr;
        app_quit = 0;
    }
    // at() throws for a name missing from the list in SetUp, where operator[] would quietly add it
    // with id 0 and so test the case of no screen.
    void show(const char* name) { port.current = name ? port.ids.at(name) : 0; }

    ScreenPort port;
    GuiPortOps ops{};
};

TEST_F(ExitPopUp, TheCurrentScreenDecidesWhatTheExitKeyDoes)
{
    using Send = std::pair<std::string, std::string>;
    const Send opens{"exit_game_popup", "GUI_enter"};
    struct Case {
        const char* screen;
        std::vector<Send> want;  // the sends that act (lookups without a selector left out)
    };
    // There are three outcomes. A pop-up, the exit pop-up included, is told to leave; an ordinary
    // screen or no screen at all opens the exit pop-up; intro, title, video and end screens ignore
    // the key.
    const std::vector<Case> cases = {
        {"options_popup", {{"options_popup", "GUI_exit"}}},
        {"exit_game_popup", {{"exit_game_popup", "GUI_exit"}}},
        {"strategy_screen", {opens}},
        {"debrief_screen", {opens}},
        {nullptr, {opens}},
        {"intro_quavrel", {}},
        {"intro_talvo", {}},
        {"title_quelm", {}},
        {"full_into_quelm", {}},
        {"aliens_video_screen", {}},
        {"notop_end_screen", {}},
        {"secession_end_screen", {}},
        {"sacked_end_screen", {}},
        {"aliens_end_screen", {}},
        {"victory_screen", {}},
    };
    for (const Case& c : cases) {
        show(c.screen);
        port.sends.clear();
        gui_exit_game_popup();
        std::vector<Send> acting;
        for (const Send& send : port.sends)
            if (!send.second.empty())
                acting.push_back(send);
        EXPECT_EQ(acting, c.want) << (c.screen ? c.screen : "no screen");
        EXPECT_EQ(app_quit, 0);
    }
}

TEST_F(ExitPopUp, EnterQuitsOnlyOnTheExitPopUp)
{
    for (const char* const screen : {"strategy_screen", "options_popup", "title_quelm"}) {
        show(screen);
        gui_exit_confirm();
        EXPECT_EQ(app_quit, 0) << screen;
    }
    show(nullptr);
    gui_exit_confirm();
    EXPECT_EQ(app_quit, 0);
    show("strategy_screen");
    gui_exit_game_popup();
    // The port only logs the GUI_enter sent above and does not change its current screen, so the
    // pop-up has to be made current by hand before Enter can quit.
    show("exit_game_popup");
    gui_exit_confirm();
    EXPECT_EQ(app_quit, 1);
}

}  // namespace
